// KOPIER and CLONERX in this process: the three export files of a fixture byte for byte (code page
// 865) against golden files, the marks, a second run of the day, the import of ulvaimp.txt through
// the import path, "Begynn" without stage lines, the daily start window on the test clock, what
// CLONERX does otherwise, a failure in the export unit, and a folder setting left empty.

#include "exchange/ulvaro/ulvaro.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/frame/tests/office.h"
#include "data/integrity/tableuse.h"
#include "exchange/tests/exchange_office.h"
#include "rvdb/dictionary.h"
#include "runtime/base/dates.h"
#include "runtime/base/faults.h"
#include "runtime/base/ini.h"
#include "runtime/base/paths.h"
#include "runtime/base/text.h"
#include "runtime/report/printer.h"
#include "runtime/storage/tests/test_tables.h"
#include "runtime/ui/headless.h"

namespace rvexchange {
namespace {

namespace fs = std::filesystem;
using namespace rvdb;
using rv::Dec;
using rvframe::testing::addRow;

using testing::readFile;

// Splits at CR LF and drops the terminators. A final CR LF adds no empty element, so a file of
// four terminated lines gives four strings. Blank lines in between are kept as empty strings, and
// a tail without CR LF comes back as the last element, since substr clamps the overlong count that
// npos gives.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> out;
    for (size_t from = 0; from < text.size();) {
        const size_t end = text.find("\r\n", from);
        out.push_back(text.substr(from, end - from));
        if (end == std::string::npos) break;
        from = end + 2;
    }
    return out;
}

// The test clock of the daily timing: the run's waits move it on.
std::atomic<int32_t> testClock{1};
// The first function tells the time and the second stands in for sleeping: it adds the requested
// hundredths to testClock and returns at once. A run that waits out the start window therefore
// takes no real time, and a test can read from testClock how long it waited. The value is not
// wrapped at midnight.
ClaimClock steppedClock() {
    return {[] { return testClock.load(); }, [](int hundredths) { testClock += hundredths; }};
}

// The fixed day of the tests: now_ is built from it, so it is the date expected in the sent marks,
// in OPPIMPDATO and, written as 14/03/2024, in ulvamel.txt and the stage log.
const int32_t kToday = rv::makeDate(14, 3, 2024);

// Gives each test its own office folders, settings and rows, and puts the process-wide clock,
// print service and faults under the test's control. The destructor has to undo whatever the
// constructor or a test sets globally.
class Ulvaro : public ::testing::Test {
protected:
    // The settings are written before any run reads them. Three separate folders let a test tell
    // imports, exports and logs apart. Both now_ and testClock stand at 09:05, well outside the
    // default start window just after midnight.
    Ulvaro() : now_(kToday, rv::makeClock(9, 5)) {
        for (const char* f : {"inn", "ut", "data"}) fs::create_directories(office_.path(f));
        setting("fraulva", office_.path("inn"));
        setting("tilulva", office_.path("ut"));
        setting("dataplass", office_.path("data"));
        // The service is registered by address, so printed_ must live until the destructor has
        // taken the registration back.
        rv::report::setPrintService(&printed_);
        testClock = rv::makeClock(9, 5);
        setUlvaroClock(steppedClock);
        fixture();
    }
    // The body runs before the members are destroyed, so the pointer to printed_ is withdrawn
    // while the object still exists. Faults and the clock are global as well and would otherwise
    // carry over into the next test.
    ~Ulvaro() override {
        rv::clearFaults();
        setUlvaroClock(nullptr);
        rv::report::setPrintService(nullptr);
    }
    // Writes to [kopierfra] in the KOPIER.INI of the test's Windows folder. A later call for the
    // same key replaces the constructor's value, as the test with the empty tilulva does. The
    // CLONERX run finds its folders through these settings too.
    void setting(const char* key, const std::string& value) {
        rv::putIni("kopierfra", key, value, rv::joinPath(office_.windowsFolder(), "KOPIER.INI"));
    }
    // The contents come back as raw bytes, in code page 865 for the exported text, so expected
    // text with Norwegian letters must be converted before it is compared.
    std::string out(const char* name) const { return readFile(rv::joinPath(office_.path("ut"), name)); }
    std::string data(const char* name) const { return readFile(rv::joinPath(office_.path("data"), name)); }
    static std::string golden(const char* name) { return readFile(std::string(EXCHANGE_TEST_DATA) + "/ulvaro/" + name); }

    // Customers (one of category "P", one a contact, one of an unknown country), two assignments,
    // and four transactions: two to send, one without an activity, one sent before.
    static void fixture() {
        // The lambda fills the global record buffer of the table that addRow stores. NO is the one
        // country added, which makes XX on customer 1004 a code without a country row.
        addRow(LAND, [] {
            LAN.LANDKODE = "NO";
            LAN.LANDBESKR = "Norge";
        });
        addRow(BRANSJE, [] {
            BRA.BRANSJENR = 12;
            BRA.BRANSJENAVN = "Bygg og anlegg";
        });
        // The arguments are the fields the selection and the lookups depend on; the rest is the
        // same for all four customers. KOPIER is expected to send two of them: 1002 drops out by
        // its category P and 1003 by its status Kontakt.
        auto customer = [](long nr, const char* name, const char* status, const char* category, const char* country) {
            addRow(KUNKART, [&] {
                KUN.KUNDENUMMER = nr;
                KUN.KUNDENAVN = name;
                KUN.KUNADR1 = "Storgata 1";
                KUN.KUNADR2 = "Postboks 7";
                KUN.KUNPOSTNR = "7010";
                // The text has 36 characters, one more than fits, so it is the final z that goes.
                KUN.KUNPOSSTED = "Trondheim med et langt stedsnavn xyz";  // cut to the field's 35
                KUN.KUNLAND = country;
                KUN.KUNBRANSJE = 12;
                KUN.KUNDESORT = "SORT";
                KUN.KUNDLTLF = "73000000";
                KUN.KUNDLFAX = "73000001";
                KUN.KUNDLEM = "post@example.no";
                KUN.KUNFORETAK = "912345678";
                KUN.KUNANSVAR = 12;
                KUN.KUNPERSNR = "";
                KUN.KUNKATEGORI = category;
                KUN.KUNSTATUS = status;
                KUN.KUNREVISOR = "Att. Øystein Ærlig";
            });
        };
        customer(1001, "Ås Bygg AS", "Vanlig", "A", "NO");
        customer(1002, "Passiv Kunde AS", "Vanlig", "P", "NO");
        customer(1003, "Bare Kontakt", "Kontakt", "A", "NO");
        customer(1004, "Utland Ltd", "Vanlig", "A", "XX");
        addRow(OPPDRAG, [] {
            OPP.OPPDRAGNR = Dec(5001);
            // The ø exists in code page 865 but not in 437, so a conversion with the wrong page
            // would not give the same bytes.
            OPP.OPPDRAGTXT = "Årsoppgjør 2023";
            OPP.OPPDRKND = 1001;
            OPP.OPPKORT = "AARS";
            OPP.OPPSTART = Dec(rv::makeDate(1, 1, 2024));
            // A decimal field with a fraction, whereas OPPSTART above holds the whole number of a
            // date.
            OPP.OPPFRIST = *Dec::parse("80100.75");
            OPP.OPPANSVAR = 12;
            OPP.OPPSAKBEH = 7;
            OPP.OPPSTATUS = "A";
            OPP.OPPATTN = "Attention: en linje på mer enn trettifem tegn";  // 40 characters
            OPP.OPPHGRPNR = Dec(3);
            OPP.OPPUGRPNR = Dec(31);
        });
        // A sparse assignment with three fields set, belonging to customer 1004, whose country is
        // unknown. It is the second of the two assignments the run is expected to count.
        addRow(OPPDRAG, [] {
            OPP.OPPDRAGNR = Dec(5002);
            OPP.OPPDRAGTXT = "Regnskap";
            OPP.OPPDRKND = 1004;
        });
        // All transactions belong to assignment 5001 and customer 1001. They differ in what
        // decides the export: activity 0 means none, and sent goes to TRAOVERDATO, where 0 means
        // not yet sent.
        auto transaction = [](long id, long activity, const char* hours, const char* rate, const char* amount, const char* text,
                              int32_t sent) {
            addRow(TRAKART, [&] {
                TRA.ID = id;
                TRA.TRAAAR = 2024;
                TRA.TRAOPPDRAG = Dec(5001);
                TRA.TRAPERIODE = 3;
                TRA.TRAANSATTNR = 12;
                TRA.TRAKUNDE = 1001;
                TRA.TRAARBART = static_cast<int16_t>(activity);
                TRA.TRAKAT = activity == 95 ? "M" : "T";
                TRA.TRADATO = rv::makeDate(12, 3, 2024);
                TRA.TRATIMER = *Dec::parse(hours);
                TRA.TRASATS = *Dec::parse(rate);
                TRA.TRABELOP = *Dec::parse(amount);
                TRA.TRASKOST = *Dec::parse(amount);
                TRA.TRATXT = text;
                TRA.TRAOVERDATO = sent;
            });
        };
        transaction(1, 10, "7.50", "1200.00", "9000.00", "Revisjon", 0);
        transaction(2, 0, "1.00", "100.00", "100.00", "Uten aktivitet", 0);
        transaction(3, 95, "1.00", "-250.00", "-250.00", "  Kreditnota", 0);
        transaction(4, 10, "2.00", "1000.00", "2000.00", "Sendt før", rv::makeDate(1, 3, 2024));
        // The text holds a CR LF. If that reached the transaction file unchanged, it would split
        // the record in two and break the check on the line length.
        addRow(TRANTEXT, [] {
            TTX.TRAID = 1;
            TTX.TEKST = "Gjennomgang av bilag\r\nog avstemming";
        });
    }
    // Reads the mark back from the table by key and not from what the run reports. The record is
    // cleared first so that nothing from an earlier read stays in the buffer. EXPECT is used
    // because ASSERT cannot stand in a function that returns a value; after a failed read the test
    // goes on, but counts as failed.
    static int32_t sentOn(long id) {
        rvint::TableUse use{TRAKART};
        TRAKART.clearRecord();
        TRA.ID = id;
        EXPECT_EQ(TRAKART.table().get(TRAKART_Fields::KEY_ID), 0);
        return TRA.TRAOVERDATO;
    }
    // Joins count, hours and remark with bars, so a step without hours shows as "2||...". Rates
    // and amounts are left out, and the tests check them on the message itself.
    static std::vector<std::string> remarks(const UlvaroRun& run) {
        std::vector<std::string> out;
        for (const MessageLine& m : run.messages) out.push_back(m.count + "|" + m.hours + "|" + m.remark);
        return out;
    }

    // The order matters: the constructor body uses office_ for the folders and the settings, and
    // members are destroyed in reverse, so office_ goes last.
    rvframe::testing::Office office_;
    rv::FixedNow now_;
    rv::report::RecordingPrintService printed_;
};

TEST_F(Ulvaro, TheExportFilesEqualTheGoldenFilesAndTheSentLinesAreMarked) {
    const UlvaroRun run = OVERFORING(ulvaroDecl(Variant::Kopier), RunMode::Manual);
    // A refused run may have no entry in failures, so the text shown falls back to refusal;
    // calling front() on an empty list would be undefined.
    EXPECT_FALSE(run.failed()) << (run.failures.empty() ? run.refusal : run.failures.front());
    EXPECT_EQ(out(kUlvaKun), golden(kUlvaKun));
    EXPECT_EQ(out(kUlvaSak), golden(kUlvaSak));
    EXPECT_EQ(out(kUlvaTran), golden(kUlvaTran));
    // The records have fixed widths, counted in bytes without the CR LF. Code page 865 uses one
    // byte for each character, so Norwegian letters do not shift the columns.
    for (const std::string& l : linesOf(out(kUlvaKun))) EXPECT_EQ(l.size(), 352u);
    for (const std::string& l : linesOf(out(kUlvaSak))) EXPECT_EQ(l.size(), 131u);
    for (const std::string& l : linesOf(out(kUlvaTran))) EXPECT_EQ(l.size(), 346u);
    EXPECT_EQ(sentOn(1), kToday);
    EXPECT_EQ(sentOn(2), 0) << "a line without an activity is neither sent nor marked";
    EXPECT_EQ(sentOn(3), kToday);
    EXPECT_EQ(sentOn(4), rv::makeDate(1, 3, 2024));
    // The messages come in the order customers, assignments, transactions, import. Other tests
    // rely on this when they take index 2 for the hours. The import line appears with count 0 even
    // though no ulvaimp.txt was delivered.
    EXPECT_EQ(remarks(run), (std::vector<std::string>{"2||Klienter er overført", "2||Saker er overført",
                                                      "2|8.50|Timer/utlegg er overført",
                                                      "0||Øk. info. er importert til RevikonKontor"}));
    EXPECT_EQ(run.messages[2].rates, "950.00");
    EXPECT_EQ(run.messages[2].amounts, "8750.00");
    // ulvamel.txt: the four lines at their positions.
    const std::vector<std::string> mel = linesOf(data(kUlvaMel));
    // ASSERT, because the lines below index into mel.
    ASSERT_EQ(mel.size(), 4u);
    EXPECT_EQ(mel[2].size(), 102u);
    // Date in 10 places, time in 5 and the count in 5, which makes 20.
    EXPECT_EQ(mel[2].substr(0, 20), "14/03/202409:052    ");
    // Hours in 12 places, then rates and amounts in 15 each: 12 + 15 + 15 = 42, so the remark
    // starts at 62.
    EXPECT_EQ(mel[2].substr(20, 42), "8.50        950.00         8750.00        ");
    // The remark has 24 characters and is padded to 40, which gives 62 + 40 = 102 bytes. It must
    // be converted before comparing, as ø takes two bytes in UTF-8 and one in the file.
    EXPECT_EQ(mel[2].substr(62), rv::ansiToOem(rv::utf8ToAnsi("Timer/utlegg er overført")) + std::string(16, ' '));
    // The report, printed directly.
    const auto jobs = printed_.jobs();
    ASSERT_EQ(jobs.size(), 1u);
    std::string page;
    // The search texts are used unconverted here, unlike those for ulvamel.txt, because the print
    // service records the text before any code page conversion.
    for (const std::string& t : jobs[0].pages.at(0)) page += t + "\n";
    for (const char* t : {"Rapport over overføringer", "Antall poster", "Sum beløp", "Merk:", "Timer/utlegg er overført", "8750.00", "Side 1"})
        EXPECT_NE(page.find(t), std::string::npos) << t << "\n" << page;
}

// The marks set by the first run keep its lines out of the second. The transaction file must still
// hold the first run's lines afterwards, while the customer file is replaced and not appended to,
// or it would no longer equal the golden file.
TEST_F(Ulvaro, ASecondRunOfTheDayExportsNothingNew) {
    ASSERT_FALSE(OVERFORING(ulvaroDecl(Variant::Kopier), RunMode::Manual).failed());
    const std::string first = out(kUlvaTran);
    const UlvaroRun again = OVERFORING(ulvaroDecl(Variant::Kopier), RunMode::Manual);
    EXPECT_FALSE(again.failed());
    EXPECT_EQ(out(kUlvaTran), first);
    EXPECT_EQ(out(kUlvaKun), golden(kUlvaKun)) << "the lists are written whole again";
    EXPECT_EQ(remarks(again)[2], "0|0.00|Timer/utlegg er overført");
}

TEST_F(Ulvaro, TheEconomicInformationIsImportedThroughTheImportPath) {
    const std::string file = rv::joinPath(office_.path("inn"), kUlvaImp);
    auto write = [&](const std::string& text) { std::ofstream(file, std::ios::binary) << text; };
    // Reads assignment 5001 back as "amount1/amount2/amount5/import date". Amounts 3 and 4 are not
    // part of the string, so the -3.00 in the good file is not checked here.
    auto assignment = [] {
        rvint::TableUse use{OPPDRAG};
        OPPDRAG.clearRecord();
        OPP.OPPDRAGNR = Dec(5001);
        EXPECT_EQ(OPPDRAG.table().get(OPPDRAG_Fields::OPPDRAG_KEY), 0);
        return Dec(OPP.OPPIMPBEL1).toFixed(2) + "/" + Dec(OPP.OPPIMPBEL2).toFixed(2) + "/" + Dec(OPP.OPPIMPBEL5).toFixed(2) + "/" +
               std::to_string(OPP.OPPIMPDATO);
    };
    // Builds one record: the number left-aligned in 10 places and five amounts right-aligned in 12
    // each, 70 characters plus CR LF. With the terminating zero that is 73 bytes, so the buffer of
    // 80 suffices as long as no argument is wider than its column.
    auto line = [](const char* nr, const char* a1, const char* a2, const char* a3, const char* a4, const char* a5) {
        char text[80];
        std::snprintf(text, sizeof text, "%-10s%12s%12s%12s%12s%12s\r\n", nr, a1, a2, a3, a4, a5);
        return std::string(text);
    };
    // Assignment 9999 does not exist. The expected count of 1 shows that its line is passed over
    // without failing the file, and the expected 0.00 that a blank amount is read as zero.
    const std::string good = line("5001", "12.50", "", "-3.00", "", "1000.00") + line("9999", "1.00", "", "", "", "");
    // kept stands for two things at once: the run fails and the file stays in the folder. An empty
    // after means that the assignment must be as the case before left it, so the order of the
    // cases matters.
    struct Case {
        const char* what;
        std::string contents;
        const char* fault;
        bool kept;
        std::string after;
        std::string remark;
    };
    const std::string today = std::to_string(kToday);
    const Case cases[] = {
        {"a good file", good, nullptr, false, "12.50/0.00/1000.00/" + today, "1||Øk. info. er importert til RevikonKontor"},
        {"the same file again", good, nullptr, false, "12.50/0.00/1000.00/" + today, "1||Øk. info. er importert til RevikonKontor"},
        {"an amount not a number", line("5001", "12,5x", "", "", "", ""), nullptr, true, "", "0||Øk. info. er importert til RevikonKontor"},
        {"a failed commit", line("5001", "2.00", "", "", "", ""), "import.commit", true, "", "0||Øk. info. er importert til RevikonKontor"},
        {"an empty file", "", nullptr, false, "", "0||Øk. info. er importert til RevikonKontor"},
    };
    std::string before = assignment();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write(c.contents);
        if (c.fault) rv::setFault(c.fault, rv::FaultAction::Fail);
        const UlvaroRun run = OVERFORING(ulvaroDecl(Variant::Kopier), RunMode::Manual);
        // Cleared before the checks, so that the fault cannot hit the reads below or the next
        // case.
        rv::clearFaults();
        EXPECT_EQ(fs::exists(file), c.kept);
        EXPECT_EQ(run.failed(), c.kept);
        const std::string now = assignment();
        EXPECT_EQ(now, c.after.empty() ? before : c.after);
        before = now;
        const std::vector<std::string> r = remarks(run);
        EXPECT_NE(std::find(r.begin(), r.end(), c.remark), r.end()) << ::testing::PrintToString(r);
        if (c.kept) {
            EXPECT_NE(run.failures.at(0).find(kUlvaImp), std::string::npos) << run.failures.at(0);
            fs::remove(file);
        }
    }
    // Contents delivered again after others came in between, their import killed before its commit:
    // the next run imports them (their earlier import is no reason to drop the claim).
    write(line("5001", "7.00", "", "", "", ""));
    OVERFORING(ulvaroDecl(Variant::Kopier), RunMode::Manual);
    ASSERT_EQ(assignment().substr(0, 5), "7.00/");
    write(good);
    // The child works on the same database, so this thread closes its storage before the child
    // starts. The second child below needs the same step.
    rv::storage::closeThreadStorage();
    rv::storage::testing::Child child([&](rv::storage::testing::Child&) {
        // Set inside the child, so the fault is gone with that process and the next run here is
        // not affected.
        rv::setFault("import.commit", rv::FaultAction::Kill);
        OVERFORING(ulvaroDecl(Variant::Kopier), RunMode::Manual);
    });
    EXPECT_EQ(child.wait(), -1) << "killed";
    EXPECT_EQ(assignment().substr(0, 5), "7.00/") << "nothing written";
    OVERFORING(ulvaroDecl(Variant::Kopier), RunMode::Manual);
    EXPECT_EQ(assignment(), "12.50/0.00/1000.00/" + today);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_TRUE(fs::is_empty(office_.path("inn"))) << "no claim left";
    // Killed after its commit: the values are in and the claimed file goes by the step of that
    // transaction, which the next run carries out; that run imports nothing again.
    write(line("5001", "8.00", "", "", "", ""));
    rv::storage::closeThreadStorage();
    rv::storage::testing::Child committed([&](rv::storage::testing::Child&) {
        rv::setFault("import.committed", rv::FaultAction::Kill);
        OVERFORING(ulvaroDecl(Variant::Kopier), RunMode::Manual);
    });
    EXPECT_EQ(committed.wait(), -1) << "killed";
    EXPECT_EQ(assignment().substr(0, 5), "8.00/") << "the values are in";
    // A count of 0 tells the two kills apart: after a kill before the commit the next run imports
    // the file, after a kill behind the commit it just clears the claim away.
    EXPECT_EQ(OVERFORING(ulvaroDecl(Variant::Kopier), RunMode::Manual).imported, 0) << "imported once";
    EXPECT_TRUE(fs::is_empty(office_.path("inn"))) << "no claim left";
}

TEST_F(Ulvaro, BegynnRunsWithoutStageLinesAndTheWindowShowsItsStatus) {
    // An old line is put in first, so that an empty log afterwards proves the run emptied it and
    // not merely that nothing was written.
    std::ofstream(rv::joinPath(office_.path("data"), kUlvaFeil)) << "gammel linje\r\n";
    rv::ui::Robot r;
    // OVERFOR stays in its window until Lukk is pressed, so the robot runs it while the test finds
    // the window by its exact title and works the buttons.
    r.start([] { OVERFOR(ulvaroDecl(Variant::Kopier)); });
    auto w = r.window("Ulvaro - Revikon (Logg-versjon)");
    ASSERT_TRUE(w.ok()) << r.lastError();
    EXPECT_EQ(w.shown("Start"), "");
    EXPECT_NE(w.find("Status :"), nullptr);
    w.press("Begynn");
    EXPECT_EQ(data(kUlvaFeil), "") << "a manual run empties the stage log and writes none";
    EXPECT_EQ(out(kUlvaKun), golden(kUlvaKun));
    EXPECT_EQ(printed_.jobs().size(), 1u);
    EXPECT_FALSE(r.messagePending());
    w.press("Lukk");
    r.settle();
    EXPECT_TRUE(r.openWindows().empty());
}

// The start is inclusive and the tenth second counts in full: with start 08:30, 08:30:10.99 is
// still inside and 08:30:11.00 is outside. An empty setting means midnight, and seconds in the
// setting are optional.
TEST_F(Ulvaro, TheStartWindowRunsFromTheStartTimeToTenSecondsAfter) {
    struct Case {
        const char* start;
        int h, m, s, hundredths;
        bool runs;
    };
    const Case cases[] = {
        {"", 0, 0, 0, 0, true},         {"", 0, 0, 10, 99, true},       {"", 0, 0, 11, 0, false},
        {"", 23, 59, 59, 0, false},     {"08:30", 8, 29, 59, 99, false}, {"08:30", 8, 30, 0, 0, true},
        {"08:30:00", 8, 30, 10, 50, true}, {"08:30", 8, 30, 11, 0, false}, {"14:05:30", 14, 5, 35, 0, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(inStartWindow(ulvaroStart(c.start), rv::makeClock(c.h, c.m, c.s, c.hundredths)), c.runs)
            << "\"" << c.start << "\" at " << c.h << ":" << c.m << ":" << c.s << "." << c.hundredths;
    // Autostart is on for the exact spelling "Ja"; other casing, "Nei" and an empty value leave it
    // off.
    for (const char* text : {"Ja", "ja", "JA", "Nei", ""}) {
        setting("Autostart", text);
        EXPECT_EQ(readUlvaroSettings().autostart(), std::string(text) == "Ja") << text;
    }
}

TEST_F(Ulvaro, TheTimerRunsOnceADayInTheStartWindowAndLogsItsStages) {
    setting("start_kopi", "08:30");
    // Two clocks are at work: advanceClock drives the window's timer, while testClock is the time
    // of day that the timer handler reads. The test sets the second and then advances the first to
    // let a tick happen.
    testClock = rv::makeClock(8, 29, 58);
    rv::ui::Robot r;
    r.start([] { OVERFOR(ulvaroDecl(Variant::Kopier)); });
    auto w = r.window("Ulvaro - Revikon (Logg-versjon)");
    ASSERT_TRUE(w.ok()) << r.lastError();
    r.advanceClock(100);
    EXPECT_EQ(w.shown("Klokke"), "08:29:58");
    EXPECT_EQ(data(kUlvaFeil), "") << "no run before the start time";
    testClock = rv::makeClock(8, 30, 4);
    r.advanceClock(100);
    // The test set 08:30:04, so the rest was added by the run's own waiting. Finishing inside the
    // window would let a later tick find the start time still valid.
    EXPECT_GT(testClock.load(), rv::makeClock(8, 30, 10)) << "the run waited for the end of the start window";
    const std::vector<std::string> log = linesOf(data(kUlvaFeil));
    ASSERT_EQ(log.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(log[i].substr(0, 10), "14/03/2024");
        const std::string text = rv::ansiToOem(rv::utf8ToAnsi(stageText(i + 1)));
        // Date and time take the first 15 places, then the stage text is padded to 50. The text is
        // converted first so that size() counts characters. A text longer than 50 would make the
        // unsigned subtraction wrap and the string constructor throw.
        EXPECT_EQ(log[i].substr(15), text + std::string(50 - text.size(), ' '));
    }
    EXPECT_EQ(sentOn(1), kToday);
    // Back in the window on the same day (the clock set back): no second run.
    testClock = rv::makeClock(8, 30, 5);
    r.advanceClock(100);
    EXPECT_EQ(linesOf(data(kUlvaFeil)).size(), 10u);
    EXPECT_EQ(printed_.jobs().size(), 1u);
    w.press("Lukk");
    r.settle();
}

// A start window that runs past midnight: the run waits no longer than the window lasts.
TEST_F(Ulvaro, ATimerRunJustBeforeMidnightWaitsNoLongerThanTheWindow) {
    setting("start_kopi", "23:59:55");
    testClock = rv::makeClock(23, 59, 58);
    // Called directly in timer mode, without a window. The start window ends 11 seconds after
    // 23:59:55, which is past midnight, so a wait comparing plain times of day could go on for
    // almost a day. The limit of 1200 hundredths is 12 seconds, just over the window's length.
    const UlvaroRun run = OVERFORING(ulvaroDecl(Variant::Kopier), RunMode::Timer);
    EXPECT_FALSE(run.failed());
    EXPECT_LE(testClock.load() - rv::makeClock(23, 59, 58), 1200);
    EXPECT_EQ(sentOn(1), kToday);
}

TEST_F(Ulvaro, ClonerxSendsNoHoursAndKeepsEveryCategory) {
    const UlvaroDecl& decl = ulvaroDecl(Variant::Clonerx);
    // The two blanks before the bracket are part of the title and tell it from KOPIER's, which has
    // one; the robot below looks for this exact text.
    EXPECT_STREQ(decl.title, "Ulvaro - Revikon  (Logg-versjon)");
    const UlvaroRun run = OVERFORING(decl, RunMode::Manual);
    EXPECT_FALSE(run.failed());
    EXPECT_EQ(run.customers, 3) << "the passive customer too";
    EXPECT_NE(out(kUlvaKun).find("1002  Passiv Kunde AS"), std::string::npos);
    EXPECT_TRUE(fs::exists(rv::joinPath(office_.path("ut"), kUlvaTran)));
    EXPECT_EQ(out(kUlvaTran), "") << "made, and nothing in it";
    // The line stays unmarked because it was not sent, so a later KOPIER run can still pick it up.
    EXPECT_EQ(sentOn(1), 0);
    EXPECT_EQ(remarks(run)[2], "0|0.00|Timer/utlegg er overført");
    EXPECT_EQ(run.messages[2].amounts, "0.00");
    // Its window keeps its place in CLONERX.INI [overfor], not in KOPIER.INI.
    const std::string own = rv::joinPath(office_.windowsFolder(), "CLONERX.INI");
    // The first element names std::pair and thereby fixes the type for the others. Maximize is
    // left out on purpose of the check below: finding it as 0 afterwards shows that the window
    // wrote its place when it closed.
    for (const auto& [key, value] : {std::pair{"XPosit", "40"}, {"YPosit", "30"}, {"Width", "420"}, {"Height", "200"}})
        rv::putIni("overfor", key, value, own);
    rv::ui::Robot r;
    r.start([] { OVERFOR(ulvaroDecl(Variant::Clonerx)); });
    auto w = r.window("Ulvaro - Revikon  (Logg-versjon)");
    ASSERT_TRUE(w.ok()) << r.lastError();
    EXPECT_NE(w.find("Overfører IKKE time/utlegg transer"), nullptr);
    w.press("Lukk");
    r.settle();
    EXPECT_EQ(rv::getIni("overfor", "Width", "", own), "420");
    EXPECT_EQ(rv::getIni("overfor", "Maximize", "", own), "0") << "written back as the window closed";
    EXPECT_EQ(rv::getIni("overfor", "Width", "", rv::joinPath(office_.windowsFolder(), "KOPIER.INI")), "");
}

TEST_F(Ulvaro, AFailureInTheUnitLeavesTheFilesAndTheMarksAsTheyWere) {
    // Known contents are put in so that an untouched file can be told from one written anew.
    // Binary mode keeps CR LF as it stands; text mode on Windows would turn it into CR CR LF and
    // the comparison would fail.
    for (const char* f : {kUlvaKun, kUlvaSak, kUlvaTran}) std::ofstream(rv::joinPath(office_.path("ut"), f), std::ios::binary) << "før\r\n";
    // The unit's own points: a pending row per file (the three), and its commit.
    const std::pair<const char*, int> faults[] = {{"export.row", 1}, {"export.row", 2}, {"export.row", 3}, {"export.commit", 1}};
    for (const auto& [point, hit] : faults) {
        SCOPED_TRACE(std::string(point) + " " + std::to_string(hit));
        rv::setFault(point, rv::FaultAction::Fail, hit);
        const UlvaroRun run = OVERFORING(ulvaroDecl(Variant::Kopier), RunMode::Manual);
        rv::clearFaults();
        EXPECT_TRUE(run.failed());
        for (const char* f : {kUlvaKun, kUlvaSak, kUlvaTran}) EXPECT_EQ(out(f), "før\r\n") << f;
        EXPECT_EQ(sentOn(1), 0);
        // The customer count is 0 even when the fault strikes at a later file, since nothing of
        // the unit took effect.
        EXPECT_EQ(remarks(run)[0], "0||Klienter er overført");
        // The message file is written even though the unit failed. The search text stops before
        // the ø, which has a different byte value in the file than in this source.
        EXPECT_NE(data(kUlvaMel).find("Overf"), std::string::npos);
        const std::vector<std::string> r = remarks(run);
        // Index 4 comes right after the four step lines; the failure line has neither count nor
        // hours and so starts with two bars.
        EXPECT_EQ(r[4].substr(0, 2), "||") << "the failure follows the step lines";
    }
}

TEST_F(Ulvaro, AnEmptyFolderSettingRefusesTheRun) {
    setting("tilulva", "");
    const UlvaroRun run = OVERFORING(ulvaroDecl(Variant::Kopier), RunMode::Manual);
    // The refusal names the missing setting and comes before any work: no line is marked and
    // ulvamel.txt is not even created.
    EXPECT_NE(run.refusal.find("tilulva"), std::string::npos);
    EXPECT_EQ(sentOn(1), 0);
    EXPECT_FALSE(fs::exists(rv::joinPath(office_.path("data"), kUlvaMel)));
    rv::ui::Robot r;
    r.start([] { OVERFOR(ulvaroDecl(Variant::Kopier)); });
    auto w = r.window("Ulvaro - Revikon (Logg-versjon)");
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.press("Begynn");
    auto m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    // From the window the same refusal is shown as a message, which must be answered before Lukk
    // can be pressed.
    EXPECT_EQ(m.text(), run.refusal);
    m.answer(rv::ui::button::Ok);
    w.press("Lukk");
    r.settle();
}

// Each CR LF becomes one blank, so two in a row give two blanks, and blanks at both ends are
// removed. The result is cut to 250 characters: 200 x, one blank and 49 of the 60 y.
TEST(UlvaroText, TheLongTextBecomesOneLine) {
    struct Case {
        std::string text, line;
    };
    const Case cases[] = {
        {"A\r\nB", "A B"},
        {"  uten linjeskift  ", "uten linjeskift"},
        {"første\r\nandre\r\ntredje   ", "første andre tredje"},
        {"A\r\n\r\nB", "A  B"},
        {"slutt\r\n", "slutt"},
        {std::string(200, 'x') + "\r\n" + std::string(60, 'y'), std::string(200, 'x') + " " + std::string(49, 'y')},
    };
    for (const Case& c : cases) EXPECT_EQ(TEKST_TIL_LINJE(c.text), c.line) << c.text;
    // The stage numbers have gaps: 11 has no text and gives an empty string, while 20 has one.
    EXPECT_EQ(stageText(11), "");
    EXPECT_EQ(stageText(20), " 20 - Før hovedloop /m autostart");
}

}  // namespace
}  // namespace rvexchange
