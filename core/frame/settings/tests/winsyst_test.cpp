/*
 * Drives the system settings window through the robot and checks what it shows and what it leaves
 * in the firm record, the system INI and the time-payout row. A test usually seeds the firm record
 * with firm(), opens the window, works the controls by their visible text, closes with pressOk()
 * and reads the stored values back. Seeding comes before open() unless the test plays another
 * workstation. pressOk() returns the message text, which tells a save (kSaved) from a refusal.
 * Code that walks a list's rows itself holds the runtime lock only for that walk.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/frame/settings/settings.h"
#include "core/frame/settings/tests/settings_office.h"
#include "core/handover/handover.h"
#include "core/lookups/ini_keys.h"
#include "core/lookups/settings_rows.h"
#include "data/integrity/helpers.h"
#include "runtime/base/ini.h"
#include "runtime/base/launcher.h"
#include "runtime/base/procedures.h"

namespace rvframe {
namespace {

using namespace rvdb;
using namespace rvlookup;
using rv::ui::Robot;
using testing::SettingsOffice;
namespace button = rv::ui::button;

constexpr const char* kTitle = "Systemopplysninger";
// The leading blank is part of the message; pressOk() results are compared with this text exactly.
constexpr const char* kSaved = " Start program på nytt for å aktivere nye instillinger.";

// The system settings window open in an office.
struct Settings : SettingsOffice {
    using SettingsOffice::SettingsOffice;
    // WINSYST returns only when its window closes, so the robot starts it and the test goes on
    // with the window found by title.
    Robot::WindowRef open() {
        robot.start(WINSYST);
        return robot.window(kTitle);
    }
    // OK, and the message it gives ("" when the window closed without one).
    std::string pressOk(Robot::WindowRef& w) {
        w.press("OK");
        // Settled first: the window has either asked or closed, however slow the machine is.
        robot.settle();
        // Once settled, a message is either there or won't come, so a short wait is enough.
        auto m = robot.nextMessage(Robot::Timeout{200});
        if (!m.ok()) return "";
        const std::string text = m.text();
        // The message must be answered before the test can go on; after a refusal the settings
        // window is still open behind it.
        m.answer(button::Ok);
        return text;
    }
};

TEST(SystemSettings, AnEmptyFirmTableGetsRowOneAndOkWritesEveryOfficeWideKeyWithItsDefault) {
    Settings s("");
    auto w = s.open();
    ASSERT_TRUE(w.ok()) << s.robot.lastError();
    EXPECT_EQ(w.shown("Kunde:"), "Kunde");
    EXPECT_EQ(w.shown("Oppdrag:"), "Oppdrag");
    EXPECT_EQ(w.shown("Arkivkode:"), "Arkivkode");
    // The list shows the name "InfoEasy", while the record stores the code "EasyRegn", as the
    // check after OK shows.
    EXPECT_EQ(w.shown("Økonomisystem:"), "InfoEasy");
    EXPECT_EQ(w.shown(SettingsOffice::nth(w, "Type 1", 1)), "0");
    w.press("Avbryt");
    // firm() returns empty fields when row 1 is missing, so NR "1" proves that opening the window
    // created the row, even though Avbryt closed it.
    const Opplysn_Fields left = s.firm();
    EXPECT_EQ(left.NR, "1");
    EXPECT_TRUE(left.BEKUNDE.blank());  // the terms reach the file only on OK
    EXPECT_TRUE(left.REGNSYST.blank());
    EXPECT_EQ(s.system("KUN", "Ansv2"), "<none>");

    w = s.open();
    EXPECT_EQ(s.pressOk(w), kSaved);
    for (const IniKey* k : allIniKeys()) {
        // Keys of the other INI files, and keys without a fixed section, are outside this check.
        if (k->file != IniFile::System || !k->section) continue;
        // The key table itself says what to expect: a key marked windowWrites must hold its
        // default, any other must still be absent.
        std::string expected = k->windowWrites ? k->def : "<none>";
        // Keys are told apart by address, as the list points at the syskey objects. Both
        // background modes are expected as "S", whatever default the table gives.
        if (k == &syskey::Default_WPMainDsp || k == &syskey::Default_WPLogDsp) expected = "S";
        if (k == &syskey::MAIL_MailSecureReceive) expected = "1";  // what the fetch does on port 110: STLS
        EXPECT_EQ(s.system(k->section, k->name), expected) << k->section << " " << k->name;
    }
    const Opplysn_Fields saved = s.firm();
    EXPECT_EQ(saved.BEKUNDE, "Kunde");
    EXPECT_EQ(saved.BETTY3, "Type 3");
    EXPECT_EQ(saved.REGNSYST, "EasyRegn");
    EXPECT_EQ(saved.BRUK_AUTFORD, "0");
}

TEST(SystemSettings, WithoutTheSystemRightTheWindowClosesAfterItsRefusal) {
    Settings s;
    // The fixture grants the right in its constructor, so it is withdrawn here, before the start.
    TILGSYST = 0;
    // Started without open(), because the refusal comes first and its message has to be answered.
    s.robot.start(WINSYST);
    auto m = s.robot.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.text(), "Du har ikke tilgang til å endre systemopplysninger");
    EXPECT_EQ(m.caption(), "ADVARSEL");
    m.answer(button::Ok);
    EXPECT_TRUE(s.robot.openWindows().empty());
    EXPECT_EQ(s.system("KUN", "Ansv2"), "<none>");
}

TEST(SystemSettings, TheAccountingSystemEnablesItsControls) {
    // Columns: import program, parameter (and its label), external connection, dimension B, short
    // KID, "Ikke 0 i endelse" shown, firm number, OCR, giro, export file.
    const struct Case {
        // The code stored in REGNSYST, which may differ from the name in the list: "Uni" is listed
        // as Uni Micro. "Ukjent" expects the same controls as "Standard".
        const char* code;
        bool import, parameter;
        // The prompt changes its text with the system, so looking the field up by this label
        // checks the label too: FACTS must show "Filnavn returdata:".
        const char* parameterLabel;
        bool connection, dimB, kid, noZero, firmNumber, ocr, giro, exportFile;
    } cases[] = {
        {"Standard", false, false, "Parameter:", false, false, false, false, true, true, true, true},
        {"Completo", false, false, "Parameter:", false, false, false, false, false, false, true, true},
        {"EasyRegn", false, false, "Parameter:", false, true, true, true, true, true, true, true},
        {"Ulvaro", false, false, "Parameter:", false, false, false, false, false, false, false, false},
        {"Uni", true, false, "Parameter:", false, false, false, false, true, true, true, true},
        {"FACTS", false, true, "Filnavn returdata:", false, false, false, false, true, true, true, true},
        {"Agresso", false, false, "Parameter:", true, false, false, false, true, true, true, false},
        {"Ukjent", false, false, "Parameter:", false, false, false, false, true, true, true, true},
    };
    Settings s;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Writes the code to the stored record before the window opens; Avbryt ends the round, so
        // nothing else changes from case to case.
        s.firm([&] { OPL.REGNSYST = c.code; });
        auto w = s.open();
        ASSERT_TRUE(w.ok());
        EXPECT_EQ(w.enabled("Importprogram:"), c.import);
        EXPECT_EQ(w.enabled(SettingsOffice::nth(w, c.parameterLabel, 1)), c.parameter);
        EXPECT_EQ(w.enabled("Ekstern tilkobling"), c.connection);
        EXPECT_EQ(w.enabled("Bruk dimensjon B"), c.dimB);
        EXPECT_EQ(w.enabled("Kort format"), c.kid);
        // This box is hidden when it doesn't apply, where the others are only disabled.
        EXPECT_EQ(w.visible("Ikke 0 i endelse nr Easy"), c.noZero);
        EXPECT_EQ(w.enabled("Firmanummer:"), c.firmNumber);
        EXPECT_EQ(w.enabled("OCR"), c.ocr);
        EXPECT_EQ(w.enabled("Giro nr:"), c.giro);
        EXPECT_EQ(w.enabled("Navn fil til øk.system:"), c.exportFile);
        EXPECT_TRUE(w.enabled("Utleggsart m/mva v/import:"));
        // The retired system is offered only while it is stored.
        const bool offersRetired = [&] {
            // The rows are read directly, so the lock is needed; the lambda releases it before the
            // test presses Avbryt.
            rv::RuntimeLock::Hold hold;
            for (const auto& r : static_cast<rv::ui::DropList*>(w.find("Økonomisystem:"))->rows())
                if (r.value == "Ulvaro") return true;
            return false;
        }();
        EXPECT_EQ(offersRetired, std::string(c.code) == "Ulvaro");
        w.press("Avbryt");
    }
}

TEST(SystemSettings, ChoosingInfoEasyWarnsAndAppliesItsEnablingAtOnce) {
    Settings s;
    // Starts from another system, so that picking InfoEasy is a real change and the parameter
    // label has to switch back.
    s.firm([] { OPL.REGNSYST = "FACTS"; });
    auto w = s.open();
    w.chooseTab("Regnskap");
    auto* list = static_cast<rv::ui::DropList*>(w.find("Økonomisystem:"));
    // chooseRow() counts from 1, so index i becomes i + 1; 0 would mean that the code wasn't
    // found.
    int easy = 0;
    {
        // Held only inside this block, so the lock is free again before chooseRow() makes the
        // window work.
        rv::RuntimeLock::Hold hold;
        for (size_t i = 0; i < list->rows().size(); ++i)
            if (list->rows()[i].value == "EasyRegn") easy = static_cast<int>(i) + 1;
    }
    w.chooseRow(list, easy);
    auto m = s.robot.nextMessage();
    ASSERT_TRUE(m.ok());
    // "Saknr." is built on the login's term "Sak".
    EXPECT_EQ(m.text(), "Saknr. må ved bruk av InfoEasy tildeles som løpende nummer, og ikke være større enn 999999.");
    EXPECT_EQ(m.caption(), "Advarsel");
    m.answer(button::Ok);
    // Checked before OK: the choice alone must enable the control.
    EXPECT_TRUE(w.enabled("Kort format"));
    EXPECT_EQ(w.shown(SettingsOffice::nth(w, "Parameter:", 1)), "");  // relabelled, and disabled
    EXPECT_FALSE(w.enabled(SettingsOffice::nth(w, "Parameter:", 1)));
    EXPECT_EQ(s.pressOk(w), kSaved);
    EXPECT_EQ(s.firm().REGNSYST, "EasyRegn");
}

TEST(SystemSettings, AnIncompleteFeeABlankDataSourceAreRefusedAndNothingIsSaved) {
    const struct Case {
        const char* name;
        // A plain function pointer is enough, since the lambdas capture nothing and get the office
        // and window as arguments.
        void (*edit)(Settings&, Robot::WindowRef&);
        const char* message;
    } cases[] = {
        {"blank data source",
         [](Settings&, Robot::WindowRef& w) {
             // Three blanks must count as no data source at all.
             w.chooseTab("Objekt").tick("Bruk eksternt kartotek", true).type("Ekstern datakilde (ODBC):", "   ");
         },
         " Dersom eksternt kartotek skal benyttes, må ekstern datakilde angis."},
        {"percent 0",
         [](Settings& s, Robot::WindowRef& w) {
             // The text line is given but the percentage stays at 0, which makes the fee
             // incomplete.
             w.chooseTab("Fakturering").choose("Gebyr i prosent").type("Tekstlinjenr gebyr:", "5");
             s.robot.nextMessage().answer(button::Ok);  // no such text line: a warning only
         },
         "Fakturagebyr ikke riktig angitt."},
        {"no text line",
         [](Settings&, Robot::WindowRef& w) {
             w.chooseTab("Fakturering").choose("Gebyr i beløp");
             // The opposite gap: an amount of 100 but no text line number.
             w.type(SettingsOffice::after(w, w.find("Gebyr i beløp"), rv::ui::ControlKind::Entry), "100");
         },
         "Fakturagebyr ikke riktig angitt."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settings s;
        auto w = s.open();
        // A valid change made first, so that the unchanged firm name further down proves the
        // refusal stopped the whole save.
        w.type("Navn:", "Endret AS");
        c.edit(s, w);
        EXPECT_EQ(s.pressOk(w), c.message);
        // The window stays open after a refusal, so the user can correct the entry.
        EXPECT_EQ(s.robot.openWindows().size(), 1u);
        EXPECT_EQ(s.system("Invoice", "Gebyr"), "<none>");
        EXPECT_EQ(s.firm().FIRMA.clip(), "Testkontoret AS");
        w.press("Avbryt");
    }
}

TEST(SystemSettings, AMissingFeeTextLineOnlyWarnsAndACompleteFeeIsSaved) {
    Settings s;
    auto w = s.open();
    w.chooseTab("Fakturering");
    // The text line number is locked until a kind of fee has been chosen.
    EXPECT_FALSE(w.enabled("Tekstlinjenr gebyr:"));
    w.choose("Gebyr i prosent");
    EXPECT_TRUE(w.enabled("Tekstlinjenr gebyr:"));
    EXPECT_TRUE(w.enabled("Inkl. utlegg"));
    w.type("Tekstlinjenr gebyr:", "5");
    auto m = s.robot.nextMessage();
    EXPECT_EQ(m.text(), "Angitt tekstlinje for gebyr finnes ikke, den må opprettes før det skal faktureres med gebyr.");
    EXPECT_EQ(m.caption(), "MERK!");
    m.answer(button::Ok);
    // The two fee fields have no text of their own to search for, so they are found by declaration
    // order: the first entry after the percent choice is the amount, the next the percentage.
    auto* amount = SettingsOffice::after(w, w.find("Gebyr i prosent"), rv::ui::ControlKind::Entry);
    EXPECT_FALSE(w.enabled(amount));
    auto* percent = SettingsOffice::after(w, amount, rv::ui::ControlKind::Entry);
    w.type(percent, "2.5");
    EXPECT_EQ(s.pressOk(w), kSaved);
    // "2" is the stored form of the percent choice.
    EXPECT_EQ(s.system("Invoice", "Gebyr"), "2");
    EXPECT_EQ(s.system("Invoice", "GebVare"), "5");
    EXPECT_EQ(s.system("Invoice", "GebProsent"), "2.5");
}

TEST(SystemSettings, CaptionsFollowTheTermsBeingEditedAndTipsTheTermsOfTheLogin) {
    Settings s;
    auto w = s.open();
    EXPECT_TRUE(w.find("&Kunder") && w.find("&Oppdrag"));  // the tabs carry the row's terms
    // The tab says "&Kunder" from the firm's row, but the tip says "Klient" from the login:
    // editing a term changes captions, not tips.
    EXPECT_EQ(w.find("Neste kundenr :")->tip(), "Neste ledige nummer som blir foreslått av systemet ved opprettelse av ny Klient");
    EXPECT_TRUE(w.find("Syk Klient:") && w.find("Syk Sak:") && w.find("Ansv. Sak"));
    // Typing the term renames the tab as well, which is why the next chooseTab() has to ask for
    // "Klient".
    w.chooseTab("&Kunder").type("Kunde:", "Klient");
    ASSERT_TRUE(w.find("Klient"));
    EXPECT_TRUE(w.find("Knapp for oversikt Klient i hovedmeny"));
    // An emptied term falls back to the standard word, with a capital on the tab and in lower case
    // inside the button's caption.
    w.chooseTab("Klient").type("Kunde:", "");
    EXPECT_TRUE(w.find("Kunde"));
    EXPECT_TRUE(w.find("Knapp for oversikt kunde i hovedmeny"));
    w.chooseTab("&Oppdrag").type("Oppdrag:", "Sak");
    EXPECT_TRUE(w.find("Nr Sak i filnavn"));
    // Depends on the "Eksternt ref.nr" box, which is ticked on the next step.
    EXPECT_FALSE(w.visible("Eksternt ref.nr. som Deres ref"));
    w.chooseTab("Sak").tick("Eksternt ref.nr", true);
    EXPECT_TRUE(w.visible("Eksternt ref.nr. som Deres ref"));
    w.chooseTab("Dokumentsamling").type("Dokumentsamling:", "Permer");
    EXPECT_TRUE(w.find("Permer"));
    w.chooseTab("Permer").type("Dokumentsamling:", "");
    EXPECT_EQ(s.pressOk(w), kSaved);
    EXPECT_EQ(s.system("DOK", "BeDokSam"), "Dokumentsamling");  // saved blank, written as the word
    EXPECT_EQ(s.system("OPP", "EkstRef"), "1");
    EXPECT_TRUE(s.firm().BEKUNDE.blank());  // saved as edited; the next opening shows the word
}

TEST(SystemSettings, NumberingByCustomerResetsAndLocksTheAlternativeNumber) {
    Settings s;
    // "1" is the stored form of "åå/nnnn"; starting from it makes the reset to "Ingen" visible.
    s.firm([] { OPL.FORSLAG_OPPALTNR = "1"; });
    auto w = s.open();
    w.chooseTab("&Oppdrag").choose("Kunde/løpenummer");
    EXPECT_EQ(w.shown("Forslag alt. nr."), "Ingen");
    EXPECT_FALSE(w.enabled("Forslag alt. nr."));
    EXPECT_FALSE(w.enabled("Neste løpenr.:"));
    // Leaving numbering by customer unlocks the field but keeps it at "Ingen", so the value is
    // chosen again here.
    w.choose("Kun løpenummer").choose("åå/nnnn");
    EXPECT_TRUE(w.enabled("Forslag alt. nr."));
    EXPECT_TRUE(w.enabled("Neste løpenr.:"));
    w.choose("Årstall/løpenummer");
    EXPECT_EQ(w.shown("Forslag alt. nr."), "åå/nnnn");  // enabled again without changing its value
    w.chooseTab("Metodikk/oppgave");
    // The entry belonging to "Type 2" is hidden until its box is ticked.
    EXPECT_FALSE(w.visible(SettingsOffice::after(w, w.find("Type 2"), rv::ui::ControlKind::Entry)));
    w.tick("Type 2", true);
    EXPECT_TRUE(w.visible(SettingsOffice::after(w, w.find("Type 2"), rv::ui::ControlKind::Entry)));
    EXPECT_EQ(s.pressOk(w), kSaved);
    const Opplysn_Fields f = s.firm();
    EXPECT_EQ(f.NUMMERTILDEL, "Å");
    EXPECT_EQ(f.FORSLAG_OPPALTNR, "1");
    EXPECT_EQ(f.BRUKTTY2, "1");
    EXPECT_EQ(f.BRUKTIMETYPE, "");  // never ticked: stays as it was
}

TEST(SystemSettings, CheckBoxesStoreTheirOwnValues) {
    Settings s;
    // Stored as ticked from the start, so that unticking is a change that OK has to write.
    s.firm([] {
        OPL.BRUKTIMETYPE = "1";
        OPL.BRUKPART = "1";
        OPL.EASYKID = "1";
    });
    auto w = s.open();
    w.chooseTab("Time").tick("Timetyper", false);
    w.chooseTab("&Oppdrag").tick("Part", false);
    w.chooseTab("Fakturering").tick("OCR", false).tick("Factoring", true);
    // Two controls carry the text "Factoring"; the second appears once the box is ticked.
    EXPECT_TRUE(w.visible(SettingsOffice::nth(w, "Factoring", 2)));
    w.chooseTab("Dokument").tick("Bruk feltet Vår ref", true).tick("Bruk feltet Vår ref", false);
    w.tick("Nr Oppdrag i filnavn", true);
    w.chooseTab("Objekt").tick("Bruk Objekt", false);
    EXPECT_EQ(s.pressOk(w), kSaved);
    const Opplysn_Fields f = s.firm();
    // Unticked boxes don't share one stored form: BRUKTIMETYPE and EASYKID become "0", BRUKPART
    // becomes empty. A ticked box may hold a letter, as DOK_Filename does with "O".
    EXPECT_EQ(f.BRUKTIMETYPE, "0");
    EXPECT_EQ(f.BRUKPART, "");
    EXPECT_EQ(f.EASYKID, "0");
    EXPECT_EQ(f.FACTOR, "1");
    EXPECT_EQ(s.system("FRMDok", "Varref"), "0");
    EXPECT_EQ(s.system("DOK", "DOK_Filename"), "O");
    EXPECT_EQ(s.system("OBJ", "Use_OBJ"), "0");
    EXPECT_EQ(s.system("Default", "KUNKnapp"), "1");
}

TEST(SystemSettings, TheTimePayoutPeriodIsKeptInTheSystemWideRow) {
    Settings s;
    auto w = s.open();
    w.chooseTab("Time");
    auto* period = w.find("Timeuttak:");
    auto* year = SettingsOffice::after(w, period, rv::ui::ControlKind::Entry);
    w.type(period, "11").type(year, "2024");
    EXPECT_EQ(w.shown(year), "2024") << s.robot.lastError();
    EXPECT_EQ(s.pressOk(w), kSaved);
    {
        // Covers the reading of the row, and ends with the block before the window is opened
        // again.
        rvint::TableUse use{CCTTG};
        rvlookup::SettingsRow tru(rvlookup::rowkind::TRU, rvlookup::kSystemWide);
        ASSERT_TRUE(tru.read());
        EXPECT_EQ(tru.number("year"), 2024);
        EXPECT_EQ(tru.number("period"), 11);
        // read() leaves the row in the shared record CCT, so fields outside the named values can
        // be checked there.
        EXPECT_EQ(CCT.SECLEVEL, 10);
        // The row's id must equal the number held in GLO.TMP_GUID.
        EXPECT_EQ(tru.id(), static_cast<long>(rv::Dec(GLO.TMP_GUID).toInt()));
    }
    // A second opening shows that the window reads the period back from the row.
    w = s.open();
    w.chooseTab("Time");
    EXPECT_EQ(w.shown("Timeuttak:"), "11");
    w.press("Avbryt");
}

TEST(SystemSettings, CountersAdvancedElsewhereWhileTheWindowIsOpenAreKept) {
    Settings s;
    // The window loads 100 when it opens; the store moves on to 101 behind its back.
    s.firm([] { OPL.SISTEKUNDE = 100; });
    auto w = s.open();
    s.firm([] { OPL.SISTEKUNDE = 101; OPL.SISTEFAKTNR = 7; });  // another workstation takes numbers
    w.type("Telefon:", "22 00 00 00");
    EXPECT_EQ(s.pressOk(w), kSaved);
    const Opplysn_Fields f = s.firm();
    EXPECT_EQ(f.TELEFON.clip(), "22 00 00 00");
    // Writing back the loaded record would return the counter to 100 and hand out number 101
    // twice; the save must keep the stored 101 and 7 and still write the phone number.
    EXPECT_EQ(f.SISTEKUNDE, 101);
    EXPECT_EQ(f.SISTEFAKTNR, 7);
    // The firm's own term is kept; the login's "Klient" must not slip into the record.
    EXPECT_EQ(f.BEKUNDE, "&Kunder");
}

TEST(SystemSettings, TheStandardAssignmentIsChosenAmongTheOpenAssignmentsOfTheStandardCustomer) {
    Settings s;
    {
        rvint::TableUse use{OPPDRAG};
        const struct { long nr, customer; const char* text; const char* status; } rows[] = {
            {11, 99999, "Internt", "A"}, {12, 99999, "Kurs", "A"}, {13, 99999, "Avsluttet", "F"}, {14, 500, "Kunde", "A"}};
        // Only 11 and 12 qualify: 13 has status "F" and 14 belongs to customer 500, so the list
        // must show two rows.
        for (const auto& r : rows) {
            OPPDRAG.clearRecord();
            OPP.OPPDRAGNR = r.nr;
            OPP.OPPDRKND = r.customer;
            OPP.OPPDRAGTXT = r.text;
            OPP.OPPSTATUS = r.status;
            ASSERT_EQ(OPPDRAG.add(), 0);
        }
    }
    s.firm([] { OPL.STD_OPPNR = 12; });
    auto w = s.open();
    w.chooseTab("Dokument");
    // The list is labelled with the login's term for an assignment.
    auto* list = static_cast<rv::ui::DropList*>(w.find("Sak"));
    ASSERT_TRUE(list);
    {
        rv::RuntimeLock::Hold hold;
        ASSERT_EQ(list->rows().size(), 2u);
        EXPECT_EQ(list->rows()[0].columns[0], "Internt");
    }
    // The stored number 12 must come up as the selected row.
    EXPECT_EQ(w.shown(list), "Kurs");
    // Row 1 is "Internt", assignment 11, which is the number expected in the record after OK.
    w.chooseRow(list, 1);
    EXPECT_EQ(s.pressOk(w), kSaved);
    EXPECT_EQ(s.firm().STD_OPPNR, 11);
}

TEST(SystemSettings, TheOutsideRegisterGroupAndItsTestFollowTheTick) {
    Settings s;
    rv::RecordingLauncher launcher;
    // From here on program starts are only recorded, so the Test button starts nothing.
    rv::setLauncher(&launcher);
    auto w = s.open();
    w.chooseTab("Objekt");
    auto* group = SettingsOffice::after(w, w.find("Bruk eksternt kartotek"), rv::ui::ControlKind::Group);
    EXPECT_FALSE(w.visible(group));
    w.tick("Bruk eksternt kartotek", true);
    EXPECT_TRUE(w.visible(group));
    EXPECT_EQ(w.shown("Koble eksternt kartotek via:"), "Klientnr/referansenr");
    w.type("Ekstern datakilde (ODBC):", "Kartotek \"A\"").press("Test");
    // Taken away before the checks: a failed ASSERT leaves the test at once, and the launcher is a
    // local object that must not stay registered after its end.
    rv::setLauncher(nullptr);
    ASSERT_EQ(launcher.calls.size(), 1u);
    EXPECT_EQ(launcher.calls[0].program, "RVTM");
    // The arguments are compared as separate strings, so the quotes in the data source name must
    // arrive unchanged.
    EXPECT_EQ(launcher.calls[0].args, (std::vector<std::string>{"user=12", "action=TestDBOWin", "DSN_DBO=Kartotek \"A\""}));
    // The start also leaves a token of 20 characters in the handover file, next to the recorded
    // call.
    EXPECT_EQ(rv::getIni("Rvtm", "Token", "", rvhandover::kFile).size(), 20u);  // the start handed over first
    w.chooseTab("E-post");
    EXPECT_FALSE(w.visible(SettingsOffice::after(w, w.find("Bruk utvidede e-post funksjoner"), rv::ui::ControlKind::Group)));
    EXPECT_EQ(s.pressOk(w), kSaved);
    EXPECT_EQ(s.system("DBO", "Use_DBO"), "1");
    EXPECT_EQ(s.system("MAIL", "MailPortReceive"), "110");
}

// The secure fetch shows what the fetch does without the key (implicit on port 995) and is saved
// as chosen, with the password rule and the certificate file, and read back when the window opens.
TEST(SystemSettings, TheMailSecurityIsShownAsTheMailProgramsReadItAndSavedAsChosen) {
    Settings s;
    // Only the port is stored, so the window has to derive the security from it: 995 shows as
    // SSL/TLS.
    rv::putIni("MAIL", "MailPortReceive", "995", rvdb::GLO.SystemINI.str());
    auto w = s.open();
    w.chooseTab("E-post").tick("Bruk utvidede e-post funksjoner", true);
    EXPECT_EQ(w.shown("Sikker mottak:"), "SSL/TLS (port 995)");
    EXPECT_EQ(w.shown("Tillat passord uten sikker forbindelse"), "0");
    // Goes against what port 995 alone would give, so the later checks show that the stored choice
    // wins over the port.
    w.choose(w.find("Sikker mottak:"), "STLS").tick("Tillat passord uten sikker forbindelse", true);
    w.type("Sertifikatfil (CA):", "/etc/revikon/ca.pem");
    EXPECT_EQ(s.pressOk(w), kSaved);
    EXPECT_EQ(s.system("MAIL", "MailSecureReceive"), "1");
    EXPECT_EQ(s.system("MAIL", "MailPlainPassword"), "1");
    EXPECT_EQ(s.system("MAIL", "MailCAFile"), "/etc/revikon/ca.pem");
    EXPECT_EQ(mailReceiveSecurity(), ReceiveSecurity::Stls);
    w = s.open();
    w.chooseTab("E-post");
    EXPECT_EQ(w.shown("Sikker mottak:"), "STLS");
    EXPECT_EQ(w.shown("Sertifikatfil (CA):"), "/etc/revikon/ca.pem");
    // "Ingen" has to be stored as a value of its own: with the key missing, port 995 would be read
    // as SSL/TLS again.
    w.choose(w.find("Sikker mottak:"), "Ingen");
    EXPECT_EQ(s.pressOk(w), kSaved);
    EXPECT_EQ(mailReceiveSecurity(), ReceiveSecurity::None);
}

}  // namespace
}  // namespace rvframe
