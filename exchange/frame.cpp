/*
 * Runs the four transfer programs through one shared window, with their differences held as rows
 * of kPrograms. A start empties EXCHANGE, reads the firm's or the person's values into it and
 * opens the window, whose controls write straight back into EXCHANGE. The start button turns the
 * checked options into work: the exports first, together in one transfer run, then the imports and
 * outside programs that build on them. `current` picks the row the helpers read, so it must be set
 * before they are called. The procedures run by name take no arguments, which is why file names
 * are also placed in GLO.
 */
#include "exchange/frame.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/handover/start_token.h"
#include "data/integrity/by_name.h"
#include "data/integrity/helpers.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "exchange/balance_claim.h"
#include "exchange/values.h"
#include "invoicing/journal/journal.h"
#include "runtime/base/dates.h"
#include "runtime/base/ini.h"
#include "runtime/base/launcher.h"
#include "runtime/base/paths.h"
#include "runtime/office/handlers.h"
#include "runtime/storage/table.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/threads.h"
#include "runtime/ui/window.h"

namespace rvexchange {

using namespace rvdb;
using rv::storage::ExportRun;
using S = StartStep;

namespace {

// The rows are filled by position, and with so many bools side by side a value in the wrong place
// still compiles: a field put into the middle of ProgramDecl needs its value at the same place in
// each row. Easy stands first because programDecl falls back on the first row. The order of the
// steps is the order in which they run.
const ProgramDecl kPrograms[] = {
    {Program::Easy, "RVEASY", "RvEasy", "EASY_OVERFORING", "EASY_OPPSTART",
     "Overføring Revikon - InfoEasy+ (til versj. 1.3 og nyere)", "Firmanr i InfoEasy:", false,
     "Fra InfoEasy til Revikon", true, false, false, "Fra Revikon til InfoEasy", true, false, false, true, false, true,
     true, true, true, false, false, true,
     "Firmanummer i InfoEasy er ikke utfylt i systemopplysninger, overførsel vil gå feil", "&Avslutt",
     "Versjon 3    (14.02.06)",
     {{S::Customers, {"EASY_SAMLEKUNDER", "EASY_JOURNALKUNDER", "EASY_KUNDER"}},
      {S::Assignments, {"EASY_OPPDRAG"}},
      {S::Invoices, {"EASY_FAKTURA", "EASY_HOVEDBOK"}},
      {S::Expenses, {"EASY_UTLEGG"}},
      {S::Internal, {"EASY_INTERNTRANS"}},
      {S::Balances, {"EASY_OKINFO"}}}},
    {Program::Uni, "RVUNI", "RvUni", "UNI_OVERFORING", "", "Integrasjon Revikon  -  Uni", "Firma i Uni :", true,
     "Fra Uni til Revikon", true, true, false, "Fra Revikon til Uni", true, false, false, false, false, true, true,
     false, false, true, false, false,
     "Firmanummer i UNI er ikke utfylt i systemopplysninger, overførsel vil gå feil", "Lukk", "Versjon 3 (14.02.06)",
     {{S::Customers, {"UNI_KUNDER"}},
      {S::Assignments, {"UNI_OPPDRAG"}},
      {S::Invoices, {"UNI_FAKTURA", "UNI_HOVEDBOK"}},
      {S::Expenses, {"UNI_UTLEGG"}},
      {S::Balances, {"UNI_SALDI"}}}},
    {Program::Scenario, "RVSCENARIO", "RvScenario", "SCENARIO_OVERFORING", "SCENARIO_OPPSTART",
     "Integrasjonsrutine Revikon  -  Scenario", "Firma i  Scenario :", true, "", false, false, false,
     "Fra Revikon til Scenario", false, true, false, false, true, false, true, false, false, false, true, true,
     "Firmanummer for øk.system er ikke utfylt i systemopplysninger, overførsel vil gå feil", "&Lukk",
     "Versjon 3   (14.02.06)",
     {{S::Customers, {"SCENARIO_KUNDER", "SCENARIO_NYEKUNDER"}}, {S::Invoices, {"SCENARIO_FAKTURA", "SCENARIO_HOVEDBOK"}}}},
    {Program::Visma, "RVVISMA", "RvVisma", "VISMA_OVERFORING", "VISMA_OPPSTART", "Integrasjonsrutine Revikon  -  Visma",
     "Firma i  Visma :", true, "", false, false, false, "Fra Revikon til Visma", false, false, true, false, true,
     false, false, false, false, false, false, true,
     "Firmanummer i InfoEasy er ikke utfylt i systemopplysninger, overførsel vil gå feil", "&Lukk",
     "Versjon 3   (14.02.06)",
     {{S::Customers, {"VISMA_KUNDER"}}, {S::Invoices, {"VISMA_FAKTURA", "VISMA_HOVEDBOK"}}}},
};

// Set by mainWindow and by the three start-up procedures before a helper reads it. It is kept per
// thread, as `told` is, while clockOfClaims is one pointer for the whole process.
thread_local const ProgramDecl* current = &kPrograms[0];
ClaimClock (*clockOfClaims)() = realClock;
thread_local std::vector<std::string> told;  // the start-up check's messages, not shown twice

// The whole text is compared, so a warning that names another file or person is still shown, while
// choosing the same person twice does not repeat it.
void warnOnce(const std::string& text, const char* caption = "", rv::ui::Icon icon = rv::ui::Icon::Exclamation) {
    if (std::find(told.begin(), told.end(), text) != told.end()) return;
    told.push_back(text);
    rv::ui::message(text, caption, icon);
}

ClaimClock claimClock() { return clockOfClaims(); }

// "1" means that the file name, journal number and firm number come from the chosen person's
// record instead of the firm's. It reads GLOP.F, which readStartValues must have filled first.
bool series() { return GLOP.F.ANSATTSERIE.clip() == "1"; }

// The person's or the firm's values: file, journal and firm number, and the split name.
void takeFileName(const std::string& name) {
    // An empty name is stored like any other, so that it replaces what an earlier person or start
    // left in these fields. The callers give the warning about an empty name.
    EXCHANGE.EKSPFILNAVN = name;
    GLO.EKSPFILE = name.substr(0, 60);
    GLO.OpenFileName = name;
    // Of the four rows only RVEASY's splits at the dot without having a file entry, so it alone
    // leaves GLO.EXT_Filnavn untouched here.
    if (!current->splitAtDot || current->fileEntry) GLO.EXT_Filnavn = name;
    EXCHANGE.EXT_Filnavn = name;
    const SplitName split = splitExportName(name);
    EXCHANGE.PATHNAVN = split.folder;
    // The base name is what RVEASY later hands to the receiving program as its argument. RVUNI
    // does not split at the dot and gets an empty one, but still gets the folder.
    EXCHANGE.MOTTAKNAVN = current->splitAtDot ? split.base : std::string();
    if (current->splitAtDot && !name.empty() && !split.eight)
        warnOnce("Eksportfilen " + name + " har ikke et filnavn på åtte tegn foran \".\": mottaksprogrammet får \"" +
                 split.base + "\"", "Advarsel !");
}

// Steps 2 to 5 of the start-up check: the firm record, then the firm's or the person's values.
void readStartValues() {
    // The firm record is the one with key "1". Everything the window shows and the transfer uses
    // hangs on it, so a failed read halts the program instead of going on with a cleared record.
    Opplysn.table().clearRecord();
    OPL.NR = "1";
    if (Opplysn.table().get(Opplysn_Fields::Nr_Key) != 0) {
        rv::ui::message("Feil " + std::to_string(rv::errorCode()) + ": " + rv::errorText(), "Stop", rv::ui::Icon::Stop);
        rv::ui::halt(1);
    }
    // Must come before series(), which reads this copy, as do the window's labels and the check of
    // the expense types.
    GLOP.F = OPL;
    if (!series()) {
        EXCHANGE.JourNr = GLOP.F.SISTEJOURNALNR;
        EXCHANGE.EASYFIRMA = GLOP.F.FIRMANREASY;
        const std::string name = GLOP.F.EKSPORTFIL.clip();
        takeFileName(name);
        if (name.empty()) warnOnce("Navn på eksportfil er ikke satt i systemopplysningene");
        return;
    }
    ANSKART.table().clearRecord();
    ANS.ANSATTNR = EXCHANGE.VALGTANSATT;
    // No person chosen, or a number that is not found, ends with a cleared record, so the values
    // below are blank ones and not those of an employee read earlier. With number 0 the lookup is
    // not even tried.
    if (EXCHANGE.VALGTANSATT == 0 || ANSKART.table().get(ANSKART_Fields::ANSATT_KEY) != 0) {
        ANSKART.table().clearRecord();
    }
    const std::string name = ANS.ANSEXPFIL.clip();
    takeFileName(name);
    EXCHANGE.ANSNAVN = ANS.ANSATTNAVN.clip();
    EXCHANGE.EASYFIRMA = ANS.ANSEAFIRM;
    EXCHANGE.JourNr = ANS.ANSJNR;
    if (name.empty()) warnOnce("Navn på eksportfil er ikke satt for " + ANS.ANSATTNAVN.clip());
}

void startupCheck() {
    // ANSKART and Opplysn are held in use until the function returns, since readStartValues reads
    // the firm record and, with values per person, the employee.
    rvint::TableUse use{ANSKART, Opplysn};
    rv::ui::Window w("");
    w.setSize(155, 25);
    w.prompt("Henter oppstartsinformasjon. Vent litt...");
    w.open();
    rv::ui::BusyCursor busy;
    readStartValues();
    // The counterpart for a program without a start-up procedure stands in mainWindow. A firm
    // number of 0 only warns here; start() decides later whether the program may run with it.
    if (EXCHANGE.EASYFIRMA == 0) warnOnce(current->firmWarning, "Advarsel !");
    w.close();
}

// The person chosen in the list: his values, or the warning when he has no export file.
void choosePerson(long number) {
    EXCHANGE.VALGTANSATT = static_cast<int32_t>(number);
    ANSKART.table().clearRecord();
    ANS.ANSATTNR = EXCHANGE.VALGTANSATT;
    // An unknown number is treated as a person without values: the cleared record has a blank
    // export file, so the choice ends in the warning below.
    if (ANSKART.table().get(ANSKART_Fields::ANSATT_KEY) != 0) ANSKART.table().clearRecord();
    EXCHANGE.ANAVN = ANS.ANSATTNAVN.clip();
    if (ANS.ANSEXPFIL.blank()) {
        rv::ui::message(" Eksport fil ikke satt !!", "ADVARSEL!");
        return;
    }
    takeFileName(ANS.ANSEXPFIL.clip());
    EXCHANGE.JourNr = ANS.ANSJNR;
    EXCHANGE.EASYFIRMA = ANS.ANSEAFIRM;
}

// Ties each option to the EXCHANGE flag that its check in the window writes, where 1 is checked. A
// new Option needs its case here, or it counts as unchecked and its step never runs.
bool checked(S::Option o) {
    const ExchangeValues& v = EXCHANGE;
    switch (o) {
        case S::Customers: return v.OVKUN == 1;
        case S::Assignments: return v.OVOPPDR == 1;
        case S::Invoices: return v.FAKTINFO == 1;
        case S::Expenses: return v.VELGUTLEGG == 1;
        case S::Balances: return v.VELGOKINFO == 1;
        case S::Internal: return v.INTFAKT == 1;
    }
    return false;
}
// RVUNI after its exports: UNI's program with its arguments, then, when asked, the files it leaves.
void startUni() {
    ExchangeValues& v = EXCHANGE;
    std::string program = rv::getIni("OKO", "UniMExecute", "", GLO.SystemINI.clip());
    // Cuts trailing blanks. For a text of blanks only, find_last_not_of gives npos, and npos + 1
    // wraps to 0, so the whole text goes.
    program.erase(program.find_last_not_of(' ') + 1);
    const std::string native = rv::nativePath(program);
    // The folder of the program is where the files to import are looked for: "/uni/bin/start"
    // gives "/uni/bin/". Without a "/" the same wrap to 0 gives an empty folder.
    v.UNIMAPPE = native.substr(0, native.find_last_of('/') + 1);
    if (!startOutsideProgram(program, uniArguments())) {
        rv::ui::message("Klarer ikke å starte mottaksprogram i UNI.", "ADVARSEL");
        return;
    }
    // Without expenses or balances to fetch there is nothing to wait for, and the work ends with
    // the program started.
    if (v.VELGUTLEGG != 1 && v.VELGOKINFO != 1) return;
    // The program was started without waiting for it, so its files may not exist yet. The user's
    // answer is the signal that they do; any answer but the first button leaves both imports
    // undone.
    if (rv::ui::message("Fortsett overføring når eksport fra UNI er fullført", "MELDING", rv::ui::Icon::None,
                        {"&Fortsett", "&Avbryt"}, 1) != 1) {
        rv::ui::message("Overføring avbrutt. Overføring fra UNI til Revikon er ikke utført.", "MELDING");
        return;
    }
    // Each import claims UNI's file where UNI's program left it, as every import claims its file
    // (invoicing/journal/import_path.h): moved first under a name of its own, a file whose import
    // was cut short stayed there, and no later run took it (the move never goes over a file).
    struct Import {
        bool wanted;
        const char *file, *import;
    };
    // Expenses are taken before balances when both are checked. Each import finds its file through
    // GLO.EXT_Filnavn, so the name is set anew just before each call, cut to 150 characters. A
    // procedure that is not found skips its own import, not the other one.
    const Import imports[] = {{v.VELGUTLEGG == 1, "UTLFFF.TXT", "UNI_UTLEGG"}, {v.VELGOKINFO == 1, "OKIFFF.TXT", "UNI_SALDI"}};
    for (const Import& m : imports) {
        if (!m.wanted) continue;
        GLO.EXT_Filnavn = (v.UNIMAPPE + m.file).substr(0, 150);
        if (rv::Procedure f = rvint::procedureOrTell(m.import)) f();
    }
}

// These three options write to the export file and share one run in runExports. The others are
// taken one by one by start() after that run has ended.
bool isExport(S::Option o) { return o == S::Customers || o == S::Assignments || o == S::Invoices; }

// "&Start": what the program's options run; true when the button is to stay enabled.
bool start(rv::ui::Window& w) {
    // The refusals come in a fixed order, before anything is written: the fields the user can
    // correct return true and keep the button, while a missing firm number returns false and
    // disables it.
    const ProgramDecl& d = *current;
    ExchangeValues& v = EXCHANGE;
    if (d.program == Program::Scenario && v.KUNDEKONTO == 0) {
        rv::ui::message("H.bokskonto for kunder må fylles ut (f.eks 1500) !");
        return true;
    }
    if (d.program == Program::Visma && v.BOKDATO == 0) {
        rv::ui::message("Bokføringsdato må være utfylt !");
        return true;
    }
    // Stands before the account is saved and before the exports, so that a read-only user changes
    // neither the ini file nor the tables.
    if (rvhandover::startGrant().readOnly) {
        rvint::READONLYMESSAGE();
        return true;
    }
    // Saved so that mainWindow can offer the same account at the next opening.
    if (d.program == Program::Scenario)
        rv::putIni("Scenario", "KundeKonto", std::to_string(v.KUNDEKONTO), GLO.SystemINI.clip());
    if (v.EASYFIRMA == 0 && d.program != Program::Scenario) {  // RVVISMA: the start-up check has warned
        if (d.program == Program::Easy)
            rv::ui::message("Ingen firmanummer i økonomisystem er satt, dette må gjøres ! ", "ADVARSEL");
        else if (d.program == Program::Uni)
            rv::ui::message("Ingen firmanummer for økonomisystem er satt, dette må gjøres ! ", "ADVARSEL");
        return false;
    }
    // The file is the one shown: the name as the user left it in "Filnavn :".
    if (d.fileEntry) {
        v.EXT_Filnavn.erase(v.EXT_Filnavn.find_last_not_of(' ') + 1);
        v.EKSPFILNAVN = v.EXT_Filnavn;
        GLO.EXT_Filnavn = v.EXT_Filnavn;
    }
    // Decided from the program's own steps, so a flag set for an option the program does not have
    // starts nothing. Only exports need a file name; a start with just imports checked passes the
    // test below.
    const bool exports = std::any_of(d.steps.begin(), d.steps.end(), [](const S& s) { return isExport(s.option) && checked(s.option); });
    if (exports && v.EKSPFILNAVN.empty()) {
        rv::ui::message("Navn på eksportfil er ikke satt: ingenting er overført.", "ADVARSEL");
        return true;
    }
    // Without exports this keeps its defaults, outcome Nothing and ran false, which the tests
    // below rely on.
    ExportsDone done;
    if (exports) done = runExports(d);
    // Nothing without `stopped` means that there was nothing to send, and then the outside program
    // may still start, for instance just to fetch expenses. A refused run, or one stopped with
    // lines in hand, does not get there.
    if (d.program == Program::Uni) {
        // UNI's program reads what the exports committed: never after a failed or cancelled run.
        if (!exports || done.outcome == ExportRun::Done || (done.outcome == ExportRun::Nothing && !done.stopped)) startUni();
        w.display();
        return false;
    }
    // RVSCENARIO and RVVISMA have export steps only, so this loop finds work for RVEASY alone:
    // expenses, internal transactions and balances, in that order.
    for (const S& s : d.steps) {
        if (isExport(s.option) || !checked(s.option)) continue;
        if (d.program == Program::Easy && s.option == S::Balances) {
            rv::ui::BusyCursor busy;
            // When the balance program cannot start, `continue` passes over EASY_OKINFO too, since
            // no new file would come.
            if (!startOutsideProgram("RevSaldo.exe", {std::to_string(v.EASYFIRMA)})) {
                rv::ui::message("Feil ved Start av RevSaldo (i InfoEasy)", "ADVARSEL");
                continue;
            }
            // EASY_OKINFO imports only a file the balance program has let go of now, or, when it left
            // none, what an import cut short left claimed.
            GLO.OpenFileName = "";
            // The outside program runs on its own, so its file has to be waited for. With folder
            // "/data/" and firm number 12 the file is "/data/Oki12.txt". The callback asks the
            // user whether to try again and gives true only for the first button.
            const ClaimClock clock = claimClock();
            clock.wait(500);
            const BalanceFile ready = waitForBalanceFile(
                v.PATHNAVN + "Oki" + std::to_string(v.EASYFIRMA) + ".txt", clock, [] {
                    return rv::ui::message("Problemer med å lese fil, vil du prøve igjen ?", "Melding", rv::ui::Icon::Question,
                                           {"&Ja", "&Nei"}, 1) == 1;
                });
            // GLO.OpenFileName was emptied above and is filled for these two codes only. With
            // another code EASY_OKINFO still runs, but finds no name there, and above all not the
            // export file's name.
            if (ready.code == 0 || ready.code == 2) GLO.OpenFileName = ready.path;
        }
        // A procedure that is not found is passed over and the next one runs, unlike in
        // runExports, where it drops the whole run.
        for (const char* p : s.procedures)
            if (rv::Procedure f = rvint::procedureOrTell(p)) f();
    }
    // The receiving program gets the export's base name, and is started only when an export ran
    // and its run was completed; otherwise there is no new file for it to read. If it cannot
    // start, the export stands and the user is told to import by hand.
    if (d.program == Program::Easy && done.ran && done.outcome == ExportRun::Done &&
        !startOutsideProgram("MottakDKT.exe", {v.MOTTAKNAVN}))
        rv::ui::message("Klarer ikke å starte mottaksprogram, import må gjøres manuelt i øk.systemet.", "ADVARSEL");
    w.display();
    return false;
}

void mainWindow(Program p) {
    current = &programDecl(p);
    const ProgramDecl& d = *current;
    ExchangeValues& v = EXCHANGE;
    rvint::TableUse use{ANSKART, Opplysn};
    if (!use.ok()) return;
    // True for RVUNI only, the one row with an empty checkProc. The others have read their values
    // in the start-up procedure that their main procedure calls before this window.
    if (!*d.checkProc) {
        readStartValues();
        if (v.EASYFIRMA == 0) warnOnce(d.firmWarning, "Advarsel !");
    }
    if (d.preset) v.OVKUN = v.OVOPPDR = v.FAKTINFO = 1;
    // A text that is not a number becomes 0, which start() refuses with a request to fill in the
    // account.
    if (d.account) v.KUNDEKONTO = static_cast<int32_t>(std::strtol(rv::getIni("Scenario", "KundeKonto", "0", GLO.SystemINI.clip()).c_str(), nullptr, 10));
    if (d.fileEntry) v.EXT_Filnavn = v.EKSPFILNAVN;

    std::vector<Person> people = personList();
    v.ANAVN.clear();
    // The name is looked up among the active employees, so a person who is not in the list gives
    // an empty ANAVN and nothing is preselected.
    for (const Person& person : people)
        if (person.number == v.VALGTANSATT) v.ANAVN = person.name;
    // The list works with texts: `chosen` holds the number of the selected row, "17" for employee
    // 17, and is read back as a number when the choice changes.
    std::string chosen = v.ANAVN.empty() ? std::string() : std::to_string(v.VALGTANSATT);

    rv::ui::Window w(d.title);
    if (d.firmName) w.prompt(GLOP.F.FIRMA.clip()).setFont({"Arial", 10, true});
    w.field(d.firmLine, v.EASYFIRMA, "@N_3.0").setReadOnly();
    if (d.personName) w.field("", v.ANSNAVN, "@s35").setReadOnly();
    if (d.folderLine) w.field("Katalog for InfoEasy :", v.PATHNAVN, "@s50").setReadOnly();
    if (d.fileEntry) w.field("Filnavn :", v.EXT_Filnavn, "@s150");
    auto& exportGroup = w.group(d.exportGroup);
    exportGroup.check("Overfør " + GLOP.F.BEKUNDE.clip(), v.OVKUN);
    exportGroup.check("Alle", v.OVERFALLEK);
    if (d.assignments) {
        exportGroup.check("Overfør " + GLOP.F.BEOPPDRAG.clip(), v.OVOPPDR);
        exportGroup.check("Alle", v.OVERFALLEO);
    }
    auto& invoices = exportGroup.check("Overfør fakturaer", v.FAKTINFO);
    auto& journalPrompt = exportGroup.prompt("Journal nr:");
    auto& journal = exportGroup.entry(v.JourNr, "@N_6.0");
    journal.setTip("Journalnr for overføring");
    // The journal number belongs to the invoices and opens for entry when their check is accepted
    // as set, in the event loop below.
    journalPrompt.disable();
    journal.disable();
    if (d.account) exportGroup.field("H.bokskonto kunder:", v.KUNDEKONTO, "@N_6.0");
    if (d.bookingDate) exportGroup.field("Bokføringsdato :", v.BOKDATO, "@d6");
    // These stay null when the program does not show the control, which is why the event loop
    // tests each pointer before it compares.
    rv::ui::Control* expenses = nullptr;
    rv::ui::Control* internal = nullptr;
    if (*d.importGroup) {
        auto& imports = w.group(d.importGroup);
        if (d.expenses) expenses = &imports.check("Hent inn utlegg", v.VELGUTLEGG);
        if (d.balances) imports.check("Hent inn øk.info", v.VELGOKINFO);
        if (d.internal) internal = &imports.check("Internfaktura transer", v.INTFAKT);
    }
    // Shown only when the firm's setting is neither blank nor "0", and then disabled.
    if (d.easyLonn && !GLOP.F.BRUK_EASYLONN.blank() && GLOP.F.BRUK_EASYLONN.clip() != "0")
        w.check("Overfør timer til EasyLønn", v.TIMENE).disable();
    rv::ui::DropList* list = nullptr;
    if (series()) {
        auto& group = w.group("Velg person");
        list = &group.dropList(chosen);
        for (const Person& person : people) list->row({person.name}, std::to_string(person.number));
        // The group and its rows are made in any case; a program without personList only hides the
        // control, so `list` is not null there.
        if (!d.personList) list->hide();
    }
    if (d.sqlLabel && GLO.UseSQL == 1) w.prompt("SQL");
    w.prompt(d.version);
    auto& startButton = w.button("&Start");
    rv::ui::Control* help = nullptr;
    if (d.help) {
        help = &w.button("&Hjelp");
        help->setTip("Hjelp om InfoEasy integrasjon");
    }
    auto& close = w.button(d.closeText);
    w.open();
    // One event takes one branch at most. The controls have already written their values to
    // EXCHANGE, so a branch reads the new state there, and calls w.display() after it has changed
    // a value itself.
    for (const rv::ui::Event& e : w.events()) {
        if (e.accepted(invoices)) {
            journalPrompt.enable(v.FAKTINFO == 1);
            journal.enable(v.FAKTINFO == 1);
            if (v.FAKTINFO == 1) w.select(journal);
        } else if (list && e.accepted(*list)) {
            if (!chosen.empty()) choosePerson(std::strtol(chosen.c_str(), nullptr, 10));
            w.display();
        } else if (expenses && e.accepted(*expenses) && v.VELGUTLEGG == 1 &&
                   (GLOP.F.UTLEGGART == 0 || (d.program == Program::Easy && GLOP.F.UTLEGGARTMVA == 0))) {
            // Expenses need the firm's expense type, and in RVEASY a second type as well. Without
            // them the check is taken back at once, so that start() cannot run the import.
            rv::ui::message("Ingen utleggsart for mottak av utlegg er definert i systemopplysninger.  Dette må gjøres !",
                            "NB NB");
            v.VELGUTLEGG = 0;
            w.display();
        } else if (internal && e.accepted(*internal) && v.INTFAKT == 1) {
            rv::ui::message(" Internfakturering må være foretatt i InfoEasy ! ", "MERK !");
        } else if (help && e.accepted(*help)) {
            rvint::RV_OPENFILE(rv::joinPath(rv::joinPath(rv::workingFolder(), "hlptxt"), "EasyInt.htm"));
        } else if (e.accepted(startButton)) {
            // false comes after a completed pass as well as after a missing firm number, and
            // nothing here enables the button again, so a new pass needs the window opened anew.
            if (!start(w)) startButton.disable();
        } else if (e.accepted(close)) {
            w.close();
        }
    }
}

}  // namespace

// A reference into the constant table, valid as long as the program runs. A value without a row
// gets RVEASY's.
const ProgramDecl& programDecl(Program p) {
    for (const ProgramDecl& d : kPrograms)
        if (d.program == p) return d;
    return kPrograms[0];
}

SplitName splitExportName(const std::string& name) {
    SplitName s;
    // Both separators count, so "C:\OKO\KUNDER01.TXT" gives folder "C:\OKO\", base "KUNDER01" and
    // eight true. "/data.old/salg.txt" gives "/data.old/", "salg" and false: the dot in the folder
    // is already cut away. A name without a dot is taken whole as base, since substr accepts npos
    // as length. An empty name gives two empty parts and false.
    const size_t slash = name.find_last_of("/\\");
    const size_t fileStart = slash == std::string::npos ? 0 : slash + 1;
    s.folder = name.substr(0, fileStart);
    const std::string file = name.substr(fileStart);
    s.base = file.substr(0, file.find('.'));
    s.eight = s.base.size() == 8;
    return s;
}

std::vector<Person> personList() {
    std::vector<Person> out;
    rvint::TableUse use{ANSKART};
    rv::storage::Table& t = ANSKART.table();
    t.set(ANSKART_Fields::ANSATT_KEY);
    int rc = 0;
    while ((rc = t.next()) == 0)
        if (ANS.ANSAKTIV.clip() != "P") out.push_back({ANS.ANSATTNR, ANS.ANSATTNAVN.clip()});
    // Code 33 is the normal end of the reading. With another code the user is warned, and the
    // people read so far are still returned.
    if (rc != 33) rvint::STANDARDWARNING(35, "ANSKART");
    // The sort is stable, so records with the same number stay in the order they were read.
    std::stable_sort(out.begin(), out.end(), [](const Person& a, const Person& b) { return a.number < b.number; });
    return out;
}

ExportsDone runExports(const ProgramDecl& d) {
    ExportsDone done;
    ExchangeValues& v = EXCHANGE;
    rvfakt::TransferRun run(v.EKSPFILNAVN, v.JourNr, v.OVERFALLEK == 1, v.OVERFALLEO == 1);
    run.resend = 0;  // the journal's lines sent before never go again
    // The name is tested before a procedure has run, so a refusal leaves nothing to undo. An empty
    // text means that the name is accepted.
    if (const std::string why = ExportRun::refuseName(run.file.path()); !why.empty()) {
        rv::ui::message(why + " Ingenting er overført.", d.title, rv::ui::Icon::Stop);
        done.outcome = ExportRun::Refused;
        return done;
    }
    {
        // Lives for this block only: the procedures run while it exists, and it is gone before
        // finishTransfer takes the run over.
        const rvfakt::CurrentTransfer running(run);
        for (const S& s : d.steps) {
            if (!isExport(s.option) || !checked(s.option)) continue;
            done.ran = true;
            for (const char* p : s.procedures) {
                // Leaves the inner loop only, but the flag stays set, so the options that follow
                // stop here before their first procedure.
                if (run.dropped) break;
                // With OVERFALLEK 1 only EASY_KUNDER runs; without it all three customer
                // procedures run, in the order of the table.
                if (s.option == S::Customers && v.OVERFALLEK == 1 && std::string(p) != "EASY_KUNDER" &&
                    d.program == Program::Easy)
                    continue;  // the journal's customers only when not all go
                // With "Alle" checked the comparison for SCENARIO_KUNDER is true != true, so it
                // runs, and for SCENARIO_NYEKUNDER false != true, so it is skipped. Unchecked, it
                // is the other way round.
                if (d.program == Program::Scenario && s.option == S::Customers &&
                    (std::string(p) == "SCENARIO_KUNDER") != (v.OVERFALLEK == 1))
                    continue;  // every customer with "Alle", else the new ones
                // A missing procedure drops the run as a cancellation does: a file that lacks one
                // of its parts must not count as transferred.
                if (rv::Procedure f = rvint::procedureOrTell(p))
                    f();
                else
                    run.dropped = true;
            }
        }
    }
    // Read before finishTransfer, so that it tells how the procedures left the run.
    const bool dropped = run.dropped;
    done.outcome = rvfakt::finishTransfer(run, d.title);
    // The outcome Nothing is ambiguous. With 0 lines and 0 marks there was nothing to send; with
    // 12 lines in hand the run was given up, and start() must not go on as if the exports were
    // done.
    done.stopped = dropped || (done.outcome == ExportRun::Nothing && (run.file.lines() > 0 || run.file.marks() > 0));
    if (dropped)
        rv::ui::message("Overføringen er avbrutt: eksportfilen og merkene er som før.", d.title, rv::ui::Icon::Exclamation);
    else if (done.outcome == ExportRun::Done)
        rv::ui::message(std::to_string(run.file.lines()) + " linjer skrevet til " + v.EKSPFILNAVN, d.title);
    return done;
}

bool startOutsideProgram(const std::string& name, const std::vector<std::string>& args) {
    // The entry lets an office place the program where it likes. Without one the name itself must
    // be absolute: "RevSaldo.exe" then fails the test for "/", false comes back and the caller
    // tells the user.
    std::string path = rv::getIni("Programs", name, "", rv::joinPath(rv::windowsFolder(), rv::office::kProgramsIni));
    path.erase(path.find_last_not_of(' ') + 1);
    if (path.empty()) path = name;
    if (path.empty() || path.front() != '/') return false;
    return rv::runOutsideProgram(path, args, 0).started;
}

std::string uniAccountingYear(long journal) {
    rvint::TableUse use{HistFakt};
    rv::storage::Table& t = HistFakt.table();
    t.clearRecord();
    // With the other key fields cleared, the search begins at the journal's first line. It may
    // also land beyond it: if journal 120 has no lines, the first record read may be 121, which
    // the comparison below turns down, and this year is used.
    HIS.JOURNALNR = static_cast<int32_t>(journal);
    t.setFrom(HistFakt_Fields::Key_JourFakt);
    if (use.ok() && t.next() == 0 && HIS.JOURNALNR == journal && !HIS.REGNSKAR.blank()) return HIS.REGNSKAR.clip();
    return std::to_string(rv::yearOf(rv::today()));
}

std::vector<std::string> uniArguments() {
    const ExchangeValues& v = EXCHANGE;
    // The order is fixed, since the receiver gets plain arguments: with firm number 12 and year
    // 2006 they are the file, "12", "2006" and, with expenses checked, "U" last.
    std::vector<std::string> args{GLO.OpenFileName.clip(), std::to_string(v.EASYFIRMA), uniAccountingYear(v.JourNr)};
    if (v.VELGUTLEGG == 1) args.push_back("U");
    return args;
}

// Null is replaced here, so claimClock can call the pointer without a test.
void setClaimClock(ClaimClock (*clock)()) { clockOfClaims = clock ? clock : realClock; }

// Sets the row itself, since startupCheck takes the warning text and the splitting rule from it.
void EASY_OPPSTART() {
    current = &programDecl(Program::Easy);
    startupCheck();
}
void SCENARIO_OPPSTART() {
    current = &programDecl(Program::Scenario);
    startupCheck();
}
void VISMA_OPPSTART() {
    current = &programDecl(Program::Visma);
    startupCheck();
}
void EASY_OVERFORING() {
    // The check has to come first: for a program that has a checkProc, mainWindow does not read
    // the start values itself.
    EASY_OPPSTART();
    mainWindow(Program::Easy);
}
void UNI_OVERFORING() { mainWindow(Program::Uni); }
void SCENARIO_OVERFORING() {
    SCENARIO_OPPSTART();
    mainWindow(Program::Scenario);
}
void VISMA_OVERFORING() {
    VISMA_OPPSTART();
    mainWindow(Program::Visma);
}

void startProgram(Program p) {
    const ProgramDecl& d = programDecl(p);
    const rvhandover::StartGrant grant = rvhandover::takeStart(d.section);
    // Stored before the main procedure runs, because start() asks this grant whether the user is
    // read-only.
    rvhandover::setStartGrant(grant);
    GLO.ReadOnly = grant.readOnly ? 1 : 0;
    // The user number goes in after the reset, which would otherwise wipe it. Emptying `told` lets
    // a new start show its warnings again.
    EXCHANGE = {};
    EXCHANGE.VALGTANSATT = static_cast<int32_t>(grant.user);
    told.clear();
    rvint::callByName(d.mainProc);
}

}  // namespace rvexchange
