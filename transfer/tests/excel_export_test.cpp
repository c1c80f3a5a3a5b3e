// The workbooks of ExportExcelWin read back with the workbook reader: the row limit with and
// without the header, the postal code as a text, numbers and dates as number cells, the
// transactions of the months of the period, failed lookups empty, and the closing message.

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "core/frame/tests/office.h"
#include "rvdb/dictionary.h"
#include "runtime/base/dates.h"
#include "runtime/base/launcher.h"
#include "runtime/base/paths.h"
#include "runtime/office/workbook.h"
#include "runtime/ui/headless.h"
#include "transfer/exports.h"
#include "transfer/program.h"

namespace rvtm {
namespace {

using namespace rvdb;
using rv::office::Workbook;
using rvframe::testing::addRow;
using rvframe::testing::Office;

class Workbooks : public ::testing::Test {
protected:
    void SetUp() override {
        rv::setOutsideLauncher(&opened);
        rvframe::addEmployee(12, "Kari Nordmann");
        GLO.Bekunde = "Kunder";
        GLO.Beoppdrag = "Oppdrag";
        GLO.UserTmpDir = office.path("tmp") + "/";
        rv::makeFolder(office.path("tmp"));
        addRow(LAND, [] {
            LAN.LANDKODE = "NO";
            LAN.LANDBESKR = "Norge";
        });
        EXPORT = {};
    }
    void TearDown() override { rv::setOutsideLauncher(nullptr); }

    void customer(long nr, const char* status = "Vanlig", const char* land = "NO", long responsible = 12) {
        addRow(KUNKART, [&] {
            KUN.KUNDENUMMER = nr;
            KUN.KUNDENAVN = "Kunde " + std::to_string(nr);
            KUN.KUNPOSTNR = "0150";
            KUN.KUNLAND = land;
            KUN.KUNANSVAR = responsible;
            KUN.KUNKATEGORI = "A";
            KUN.KUNSTATUS = status;
        });
    }

    // Runs ExportExcelWin on a procedure thread, answering the closing message; the workbook read.
    Workbook exportOf(const std::string& kind) {
        rv::ui::Robot r;
        std::atomic<bool> ended = false;
        r.start([&] {
            ThreadLayer layer;
            ExportExcelWin(kind);
            ended = true;
        });
        for (int i = 0; !ended && i < 10000; ++i) {
            if (r.messagePending()) {
                auto m = r.nextMessage();
                told.push_back(m.text());
                m.answer(rv::ui::button::Ok);
            } else {
                r.advanceClock(10);
            }
        }
        r.settle();
        EXPECT_TRUE(ended);
        Workbook book;
        EXPECT_TRUE(book.open(lastWorkbookExport().file)) << lastWorkbookExport().file;
        return book;
    }

    Office office;
    rv::RecordingLauncher opened;
    std::vector<std::string> told;
};

TEST_F(Workbooks, TheRowLimitCountsTheHeaderRow) {
    for (long nr = 1; nr <= 10; ++nr) customer(nr);
    const struct {
        int header;
        long limit;
        long lastRow, records;
        bool limited;
    } cases[] = {
        {1, 5, 5, 4, true},     // the header and four customers
        {0, 5, 5, 5, true},     // five customers
        {1, 0, 11, 10, false},  // no limit: every customer
        {0, 100, 10, 10, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.header) + "/" + std::to_string(c.limit));
        told.clear();
        EXPORT.XLTITLEROW = static_cast<uint8_t>(c.header);
        EXPORT.XLMAXROWS = c.limit;
        const Workbook book = exportOf("KUN");
        EXPECT_EQ(book.lastRow(), c.lastRow);
        EXPECT_EQ(lastWorkbookExport().records, c.records);
        EXPECT_EQ(book.cell("A1"), c.header ? "NR" : "1");
        // The closing message tells the rows and why the export stopped.
        ASSERT_EQ(told.size(), 1u);
        EXPECT_NE(told[0].find(" " + std::to_string(c.lastRow) + " rader er skrevet til "), std::string::npos) << told[0];
        EXPECT_EQ(told[0].find("Grensen på") != std::string::npos, c.limited) << told[0];
        EXPECT_EQ(lastWorkbookExport().file.rfind(office.path("tmp") + "/Eksport_KUN_", 0), 0u) << lastWorkbookExport().file;
        ASSERT_FALSE(opened.calls.empty());
        EXPECT_EQ(opened.calls.back().args.back(), lastWorkbookExport().file);  // opened for the user
    }
}

TEST_F(Workbooks, CustomersKeepThePostalCodeAsTextAndLeaveFailedLookupsEmpty) {
    customer(1001);
    customer(1002, "", "XX", 99);  // a blank status is exported; no such country nor employee
    customer(1003, "Kontakt");     // another status is not
    EXPORT.XLTITLEROW = 1;
    EXPORT.XLMAXROWS = 0;
    const Workbook book = exportOf("KUN");
    EXPECT_EQ(book.lastRow(), 3);
    const struct {
        const char* cell;
        const char* value;
        bool number;
    } cases[] = {
        {"A1", "NR", false},       {"E1", "ADRESSE 3", false}, {"F1", "POSTNR", false},
        {"A2", "1001", true},      // 13 digits, taken as the number they are
        {"F2", "0150", false},     // a leading apostrophe: kept as a text, the zero kept
        {"H2", "Norge", false},    {"P2", "Kari Nordmann", false}, {"S2", "Aktiv", false},
        {"A3", "1002", true},      {"H3", "", false},          {"P3", "", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rv::clipped(book.cell(c.cell)), c.value) << c.cell;
        EXPECT_EQ(book.isNumber(c.cell), c.number) << c.cell;
    }
}

TEST_F(Workbooks, TransactionsOfTheMonthsOfThePeriodWithAmountsAndDatesAsNumbers) {
    long id = 1;
    for (int period = 2; period <= 6; ++period) {
        for (const char* kind : {"V", "K"}) {
            addRow(TRAKART, [&] {
                TRA.ID = id++;
                TRA.TRAAAR = 2025;
                TRA.TRAPERIODE = static_cast<int16_t>(period);
                TRA.TRAKAT = kind;
                TRA.TRADATO = rv::makeDate(period == 3 ? 1 : 28, period, 2025);  // the day plays no part
                TRA.TRAKUNDE = 1001;
                TRA.TRAOPPDRAG = 5001;
                TRA.TRAANSATTNR = 12;
                TRA.TRATIMER = rv::Dec(15) / rv::Dec(2);
                TRA.TRASATS = 1200;
                TRA.TRABELOP = 9000;
                TRA.TRATXT = "Arbeid";
            });
        }
    }
    EXPORT.EXPDATEFROM = rv::makeDate(15, 3, 2025);
    EXPORT.EXPDATETO = rv::makeDate(10, 5, 2025);
    EXPORT.XLMAXROWS = 0;
    const struct {
        const char* kind;
        const char* shown;
    } kinds[] = {{"T", "Vanlig"}, {"U", "Utlegg"}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.kind);
        EXPORT.EXPTRAUTLEGG = k.kind;
        const Workbook book = exportOf("TRA");
        EXPECT_EQ(book.lastRow(), 3);  // periods 3, 4 and 5
        for (long row = 1; row <= 3; ++row) {
            const std::string r = std::to_string(row);
            EXPECT_EQ(book.cell("B" + r), std::to_string(row + 2));
            EXPECT_EQ(book.cell("G" + r), k.shown);
            EXPECT_EQ(book.cell("I" + r), "7.5");
            EXPECT_TRUE(book.isNumber("I" + r));
            EXPECT_TRUE(book.isNumber("C" + r));  // the date a date cell
            EXPECT_EQ(book.cell("N" + r), "");    // no invoice
        }
        EXPECT_EQ(book.cell("A1"), "2025");
        EXPECT_EQ(book.cell("D1"), "1001");
    }
}

TEST_F(Workbooks, AssignmentsLeaveEmptyWhatIsZeroOrNotFound) {
    customer(1001);
    for (long nr : {5001L, 5002L}) {
        addRow(OPPDRAG, [&] {
            OPP.OPPDRAGNR = nr;
            OPP.OPPDRKND = nr == 5001 ? 1001 : 4444;  // the second's customer is missing
            OPP.OPPDRAGTXT = "Oppdrag " + std::to_string(nr);
            OPP.OPPANSVAR = nr == 5001 ? 12 : 77;
            OPP.OPPSTART = rv::makeDate(1, 1, 2025);
            OPP.OPPFRIST = nr == 5001 ? rv::Dec(rv::makeDate(31, 5, 2025)) : rv::Dec(0);
            OPP.OPPSTATUS = nr == 5001 ? "A" : "X";
        });
    }
    EXPORT.XLMAXROWS = 0;
    const Workbook book = exportOf("OPP");
    EXPECT_EQ(book.lastRow(), 2);
    EXPECT_EQ(rv::clipped(book.cell("E1")), "Kunde 1001");
    EXPECT_EQ(rv::clipped(book.cell("F1")), "Kari Nordmann");
    EXPECT_TRUE(book.isNumber("K1"));
    EXPECT_EQ(book.cell("L1"), "Aktiv");
    EXPECT_EQ(book.cell("E2"), "");  // no such customer
    EXPECT_EQ(book.cell("F2"), "");  // no such employee
    EXPECT_EQ(book.cell("K2"), "");  // no deadline
    EXPECT_EQ(book.cell("L2"), "");  // no such status
    EXPECT_TRUE(book.isNumber("I2"));
}

}  // namespace
}  // namespace rvtm
