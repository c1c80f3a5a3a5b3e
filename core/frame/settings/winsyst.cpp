// The system settings window: the firm record Opplysn (row "1"), the office-wide keys of the
// system INI and the system-wide "TRU" row, edited in one dialog and saved together on OK.

#include <cstring>
#include <string>
#include <vector>

#include "core/frame/session.h"
#include "core/frame/settings/accounting.h"
#include "core/frame/settings/choose_file.h"
#include "core/frame/settings/settings.h"
#include "core/handover/start_token.h"
#include "core/lookups/ini_values.h"
#include "core/lookups/settings_rows.h"
#include "data/integrity/by_name.h"
#include "data/integrity/helpers.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "runtime/base/errors.h"
#include "runtime/base/paths.h"
#include "runtime/storage/view.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/threads.h"
#include "runtime/ui/window.h"

namespace rvframe {

using namespace rvdb;
using namespace rvlookup;  // the settings keys
using rv::ui::Button;
using rv::ui::Check;
using rv::ui::Container;
using rv::ui::Control;
using rv::ui::DropList;
using rv::ui::Event;
using rv::ui::Field;
using rv::ui::Icon;
using rv::ui::Option;
using rv::ui::Sheet;

namespace sk = syskey;

namespace {

constexpr long kStandardCustomer = 99999;  // the customer whose assignments are the standard ones
// One label and its patterns, split by a bar. The logo picker in generalTab() strings two such
// pairs together in the same form.
constexpr const char* kCertificateFilter = "Sertifikater (*.pem;*.crt)|*.PEM;*.CRT";

// A term, or its word when the term is blank.
std::string termOr(const std::string& term, const char* word) { return term.empty() ? word : term; }

// Fields of the firm record changed in `mine` since `opened`, laid over the stored row in OPL.
void layChangesOver(const Opplysn_Fields& opened, const Opplysn_Fields& mine) {
    // The records are compared as raw bytes, with the table definition's offset and size for each
    // field. No field is named here, so a field added to the definition is covered without a
    // change to this function.
    const auto* a = reinterpret_cast<const char*>(&opened);
    const auto* b = reinterpret_cast<const char*>(&mine);
    // The offsets count from the start of Opplysn_Fields, so OPL is first converted to that type
    // before it is viewed as bytes. Taking the address of OPL without the conversion would rest on
    // how OPL itself is laid out.
    auto* out = reinterpret_cast<char*>(static_cast<Opplysn_Fields*>(&OPL));
    // A field is copied whole or left alone. With SISTEKUNDE 100 at opening, 100 in `mine` and 101
    // in the stored row, the bytes of the first two match and 101 stays. Had the user typed 200,
    // the difference would put 200 over the 101.
    for (const auto& f : Opplysn.def().fields)
        if (std::memcmp(a + f.offset, b + f.offset, f.size) != 0) std::memcpy(out + f.offset, b + f.offset, f.size);
}

// The window's state: the values it edits, the controls its rules reach, and one function per
// tab and per rule. The tabs declare in the window's order; event() hands each control's
// acceptance to its rule.
class SystemSettings {
public:
    void run();

private:
    void openRecords();
    void declare();
    void firmTab(Sheet& sheet);
    void generalTab(Sheet& sheet);
    void customerTab(Sheet& sheet);
    void assignmentTab(Sheet& sheet);
    void objectTab(Sheet& sheet);
    void documentTab(Sheet& sheet);
    void collectionTab(Sheet& sheet);
    void mailTab(Sheet& sheet);
    void taskTab(Sheet& sheet);
    void timeTab(Sheet& sheet);
    void invoicingTab(Sheet& sheet);
    void accountingTab(Sheet& sheet);
    // A "..." button that fills the variable with a chosen file or folder.
    Button& pickButton(Container& c, rv::ui::Binding variable, const char* filter, bool folder);

    bool opened();                // false: the window closes
    bool event(const Event& e);  // false: the window closes

    // The rules.
    void applyAccounting();  // the controls the accounting system enables
    void applyFee();         // the fee's entries by its kind
    void applyNumbering();   // numbering by customer: no next number, no alternative number
    void applyTaskTypes();   // a task type's term shows while it is used
    void applyCaptions();    // tabs and check boxes named by the terms being edited
    void applyShown();       // what the ticks show: mail, the outside register, factoring, SMS
    void applyAll();
    void accountingChosen();
    void checkFeeLine();
    void testOutsideRegister();
    void loadStandardAssignments();
    void callSettingsWindow(const char* name);
    bool save();

    // Holds the INI values that the controls are bound to by reference. It is declared before w_,
    // so it is destroyed after the window and the bindings do not outlive their values.
    IniValues ini_;
    // The firm record as read, copied before openRecords() fills in defaults. save() compares
    // against it to find what this window changed.
    Opplysn_Fields opened_{};
    // Both stay 0 when the system-wide row cannot be read, and they are written back by save() in
    // any case.
    long truYear_ = 0, truPeriod_ = 0;
    // Set once in declare() and used for labels and tips, which therefore keep the login's terms
    // while the window is open. applyCaptions() works out its own versions from the terms being
    // edited.
    std::string shownKunde_, shownOppdrag_;  // the terms of the login as shown (rv::shownTerm)
    std::string dboPassword_;  // a new password of the outside register (sealed in its row; blank: kept)
    rv::ui::Window w_{"Systemopplysninger"};

    // Ties a "..." button to the variable it fills, so that event() can serve every such button
    // with one loop instead of a branch for each.
    struct Pick {
        Button* button;
        rv::ui::Binding variable;
        const char* filter;
        bool folder;
    };
    // Filled by pickButton() while the tabs are declared, then only read by event().
    std::vector<Pick> picks_;

    // The controls the window's rules reach.
    Container *customerTab_{}, *assignmentTab_{}, *collectionTab_{}, *mailSheet_{}, *externalGroup_{};
    // These pointers, like the others below, are null until declare() has run the tab functions.
    // The apply functions use them without a test, so they may not be called earlier. The controls
    // belong to the window; nothing here deletes them.
    Field *firmName_{}, *customerTerm_{}, *assignmentTerm_{}, *collectionTerm_{}, *dsn_{}, *invoicingNow_{};
    Check *kunKnapp_{}, *docFilename_{}, *extRef_{}, *dRef_{}, *useDbo_{}, *extendedMail_{}, *factorCheck_{}, *kortFormat_{};
    Check *ikkeNullEasy_{}, *ocr_{}, *series_{}, *department_{};
    // Index 0 to 2 stands for types 1 to 3, and typeTerm_ uses the same index. taskTab() and
    // applyTaskTypes() both rely on that order.
    Check* type_[3]{};
    Field* typeTerm_[3]{};
    Option *numbering_{}, *altNumber_{}, *fee_{}, *dimension_{};
    Field *nextAssignment_{}, *feeLine_{}, *feeAmount_{}, *feePercent_{};
    Control* nextAssignmentLabel_{};
    Check* feeExpenses_{};
    Field *importProgram_{}, *parameter_{}, *firmNumber_{}, *groupNumber_{}, *expenseNoVat_{}, *giro_{}, *lastInvoice_{};
    Field *lastJournal_{}, *vat_{}, *exportFile_{}, *dueDays_{};
    Control* formTypeLabel_{};
    DropList *formType_{}, *accounting_{}, *standard_{};
    Button *outsideTest_{}, *factorButton_{}, *smsButton_{}, *sqlButton_{}, *ok_{}, *cancel_{};
};

// Leaves OPL holding row "1", whether it existed or had to be added, then puts defaults in blank
// fields and fetches the year and period of the system-wide row. A new firm row is stored here
// already, so it remains even if the user cancels.
void SystemSettings::openRecords() {
    OPL.NR = "1";
    if (Opplysn.get(OPL.Nr_Key) == rv::err::RecordNotFound) {  // no firm record yet: a new row "1", everything else blank
        Opplysn.clearRecord();
        // clearRecord() has just blanked the key along with the rest, so it is set again before
        // the row is added.
        OPL.NR = "1";
        Opplysn.add();
        // The added row is read back by its key, so both paths leave OPL filled by a get, as the
        // later put in save() expects of a row that was read.
        OPL.NR = "1";
        Opplysn.get(OPL.Nr_Key);
    }
    // Must come before the defaults below. A default then counts as a change: a stored blank
    // BEKUNDE and "Kunde" in OPL differ, so layChangesOver() carries the default to the stored row
    // too.
    opened_ = OPL;
    // The defaults go into the record itself and not just on the screen, so OK stores them even if
    // the user never touches the fields.
    if (OPL.BEKUNDE.blank()) OPL.BEKUNDE = "Kunde";
    if (OPL.BEOPPDRAG.blank()) OPL.BEOPPDRAG = "Oppdrag";
    if (OPL.BEARKIV.blank()) OPL.BEARKIV = "Arkivkode";
    // "0" is the choice "Ingen" of the option in assignmentTab(); a blank would match neither of
    // its choices.
    if (OPL.FORSLAG_OPPALTNR.blank()) OPL.FORSLAG_OPPALTNR = "0";
    if (OPL.BETTY1.blank()) OPL.BETTY1 = "Type 1";
    if (OPL.BETTY2.blank()) OPL.BETTY2 = "Type 2";
    if (OPL.BETTY3.blank()) OPL.BETTY3 = "Type 3";
    // Set before declare(), because the accounting tab builds its list from this code and
    // applyAccounting() looks up the enabling by it.
    if (OPL.REGNSYST.blank()) OPL.REGNSYST = kDefaultAccountingSystem;
    // "0" selects the first choice of the income distribution in accountingTab(), the one named by
    // the assignment's responsible person.
    if (OPL.BRUK_AUTFORD.blank()) OPL.BRUK_AUTFORD = "0";

    // The year and period live in a settings row rather than in the firm record, so they are kept
    // in members of this class and get their own save step.
    rvlookup::SettingsRow tru(rvlookup::rowkind::TRU, rvlookup::kSystemWide);
    if (tru.read()) {
        truYear_ = tru.number("year");
        truPeriod_ = tru.number("period");
    }
}

// Creates the button and notes what it fills; the choosing itself happens in event(). For a folder
// the callers pass a null filter and `folder` true.
Button& SystemSettings::pickButton(Container& c, rv::ui::Binding variable, const char* filter, bool folder) {
    Button& b = c.button("...");
    // The button's address is kept and later compared with the control of an event, so the window
    // must not move its controls after they are made.
    picks_.push_back({&b, std::move(variable), filter, folder});
    return b;
}

// Builds the window in a fixed order: INI values first, then the shown terms, then the tabs, which
// bind to the former and put the latter in their labels. openRecords() must have run, since tab
// names and lists are taken from OPL.
void SystemSettings::declare() {
    // Every office-wide key is read, shown or not, so that OK writes each of them back.
    for (const IniKey* k : allIniKeys())
        if (k->file == IniFile::System && k->section && k->windowWrites) ini_.text(*k);
    // A display mode that is empty or just spaces becomes "S", the code of "Strukket" in
    // generalTab(), so the list has a row to show and OK writes that code.
    for (const IniKey* k : {&sk::Default_WPMainDsp, &sk::Default_WPLogDsp})
        if (ini_.text(*k).find_first_not_of(' ') == std::string::npos) ini_.text(*k) = "S";
    // Taken from the login's global BEKUNDE, not from the field of the same name in OPL that this
    // window edits. Both terms must be set before the tabs are declared.
    shownKunde_ = rv::shownTerm(BEKUNDE);
    shownOppdrag_ = rv::shownTerm(BEOPPDRAG);

    Sheet& sheet = w_.sheet();
    firmTab(sheet);
    generalTab(sheet);
    customerTab(sheet);
    assignmentTab(sheet);
    objectTab(sheet);
    documentTab(sheet);
    collectionTab(sheet);
    mailTab(sheet);
    taskTab(sheet);
    timeTab(sheet);
    invoicingTab(sheet);
    accountingTab(sheet);
    // Kept as pointers because event() recognises the two closing buttons by comparing controls.
    ok_ = &w_.button("OK").isDefault();
    cancel_ = &w_.button("Avbryt");
}

void SystemSettings::firmTab(Sheet& sheet) {
    Container& firm = sheet.tab("Firma");
    firm.setTip("Firmaopplysninger");
    // The controls are bound straight to the fields of OPL, so typing changes the record in memory
    // at once; the table is not touched until save(). This entry is remembered because opened()
    // places the cursor in it.
    firmName_ = &firm.field("Navn:", OPL.FIRMA, "@s100");
    firmName_->setSize(160, 0);
    firm.field("Adresse 1:", OPL.ADR1, "@s40");
    firm.field("Adresse 2:", OPL.ADR2, "@s40");
    firm.field("Adresse 3:", OPL.ADR3, "@s40");
    firm.field("Postnr/sted:", OPL.PNR, "@s10");
    firm.entry(OPL.PSTED, "@s35");
    firm.field("Telefon:", OPL.TELEFON, "@s15");
    firm.field("Telefax:", OPL.TELEFAX, "@s15");
    firm.field("Org.nr:", OPL.FORETAKSNR, "@s15");
}

void SystemSettings::generalTab(Sheet& sheet) {
    using rv::ui::bindTo;
    // Both wallpapers offer the same three modes. Each row pairs the words the user sees with the
    // one-letter code that is stored.
    auto displayList = [](Container& c, std::string& var) {
        c.dropList(var).row({"Midtstilt"}, "C").row({"Side ved side"}, "T").row({"Strukket"}, "S");
    };
    Container& general = sheet.tab("Generelt");
    // values() gives what is stored for ticked and unticked. Here unticked is a blank, while some
    // checks in timeTab() and invoicingTab() store "0", so code that tests a flag must know which
    // form its field uses.
    general.group("Bruk").check("Administrasjon selvangivelse", OPL.BRUKSELVANG).values("1", "");
    Container& look = general.group("Utseende");
    look.field("Bakgrunn hovedvindu:", ini_.text(sk::Default_WPMain), "@s255");
    // Bound to the same string as the field beside it, so a file picked with the button takes the
    // place of a typed path.
    pickButton(look, bindTo(ini_.text(sk::Default_WPMain)), kWallpaperFilter, false);
    displayList(look, ini_.text(sk::Default_WPMainDsp));
    look.field("Bakgrunn oppstartsvindu:", ini_.text(sk::Default_WPLog), "@s255");
    pickButton(look, bindTo(ini_.text(sk::Default_WPLog)), kWallpaperFilter, false);
    displayList(look, ini_.text(sk::Default_WPLogDsp));
    ini_.check(look, "Skjul bakgrunnsbilder", sk::Default_Hide_Wallpaper);
    Container& other = general.group("Annet");
    other.field("Filnavn logo:", OPL.LOGO, "@s255");
    pickButton(other, bindTo(OPL.LOGO), "Punktgrafikkfiler|*.BMP|Alle filer|*.*", false);
    Container& folders = general.group("Mapper/kataloger");
    folders.field("Brukerdata/-filer:", OPL.USER_KAT, "@s100");
    // No filter is given, since a folder is chosen and not a file.
    pickButton(folders, bindTo(OPL.USER_KAT), nullptr, true);
}

void SystemSettings::customerTab(Sheet& sheet) {
    // The caption is the customer term from the record, never blank at this point because
    // openRecords() has filled it. applyCaptions() renames the tab when the term is edited.
    Container& customer = sheet.tab(OPL.BEKUNDE.clip());
    customerTab_ = &customer;
    customer.prompt("Benevnelse");
    customerTerm_ = &customer.field("Kunde:", OPL.BEKUNDE, "@s10");
    customer.prompt("Nummertildeling");
    customer.prompt("Neste kundenr :");
    // The upper limit of 999999999 is the largest number that fits the nine digits of the picture.
    customer.spin(OPL.SISTEKUNDE, "@n_9", 0, 999999999)
        .setTip("Neste ledige nummer som blir foreslått av systemet ved opprettelse av ny " + shownKunde_);
    // Shown or hidden by applyAccounting() according to the chosen accounting system; hiding it
    // leaves the stored value as it was.
    ikkeNullEasy_ = &customer.check("Ikke 0 i endelse nr Easy", OPL.IKKE_NULL_KNR_EASY).values("1", "");
    Container& created = customer.group("Opprettelse fra navneliste");
    ini_.check(created, "Angi nr", sk::KUN_Vis_nr).setTip("Manuelt kunne overstyre nummer ved opprettelse av " + shownKunde_);
    ini_.check(created, "Vis nr etter opprettelse", sk::KUN_Vis_tildelt)
        .setTip("Nummer fremkommer som opplysning etter opprettelse fra navneliste");
    Container& use = customer.group("Bruk");
    // Declared without a caption because the text contains the customer term; applyCaptions()
    // writes it before the user sees the window and again after each edit of a term.
    kunKnapp_ = &ini_.check(use, "", sk::Default_KUNKnapp);
    ini_.check(use, "Ansvarlig 2", sk::KUN_Ansv2);
    ini_.check(use, "Attention", sk::KUN_Att);
    ini_.check(use, "Distrikt", sk::KUN_Distrikt);
    ini_.check(use, "Bransje", sk::KUN_Bransje);
    ini_.check(use, "Type", sk::KUN_Type);
    ini_.check(use, "Kategori", sk::KUN_Kategori);
    ini_.check(use, "Frie felt", sk::KUN_FrieFelt);
    ini_.check(customer, "Gammel funksjon for Kontaktpersoner", sk::KUN_Kontakt);
    customer.check("Kun ansvarlig kan endre ansvarlig", OPL.ENDRE_ANSV_KUN).values("1", "");
    ini_.check(customer, "Registrere øk.info. manuelt", sk::KUN_KUN_OKOMan);
}

void SystemSettings::assignmentTab(Sheet& sheet) {
    Container& assignment = sheet.tab(OPL.BEOPPDRAG.clip());
    assignmentTab_ = &assignment;
    assignmentTerm_ = &assignment.field("Oppdrag:", OPL.BEOPPDRAG, "@s10");
    // The label is kept apart from its entry so that applyNumbering() can grey both together.
    nextAssignmentLabel_ = &assignment.prompt("Neste løpenr.:");
    nextAssignment_ = &assignment.spin(OPL.SISTEOPPDRAG, "@n_9", 0, 999999999);
    nextAssignment_->setTip("Neste ledige nummer som blir foreslått av systemet ved opprettelse av " + shownOppdrag_);
    assignment.prompt("Siste arkivnr.:");
    assignment.spin(OPL.ARKIVNR, "@n_9", 0, 999999999);
    // Choosing "K" here makes applyNumbering() close the next number and the alternative number,
    // since numbers then run by customer.
    numbering_ = &assignment.option("Type løpenrtildeling", OPL.NUMMERTILDEL);
    numbering_->choice("Kun løpenummer", "L");
    numbering_->choice("Årstall/løpenummer", "Å");
    numbering_->choice("Kunde/løpenummer", "K");
    Container& created = assignment.group("Opprettelse fra navneliste");
    ini_.check(created, "Angi nr", sk::OPP_Vis_nr).setTip("Manuelt kunne overstyre nummer ved opprettelse av " + shownOppdrag_);
    ini_.check(created, "Vis nr etter opprettelse", sk::OPP_Vis_tildelt)
        .setTip("Nummer fremkommer som opplysning etter opprettelse fra navneliste");
    ini_.check(created, "Åpne etter opprettelse", sk::OPP_OPP_Open);
    altNumber_ = &assignment.option("Forslag alt. nr.", OPL.FORSLAG_OPPALTNR);
    altNumber_->choice("Ingen", "0");
    altNumber_->choice("åå/nnnn", "1");
    Container& use = assignment.group("Bruk");
    ini_.check(use, "Ansvarlig 2", sk::OPP_Ansv2);
    ini_.check(use, "Attention", sk::OPP_Att);
    ini_.check(use, "Fremdrift", sk::OPP_Fremdrift);
    // Accepting this tick leads to applyCaptions(), which shows or hides the check in the document
    // tab that uses the external reference.
    extRef_ = &ini_.check(use, "Eksternt ref.nr", sk::OPP_EkstRef);
    ini_.check(use, "Tidligere id", sk::OPP_Tidl_id);
    ini_.check(use, "Formidler/henv.instans", sk::OPP_Formidler);
    ini_.check(use, "Rettsak", sk::OPP_Rettsak);
    ini_.check(use, "Frie Felt", sk::OPP_FrieFelt);
    use.check("Part", OPL.BRUKPART).values("1", "");
    use.check("Motpart", OPL.BRUKMOTPART).values("1", "");
    use.check("Beløp", OPL.BRUK_BELOP).values("1", "");
    // The fields a new assignment may use, must have, and gets proposed.
    Container& fields = assignment.group("Felter");
    // One line of the group. `use` and `val` may be null, and the control in question is then left
    // out; `req` must point to a key because it is used without a test.
    struct FieldRow {
        const char* label;
        const IniKey *use, *req, *val;
    };
    // "Distrikt:" has all three keys and gets two checks and an entry. "Hovedgruppe:" has just
    // `req`, so its line consists of the label and "Må angis".
    for (const FieldRow& r : {FieldRow{"Distrikt:", &sk::OPP_Distrikt, &sk::OPP_DistriktReq, &sk::OPP_DistriktVal},
                              FieldRow{"Type:", &sk::OPP_Type, &sk::OPP_TypeReq, &sk::OPP_TypeVal},
                              FieldRow{"Kategori:", &sk::OPP_Kategori, &sk::OPP_KategoriReq, &sk::OPP_KategoriVal},
                              FieldRow{"Hovedgruppe:", nullptr, &sk::OPP_HGrpNrReq, nullptr}}) {
        fields.prompt(r.label);
        if (r.use) ini_.check(fields, "Bruk", *r.use);
        ini_.check(fields, "Må angis", *r.req);
        if (r.val) fields.field("Forslag ny", ini_.text(*r.val), "@s5");
    }
    Container& onlyResponsible = assignment.group("Kun ansvarlig kan");
    onlyResponsible.check("Endre ansvarlig", OPL.ENDRE_ANSV_OPP).values("1", "");
    onlyResponsible.check("Slette", OPL.SLETT_OPP).values("1", "");
    ini_.check(assignment.group("Andre alternativer"), "Registrere øk.info. manuelt", sk::OPP_OPP_OKOMan);
}

void SystemSettings::objectTab(Sheet& sheet) {
    Container& objects = sheet.tab("Objekt");
    ini_.check(objects, "Bruk Objekt", sk::OBJ_Use_OBJ);
    objects.field("Landkode nye objekter:", ini_.text(sk::Default_OBJ_Landkode), "@s3");
    Option& update = objects.option("Oppdater andre forekomster ved endring", OPL.OBJ_OPPDAT);
    update.choice("Automatisk", "A");
    update.choice("Manuelt (angi hver gang)", "M");
    update.choice("Aldri", "X");
    // Governs the group below: applyShown() hides the group while this is unticked, and save()
    // demands a data source while it is ticked.
    useDbo_ = &ini_.check(objects, "Bruk eksternt kartotek", sk::DBO_Use_DBO);
    externalGroup_ = &objects.group("Eksternt kartotek");
    dsn_ = &externalGroup_->field("Ekstern datakilde (ODBC):", ini_.text(sk::DBO_DSN_DBO), "@s250");
    // The password never goes into the INI nor on the test's command line: sealed in a settings row.
    externalGroup_->prompt("Passord (ODBC):");
    // Bound to a member that starts blank, so a stored password is not shown. Leaving the entry
    // empty keeps the stored one, see save().
    externalGroup_->password(dboPassword_, "@s80");
    outsideTest_ = &externalGroup_->button("Test");
    Option& link = externalGroup_->option("Koble eksternt kartotek via:", ini_.number(sk::DBO_Key_DBO));
    link.choice("Ekstern ref. 1", "1");
    link.choice("Ekstern ref. 2", "2");
    link.choice(shownKunde_ + "nr/referansenr", "3");
    // Placed on the tab in every case; applyShown() hides it unless the SMS key is on.
    smsButton_ = &objects.button("SMS");
}

void SystemSettings::documentTab(Sheet& sheet) {
    using rv::ui::bindTo;
    Container& documents = sheet.tab("Dokument");
    documents.field("Arkivkode:", OPL.BEARKIV, "@s15");
    Container& newDocument = documents.group("Nytt dokument");
    ini_.check(newDocument, "Bruk feltet Vår ref", sk::FRMDok_Varref);
    ini_.check(newDocument, "Overskrift lik dok.info", sk::FRMDok_SettOverskrift);
    // Makes sense only when assignments carry an external reference, so applyCaptions() hides it
    // while that key is not "1".
    dRef_ = &ini_.check(newDocument, "Eksternt ref.nr. som Deres ref", sk::OPP_DRef);
    documents.prompt(shownOppdrag_);
    // Declared empty. loadStandardAssignments() fills it when the window opens, because a failed
    // read there may have to close the window.
    standard_ = &documents.dropList(OPL.STD_OPPNR);
    Container& folders = documents.group("Standard mapper");
    folders.field("Dokumenter/filer:", OPL.FILMAPPE, "@s100");
    pickButton(folders, bindTo(OPL.FILMAPPE), nullptr, true);
    folders.field("Egne maler:", OPL.MALMAPPE, "@s100");
    pickButton(folders, bindTo(OPL.MALMAPPE), nullptr, true);
    folders.field("Eksterne maler:", OPL.EXMALMAPPE, "@s249");
    pickButton(folders, bindTo(OPL.EXMALMAPPE), nullptr, true);
    documents.prompt("Løpenummer filnavn:");
    documents.spin(OPL.TELLER, "@n_9", 0, 999999999);
    // The caption names the assignment term and is written by applyCaptions().
    docFilename_ = &ini_.check(documents, "", sk::DOK_DOK_Filename);
    documents.group("Bruk").check("Spesiell dokumentbehandler", OPL.BRUK_SDOK).values("1", "");
    ini_.check(documents.group("Format malfelt"), "Kun stor forbokstav i poststed", sk::DOK_PosFirstUpper);
}

void SystemSettings::collectionTab(Sheet& sheet) {
    // Read once for the captions. The tab's own caption follows later edits through
    // applyCaptions(), but the folder label below keeps this wording until the window is opened
    // again.
    const std::string term = termOr(ini_.text(sk::DOK_BeDokSam), "Dokumentsamling");
    Container& collection = sheet.tab(term);
    collectionTab_ = &collection;
    collectionTerm_ = &collection.field("Dokumentsamling:", ini_.text(sk::DOK_BeDokSam), "@s15");
    Container& folders = collection.group("Standard mapper/kataloger");
    folders.field(term, OPL.DDOMAPPE, "@s100");
    pickButton(folders, rv::ui::bindTo(OPL.DDOMAPPE), nullptr, true);
}

void SystemSettings::mailTab(Sheet& sheet) {
    Container& mail = sheet.tab("E-post");
    extendedMail_ = &ini_.check(mail, "Bruk utvidede e-post funksjoner", sk::MAIL_UseExtendedMail);
    // An unnamed group around incoming, outgoing and security settings, so that applyShown() can
    // hide all three with a single call.
    mailSheet_ = &mail.group("");
    Container& incoming = mailSheet_->group("Innkommende e-post");
    incoming.field("Server (POP3):", ini_.text(sk::MAIL_MailServerReceive), "@s80");
    incoming.field("Port:", ini_.number(sk::MAIL_MailPortReceive), "@n_5").setTip("Standard port nr. er 110");
    incoming.field("Maks. størrelse (kB) pr. e-post:", ini_.number(sk::MAIL_MaxKBytes), "@n_9");
    ini_.check(incoming, "Stopp og spør dersom e-postmeldingen er for stor", sk::MAIL_AskIfTooBig);
    // A missing key shows what the fetch does without it (implicit on port 995, else STLS), so OK
    // keeps that.
    long& secureReceive = ini_.number(sk::MAIL_MailSecureReceive);
    // The key goes in as text as well as with the port, since a plain number could not tell a
    // missing key from a stored 0. The result is put in the bound number before the option is
    // declared, and writeAll() later stores it as an explicit 0, 1 or 2.
    secureReceive = static_cast<long>(rvlookup::receiveSecurity(ini_.text(sk::MAIL_MailSecureReceive),
                                                                ini_.number(sk::MAIL_MailPortReceive)));
    Option& secure = incoming.option("Sikker mottak:", secureReceive);
    secure.choice("Ingen", "0");
    secure.choice("STLS", "1");
    secure.choice("SSL/TLS (port 995)", "2");
    Container& outgoing = mailSheet_->group("Utgående e-post");
    outgoing.field("Server (SMTP):", ini_.text(sk::MAIL_MailServerSend), "@s80");
    outgoing.field("Port:", ini_.number(sk::MAIL_MailPortSend), "@n_5").setTip("Standard port nr. er 25");
    ini_.check(outgoing, "Logg på server (SMTP-autentisering)", sk::MAIL_MailAuthSend)
        .setTip("Brukernavn og passord angis pr. bruker, med brukerens e-postkonto på ansattkortet");
    ini_.check(outgoing, "Logg på med sikker godkjenning av passord (SSL)", sk::MAIL_MailSecureSend)
        .setTip("Sikker forbindelse (TLS) til serveren, også uten pålogging");
    Container& security = mailSheet_->group("Sikkerhet");
    ini_.check(security, "Tillat passord uten sikker forbindelse", sk::MAIL_MailPlainPassword);
    security.field("Sertifikatfil (CA):", ini_.text(sk::MAIL_MailCAFile), "@s255")
        .setTip("Sertifikater (PEM) som godtas i tillegg til systemets");
    // Shares its string with the field above, as the wallpaper pickers do, and offers the
    // certificate filter.
    pickButton(security, rv::ui::bindTo(ini_.text(sk::MAIL_MailCAFile)), kCertificateFilter, false);
}

void SystemSettings::taskTab(Sheet& sheet) {
    Container& tasks = sheet.tab("Metodikk/oppgave");
    // The two arrays list the record's separate fields in the same order, so that one loop can
    // declare all three types. The order must match the array in applyTaskTypes().
    rv::String<1>* uses[3] = {&OPL.BRUKTTY1, &OPL.BRUKTTY2, &OPL.BRUKTTY3};
    rv::String<12>* terms[3] = {&OPL.BETTY1, &OPL.BETTY2, &OPL.BETTY3};
    for (int i = 0; i < 3; ++i) {
        // Index 0 gives "Type 1" and BRUKTTY1. Unticked is stored as a blank, which is what
        // applyTaskTypes() tests for.
        type_[i] = &tasks.check("Type " + std::to_string(i + 1), *uses[i]).values("1", "");
        typeTerm_[i] = &tasks.entry(*terms[i], "@s12");
    }
    tasks.check("Fase", OPL.BRUKFASE).values("1", "");
}

void SystemSettings::timeTab(Sheet& sheet) {
    Container& time = sheet.tab("Time");
    time.setTip("Timeregistreringsopplysninger");
    Container& use = time.group("Bruk");
    use.check("Timetyper", OPL.BRUKTIMETYPE).values("1", "0");
    use.check("Budsjett", OPL.BRUK_BUDSJETT).values("1", "0");
    use.check("EasyLønn", OPL.BRUK_EASYLONN).values("1", "0");
    ini_.check(time, "Tidsfordeling stoppeklokke", sk::TIME_DivSWTime);
    // The last closed periods: of the time registration in the firm record, of the time payout
    // in the system-wide row.
    Container& closed = time.group("Siste periode avsluttet");
    closed.field("Timeregistrering:", OPL.PERIODE, "@n_2");
    closed.entry(OPL.AAR, "@n_4");
    // Unlike the entries around them, this one and the next are bound to members and not to OPL,
    // so the put of the firm record does not store them.
    closed.field("Timeuttak:", truPeriod_, "@n_2");
    closed.entry(truYear_, "@n_4");
    time.field("Aktivitet dokument:", OPL.DOKARTNR, "@n_4");
    time.field("Akt. oppgave/journal:", OPL.TASARTNR, "@n_4");
    time.field("Avspassering aktivitet:", OPL.AVSPAKT, "@n_4");
    time.field("Avspass." + shownKunde_ + ":", OPL.AVSPASKUNDE, "@n_9");
    time.field("Avspass." + shownOppdrag_ + " :", OPL.AVSPASOPPDRAG, "@n_11");
    time.field("Ferie aktivitet:", OPL.FERIEAKT, "@n_4");
    time.field("Ferie " + shownKunde_ + ":", OPL.FERIEKUNDE, "@n_9");
    time.field("Ferie " + shownOppdrag_ + ":", OPL.FERIEOPPDRAG, "@n_11");
    time.field("Syk aktivitet:", OPL.SYKART, "@n_4");
    time.field("Syk " + shownKunde_ + ":", OPL.SYKKUNDE, "@n_9");
    time.field("Syk " + shownOppdrag_ + ":", OPL.SYKOPPDRAG, "@n_11");
    time.field("Syk m/ref aktivitet:", OPL.REFART, "@n_4");
    time.field("Syk m/ref." + shownKunde_ + ":", OPL.REFKUNDE, "@n_9");
    time.field("Syk m/ref." + shownOppdrag_ + ":", OPL.REFOPPDRAG, "@n_11");
}

void SystemSettings::invoicingTab(Sheet& sheet) {
    Container& invoicing = sheet.tab("Fakturering");
    invoicing.setTip("Faktura/regnskapsopplysninger");
    series_ = &invoicing.check("Nummerserie pr. person", OPL.ANSATTSERIE).values("1", "");
    ocr_ = &invoicing.check("OCR", OPL.EASYKID).values("1", "0");
    kortFormat_ = &ini_.check(invoicing, "Kort format", sk::FAKTURA_EasyKidKort);
    // Greyed by applyAccounting() when the accounting system does not allow the short format.
    kortFormat_->setTip("Gjelder InfoEasy");
    department_ = &invoicing.check("Avdeling", OPL.BRUKAVD).values("1", "");
    factorCheck_ = &invoicing.check("Factoring", OPL.FACTOR).values("1", "0");
    // Visible while FACTOR is "1"; the check before it triggers that rule.
    factorButton_ = &invoicing.button("Factoring");
    invoicing.check("Ekstern ref. " + shownOppdrag_ + " på faktura", OPL.REF_PAA_FAKT).values("1", "");
    lastInvoice_ = &invoicing.field("Siste fakt.nr", OPL.SISTEFAKTNR, "@n_9");
    lastJournal_ = &invoicing.field("Siste fakt.journ.nr", OPL.SISTEJOURNALNR, "@n_9");
    giro_ = &invoicing.field("Giro nr:", OPL.GIRONR, "@s13");
    invoicing.field("Gironr. klientmidler:", OPL.GIRONR_KMIDLER, "@s13");
    formTypeLabel_ = &invoicing.prompt("Blankett type:");
    formType_ = &invoicing.dropList(OPL.BLANKETTTYPE);
    for (const char* t : {"Uten fortrykk", "Med fortrykk", "Uten fortrykk+1", "Med fortrykk+1", "Med logo", "Med logo+1",
                          "Spesial", "Spesial m/logo"})
        formType_->row(t);
    invoicing.field("Konto øresavrunding:", OPL.KONTOAVR, "@n_9");
    invoicing.field("Tekstlinjenr splitt pliktig:", OPL.SPLITTVAREPLIKTIG, "@n_11");
    invoicing.field("Tekstlinjenr splitt fri :", OPL.SPLITTVAREFRI, "@n_11");
    dueDays_ = &invoicing.field("Forslag forfallsdager:", OPL.FORFALLSDG, "@n_2");
    dueDays_->setTip("Forsalg til antall forfallsdager som foreslås ved opprettelse av " + shownKunde_ + ". Kan overstyres.");
    vat_ = &invoicing.field("Mva prosent:", OPL.MVAPROSENT, "@n_6`2");
    // Selecting this entry already brings up a warning in event(), before anything has been typed.
    invoicingNow_ = &invoicing.field("Ansatt som fakt.nå :", OPL.FRIFELT_LONG_1, "@n_9");
    // The kinds 0, 1 and 2 are tested as numbers in applyFee() and save(), so the codes here and
    // the conditions there must change together.
    fee_ = &invoicing.option("Fakturagebyr", ini_.number(sk::Invoice_Gebyr));
    fee_->choice("Ikke gebyr", "0");
    fee_->choice("Gebyr i beløp", "1");
    fee_->choice("Gebyr i prosent", "2");
    feeAmount_ = &invoicing.entry(ini_.amount(sk::Invoice_GebBelop), "@n_10`2");
    feePercent_ = &invoicing.entry(ini_.amount(sk::Invoice_GebProsent), "@n_6`2");
    feeExpenses_ = &ini_.check(invoicing, "Inkl. utlegg", sk::Invoice_GebUtl);
    feeLine_ = &invoicing.field("Tekstlinjenr gebyr:", ini_.number(sk::Invoice_GebVare), "@n_9");

    // The invoice form's texts and the places of its fields.
    Sheet& forms = invoicing.sheet();
    Container& texts = forms.tab("Tekster fakturablankett");
    texts.field("Tekst org.nr.:", ini_.text(sk::Invoice_OrgnrTxt), "@s24");
    Container& closing = texts.group("Slutt tekstlinjer");
    closing.field("Linje 1:", ini_.text(sk::Invoice_FLinje1), "@s100");
    closing.field("Linje 2:", ini_.text(sk::Invoice_FLinje2), "@s100");
    closing.field("Linje 3:", ini_.text(sk::Invoice_FLinje3), "@s100");
    Container& formFields = forms.tab("Felter på fakturablankett");
    Option& address = formFields.option("Adressefelt faktura", ini_.number(sk::Invoice_FAdr));
    address.choice("Postadresse", "1");
    address.choice("Besøksadresse", "2");
    address.choice("Begge", "0");
    ini_.check(formFields, "Skjul firmanavn på faktura", sk::Invoice_FNavn);
    formFields.prompt("Beløpslinje vertikalt:");
    // Positions may be negative, so the picture has room for a sign and the range runs both ways
    // from 0.
    formFields.spin(ini_.number(sk::Invoice_PosLinje), "@n-_5", -9999, 9999);
    formFields.prompt("Negativt tall løfter linjen opp, positivt skyver linjen ned.");
    // Pairs each label with its key so that the five horizontal positions share one declaration
    // and one range. The pointers lead to the keys themselves, which ini_ needs to find the bound
    // number.
    for (const auto& [label, key] : {std::pair{"KID nummer horisontalt:", &sk::Invoice_PosKid},
                                     std::pair{"Beløp horisontalt:", &sk::Invoice_PosKr},
                                     std::pair{"Øre horisontalt:", &sk::Invoice_PosOre},
                                     std::pair{"Kontrollsiffer horisontalt:", &sk::Invoice_PosKtr},
                                     std::pair{"Bankkonto horisontalt:", &sk::Invoice_PosKonto}}) {
        formFields.prompt(label);
        formFields.spin(ini_.number(*key), "@n-_5", -9999, 9999);
    }
    formFields.prompt("Negativt tall flytter felt til venstre, positivt flytter felt til høyre.");
}

void SystemSettings::accountingTab(Sheet& sheet) {
    Container& accounts = sheet.tab("Regnskap");
    accounts.prompt("Økonomisystem:");
    accounting_ = &accounts.dropList(OPL.REGNSYST);
    // The list is built with the record's present code as input. Each row shows the system's name
    // but stores its code, and applyAccounting() looks up that code.
    accounting_->fill(accountingChoices(OPL.REGNSYST.clip()),
                      [](const AccountingSystem& s) { return rv::ui::DropRow{{s.name}, s.code}; });
    Container& integration = accounts.group("Integrasjon");
    importProgram_ = &integration.field("Importprogram:", ini_.text(sk::OKO_UniMExecute), "@s255");
    exportFile_ = &integration.field("Navn fil til øk.system:", OPL.EKSPORTFIL, "@s255");
    parameter_ = &integration.field("PARAMETER:", ini_.text(sk::OKO_UniSPara), "@s255");
    sqlButton_ = &integration.button("Ekstern tilkobling");
    firmNumber_ = &accounts.field("Firmanummer:", OPL.FIRMANREASY, "@n_9");
    groupNumber_ = &accounts.field("Gruppenummer:", OPL.GRUPNREASY, "@n_9");
    accounts.field("Utleggsart m/mva v/import:", OPL.UTLEGGARTMVA, "@n_9");
    expenseNoVat_ = &accounts.field("Utleggsart u/mva v/import:", OPL.UTLEGGART, "@n_9");
    dimension_ = &accounts.option("Bruk dimensjon B", OPL.BRUK_DIMB);
    // "Ja" is stored as a blank, so a record where nothing was ever chosen counts as yes; the no
    // must be given as "N".
    dimension_->choice("Ja", "");
    dimension_->choice("Nei", "N");
    Option& distribution = accounts.option("Inntektsfordeling", OPL.BRUK_AUTFORD);
    distribution.choice("Ansv. " + shownOppdrag_, "0");
    distribution.choice("Utførende", "1");
}

// Runs on the window's first event. A user without access gets a message, and the false result
// closes the window before any rule is applied.
bool SystemSettings::opened() {
    if (TILGSYST == 0) {
        rv::ui::message("Du har ikke tilgang til å endre systemopplysninger", "ADVARSEL", Icon::Exclamation);
        return false;
    }
    // The tab functions leave the controls in the state they were declared in, so every rule runs
    // once here to fit them to the values that were read.
    applyAll();
    loadStandardAssignments();
    w_.select(*firmName_);
    return true;
}

// Sorts out opening, cancel and OK first, then the warning on selection, and sends what remains to
// the rule of the accepted control. Returning false ends the loop in run().
bool SystemSettings::event(const Event& e) {
    if (e.is(rv::ui::EventKind::OpenWindow)) return opened();
    Control* c = e.control();
    // Cancel leaves without calling save(), so neither the INI values nor the edits in OPL are
    // written.
    if (e.accepted(*cancel_)) return false;
    // save() returns true when it is done, which must become false here to close the window. A
    // refused save keeps it open with the user's entries intact.
    if (e.accepted(*ok_)) return !save();
    if (e.is(rv::ui::EventKind::Selected) && c == invoicingNow_) {
        rv::ui::message(" Denne må ikke forandres dersom fakturering pågår!!", "ADVARSEL", Icon::Exclamation);
        return true;
    }
    // The rules react to accepted values, so other events pass without effect.
    if (!e.is(rv::ui::EventKind::Accepted)) return true;
    // If the chooser gives no result, the variable keeps its text. The loop does not return, but
    // the chain below does not name any button held in picks_, so a pick runs no rule as well.
    for (const Pick& p : picks_)
        if (c == p.button)
            if (auto chosen = chooseFileOrFolder(p.variable.asText(), p.filter, p.folder)) p.variable.assignText(*chosen);
    if (c == customerTerm_ || c == assignmentTerm_ || c == extRef_ || c == collectionTerm_) applyCaptions();
    else if (c == numbering_) applyNumbering();
    else if (c == type_[0] || c == type_[1] || c == type_[2]) applyTaskTypes();
    else if (c == useDbo_ || c == extendedMail_ || c == factorCheck_) applyShown();
    else if (c == fee_) applyFee();
    else if (c == feeLine_) checkFeeLine();
    else if (c == accounting_) accountingChosen();
    else if (c == outsideTest_) testOutsideRegister();
    else if (c == smsButton_) callSettingsWindow("CCT_SMSWIN");
    else if (c == factorButton_) callSettingsWindow("CCT_FACTORINGWIN");
    else if (c == sqlButton_) callSettingsWindow("CCT_SQLWIN");
    // Anything not handled above leaves the window open.
    return true;
}

// Opens another settings window by its registered name and then redraws this one, whose controls
// may show values that have changed meanwhile.
void SystemSettings::callSettingsWindow(const char* name) {
    rvint::callByName(name);
    w_.display();
}

// Fills the list of the document tab with the assignments of the standard customer that do not
// have status "F". Each row shows text and number and stores the number.
void SystemSettings::loadStandardAssignments() {
    // Old rows are removed first, so that a repeated call would not list the assignments twice.
    standard_->clearRows();
    rv::storage::View v(Oppdrag_Vis.table());
    // The customer number is bound to the question mark and not written into the condition; it is
    // passed as a 64-bit integer.
    v.order(OPPDRAG_Fields::OPPKUN_KEY).where("\"OPPDRKND\" = ? AND \"OPPSTATUS\" <> 'F'", {int64_t{kStandardCustomer}});
    if (v.set() != 0) rvint::STANDARDWARNING(36);
    int r;
    // next() returns 0 for as long as it has put a row in OPP1. The code that ended the loop stays
    // in r, because the test below needs it.
    while ((r = v.next()) == 0) {
        // Going through a whole number gives plain digits: an assignment stored as 12 becomes
        // "12", both in the list and in the record.
        const long number = static_cast<long>(rv::Dec(OPP1.OPPDRAGNR).toInt());
        standard_->row({OPP1.OPPDRAGTXT.clip(), std::to_string(number)}, std::to_string(number));
    }
    // Running out of rows is the normal end. Any other code is a read error: the user is told
    // which table it concerns and the window is closed, as the list may be incomplete.
    if (r != rv::err::RecordNotAvailable) {
        rvint::STANDARDWARNING(35, "Oppdrag_Vis");
        w_.close();
    }
    v.close();
}

// Looks up what the chosen accounting system allows and sets the controls on the customer,
// invoicing and accounting tabs to match. Only their state changes: a greyed field keeps its value
// and is still saved.
void SystemSettings::applyAccounting() {
    const AccountingEnabling e = enablingFor(OPL.REGNSYST.clip());
    // For fields with a label of their own, which would otherwise look open beside a greyed entry.
    auto withLabel = [](Field* f, bool on) {
        f->enable(on);
        f->label()->enable(on);
    };
    sqlButton_->enable(e.externalConnection);
    withLabel(importProgram_, e.importProgram);
    // The same setting goes by different names in different systems, so the label is replaced
    // along with the enabling.
    parameter_->label()->setText(e.parameterLabel);
    withLabel(parameter_, e.parameter);
    dimension_->enable(e.dimensionB);
    withLabel(firmNumber_, e.firmNumber);
    withLabel(groupNumber_, e.groupNumber);
    ocr_->enable(e.ocr);
    series_->enable(e.seriesPerPerson);
    department_->enable(e.department);
    withLabel(expenseNoVat_, e.expenseWithoutVat);
    formTypeLabel_->enable(e.formType);
    formType_->enable(e.formType);
    withLabel(giro_, e.giro);
    lastInvoice_->enable(e.lastInvoice);
    lastJournal_->enable(e.lastJournal);
    withLabel(vat_, e.vatPercent);
    withLabel(exportFile_, e.exportFile);
    withLabel(dueDays_, e.dueDays);
    // This check is hidden rather than greyed, and the flag is therefore turned round: shown is
    // true when hide must be false.
    ikkeNullEasy_->hide(!e.easyNoZeroShown);
    kortFormat_->enable(e.shortKid);
}

// The numbering advice for "EasyRegn" is just a message. The choice stands, and the enabling is
// refreshed for whichever system was picked.
void SystemSettings::accountingChosen() {
    if (OPL.REGNSYST == "EasyRegn")
        rv::ui::message(shownOppdrag_ + "nr. må ved bruk av InfoEasy tildeles som løpende nummer, og ikke være større enn 999999.",
                        "Advarsel", Icon::Exclamation);
    applyAccounting();
}

// Kind 0 closes all the fee entries. Kind 1 opens the text line and the amount; kind 2 opens the
// text line, the percentage and the tick for expenses. Values in closed entries are kept.
void SystemSettings::applyFee() {
    const long fee = ini_.number(sk::Invoice_Gebyr);
    feeLine_->label()->enable(fee == 1 || fee == 2);
    feeLine_->enable(fee == 1 || fee == 2);
    feeAmount_->enable(fee == 1);
    feePercent_->enable(fee == 2);
    feeExpenses_->enable(fee == 2);
}

// A fee's text line must exist before invoices carry the fee; a missing one is only told.
void SystemSettings::checkFeeLine() {
    // 0 means no line has been given, so there is nothing to look up. Whether a line is required
    // depends on the fee's kind and is checked in save().
    if (ini_.number(sk::Invoice_GebVare) == 0) return;
    VAREKART.clearRecord();
    // The key field is set after the record was cleared, as clearing would wipe it, and the lookup
    // then goes by that number.
    VAR.VARENR = ini_.number(sk::Invoice_GebVare);
    if (VAREKART.get(VAR.KEY_VARENR) != 0)
        rv::ui::message("Angitt tekstlinje for gebyr finnes ikke, den må opprettes før det skal faktureres med gebyr.",
                        "MERK!", Icon::Exclamation);
}

// Applied at opening and when the numbering type is accepted, as the type decides which of the
// other number settings mean anything.
void SystemSettings::applyNumbering() {
    const bool byCustomer = OPL.NUMMERTILDEL == "K";
    nextAssignment_->enable(!byCustomer);
    nextAssignmentLabel_->enable(!byCustomer);
    // A greyed option would still be saved, so an earlier "1" is reset to "0" here. Going back to
    // another numbering opens the option again but does not bring the "1" back.
    if (byCustomer) OPL.FORSLAG_OPPALTNR = "0";
    altNumber_->enable(!byCustomer);
}

void SystemSettings::applyTaskTypes() {
    rv::String<1>* uses[3] = {&OPL.BRUKTTY1, &OPL.BRUKTTY2, &OPL.BRUKTTY3};
    // Hiding affects the entry alone. The term stays in the record and reappears when the type is
    // ticked again.
    for (int i = 0; i < 3; ++i) typeTerm_[i]->hide(uses[i]->blank());
}

void SystemSettings::applyCaptions() {
    // The tabs are named by the terms as stored (their hot key); a caption that says more, as shown.
    const std::string kunde = OPL.BEKUNDE.clip(), oppdrag = OPL.BEOPPDRAG.clip();
    // Two forms of the terms are needed: the clipped ones name the tabs, the shown ones go inside
    // sentences. Both come from OPL and so follow what is being typed.
    const std::string shownKunde = rv::shownTerm(kunde), shownOppdrag = rv::shownTerm(oppdrag);
    const std::string collection = ini_.text(sk::DOK_BeDokSam);
    customerTab_->setText(termOr(kunde, "Kunde"));
    kunKnapp_->setText(shownKunde.empty() ? "Knapp for oversikt kunde i hovedmeny" : "Knapp for oversikt " + shownKunde + " i hovedmeny");
    assignmentTab_->setText(termOr(oppdrag, "Oppdrag"));
    docFilename_->setText(shownOppdrag.empty() ? "Nr Oppdrag i filnavn" : "Nr " + shownOppdrag + " i filnavn");
    // Trailing spaces are cut before the test for blank. "Samling" with two spaces after it has
    // its last letter at 6 and keeps 7 characters. A term of spaces gives npos, which plus 1 wraps
    // to 0, so the text becomes empty and the standard word is used.
    collectionTab_->setText(termOr(collection.substr(0, collection.find_last_not_of(' ') + 1), "Dokumentsamling"));
    // Placed with the captions because event() sends the external reference tick here as well.
    dRef_->hide(ini_.text(sk::OPP_EkstRef) != "1");
}

void SystemSettings::applyShown() {
    // The first two read the ticks from the controls, the last two from the record and the
    // settings key. Hiding a group does not clear the values in it.
    mailSheet_->hide(!extendedMail_->ticked());
    externalGroup_->hide(!useDbo_->ticked());
    factorButton_->hide(OPL.FACTOR != "1");
    smsButton_->hide(!keyOn(sk::Default_UseSMS));
}

// Needs all controls declared. applyNumbering() may also change the record, by resetting the
// alternative number when the stored numbering is by customer.
void SystemSettings::applyAll() {
    applyAccounting();
    applyFee();
    applyTaskTypes();
    applyNumbering();
    applyCaptions();
    applyShown();
}

// The outside register's test runs in the transfer program, handed the data source as typed.
void SystemSettings::testOutsideRegister() {
    // A copy, so that the trimming does not alter the value being edited. The text is the one in
    // the window now, which may differ from what is stored.
    std::string source = ini_.text(sk::DBO_DSN_DBO);
    // For a name of nothing but spaces the search gives npos, and npos plus 1 is 0, so the whole
    // string is erased.
    source.erase(source.find_last_not_of(' ') + 1);
    std::string quoted;  // a quote inside the name stays part of it
    // Each quote is doubled because the name is sent between quotes: a"b goes out as "a""b".
    for (char ch : source) quoted += ch == '"' ? std::string("\"\"") : std::string(1, ch);
    // The login's number, read-only state and level are handed over before the program is started,
    // so that they are in place when it runs.
    rvhandover::handOverStart("Rvtm", {static_cast<long>(GLO.LogAns), GLO.ReadOnly == 1, static_cast<int>(LOGNIVA)});
    rvint::runSystemProgram("RVTM user=" + std::to_string(GLO.LogAns) + " action=TestDBOWin DSN_DBO=\"" + quoted + "\"");
    // An error left by the start would otherwise still be set when later code asks for one.
    rv::clearError();
}

// Checks the entries first and returns false, with nothing written, if one fails. After that the
// INI, the password, the firm record and the system-wide row are written in turn. These are
// separate writes, so an error in a later one does not undo those before it.
bool SystemSettings::save() {
    std::string source = ini_.text(sk::DBO_DSN_DBO);
    if (useDbo_->ticked() && source.find_first_not_of(' ') == std::string::npos) {
        rv::ui::message(" Dersom eksternt kartotek skal benyttes, må ekstern datakilde angis.", "MELDING", Icon::Exclamation);
        // Puts the cursor in the entry that has to be filled before OK can succeed.
        w_.select(*dsn_);
        return false;
    }
    const long fee = ini_.number(sk::Invoice_Gebyr);
    if ((fee != 0 && ini_.number(sk::Invoice_GebVare) == 0) ||
        (fee == 1 && rv::Dec(ini_.amount(sk::Invoice_GebBelop)) == rv::Dec(0)) ||
        (fee == 2 && rv::Dec(ini_.amount(sk::Invoice_GebProsent)) == rv::Dec(0))) {
        rv::ui::message("Fakturagebyr ikke riktig angitt.", "MELDING", Icon::Exclamation);
        return false;
    }
    // A reference and not a copy, so the standard term set here is what writeAll() stores. It must
    // therefore come before that call.
    std::string& collection = ini_.text(sk::DOK_BeDokSam);
    if (collection.find_first_not_of(' ') == std::string::npos) collection = "Dokumentsamling";
    // Placed after all the checks, since from here on there is no return to the window with the
    // settings unsaved.
    ini_.writeAll();
    // An empty entry means the user did not type a new password, and the stored row is then left
    // alone.
    if (!dboPassword_.empty()) {
        rvint::TableUse use{CCTTG};
        rvlookup::SettingsRow row(rvlookup::rowkind::DBO, rvlookup::kSystemWide);
        (void)row.read();
        // The row is read before the password is set, so that the set works on the existing row if
        // there is one. A failed save gives a message but does not stop the rest of the saving.
        row.set("password", dboPassword_);
        if (!use.ok() || row.save() != 0)
            rv::ui::message(" Passordet til eksternt kartotek kunne ikke lagres.", "MELDING", Icon::Exclamation);
        dboPassword_.clear();
    }

    // The row was read once when the window opened; when another workstation has written it since
    // (a counter advanced by a new customer or invoice), only the fields edited here are laid over
    // the stored row, so that its changes are kept.
    int r = Opplysn.put();
    // This code means that the stored row is no longer the one read at opening. The edits are
    // copied aside first because the get overwrites OPL with the stored row.
    if (r == rv::err::RecordChanged) {
        const Opplysn_Fields mine = OPL;
        OPL.NR = "1";
        if (Opplysn.get(OPL.Nr_Key) == 0) {
            layChangesOver(opened_, mine);
            // Tried once more, now on the freshly read row. If this put fails too, or the get did,
            // r is not 0 and the error message follows.
            r = Opplysn.put();
        }
    }
    // Abort ends the program with code 1. Ignore goes on to the system-wide row and closes the
    // window as usual, though the firm record was not stored.
    if (r != 0 && rv::ui::message(rv::errorText(), "Revikon", Icon::Stop, rv::ui::button::Abort | rv::ui::button::Ignore) ==
                      rv::ui::button::Abort)
        rv::ui::halt(1, rv::errorText());

    // An identifier that cannot be read as a number becomes 0 instead of stopping the save.
    GLO.TMP_GUID = rv::Dec::parse(rvint::SET_SECID()).value_or(rv::Dec(0));
    rvlookup::SettingsRow tru(rvlookup::rowkind::TRU, rvlookup::kSystemWide);
    // Read again at save time, because exists() below must tell whether the row is there now, not
    // when the window opened.
    tru.read();
    tru.set("year", truYear_);
    tru.set("period", truPeriod_);
    // With identifier 500, an existing row is saved with 500 and a new one with 501.
    if (!tru.exists()) GLO.TMP_GUID = rv::Dec(GLO.TMP_GUID) + rv::Dec(1);
    tru.save(static_cast<long>(rv::Dec(GLO.TMP_GUID).toInt()));
    rv::clearError();  // errors of the time-payout row are not reported

    rv::ui::message(" Start program på nytt for å aktivere nye instillinger.", "MELDING", Icon::Information);
    return true;
}

// Opens the tables, reads the records, builds the window and hands its events to event() until
// that returns false. The records come before the controls, which bind to them and take captions
// from them.
void SystemSettings::run() {
    // The tables are held in use by this object for the rest of the function, so they cover the
    // whole life of the window's event loop.
    rvint::TableUse use{ARTKART, CCTTG, Oppdrag_Vis, Opplysn, VAREKART};
    if (use.ok()) {
        openRecords();
        declare();
        w_.open();
        for (const Event& e : w_.events())
            if (!event(e)) break;
    }
    // Set on every way out, after OK and cancel as well as when the tables could not be opened, so
    // a caller cannot tell these apart by it.
    GlobalResponse = 2;
}

}  // namespace

// Each call makes a new object, so terms, picked buttons and a typed password do not carry over
// from one opening to the next.
void WINSYST() {
    SystemSettings s;
    s.run();
}

}  // namespace rvframe
