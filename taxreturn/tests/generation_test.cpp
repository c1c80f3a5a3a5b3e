// The generation of a year's register: new rows and refreshed ones, what a refresh keeps, the
// taxpayers skipped, an injected failure, two runs at once in two processes, and the run's window.

#include "taxreturn/taxreturn.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/faults.h"
#include "runtime/base/paths.h"
#include "runtime/ui/headless.h"
#include "taxreturn/register.h"
#include "taxreturn/tests/taxreturn_office.h"

namespace rvselv {
namespace {

using namespace rvdb;
using testing::addTaxpayer;
using testing::YearRow;
using testing::yearRows;

class Generation : public testing::TaxOffice {};

// Marks the year's row of a number as the office's work: finished, signed, its assignment named.
void markDone(long year, const std::string& number, int finished, const std::string& sign) {
    rvint::TableUse use{Seaarkart};
    Seaarkart.table().clearRecord();
    SEAA.AAR = static_cast<int32_t>(year);
    SEAA.PNR = number;
    ASSERT_EQ(Seaarkart.table().get(Seaarkart_Fields::Key_Aar), 0);
    SEAA.FERDIG = finished;
    SEAA.SIGN = sign;
    SEAA.OPPDRAG = "77";
    ASSERT_EQ(Seaarkart.table().put(), 0);
}

// A second run adds nothing and keeps deadline, finished date, signature and assignment; it takes
// the fixed rows' data again; a taxpayer added since gets the new deadline; passive and missing
// customers are skipped and counted, and their yearly rows stay as they were.
TEST_F(Generation, ASecondRunRefreshesAndKeepsTheOfficesWork) {
    addTaxpayer(1, 100, "111", "Kari");
    addTaxpayer(2, 200, "222", "Passiv");
    addTaxpayer(3, 999, "999", "Uten kunde");
    Generated first = generateYear(2025, 46000);
    EXPECT_EQ((std::array<long, 3>{first.added, first.refreshed, first.skipped}), (std::array<long, 3>{1, 0, 2}));
    EXPECT_EQ(first.failure, 0);
    markDone(2025, "111", 46010, "KN");
    rvframe::testing::addRow(Seaarkart, [] {
        SEAA.ID = 50;
        SEAA.AAR = 2025;
        SEAA.KUNDENR = 200;
        SEAA.PNR = "222";
        SEAA.NAVN = "Fra før";
    });
    {
        rvint::TableUse use{Seakart};
        SEA.ID = 1;
        ASSERT_EQ(Seakart.table().get(Seakart_Fields::SEA_IDKey), 0);
        SEA.NAVN = "Kari Ny";
        ASSERT_EQ(Seakart.table().put(), 0);
    }
    addTaxpayer(4, 300, "444", "Ny skatteyter");
    Generated second = generateYear(2025, 46100);
    EXPECT_EQ((std::array<long, 3>{second.added, second.refreshed, second.skipped}), (std::array<long, 3>{1, 1, 2}));
    EXPECT_EQ(yearRows(), (std::vector<YearRow>{{2025, 100, "111", "Kari Ny", 46000, 46010, "KN", "77"},
                                                {2025, 200, "222", "Fra før", 0, 0, "", ""},
                                                {2025, 300, "444", "Ny skatteyter", 46100, 0, "", ""}}));
}

// One number under two customers, and numbers that differ only in letter case, give one row; the
// row read later decides its customer and data. Another year is a row of its own.
TEST_F(Generation, OneNumberIsOneRowOfTheYear) {
    addTaxpayer(1, 100, "ab123", "Først");
    addTaxpayer(2, 300, "AB123", "Sist");
    (void)generateYear(2025, 0);
    (void)generateYear(2024, 0);
    const std::vector<YearRow> rows = yearRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].year, 2024);
    EXPECT_EQ(rows[1].customer, 300);
    EXPECT_EQ(rows[1].name, "Sist");
}

// A write that fails part-way writes nothing at all and says why.
TEST_F(Generation, AFailedWriteWritesNothing) {
    for (long id = 1; id <= 5; ++id) addTaxpayer(id, 100, std::to_string(id), "Skatteyter");
    rv::setFault("taxreturn.generate.write", rv::FaultAction::Fail, 3, ENOSPC);
    rv::ui::Robot r;
    Generated g;
    r.start([&] { g = generateYear(2025, 0); });
    r.settle();
    rv::clearFaults();
    EXPECT_NE(g.failure, 0);
    EXPECT_TRUE(yearRows().empty());
    EXPECT_EQ(generateYear(2025, 0).added, 5) << "the next run writes them";
}

#ifdef RVSELV_GENERATE
// Two runs for one year in two processes at once leave one row per taxpayer.
TEST_F(Generation, TwoProcessesAtOnceLeaveOneRowPerTaxpayer) {
    for (long id = 1; id <= 2000; ++id) addTaxpayer(id, id % 2 ? 100 : 300, "P" + std::to_string(id), "Skatteyter");
    const std::string folder = rv::workingFolder();
    std::array<FILE*, 2> runs{};
    for (FILE*& p : runs) {
        const std::string command = std::string(RVSELV_GENERATE) + " '" + folder + "' 2025 46000";
        p = popen(command.c_str(), "r");
        ASSERT_NE(p, nullptr);
    }
    long added = 0, refreshed = 0;
    for (FILE* p : runs) {
        long a = 0, f = 0, s = 0;
        int failure = -1;
        EXPECT_EQ(std::fscanf(p, "%ld %ld %ld %d", &a, &f, &s, &failure), 4);
        EXPECT_EQ(failure, 0);
        added += a;
        refreshed += f;
        EXPECT_EQ(WEXITSTATUS(pclose(p)), 0);
    }
    EXPECT_EQ(added, 2000);
    EXPECT_EQ(refreshed, 2000);
    EXPECT_EQ(yearRows().size(), 2000u);
}
#endif

// "Avbryt" in the progress window ends the run with nothing written, and says so.
TEST_F(Generation, AvbrytWritesNothing) {
    for (long id = 1; id <= 3; ++id) addTaxpayer(id, 100, std::to_string(id), "Skatteyter");
    rv::ui::Robot r;
    r.start([] { GENERERSA(2025, 0); });
    auto p = r.window("Processing Records");
    ASSERT_TRUE(p.ok()) << r.lastError();
    p.press("Avbryt");
    auto m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.text(), "Genereringen av s/a for 2025 er avbrutt. Ingenting er skrevet.");
    m.answer(rv::ui::button::Ok);
    r.settle();
    EXPECT_TRUE(yearRows().empty());
}

// The window: this year, the shared last deadline; OK starts a run and leaves the window open; the
// run tells what it did.
TEST_F(Generation, TheWindowStartsARunAndStaysOpen) {
    registerProcedures();
    addTaxpayer(1, 100, "111", "Kari");
    addTaxpayer(2, 200, "222", "Passiv");
    setLastDeadline(0);
    rv::ui::Robot r;
    r.start(GENERERSAWIN);
    auto w = r.window("Genererer s/a");
    ASSERT_TRUE(w.ok()) << r.lastError();
    EXPECT_EQ(w.shown("År :"), std::to_string(rv::yearOf(rv::today())));
    EXPECT_EQ(w.shown("Frist dato:").find_first_not_of(" "), std::string::npos) << "no deadline yet";
    w.type("År :", "2025").type("Frist dato:", "30.04.2026").press("OK");
    for (int i = 0; i < 50 && !r.messagePending(); ++i) r.advanceClock(1);
    auto m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.text(), "Genereringen av s/a for 2025 er ferdig.|Nye: 1|Oppdatert: 0|Hoppet over (passive eller ukjente kunder): 1");
    m.answer(rv::ui::button::Ok);
    r.settle();
    EXPECT_TRUE(r.window("Genererer s/a").ok()) << "the window stays open";
    EXPECT_EQ(lastDeadline(), rv::makeDate(30, 4, 2026));
    ASSERT_EQ(yearRows().size(), 1u);
    EXPECT_EQ(yearRows()[0].deadline, rv::makeDate(30, 4, 2026));
    // A read-only user starts no run.
    GLO.ReadOnly = 1;
    w.press("OK");
    auto told = r.nextMessage();
    ASSERT_TRUE(told.ok());
    EXPECT_EQ(told.text(), " Du kan benytte Revikon til oppslag, men ikke til å opprette eller endre poster.");
    told.answer(rv::ui::button::Ok);
    r.settle();
    EXPECT_FALSE(r.messagePending()) << "no run";
    GLO.ReadOnly = 0;
    w.press("Avbryt");
    r.settle();
}

}  // namespace
}  // namespace rvselv
