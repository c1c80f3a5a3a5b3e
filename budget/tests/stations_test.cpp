// Two stations at once, as two processes on one data folder: of two saving one active combination,
// one line is stored; a version deleted while the other adds a line to it never leaves a line
// without its version. And the frame's menu item that starts the versions once the library is
// registered.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "budget/budget.h"
#include "budget/register.h"
#include "budget/tests/budget_office.h"
#include "core/frame/frame.h"
#include "runtime/base/procedures.h"
#include "runtime/storage/tests/test_tables.h"
#include "runtime/ui/event.h"

namespace rvbudget::testing {
namespace {

using rv::storage::testing::Child;

constexpr const char* kClashStations = " Aktiv budsjettpost for denne kombinasjonen finnes fra før.";
// How long the other station keeps its transaction open once this one has begun to save: well
// inside the two seconds a save waits for it.
constexpr std::chrono::milliseconds kHeld{300};

// The line form for a new line of version 301, employee 12, period 1, on a robot of its own.
Robot::WindowRef newLine(Robot& r, std::atomic<int>& response) {
    startProcedure(r, BudLin, [] {
        GLO.TMP_GUID = 301;
        GLO.TMP_ID = 12;
    }, UPDATEBUDLIN, 1, &response);
    auto f = r.window("Ny budsjettpost");
    if (f.ok()) f.type("Periode:", "1").type("Antall:", "8");
    return f;
}

// The form of version 301, to change it.
Robot::WindowRef changeVersion(Robot& r, std::atomic<int>& response) {
    startProcedure(r, BudVer, [] {
        BUV.ID = 301;
        BudVer.table().get(BudVer_Fields::BUV_IDKey);
    }, UPDATEBUDVER, 2, &response);
    return r.window("Endre budsjett");
}

// The form of a new row of employee 12's hours of 2024.
Robot::WindowRef newHours(Robot& r, std::atomic<int>& response) {
    startProcedure(r, DisTim, [] {
        DTI.ANS = 12;
        GLO.TMP_ID = 2024;
    }, UPDATEDISTIM, 1, &response);
    return r.window("Ny");
}

// Another station that writes in a transaction it keeps open until this one has begun to save,
// then commits: `write` on its own tables, true when it wrote.
Child holdingWrite(std::function<bool()> write) {
    return Child([write](Child& self) {
        rvint::TableUse use{BudLin, BudVer, DisTim};
        bool ok = rv::storage::beginTransaction({&BudLin.table(), &BudVer.table(), &DisTim.table()}) == 0 && write();
        self.signalParent(ok ? 'h' : 'f');
        self.waitForParent();
        std::this_thread::sleep_for(kHeld);
        self.signalParent(rv::storage::commitTransaction() == 0 ? 'c' : 'f');
        rv::storage::closeThreadStorage();
    });
}

// The other station adds a line of version 301 (or deletes the version).
Child otherStationInTransaction(bool deletesVersion) {
    return holdingWrite([deletesVersion] {
        if (deletesVersion) {
            BUV.ID = 301;
            return BudVer.table().get(BudVer_Fields::BUV_IDKey) == 0 && BudVer.table().erase() == 0;
        }
        BudLin.table().clearRecord();
        BUL.ID = 900;
        BUL.BUV_ID = 301;
        BUL.AAR = 2024;
        BUL.PERIODE = 1;
        BUL.ANS_ID = 12;
        BUL.ANTALL = 5;
        BUL.AKTIV = "1";
        return BudLin.table().add() == 0;
    });
}

class Stations : public ::testing::Test {
protected:
    void SetUp() override { office.version({301, "S1", "Stasjoner", "A", "A", 2024}); }
    void noLines() {
        rvint::TableUse use{BudLin};
        BudLin.table().set(BudLin_Fields::BUL_IDKey);
        while (BudLin.table().next() == 0) BudLin.table().erase();
    }
    BudgetOffice office;
};

// The two save the same combination at the same moment: one is stored, the other is told.
TEST_F(Stations, OfTwoSavingOneActiveCombinationOneIsStored) {
    auto station = [](Child& self) {
        Robot r;
        std::atomic<int> response{-1};
        auto f = newLine(r, response);
        if (!f.ok()) std::fprintf(stderr, "station %d: %s\n", static_cast<int>(getpid()), r.lastError().c_str());
        self.signalParent(f.ok() ? 'p' : 'f');
        self.waitForParent();
        f.press("OK");
        const V told = messages(r);
        if (!told.empty()) f.press("Avbryt");
        r.settle();
        char result = 'f';
        if (response == 1 && told.empty()) result = 's';
        else if (response == 2 && told == V{kClashStations}) result = 'r';
        else {
            // What this station saw goes to the test's log: the parent only gets one character.
            std::string seen = "station " + std::to_string(getpid()) + ": response " + std::to_string(response.load());
            for (const std::string& m : told) seen += ", told \"" + m + "\"";
            std::fprintf(stderr, "%s\n", seen.c_str());
        }
        rv::storage::closeThreadStorage();
        self.signalParent(result);
    };
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const std::string results = rv::storage::testing::raceOfTwo(station, station);
        // A station that crashed gives no character (shown as \0): its output is above.
        EXPECT_TRUE(results == "sr" || results == "rs") << ::testing::PrintToString(results);
        EXPECT_EQ(office.lines(301), (V{"2024/1 12 0 8 1"}));
        noLines();
    }
}

// The other station's line (or the delete of the version) is not committed when this one checks,
// but it is when this one writes: the check inside the save's transaction finds it, and no line
// is stored twice or without its version.
TEST_F(Stations, ALineIsCheckedAgainWhereItIsWritten) {
    const struct {
        bool deletesVersion;
        const char* told;
        V lines;
    } cases[] = {{false, kClashStations, {"2024/1 12 0 5 1"}},
                 {true, " Budsjettet er slettet av en annen bruker. Budsjettposten er ikke lagret.", {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.told);
        noLines();
        Child other = otherStationInTransaction(c.deletesVersion);
        ASSERT_EQ(other.waitForChild(), 'h');
        Robot r;
        std::atomic<int> response{-1};
        auto f = newLine(r, response);
        ASSERT_TRUE(f.ok()) << r.lastError();
        other.signalChild();
        f.press("OK");
        EXPECT_EQ(messages(r), (V{c.told}));
        EXPECT_EQ(other.waitForChild(), 'c');
        f.press("Avbryt");
        r.settle();
        EXPECT_EQ(response, 2);
        EXPECT_EQ(office.lines(301), c.lines);
        EXPECT_EQ(office.versionId("S1"), c.deletesVersion ? 0 : 301);
    }
}

// A version deleted while the other station adds a line to it: the delete that comes second is
// refused by the line (the line that comes second by the version gone: above).
TEST_F(Stations, ADeleteAfterAnotherStationsLineIsRefused) {
    {
        Child other = otherStationInTransaction(false);
        ASSERT_EQ(other.waitForChild(), 'h');
        Robot r;
        r.start(TBLBUDVER);
        auto w = r.window("Budsjetter");
        ASSERT_TRUE(w.ok()) << r.lastError();
        w.press("&Slett");  // no line yet as far as the list can see
        auto confirm = r.nextMessage();
        ASSERT_TRUE(confirm.ok());
        ASSERT_EQ(confirm.caption(), "Bekreft sletting");
        other.signalChild();
        confirm.answer(button::Ok);
        r.settle();
        auto refused = r.nextMessage();
        ASSERT_TRUE(refused.ok()) << "the delete went through";
        EXPECT_EQ(refused.text(), " Det er angitt budsjettposter. Budsjett kan ikke slettes.");
        refused.answer(button::Ok);
        auto again = r.nextMessage();
        ASSERT_TRUE(again.ok());
        EXPECT_EQ(again.text(), "En feil ble oppdaget ved sletting av denne posten.  Vil du prøve å lagre på nytt?");
        again.answer(button::No);
        r.settle();
        EXPECT_EQ(other.waitForChild(), 'c');
        w.close();
        r.settle();
        EXPECT_EQ(office.versionId("S1"), 301);
        EXPECT_EQ(office.lines(301).size(), 1u);
    }
}

// The version's first line is not committed when the form checks its levels, but it is when the
// form writes: the type stays as the line has it.
TEST_F(Stations, TheTypeIsCheckedAgainWhereTheVersionIsWritten) {
    Child other = otherStationInTransaction(false);
    ASSERT_EQ(other.waitForChild(), 'h');
    Robot r;
    std::atomic<int> response{-1};
    auto f = changeVersion(r, response);
    ASSERT_TRUE(f.ok()) << r.lastError();
    f.choose("Beløp");
    other.signalChild();
    f.press("OK");
    EXPECT_EQ(messages(r), (V{" Det er angitt budsjettposter. Type kan ikke endres."}));
    EXPECT_EQ(other.waitForChild(), 'c');
    EXPECT_EQ(f.shown("Type"), "Antall") << "put back";
    f.press("Avbryt");
    r.settle();
    EXPECT_EQ(office.versions(), (V{"S1 Stasjoner 100 A 2024 1"}));
}

// A new row of available hours takes the id above the highest as it is when the row is written,
// also when another station's row took the next one meanwhile.
TEST_F(Stations, ANewRowOfHoursIsNumberedWhereItIsWritten) {
    office.hours(4, 20, 2024, 10, {});
    Child other = holdingWrite([] {
        DisTim.table().clearRecord();
        DTI.ID = 5;
        DTI.ANS = 20;
        DTI.AAR = 2024;
        DTI.KAT = 20;
        return DisTim.table().add() == 0;
    });
    ASSERT_EQ(other.waitForChild(), 'h');
    Robot r;
    std::atomic<int> response{-1};
    auto f = newHours(r, response);
    ASSERT_TRUE(f.ok()) << r.lastError();
    f.type("1:", "10");
    other.signalChild();
    f.press("OK");
    EXPECT_EQ(messages(r), V{});
    EXPECT_EQ(other.waitForChild(), 'c');
    r.settle();
    EXPECT_EQ(response, 1);
    EXPECT_EQ(office.hoursRows(), (V{"12 2024 10 #6 10 0 0 0 0 0 0 0 0 0 0 0 0", "20 2024 10 #4 0 0 0 0 0 0 0 0 0 0 0 0 0",
                                     "20 2024 20 #5 0 0 0 0 0 0 0 0 0 0 0 0 0"}));
}

// Another station's transaction that outlasts the two seconds a save waits: the change is told
// with message 34 and then offered again (16), the new row with message 34 and kept in its form.
TEST_F(Stations, ASaveThatCannotBeginItsTransactionIsTold) {
    { rvint::TableUse made{BudLin, DisTim}; }  // the tables are there: only the saves need the writer's place
    Child other([](Child& self) {
        // Both tables the saves write: a server's transactions wait only for those over the same table.
        rvint::TableUse use{BudVer, DisTim};
        self.signalParent(rv::storage::beginTransaction({&BudVer.table(), &DisTim.table()}) == 0 ? 'h' : 'f');
        self.waitForParent();
        rv::storage::rollbackTransaction();
        rv::storage::closeThreadStorage();
    });
    ASSERT_EQ(other.waitForChild(), 'h');
    Robot r;
    std::atomic<int> response{-1};
    auto f = changeVersion(r, response);
    ASSERT_TRUE(f.ok()) << r.lastError();
    f.type("Tekst:", "Venter").press("OK");
    auto m = r.nextMessage(std::chrono::seconds(10));
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.caption(), "Transaction Framing Error");
    EXPECT_NE(m.text().find("update transaction on BudVer"), std::string::npos) << m.text();
    m.answer(button::Ok);
    m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.text(), "En feil ble oppdaget ved oppdatering av denne posten.  Vil du prøve å lagre på nytt?");
    m.answer(button::No);
    r.settle();
    EXPECT_EQ(response, 2);

    f = newHours(r, response);
    ASSERT_TRUE(f.ok()) << r.lastError();
    f.press("OK");
    m = r.nextMessage(std::chrono::seconds(10));
    ASSERT_TRUE(m.ok());
    EXPECT_NE(m.text().find("insert transaction on DisTim"), std::string::npos) << m.text();
    m.answer(button::Ok);
    r.settle();
    EXPECT_EQ(r.openWindows(), (V{"Ny"}));
    other.signalChild();
    other.wait();
    f.press("OK");
    r.settle();
    EXPECT_TRUE(r.openWindows().empty());
    EXPECT_EQ(office.versions(), (V{"S1 Stasjoner 100 A 2024 1"}));
    EXPECT_EQ(office.hoursRows(), (V{"12 2024 10 #1 0 0 0 0 0 0 0 0 0 0 0 0 0"}));
}

// The frame's "Budsjetter..." starts the versions on a thread of its own once the library is
// registered; without the budget right it is greyed.
TEST(BudgetMenu, TheFramesItemStartsTheVersions) {
    for (bool right : {true, false}) {
        SCOPED_TRACE(right);
        BudgetOffice office;
        registerProcedures();
        GLO.User.BUD_TOTALACCESS = right ? "1" : "0";
        Robot r;
        auto frame = rvframe::testing::loggedInFrame(r, 12, "hoy1234");
        ASSERT_TRUE(frame.ok()) << r.lastError();
        rv::ui::Control* item = rvframe::testing::menuItem(frame, -97);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(frame.enabled(item), right);
        if (right) {
            frame.press(item);
            auto versions = r.window("Budsjetter");
            ASSERT_TRUE(versions.ok()) << r.lastError();
            EXPECT_NE(versions.get()->thread(), frame.get()->thread());
            versions.close();
            r.settle();
        }
        frame.menu("Fil|Avslutt");
        r.settle();
        for (const char* name : {"MAINBUD", "TBLBUDVER", "UPDATEBUDVER", "TBLBUDLIN", "UPDATEBUDLIN", "TBLDISTIM", "UPDATEDISTIM",
                                 "COPYDTIWIN"})
            rv::unregisterProcedure(name);
    }
}

}  // namespace
}  // namespace rvbudget::testing
