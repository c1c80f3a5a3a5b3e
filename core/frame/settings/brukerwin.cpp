// The user settings window: the logged-in user's options in the employee section of the system
// INI and in the per-user INI, read when it opens and written back on OK.

#include <string>
#include <vector>

#include "core/frame/session.h"
#include "core/frame/settings/choose_file.h"
#include "core/frame/settings/settings.h"
#include "core/lookups/ini_values.h"
#include "core/lookups/settings_rows.h"
#include "data/integrity/by_name.h"
#include "data/integrity/helpers.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"

namespace rvframe {

using namespace rvdb;
using namespace rvlookup;  // the settings keys
using rv::ui::Button;
using rv::ui::Check;
using rv::ui::Container;
using rv::ui::Control;
using rv::ui::Event;
using rv::ui::Field;
using rv::ui::Icon;
using rv::ui::Option;
using rv::ui::Sheet;
namespace button = rv::ui::button;

namespace {

namespace ek = empkey;
namespace uk = userkey;

// A code typed into an entry that must exist in another table: missing, the selection opens; a
// choice comes back into the entry, a cancel puts the cursor back into it.
struct CodeLookup {
    Field* entry;
    Button* button;  // nullptr: none
    // Also true for an entry that names nothing, so an empty entry never forces a selection open.
    bool (*exists)(const std::string&);
    const char* selection;
    void (*position)(const std::string&);  // the selection's start, in the table's buffer
    // Reads the code from the table's buffer, where the selection leaves the chosen record.
    std::string (*chosen)();
};

bool assignmentExists(const std::string& v) {
    const long n = std::atol(v.c_str());
    // 0 means no assignment and is accepted. Text that does not begin with a number also becomes 0
    // in atol and passes here.
    if (n == 0) return true;
    OPPDRAG.clearRecord();
    OPP.OPPDRAGNR = n;
    return OPPDRAG.get(OPPDRAG_Fields::OPPDRAG_KEY) == 0;
}
// Only fills in the number and reads no record, so a number that does not exist can still serve as
// the starting point of the selection.
void positionAssignment(const std::string& v) {
    OPPDRAG.clearRecord();
    OPP.OPPDRAGNR = std::atol(v.c_str());
}
// Goes through an integer so that the entry receives plain digits without decimals.
std::string chosenAssignment() { return std::to_string(static_cast<long>(rv::Dec(OPP.OPPDRAGNR).toInt())); }

bool categoryExists(const std::string& v) {
    // A blank category is a valid choice of none and is accepted without a read.
    if (v.find_first_not_of(' ') == std::string::npos) return true;
    Kategori.clearRecord();
    KAT.NUMMER = v;
    return Kategori.get(Kategori_Fields::Key_nr) == 0;
}
void positionCategory(const std::string& v) {
    Kategori.clearRecord();
    KAT.NUMMER = v;
}
// Without its trailing blanks, since the value goes into the entry as text.
std::string chosenCategory() { return KAT.NUMMER.clip(); }

// Runs the selection; true with the chosen code in the entry.
bool select(const CodeLookup& l, rv::ui::Window& w) {
    // The buffer must be positioned before the selection starts, and chosen() reads that same
    // buffer afterwards, so nothing in between may move it.
    l.position(l.entry->binding().asText());
    const bool chosen = rvint::selectByName(l.selection);
    w.display();
    // On a cancel the entry keeps what was typed; lookUp decides whether the cursor goes back to
    // it.
    if (!chosen) return false;
    l.entry->binding().assignText(l.chosen());
    return true;
}

// The window's state: the keys it edits, the controls its rules reach, one function per tab.
class UserSettings {
public:
    explicit UserSettings(const std::string& title) : w_(title) {}
    void run();

private:
    void declare();
    void generalTab(Sheet& sheet);
    void customerTab(Sheet& sheet);
    void assignmentTab(Sheet& sheet);
    void documentTab(Sheet& sheet);
    void mailTab(Sheet& sheet);
    void taskTab(Sheet& sheet);
    void timeTab(Sheet& sheet);
    void invoicingTab(Sheet& sheet);
    void applyOfficeOptions();     // what the office-wide options show
    bool event(const Event& e);  // false: the window closes
    void save();
    void lookUp(Control* c);
    void chooseWallpaper();
    void chooseImportFolder();
    void emptyMail();

    // The controls are bound to the values held here, so an edit is in ini_ without a copying step
    // and save only has to write it out. Declared before w_, it is also destroyed after the window
    // that uses it.
    IniValues ini_;
    // The office's terms: as stored for a tab named by the term alone, which takes its hot key; as
    // shown (rv::shownTerm) everywhere else.
    const std::string kunde_ = BEKUNDE.clip(), oppdrag_ = BEOPPDRAG.clip();
    const std::string shownKunde_ = rv::shownTerm(BEKUNDE), shownOppdrag_ = rv::shownTerm(BEOPPDRAG), shownArkiv_ = rv::shownTerm(BEARKIV);
    rv::ui::Window w_;
    // Filled by documentTab and mailTab, each adding an assignment entry and a category entry, and
    // searched by lookUp at each accepted control.
    std::vector<CodeLookup> lookups_;

    // Takes the cursor when the window opens.
    Check* first_{};
    // The pointers from here on are null until declare() has run. They refer to controls made
    // through w_ and are kept only for those that applyOfficeOptions, event or run must reach
    // later.
    Option *kunVis2_{}, *responsible_{};
    Control *responsible2Customer_{}, *responsible2Assignment_{};
    Container *older_{}, *library_{}, *notify_{}, *sms_{};
    Sheet* mailSheet_{};
    Button *wallpaperButton_{}, *folderButton_{}, *signature_{}, *emptyMail_{}, *ok_{}, *cancel_{};
};

// Must run before applyOfficeOptions and event, which use the control pointers set by these calls
// without testing them. The order of the calls is the order in which the tabs are added.
void UserSettings::declare() {
    Sheet& sheet = w_.sheet();
    generalTab(sheet);
    customerTab(sheet);
    assignmentTab(sheet);
    documentTab(sheet);
    mailTab(sheet);
    taskTab(sheet);
    timeTab(sheet);
    invoicingTab(sheet);
    ok_ = &w_.button("OK").isDefault();
    cancel_ = &w_.button("Avbryt");
}

void UserSettings::generalTab(Sheet& sheet) {
    Container& general = sheet.tab("Generelt");
    first_ = &ini_.check(general, "Start Gjøremål automatisk ved oppstart", ek::Start_Gjoremaal);
    ini_.check(general, "Ikke bruk hjelpetips (\"gule lapper\")", ek::TipFlag);
    ini_.check(general, "Tillat andre brukere å endre mine utvalg", ek::All_UTV);
    // The choice is kept as a number, 0 for ANSI and 1 for ASCII, hence number() where the other
    // options use text().
    Option& merge = general.option("Format flettefiler", ini_.number(uk::OEM_Val));
    merge.choice("ANSI (Windows)", "0");
    merge.choice("ASCII (DOS)", "1");
    general.field("Bakgrunn hovedvindu:", ini_.text(uk::Display_WPMain), "@s255");
    wallpaperButton_ = &general.button("...");
    // The user sees the Norwegian name while the INI value is the letter beside it: "Strukket" is
    // kept as "S".
    general.dropList(ini_.text(uk::Display_WPMainDsp)).row({"Midtstilt"}, "C").row({"Side ved side"}, "T").row({"Strukket"}, "S");
}

void UserSettings::customerTab(Sheet& sheet) {
    Container& customers = sheet.tab(kunde_);
    Option& kunVis = customers.option("Vis i oversikt (ansvarlig)", ini_.text(ek::TBLKun_VisA));
    kunVis.choice("Egne", "E");
    kunVis.choice("Alle", "A");
    // Kept in a member because applyOfficeOptions hides it when the office does not use a second
    // responsible person for customers.
    kunVis2_ = &customers.option("Vis i oversikt (ansvarlig 2)", ini_.text(ek::TBLKun_VisA2));
    kunVis2_->choice("Egne", "E");
    kunVis2_->choice("Alle", "A");
}

void UserSettings::assignmentTab(Sheet& sheet) {
    Container& assignments = sheet.tab(oppdrag_);
    Option& oppVis = assignments.option("Vis i oversikt (ansvarlig)", ini_.text(ek::TBLOpp_VisA));
    oppVis.choice("Egne", "E");
    oppVis.choice("Alle", "A");
    Option& oppStatus = assignments.option("Vis i oversikt", ini_.text(uk::OPP_TBLOpp_SelStatus));
    oppStatus.choice("Alle", "X");
    oppStatus.choice("Aktive", "A");
    // When this is off, the logged-in user is proposed as responsible for a new assignment, as the
    // tip tells the user.
    ini_.check(assignments.group("Ny/kopiering"), "Ansvarlig " + shownKunde_ + " som ansv. " + shownOppdrag_, ek::FRMOpp_Ansv)
        .setTip("Dersom denne ikke blir huket av er det pålogget \r\nperson som blir foreslått som ansvarlig.");
}

void UserSettings::documentTab(Sheet& sheet) {
    Container& documents = sheet.tab("Dokument");
    Option& templates = documents.option("Vis mal nytt dokument", ini_.text(ek::FRMDok_VisMal));
    templates.choice("Generelle", "G");
    templates.choice("For dok.type", "D");
    templates.choice("Alle", "A");
    // The stored codes combine source and rank: "L" is the logged-in user, "K1" and "K2" the
    // customer's first and second responsible, "O1" and "O2" the assignment's. The two second-rank
    // choices are kept in members, since each depends on an office option of its own.
    responsible_ = &documents.option("Ansvarlig nytt dokument", ini_.text(ek::FRMDok_Ansv));
    responsible_->choice("Pålogget bruker", "L");
    responsible_->choice("Ansvarlig 1 " + shownKunde_, "K1");
    responsible2Customer_ = &responsible_->choice("Ansvarlig 2 " + shownKunde_, "K2");
    responsible_->choice("Ansvarlig 1 " + shownOppdrag_, "O1");
    responsible2Assignment_ = &responsible_->choice("Ansvarlig 2 " + shownOppdrag_, "O2");
    Container& active = documents.group("Sett nytt dokument aktivt");
    ini_.check(active, "Utgående dokument", ek::Aktiv_UtDok);
    ini_.check(active, "Inngående dokument", ek::Aktiv_InnDok);
    ini_.check(documents, "Tillat andre brukere å endre frist på dokumenter hvor jeg er ansvarlig", ek::All_DokFrist);
    Container& import = documents.group("Importkladd dokumenter:");
    import.field("Hent fra mappe:", ini_.text(ek::Dokimp_Folder), "@s255");
    folderButton_ = &import.button("...");
    Field& assignment = import.field(shownOppdrag_, ini_.number(ek::Dokimp_OPP), "@n_11");
    Button& assignmentButton = import.button("...");
    Field& category = import.field(shownArkiv_, ini_.text(ek::Dokimp_Kategori), "@s3");
    // Ties the entry to its check, its selection and its button. The record holds the addresses of
    // the controls, so it can only be made after them.
    lookups_.push_back({&assignment, &assignmentButton, assignmentExists, "VELGOPPDRAG3", positionAssignment, chosenAssignment});
    // Without a button, the category selection opens only when a code that does not exist is
    // accepted.
    lookups_.push_back({&category, nullptr, categoryExists, "SELECTKATEGORI", positionCategory, chosenCategory});
}

void UserSettings::mailTab(Sheet& sheet) {
    Container& mail = sheet.tab("E-post");
    // A sheet inside the tab: its two pages are alternatives, and applyOfficeOptions hides one of
    // them according to the mail route in use.
    mailSheet_ = &mail.sheet();
    // The older mail route's settings, and those of the mail library (extended mail).
    older_ = &mailSheet_->tab("Innstillinger");
    ini_.check(*older_, "Bruk signatur på nye meldinger", ek::Sign_epost).setTip("Med hilsen... info automatisk på ny e-post.");
    ini_.check(*older_, "Bruk melding om konfidensialitet på nye meldinger", ek::Konf_epost);
    Container& include = older_->group("Inkluder følgende i meldingstekst ved opprettelse som eget dokument");
    ini_.check(include, "Til", ek::Til_epost);
    ini_.check(include, "Emne", ek::Emne_epost);
    ini_.check(include, "Vedlegg", ek::Vedlegg_epost);
    library_ = &mailSheet_->tab("Generelt");
    Container& format = library_->group("E-post format");
    ini_.check(format, "Ref. " + shownOppdrag_ + " i Emne", uk::Mail_MailRefSubject);
    ini_.check(format, "Ref. " + shownOppdrag_ + " i Tekst", uk::Mail_MailRefMessage);
    Container& newDocument = library_->group("Informasjon nytt dokument");
    Field& assignment = newDocument.field(rv::shownTerm(GLO.Beoppdrag), ini_.number(uk::Mail_MailDokOPP), "@n_11");
    Button& assignmentButton = newDocument.button("...");
    Field& category = newDocument.field(rv::shownTerm(GLO.Bearkiv), ini_.text(uk::Mail_MailDokKAT), "@s3");
    ini_.check(newDocument, "Lag dokument", uk::Mail_MailDokCreate);
    ini_.check(newDocument, "Lagre e-post som dokument", uk::Mail_MailCreateEMLDok);
    ini_.check(newDocument, "Lagre e-post som fil", uk::Mail_MailSaveAsEML);
    ini_.check(newDocument, "Slett e-post", uk::Mail_MailDeleteWhenUpdate);
    sms_ = &mail.group("SMS");
    ini_.check(*sms_, "Eget mobilnr som avsender", uk::SMS_Sender);
    signature_ = &mail.button("Signat&ur...");
    emptyMail_ = &mail.button("&Tøm e-post...");
    emptyMail_->setTip("Sletter all e-post inkl. vedlegg");
    // The same functions as for the import entries in documentTab, so both tabs share the OPPDRAG
    // and Kategori buffers. This works because each lookup positions the buffer anew before it is
    // used.
    lookups_.push_back({&assignment, &assignmentButton, assignmentExists, "VELGOPPDRAG3", positionAssignment, chosenAssignment});
    lookups_.push_back({&category, nullptr, categoryExists, "SELECTKATEGORI", positionCategory, chosenCategory});
}

void UserSettings::taskTab(Sheet& sheet) {
    Container& tasks = sheet.tab("Oppgave");
    // Hidden as a whole by applyOfficeOptions unless extended mail is on.
    notify_ = &tasks.group("Send varsel på e-post til Utførende");
    ini_.check(*notify_, "Ny oppgave", uk::TAS_CreateUMailNew);
    ini_.check(*notify_, "Endring oppgave", uk::TAS_CreateUMailChange);
}

void UserSettings::timeTab(Sheet& sheet) {
    Container& time = sheet.tab("Time");
    ini_.check(time, "Klokkeslett som tekst ved tidtaking", ek::KlokkeTXT)
        .setTip("Legger inn klokkeslett i tekstfeltet når \r\nstoppeklokken benyttes ved timeregistrering");
}

void UserSettings::invoicingTab(Sheet& sheet) {
    Container& invoicing = sheet.tab("Fakturering");
    ini_.check(invoicing, "Bruk eget navn på faktura", ek::BrukNavn);
}

// Needs the finished controls, so run calls it after declare. It changes only what is shown and
// writes no setting.
void UserSettings::applyOfficeOptions() {
    // hide() takes the opposite of the option: with the key on, the argument is false and the
    // choice stays visible.
    responsible2Assignment_->hide(!keyOn(syskey::OPP_Ansv2));
    responsible2Customer_->hide(!keyOn(syskey::KUN_Ansv2));
    kunVis2_->hide(!keyOn(syskey::KUN_Ansv2));
    if (keyOn(syskey::MAIL_UseExtendedMail)) {
        older_->hide();
        // The page added first is the one just hidden, so the library page has to be brought
        // forward.
        mailSheet_->select(*library_);
    } else {
        library_->hide();
        // The task notices go the same way as the library page: both are shown only with extended
        // mail.
        notify_->hide();
    }
    sms_->hide(!keyOn(syskey::Default_UseSMS));
}

bool UserSettings::event(const Event& e) {
    // Other kinds of event need no action here and keep the window open.
    if (!e.is(rv::ui::EventKind::Accepted)) return true;
    Control* c = e.control();
    // Tested before lookUp, so leaving with Cancel opens no selection and writes nothing; the
    // edits in ini_ are dropped with the window.
    if (c == cancel_) return false;
    if (c == ok_) {
        save();
        return false;
    }
    // Does nothing for a control that is not in lookups_, so it can run ahead of the button tests
    // below.
    lookUp(c);
    if (c == wallpaperButton_) chooseWallpaper();
    else if (c == folderButton_) chooseImportFolder();
    else if (c == signature_) rvlookup::CCT_MAILSIGNATURWIN("MAILSIGN", "");
    else if (c == emptyMail_) emptyMail();
    return true;
}

// A code accepted that names nothing opens its selection, and so does its "..." button.
void UserSettings::lookUp(Control* c) {
    for (const CodeLookup& l : lookups_) {
        // The tests run from left to right and stop early. Say 999 is accepted and no such
        // assignment exists: exists() is false, select opens the list, and only if the user
        // cancels it does the cursor return to the entry.
        if (c == l.entry && !l.exists(l.entry->binding().asText()) && !select(l, w_)) w_.select(*l.entry);
        // From the button the selection opens whatever the entry holds, and a cancel leaves the
        // cursor alone.
        if (c == l.button) select(l, w_);
    }
}

void UserSettings::save() {
    // A reference into ini_, so the folder must be completed before writeAll for the changed text
    // to reach the INI.
    std::string& folder = ini_.text(ek::Dokimp_Folder);
    folder = withBackslash(folder);
    ini_.writeAll();
    // Makes the choice count in the running program at once; "1" is the ticked box, meaning no
    // tips.
    rv::ui::setTipsOff(ini_.text(ek::TipFlag) == "1");
}

void UserSettings::chooseWallpaper() {
    std::string& file = ini_.text(uk::Display_WPMain);
    // The last argument asks for a file here and for a folder in chooseImportFolder. Without a
    // choice the old value stays.
    if (auto chosen = chooseFileOrFolder(file, kWallpaperFilter, false)) file = *chosen;
}

// The import folder's dialog starts in the folder given, else in the office's document folder.
void UserSettings::chooseImportFolder() {
    std::string& folder = ini_.text(ek::Dokimp_Folder);
    if (auto chosen = chooseFileOrFolder(folder.empty() ? GLOP.F.FILMAPPE.clip() : folder, nullptr, true)) folder = *chosen;
}

void UserSettings::emptyMail() {
    // A read-only session gets the message and never reaches the questions.
    if (GLO.ReadOnly == 1) {
        rvint::READONLYMESSAGE();
        return;
    }
    // Deletion takes two Yes answers, and No is the default button in both. The && skips the
    // second question after a No to the first, and the procedure is called only after both.
    if (rv::ui::message("All e-post i Innboks, Kladd, Utboks og Sendt inklusiv vedlegg vil bli slettet.|"
                        "Inngående e-post vil ikke bli slettet fra e-post server.|Vil du fortsette? ",
                        "ADVARSEL", Icon::Question, button::Yes | button::No, button::No) == button::Yes &&
        rv::ui::message("Er du sikker?", "MELDING", Icon::Question, button::Yes | button::No, button::No) == button::Yes)
        rvint::callByName("EMPTYALLMAILWIN");
}

void UserSettings::run() {
    declare();
    applyOfficeOptions();
    w_.open();
    // Done after open so that the cursor is placed in a window already on screen.
    w_.select(*first_);
    // Runs until event returns false, which it does for OK and Cancel.
    for (const Event& e : w_.events())
        if (!event(e)) break;
}

}  // namespace

void BRUKERWIN() {
    // Covers the whole function: ANSKART is read here for the title, while Kategori and OPPDRAG
    // are read by the lookups as long as the window is up. If the tables cannot be had, no window
    // opens.
    rvint::TableUse use{ANSKART, Kategori, OPPDRAG};
    if (!use.ok()) return;
    ANSKART.clearRecord();
    ANS.ANSATTNR = typedEmployee();
    // Without an employee record the buffer is emptied, so the title shows no name instead of one
    // left from a failed read; the window still opens.
    if (ANSKART.get(ANSKART_Fields::ANSATT_KEY) != 0) ANSKART.clearRecord();
    UserSettings s("Brukerinstillinger for " + ANS.ANSATTNAVN.clip());
    s.run();
}

}  // namespace rvframe
