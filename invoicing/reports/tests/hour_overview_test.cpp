// The hour overview from the report window's "Timeoversikt" tab, and runs of the helper-table
// reports side by side. The transactions of person 12 (id, assignment, kind, date, hours, amount,
// invoice); invoice 301 is dated 10 March 2026 by its first line read (a later line says 20 May),
// invoice 302 is dated 10 January 2025:
//   1 4001 V 2026-03-01 2.00 2000.00 301 | 2 4001 V 2026-04-02 1.50 1500.00 -  | 3 4001 K 2026-04-03 1.00 300.00 -
//   4 4002 V 2026-03-05 3.00 3000.00 302 | 5 4002 V 2025-06-01 4.00 4000.00 -
// and of person 14: 6 4001 V 2026-04-10 5.00 5000.00 -
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/forms/report_run.h"
#include "invoicing/reports/helper_tables.h"
#include "invoicing/reports/reports.h"
#include "invoicing/reports/tests/reports_office.h"
#include "runtime/base/dates.h"
#include "runtime/base/errors.h"
#include "runtime/base/paths.h"
#include "runtime/base/picture.h"

namespace rvfakt::testing {
namespace {

using Lines = std::vector<std::string>;

int32_t day(int y, int m, int d) { return rv::makeDate(d, m, y); }

void tx(long id, long person, long assignment, const char* kind, int32_t date, const char* hours, const char* amount, long invoice) {
    addRow(TRAKART, [&] {
        TRA.ID = static_cast<int32_t>(id);
        TRA.TRAANSATTNR = static_cast<int32_t>(person);
        TRA.TRAOPPDRAG = rv::Dec(assignment);
        TRA.TRAKAT = kind;
        TRA.TRADATO = date;
        TRA.TRATIMER = dec(hours);
        TRA.TRABELOP = dec(amount);
        TRA.TRAFANR = static_cast<int32_t>(invoice);
        TRA.TRAKUNDE = 1010;
    });
}

// What is left in the working folder's run folders: nothing once a run has ended.
int runFolders() {
    const std::string systmp = rv::joinPath(rv::workingFolder(), "systmp");
    if (!std::filesystem::exists(systmp)) return 0;
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(systmp)) n += e.is_directory();
    return n;
}

class HourOverview : public ::testing::Test {
protected:
    void SetUp() override {
        registerReportProcedures();  // the window starts them by name
        customer(1010, "Fjellbakken AS");
        assignment(4001, 1010, "Årsoppgjør");
        assignment(4002, 1010, "Lønn");
        addPerson(12, "Kari Nordmann", "KN");
        addPerson(14, "Per Berg", "PB");
        tx(1, 12, 4001, "V", day(2026, 3, 1), "2.00", "2000.00", 301);
        tx(2, 12, 4001, "V", day(2026, 4, 2), "1.50", "1500.00", 0);
        tx(3, 12, 4001, "K", day(2026, 4, 3), "1.00", "300.00", 0);
        tx(4, 12, 4002, "V", day(2026, 3, 5), "3.00", "3000.00", 302);
        tx(5, 12, 4002, "V", day(2025, 6, 1), "4.00", "4000.00", 0);
        tx(6, 14, 4001, "V", day(2026, 4, 10), "5.00", "5000.00", 0);
        long id = 0;
        for (auto row : std::vector<std::pair<int, int32_t>>{
                 {301, day(2026, 3, 10)}, {301, day(2026, 5, 20)}, {302, day(2025, 1, 10)}})
            addRow(HistFakt, [&] {
                const auto& [invoice, date] = row;
                HIS.ID = rv::Dec(++id);
                HIS.FAKTURANR = invoice;
                HIS.FAKTDATO = rv::Dec(static_cast<int64_t>(date));
            });
        REPORT.FraAnsatt = 1;
        REPORT.TilAnsatt = rv::Dec(9999);
        REPORT.FRAHISDATO = day(2026, 3, 1);
        REPORT.TILHISDATO = day(2026, 3, 31);
        REPORT.FRATRADATO = day(2026, 1, 1);
        REPORT.TILTRADATO = day(2026, 12, 31);
    }
    void TearDown() override {
        for (int i = 0; i < 5 && !r.openWindows().empty(); ++i) {
            auto w = r.window(r.openWindows().back(), std::chrono::milliseconds(300));
            if (w.ok()) w.close();
            r.settle();
        }
    }
    // "&Skriv" on the tab, the two builders run, then the overview: "Skriv ut", "Lukk" or
    // "Avbryt" in its progress window. False when no preview came.
    bool skriv(const char* answer, const char* fromPerson = "1", const char* toPerson = "9999") {
        r.start(FAKTRAPWIN);
        auto w = r.window("Rapporter");
        EXPECT_TRUE(w.ok());
        w.chooseTab("Timeoversikt");
        // The window opens on this year: the invoice dates of March only.
        w.type(REPORT.FRAHISDATO, "01.03.2026").type(REPORT.TILHISDATO, "31.03.2026");
        w.type(REPORT.FraAnsatt, fromPerson).type(REPORT.TilAnsatt, toPerson);
        w.press("&Skriv");
        for (int i = 0; i < 2; ++i) r.advanceClock(100000);  // the two builders
        bool shown = false;
        if (std::string(answer) == "Avbryt") {
            auto progress = r.window("Genererer rapport", std::chrono::milliseconds(1000));
            if (progress.ok()) progress.press("Avbryt");
        } else {
            shown = toPreview(r, std::string(answer) == "Skriv ut");
        }
        r.settle();
        r.window("Rapporter").close();
        r.settle();
        return shown;
    }

    ReportsOffice o;
    rv::ui::Robot r;
};

TEST_F(HourOverview, InvoicedAndNotInvoicedPerPersonAndAssignment) {
    ASSERT_TRUE(skriv("Skriv ut"));
    const Lines lines = ReportsOffice::lines(o.printed());
    const Lines expected = {
        "Timeoversikt",
        "Fakturert | Registrert - Ikke fakturert",
        "01.03.2026 | - | 31.03.2026 | 01.01.2026 | - | 31.12.2026",
        "Antall | Beløp | Antall | Beløp",
        "12 | Kari Nordmann",
        // 301 counts as of 10 March (its first line); the expense and 302 (2025) are left out.
        "4001 | Årsoppgjør | 2,00 | 2.000,00 | 1,50 | 1.500,00",
        "12 | Kari Nordmann | 2,00 | 2.000,00 | 1,50 | 1.500,00",
        "14 | Per Berg",
        "4001 | Årsoppgjør | 5,00 | 5.000,00",
        "14 | Per Berg | 5,00 | 5.000,00",
    };
    Lines got;
    for (const std::string& l : lines)
        if (l.find("Side") == std::string::npos && l.rfind(rv::format(rv::Dec(rv::today()), "@d6."), 0) != 0) got.push_back(l);
    EXPECT_EQ(got, expected) << ::testing::PrintToString(lines);
    EXPECT_EQ(runFolders(), 0);
}

TEST_F(HourOverview, NoHelperTableIsLeftAfterAnyOutcome) {
    EXPECT_TRUE(skriv("Skriv ut"));
    EXPECT_EQ(runFolders(), 0);
    EXPECT_TRUE(skriv("Lukk"));
    EXPECT_EQ(runFolders(), 0);
    EXPECT_FALSE(skriv("Avbryt"));
    EXPECT_EQ(runFolders(), 0);
    EXPECT_FALSE(skriv("Skriv ut", "50", "60"));  // nobody
    EXPECT_EQ(runFolders(), 0);
    EXPECT_EQ(o.printer.jobs().size(), 1u);
    for (const char* name : {"TMP_HIS", "TMP_TRA2", "TMP_HIS.tps"}) EXPECT_FALSE(rv::storage::tableExists(name)) << name;
}

// A helper table that cannot be written: told, nothing printed, nothing left.
TEST_F(HourOverview, AWriteErrorOfABuilderIsToldAndNothingPrints) {
    rvforms::setBatchRowAdd([] { return rv::failWith(5); });
    r.start(FAKTRAPWIN);
    auto w = r.window("Rapporter");
    w.chooseTab("Timeoversikt");
    w.press("&Skriv");
    r.advanceClock(100000);
    auto m = r.nextMessage();
    EXPECT_EQ(m.text(), " Feil ved skriv av hjelpefil kode : 5");
    m.answer(rv::ui::button::Ok);
    r.settle();
    rvforms::setBatchRowAdd(nullptr);
    EXPECT_FALSE(r.messagePending());
    EXPECT_FALSE(r.window("Danner hjelpedatabase 2", std::chrono::milliseconds(300)).ok());
    EXPECT_FALSE(r.window("Genererer rapport", std::chrono::milliseconds(300)).ok());
    EXPECT_TRUE(o.printer.jobs().empty());
    EXPECT_EQ(runFolders(), 0);
}

// Two runs of the helper tables at once on two threads of one process, as two report windows
// make them: the overview of person 12 and the breakdown of invoice 301, and the overview of
// person 14; each prints its own figures.
TEST_F(HourOverview, RunsAtOnceEachHaveTheirOwnHelperTables) {
    auto run = [](long person, bool breakdown) {
        return [person, breakdown] {
            HelperTables own;
            ReportSelection s = REPORT;
            s.FraAnsatt = static_cast<int32_t>(person);
            s.TilAnsatt = rv::Dec(person);
            s.FraFakt = s.TilFakt = 301;
            if (breakdown) {
                handSelection(s);
                DANN_HJP1();
                takeSelection();
                handSelection(s);
                RAPSPES();
                takeSelection();
            }
            for (void (*step)() : {DANN_TMP_HIS, DANN_TMP_TRA2, RAPTIMEOVERSIKT}) {
                handSelection(s);
                step();
                takeSelection();
            }
        };
    };
    r.start(run(12, true));
    r.start(run(14, false));
    for (int i = 0; i < 20 && o.printer.jobs().size() < 3; ++i) {
        r.advanceClock(100000);
        auto preview = r.window("Forhåndsvisning", std::chrono::milliseconds(200));
        if (preview.ok()) preview.press("Skriv ut");
        r.settle();
    }
    ASSERT_EQ(o.printer.jobs().size(), 3u);
    std::vector<Lines> docs;
    for (const auto& job : o.printer.jobs()) docs.push_back(ReportsOffice::lines(job.document));
    int overviews = 0;
    for (const Lines& d : docs) {
        const std::string all = ::testing::PrintToString(d);
        if (all.find("Notaspesifikasjon") != std::string::npos) {
            EXPECT_NE(all.find("2.00 | 0.00 | 2,000.00"), std::string::npos) << all;
            continue;
        }
        ++overviews;
        const bool kari = all.find("Kari Nordmann") != std::string::npos;
        EXPECT_EQ(all.find(kari ? "Per Berg" : "Kari Nordmann"), std::string::npos) << all;
        EXPECT_NE(all.find(kari ? "2,00 | 2.000,00 | 1,50 | 1.500,00" : "5,00 | 5.000,00"), std::string::npos) << all;
    }
    EXPECT_EQ(overviews, 2);
    EXPECT_EQ(runFolders(), 0);
}

}  // namespace
}  // namespace rvfakt::testing
