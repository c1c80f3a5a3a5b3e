// "Ny kunde": a customer made from an object of the name register in one small window: the
// object's name, addresses and numbers, the responsible employees, type, trade and district, and
// the customer number drawn as the customer register draws it, or typed with "Angi nr".

#include <string>
#include <vector>

#include "core/auxiliaries/auxiliaries.h"
#include "core/auxiliaries/declarations.h"
#include "core/auxiliaries/quick_forms.h"
#include "core/lookups/ini_keys.h"
#include "data/forms/form.h"
#include "data/forms/shared.h"
#include "data/integrity/by_name.h"
#include "data/integrity/messages.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/errors.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/control.h"
#include "runtime/ui/window.h"

namespace rvauxiliaries {

using namespace rvdb;
using namespace rvforms;
using namespace rv::ui;
using rvlookup::keyOn;
namespace syskey = rvlookup::syskey;

namespace {

std::string term() { return rv::shownTerm(GLO.Bekunde); }

// The new customer from the object `id`: its name, addresses and numbers, linked to it. false
// when there is no such object.
bool fromObject(const rv::Dec& id) {
    Objekt.table().clearRecord();
    OBJ.ID = id;
    if (id.isZero() || Objekt.table().get(Objekt_Fields::IDKey) != 0) return false;
    KUN.KUNDENAVN = OBJ.NAVN;
    KUN.KUNDESORT = OBJ.SORT;
    KUN.KUNADR1 = OBJ.ADR1;
    KUN.KUNADR2 = OBJ.ADR2;
    KUN.KUNADR3 = OBJ.ADR3;
    KUN.KUNPOSTNR = OBJ.POSTNR;
    KUN.KUNPOSSTED = OBJ.POSTSTED;
    KUN.KUNLAND = OBJ.LAN_KODE;
    KUN.KUNREVISOR = OBJ.ATT;
    KUN.KUNTLF = OBJ.TLF;
    KUN.KUNFAX = OBJ.FAX;
    KUN.KUNDLMOB = OBJ.MOBTLF;
    KUN.KUNDLEM = OBJ.EPOST;
    KUN.KUNFORETAK = OBJ.ORGNR;
    KUN.KUNPERSNR = OBJ.PERSNR;
    KUN.OBJ_ID = OBJ.ID;
    return true;
}

using detail::Choice;
using detail::codeRows;

constexpr const char* kResponsibles = "\"ANSAKTIV\" = 'A' AND \"ANSVROLLE\" IN ('K', '')";

class QuickCustomer {
public:
    void declare(FormWindow& fw);
    void opened(FormWindow& fw);
    void event(FormWindow& fw, const Event& e);
    std::string check(FormWindow& fw);
    int add();

private:
    bool fillLists();
    void store(Choice& c);
    void checkDistrict(FormWindow& fw);
    void chooseDistrict(FormWindow& fw);

    std::string typed_;  // "Angi nr": "1" on
    long number_ = 0;    // the typed number
    Field* numberEntry_ = nullptr;
    Control *typedCheck_ = nullptr, *district_ = nullptr, *districtLookup_ = nullptr;
    std::vector<Control*> districtControls_;
    Choice responsible_, second_, type_, trade_;
};

void QuickCustomer::declare(FormWindow& fw) {
    Window& w = fw.window();
    w.prompt(term()).setFont({.bold = true});
    w.entry(KUN.KUNDENAVN, "@s40").setReadOnly();
    typedCheck_ = &fw.own(w.check("Angi nr", typed_).values("1", ""));
    numberEntry_ = &static_cast<Field&>(fw.own(w.entry(number_, "@N_6.0B")));
    responsible_.declare(fw, "Ansvarlig:");
    second_.declare(fw, "Ansvarlig 2:");
    type_.declare(fw, "Type:");
    trade_.declare(fw, "Bransje:");
    districtControls_.push_back(&w.prompt("Distrikt:"));
    district_ = &fw.own(w.entry(KUN.DIS_NR, "@s5"));
    district_->setMessage("Distrikt");
    districtLookup_ = &w.button("...");
    districtControls_.push_back(district_);
    districtControls_.push_back(districtLookup_);
    districtControls_.push_back(&w.entry(DIS.NAVN, "@s40").setReadOnly());
}

void QuickCustomer::opened(FormWindow& fw) {
    second_.hide(!keyOn(syskey::KUN_Ansv2));
    trade_.hide(!keyOn(syskey::KUN_Bransje));
    type_.hide(!keyOn(syskey::KUN_Type));
    for (Control* c : districtControls_) c->hide(!keyOn(syskey::KUN_Distrikt));
    typedCheck_->hide(!keyOn(syskey::KUN_Vis_nr));
    numberEntry_->hide(true);
    if (!fillLists()) {
        fw.close();
        return;
    }
    fw.refresh(true);
    fw.focus(*responsible_.drop);
}

bool QuickCustomer::fillLists() {
    std::vector<Employee> employees;
    std::vector<DropRow> trades, types;
    if (!readEmployees(ANSKART, ANSKART_Fields::KORTNVN_KEY, kResponsibles, false, employees) ||
        !codeRows(BRANSJE, BRANSJE_Fields::Key_Bransje, "BRANSJE", trades,
                  [] { return DropRow{{BRA.BRANSJENAVN.clip()}, std::to_string(static_cast<int>(BRA.BRANSJENR))}; }) ||
        !codeRows(KUNTYP, KUNTYP_Fields::Key_Typenr, "KUNTYP", types,
                  [] { return DropRow{{KTYP.TYPEBESKRIVELSE.clip()}, std::to_string(static_cast<int>(KTYP.TYPENR))}; }))
        return false;
    const std::vector<DropRow> rows = employeeRows(employees);
    auto same = [](const DropRow& r) { return r; };
    responsible_.drop->fill(rows, same);
    second_.drop->fill(rows, same);
    trade_.drop->fill(trades, same);
    type_.drop->fill(types, same);
    // The employees show nothing when the customer's is not among them (it keeps its own all the
    // same); a type or trade shows the first row, stored only once picked.
    responsible_.show(std::to_string(static_cast<long>(KUN.KUNANSVAR)), false);
    second_.show(std::to_string(static_cast<long>(KUN.KUNREGNSKAPF)), false);
    trade_.show(std::to_string(static_cast<long>(KUN.KUNBRANSJE)), true);
    type_.show(std::to_string(static_cast<long>(KUN.KUNTYPE)), true);
    return true;
}

// A row the user picked sets the customer's field; OK's round over the entries, which finds the
// list as it was shown, changes nothing.
void QuickCustomer::store(Choice& c) {
    if (!c.picked()) return;
    const long n = std::stol(c.chosen);
    if (&c == &responsible_) KUN.KUNANSVAR = n;
    else if (&c == &second_) KUN.KUNREGNSKAPF = static_cast<int16_t>(n);
    else if (&c == &type_) KUN.KUNTYPE = static_cast<int16_t>(n);
    else KUN.KUNBRANSJE = static_cast<int16_t>(n);
}

// A code that names no district opens the list to choose one; without a choice the entry keeps
// the focus (and a save under way stops).
void QuickCustomer::checkDistrict(FormWindow& fw) {
    if (KUN.DIS_NR.blank()) return;
    Distrikt.table().clearRecord();
    DIS.NR = KUN.DIS_NR;
    if (Distrikt.table().get(Distrikt_Fields::NrKey) == 0) return fw.refresh(true);
    if (rvint::selectByName("TBLDISTRIKT")) KUN.DIS_NR = DIS.NR;
    else fw.focus(*district_);
    fw.restoreRequest();
    fw.refresh(true);
}

void QuickCustomer::chooseDistrict(FormWindow& fw) {
    DIS.NR = KUN.DIS_NR;
    if (rvint::selectByName("TBLDISTRIKT")) KUN.DIS_NR = DIS.NR;
    fw.restoreRequest();
    fw.refresh(true);
}

void QuickCustomer::event(FormWindow& fw, const Event& e) {
    if (!e.is(EventKind::Accepted) || !e.control()) return;
    const Control* c = e.control();
    for (Choice* choice : {&responsible_, &second_, &type_, &trade_})
        if (c == choice->drop) return store(*choice);
    if (c == typedCheck_) {
        const bool on = typed_ == "1";
        if (!on) number_ = 0;
        numberEntry_->hide(!on);
        fw.window().display();
    } else if (c == district_) {
        checkDistrict(fw);
    } else if (c == districtLookup_) {
        chooseDistrict(fw);
    }
}

std::string QuickCustomer::check(FormWindow& fw) {
    std::string text;
    if (typed_ == "1" && number_ == 0) {
        text = term() + "nr er ikke angitt";
    } else if (number_ != 0) {
        Kun_oppslag.table().clearRecord();
        KUN1.KUNDENUMMER = number_;
        if (Kun_oppslag.table().get(Kun_oppslag_Record::KUNDENR_KEY) == 0)
            text = term() + "nr er allerede benyttet på|" + KUN1.KUNDENAVN.clip() + ".|Angi annet nr.";
    }
    if (text.empty()) return {};
    message(text, "Melding", Icon::Exclamation);
    fw.focus(*numberEntry_);
    return "KUN:KUNDENUMMER";
}

// Numbered and added through the customer register, in one transaction with the test that no
// other customer has the object; a failure is told there, and the form stays open.
int QuickCustomer::add() {
    KUN.KUNDENUMMER = typed_ == "1" ? number_ : 0;
    KUN.KUNTAG = 0;
    rvint::callByName("ADDQUICKCUSTOMER");
    return GlobalResponse == 1 ? 0 : kAddTold;
}

}  // namespace

const FormDecl& quickCustomerForm() {
    static const FormDecl d = [] {
        FormDecl f(KUNKART, "FRMKUNDE", "Ny kunde", "Ny kunde");
        f.ditto = DittoScope::None;
        f.alsoOpens = {Objekt, Kun_oppslag, Opplysn, ANSKART, Tansatt, KUNTYP, BRANSJE, Distrikt};
        f.add = [] { return kAddTold; };  // the call gives the form its own
        return f;
    }();
    return d;
}

// GLO:TMP_S2 "OB" with the object's id in GLO:TMP_ID. The new customer's number comes back in
// GLO:TMP_ID (and GlobalResponse 1); cancelled, or not saved, GLO:TMP_ID is as the caller left it
// (GlobalResponse 2). GLO:TMP_S2 is left as it was.
void FRMKUNDE() {
    const bool fromAnObject = GLO.TMP_S2 == "OB";
    const rv::Dec object = rv::Dec(GLO.TMP_ID);
    QuickCustomer form;
    FormDecl f = quickCustomerForm();
    f.insertTitle = "Ny " + term();
    bool objectFound = false;
    f.prime = [&] {
        KUNKART.table().clearRecord();
        objectFound = fromAnObject && fromObject(object);
        KUN.KUNKATEGORI = "A";
        KUN.KUNSTATUS = "Vanlig";
        KUN.KUNANSVAR = GLO.LogAns;
        KUN.KUNREGNSKAPF = static_cast<int16_t>(GLO.LogAns);
    };
    f.started = [&](int) {
        if (!objectFound) {
            message("Ny " + term() + " lages fra et objekt i navneregisteret, og intet objekt er angitt.", "Melding", Icon::Information);
            return false;
        }
        // Told here, and again by the save, which tests it inside its transaction.
        Kun_oppslag.table().clearRecord();
        KUN1.OBJ_ID = KUN.OBJ_ID;
        if (Kun_oppslag.table().get(Kun_oppslag_Record::OBJ_IDKey) != 0) return true;
        message("Angitt objekt er allerede benyttet til " + term() + " " + KUN1.KUNDENAVN.clip() + ", og kan ikke benyttes her.", "Melding",
                Icon::Information);
        return false;
    };
    FormWindow* window = nullptr;
    f.declare = [&](FormWindow& fw) {
        window = &fw;
        form.declare(fw);
    };
    f.opened = [&](FormWindow& fw) { form.opened(fw); };
    f.event = [&](FormWindow& fw, const Event& e) { form.event(fw, e); };
    f.check = [&] { return window ? form.check(*window) : std::string(); };
    f.add = [&] { return form.add(); };
    f.leaving = [](int, bool saved) {
        if (saved) GLO.TMP_ID = KUN.KUNDENUMMER;
    };
    GlobalRequest = 1;
    runForm(f);
}

}  // namespace rvauxiliaries
