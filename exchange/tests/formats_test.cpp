// RVUNI's, RVSCENARIO's and RVVISMA's exports: one fixture journal through one Start into a real
// file equals each format's golden file byte for byte; a second run writes what each format
// writes again; "Avbryt" and a failure at the commit leave file and marks as they were; the
// parameter records of the four formats; the postings balance under each format's rules; RVUNI's
// program starts only after its exports have been written.

#include <random>
#include <string>

#include "exchange/easy/exports.h"
#include "exchange/scenario/exports.h"
#include "exchange/tests/exchange_office.h"
#include "exchange/uni/exports.h"
#include "exchange/visma/exports.h"
#include "invoicing/journal/journal.h"
#include "runtime/base/ini.h"
#include "runtime/base/launcher.h"
#include "runtime/base/paths.h"
#include "runtime/base/runtime_lock.h"
#include "core/handover/start_token.h"

namespace rvexchange::testing {
namespace {

using rv::storage::ExportRun;

std::string golden(const char* name) { return readFile(std::string(EXCHANGE_TEST_DATA) + "/" + name); }

// The formats' fixture: journal 7 with VAT codes "250", "NEI" and "125", an invoice whose lines
// alternate between departments 12 and 14, a credit note, a 0.40 invoice, roundings that cancel,
// two VAT codes and two periods on account 3000, a line sent before, a lower-case "nei"; journal
// 8 beside it; customers 99999, of category "B", of status "Passiv", and one with a '"' in its name.
struct Formats : Exchange {
    Formats() {
        EXCHANGE.KUNDEKONTO = 1500;
        EXCHANGE.BOKDATO = rv::makeDate(31, 3, 2024);
    }
    void journal() {
        customer(1001, "Ås Bygg AS", "A", "Vanlig", 0);
        customer(1002, "Kari \"KN\" Nordmann", "A", "", 0);
        customer(1005, "Bedrift B", "B", "Vanlig", 0);
        customer(1006, "Passiv AS", "A", "Passiv", 0);
        customer(1007, "Sendt Før AS", "A", "Vanlig", 1);
        customer(99999, "Kontantkunde", "A", "Vanlig", 0);
        assignment(5001, "AASBYGG", "Årsoppgjør 2024", "A", 0);
        assignment(5002, "NORDMANN", "", "P", 0);
        history({{7, 400, 1001, 5001, "80.00", "250", 3000, 12, "Ja"},
                 {7, 401, 1001, 5001, "1000.00", "250", 3000, 12, "Nei"},
                 {7, 401, 1001, 5001, "10.10", "NEI", 3900, 14, "nei"},
                 {7, 401, 1001, 5001, "100.00", "125", 3000, 12, "Nei"},
                 {7, 402, 1002, 5002, "-500.00", "250", 3000, 12, "Nei"},
                 {7, 403, 1002, 5002, "0.40", "NEI", 3900, 12, "Nei"},
                 {7, 404, 1001, 5001, "200.00", "250", 3000, 12, "Nei", "04"},
                 {8, 405, 1001, 5001, "50.00", "250", 3000, 12, "Nei"}});
    }
    std::vector<std::string> start(Program p, ExportsDone* done = nullptr) {
        return run(
            [&] {
                const ExportsDone d = runExports(programDecl(p));
                if (done) *done = d;
            },
            [](const std::string&) { return rv::ui::button::Yes; });
    }
};

struct FreshFormats : Formats {
    void TestBody() override {}
};

// The lines of a file, each with its CR LF.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> out;
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find("\r\n", at);
        out.push_back(text.substr(at, end - at + 2));
        at = end + 2;
    }
    return out;
}

TEST_F(Formats, TheJournalReachesEachFormatsFileAsItsGoldenFile) {
    const rv::FixedNow now(rv::makeDate(2, 4, 2024));
    const std::string his = "400/3000:Ja 401/3000:Ja 401/3900:Ja 401/3000:Ja 402/3000:Ja 403/3900:Ja 404/3000:Ja 405/3000:Nei ";
    const struct Case {
        Program program;
        const char* golden;
        std::vector<std::string> notes;  // told before the lines written
        int lines;
        std::string marks;
        std::vector<int> again;  // the golden file's lines a second run writes again
    } cases[] = {
        {Program::Uni, "uni_journal7.txt", {}, 17,
         "1001:1 1002:1 1005:0 1006:0 1007:1 99999:1 5001:1 5002:0 " + his, {}},
        {Program::Scenario, "scenario_journal7.txt", {}, 17,
         "1001:1 1002:1 1005:1 1006:1 1007:1 99999:1 5001:0 5002:0 " + his, {}},
        {Program::Visma, "visma_journal7.txt",
         {"Merk før overføringen:|Kunde 1002: \"Kari \"KN\" Nordmann\" skrives med blank for skilletegnet|Vil du "
          "overføre likevel?"},
         23,
         "1001:1 1002:1 1005:1 1006:1 1007:1 99999:0 5001:0 5002:0 " + his, {0, 1, 4, 5, 6, 7, 8, 9, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(programDecl(c.program).name);
        FreshFormats f;
        f.journal();
        ExportsDone done;
        const std::vector<std::string> told = f.start(c.program, &done);
        EXPECT_EQ(done.outcome, ExportRun::Done);
        std::vector<std::string> expectedTold = c.notes;
        expectedTold.push_back(std::to_string(c.lines) + " linjer skrevet til " + target());
        EXPECT_EQ(told, expectedTold);
        EXPECT_EQ(readFile(target()), golden(c.golden));
        EXPECT_EQ(f.marks(), c.marks);
        // A second run: the marks keep the journal and the customers out.
        f.start(c.program, &done);
        std::string expected = golden(c.golden);
        const std::vector<std::string> lines = linesOf(expected);
        for (int i : c.again) expected += lines.at(static_cast<size_t>(i));
        EXPECT_EQ(readFile(target()), expected);
    }
}

// The customer steps as the Parts select: RVUNI's lead line only when the first customer of
// category "A" is ordinary, nothing without such a customer; with "Alle" RVSCENARIO and RVVISMA tag
// every customer they read but 99999 and write only the ordinary ones of category "A".
TEST_F(Formats, TheCustomerStepsSelectWriteAndTagAsEachFormatSays) {
    const struct Case {
        const char* name;
        Program program;
        bool all;
        std::function<void(Formats&)> set;
        std::vector<std::string> starts;  // each line's first 8 characters
        const char* marks;
    } cases[] = {
        {"RVUNI: the first is passive", Program::Uni, false,
         [](Formats& f) {
             f.customer(1006, "Passiv AS", "A", "Passiv", 0);
             f.customer(1001, "Ås Bygg AS", "A", "Vanlig", 0);
         },
         {"8J  1001"}, "1006:0 1001:1 "},
        {"RVUNI: no customer of category A", Program::Uni, false,
         [](Formats& f) { f.customer(1005, "Bedrift B", "B", "Vanlig", 0); }, {}, "1005:0 "},
        {"RVSCENARIO with Alle", Program::Scenario, true,
         [](Formats& f) {
             f.customer(1001, "Ås Bygg AS", "A", "Vanlig", 1);
             f.customer(1005, "Bedrift B", "B", "Vanlig", 0);
             f.customer(1006, "Passiv AS", "A", "Passiv", 0);
             f.customer(99999, "Kontantkunde", "A", "Vanlig", 0);
         },
         {"00000202"}, "1001:1 1005:1 1006:1 99999:0 "},
        {"RVSCENARIO without Alle, every customer tagged", Program::Scenario, false,
         [](Formats& f) { f.customer(1001, "Ås Bygg AS", "A", "Vanlig", 1); }, {}, "1001:1 "},
        {"RVVISMA with Alle", Program::Visma, true,
         [](Formats& f) {
             f.customer(1001, "Ås Bygg AS", "A", "Vanlig", 1);
             f.customer(99999, "Kontantkunde", "A", "Vanlig", 0);
         },
         {"@Actor (", "", "\"  1001\""}, "1001:1 99999:0 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshFormats f;
        c.set(f);
        EXCHANGE.OVOPPDR = EXCHANGE.FAKTINFO = 0;
        EXCHANGE.OVERFALLEK = c.all ? 1 : 0;
        const rv::FixedNow now(rv::makeDate(2, 4, 2024));
        f.start(c.program);
        std::vector<std::string> starts;
        for (const std::string& l : linesOf(readFile(target()))) starts.push_back(l.substr(0, std::min<size_t>(8, l.size() - 2)));
        EXPECT_EQ(starts, c.starts);
        EXPECT_EQ(f.marks(), c.marks);
    }
}

// With departments off an invoice is one customer posting; a rounding that does not cancel is
// one rounding line, on the debit side for an invoice rounded down, as each format writes it.
TEST_F(Formats, ARoundingThatDoesNotCancelIsOneRoundingLine) {
    const struct Case {
        Program program;
        size_t lines;
        std::string rounding;
    } cases[] = {
        {Program::Uni, 3,
         // to position 77, BLANK1 and RHF blank, MOTKOPPLYSN 0, the amounts, the text, the fixed zeros
         "7    72024 3        7         20240315         30H  7790  0" + std::string(6, ' ') + "     0     0" +
             std::string(17, ' ') + "     0          0.30NOK   100.000          0.30Fra RV-Fakt " +
             "     0     0        0      .00     0  0    .00 0"},
        {Program::Scenario, 3,
         "0000020240300000007202403152024031500007790000000000000" "0" + std::string(40, ' ') + "00000000000000000000" "0" +
             std::string(40, ' ') + "000000000001Fra Revikon (avrund)000000000030000000000000000000000300NOK" +
             std::string(30, '0') + std::string(175, ' ')},
        {Program::Visma, 10,
         "\"7\" \"7\" \"20240331\" \"11\" \"Fra Rv-Fakt\" \"3\" \"7790\" \"0\" \"0\" \"0\" \"0\" \"47\" \"100\" \"0,30\" \"0,30\" \"0\" \"0\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(programDecl(c.program).name);
        FreshFormats f;
        f.firm([] { OPL.BRUKAVD = ""; });
        f.history({{7, 501, 1001, 5001, "1000.30", "NEI", 3000, 12, "Nei"}, {7, 501, 1001, 5001, "100.00", "NEI", 3000, 14, "Nei"}});
        EXCHANGE.OVKUN = EXCHANGE.OVOPPDR = 0;
        f.start(c.program);
        const std::vector<std::string> lines = linesOf(readFile(target()));
        ASSERT_EQ(lines.size(), c.lines);
        EXPECT_EQ(lines[c.lines - 2], c.rounding + "\r\n");
    }
}

// RVUNI takes the firm's switches from the firm record as stored, not from the program's copy.
TEST_F(Formats, UniTakesTheFirmsSwitchesFromTheStoredRecord) {
    history({{7, 401, 1001, 5001, "100.00", "NEI", 3000, 12, "Nei"}, {7, 401, 1001, 5001, "50.00", "NEI", 3900, 14, "Nei"}});
    GLOP.F.BRUKAVD = "";  // the copy says no departments; the record says "1"
    EXCHANGE.OVKUN = EXCHANGE.OVOPPDR = 0;
    start(Program::Uni);
    const std::vector<std::string> lines = linesOf(readFile(target()));
    ASSERT_EQ(lines.size(), 4u);  // a customer-ledger line per department, a ledger line per account
    EXPECT_EQ(lines[0].substr(50, 9), "  1001 12");
    EXPECT_EQ(lines[1].substr(50, 9), "  1001 14");
}

// What the formats cannot write as it stands is named before anything is written (with the
// choice to stop), or refuses the run.
TEST_F(Formats, WhatDoesNotFitIsNamedOrRefusedBeforeWriting) {
    const struct Case {
        const char* name;
        Program program;
        std::function<void(Formats&)> set;
        bool customers;
        std::vector<std::string> told;
    } cases[] = {
        {"Scenario: an invoice's customer is missing", Program::Scenario,
         [](Formats& f) { f.history({{7, 410, 4242, 0, "100.00", "0", 3000, 0, "Nei"}}); }, false,
         {"Merk før overføringen:|Kunde 4242 finnes ikke (faktura 410): navn og adresse blir blanke|Vil du overføre likevel?",
          "2 linjer skrevet til "}},
        {"Scenario: an account of nine digits", Program::Scenario,
         [](Formats& f) { f.history({{7, 411, 4242, 0, "100.00", "0", 123456789, 0, "Nei"}}); }, false,
         {"Scenariolinje, felt KREDITKONTO: tallet 123456789 får ikke plass i 8 tegn. Ingenting er overført."}},
        {"Visma: R7 of a missing customer", Program::Visma,
         [](Formats& f) { f.history({{7, 410, 4242, 0, "100.00", "0", 3000, 12, "Nei"}}); }, false,
         {"Merk før overføringen:|Kunde 4242 finnes ikke (faktura 410): R7 blir 0|Vil du overføre likevel?",
          "9 linjer skrevet til "}},
        {"Visma: a customer number of seven digits", Program::Visma,
         [](Formats& f) { f.customer(1234567, "Sju Siffer AS", "A", "Vanlig", 0); }, true,
         {"Actor, felt CustNo: tallet 1234567 får ikke plass i 6 tegn. Ingenting er overført."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshFormats f;
        c.set(f);
        EXCHANGE.OVKUN = c.customers ? 1 : 0;
        EXCHANGE.FAKTINFO = c.customers ? 0 : 1;
        const std::string before = f.marks();
        ExportsDone done;
        std::vector<std::string> told = c.told;
        for (std::string& t : told)
            if (t.size() > 12 && t.substr(t.size() - 12) == "skrevet til ") t += target();
        EXPECT_EQ(f.start(c.program, &done), told);
        const bool written = done.outcome == ExportRun::Done;
        EXPECT_EQ(fs::exists(target()), written);
        if (!written) {
            EXPECT_EQ(f.marks(), before);
        }
    }
}

}  // namespace
}  // namespace rvexchange::testing

namespace rvexchange::testing {
namespace {

using rv::storage::ExportRun;
using Rounding = rvfakt::JournalRules::Rounding;

// The parameter records of the four formats, for the firm's switches on and off.
TEST_F(Formats, TheParameterRecordsOfTheFormats) {
    const struct Row {
        const rvfakt::JournalFormat& (*format)();
        const char* name;
        bool switches;  // departments and dimension B on
        bool byDepartment, assignment, department, vat, period, texts;
        const char* separators;
        const char* progress;
    } rows[] = {
        {easyJournal, "EasyRegn", true, false, true, true, true, true, false, "", "Eksport av faktura til regnskap"},
        {easyJournal, "EasyRegn", false, false, false, false, true, true, false, "", "Eksport av faktura til regnskap"},
        {uniJournal, "UNI", true, true, true, true, true, true, false, "", "Eksport av faktura til regnskap"},
        {uniJournal, "UNI", false, false, false, false, true, true, false, "", "Eksport av faktura til regnskap"},
        {scenarioJournal, "Scenario", true, true, false, true, true, true, true, "", "Eksport av faktura til regnskap"},
        {scenarioJournal, "Scenario", false, false, false, false, true, true, true, "", "Eksport av faktura til regnskap"},
        {vismaJournal, "Visma", true, true, true, true, true, true, false, "\"", "Eksport av faktura til regnskap"},
        {vismaJournal, "Visma", false, false, false, false, true, true, false, "\"", "Eksport av faktura til regnskap"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.name) + (r.switches ? " on" : " off"));
        firm([&] {
            OPL.BRUKAVD = r.switches ? "1" : "";
            OPL.BRUK_DIMB = r.switches ? "" : "N";
        });
        const rvfakt::JournalFormat& f = r.format();
        EXPECT_STREQ(f.name, r.name);
        EXPECT_EQ(f.rules.rounding, Rounding::AtClose);
        EXPECT_FALSE(f.rules.zeroInvoices);
        EXPECT_FALSE(f.rules.ledgerPerLine);
        EXPECT_FALSE(f.rules.skipZeroLines);
        EXPECT_FALSE(f.rules.kid);
        EXPECT_EQ(f.rules.invoiceByDepartment, r.byDepartment);
        EXPECT_EQ(f.rules.groupByAssignment, r.assignment);
        EXPECT_EQ(f.rules.groupByDepartment, r.department);
        EXPECT_EQ(f.rules.groupByVatCode, r.vat);
        EXPECT_EQ(f.rules.groupByPeriod, r.period);
        EXPECT_EQ(f.customerTexts, r.texts);
        EXPECT_STREQ(f.separators, r.separators);
        EXPECT_STREQ(f.customerText, r.progress);
        EXPECT_STREQ(f.ledgerText, "Eksport av hovedboksposter til regnskap");
        EXPECT_EQ(f.estimate, 300);
    }
}

// Over random journals, for each format's rules: the customer postings plus the rounding posting
// equal the ledger postings with the sign reversed.
TEST_F(Formats, EachFormatsPostingsBalance) {
    for (auto format : {easyJournal, uniJournal, scenarioJournal, vismaJournal}) {
        SCOPED_TRACE(format().name);
        expectBalancedPostings(format().rules, 123, 200);
    }
}

// "Avbryt" in the first progress window, and a failure at the commit: file and marks as they were.
TEST_F(Formats, AvbrytOrAFailureAtTheCommitLeavesFileAndMarksAsTheyWere) {
    journal();
    const std::string before = marks();
    for (Program p : {Program::Uni, Program::Scenario, Program::Visma}) {
        SCOPED_TRACE(programDecl(p).name);
        {
            const std::vector<std::string> told = cancelled([p] { runExports(programDecl(p)); }, 1);
            EXPECT_EQ(told, (std::vector<std::string>{"Overføringen er avbrutt: eksportfilen og merkene er som før."}));
            EXPECT_FALSE(fs::exists(target()));
            EXPECT_EQ(marks(), before);
        }
        rv::setFault("export.commit", rv::FaultAction::Fail);
        ExportsDone done;
        const std::vector<std::string> told = start(p, &done);
        rv::clearFaults();
        EXPECT_EQ(done.outcome, ExportRun::Failed);
        EXPECT_FALSE(fs::exists(target()));
        EXPECT_EQ(marks(), before);
    }
}

// RVSCENARIO and RVVISMA show the export file in "Filnavn :": a name typed there is the file that
// "&Start" writes, and the firm's file the entry started with is left alone.
TEST_F(Formats, TheFileTypedInTheWindowIsTheOneWritten) {
    for (Program p : {Program::Scenario, Program::Visma}) {
        SCOPED_TRACE(programDecl(p).name);
        FreshFormats f;
        f.journal();
        const std::string typed = fs::absolute("ut/annet.txt").string();
        const std::vector<std::string> told = startAndRun(
            p,
            [&](rv::ui::Robot::WindowRef& w) {
                EXPECT_EQ(w.shown(EXCHANGE.EXT_Filnavn), target());
                w.type(EXCHANGE.EXT_Filnavn, typed);
                w.tick(EXCHANGE.OVKUN, true).tick(EXCHANGE.FAKTINFO, true);
                if (p == Program::Scenario) w.type(EXCHANGE.KUNDEKONTO, "1500");
                rv::RuntimeLock::Hold lock;
                EXCHANGE.BOKDATO = rv::makeDate(31, 3, 2024);
            },
            [](const std::string& text) { return text.rfind("Merk", 0) == 0 ? rv::ui::button::Yes : -1; });
        ASSERT_EQ(told.size(), 1u);
        EXPECT_NE(told[0].find(" linjer skrevet til " + typed), std::string::npos) << told[0];
        EXPECT_NE(readFile(typed), "");
        EXPECT_FALSE(fs::exists(target()));
    }
}

// RVUNI's "&Start": UNI's program with its arguments (" U" with the expenses) once the exports are
// written, or when none was chosen; never after a failed export.
TEST_F(Formats, UnisProgramStartsOnlyAfterItsExportsAreWritten) {
    const struct Case {
        const char* name;
        bool exports, expenses, fail;
        std::vector<std::string> args;  // after the file name; empty: not started
    } cases[] = {
        {"exports", true, false, false, {"12", "2024"}},
        {"exports and expenses", true, true, false, {"12", "2024", "U"}},
        {"no export", false, false, false, {"12", "2024"}},
        {"a failed export", true, false, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshFormats f;
        f.journal();
        f.firm([] { OPL.UTLEGGART = 1; });
        rv::putIni("OKO", "UniMExecute", "/opt/uni/UniM", GLO.SystemINI.clip());
        {
            rv::ui::Robot setUp;
            setUp.start([&] { rvhandover::handOverStart(programDecl(Program::Uni).section, rvhandover::StartGrant{12, false, 2}); });
            setUp.settle();
        }
        rv::RecordingLauncher launcher;
        rv::setOutsideLauncher(&launcher);
        if (c.fail) rv::setFault("export.commit", rv::FaultAction::Fail);
        rv::ui::Robot r;
        std::atomic<bool> ended = false;
        r.start([&] {
            startProgram(Program::Uni);
            ended = true;
        });
        auto w = r.window(programDecl(Program::Uni).title);
        ASSERT_TRUE(w.ok()) << r.lastError();
        if (!c.exports) w.tick(EXCHANGE.OVKUN, false).tick(EXCHANGE.OVOPPDR, false).tick(EXCHANGE.FAKTINFO, false);
        if (c.expenses) w.tick(EXCHANGE.VELGUTLEGG, true);
        w.press("&Start");
        // The progress windows run on the clock; every message is answered ("&Avbryt" to UNI's wait).
        for (int i = 0; i < 300; ++i) {
            while (r.messagePending()) {
                auto m = r.nextMessage();
                m.answer(m.text().rfind("Fortsett", 0) == 0 ? 2 : rv::ui::button::Ok);
            }
            r.advanceClock(10);
        }
        rv::clearFaults();
        rv::setOutsideLauncher(nullptr);
        w.press(programDecl(Program::Uni).closeText);
        r.settle();
        EXPECT_TRUE(ended);
        if (c.args.empty()) {
            EXPECT_TRUE(launcher.calls.empty());
            continue;
        }
        ASSERT_EQ(launcher.calls.size(), 1u);
        EXPECT_EQ(launcher.calls[0].program, "/opt/uni/UniM");
        std::vector<std::string> args(launcher.calls[0].args.begin() + 1, launcher.calls[0].args.end());
        EXPECT_EQ(args, c.args);
    }
}

}  // namespace
}  // namespace rvexchange::testing
