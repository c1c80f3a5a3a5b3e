// The user settings window: the logged-in user's options in the employee section of the system
// INI and in the per-user INI, read when it opens and written back on OK.

#include <filesystem>
#include <string>

#include "core/frame/session.h"
#include "core/lookups/ini_values.h"
#include "core/frame/settings/settings.h"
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
using rv::ui::Container;
using rv::ui::Control;
using rv::ui::Event;
using rv::ui::Field;
using rv::ui::Icon;
namespace button = rv::ui::button;

namespace {

const char* const kWallpaperFilter = "Bakgrunnsbilder (*.bmp;*.gif;*.jpg;*.jpeg;*.pcx;*.wmf)|*.BMP;*.GIF;*.JPG;*.JPEG;*.PCX;*.WMF";

std::optional<std::string> pickKeepingFolder(rv::ui::FileRequest r) {
    std::error_code ec;
    const std::filesystem::path before = std::filesystem::current_path(ec);
    auto chosen = rv::ui::chooseFile(r);
    if (!before.empty()) std::filesystem::current_path(before, ec);
    return chosen;
}

std::string withBackslash(std::string folder) {
    if (!folder.empty() && folder.back() != '\\') folder += '\\';
    return folder;
}

// A code typed into an entry that must exist in another table: missing, the selection opens; a
// choice comes back into the entry, a cancel puts the cursor back into it.
struct CodeLookup {
    Field* entry;
    Button* button;  // nullptr: none
    bool (*exists)(const std::string&);
    const char* selection;
    void (*position)(const std::string&);  // the selection's start, in the table's buffer
    std::string (*chosen)();
};

bool assignmentExists(const std::string& v) {
    const long n = std::atol(v.c_str());
    if (n == 0) return true;
    OPPDRAG.clearRecord();
    OPP.OPPDRAGNR = n;
    return OPPDRAG.get(OPPDRAG_Fields::OPPDRAG_KEY) == 0;
}
void positionAssignment(const std::string& v) {
    OPPDRAG.clearRecord();
    OPP.OPPDRAGNR = std::atol(v.c_str());
}
std::string chosenAssignment() { return std::to_string(static_cast<long>(rv::Dec(OPP.OPPDRAGNR).toInt())); }

bool categoryExists(const std::string& v) {
    if (v.find_first_not_of(' ') == std::string::npos) return true;
    Kategori.clearRecord();
    KAT.NUMMER = v;
    return Kategori.get(Kategori_Fields::Key_nr) == 0;
}
void positionCategory(const std::string& v) {
    Kategori.clearRecord();
    KAT.NUMMER = v;
}
std::string chosenCategory() { return KAT.NUMMER.clip(); }

// Runs the selection; true with the chosen code in the entry.
bool select(const CodeLookup& l, rv::ui::Window& w) {
    l.position(l.entry->binding().asText());
    const bool chosen = rvint::selectByName(l.selection);
    w.display();
    if (!chosen) return false;
    l.entry->binding().assignText(l.chosen());
    return true;
}

}  // namespace

void BRUKERWIN() {
    namespace ek = empkey;
    namespace uk = userkey;
    rvint::TableUse use{ANSKART, Kategori, OPPDRAG};
    if (!use.ok()) return;
    ANSKART.clearRecord();
    ANS.ANSATTNR = typedEmployee();
    if (ANSKART.get(ANSKART_Fields::ANSATT_KEY) != 0) ANSKART.clearRecord();

    IniValues ini;
    const std::string kunde = BEKUNDE.clip(), oppdrag = BEOPPDRAG.clip(), arkiv = BEARKIV.clip();
    rv::ui::Window w("Brukerinstillinger for " + ANS.ANSATTNAVN.clip());
    auto& sheet = w.sheet();

    auto& general = sheet.tab("Generelt");
    auto& first = ini.check(general, "Start Gjøremål automatisk ved oppstart", ek::Start_Gjoremaal);
    ini.check(general, "Ikke bruk hjelpetips (\"gule lapper\")", ek::TipFlag);
    ini.check(general, "Tillat andre brukere å endre mine utvalg", ek::All_UTV);
    auto& merge = general.option("Format flettefiler", ini.number(uk::OEM_Val));
    merge.choice("ANSI (Windows)", "0");
    merge.choice("ASCII (DOS)", "1");
    general.prompt("Bakgrunn hovedvindu:");
    general.entry(ini.text(uk::Display_WPMain), "@s255");
    auto& wallpaperButton = general.button("...");
    general.dropList(ini.text(uk::Display_WPMainDsp)).row({"Midtstilt"}, "C").row({"Side ved side"}, "T").row({"Strukket"}, "S");

    auto& customers = sheet.tab(kunde);
    auto& kunVis = customers.option("Vis i oversikt (ansvarlig)", ini.text(ek::TBLKun_VisA));
    kunVis.choice("Egne", "E");
    kunVis.choice("Alle", "A");
    auto& kunVis2 = customers.option("Vis i oversikt (ansvarlig 2)", ini.text(ek::TBLKun_VisA2));
    kunVis2.choice("Egne", "E");
    kunVis2.choice("Alle", "A");

    auto& assignments = sheet.tab(oppdrag);
    auto& oppVis = assignments.option("Vis i oversikt (ansvarlig)", ini.text(ek::TBLOpp_VisA));
    oppVis.choice("Egne", "E");
    oppVis.choice("Alle", "A");
    auto& oppStatus = assignments.option("Vis i oversikt", ini.text(uk::OPP_TBLOpp_SelStatus));
    oppStatus.choice("Alle", "X");
    oppStatus.choice("Aktive", "A");
    ini.check(assignments.group("Ny/kopiering"), "Ansvarlig " + kunde + " som ansv. " + oppdrag, ek::FRMOpp_Ansv)
        .setTip("Dersom denne ikke blir huket av er det pålogget \r\nperson som blir foreslått som ansvarlig.");

    auto& documents = sheet.tab("Dokument");
    auto& templates = documents.option("Vis mal nytt dokument", ini.text(ek::FRMDok_VisMal));
    templates.choice("Generelle", "G");
    templates.choice("For dok.type", "D");
    templates.choice("Alle", "A");
    auto& responsible = documents.option("Ansvarlig nytt dokument", ini.text(ek::FRMDok_Ansv));
    responsible.choice("Pålogget bruker", "L");
    responsible.choice("Ansvarlig 1 " + kunde, "K1");
    auto& responsible2Customer = responsible.choice("Ansvarlig 2 " + kunde, "K2");
    responsible.choice("Ansvarlig 1 " + oppdrag, "O1");
    auto& responsible2Assignment = responsible.choice("Ansvarlig 2 " + oppdrag, "O2");
    auto& active = documents.group("Sett nytt dokument aktivt");
    ini.check(active, "Utgående dokument", ek::Aktiv_UtDok);
    ini.check(active, "Inngående dokument", ek::Aktiv_InnDok);
    ini.check(documents, "Tillat andre brukere å endre frist på dokumenter hvor jeg er ansvarlig", ek::All_DokFrist);
    auto& import = documents.group("Importkladd dokumenter:");
    import.prompt("Hent fra mappe:");
    import.entry(ini.text(ek::Dokimp_Folder), "@s255");
    auto& folderButton = import.button("...");
    import.prompt(oppdrag);
    auto& importAssignment = import.entry(ini.number(ek::Dokimp_OPP), "@n_11");
    auto& importAssignmentButton = import.button("...");
    import.prompt(arkiv);
    auto& importCategory = import.entry(ini.text(ek::Dokimp_Kategori), "@s3");

    auto& mail = sheet.tab("E-post");
    auto& mailSheet = mail.sheet();
    auto& older = mailSheet.tab("Innstillinger");
    ini.check(older, "Bruk signatur på nye meldinger", ek::Sign_epost).setTip("Med hilsen... info automatisk på ny e-post.");
    ini.check(older, "Bruk melding om konfidensialitet på nye meldinger", ek::Konf_epost);
    auto& include = older.group("Inkluder følgende i meldingstekst ved opprettelse som eget dokument");
    ini.check(include, "Til", ek::Til_epost);
    ini.check(include, "Emne", ek::Emne_epost);
    ini.check(include, "Vedlegg", ek::Vedlegg_epost);
    auto& library = mailSheet.tab("Generelt");
    auto& format = library.group("E-post format");
    ini.check(format, "Ref. " + oppdrag + " i Emne", uk::Mail_MailRefSubject);
    ini.check(format, "Ref. " + oppdrag + " i Tekst", uk::Mail_MailRefMessage);
    auto& newDocument = library.group("Informasjon nytt dokument");
    newDocument.prompt(GLO.Beoppdrag.clip());
    auto& mailAssignment = newDocument.entry(ini.number(uk::Mail_MailDokOPP), "@n_11");
    auto& mailAssignmentButton = newDocument.button("...");
    newDocument.prompt(GLO.Bearkiv.clip());
    auto& mailCategory = newDocument.entry(ini.text(uk::Mail_MailDokKAT), "@s3");
    ini.check(newDocument, "Lag dokument", uk::Mail_MailDokCreate);
    ini.check(newDocument, "Lagre e-post som dokument", uk::Mail_MailCreateEMLDok);
    ini.check(newDocument, "Lagre e-post som fil", uk::Mail_MailSaveAsEML);
    ini.check(newDocument, "Slett e-post", uk::Mail_MailDeleteWhenUpdate);
    auto& sms = mail.group("SMS");
    ini.check(sms, "Eget mobilnr som avsender", uk::SMS_Sender);
    auto& signature = mail.button("Signat&ur...");
    auto& emptyMail = mail.button("&Tøm e-post...");
    emptyMail.setTip("Sletter all e-post inkl. vedlegg");

    auto& tasks = sheet.tab("Oppgave");
    auto& notify = tasks.group("Send varsel på e-post til Utførende");
    ini.check(notify, "Ny oppgave", uk::TAS_CreateUMailNew);
    ini.check(notify, "Endring oppgave", uk::TAS_CreateUMailChange);

    auto& time = sheet.tab("Time");
    ini.check(time, "Klokkeslett som tekst ved tidtaking", ek::KlokkeTXT)
        .setTip("Legger inn klokkeslett i tekstfeltet når \r\nstoppeklokken benyttes ved timeregistrering");
    auto& invoicing = sheet.tab("Fakturering");
    ini.check(invoicing, "Bruk eget navn på faktura", ek::BrukNavn);

    auto& ok = w.button("OK").isDefault();
    auto& cancel = w.button("Avbryt");

    responsible2Assignment.hide(!keyOn(syskey::OPP_Ansv2));
    responsible2Customer.hide(!keyOn(syskey::KUN_Ansv2));
    kunVis2.hide(!keyOn(syskey::KUN_Ansv2));
    if (keyOn(syskey::MAIL_UseExtendedMail)) {
        older.hide();
        mailSheet.select(library);
    } else {
        library.hide();
        notify.hide();
    }
    sms.hide(!keyOn(syskey::Default_UseSMS));

    const CodeLookup lookups[] = {
        {&importAssignment, &importAssignmentButton, assignmentExists, "VELGOPPDRAG3", positionAssignment, chosenAssignment},
        {&mailAssignment, &mailAssignmentButton, assignmentExists, "VELGOPPDRAG3", positionAssignment, chosenAssignment},
        {&importCategory, nullptr, categoryExists, "SELECTKATEGORI", positionCategory, chosenCategory},
        {&mailCategory, nullptr, categoryExists, "SELECTKATEGORI", positionCategory, chosenCategory},
    };

    w.open();
    w.select(first);
    for (const Event& e : w.events()) {
        if (!e.is(rv::ui::EventKind::Accepted)) continue;
        Control* c = e.control();
        if (c == &cancel) break;
        if (c == &ok) {
            std::string& folder = ini.text(ek::Dokimp_Folder);
            folder = withBackslash(folder);
            ini.writeAll();
            rv::ui::setTipsOff(ini.text(ek::TipFlag) == "1");
            break;
        }
        for (const CodeLookup& l : lookups) {
            if (c == l.entry && !l.exists(l.entry->binding().asText()) && !select(l, w)) w.select(*l.entry);
            if (c == l.button) select(l, w);
        }
        if (c == &wallpaperButton) {
            rv::ui::FileRequest r;
            r.title = "Velg fil";
            r.filters = kWallpaperFilter;
            r.file = ini.text(uk::Display_WPMain);
            if (auto chosen = pickKeepingFolder(r)) ini.text(uk::Display_WPMain) = *chosen;
        } else if (c == &folderButton) {
            rv::ui::FileRequest r;
            r.title = "Velg mappe";
            r.folderOnly = true;
            r.folder = ini.text(ek::Dokimp_Folder).empty() ? GLOP.F.FILMAPPE.clip() : ini.text(ek::Dokimp_Folder);
            if (auto chosen = pickKeepingFolder(r)) ini.text(ek::Dokimp_Folder) = withBackslash(*chosen);
        } else if (c == &signature) {
            rvlookup::CCT_MAILSIGNATURWIN("MAILSIGN", "");
        } else if (c == &emptyMail) {
            if (GLO.ReadOnly == 1) {
                rvint::READONLYMESSAGE();
            } else if (rv::ui::message("All e-post i Innboks, Kladd, Utboks og Sendt inklusiv vedlegg vil bli slettet.|"
                                       "Inngående e-post vil ikke bli slettet fra e-post server.|Vil du fortsette? ",
                                       "ADVARSEL", Icon::Question, button::Yes | button::No, button::No) == button::Yes &&
                       rv::ui::message("Er du sikker?", "MELDING", Icon::Question, button::Yes | button::No, button::No) ==
                           button::Yes) {
                rvint::callByName("EMPTYALLMAILWIN");
            }
        }
    }
}

}  // namespace rvframe
