// The invoice breakdowns driven from the report window's "Fakturakopi/vedlegg" tab: the basis
// (adjusted quantities, a missing activity), each invoice on pages of its own from page 1, the
// type filter and the amount-0 rule, each column switch, the three layouts, and a build that
// fails or is stopped printing nothing. The transactions (invoice, assignment, activity, kind,
// hours, rate, amount, text):
//   201: 3001 5 V 2.00 1000 2000.00 "Møte" (+1.50 adjusted, a long text) | 3001 6 K 1.00 500 500.00 "Taxi"
//        3002 5 V 1.00 0 0.00 "Null"
//   202: 3003 9 V 3.00 1000 3000.00 "Ukjent" (activity 9 is in no register)
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/forms/report_run.h"
#include "data/integrity/tableuse.h"
#include "invoicing/reports/helper_tables.h"
#include "invoicing/reports/reports.h"
#include "invoicing/reports/tests/reports_office.h"
#include "runtime/base/errors.h"
#include "runtime/storage/view.h"

namespace rvfakt::testing {
namespace {

using Lines = std::vector<std::string>;

bool hasBreakdowns(const Lines& lines, const std::string& text) {
    for (const std::string& l : lines)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

void txBreakdowns(long id, long invoice, long customer, long assignment, int activity, const char* kind, const char* hours,
        const char* rate, const char* amount, const char* text, long person = 12) {
    addRow(TRAKART, [&] {
        TRA.ID = static_cast<int32_t>(id);
        TRA.TRAFANR = static_cast<int32_t>(invoice);
        TRA.TRAKUNDE = static_cast<int32_t>(customer);
        TRA.TRAOPPDRAG = rv::Dec(assignment);
        TRA.TRAARBART = static_cast<int16_t>(activity);
        TRA.TRAKAT = kind;
        TRA.TRATIMER = dec(hours);
        TRA.TRASATS = dec(rate);
        TRA.TRABELOP = dec(amount);
        TRA.TRATXT = text;
        TRA.TRAANSATTNR = static_cast<int32_t>(person);
        TRA.TRADATO = 46000 + static_cast<int32_t>(id);
    });
}

class Breakdowns : public ::testing::Test {
protected:
    void SetUp() override {
        registerReportProcedures();  // the window starts them by name
        customer(1010, "Fjellbakken AS");
        customer(1020, "Nordlys Regnskap");
        assignment(3001, 1010, "Årsoppgjør");
        assignment(3002, 1010, "Rådgivning");
        assignment(3003, 1020, "Skattemelding");
        addPerson(12, "Kari Nordmann", "KN");
        addRow(ARTKART, [] {
            ART.ARTSNR = 5;
            ART.ARTSBESKRIV = "Regnskapsføring";
            ART.ARTHBKTO = 7;
        });
        addRow(ARTKART, [] {
            ART.ARTSNR = 6;
            ART.ARTSBESKRIV = "Reise";
            ART.ARTHBKTO = 8;
        });
        for (auto row : std::vector<std::pair<int, const char*>>{{7, "Konsulenttjenester"}, {8, "Utlegg"}})
            addRow(VAREKART, [&] {
                const auto& [nr, name] = row;
                VAR.VARENR = rv::Dec(nr);
                VAR.VARENAVN = name;
            });
        txBreakdowns(1, 201, 1010, 3001, 5, "V", "2.00", "1000.00", "2000.00", "Møte");
        txBreakdowns(2, 201, 1010, 3001, 6, "K", "1.00", "500.00", "500.00", "Taxi");
        txBreakdowns(3, 201, 1010, 3002, 5, "V", "1.00", "0.00", "0.00", "Null");
        txBreakdowns(4, 202, 1020, 3003, 9, "V", "3.00", "1000.00", "3000.00", "Ukjent");
        txBreakdowns(5, 0, 1010, 3001, 5, "V", "4.00", "1000.00", "4000.00", "Ikke fakturert");
        addRow(Utjevn, [] {
            UTJ.ID = 1;
            UTJ.TRAREF = 1;
            UTJ.ANTALL = dec("1.50");
        });
        addRow(Utjevn, [] {  // a second adjustment of the transaction: only its first counts
            UTJ.ID = 2;
            UTJ.TRAREF = 1;
            UTJ.ANTALL = dec("9.00");
        });
        addRow(TRANTEXT, [] {
            TTX.TRAID = 1;
            TTX.TEKST = "Gjennomgang av bilag";
        });
        for (auto row : std::vector<std::tuple<int, int, const char*>>{{1, 201, "Fjellbakken AS"}, {2, 202, "Nordlys Regnskap"}})
            addRow(HistFakt, [&] {
                const auto& [id, invoice, name] = row;
                HIS.ID = rv::Dec(id);
                HIS.FAKTURANR = invoice;
                HIS.KUNDENAVN = name;
            });
    }
    void TearDown() override {
        rvforms::setBatchRowAdd(nullptr);
        for (int i = 0; i < 5 && !r.openWindows().empty(); ++i) {
            if (r.messagePending()) r.nextMessage().answer(rv::ui::button::Ok);
            auto w = r.window(r.openWindows().back(), std::chrono::milliseconds(300));
            if (w.ok()) w.close();
            r.settle();
        }
    }
    // The window's "&Skriv" for `which` ("Spesifikasjon pr. dato" ...): the basis built, then the
    // breakdown to its preview; false when no preview came.
    // `off`: a column switch the window unticks (it opens with "Sats" and "Merknad" ticked).
    bool print(const char* which, rv::Byte* off = nullptr) {
        r.start(FAKTRAPWIN);
        auto w = r.window("Rapporter");
        EXPECT_TRUE(w.ok());
        w.chooseTab("Fakturakopi/vedlegg");
        w.choose(which);
        if (off) w.tick(*off, false);
        w.press("&Skriv");
        EXPECT_TRUE(r.window("Processing Records", std::chrono::milliseconds(2000)).ok())
            << ::testing::PrintToString(r.openWindows()) << r.lastError() << (r.messagePending() ? r.nextMessage().text() : "");
        r.advanceClock(100000);
        const bool shown = toPreview(r);
        r.window("Rapporter").close();
        r.settle();
        return shown;
    }
    Lines lines(const char* which = "Spesifikasjon pr. dato") {
        EXPECT_TRUE(print(which));
        return ReportsOffice::lines(o.printed());
    }

    ReportsOffice o;
    rv::ui::Robot r;
};

TEST_F(Breakdowns, EachInvoiceOnItsOwnPagesNumberedFromOne) {
    for (int i = 0; i < 60; ++i) txBreakdowns(100 + i, 201, 1010, 3001, 5, "V", "1.00", "10.00", "10.00", "Linje");
    for (const char* which : {"Spesifikasjon pr. dato", "Spesifikason pr tekstlinje", " Spesifikasjon pr. Sak"}) {
        SCOPED_TRACE(which);
        ASSERT_TRUE(print(which));
        const rv::report::Document& doc = o.printed();
        std::vector<std::string> numbers;
        for (const auto& page : doc.pages) numbers.push_back(page.texts().back());
        EXPECT_EQ(numbers, (std::vector<std::string>{"    1", "    2", "    1"}));
        EXPECT_NE(doc.pages[2].findText("Nordlys Regnskap"), nullptr);  // the heading of the row printed
        EXPECT_NE(doc.pages[1].findText("Fjellbakken AS"), nullptr);
    }
}

TEST_F(Breakdowns, TheBasisTheTypesAndAmountZero) {
    struct Case {
        const char* type;
        std::vector<std::string> shown, notShown;
    };
    const std::vector<Case> cases = {
        // The adjusted hours (2.00 + 1.50), the transaction's own amount; a missing activity blank.
        {"Alle", {"Regnskapsføring | Møte | KN | 3.50 | 1,000.00 | 2,000.00", "Gjennomgang av bilag", "Taxi", "Ukjent | KN | 3.00"},
         {"Null", "Ikke fakturert"}},
        {"Timer", {"Møte"}, {"Taxi", "Null"}},
        {"Mengder", {"Reise | Taxi | KN | 1.00 | 500.00 | 500.00"}, {"Møte", "Ukjent", "Nordlys"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        REPORT.VELG_TYPE = c.type[0] == 'A' ? "A" : c.type[0] == 'T' ? "T" : "M";
        const Lines got = lines();
        for (const std::string& s : c.shown) EXPECT_TRUE(hasBreakdowns(got, s)) << s << "\n" << ::testing::PrintToString(got);
        for (const std::string& s : c.notShown) EXPECT_FALSE(hasBreakdowns(got, s)) << s << "\n" << ::testing::PrintToString(got);
    }
    REPORT.VELG_TYPE = "A";
}

// Each switch hides its caption and value; the amount switch its sums and the footers' rules too.
TEST_F(Breakdowns, EachColumnSwitchHidesItsColumn) {
    struct Case {
        rv::Byte* sw;
        const char* caption;  // gone from the captions
        const char* value;    // gone from the lines
    };
    ReportSelection& s = REPORT;
    const std::vector<Case> cases = {
        {&s.ANSATT_MED, "Person", "KN"},       {&s.VELG_TIMER, "Antall", "3.50"}, {&s.VELG_BELOP, "Beløp", "2,000.00"},
        {&s.EKSTRA_TEKST, nullptr, "Gjennomgang av bilag"}, {&s.VELG_SATS, "Sats", "1,000.00"}, {&s.VELG_MERKNAD, "Gjelder", "Møte"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        ASSERT_TRUE(print(" Spesifikasjon pr. Sak", c.sw));
        const Lines got = ReportsOffice::lines(o.printed());
        if (c.caption) {
            EXPECT_FALSE(hasBreakdowns(got, c.caption)) << ::testing::PrintToString(got);
        }
        EXPECT_FALSE(hasBreakdowns(got, c.value)) << ::testing::PrintToString(got);
        if (c.sw == &s.VELG_BELOP) {
            EXPECT_FALSE(hasBreakdowns(got, "Totalt :"));
            EXPECT_FALSE(hasBreakdowns(got, "Sum"));
            int rules = 0;
            for (const auto& page : o.printed().pages)
                for (const auto& item : page.items) rules += item.kind == rv::report::Item::Kind::Line;
            EXPECT_EQ(rules, 0);
        }
        *c.sw = 1;
    }
    // All on: the captions, the assignment's "Sum" and the invoice's "Totalt :".
    const Lines all = lines(" Spesifikasjon pr. Sak");
    for (const char* t : {"Dato | Aktivitet | Gjelder | Person | Antall | Sats | Beløp", "3001 | Årsoppgjør", "4.50 | Sum | 2,500.00",
                          "4.50 | Totalt : | 2,500.00"})
        EXPECT_TRUE(hasBreakdowns(all, t)) << t << "\n" << ::testing::PrintToString(all);
    const Lines items = lines("Spesifikason pr tekstlinje");
    for (const char* t : {"7 | Konsulenttjenester | 3.50 | 2,000.00", "8 | Utlegg | 1.00 | 500.00", "0 | 3.00 | 3,000.00"})
        EXPECT_TRUE(hasBreakdowns(items, t)) << t << "\n" << ::testing::PrintToString(items);
}

TEST_F(Breakdowns, ABuildThatFailsOrIsStoppedPrintsNothing) {
    // A row that cannot be written: told once, the build stops, no breakdown.
    rvforms::setBatchRowAdd([] { return rv::failWith(5); });
    r.start(FAKTRAPWIN);
    auto w = r.window("Rapporter");
    w.chooseTab("Fakturakopi/vedlegg");
    w.choose("Spesifikasjon pr. dato");
    w.press("&Skriv");
    ASSERT_TRUE(r.window("Processing Records", std::chrono::milliseconds(2000)).ok());
    r.advanceClock(100000);
    auto m = r.nextMessage();
    EXPECT_EQ(m.text(), " Feil ved skriv av hjelpefil kode : 5");
    m.answer(rv::ui::button::Ok);
    r.settle();
    EXPECT_FALSE(r.messagePending());
    EXPECT_FALSE(r.window("Genererer rapport", std::chrono::milliseconds(300)).ok());
    rvforms::setBatchRowAdd(nullptr);

    // A transaction that cannot be read: told as a failed read of theirs, no breakdown.
    int64_t unreadable = 0;
    {
        rvint::TableUse use{TRAKART};
        TRAKART.clearRecord();
        TRA.ID = 2;
        ASSERT_EQ(TRAKART.get(TRAKART_Fields::KEY_ID), 0);
        unreadable = TRAKART.table().rowId();
    }
    rv::storage::testing::failReadsOf("TRAKART", unreadable);
    w = r.window("Rapporter");
    w.press("&Skriv");
    ASSERT_TRUE(r.window("Processing Records", std::chrono::milliseconds(2000)).ok());
    r.advanceClock(100000);
    m = r.nextMessage();
    EXPECT_EQ(m.text().rfind("Error: (", 0), 0u) << m.text();
    EXPECT_NE(m.text().find("TRAKART"), std::string::npos) << m.text();
    m.answer(rv::ui::button::Ok);
    r.settle();
    rv::storage::testing::failReadsOf("TRAKART", 0);
    EXPECT_FALSE(r.messagePending());
    EXPECT_FALSE(r.window("Genererer rapport", std::chrono::milliseconds(300)).ok());

    // "Avbryt" in the build.
    w = r.window("Rapporter");
    w.press("&Skriv");
    auto progress = r.window("Processing Records", std::chrono::milliseconds(2000));
    ASSERT_TRUE(progress.ok());
    progress.press("Avbryt");
    r.settle();
    EXPECT_FALSE(r.window("Genererer rapport", std::chrono::milliseconds(300)).ok());
    EXPECT_TRUE(o.printer.jobs().empty());
}

// The view's condition of each type keeps the rows its row test keeps: every kind of row (an
// expense, a lower-case k, time, a blank kind, another) at amount 0, above and below.
TEST(BreakdownRows, TheViewsConditionKeepsTheRowsOfTheRowTest) {
    FaktOffice office;
    HelperTables own;
    rvint::TableUse use{HjpRapp1};
    ASSERT_TRUE(use.ok());
    const char* kinds[] = {"K", "k", "V", "", "X"};
    const char* amounts[] = {"0", "1.00", "-0.01"};
    long id = 0;
    for (const char* kind : kinds)
        for (const char* amount : amounts) {
            HjpRapp1.clearRecord();
            HJP1.ID = rv::Dec(++id);
            HJP1.FAKTNR = 1;
            HJP1.KAT = kind;
            HJP1.BELOP = dec(amount);
            ASSERT_EQ(HjpRapp1.add(), 0);
        }
    for (const char type : {'T', 'M', 'A', ' '}) {
        SCOPED_TRACE(std::string("type '") + type + "'");
        std::vector<long> tested, selected;
        ASSERT_EQ(HjpRapp1.set(HjpRapp1_Fields::Key1), 0);
        while (HjpRapp1.next() == 0)
            if (breakdownRowKept(type)) tested.push_back(static_cast<long>(HJP1.ID.value().toInt()));
        rv::storage::View view(HjpRapp1.table());
        view.order(HjpRapp1_Fields::Key1).where(breakdownCondition(type));
        ASSERT_EQ(view.set(), 0);
        while (view.next() == 0) selected.push_back(static_cast<long>(HJP1.ID.value().toInt()));
        view.close();
        std::sort(selected.begin(), selected.end());
        std::sort(tested.begin(), tested.end());
        EXPECT_EQ(selected, tested);
        EXPECT_FALSE(tested.empty());
    }
}

}  // namespace
}  // namespace rvfakt::testing
