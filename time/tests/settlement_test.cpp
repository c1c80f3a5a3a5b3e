// The settlement of paid-out withdrawals (the fetch, the window's list, the marking with its
// findings and a withdrawal paid meanwhile on another connection), "Utbetalte timeuttak" read back
// from a real PDF, and the export of the invoice basis compared byte for byte with its file.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "runtime/base/faults.h"
#include "runtime/report/printer.h"
#include "runtime/report/qt_app.h"
#include "runtime/report/render.h"
#include "runtime/storage/table.h"
#include "runtime/storage/tests/test_tables.h"
#include "time/bank_forms.h"
#include "time/export.h"
#include "time/settlement.h"
#include "time/tests/bank_office.h"

namespace rvtime::testing {
namespace {

using V = std::vector<std::string>;
using rv::ui::Control;

// Runs `change` on a connection of its own, as another workstation would.
template <class F>
void elsewhere(F change) {
    std::thread([&] {
        change();
        rv::storage::closeThreadStorage();
    }).join();
}

std::vector<long> ids(const std::vector<PayoutLine>& list) {
    std::vector<long> out;
    for (const PayoutLine& l : list) out.push_back(static_cast<long>(l.id.toInt()));
    return out;
}

// The fetch of a table that reads: how many it added, with no failure.
int fetchPayouts(const PayoutSelection& sel, std::vector<PayoutLine>& list) {
    std::string failure;
    const int added = rvtime::fetchPayouts(sel, list, failure);
    EXPECT_EQ(failure, "");
    return added;
}

class SettlementTest : public ::testing::Test {
protected:
    TimeOffice office;
    Robot r;
    void SetUp() override {
        withdrawal({.id = 21, .kind = "V", .hours = "2"});
        withdrawal({.id = 22, .kind = "O", .hours = "3", .employee = 14});
        withdrawal({.id = 23, .kind = "M", .hours = "1"});
        withdrawal({.id = 24, .kind = "V", .use = "M", .hours = "5"});
        withdrawal({.id = 25, .kind = "V", .hours = "4", .settled = rv::makeDate(1, 3, 2026)});
        withdrawal({.id = 26, .kind = "V", .hours = "6", .day = 11});
        withdrawal({.id = 27, .kind = "O", .hours = "1", .day = 12});
        withdrawal({.id = 28, .kind = "V", .hours = "2", .day = 13});
        withdrawal({.id = 29, .kind = "V", .hours = "8", .period = 4});
        withdrawal({.id = 31, .kind = "V", .hours = "1", .period = 12, .year = 2025});
        withdrawal({.id = 32, .kind = "V", .hours = "1", .period = 1});
    }
};

// The fetch skips what is not an open payout and what the list holds; the marking goes from the
// last line to the first and keeps, with its reason, every line whose withdrawal is gone, changed
// or was paid meanwhile by another clerk.
TEST_F(SettlementTest, TheFetchAndTheMarkingWithItsFindings) {
    rvint::TableUse use{Tansatt, TraUt};
    std::vector<PayoutLine> list;
    EXPECT_EQ(fetchPayouts({2026, 3, 3, false, 0}, list), 6);
    EXPECT_EQ(ids(list), (std::vector<long>{21, 23, 26, 27, 28, 22}));
    EXPECT_EQ(list[0].name, "Kari Nordmann");
    EXPECT_EQ(list[0].type, "Variabel tid");
    EXPECT_EQ(list[1].type, "") << "Mertid has no type text";
    EXPECT_EQ(list[5].type, "Overtid");
    EXPECT_EQ(fetchPayouts({2026, 1, 4, false, 0}, list), 2) << "only 32 and 29 are new";
    EXPECT_EQ(payoutSum(list), dec("24"));
    list.pop_back();
    list.erase(list.begin());  // 32 and 29 go again ("&Slett")

    elsewhere([] {
        rvint::TableUse use{TraUt};
        auto at = [](long id) {
            TraUt.clearRecord();
            TRU.ID = id;
            return TraUt.get(TraUt_Fields::KEY_ID);
        };
        ASSERT_EQ(at(23), 0);
        TRU.BRUK = "M";
        ASSERT_EQ(TraUt.put(), 0);
        ASSERT_EQ(at(26), 0);
        TRU.ANTALL = dec("7");
        ASSERT_EQ(TraUt.put(), 0);
        ASSERT_EQ(at(27), 0);
        ASSERT_EQ(TraUt.erase(), 0);
        ASSERT_EQ(at(28), 0);
        TRU.OVERDATO = rv::makeDate(14, 3, 2026);  // paid by a second clerk
        ASSERT_EQ(TraUt.put(), 0);
    });
    markPaid(list);
    EXPECT_EQ(ids(list), (std::vector<long>{23, 26, 27, 28}));
    EXPECT_EQ(list[0].text, "Kan ikke oppdateres! Post er endret!");
    EXPECT_EQ(list[1].text, "Kan ikke oppdateres! Antall er endret!");
    EXPECT_EQ(list[2].text, "Kan ikke oppdateres! Fant ikke postering!");
    EXPECT_EQ(list[3].text, "Kan ikke oppdateres! Post er endret!") << "never paid twice";
    std::map<long, long> settled;
    for (const StoredWithdrawal& w : withdrawals()) settled[w.id] = w.settled;
    EXPECT_EQ(settled[21], rv::today());
    EXPECT_EQ(settled[22], rv::today());
    EXPECT_EQ(settled[28], rv::makeDate(14, 3, 2026));
    EXPECT_EQ(settled[32], 0);

    // A fetch ends with its year: periods 11 and 12 of 2025 do not reach into 2026.
    std::vector<PayoutLine> yearEnd;
    EXPECT_EQ(fetchPayouts({2025, 11, 12, false, 0}, yearEnd), 1);
    EXPECT_EQ(ids(yearEnd), (std::vector<long>{31}));
    std::vector<PayoutLine> none;
    EXPECT_EQ(fetchPayouts({2026, 4, 3, false, 0}, none), 0) << "Fra above Til";
    EXPECT_EQ(fetchPayouts({2026, 1, 12, true, 14}, none), 0) << "only employee 14's, paid already";
}

// A TraUt that cannot be read is a failure with its message, never "no open payouts", and the
// list keeps what it held.
TEST_F(SettlementTest, AFetchThatCannotReadFailsAndLeavesTheList) {
    std::vector<PayoutLine> list{{rv::Dec(99), 2026, 3, 12, "Holdt", rv::Dec(1), "", ""}};
    ASSERT_FALSE(TraUt.table().isOpen());
    std::string failure;
    EXPECT_EQ(rvtime::fetchPayouts({2026, 3, 3, false, 0}, list, failure), -1);
    EXPECT_EQ(failure, "Feil ved les av TraUt, feilkode : 37");
    EXPECT_EQ(ids(list), (std::vector<long>{99}));
}

// The window: the fetch through "Hent uttak" (one person), its sum, "&Slett", and the question
// when it is closed with lines left.
TEST_F(SettlementTest, TheWindowFetchesIntoItsOwnListAndAsksBeforeClosing) {
    r.start(TBLOPPGJORUTTAK);
    auto w = r.window("Oppgjør timeuttak");
    ASSERT_TRUE(w.ok()) << r.lastError();
    EXPECT_FALSE(w.enabled(w.find("&Utskrift")));
    w.press("Hent uttak");
    auto h = r.window("Hent uttak");
    ASSERT_TRUE(h.ok());
    h.choose("En");
    h.press("OK");
    expectMessage(r, " Person er ikke valgt.");
    h.chooseRow(h.findKind(ControlKind::DropList), 1);  // by short name: BERG (14) before NORDMANN? the first row
    h.press("OK");
    r.settle();
    Control* list = w.findKind(ControlKind::List);
    const V people = w.cells(list, 2);
    ASSERT_FALSE(people.empty());
    w.press("Slett");
    r.settle();
    EXPECT_EQ(w.cells(list, 2).size(), people.size() - 1);
    w.press("Hent uttak");
    h = r.window("Hent uttak");
    ASSERT_TRUE(h.ok());
    h.choose("Alle");
    h.press("OK");
    r.settle();
    EXPECT_EQ(w.cells(list, 0).size(), 6u);
    EXPECT_EQ(trimmed(w.shown("Sum:")), "15,00");
    EXPECT_TRUE(w.enabled(w.find("&Utskrift")));
    w.close();
    expectMessage(r,
                  " Det er fremdeles hentede poster som ikke er merket som utbetalt.| Dersom du avslutter må poster hentes på nytt.| Vil "
                  "du likevel avslutte?",
                  rv::ui::button::No);
    r.settle();
    EXPECT_TRUE(r.window("Oppgjør timeuttak").ok());
    w.close();
    expectMessage(r,
                  " Det er fremdeles hentede poster som ikke er merket som utbetalt.| Dersom du avslutter må poster hentes på nytt.| Vil "
                  "du likevel avslutte?",
                  rv::ui::button::Yes);
    r.settle();
    EXPECT_TRUE(r.openWindows().empty());
}

// "&Utskrift" prints the list by year with its sums and enables "&Oppdater", which marks every
// line paid after the question and empties the list.
TEST_F(SettlementTest, TheListIsPrintedAndMarkedPaid) {
    ASSERT_TRUE(rv::report::ensureQtApplication());
    rv::report::RecordingPrintService printer;
    rv::report::setPrintService(&printer);
    r.start(TBLOPPGJORUTTAK);
    auto w = r.window("Oppgjør timeuttak");
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.press("Hent uttak");
    auto h = r.window("Hent uttak");
    ASSERT_TRUE(h.ok());
    h.press("OK");
    r.settle();
    EXPECT_FALSE(w.enabled(w.find("&Oppdater")));
    w.press("Utskrift");
    ASSERT_TRUE(r.window("Genererer rapport").ok());
    for (int i = 0; i < 20; ++i) r.advanceClock(1);
    auto preview = r.window("Forhåndsvisning");
    ASSERT_TRUE(preview.ok()) << r.lastError();
    preview.press("Skriv ut");
    r.settle();
    ASSERT_EQ(printer.jobs().size(), 1u);
    const auto jobs = printer.jobs();
    std::string page;
    for (const std::string& t : jobs.back().pages.at(0)) page += t + "\n";
    for (const char* s : {"Oppgjør timeuttak", "Kari Nordmann", "Ola Berg", "Variabel tid", "Overtid", "Sum:", "Totalt:", "15,00", "Dato:",
                          "Tid:", "Side"})
        EXPECT_NE(page.find(s), std::string::npos) << s << "\n" << page;
    EXPECT_TRUE(w.enabled(w.find("&Oppdater")));
    w.press("Oppdater");
    expectMessage(r, "Vil du sette disse linjene som utbetalt?", rv::ui::button::Yes);
    r.settle();
    EXPECT_TRUE(w.cells(w.findKind(ControlKind::List), 0).empty());
    EXPECT_FALSE(w.enabled(w.find("&Oppdater")));
    EXPECT_FALSE(w.enabled(w.find("&Utskrift")));
    long paid = 0;
    for (const StoredWithdrawal& s : withdrawals()) paid += s.settled == rv::today() ? 1 : 0;
    EXPECT_EQ(paid, 6);
    w.close();
    r.settle();
    EXPECT_TRUE(r.openWindows().empty()) << "nothing left to ask about";
    rv::report::setPrintService(nullptr);
}

// "Utbetalte timeuttak" from 2025/11 to 2026/2: one line per person, year and type with the hours
// in their period's column, and the group and report sums; read back from a real PDF.
TEST_F(SettlementTest, PaidWithdrawalsAcrossAYearEndReadBackFromAPdf) {
    ASSERT_TRUE(rv::report::ensureQtApplication());
    rv::report::RecordingPrintService printer;
    rv::report::setPrintService(&printer);
    const long paid = rv::makeDate(5, 3, 2026);
    withdrawal({.id = 41, .kind = "V", .hours = "2", .period = 11, .settled = paid, .year = 2025});
    withdrawal({.id = 42, .kind = "O", .hours = "3", .period = 12, .settled = paid, .year = 2025});
    withdrawal({.id = 43, .kind = "V", .hours = "1,5", .period = 1, .settled = paid});
    withdrawal({.id = 44, .kind = "M", .hours = "4", .period = 2, .settled = paid});
    withdrawal({.id = 45, .kind = "S", .hours = "0,5", .period = 2, .settled = paid});
    withdrawal({.id = 46, .kind = "V", .hours = "9", .period = 3, .settled = paid});
    withdrawal({.id = 47, .kind = "V", .hours = "9", .period = 10, .settled = paid, .year = 2025});
    withdrawal({.id = 48, .kind = "V", .hours = "2", .period = 2, .settled = paid, .employee = 14});

    const PaidSelection sel{2025, 11, 2026, 2, 0, "", 0};
    std::vector<PaidLine> lines;
    {
        rvint::TableUse use{Tansatt, TraUt};
        buildPaidReport(sel, lines);
    }
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0].type, "Variabel tid");
    EXPECT_EQ(lines[0].periods[10], dec("2"));
    EXPECT_EQ(lines[2].year, 2026);
    EXPECT_EQ(lines[2].sort, 0);
    EXPECT_EQ(lines[2].sum, dec("4.5")) << "Mertid and Sykdom share the line without a type";
    EXPECT_EQ(lines[4].employee, 14);

    r.start([&] { RAPUTBETALTEUTTAK(sel, lines); });
    ASSERT_TRUE(r.window("Genererer rapport").ok());
    for (int i = 0; i < 20; ++i) r.advanceClock(1);
    auto preview = r.window("Forhåndsvisning");
    ASSERT_TRUE(preview.ok()) << r.lastError();
    preview.press("Skriv ut");
    r.settle();
    ASSERT_EQ(printer.jobs().size(), 1u);
    const std::string pdf = office.path("utbetalt.pdf");
    ASSERT_TRUE(rv::report::writePdf(printer.jobs().back().document, pdf));
    std::string text;
    if (FILE* p = popen(("pdftotext -layout -enc UTF-8 '" + pdf + "' -").c_str(), "r")) {
        char buf[4096];
        for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) text.append(buf, n);
        EXPECT_EQ(pclose(p), 0);
    }
    for (const char* s : {"Utbetalte timeuttak", "Periode 2025/11 - 2026/2", "Kari Nordmann", "Ola Berg", "Variabel tid", "Overtid",
                          "Sum:", "Totalt:", "13,00", "11,00", "Side"})
        EXPECT_NE(text.find(s), std::string::npos) << s << "\n" << text;
    EXPECT_EQ(text.find("9,00"), std::string::npos) << "periods outside the range\n" << text;
    rv::report::setPrintService(nullptr);
}

// ---- the export of the invoice basis ------------------------------------------------------------

class ExportTest : public ::testing::Test {
protected:
    TimeOffice office;
    Robot r;
    std::string file;

    void SetUp() override {
        file = office.path("eksport.txt");
        GLO.BinFil1Navn = file;
        {
            rvint::TableUse use{ARTKART};
            ART.ARTSNR = 20;
            ASSERT_EQ(ARTKART.get(ARTKART_Fields::ARTNR_KEY), 0);
            ART.ARTHBKTO = 7;
            ASSERT_EQ(ARTKART.put(), 0);
        }
        addRow(VAREKART, [] {
            VAR.VARENR = 7;
            VAR.KTO = 3000;
        });
    }
    static void line(long id, const char* kind, const char* hours, const char* rate, const char* amount, const char* cost, const char* text,
                     int day = 10, int period = 3, long activity = 20, long exported = 0) {
        addRow(TRAKART, [&] {
            TRA.ID = id;
            TRA.TRAAAR = 2026;
            TRA.TRAPERIODE = period;
            TRA.TRAANSATTNR = 12;
            TRA.TRADATO = rv::makeDate(day, period, 2026);
            TRA.TRAKAT = kind;
            TRA.TRAKUNDE = 1010;
            TRA.TRAOPPDRAG = 1001;
            TRA.TRAARBART = activity;
            TRA.TRATIMER = dec(hours);
            TRA.TRASATS = dec(rate);
            TRA.TRABELOP = dec(amount);
            TRA.TRASKOST = dec(cost);
            TRA.TRATXT = text;
            TRA.TRAOVERDATO = exported;
        });
    }
    std::string contents() const {
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::map<long, long> exported() {
        std::map<long, long> out;
        rvframe::testing::eachRecord(TRAKART, TRAKART_Fields::KEY_ID, [&] { out[TRA.ID] = TRA.TRAOVERDATO; });
        return out;
    }
    ExportOutcome run(const ExportChoice& c = {2026, 3, 3, false, 0, 0}) {
        ExportOutcome out;
        r.start([&] {
            rvint::TableUse use{TRAKART, TRA_Oppslag, ARTKART, VAREKART, OPPDRAG, BinFil1};
            out = exportBasis(c);
        });
        r.settle();
        return out;
    }
};

// Time and expense lines, a blank short text, a negative cost, a zero amount marked but not
// written; a second run changes nothing.
TEST_F(ExportTest, TheFileByteForByteAndASecondRunChangesNothing) {
    line(1, "V", "2", "950", "1900", "800", "Bilag");
    line(2, "O", "1,5", "950", "1425", "-30", "", 11);
    line(3, "K", "4", "45", "180", "120", "Reise", 12, 3, 500);
    line(4, "V", "1", "0", "0", "400", "Uten beløp", 13);
    line(5, "V", "1", "950", "950", "0", "April", 1, 4);
    line(6, "V", "1", "950", "950", "0", "Eksportert", 14, 3, 20, rv::makeDate(1, 3, 2026));
    {
        std::ofstream out(file, std::ios::binary);
        out << "gammel linje\r\n";
    }
    const ExportOutcome o = run();
    EXPECT_EQ(o.failure, 0);
    EXPECT_EQ(o.selected, 4);
    EXPECT_EQ(o.lines, 3);
    const std::string golden =
        "gammel linje\r\n"
        "2026;3;20260310;1010;1001;12;3000;Time;2,00;950,00;1900,00;800,00;Bilag;Bilag\r\n"
        "2026;3;20260311;1010;1001;12;3000;Time;1,50;950,00;1425,00;-30,00;;L\xF8pende regnskap\r\n"
        "2026;3;20260312;1010;1001;12;0;Stk;4,00;45,00;180,00;120,00;Reise;Reise\r\n";
    EXPECT_EQ(contents(), golden);
    auto marks = exported();
    for (long id : {1, 2, 3, 4}) EXPECT_NE(marks[id], 0) << id;
    EXPECT_EQ(marks[5], 0);
    EXPECT_EQ(marks[6], rv::makeDate(1, 3, 2026));

    const ExportOutcome again = run();
    EXPECT_EQ(again.selected, 0);
    EXPECT_EQ(contents(), golden);
}

// The window: "Nei" leaves it open, "Ja" exports what it shows and closes it; a read-only user
// gets the notice and no window.
TEST_F(ExportTest, TheWindowAsksAndExports) {
    line(1, "V", "2", "950", "1900", "800", "Bilag");
    line(2, "V", "1", "950", "950", "0", "Dato", 20);
    r.start(OVERFGRUNNLAGWIN);
    auto w = r.window("Overføring fakturagrunnlag");
    ASSERT_TRUE(w.ok()) << r.lastError();
    EXPECT_FALSE(w.visible(w.find("Dato:")));
    w.tick(w.find("Angi også dato"), true);
    EXPECT_TRUE(w.visible(w.find("Dato:")));
    w.press("OK");
    expectMessage(r, "Skal eksport startes?", 2);
    r.settle();
    EXPECT_TRUE(w.ok());
    EXPECT_EQ(contents(), "");
    w.press("OK");
    expectMessage(r, "Skal eksport startes?", 1);
    r.settle();
    EXPECT_TRUE(r.openWindows().empty());
    EXPECT_EQ(contents(), "2026;3;20260310;1010;1001;12;3000;Time;2,00;950,00;1900,00;800,00;Bilag;Bilag\r\n") << "only the day chosen";

    GLO.ReadOnly = 1;
    r.start(OVERFGRUNNLAGWIN);
    auto m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    m.answer(rv::ui::button::Ok);
    r.settle();
    EXPECT_TRUE(r.openWindows().empty());
    GLO.ReadOnly = 0;
}

// An export file in a folder that is not there (a setting typed wrong) is told, and neither the
// window nor the file is made; rv-time goes on.
TEST_F(ExportTest, AnExportFileInAMissingFolderIsToldBeforeTheWindow) {
    GLO.BinFil1Navn = office.path("mangler") + "/eksport.txt";
    r.start(OVERFGRUNNLAGWIN);
    expectMessage(r, "Mappen finnes ikke: " + office.path("mangler"), 1);
    r.settle();
    EXPECT_TRUE(r.openWindows().empty());
    EXPECT_FALSE(std::filesystem::exists(office.path("mangler")));
}

// A write that fails in the second batch: the first batch stays exported and marked, nothing
// of the second is either, and the run stops with a message.
TEST_F(ExportTest, AFailedAppendMarksNothingOfItsBatch) {
    for (long id = 1; id <= 120; ++id) line(id, "V", "1", "950", "950", "0", "Linje");
    rv::setFault("export.write", rv::FaultAction::Fail, 2);
    ExportOutcome o;
    r.start([&] {
        rvint::TableUse use{TRAKART, TRA_Oppslag, ARTKART, VAREKART, OPPDRAG, BinFil1};
        o = exportBasis({2026, 3, 3, false, 0, 0});
    });
    auto m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.caption(), "ADVARSEL");
    m.answer(rv::ui::button::Ok);
    r.settle();
    rv::clearFaults();
    EXPECT_EQ(o.failure, rv::err::FileSystemError);
    EXPECT_EQ(o.selected, 50);
    const std::string text = contents();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 50);
    auto marks = exported();
    for (long id = 1; id <= 120; ++id) EXPECT_EQ(marks[id] != 0, id <= 50) << id;
}

// Killed at any step of its second batch, in a process of its own: the next run writes every
// line once, and exactly the transactions whose lines are in the file are marked.
TEST_F(ExportTest, ARunKilledAtAnyStepIsExportedOnceByTheNextRun) {
    for (long id = 1; id <= 120; ++id) line(id, "V", "1", "950", std::to_string(id * 10).c_str(), "0", "Linje");
    for (const char* point : {"export.write", "export.sync", "export.row", "export.commit", "export.install", "export.carried"}) {
        SCOPED_TRACE(point);
        { std::ofstream(file, std::ios::binary) << "gammel linje\r\n"; }
        rvframe::testing::eachRecord(TRAKART, TRAKART_Fields::KEY_ID, [] {
            TRA.TRAOVERDATO = 0;
            ASSERT_EQ(TRAKART.put(), 0);
        });
        rv::storage::closeThreadStorage();
        rv::storage::testing::Child child([&](rv::storage::testing::Child&) {
            rv::setFault(point, rv::FaultAction::Kill, 2);
            rvint::TableUse use{TRAKART, TRA_Oppslag, ARTKART, VAREKART, OPPDRAG, BinFil1};
            exportBasis({2026, 3, 3, false, 0, 0});
        });
        EXPECT_EQ(child.wait(), -1) << "killed";
        EXPECT_EQ(run().failure, 0);

        std::istringstream in(contents());
        std::string l;
        std::getline(in, l);
        EXPECT_EQ(l, "gammel linje\r");
        std::set<std::string> lines;
        long count = 0;
        while (std::getline(in, l)) lines.insert(l), ++count;
        EXPECT_EQ(count, 120);
        EXPECT_EQ(lines.size(), 120u) << "a line twice";
        for (const auto& [id, date] : exported()) EXPECT_NE(date, 0) << id;
        for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(file).parent_path()))
            EXPECT_EQ(e.path().filename().string().find("eksport.txt.~"), std::string::npos) << e.path();
    }
}

}  // namespace
}  // namespace rvtime::testing
