// "<assignment> - Ny": a new assignment for a customer in one small window: its description, sort
// word, responsibles, groups, district, type, category and earlier id, the number drawn by the
// assignment register's numbering or typed with "Angi nr". The customer is the assignment's own
// (role "K"), or, in the role "Part", the assignment is made for another customer and the given one
// becomes its main further customer, in the transaction of the assignment.

#include <string>
#include <vector>

#include "core/auxiliaries/auxiliaries.h"
#include "core/auxiliaries/declarations.h"
#include "core/auxiliaries/quick_forms.h"
#include "core/lookups/ini_keys.h"
#include "data/forms/form.h"
#include "data/forms/shared.h"
#include "data/integrity/access.h"
#include "data/integrity/by_name.h"
#include "data/integrity/helpers.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/control.h"
#include "runtime/ui/window.h"

namespace rvauxiliaries {

using namespace rvdb;
using namespace rvforms;
using namespace rv::ui;
using detail::Choice;
using detail::codeRows;
using rvlookup::keyOn;
using rvlookup::keyValue;
namespace syskey = rvlookup::syskey;

namespace {

// Filters both employee lists, so the first and the second responsible are chosen among the same
// active employees.
constexpr const char* kResponsibles = "\"ANSAKTIV\" = 'A' AND \"ANSVROLLE\" IN ('K', 'O', '')";
// The largest typed number that `check` lets through for EasyRegn: 999999 passes, 1000000 is
// refused.
constexpr long kMostEasyRegn = 999999;

std::string customerTerm() { return rv::shownTerm(GLO.Bekunde); }
std::string assignmentTerm() { return rv::shownTerm(GLO.Beoppdrag); }
std::string number(const rv::Dec& d) { return d.toString(); }

// The customer into KUNKART's buffer; false when there is none.
bool readCustomer(long customer) {
    // The buffer is emptied before the number is tested, so customer 0 leaves no earlier
    // customer's name, sort word or district behind. `prime` relies on this: it copies these
    // fields without looking at the result.
    KUNKART.clearRecord();
    KUN.KUNDENUMMER = customer;
    return customer != 0 && KUNKART.get(KUNKART_Fields::KUNDENR_KEY) == 0;
}

// The customer's access test for the logged-in user (told when closed).
bool customerOpen(long customer) {
    long responsible = 0;
    rvint::storedResponsible(rvint::AccessOwner::Customer, rv::Dec(customer), responsible);
    return rvint::openOrTell(rvint::AccessOwner::Customer, rv::Dec(customer), responsible);
}

// An entry of the form with its prompt, and the "..." and looked-up name that follow it.
std::vector<Control*> lookedUp(FormWindow& fw, const std::string& prompt, const char* field, const char* picture) {
    Window& w = fw.window();
    std::vector<Control*> out;
    if (!prompt.empty()) out.push_back(&w.prompt(prompt));
    // One entry can add several controls to the window, so the children are counted before and
    // whatever came after is taken. With a prompt given, index 0 is the prompt and index 1 the
    // entry; callers use `[1]` for focus, messages and the hidden test, and the whole vector for
    // hiding.
    const size_t before = w.children().size();
    fw.entry(w, field, picture);
    for (size_t i = before; i < w.children().size(); ++i) out.push_back(w.children()[i]);
    return out;
}

// The assignment being made lives in OPPDRAG's buffer (OPP); this object keeps what has no field
// there: the role, the typed number, the open choice and the controls. `prime` fills the buffer,
// `declare` builds the controls, `opened` hides and fills them, `event` copies picks into the
// buffer, `check` tests it and `add` hands it to the register. The control pointers are null, and
// the control vectors empty, until `declare` has run.
class QuickAssignment {
public:
    explicit QuickAssignment(long given) : given_(given) {}
    void prime();
    void declare(FormWindow& fw);
    void opened(FormWindow& fw);
    void event(FormWindow& fw, const Event& e);
    std::string check(FormWindow& fw);
    int add();
    void leaving(bool saved);
    void customerChosen(FormWindow& fw);

    long given_;
    // Kept apart because KUNKART's buffer is read over when another customer is looked up. `prime`
    // sets it and `declare` shows it, so `prime` has to run first.
    std::string givenName_;

private:
    bool fillLists();
    void fillSubGroups();
    void roleRule(FormWindow& fw);
    static void hide(const std::vector<Control*>& controls, bool on) {
        for (Control* c : controls) c->hide(on);
    }
    std::string refuse(FormWindow& fw, const std::string& text, const char* caption, Control* focus, const char* field = "");

    std::string role_ = "K", typed_, open_;
    // 0 means that no number is typed; `add` then leaves the numbering to the register.
    long number_ = 0;
    long lastCustomer_ = 0;  // the customer of the role "Part" whose sort word was taken
    Control *description_ = nullptr, *roleOption_ = nullptr, *partChoice_ = nullptr, *typedCheck_ = nullptr, *mainGroupDrop_ = nullptr;
    Field* numberEntry_ = nullptr;
    std::vector<Control*> customer_, district_, type_, category_, earlier_;
    Choice responsible_, second_, mainGroup_, subGroup_;
};

// Sets the defaults in layers: the cleared record, then the customer's values, then those of the
// ini keys. The order matters for the district, where the key's value is taken just when the
// customer has none.
void QuickAssignment::prime() {
    OPPDRAG.clearRecord();
    const int32_t today = rv::today();
    OPP.OPPSTART = today;
    OPP.OPPSTATUS = "A";
    OPP.REGDATO = today;
    OPP.REGAV = GLO.LogAns;
    readCustomer(given_);
    givenName_ = KUN.KUNDENAVN.clip();
    OPP.DIS_NR = KUN.DIS_NR;
    // With the key on, the customer's own two employees become the responsibles; otherwise both
    // are the logged-in user.
    const bool customers = keyOn(rvlookup::empkey::FRMOpp_Ansv);
    OPP.OPPANSVAR = customers ? static_cast<long>(KUN.KUNANSVAR) : static_cast<long>(GLO.LogAns);
    OPP.OPPSAKBEH = customers ? static_cast<long>(KUN.KUNREGNSKAPF) : static_cast<long>(GLO.LogAns);
    // Cut to the 9 characters the entry takes: "ABCDEFGHIJKL" becomes "ABCDEFGHI".
    OPP.OPPKORT = KUN.KUNDESORT.clip().substr(0, 9);
    OPP.OPPDRKND = given_;
    if (keyOn(syskey::OPP_Distrikt) && OPP.DIS_NR.blank()) OPP.DIS_NR = keyValue(syskey::OPP_DistriktVal);
    if (keyOn(syskey::OPP_Type)) OPP.OTY_NR = keyValue(syskey::OPP_TypeVal);
    if (keyOn(syskey::OPP_Kategori)) OPP.OPPKAT = keyValue(syskey::OPP_KategoriVal);
    open_ = keyOn(syskey::OPP_OPP_Open) ? "1" : "";
}

void QuickAssignment::declare(FormWindow& fw) {
    Window& w = fw.window();
    w.prompt(givenName_ + " er").setFont({.bold = true});
    Option& role = w.option("", role_);
    role.choice(customerTerm(), "K");
    partChoice_ = &role.choice("Part", "P");
    roleOption_ = &fw.own(role);
    customer_ = lookedUp(fw, customerTerm(), "OPP:OPPDRKND", "@N_6.0B");
    w.prompt(assignmentTerm());
    typedCheck_ = &fw.own(w.check("Angi nr", typed_).values("1", ""));
    // Bound to `number_` and not to the record, so a typed number reaches OPP.OPPDRAGNR first in
    // `add`.
    numberEntry_ = &static_cast<Field&>(fw.own(w.entry(number_, "@N_10.0B")));
    description_ = lookedUp(fw, "Beskrivelse:", "OPP:OPPDRAGTXT", "@s40")[1];
    description_->setMessage("Tekst til oppdrag");
    lookedUp(fw, "Sort./søk :", "OPP:OPPKORT", "@s9")[1]->setMessage("Sort./Søk på oppdrag");
    responsible_.declare(fw, "Ansvarlig:");
    second_.declare(fw, "Ansvarlig 2:");
    mainGroup_.declare(fw, "Hovedgruppe:");
    subGroup_.declare(fw, "Undergruppe:");
    mainGroupDrop_ = mainGroup_.drop;
    district_ = lookedUp(fw, "Distrikt:", "OPP:DIS_NR", "@s5");
    type_ = lookedUp(fw, "Type:", "OPP:OTY_NR", "@s5");
    type_[1]->setMessage("Oppdragstype");
    category_ = lookedUp(fw, "Kategori:", "OPP:OPPKAT", "@s5");
    category_[1]->setMessage("Kategori");
    category_[1]->setTip("Kategori (OKA_Nr)");
    earlier_ = lookedUp(fw, "Tidligere id:", "OPP:OPPGMLNR", "@s12");
    earlier_[1]->setMessage("Gammelt oppdragsnummer");
    fw.own(w.check("Åpne etter opprettelse", open_).values("1", ""));
}

// The settings decide which controls are seen, and `roleRule` then puts the customer entry in line
// with the role. The description takes the focus last, after the lists are filled. A list that
// can't be read closes the window.
void QuickAssignment::opened(FormWindow& fw) {
    partChoice_->hide(OPL.BRUKPART != "1");
    second_.hide(!keyOn(syskey::OPP_Ansv2));
    hide(earlier_, !keyOn(syskey::OPP_Tidl_id));
    hide(district_, !keyOn(syskey::OPP_Distrikt));
    hide(type_, !keyOn(syskey::OPP_Type));
    hide(category_, !keyOn(syskey::OPP_Kategori));
    typedCheck_->hide(!keyOn(syskey::OPP_Vis_nr));
    numberEntry_->hide(true);
    roleRule(fw);
    if (!fillLists()) {
        fw.close();
        return;
    }
    fw.refresh(true);
    fw.focus(*description_);
}

bool QuickAssignment::fillLists() {
    std::vector<Employee> employees, seconds;
    std::vector<DropRow> groups;
    // All three reads come before the first fill, so a read error leaves no drop list half
    // changed. The two employee lists are read through separate tables, ANSKART and Tansatt.
    if (!readEmployees(ANSKART, ANSKART_Fields::KORTNVN_KEY, kResponsibles, false, employees) ||
        !codeRows(OPDHGRP, OPDHGRP_Fields::HGRPNR_KEY, "OPDHGRP", groups,
                  [] { return DropRow{{HGR.HGRPTEKST.clip(), number(rv::Dec(HGR.HGRPNR))}, number(rv::Dec(HGR.HGRPNR))}; }) ||
        !readEmployees(Tansatt, ANSKART_Fields::KORTNVN_KEY, kResponsibles, false, seconds))
        return false;
    auto same = [](const DropRow& r) { return r; };
    responsible_.drop->fill(employeeRows(employees), same);
    mainGroup_.drop->fill(groups, same);
    second_.drop->fill(employeeRows(seconds), same);
    // Rows are found by comparing text, so the number is written in the same form as the row
    // values. Where no row matches, the first is shown and the record keeps its value: main group
    // 0 may show group 10 while OPPHGRPNR is still 0.
    responsible_.show(std::to_string(static_cast<long>(OPP.OPPANSVAR)), true);
    second_.show(std::to_string(static_cast<long>(OPP.OPPSAKBEH)), true);
    mainGroup_.show(number(rv::Dec(OPP.OPPHGRPNR)), true);
    fillSubGroups();
    return true;
}

// The sub groups of the main group in the record.
void QuickAssignment::fillSubGroups() {
    std::vector<DropRow> subs;
    // `codeRows` takes plain function pointers, so these lambdas can capture nothing and read the
    // buffers instead. OPP.OPPHGRPNR must therefore hold the new main group before this is called.
    // The whole sub group table is read each time, and rows of other main groups are dropped.
    codeRows(
        OPDUGRP, OPDUGRP_Fields::GRPNR_KEY, "OPDUGRP", subs,
        [] { return DropRow{{UGR.UGRPTEKST.clip(), number(rv::Dec(UGR.UGRPNR))}, number(rv::Dec(UGR.UGRPNR))}; },
        [] { return rv::Dec(UGR.HGRPNR) == rv::Dec(OPP.OPPHGRPNR); });
    subGroup_.drop->fill(subs, [](const DropRow& r) { return r; });
    subGroup_.show(number(rv::Dec(OPP.OPPUGRPNR)), true);
}

// "K": the given customer is the assignment's, its sort word and (for an empty one) district
// taken, the customer entry hidden; "Part": the customer is to be chosen.
void QuickAssignment::roleRule(FormWindow& fw) {
    const bool own = role_ != "P";
    hide(customer_, own);
    if (own) {
        OPP.OPPDRKND = given_;
        if (readCustomer(given_)) {
            OPP.OPPKORT = KUN.KUNDESORT.clip().substr(0, 9);
            if (OPP.DIS_NR.blank()) OPP.DIS_NR = KUN.DIS_NR;
        }
    } else {
        // The 0 makes `check` refuse the save until a customer is chosen. Clearing `lastCustomer_`
        // as well lets the same customer count as new: with 120 chosen, then "K", then "Part"
        // again, choosing 120 takes its sort word once more.
        OPP.OPPDRKND = 0;
        lastCustomer_ = 0;
        fw.focus(*customer_[1]);
    }
    fw.refresh(true);
}

// After the customer of the role "Part" was looked up: its sort word, and its access test.
void QuickAssignment::customerChosen(FormWindow& fw) {
    // A lookup that finds the customer unchanged stops here, so a sort word the user has typed
    // over isn't replaced.
    if (role_ != "P" || OPP.OPPDRKND == lastCustomer_) return;
    lastCustomer_ = OPP.OPPDRKND;
    if (OPP.OPPDRKND == 0 || !readCustomer(OPP.OPPDRKND)) return;
    if (!customerOpen(OPP.OPPDRKND)) {
        // A closed customer is taken out of the record again. With `lastCustomer_` back at 0,
        // entering the same number once more repeats the access test.
        OPP.OPPDRKND = 0;
        lastCustomer_ = 0;
        fw.focus(*customer_[1]);
    } else {
        OPP.OPPKORT = KUN.KUNDESORT.clip().substr(0, 9);
    }
    fw.refresh(true);
}

void QuickAssignment::event(FormWindow& fw, const Event& e) {
    if (!e.is(EventKind::Accepted) || !e.control()) return;
    const Control* c = e.control();
    if (c == roleOption_) {
        // Skipped when all entries are accepted together: `roleRule` would empty the customer
        // chosen for "Part", or put the customer's sort word over a typed one.
        if (!e.fromAcceptAll()) roleRule(fw);
        return;
    }
    if (c == typedCheck_) {
        const bool on = typed_ == "1";
        // Without this a hidden number would still be tested by `check`.
        if (!on) number_ = 0;
        numberEntry_->hide(!on);
        fw.window().display();
        return;
    }
    // Text that is no number, the empty one included, counts as 0.
    auto value = [](const std::string& v) { return rv::Dec::parse(v).value_or(rv::Dec(0)); };
    if (c == responsible_.drop && responsible_.picked()) OPP.OPPANSVAR = value(responsible_.chosen).toInt();
    if (c == second_.drop && second_.picked()) OPP.OPPSAKBEH = value(second_.chosen).toInt();
    if (c == subGroup_.drop && subGroup_.picked()) OPP.OPPUGRPNR = value(subGroup_.chosen);
    // Unlike the other lists this one doesn't ask `picked`, so accepting the row already shown
    // also stores it. The round over all entries is left out, as it would set the sub group to 0
    // during a save.
    if (c == mainGroupDrop_ && !e.fromAcceptAll()) {
        // Every accept of the main group empties the sub group.
        if (!mainGroup_.chosen.empty()) OPP.OPPHGRPNR = value(mainGroup_.chosen);
        mainGroup_.stored = mainGroup_.chosen;
        OPP.OPPUGRPNR = 0;
        fillSubGroups();
        subGroup_.chosen.clear();
        fw.window().display();
    }
}

// Returns a field name that is never empty, since an empty result from `check` means that all is
// well. For controls without a record field, such as the number entry, the description's name
// stands in and `focus` points to the right control.
std::string QuickAssignment::refuse(FormWindow& fw, const std::string& text, const char* caption, Control* focus, const char* field) {
    message(text, caption, Icon::Exclamation);
    if (focus) fw.focus(*focus);
    return *field ? field : "OPP:OPPDRAGTXT";
}

// Stops at the first failure, so the user gets one message at a time.
std::string QuickAssignment::check(FormWindow& fw) {
    const std::string a = assignmentTerm(), k = customerTerm();
    if (OPP.OPPDRAGTXT.blank()) return refuse(fw, "Beskrivelse " + a + " er ikke angitt", "Melding", nullptr, "OPP:OPPDRAGTXT");
    if (OPP.OPPKORT.blank()) return refuse(fw, "Sort./søk er ikke angitt ", "Melding", nullptr, "OPP:OPPKORT");
    if (OPP.OPPDRKND == 0) return refuse(fw, k + "nr er ikke angitt", "Melding", customer_[1], "OPP:OPPDRKND");
    // `customerOpen` has already told the user, so `refuse` with its message is passed by.
    if (role_ == "P" && !customerOpen(OPP.OPPDRKND)) {
        fw.focus(*customer_[1]);
        return "OPP:OPPDRKND";
    }
    if (typed_ == "1" && number_ == 0) return refuse(fw, a + "nr er ikke angitt", "Melding", numberEntry_);
    if (number_ != 0) {
        // The search goes through Oppdrag_Vis and its own buffer OPP1, so the new assignment in
        // OPP stays untouched.
        rvint::TableUse use{Oppdrag_Vis};
        Oppdrag_Vis.clearRecord();
        OPP1.OPPDRAGNR = number_;
        if (Oppdrag_Vis.get(OPPDRAG_Fields::OPPDRAG_KEY) == 0)
            return refuse(fw, a + "nr er allerede benyttet på|" + k + " " + std::to_string(static_cast<long>(OPP1.OPPDRKND)) + ".|Angi annet nr.",
                          "Melding", numberEntry_);
    }
    // Tests the record and not the list, which may show its first row while the record holds 0.
    if (rv::Dec(OPP.OPPHGRPNR).isZero() && keyOn(syskey::OPP_HGrpNrReq))
        return refuse(fw, "Hovedgruppe er ikke angitt!", "MELDING", mainGroupDrop_);
    // `blank` is worked out when the array is built, while `controls` and `key` are references;
    // the array doesn't outlive this call.
    struct Required {
        const std::vector<Control*>& controls;
        bool blank;
        const rvlookup::IniKey& key;
        const char* text;
        const char* field;
    } required[] = {{district_, OPP.DIS_NR.blank(), syskey::OPP_DistriktReq, "Distrikt er ikke angitt!", "OPP:DIS_NR"},
                    {type_, OPP.OTY_NR.blank(), syskey::OPP_TypeReq, "Type er ikke angitt!", "OPP:OTY_NR"},
                    {category_, OPP.OPPKAT.blank(), syskey::OPP_KategoriReq, "Kategori er ikke angitt!", "OPP:OPPKAT"}};
    for (const Required& r : required)
        if (!r.controls[1]->hidden() && r.blank && keyOn(r.key)) return refuse(fw, r.text, "MELDING", nullptr, r.field);
    if (OPL.REGNSYST.clip() == "EasyRegn" && number_ > kMostEasyRegn)
        return refuse(fw, a + "nr. er større enn InfoEasy kan ta imot.", "Melding", numberEntry_);
    return {};
}

// Numbered and added by the assignment register (ADDQUICKASSIGNMENT), the further customer of the
// role "Part" in the same transaction; a failure is told there, and the form stays open.
int QuickAssignment::add() {
    OPP.OPPDRAGNR = typed_ == "1" ? number_ : 0;
    // Carries the given customer to the register as the further customer, 0 meaning none. It is
    // cleared after the call so that no later reader takes it for its own.
    GLO.TMP_ID = role_ == "P" ? given_ : 0;
    rvint::callByName("ADDQUICKASSIGNMENT");
    GLO.TMP_ID = 0;
    return GlobalResponse == 1 ? 0 : kAddTold;
}

void QuickAssignment::leaving(bool saved) {
    if (!saved || open_ != "1") return;
    GlobalRequest = 2;
    rvint::callByName("UPDOPPDRAG");
}

}  // namespace

const FormDecl& quickAssignmentForm() {
    static const FormDecl d = [] {
        FormDecl f(OPPDRAG, "FRMOPPDRAG", "NYTT OPPDRAG", "NYTT OPPDRAG");
        f.ditto = DittoScope::None;
        auto by = [](const char* name) { return [name] { rvint::selectByName(name); }; };
        // The customer lookup must stay first: FRMOPPDRAG hangs `customerChosen` on `lookups[0]`.
        f.lookups = {{"OPP:OPPDRKND", KUNKART, "KUN:KUNDENR_KEY", "KUN:KUNDENUMMER", by("SELECTKUNDE"), {{"KUN:KUNDENAVN", "@s40"}}},
                     {"OPP:DIS_NR", Distrikt, "DIS:NrKey", "DIS:NR", by("TBLDISTRIKT"), {{"DIS:NAVN", "@s40"}}},
                     {"OPP:OTY_NR", OPPTYPE, "OTY:NrKey", "OTY:NR", by("TBLOPPTYPE"), {{"OTY:NAVN", "@s40"}}},
                     {"OPP:OPPKAT", OppKat, "OKA:NrKey", "OKA:NR", by("TBLOPPKAT"), {{"OKA:NAVN", "@s40"}}}};
        f.alsoOpens = {Oppdrag_Vis, KUNKART, Kun_oppslag, ANSKART, Tansatt, OPDHGRP, OPDUGRP, Opplysn, KunOppNr, TILKUNDE};
        f.add = [] { return kAddTold; };  // the call gives the form its own
        return f;
    }();
    return d;
}

// GLO:TMP_ID the customer (cleared once taken). Saved: the new assignment in the OPPDRAG buffer.
void FRMOPPDRAG() {
    GlobalRequest = 0;
    GlobalResponse = 0;
    if (GLO.ReadOnly == 1) {
        rvint::READONLYMESSAGE();
        return;
    }
    // The customer is copied out before GLO.TMP_ID is cleared, because `add` uses the same global
    // for another purpose.
    QuickAssignment form(static_cast<long>(rv::Dec(GLO.TMP_ID).toInt()));
    GLO.TMP_ID = 0;
    {
        rvint::TableUse use{Opplysn};
        Opplysn.clearRecord();
        OPL.NR = "1";
        // `opened` and `check` read this buffer later. When the record can't be read it is
        // emptied, so the "Part" choice is hidden and the EasyRegn limit doesn't apply.
        if (Opplysn.get(Opplysn_Fields::Nr_Key) != 0) Opplysn.clearRecord();
    }
    if (!customerOpen(form.given_)) return;
    // A copy of the shared declaration, since the callbacks below refer to locals of this call and
    // must not outlive it.
    FormDecl f = quickAssignmentForm();
    f.insertTitle = assignmentTerm() + " - Ny ";
    // `f.check` is given no window, so `declare` leaves its own here; before that the check
    // answers with an empty text.
    FormWindow* window = nullptr;
    f.lookups[0].after = [&](FormWindow& fw, bool) { form.customerChosen(fw); };
    f.prime = [&] { form.prime(); };
    f.declare = [&](FormWindow& fw) {
        window = &fw;
        form.declare(fw);
    };
    f.opened = [&](FormWindow& fw) { form.opened(fw); };
    f.event = [&](FormWindow& fw, const Event& e) { form.event(fw, e); };
    f.check = [&] { return window ? form.check(*window) : std::string(); };
    f.add = [&] { return form.add(); };
    f.leaving = [&](int, bool saved) { form.leaving(saved); };
    GlobalRequest = 1;
    runForm(f);
    // Both globals end as 0 whether the form was saved or cancelled.
    GlobalRequest = 0;
    GlobalResponse = 0;
}

}  // namespace rvauxiliaries
