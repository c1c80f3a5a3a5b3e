// The transactions behind a draft line: the list without references of 0, its totals, the change of
// an amount and of the adjustment hours (which wait with the drafts until posting), "&Utsett",
// "&Nullstill" and its credit-note lock, the refused insert, and posting's writing of what waited.

#include "invoicing/drafts/transactions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "invoicing/records/pending_adjustments.h"
#include "invoicing/records/work_tables.h"
#include "invoicing/tests/fakt_office.h"
#include "runtime/storage/table.h"
#include "runtime/ui/event.h"

namespace rvfakt {
namespace {

using namespace rvdb;
using rv::Dec;
using rv::ui::Robot;
using rvframe::testing::addRow;
using V = std::vector<std::string>;
namespace button = rv::ui::button;

Dec dec(const char* s) { return Dec::parse(s).value(); }
// For an empty or all-blank text find_first_not_of gives npos; the min turns that into the size,
// so substr returns "" instead of throwing out_of_range.
std::string trimmed(const std::string& t) { return t.substr(std::min(t.size(), t.find_first_not_of(' '))); }

class Transactions : public ::testing::Test {
protected:
    Transactions() {
        nameWorkTables("12");
        addRow(ARTKART, [] {
            ART.ARTSNR = 3;
            ART.ARTSBESKRIV = "Rådgivning";
        });
        // Three transactions of line 5 at 1000.00, one reset for good, one of another line.
        for (auto row : {std::tuple{101L, "2", "Møte"}, {102L, "1.5", "Brev"}, {103L, "0.5", "Tlf"}, {104L, "9", "Null"},
                                       {105L, "4", "Annen"}})
            addRow(TRAKART, [&] {
                // The tuple is unpacked inside the lambda because structured bindings cannot be
                // captured portably before C++20.
                const auto& [id, hours, text] = row;
                TRA.ID = id;
                TRA.TRAAAR = 2024;
                TRA.TRAPERIODE = 3;
                TRA.TRAANSATTNR = 12;
                TRA.TRAARBART = 3;
                TRA.TRATIMER = dec(hours);
                TRA.TRASATS = dec("1000");
                // Hours times rate, as in 1.5 * 1000 = 1500. Transaction 104 gets 9000 this way
                // although its reference is 0, so it is the reference's amount that keeps it off
                // the list.
                TRA.TRABELOP = dec(hours) * dec("1000");
                TRA.TRATXT = text;
            });
        // The one adjustment that exists beforehand; its ID 40 is the highest, so posting is
        // expected to continue with 41.
        addRow(Utjevn, [] {
            UTJ.ID = 40;
            UTJ.TRAREF = 105;
            UTJ.ANTALL = dec("1");
        });
        for (auto row : {std::tuple{1L, 5L, 101L, "2000"}, {2L, 5L, 102L, "1500"}, {3L, 5L, 103L, "500"},
                                             {4L, 5L, 104L, "0"}, {5L, 6L, 105L, "4000"}})
            addRow(TRAOPD, [&] {
                const auto& [id, line, tra, amount] = row;
                TRD.ID = id;
                TRD.REF = line;
                TRD.TRANSNR = tra;
                TRD.BELOP = dec(amount);
            });
    }
    // Opens the list of `line` for a draft of `kind`; the window.
    Robot::WindowRef open(long line = 5, const char* kind = "F") {
        // TBL_TRANS takes its line and draft kind from FAKT, so both are set before it starts. The
        // kind is cleared by the run and has to be set again for each opening.
        FAKT.TransLinje = line;
        FAKT.FaktType = kind;
        r.start(TBL_TRANS);
        auto w = r.window("Transaksjoner for tekstlinje");
        EXPECT_TRUE(w.ok()) << r.lastError();
        return w;
    }
    static rv::ui::Control* list(Robot::WindowRef& w) { return w.findKind(rv::ui::ControlKind::List); }
    // The transaction's amount and text, and its adjustment, as another connection reads them.
    static std::string stored(long transaction) {
        // Gives "amount|text|adjustment", with "-" for no adjustment, for example
        // "2000.00|Møte|-". The read runs on its own thread to get a connection of its own, and
        // the join ends it before out is returned.
        std::string out;
        std::thread([&] {
            rvint::TableUse use{TRAKART, Utjevn};
            TRA.ID = transaction;
            if (TRAKART.get(TRAKART_Fields::KEY_ID) == 0) out = Dec(TRA.TRABELOP).toFixed(2) + "|" + TRA.TRATXT.clip();
            UTJ.TRAREF = transaction;
            out += Utjevn.get(Utjevn_Fields::Key_Ref) == 0 ? "|" + Dec(UTJ.ANTALL).toFixed(2) : "|-";
        }).join();
        return out;
    }
    static std::string reference(long id) {
        // "-" means that the reference row is gone, "0.00" that it is still there but reset; the
        // tests for "&Utsett" and "&Nullstill" rely on that difference.
        rvint::TableUse use{TRAOPD};
        TRD.ID = id;
        return TRAOPD.get(TRAOPD_Fields::TRD_IDKey) == 0 ? Dec(TRD.BELOP).toFixed(2) : "-";
    }
    // Counts the TRAUTJ rows, where adjustments stay until posting.
    static long waiting() {
        rvint::TableUse use{TRAUTJ};
        return TRAUTJ.records();
    }
    testing::FaktOffice office;
    Robot r;
};

TEST_F(Transactions, TheListShowsTheLinesReferencesOfAnAmountWithTheirTotals) {
    auto w = open();
    EXPECT_EQ(w.cells(list(w), 9), (V{"101", "102", "103"}));  // never the reference of 0
    EXPECT_EQ(w.cells(list(w), 3), (V{"Rådgivning", "Rådgivning", "Rådgivning"}));
    EXPECT_EQ(trimmed(w.shown("Sum antall :")), "4.00");
    EXPECT_EQ(trimmed(w.shown("Totalt :")), "4,000.00");
    EXPECT_TRUE(w.enabled("&Nullstill"));
    EXPECT_FALSE(w.visible("&Ny"));
    w.close();
    r.settle();
    // On closing, the list leaves its totals in FAKT for the caller.
    EXPECT_EQ(Dec(FAKT.OVERBELOP).toFixed(2), "4000.00");
    EXPECT_EQ(Dec(FAKT.OVERTIMER).toFixed(2), "4.00");
    EXPECT_EQ(FAKT.FaktType.clip(), "") << "taken once and cleared";
    const LineTotals other = lineTransactionTotals(6);
    EXPECT_EQ(other.adjustment.toFixed(2), "1.00");
}

TEST_F(Transactions, AnAdjustmentWaitsWithTheDraftAndUtsettDropsIt) {
    auto w = open();
    w.chooseRow(list(w), 1);
    w.press("Å&pne");
    auto f = r.window("Endrer transaksjonsbeløp");
    ASSERT_TRUE(f.ok()) << r.lastError();
    // Typed with a decimal comma. (2 - 0.5) * 1000 gives the 1500.00 expected in the reference,
    // and the line's total drops from 4000 to 3500.
    f.type("+/- Utjevningstimer:", "-0,50");
    f.type("Tekst:", "Møte endret");
    f.press("OK");
    r.settle();
    EXPECT_EQ(reference(1), "1500.00");
    // The transaction and Utjevn as they were, for every other connection, until posting.
    EXPECT_EQ(stored(101), "2000.00|Møte|-");
    EXPECT_EQ(waiting(), 1);
    w = r.window("Transaksjoner for tekstlinje");
    EXPECT_EQ(w.cells(list(w), 6)[0], "-0.50");
    EXPECT_EQ(w.cells(list(w), 8)[0], "Møte endret");
    EXPECT_EQ(trimmed(w.shown("Totalt :")), "3,500.00");
    EXPECT_EQ(trimmed(w.shown("Sum utjevn.timer")), "-0.50");
    // "&Utsett" asks, then takes the reference and what waited with it.
    w.chooseRow(list(w), 1);
    w.press("&Utsett");
    auto ask = r.nextMessage();
    ASSERT_TRUE(ask.ok());
    EXPECT_EQ(ask.caption(), "Bekreft sletting");
    ask.answer(button::Ok);
    r.settle();
    // The reference row itself is deleted, not set to 0, which leaves 1500 + 500 = 2000 on the
    // line.
    EXPECT_EQ(reference(1), "-");
    EXPECT_EQ(waiting(), 0);
    EXPECT_EQ(stored(101), "2000.00|Møte|-");
    w = r.window("Transaksjoner for tekstlinje");
    EXPECT_EQ(w.cells(list(w), 9), (V{"102", "103"}));
    EXPECT_EQ(trimmed(w.shown("Totalt :")), "2,000.00");
    w.close();
    r.settle();
}

TEST_F(Transactions, PostingWritesWhatWaitedIntoTheTransactionAndAFreshAdjustment) {
    auto w = open();
    for (int row : {2, 3}) {
        w.chooseRow(list(w), row);
        w.press("Å&pne");
        auto f = r.window("Endrer transaksjonsbeløp");
        ASSERT_TRUE(f.ok());
        // Transaction 102 gets 1.5 - 3 = -1.5 hours, which is held at an amount of 0; transaction
        // 103 gets 0.5 + 1 = 1.5 hours, so 1500.
        f.type("+/- Utjevningstimer:", row == 2 ? "-3" : "1");
        f.press("OK");
        r.settle();
        w = r.window("Transaksjoner for tekstlinje");
    }
    w.close();
    r.settle();
    EXPECT_EQ(reference(2), "0.00") << "-3 hours on 1.5: 0, never negative";
    EXPECT_EQ(reference(3), "1500.00");
    rvint::TableUse use{TRAKART, Utjevn, TRAUTJ};
    // Posting writes the three tables in one storage transaction. The pending adjustments are
    // applied between begin and commit, and a failing step ends the test before the commit.
    ASSERT_EQ(rv::storage::beginTransaction({&TRAKART.table(), &Utjevn.table(), &TRAUTJ.table()}), 0);
    ASSERT_EQ(applyPendingAdjustments(), 0);
    ASSERT_EQ(rv::storage::commitTransaction(), 0);
    // Read after the commit, since stored looks from another connection. The adjustment keeps the
    // full -3.00 hours even though the amount stopped at 0.
    EXPECT_EQ(stored(102), "0.00|Brev|-3.00");
    EXPECT_EQ(stored(103), "1500.00|Tlf|1.00");
    // Nothing waited for 105, so its amount and its earlier adjustment are untouched.
    EXPECT_EQ(stored(105), "4000.00|Annen|1.00");
    std::vector<long> ids;
    // Reads Utjevn in ID order until next returns non-zero; the existing row 40 is followed by one
    // new row for each of the two adjustments.
    Utjevn.table().set(Utjevn_Fields::ID_Key);
    while (Utjevn.next() == 0) ids.push_back(static_cast<long>(UTJ.ID));
    EXPECT_EQ(ids, (std::vector<long>{40, 41, 42}));
}

TEST_F(Transactions, NullstillResetsForGoodButNotOnACreditNoteAndAnInsertIsRefused) {
    auto w = open();
    w.chooseRow(list(w), 2);
    w.press("&Nullstill");
    auto ask = r.nextMessage();
    ASSERT_TRUE(ask.ok());
    EXPECT_EQ(ask.text(), " Slette(nulstille) valgt post ? ");
    EXPECT_EQ(ask.caption(), "Velg");
    ask.answer(button::Yes);
    r.settle();
    // Unlike "&Utsett", the reset keeps the reference row at 0.00; the list then leaves it out and
    // the total is 2000 + 500.
    EXPECT_EQ(reference(2), "0.00");
    w = r.window("Transaksjoner for tekstlinje");
    EXPECT_EQ(w.cells(list(w), 9), (V{"101", "103"}));
    EXPECT_EQ(trimmed(w.shown("Totalt :")), "2,500.00");
    // "&Ny" is hidden, but the Insert key still reaches the list, so the refusal has to be tested
    // through the key.
    w.key(list(w), rv::ui::key::Insert);
    auto refused = r.nextMessage();
    ASSERT_TRUE(refused.ok());
    EXPECT_EQ(refused.text(), "Du kan ikke legge til transer her, det må gjøres i RV-Time !!!");
    EXPECT_EQ(refused.caption(), "ADVARSEL");
    refused.answer(button::Ok);
    r.settle();
    r.window("Transaksjoner for tekstlinje").close();
    r.settle();
    w = open(5, "K");
    EXPECT_FALSE(w.enabled("&Nullstill"));
    w.close();
    r.settle();
}

TEST_F(Transactions, TheAdjustedAmountIsHoursPlusAdjustmentTimesTheRateNeverBelowZero) {
    EXPECT_EQ(adjustedAmount(dec("2"), dec("-0.5"), dec("1000")).toFixed(2), "1500.00");
    // (2 - 3) * 1000 would be -1000; the result stops at 0.
    EXPECT_EQ(adjustedAmount(dec("2"), dec("-3"), dec("1000")).toFixed(2), "0.00");
    EXPECT_EQ(adjustedAmount(dec("0.33"), dec("0"), dec("0.05")).toFixed(2), "0.02");  // 0.0165
}

}  // namespace
}  // namespace rvfakt
