// The customer card: the form over KUNKART, a window of its own on the form (data/forms): a strip
// with the customer's name, addresses and numbers, and a sheet with the customer's lists, its
// particulars, comments, economy and other information.

#include "core/customers/customer_card.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/customers/card_tabs.h"
#include "core/customers/code_tables.h"
#include "core/customers/numbering.h"
#include "core/frame/session.h"
#include "core/lookups/ini_keys.h"
#include "data/forms/fieldvalue.h"
#include "data/forms/form.h"
#include "data/integrity/access.h"
#include "data/integrity/by_name.h"
#include "data/integrity/helpers.h"
#include "data/integrity/messages.h"
#include "data/integrity/ri_routines.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/collation.h"
#include "runtime/base/dates.h"
#include "runtime/base/errors.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/threads.h"
#include "runtime/ui/window.h"

namespace rvcustomers {

using namespace rvdb;
using namespace rvforms;
using namespace rv::ui;

namespace {

constexpr int kPassiveColor = 0xFF0000;  // an employee who is no longer active: red
constexpr int kFirmHoldSeconds = 3;

std::string customerTerm() { return rv::shownTerm(GLO.Bekunde); }

// The firm's settings the card reads when it opens.
struct Firm {
    std::string objectData;         // OPL:OBJ_OPPDAT: "A" the name register's data, locked here
    bool onlyResponsible = false;   // OPL:ENDRE_ANSV_KUN "1"
    std::string accounting;         // OPL:REGNSYST
    bool employeeSeries = false;    // OPL:ANSATTSERIE "1"
    std::string exportFile;         // OPL:EKSPORTFIL
    long group = 0, firm = 0;       // OPL:GRUPNREASY, OPL:FIRMANREASY
    long noTrailingZero = 0;        // OPL:IKKE_NULL_KNR_EASY as a number
    long dueDays = 0;               // OPL:FORFALLSDG
};

// Reads the firm record, held for a moment when a new customer takes its defaults from it.
Firm readFirm(bool hold) {
    Firm f;
    Opplysn.clearRecord();
    OPL.NR = "1";
    if (hold) Opplysn.hold(kFirmHoldSeconds);
    const int rc = Opplysn.get(Opplysn_Fields::Nr_Key);
    if (hold) Opplysn.release();
    if (rc != 0) return f;
    f.objectData = OPL.OBJ_OPPDAT.clip();
    f.onlyResponsible = OPL.ENDRE_ANSV_KUN == "1";
    f.accounting = OPL.REGNSYST.clip();
    f.employeeSeries = OPL.ANSATTSERIE == "1";
    f.exportFile = OPL.EKSPORTFIL.clip();
    f.group = OPL.GRUPNREASY;
    f.firm = OPL.FIRMANREASY;
    f.noTrailingZero = rvlookup::numberOf(OPL.IKKE_NULL_KNR_EASY.clip());
    f.dueDays = OPL.FORFALLSDG;
    return f;
}

// A drop list of codes: its rows' values are the codes; `chosen` holds the code the list shows.
struct CodeChoice {
    DropList* drop = nullptr;
    std::string chosen;

    // What the list shows for the customer's code: its row, else the first row (nothing when
    // `firstWhenNone` is false or the list is empty).
    void show(const std::string& code, bool firstWhenNone = true) {
        chosen.clear();
        for (const DropRow& r : drop->rows())
            if (r.value == code) chosen = code;
        if (chosen.empty() && firstWhenNone && !drop->rows().empty()) chosen = drop->rows().front().value;
    }
};

// Text rows sorted by their text as the office sorts names.
void sortByName(std::vector<DropRow>& rows) {
    std::stable_sort(rows.begin(), rows.end(),
                     [](const DropRow& a, const DropRow& b) { return rv::collateUtf8(a.columns[0], b.columns[0], true) < 0; });
}

// Reads a code table in a key's order, `row` adding a record's row (or passing it over); false
// after a read error (message 35 told).
template <class Row>
bool readRows(const rv::storage::TableRef& table, int key, const char* name, std::vector<DropRow>& rows, Row row) {
    rows.clear();
    rv::storage::Table& t = table.table();
    t.set(key);
    int rc;
    while ((rc = t.next()) == 0) row(rows);
    if (rc == rv::err::RecordNotAvailable) return true;
    rvint::STANDARDWARNING(35, name);
    return false;
}

class CustomerCard {
public:
    void declare(FormWindow& fw);
    void opened(FormWindow& fw);
    void event(FormWindow& fw, const Event& e);
    bool started(int request);
    std::string okChecks();
    std::string check();
    int update();

    // The lists on the tabs keep their selected rows as the file has them before the card calls
    // anything, or saves.
    void saveTabLists() { tabs_.current(); }
    bool tabEvent(const Event& e) { return tabs_.event(e); }

private:
    FormWindow* fw_ = nullptr;
    Firm firm_;
    CardTabs tabs_;
    std::string copy_;  // the record as it was when the card opened, without its memo
    std::string placeOf_;  // the postal number the card's place belongs to

    Sheet* sheet_ = nullptr;
    // The tabs the customer's lists stand on, and the sub-sheet of its keywords and categories.
    Container *assignmentsTab_ = nullptr, *documentsTab_ = nullptr, *objectsTab_ = nullptr, *contactsTab_ = nullptr,
              *factsTab_ = nullptr, *otherTab_ = nullptr;
    Container *keywordsTab_ = nullptr, *categoriesTab_ = nullptr;
    Sheet* factsSheet_ = nullptr;
    Field *number_ = nullptr, *sort_ = nullptr, *name_ = nullptr, *postalCode_ = nullptr, *district_ = nullptr;
    Button *postalLookup_ = nullptr, *districtLookup_ = nullptr, *objectLookup_ = nullptr, *fetch_ = nullptr;
    Button *access_ = nullptr, *conflict_ = nullptr, *tasks_ = nullptr, *openPostings_ = nullptr;
    DropList *responsible_ = nullptr;
    CodeChoice second_, country_, trade_, type_;
    Container* conflictGroup_ = nullptr;

    bool fillLists();
    void storeChoice(const CodeChoice& c);
    void showChoices();
    void afterCall() {
        fw_->restoreRequest();
        fw_->refresh(true);
    }
    void lookUpPostalCode();
    void choosePostalPlace();
    void checkDistrict();
    void chooseDistrict();
    void chooseObject();
    void fetchFromObject();
    void openAccessList();
    void searchConflicts();
    void openTasks();
    void openPostings();
};

// ---- start ------------------------------------------------------------------------------------

bool CustomerCard::started(int request) {
    copy_ = RecordImage::of(KUNKART.table()).bytes;
    firm_ = readFirm(request == 1);
    if (request == 1) {
        // The firm's defaults, and the responsible employee: the one the list preset (its range),
        // else the user.
        KUN.KUNFDAGER = static_cast<uint8_t>(firm_.dueDays & 0xFF);
        KUN.KUNKATEGORI = "A";
        KUN.KUNSTATUS = "Vanlig";
        if (KUN.KUNANSVAR == 0) KUN.KUNANSVAR = GLO.LogAns;
        KUN.KUNREGNSKAPF = static_cast<int16_t>(GLO.LogAns);
        return true;
    }
    // Checked before anything is shown or deleted.
    return rvint::openOrTell(rvint::AccessOwner::Customer, rv::Dec(KUN.KUNDENUMMER), KUN.KUNANSVAR);
}

// ---- the window -------------------------------------------------------------------------------

void CustomerCard::declare(FormWindow& fw) {
    fw_ = &fw;
    const bool insert = fw.request() == 1;
    placeOf_ = KUN.KUNPOSTNR.clip();
    Window& w = fw.window();
    w.setIcon("kunde1.ico");

    // The strip: what the card is about, whichever tab is shown.
    Container& strip = w.group("").sideBySide();
    Container& who = strip.group("");
    who.entry(KUN.KUNDENAVN, "@s40").setReadOnly();
    who.entry(KUN.KUNADR1, "@s40").setReadOnly();
    Container& place = who.group("").sideBySide();
    place.entry(KUN.KUNPOSTNR, "@s10").setReadOnly();
    place.entry(KUN.KUNPOSSTED, "@s35").setReadOnly();
    who.entry(KUN.KUNREVISOR, "@s40").setReadOnly();
    Container& numbers = strip.group("");
    numbers.entry(KUN.KUNDENUMMER, "@n_6b").setReadOnly();
    numbers.entry(KUN.KUNTLF, "@s20").setReadOnly();
    numbers.entry(KUN.KUNDLMOB, "@s20").setReadOnly();
    numbers.entry(KUN.KUNFAX, "@s20").setReadOnly();
    Container& more = strip.group("");
    more.entry(KUN.KUNLAND, "@s3").setReadOnly();
    more.entry(KUN.KUNDLEM, "@s60").setReadOnly();

    sheet_ = &w.sheet();
    const std::string assignments = GLO.Beoppdrag.clip();
    assignmentsTab_ = &sheet_->tab(assignments.empty() ? "Oppdrag" : assignments);
    assignmentsTab_->setTip("oppdragsoversikt kundekort");
    documentsTab_ = &sheet_->tab("Dokumenter");
    documentsTab_->setTip("Dokumentoversikt kundekort");
    objectsTab_ = &sheet_->tab("Andre objekter");
    objectsTab_->setMessage("Legge inn relasjoner til andre objekter (vises som forekomster på de respektives navnekort)");
    contactsTab_ = &sheet_->tab("Kontaktpersoner");
    factsTab_ = &sheet_->tab("Opplysninger");
    Container& comments = sheet_->tab("Kommentarer");
    Container& economy = sheet_->tab("Økonomisk info");
    otherTab_ = &sheet_->tab("Annen informasjon");

    // ---- Opplysninger
    Container& t = *factsTab_;
    number_ = &t.field("Nummer:", KUN.KUNDENUMMER, "@n_6b");
    name_ = &static_cast<Field&>(fw.own(t.field("Navn:", KUN.KUNDENAVN, "@s40")));
    fw.own(*number_);  // after the name: a new card starts in the name
    sort_ = &static_cast<Field&>(fw.own(t.field("Sort/søkenavn:", KUN.KUNDESORT, "@s10")));
    Field& postal = static_cast<Field&>(fw.own(t.field("Postadresse:", KUN.KUNADR1, "@s40")));
    Field& postal2 = static_cast<Field&>(fw.own(t.field("Postadresse2:", KUN.KUNADR3, "@s40")));
    Field& visiting = static_cast<Field&>(fw.own(t.field("Besøksadresse:", KUN.KUNADR2, "@s40")));
    postalCode_ = &static_cast<Field&>(fw.own(t.field("Postnr/-sted:", KUN.KUNPOSTNR, "@s10")));
    Field& postalPlace = static_cast<Field&>(fw.own(t.entry(KUN.KUNPOSSTED, "@s35")));
    postalLookup_ = &t.button("...");
    postalLookup_->setTip("Oppslag i poststedsregister");
    t.prompt("Land:");
    country_.drop = &static_cast<DropList&>(fw.own(t.dropList(country_.chosen)));
    Field& attention = static_cast<Field&>(fw.own(t.field("Attention:", KUN.KUNREVISOR, "@s40")));
    attention.setMessage("Fritekst");
    Field& phone = static_cast<Field&>(fw.own(t.field("Telefon:", KUN.KUNTLF, "@s20")));
    Field& fax = static_cast<Field&>(fw.own(t.field("Fax:", KUN.KUNFAX, "@s20")));
    Field& mobile = static_cast<Field&>(fw.own(t.field("Mobil tlf:", KUN.KUNDLMOB, "@s20")));
    Field& email = static_cast<Field&>(fw.own(t.field("E-post:", KUN.KUNDLEM, "@s60")));
    Field& orgNo = static_cast<Field&>(fw.own(t.field("Organisasjonsnr:", KUN.KUNFORETAK, "@s9")));
    Field& personNo = static_cast<Field&>(fw.own(t.field("Personnr:", KUN.KUNPERSNR, "@s11")));
    t.prompt("Ansvarlig:");
    responsible_ = &static_cast<DropList&>(fw.own(t.dropList(KUN.KUNANSVAR)));
    Control& secondPrompt = t.prompt("Ansvarlig2:");
    second_.drop = &static_cast<DropList&>(fw.own(t.dropList(second_.chosen)));
    Control& objectPrompt = t.prompt("Objekt:");
    Field& objectName = t.entry(OBJ2.NAVN, "@s40");
    objectName.setReadOnly();
    Field& objectId = t.entry(KUN.OBJ_ID, "@n_15");
    objectId.hide().setMessage("Objekt ID");
    objectLookup_ = &t.button("...");
    objectLookup_->setTip("Velg objekt");
    fetch_ = &t.button("Hent informasjon fra objekt");
    fetch_->setTip("Hent informasjon fra objekt");
    Control& tradePrompt = t.prompt("Bransje:");
    trade_.drop = &static_cast<DropList&>(fw.own(t.dropList(trade_.chosen)));
    Control& typePrompt = t.prompt("Type:");
    type_.drop = &static_cast<DropList&>(fw.own(t.dropList(type_.chosen)));
    district_ = &static_cast<Field&>(fw.own(t.field("Distrikt:", KUN.DIS_NR, "@s5")));
    districtLookup_ = &t.button("...");
    districtLookup_->setTip("Velg distrikt");
    Field& districtName = t.entry(DIS.NAVN, "@s40");
    districtName.setReadOnly();
    Control& freePrompt = t.prompt("Frie felt:");
    std::vector<Control*> free;
    for (auto* f : {&KUN.FRIFELT1, &KUN.FRIFELT2, &KUN.FRIFELT3})
        free.push_back(&fw.own(t.entry(*f, "@s10").setMessage("Felt til fri benyttelse - til maler etc.")));
    for (auto [label, field] : {std::pair{"Frikode 1:", &KUN.KUNDIM1}, std::pair{"Frikode 2:", &KUN.KUNDIM2}}) {
        Field& code = t.field(label, *field, "@s3");
        code.hide();
        code.label()->hide();
    }
    Option& status = t.option("Status", KUN.KUNKATEGORI);
    status.choice("Aktiv", "A");
    status.choice("Passiv", "P");
    fw.own(status);
    factsSheet_ = &t.sheet();
    keywordsTab_ = &factsSheet_->tab("Stikkord:");
    categoriesTab_ = &factsSheet_->tab("Kategorier:");

    // ---- Kommentarer
    fw.entry(comments, "KUN:KUNKOMM", "");

    // ---- Økonomisk info
    fw.own(economy.field("Forfallsdager :", KUN.KUNFDAGER, "@n3").setMessage("Antall dager til forfall"));
    Option& transfer = economy.option("Overf.regnskap ?", KUN.KUNSTATUS);
    transfer.choice("Ja", "Vanlig");
    transfer.choice("Nei", "Kontakt");
    fw.own(transfer);
    fw.own(economy.field("Budsjett 1 :", KUN.KUNDEBUD1, "@n-12`2"));
    fw.own(economy.field("Budsjett 2:", KUN.KUNDEBUD2, "@n-12`2"));
    Container& manual = economy.group("Økonomisk informasjon");
    fw.own(manual.field("Saldo:", KUN.KUNKLISAL, "@n-12`2"));
    fw.own(manual.field("Midler:", KUN.KUNKLIMID, "@n-12`2"));
    fw.own(manual.field("Sist oppdatert:", KUN.KUNKLIDATO, "@d6.B"));
    Container& fromSystem = economy.group("Informasjon fra økonomisystem");
    for (const char* label : {"Saldo:", "Midler:", "Siste oppdatert:"}) fromSystem.prompt(label).hide();
    openPostings_ = &fromSystem.button("Å&pne poster");

    // ---- Annen informasjon
    conflictGroup_ = &otherTab_->group("Siste konflikt-/duplikatsøk");
    conflictGroup_->prompt("Tidspunkt:");
    Container& when = conflictGroup_->group("").sideBySide();
    when.entry(KUN.KONFLIKT_DATO, "@d6.B").setReadOnly();
    when.entry(KUN.KONFLIKT_KL, "@t1").setReadOnly();
    conflictGroup_->field("Utført av:", TAN.ANSATTNAVN, "@s30").setReadOnly();
    Container& fromObject = otherTab_->group("Fra objekt");
    fromObject.field("Kontonr.:", OBJ2.KONTONR, "@s20").setReadOnly();

    // ---- the customer's lists
    tabs_.declare(fw, {assignmentsTab_, documentsTab_, objectsTab_, contactsTab_, keywordsTab_, categoriesTab_});

    // ---- the buttons outside the sheet
    Container& buttons = w.group("").sideBySide();
    access_ = &buttons.button("Tilgang");
    access_->setIcon("lock.ico").setTip("Tilgang");
    conflict_ = &buttons.button("Konfl&ikt");
    conflict_->setTip("Konflikt-/duplikatsøk");
    tasks_ = &buttons.button("Tilhørende oppgaver");

    // What the card shows when it opens.
    if (insert) {
        sheet_->select(*factsTab_);
        for (Container* tab : {assignmentsTab_, contactsTab_, documentsTab_, objectsTab_, otherTab_}) tab->disable();
        access_->disable();
        factsSheet_->hide();
    } else {
        number_->disable();
    }
    if (!insert && firm_.onlyResponsible && GLO.LogAns != KUN.KUNANSVAR) {
        responsible_->disable();
        second_.drop->disable();
        access_->disable();
    }
    const bool easy = firm_.accounting == "EasyRegn";
    const bool fromAccounts = !rvlookup::keyOn(rvlookup::syskey::KUN_KUN_OKOMan) && (easy || firm_.accounting == "Uni");
    fromSystem.hide(!fromAccounts);
    openPostings_->hide(!easy);
    manual.hide(!rvlookup::keyOn(rvlookup::syskey::KUN_KUN_OKOMan));
    conflictGroup_->hide(KUN.KONFLIKT_AV == 0);
    fetch_->enable(!rv::Dec(KUN.OBJ_ID).isZero());

    // The office's options: a group is shown only when its key is "1".
    using namespace rvlookup::syskey;
    contactsTab_->hide(!rvlookup::keyOn(KUN_Kontakt));
    for (Control* c : {&secondPrompt, static_cast<Control*>(second_.drop)}) c->hide(!rvlookup::keyOn(KUN_Ansv2));
    for (Control* c : {attention.label(), static_cast<Control*>(&attention)}) c->hide(!rvlookup::keyOn(KUN_Att));
    for (Control* c : {district_->label(), static_cast<Control*>(district_), static_cast<Control*>(districtLookup_),
                       static_cast<Control*>(&districtName)})
        c->hide(!rvlookup::keyOn(KUN_Distrikt));
    for (Control* c : {&tradePrompt, static_cast<Control*>(trade_.drop)}) c->hide(!rvlookup::keyOn(KUN_Bransje));
    for (Control* c : {&typePrompt, static_cast<Control*>(type_.drop)}) c->hide(!rvlookup::keyOn(KUN_Type));
    categoriesTab_->hide(!rvlookup::keyOn(KUN_Kategori));
    free.push_back(&freePrompt);
    for (Control* c : free) c->hide(!rvlookup::keyOn(KUN_FrieFelt));

    // With the name register's data the card's own copy of it is not typed here.
    if (firm_.objectData == "A") {
        fetch_->hide();
        for (Control* c : std::initializer_list<Control*>{name_, sort_, &postal, &postal2, &visiting, postalCode_, &postalPlace,
                                                          &attention, &phone, &fax, &mobile, &email, &personNo, &orgNo,
                                                          postalLookup_})
            c->disable();
    }
    if (GLO.Use_OBJ != 1) {
        for (Control* c : std::initializer_list<Control*>{&objectPrompt, &objectName, &objectId, objectLookup_, fetch_}) c->hide();
        objectsTab_->hide();
    }
}

// The lists' rows, then what each shows; a list that cannot be read closes the card.
void CustomerCard::opened(FormWindow& fw) {
    if (!fillLists()) {
        fw.close();
        return;
    }
    showChoices();
}

bool CustomerCard::fillLists() {
    std::vector<DropRow> employees, trades, types, countries;
    // Those who may be responsible for customers (role "K" or none), by short name.
    const bool ok =
        readRows(ANSKART, ANSKART_Fields::KORTNVN_KEY, "ANSKART", employees,
                 [](std::vector<DropRow>& rows) {
                     const std::string role = ANS.ANSVROLLE.clip();
                     if (role != "K" && !role.empty()) return;
                     const rv::String<30> shown = ANS.ANSATTNAVN;
                     rows.push_back({{shown.clip()}, std::to_string(static_cast<long>(ANS.ANSATTNR)),
                                     ANS.ANSAKTIV == "A" ? kNoColor : kPassiveColor});
                 }) &&
        readRows(BRANSJE, BRANSJE_Fields::Key_Bransje, "BRANSJE", trades,
                 [](std::vector<DropRow>& rows) { rows.push_back({{BRA.BRANSJENAVN.clip()}, std::to_string(static_cast<int>(BRA.BRANSJENR))}); }) &&
        readRows(KUNTYP, KUNTYP_Fields::Key_Typenr, "KUNTYP", types,
                 [](std::vector<DropRow>& rows) { rows.push_back({{KTYP.TYPEBESKRIVELSE.clip()}, std::to_string(static_cast<int>(KTYP.TYPENR))}); }) &&
        readRows(LAND, LAND_Fields::LandbeskrKey, "LAND", countries,
                 [](std::vector<DropRow>& rows) { rows.push_back({{LAN.LANDBESKR.clip()}, LAN.LANDKODE.clip()}); });
    if (!ok) return false;
    sortByName(trades);
    sortByName(types);
    sortByName(countries);
    auto same = [](const DropRow& r) { return r; };
    responsible_->fill(employees, same);
    second_.drop->fill(employees, same);
    trade_.drop->fill(trades, same);
    type_.drop->fill(types, same);
    country_.drop->fill(countries, same);
    return true;
}

// Each code list shows the customer's code, else its first row (which a save then stores).
void CustomerCard::showChoices() {
    second_.show(std::to_string(static_cast<int>(KUN.KUNREGNSKAPF)));
    trade_.show(std::to_string(static_cast<int>(KUN.KUNBRANSJE)));
    type_.show(std::to_string(static_cast<int>(KUN.KUNTYPE)));
    country_.show(KUN.KUNLAND.clip());
}

void CustomerCard::storeChoice(const CodeChoice& c) {
    if (c.chosen.empty()) return;
    if (&c == &country_) KUN.KUNLAND = c.chosen;
    else if (&c == &trade_) KUN.KUNBRANSJE = static_cast<int16_t>(rvlookup::numberOf(c.chosen));
    else if (&c == &type_) KUN.KUNTYPE = static_cast<int16_t>(rvlookup::numberOf(c.chosen));
    else if (&c == &second_) KUN.KUNREGNSKAPF = static_cast<int16_t>(rvlookup::numberOf(c.chosen));
}

// ---- the rules of the fields and buttons -------------------------------------------------------

void CustomerCard::event(FormWindow& fw, const Event& e) {
    if (tabEvent(e)) return;
    if (e.selected(*sort_)) {
        if (KUN.KUNDESORT.blank()) {
            const rv::String<10> sort = KUN.KUNDENAVN.upper();
            KUN.KUNDESORT = sort;
            fw.window().display();
        }
        return;
    }
    if (e.is(EventKind::NewSelection) && e.control() && e.control()->kind() == ControlKind::Sheet) {
        fw.refresh();
        return;
    }
    if (!e.is(EventKind::Accepted) || !e.control()) return;
    const Control* c = e.control();
    for (CodeChoice* choice : {&second_, &country_, &trade_, &type_})
        if (c == choice->drop) {
            storeChoice(*choice);
            return;
        }
    if (c == postalCode_) lookUpPostalCode();
    else if (c == postalLookup_) choosePostalPlace();
    else if (c == district_) checkDistrict();
    else if (c == districtLookup_) chooseDistrict();
    else if (c == objectLookup_) chooseObject();
    else if (c == fetch_) fetchFromObject();
    else if (c == number_) afterCall();
    else if (c == access_) openAccessList();
    else if (c == conflict_) searchConflicts();
    else if (c == tasks_) openTasks();
    else if (c == openPostings_) openPostings();
}

// A number that is not the one the place was last taken for: its place from the register, or none.
// A number left as it was keeps the customer's place (a save accepts every field again).
void CustomerCard::lookUpPostalCode() {
    if (KUN.KUNPOSTNR.clip() == placeOf_) return;
    placeOf_ = KUN.KUNPOSTNR.clip();
    POSTSTED.table().clearRecord();
    POS.NUMMER = KUN.KUNPOSTNR;
    if (POSTSTED.table().get(POSTSTED_Fields::Key_Postnr) == 0) KUN.KUNPOSSTED = POS.STED;
    else KUN.KUNPOSSTED.clear();
    fw_->window().display();
}

void CustomerCard::choosePostalPlace() {
    saveTabLists();
    rvdb::GlobalRequest = 4;
    TPLPOSTSTED();
    if (rvdb::GlobalResponse == 1) {
        KUN.KUNPOSTNR = POS.NUMMER;
        KUN.KUNPOSSTED = POS.STED;
        placeOf_ = KUN.KUNPOSTNR.clip();
    }
    rvdb::GlobalRequest = 0;
    rvdb::GlobalResponse = 2;
    afterCall();
    fw_->focus(*sort_);
}

// A code that names no district opens the list to choose one; without a choice the entry keeps
// the focus (and a save under way stops).
void CustomerCard::checkDistrict() {
    bool keepFocus = false;
    if (!KUN.DIS_NR.blank()) {
        Distrikt.table().clearRecord();
        DIS.NR = KUN.DIS_NR;
        if (Distrikt.table().get(Distrikt_Fields::NrKey) != 0) {
            if (rvint::selectByName("TBLDISTRIKT")) KUN.DIS_NR = DIS.NR;
            else keepFocus = true;
        }
    }
    afterCall();
    if (keepFocus) fw_->focus(*district_);
}

void CustomerCard::chooseDistrict() {
    saveTabLists();
    DIS.NR = KUN.DIS_NR;
    if (rvint::selectByName("TBLDISTRIKT")) KUN.DIS_NR = DIS.NR;
    afterCall();
}

// The object an other customer has is refused, and the card keeps the one it had; with the name
// register's data the card takes the new object's at once.
void CustomerCard::chooseObject() {
    const rv::Dec before = rv::Dec(KUN.OBJ_ID);
    saveTabLists();
    OBJ2.ID = KUN.OBJ_ID;
    if (rvint::selectByName("SELECTOBJEKT2")) KUN.OBJ_ID = OBJ2.ID;
    afterCall();
    const std::string other = objectTakenBy();
    if (!other.empty()) {
        message("Objektet er allerede benyttet til " + customerTerm() + " " + other + ", og kan ikke benyttes her.", "Melding",
                Icon::Information);
        KUN.OBJ_ID = before;
        fw_->refresh(true);
    } else if (firm_.objectData == "A" && !rv::Dec(KUN.OBJ_ID).isZero()) {
        fetchFromObject();
    }
    fetch_->enable(!rv::Dec(KUN.OBJ_ID).isZero());
    fw_->window().display();
}

// The object's name, addresses and numbers over the card's; its person and organisation numbers
// only when it has them (a number the card had is overwritten after a warning).
void CustomerCard::fetchFromObject() {
    auto take = [](auto& card, const auto& object, const char* missing, const char* overwritten) {
        if (card == object) return;
        if (object.blank()) {
            message(missing, "Melding", Icon::Information);
            return;
        }
        if (!card.blank()) message(overwritten, "Advarsel", Icon::Exclamation);
        card = object;
    };
    take(KUN.KUNPERSNR, OBJ2.PERSNR, " Personnr er ikke oppgitt på objektet,| og blir derfor ikke hentet.",
         " Eksisterende personnr blir overskrevet med nr fra objekt.");
    take(KUN.KUNFORETAK, OBJ2.ORGNR, " Organisasjonsnr er ikke oppgitt på objektet,| og blir derfor ikke hentet.",
         " Eksisterende organisasjonsnr blir overskrevet med nr fra objekt.");
    KUN.KUNDENAVN = OBJ2.NAVN;
    KUN.KUNDESORT = OBJ2.SORT;
    KUN.KUNADR1 = OBJ2.ADR1;
    KUN.KUNADR2 = OBJ2.ADR2;
    KUN.KUNADR3 = OBJ2.ADR3;
    KUN.KUNPOSTNR = OBJ2.POSTNR;
    KUN.KUNPOSSTED = OBJ2.POSTSTED;
    KUN.KUNREVISOR = OBJ2.ATT;
    KUN.KUNTLF = OBJ2.TLF;
    KUN.KUNFAX = OBJ2.FAX;
    KUN.KUNDLMOB = OBJ2.MOBTLF;
    KUN.KUNDLEM = OBJ2.EPOST;
    placeOf_ = KUN.KUNPOSTNR.clip();
    saveTabLists();
    fw_->window().display();
}

void CustomerCard::openAccessList() {
    saveTabLists();
    GLO.TMP_ID = KUN.KUNDENUMMER;
    rvint::callByName("TBL_KUNTILG");
    afterCall();
}

// The search is handed the customer's values; the card is stamped with it, and the stamp is
// stored only when the card is saved.
void CustomerCard::searchConflicts() {
    saveTabLists();
    if (rvhandover::searchConflicts("KU")) {
        rvhandover::stampConflictCheck("KU");
        conflictGroup_->unhide();
    }
    afterCall();
}

// The task list of this customer, on a thread of its own; the card goes on at once.
void CustomerCard::openTasks() {
    saveTabLists();
    rvframe::TASKHANDOVER = {};
    rvframe::TASKHANDOVER.customer = KUN.KUNDENUMMER;
    rvframe::TASKHANDOVER.taskOrigin = "E";
    rvframe::startWithHandOver("TBLTASK", kThreadStack);
    afterCall();
}

void CustomerCard::openPostings() {
    saveTabLists();
    GLO.TMP_ID = KUN.KUNDENUMMER;
    GLO.TMP_S40 = KUN.KUNDENAVN.clip();
    GLO.TMP_ID_1 = firm_.noTrailingZero;
    GLO.TMP_ID_2 = firm_.firm;
    std::string base = firm_.exportFile;
    long group = firm_.group, firm = firm_.firm;
    if (firm_.employeeSeries) {
        ANSKART.table().clearRecord();
        ANS.ANSATTNR = KUN.KUNANSVAR;
        ANSKART.table().get(ANSKART_Fields::ANSATT_KEY);
        base = ANS.ANSEXPFIL.clip();
        if (base.empty()) {
            message("Navn på eksportfil er ikke satt for " + ANS.ANSATTNAVN.clip(), "", Icon::Information);
            afterCall();
            return;
        }
        group = ANS.ANSEAGRP;
        firm = ANS.ANSEAFIRM;
    } else if (base.empty()) {
        message("Navn på eksportfil er ikke satt i systemopplysningene", "", Icon::Information);
        afterCall();
        return;
    }
    GLO.BinFil1Navn = rvint::openPostingsFile(base, group, firm);
    rvint::callByName("KUNPMPBROWSE");
    afterCall();
}

// ---- OK and the save --------------------------------------------------------------------------

std::string CustomerCard::okChecks() {
    auto warn = [](const char* text, const char* field) {
        beep();
        message(text, "A D V A R S E L !", Icon::Information);
        return std::string(field);
    };
    if (KUN.KUNANSVAR == 0) return warn("Ansvarlig er ikke angitt.", "KUN:KUNANSVAR");
    if (KUN.KUNDESORT.blank()) return warn("Sort./Søk kan ikke være blankt ", "KUN:KUNDESORT");
    if (KUN.KUNDENAVN.blank()) return warn("Navnet kan ikke være blankt ", "KUN:KUNDENAVN");
    saveTabLists();
    return {};
}

std::string CustomerCard::check() {
    const std::string other = objectTakenBy();
    if (!other.empty()) {
        message("Angitt objekt er allerede benyttet til " + customerTerm() + " " + other + ", og kan ikke benyttes her.", "Melding",
                Icon::Information);
        return "KUN:OBJ_ID";
    }
    if (KUN.KUNSTATUS == "Vanlig" && KUN.KUNFDAGER == 0)
        message(" " + customerTerm() + " kan overføres regnskap,| men forfallsdager er ikke angitt.", "ADVARSEL", Icon::Exclamation);
    if (RecordImage::of(KUNKART.table()).bytes != copy_) KUN.KUNTAG = 0;
    return {};
}

// A change written by another station meanwhile has been read again: the lists show its codes.
int CustomerCard::update() {
    const rvint::TableRoutines r = rvint::routinesOf("KUNKART");
    const int rc = r.update(r.fromForm);
    if (rc == 2) {
        placeOf_ = KUN.KUNPOSTNR.clip();
        showChoices();
        fw_->window().display();
    }
    return rc;
}

}  // namespace

const FormDecl& customerCard() {
    static const FormDecl d = [] {
        FormDecl f(KUNKART, "UPDKUNDE", "Kunde", "Kunde");
        f.keys = {{"KUN:KUNDENR_KEY", "KUN:KUNDENR_KEY"}};
        f.joins = {{Distrikt, "DIS:NrKey", {{0, "KUN:DIS_NR"}}},
                   {Objekt_Vis, "OBJ2:IDKey", {{0, "KUN:OBJ_ID"}}},
                   {Tansatt, "TAN:ANSATT_KEY", {{0, "KUN:KONFLIKT_AV"}}}};
        f.askSave = true;
        // Its copy says "Kontakt": a new customer, which is "Vanlig", always differs from it.
        f.prime = [] { KUN.KUNSTATUS = "Kontakt"; };
        f.add = [] {
            const int rc = addNewCustomer();
            return rc == kNotDrawn ? kAddTold : rc;
        };
        f.alsoOpens = {ANSKART, BRANSJE, KUNTYP, LAND, POSTSTED, Kun_oppslag, Opplysn};
        return f;
    }();
    return d;
}

void UPDKUNDE() {
    CustomerCard card;
    FormDecl f = customerCard();
    f.insertTitle = f.changeTitle = customerTerm();
    f.started = [&](int request) { return card.started(request); };
    f.declare = [&](FormWindow& fw) { card.declare(fw); };
    f.opened = [&](FormWindow& fw) { card.opened(fw); };
    f.event = [&](FormWindow& fw, const Event& e) { card.event(fw, e); };
    f.okChecks = [&] { return card.okChecks(); };
    f.check = [&] { return card.check(); };
    f.update = [&] { return card.update(); };
    runForm(f);
}

}  // namespace rvcustomers
