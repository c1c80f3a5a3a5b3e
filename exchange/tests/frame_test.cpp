// The exchange programs' frame: the name split, the person list and the per-program table.

#include <string>

#include <algorithm>

#include "core/handover/start_token.h"
#include "runtime/base/ini.h"
#include "runtime/base/launcher.h"
#include "runtime/base/paths.h"
#include "exchange/tests/exchange_office.h"

namespace rvexchange::testing {
namespace {

// Tests the frame the exchange programs share, partly through plain functions and partly by
// running the programs in their windows. The window tests work in two rounds: one Robot hands over
// a start token, and a second runs startProgram and answers or closes what it opens. A token is
// stored under a section name, so the lookup from starter name to section and the programs' own
// table must agree. EXCHANGE, GLO, the ini entries and the tables are shared state: what one case
// sets is still there for the next case of the same test, so the order of cases matters.
TEST(ExchangeFrame, TheExportNameSplitsOnTheFileNameItself) {
    struct Case {
        const char* name;
        const char* folder;
        const char* base;
        // True when the base has eight characters, with or without an extension: EXPORT01 gives
        // true, EXP and the empty name false.
        bool eight;
    };
    // The folder keeps its closing separator, so folder + base rebuilds the path without its
    // extension. In the third row a cut at the first "." of the whole path would end at
    // "/srv/easy"; the extension must be sought after the last separator.
    const Case cases[] = {
        {"C:\\EASY\\DATA\\EXPORT01.TXT", "C:\\EASY\\DATA\\", "EXPORT01", true},
        {"/srv/easy/data/EXPORT01.TXT", "/srv/easy/data/", "EXPORT01", true},
        {"/srv/easy.v2/data/EXPORT01.TXT", "/srv/easy.v2/data/", "EXPORT01", true},  // a "." in a folder
        {"/srv/easy/EXP.TXT", "/srv/easy/", "EXP", false},
        {"/srv/easy/EXPORT01", "/srv/easy/", "EXPORT01", true},
        {"", "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SplitName s = splitExportName(c.name);
        EXPECT_EQ(s.folder, c.folder);
        EXPECT_EQ(s.base, c.base);
        EXPECT_EQ(s.eight, c.eight);
    }
}

}  // namespace
}  // namespace rvexchange::testing

namespace rvexchange::testing {
namespace {

using rvhandover::StartGrant;
// Compared character for character with what the Robot reads, so the leading space and the "|"
// belong to the expected text.
constexpr const char* kStartText = " Programmet skal startes via Revikon.| Programmet lukkes.";
constexpr const char* kReadOnly = " Du kan benytte Revikon til oppslag, men ikke til å opprette eller endre poster.";

TEST_F(Exchange, ThePersonListLeavesOutPassiveEmployeesAndGoesByNumber) {
    // The numbers are added out of order (9012, 9003, 9007), so a list that merely followed
    // insertion would fail the sort check below.
    rvframe::testing::addEmployee(9012, "Åse Aktiv");
    rvframe::testing::addEmployee(9003, "Bjørn Aktiv");
    rvframe::testing::addEmployee(9007, "Per Passiv", "P");
    std::vector<long> numbers;
    std::vector<std::string> names;
    for (const Person& p : personList()) {
        numbers.push_back(p.number);
        names.push_back(p.name);
    }
    EXPECT_TRUE(std::is_sorted(numbers.begin(), numbers.end()));
    // Counting by name keeps the checks independent of other employees in the list; exactly 1 also
    // catches a person listed twice.
    EXPECT_EQ(std::count(names.begin(), names.end(), "Per Passiv"), 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), "Bjørn Aktiv"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "Åse Aktiv"), 1);
}

TEST_F(Exchange, EachProgramOpensOnlyForItsOwnHandOverAndAReadOnlyUserWritesNothing) {
    office();
    const struct Case {
        Program program;
        // Fresh: handed over for this program. ByHand: nothing handed over. Twice: handed over,
        // then already taken once before the program starts. OtherProgram: handed over, but in
        // RvUni's section.
        enum { Fresh, ByHand, Twice, OtherProgram } token;
        bool readOnly;
        const char* title;  // "" the start message ends the program
    } cases[] = {
        {Program::Easy, Case::Fresh, false, "Overføring Revikon - InfoEasy+ (til versj. 1.3 og nyere)"},
        {Program::Uni, Case::Fresh, false, "Integrasjon Revikon  -  Uni"},
        {Program::Scenario, Case::Fresh, false, "Integrasjonsrutine Revikon  -  Scenario"},
        {Program::Visma, Case::Fresh, false, "Integrasjonsrutine Revikon  -  Visma"},
        {Program::Easy, Case::Fresh, true, "Overføring Revikon - InfoEasy+ (til versj. 1.3 og nyere)"},
        {Program::Easy, Case::ByHand, false, ""},
        {Program::Easy, Case::Twice, false, ""},
        {Program::Easy, Case::OtherProgram, false, ""},
    };
    // The ByHand case comes after two Easy starts that opened, so it also shows that a start uses
    // up its token: one left behind would open the window here.
    for (const Case& c : cases) {
        const ProgramDecl& d = programDecl(c.program);
        SCOPED_TRACE(std::string(d.name) + " " + std::to_string(c.token) + (c.readOnly ? " read-only" : ""));
        {
            rv::ui::Robot setUp;
            setUp.start([&] {
                const char* section = c.token == Case::OtherProgram ? "RvUni" : d.section;
                if (c.token != Case::ByHand) rvhandover::handOverStart(section, StartGrant{12, c.readOnly, 2});
                // Taking the token here plays the first start; the result is dropped because only
                // its being used up matters to the program started next.
                if (c.token == Case::Twice) (void)rvhandover::takeStart(d.section);
            });
            setUp.settle();
        }
        rv::ui::Robot r;
        // Atomic because it is set inside the function the Robot runs and read from the test body.
        std::atomic<bool> ended = false;
        r.start([&] {
            startProgram(c.program);
            ended = true;
        });
        // A refused start shows just the message: once Ok is answered no window may be open, and
        // there is nothing to close, hence the continue.
        if (!*c.title) {
            auto m = r.nextMessage();
            ASSERT_TRUE(m.ok());
            EXPECT_EQ(m.text(), kStartText);
            m.answer(rv::ui::button::Ok);
            r.settle();
            EXPECT_TRUE(r.openWindows().empty());
            continue;
        }
        auto w = r.window(c.title);
        ASSERT_TRUE(w.ok()) << r.lastError();
        EXPECT_FALSE(r.messagePending());
        // A read-only user still gets the window; the refusal comes at "&Start". No earlier case
        // presses that button, so an export file found afterwards could only come from this press.
        if (c.readOnly) {
            w.press("&Start");
            auto m = r.nextMessage();
            ASSERT_TRUE(m.ok());
            EXPECT_EQ(m.text(), kReadOnly);
            m.answer(rv::ui::button::Ok);
            r.settle();
            EXPECT_FALSE(fs::exists(target()));
        }
        // The close button's text differs per program ("&Avslutt", "Lukk", "&Lukk"), so it is
        // taken from the table. After it startProgram must return, which is what ended shows.
        w.press(d.closeText);
        r.settle();
        EXPECT_TRUE(ended);
    }
}

}  // namespace
}  // namespace rvexchange::testing

namespace rvexchange::testing {
namespace {

// An outside program: the [Programs] entry of programs.ini, else an absolute name; an argument list;
// a program named by neither is a failed start and nothing is run.
TEST_F(Exchange, AnOutsideProgramStartsByItsEntryOrAnAbsolutePathWithItsArguments) {
    rv::putIni("Programs", "MottakDKT.exe", "/opt/easy/MottakDKT", rv::joinPath(rv::windowsFolder(), "programs.ini"));
    const struct Case {
        const char* name;
        std::vector<std::string> args;
        bool started;
        const char* program;  // as run ("" none)
    } cases[] = {
        {"MottakDKT.exe", {"EXPORT01"}, true, "/opt/easy/MottakDKT"},
        {"RevSaldo.exe", {"12"}, false, ""},  // no entry, not a path: never looked up in PATH
        {"/opt/easy/RevSaldo", {"12; rm -rf /"}, true, "/opt/easy/RevSaldo"},  // one argument, no shell
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new recorder per case, so the calls counted below belong to this case alone.
        rv::RecordingLauncher launcher;
        rv::setOutsideLauncher(&launcher);
        EXPECT_EQ(startOutsideProgram(c.name, c.args), c.started);
        // The launcher is a local that the global setting points to. It is unset before the checks
        // because a failing ASSERT leaves the function at once and would otherwise leave the
        // setting pointing at a destroyed object.
        rv::setOutsideLauncher(nullptr);
        if (!*c.program) {
            EXPECT_TRUE(launcher.calls.empty());
            continue;
        }
        ASSERT_EQ(launcher.calls.size(), 1u);
        EXPECT_EQ(launcher.calls[0].program, c.program);
        EXPECT_EQ(launcher.calls[0].args, c.args);
        // The outside program is started without waiting for it to end.
        EXPECT_FALSE(launcher.calls[0].wait);
    }
}

}  // namespace
}  // namespace rvexchange::testing

namespace rvexchange::testing {
namespace {

// The section each program's start is handed over in, by the name its starters use, is the one the
// program takes.
TEST(ExchangeFrame, EachStarterHandsOverInTheProgramsOwnSection) {
    // Case and the ".exe " ending with its trailing space do not matter, but the whole name must
    // match: RVEASYX gives no section although it begins with RVEASY.
    const struct Case {
        const char* started;
        const char* section;
    } cases[] = {{"RvEasy.exe ", "RvEasy"}, {"RVEASY", "RvEasy"}, {"RvUni.exe ", "RvUni"}, {"RVUNI", "RvUni"},
                 {"RVSCENARIO", "RvScenario"}, {"RVVISMA", "RvVisma"}, {"RvAxapt", ""}, {"RVEASYX", ""}};
    for (const Case& c : cases) EXPECT_EQ(rvhandover::exchangeSection(c.started), c.section) << c.started;
    // Ties the two tables together: a program renamed or given a new section in one of them alone
    // fails here.
    for (Program p : {Program::Easy, Program::Uni, Program::Scenario, Program::Visma})
        EXPECT_EQ(rvhandover::exchangeSection(programDecl(p).name), programDecl(p).section);
}

}  // namespace
}  // namespace rvexchange::testing

namespace rvexchange::testing {
namespace {

// RVUNI's arguments: the journal's own accounting year (the next journal's never), else this year.
TEST_F(Exchange, UnisArgumentsCarryTheJournalsOwnYear) {
    history({{7, 301, 1001, 5001, "10.00", "250", 3000, 0, "Nei"}});
    // Journal 10 is the trap for journal 9, which has no rows: a lookup that stops at the first
    // key not below 9 lands here and would return 2031 unless it compares the journal number.
    addRow(HistFakt, [] {
        HIS.ID = 99;
        HIS.JOURNALNR = 10;
        HIS.FAKTURANR = 400;
        HIS.REGNSKAR = "2031";
    });
    GLO.OpenFileName = "/srv/uni/EXPORT01.TXT";
    // Worked out from today's date, so the expected value follows the calendar.
    const std::string thisYear = std::to_string(rv::yearOf(rv::today()));
    const struct Case {
        long journal;
        int expenses;
        std::vector<std::string> args;
    } cases[] = {
        {7, 0, {"/srv/uni/EXPORT01.TXT", "12", "2024"}},
        {7, 1, {"/srv/uni/EXPORT01.TXT", "12", "2024", "U"}},
        {9, 0, {"/srv/uni/EXPORT01.TXT", "12", thisYear}},  // journal 10 follows: not its year
        {11, 0, {"/srv/uni/EXPORT01.TXT", "12", thisYear}},
    };
    // uniArguments takes no parameters; it reads the journal and the expenses choice from EXCHANGE
    // and the file from GLO.OpenFileName. Journal 11 lies past the last row, so there the lookup
    // finds nothing at all. Expenses set to 1 appends "U" as a fourth argument.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.journal);
        EXCHANGE.JourNr = static_cast<int32_t>(c.journal);
        EXCHANGE.VELGUTLEGG = static_cast<uint8_t>(c.expenses);
        EXPECT_EQ(uniArguments(), c.args);
    }
}

}  // namespace
}  // namespace rvexchange::testing

namespace rvexchange::testing {
namespace {

// Each program's window as its table declares it: its groups, checks and fields shown, the others
// not there; RVUNI's three checks preset; in the employee series the person's file, journal and
// firm number, and the person group.
TEST_F(Exchange, EachProgramsWindowShowsWhatItsTableDeclares) {
    office();
    const struct Case {
        Program program;
        bool series;
        std::vector<std::string> shown, absent;
    } cases[] = {
        {Program::Easy, false,
         {"Fra Revikon til InfoEasy", "Fra InfoEasy til Revikon", "Hent inn utlegg", "&Hjelp", "Katalog for InfoEasy :",
          "Firmanr i InfoEasy:", "Overfør Klient", "Overfør Oppdrag", "&Avslutt", "Versjon 3    (14.02.06)"},
         {"Hent inn øk.info", "Internfaktura transer", "H.bokskonto kunder:", "Filnavn :", "Velg person", "SQL"}},
        {Program::Uni, false,
         {"Fra Revikon til Uni", "Fra Uni til Revikon", "Hent inn utlegg", "Hent inn øk.info", "Firma i Uni :", "Lukk"},
         {"&Hjelp", "Katalog for InfoEasy :", "Internfaktura transer", "Filnavn :"}},
        {Program::Scenario, false,
         {"Fra Revikon til Scenario", "H.bokskonto kunder:", "Filnavn :", "Firma i  Scenario :", "&Lukk"},
         {"Hent inn utlegg", "Overfør Oppdrag", "&Hjelp", "Bokføringsdato :"}},
        {Program::Visma, false, {"Fra Revikon til Visma", "Bokføringsdato :", "Filnavn :", "&Lukk"},
         {"Hent inn utlegg", "Overfør Oppdrag", "H.bokskonto kunder:"}},
        {Program::Easy, true, {"Velg person"}, {}},
    };
    for (const Case& c : cases) {
        const ProgramDecl& d = programDecl(c.program);
        SCOPED_TRACE(std::string(d.name) + (c.series ? " in the series" : ""));
        // Turns on one series per employee for the firm and is not undone, so this case has to
        // stay last: a case after it would also run in the series.
        if (c.series) {
            firm([] { OPL.ANSATTSERIE = "1"; });
            addRow(ANSKART, [] {
                // The same number as in the StartGrant below, which makes this employee the one
                // who starts the program.
                ANS.ANSATTNR = 12;
                ANS.ANSATTNAVN = "Per Serie";
                ANS.ANSAKTIV = "A";
                ANS.ANSEXPFIL = "/srv/per/PERSERIE.TXT";
                ANS.ANSJNR = 41;
                ANS.ANSEAFIRM = 77;
            });
        }
        {
            rv::ui::Robot setUp;
            setUp.start([&] { rvhandover::handOverStart(d.section, StartGrant{12, false, 2}); });
            setUp.settle();
        }
        rv::ui::Robot r;
        std::atomic<bool> ended = false;
        r.start([&] {
            startProgram(c.program);
            ended = true;
        });
        auto w = r.window(d.title);
        ASSERT_TRUE(w.ok()) << r.lastError();
        EXPECT_FALSE(r.messagePending());
        std::vector<std::string> texts;
        {
            // The program is running while its controls are read, so the runtime lock is held for
            // the walk.
            rv::RuntimeLock::Hold lock;
            // Hidden controls are left out, so a text counts as absent whether its control is
            // hidden or was never made.
            for (rv::ui::Control* control : w.get()->allControls())
                if (!control->hidden()) texts.push_back(control->text());
        }
        for (const std::string& t : c.shown) EXPECT_NE(std::find(texts.begin(), texts.end(), t), texts.end()) << t;
        for (const std::string& t : c.absent) EXPECT_EQ(std::find(texts.begin(), texts.end(), t), texts.end()) << t;
        const bool preset = c.program == Program::Uni;
        // Uni needs all three checks on; for the others it is enough that one is off. Scenario
        // runs after Uni on the same EXCHANGE, so Uni's presets must not carry over.
        EXPECT_EQ(EXCHANGE.OVKUN == 1 && EXCHANGE.OVOPPDR == 1 && EXCHANGE.FAKTINFO == 1, preset);
        if (c.series) {
            EXPECT_EQ(EXCHANGE.EKSPFILNAVN, "/srv/per/PERSERIE.TXT");
            // The person's file is split like any export name: "/srv/per/PERSERIE.TXT" gives the
            // folder "/srv/per/" and the base "PERSERIE".
            EXPECT_EQ(EXCHANGE.PATHNAVN, "/srv/per/");
            EXPECT_EQ(EXCHANGE.MOTTAKNAVN, "PERSERIE");
            EXPECT_EQ(EXCHANGE.JourNr, 41);
            EXPECT_EQ(EXCHANGE.EASYFIRMA, 77);
            EXPECT_EQ(EXCHANGE.ANSNAVN, "Per Serie");
            EXPECT_EQ(EXCHANGE.ANAVN, "Per Serie");  // the list opens on the person who started it
        } else {
            // Outside the series the file, journal and firm number are the office's own, not an
            // employee's.
            EXPECT_EQ(EXCHANGE.EKSPFILNAVN, target());
            EXPECT_EQ(EXCHANGE.JourNr, 7);
            EXPECT_EQ(EXCHANGE.EASYFIRMA, 12);
        }
        w.press(d.closeText);
        r.settle();
        EXPECT_TRUE(ended);
    }
}

}  // namespace
}  // namespace rvexchange::testing
