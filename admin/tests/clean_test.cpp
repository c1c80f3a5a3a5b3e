// The clean-up of the registers: its edge cases, one transaction that a failure anywhere leaves
// untouched, the records numbered 0 deleted only where nothing refers to them, the window's pages,
// progress and closing message, the key rebuild on closing, and the job only with the data folder
// to itself.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "admin/clean.h"
#include "admin/jobs.h"
#include "admin/tests/admin_office.h"
#include "runtime/base/errors.h"
#include "runtime/base/paths.h"
#include "runtime/storage/lease.h"
#include "runtime/storage/tests/lease_holder.h"
#include "runtime/ui/control.h"

namespace rvadmin {
namespace {

namespace st = rv::storage;
using namespace rvdb;
using rvframe::testing::addRow;
using rvframe::testing::records;

// A row of `table` with its number, postal code and postal place in the fields given; `more` sets
// the rest (the employee responsible, the customer), so that nothing else refers to a record numbered 0.
template <class Number, class Code, class Place>
void placed(const st::TableRef& table, Number& number, Code& code, Place& place, long n, const char* postalCode, const char* postalPlace,
            const std::function<void()>& more = [] {}) {
    addRow(table, [&] {
        number = n;
        code = postalCode;
        place = postalPlace;
        more();
    });
}
void assignment(long nr, const char* code, const char* place) {
    placed(OPPDRAG, OPP.OPPDRAGNR, OPP.OPPFAPONR, OPP.OPPFAKPSTED, nr, code, place, [] {
        OPP.OPPDRKND = 5;
        OPP.OPPANSVAR = OPP.OPPSAKBEH = 12;
    });
}
void customer(long nr, const char* code, const char* place) {
    placed(KUNKART, KUN.KUNDENUMMER, KUN.KUNPOSTNR, KUN.KUNPOSSTED, nr, code, place, [] { KUN.KUNANSVAR = 12; });
}
void employee(long nr, const char* code, const char* place) { placed(ANSKART, ANS.ANSATTNR, ANS.ANSPOSTNR, ANS.ANSPOSTSTED, nr, code, place); }
void object(long id, const char* code, const char* place) { placed(Objekt, OBJ.ID, OBJ.POSTNR, OBJ.POSTSTED, id, code, place); }
void postalPlace(const char* nr, const char* place) {
    addRow(POSTSTED, [&] {
        POS.NUMMER = nr;
        POS.STED = place;
    });
}

using Rows = std::vector<std::string>;
Rows assignments() {
    return records<std::string>(OPPDRAG, st::kRecordOrder, [] { return OPP.OPPDRAGNR.value().toString() + ":" + OPP.OPPFAKPSTED.clip(); });
}
Rows customers() {
    return records<std::string>(KUNKART, st::kRecordOrder, [] { return std::to_string(KUN.KUNDENUMMER) + ":" + KUN.KUNPOSSTED.clip(); });
}
Rows employees() {
    return records<std::string>(ANSKART, st::kRecordOrder, [] { return std::to_string(ANS.ANSATTNR) + ":" + ANS.ANSPOSTSTED.clip(); });
}
Rows objects() {
    return records<std::string>(Objekt, st::kRecordOrder, [] { return OBJ.ID.value().toString() + ":" + OBJ.POSTSTED.clip(); });
}
Rows postalPlaces() {
    return records<std::string>(POSTSTED, st::kRecordOrder, [] { return POS.NUMMER.clip() + ":" + POS.STED.clip(); });
}
Rows keywords() {
    return records<std::string>(STIKKORD, st::kRecordOrder, [] { return STI.ID.value().toString(); });
}
// Everything the clean-up may touch.
std::vector<Rows> everything() { return {assignments(), customers(), employees(), objects(), postalPlaces(), keywords()}; }

// An office with one of each case: a postal place without a postal code in each register, one
// with a code, a record numbered 0 in each of the three registers (the assignment with a keyword
// that goes with it), a postal-place row without a number and one without a name.
void fill() {
    // Each record numbered 0 first: the walk goes on past its delete to the records after it.
    assignment(0, "", "Voss");
    assignment(1001, "", "Bergen");
    assignment(1002, "5003", "Bergen");
    addRow(STIKKORD, [] {
        STI.ID = rv::Dec(1);
        STI.OPPDRAG = 0;
        STI.KUNDE = 5;
    });
    customer(0, "0150", "Oslo");
    customer(5, "", "Oslo");
    customer(6, "0150", "Oslo");
    employee(0, "", "Voss");
    employee(12, "", "Bergen");
    object(1, "", "Oslo");
    object(2, "0150", "Oslo");
    postalPlace("", "Ingensted");
    postalPlace("0150", "Oslo");
    postalPlace("9999", "");
}

struct Cleaning : ::testing::Test {
    testing::AdminOffice admin;
    void SetUp() override { fill(); }
    void TearDown() override { setJobFault(nullptr); }
};

TEST(Clean, TheEdgeCasesWithTheOptionOffAndOn) {
    const struct Case {
        bool option;
        Rows assignments, customers, employees, objects;
        int changed;
    } cases[] = {
        // Without the option the assignment keeps its invoice postal place too (the option is honoured).
        {false, {"1001:Bergen", "1002:Bergen"}, {"5:Oslo", "6:Oslo"}, {"12:Bergen"}, {"1:Oslo", "2:Oslo"}, 0},
        {true, {"1001:", "1002:Bergen"}, {"5:", "6:Oslo"}, {"12:"}, {"1:", "2:Oslo"}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option ? "option on" : "option off");
        testing::AdminOffice admin;
        fill();
        const CleanOutcome out = cleanRegisters(c.option);
        ASSERT_TRUE(out.committed) << out.cause;
        EXPECT_EQ(assignments(), c.assignments);
        EXPECT_EQ(customers(), c.customers);  // customer 0 goes whatever its postal fields hold
        EXPECT_EQ(employees(), c.employees);
        EXPECT_EQ(objects(), c.objects);
        EXPECT_EQ(postalPlaces(), (Rows{"0150:Oslo", "9999:"}));  // one with a number but no name stays
        EXPECT_TRUE(keywords().empty());                            // assignment 0's keyword went with it
        EXPECT_EQ(out.changed, c.changed);
        EXPECT_EQ(out.deleted, 4);
        EXPECT_EQ(out.kept, 0);
    }
}

// A record numbered 0 that another table refers to stays, is counted as kept and named; the pass
// goes on and the rest is committed.
TEST_F(Cleaning, ARecordNumberedZeroThatOthersReferToIsKeptAndThePassGoesOn) {
    addRow(Kontakt, [] {
        KON.ID = rv::Dec(1);
        KON.KUNDENUMMER = 0;
    });
    const CleanOutcome out = cleanRegisters(true);
    ASSERT_TRUE(out.committed) << out.cause;
    EXPECT_EQ(customers(), (Rows{"0:Oslo", "5:", "6:Oslo"}));
    EXPECT_EQ(out.kept, 1);
    EXPECT_EQ(out.keptBy, (std::vector<std::string>{"KUNKART nr. 0 (brukt i Kontakt)"}));
    EXPECT_EQ(out.deleted, 3);
    EXPECT_EQ(out.changed, 4);
    EXPECT_EQ(employees(), (Rows{"12:"}));
    EXPECT_EQ(postalPlaces(), (Rows{"0150:Oslo", "9999:"}));
}

// The passes are one transaction: a failed write in any of them, or of the commit, leaves every
// table as it was, and the cause is told.
TEST_F(Cleaning, AFailureInAnyPassLeavesEveryTableAsBefore) {
    const std::vector<Rows> before = everything();
    for (const char* step : {"OPPDRAG", "KUNKART", "ANSKART", "Objekt", "POSTSTED", "SAVE"}) {
        SCOPED_TRACE(step);
        setJobFault([step](std::string_view at) { return at == step ? rv::err::FileSystemError : 0; });
        const CleanOutcome out = cleanRegisters(true);
        setJobFault(nullptr);
        EXPECT_FALSE(out.committed);
        EXPECT_NE(out.cause.find("feil"), std::string::npos) << out.cause;
        EXPECT_EQ(out.changed + out.deleted + out.kept, 0);
        EXPECT_EQ(everything(), before);
    }
}

// What the window shows at a display: the three lines and the bar of page 2.
struct Shown {
    std::string job, total, counted;
    int bar = 0;
    bool operator==(const Shown&) const = default;
};
TEST_F(Cleaning, TheWindowAsksShowsEachPassAndTellsTheCounts) {
    for (int i = 0; i < 9; ++i) postalPlace(std::to_string(1000 + i).c_str(), "Sted");  // 12 rows
    std::vector<Shown> seen;
    rv::ui::whenDisplayed([&](rv::ui::Window& w) {
        std::vector<std::string> lines;
        int bar = 0;
        for (const rv::ui::Control* c : w.allControls()) {
            if (c->kind() == rv::ui::ControlKind::Entry) lines.push_back(rv::clipped(c->shown()));
            if (c->kind() == rv::ui::ControlKind::Progress) bar = static_cast<const rv::ui::Progress*>(c)->value();
        }
        if (lines.size() < 3) return;  // the firm record's wait window
        const Shown now{lines[0], lines[1], lines[2], bar};
        if (!now.job.empty() && (seen.empty() || !(seen.back() == now))) seen.push_back(now);
    });
    rv::ui::Robot r;
    testing::startInLayer(r, SystemCleanWin);
    auto w = r.window("Systemopprydding");
    ASSERT_TRUE(w.ok());
    EXPECT_NE(w.find("Ingen andre brukere skal benytte systemet så lenge ryddejobben pågår."), nullptr);
    w.tick("Fjern poststed uten postnr", true);
    w.press("OK");
    auto ask = r.nextMessage();
    EXPECT_EQ(ask.caption(), "MELDING");
    EXPECT_EQ(ask.text(),
              " Husk at alle brukere skal være ute av systemet så lenge ryddejobben pågår.| Prosessen er ikke reversibel.| Vil du starte "
              "systemoppryddingen?");
    ask.answer(2);  // "&Nei": nothing runs, the options stay
    EXPECT_EQ(assignments().size(), 3u);
    EXPECT_EQ(w.shown("Fjern poststed uten postnr"), "1");
    w.press("OK");
    r.nextMessage().answer(1);
    auto done = r.nextMessage();
    EXPECT_EQ(done.caption(), "MELDING");
    EXPECT_EQ(done.text(), " Systemopprydding fullført.| Endret: 4, slettet: 4, beholdt: 0.");
    done.answer(rv::ui::button::Ok);
    r.settle();
    rv::ui::whenDisplayed(nullptr);
    EXPECT_TRUE(r.openWindows().empty());
    const std::vector<Shown> expected{
        {"Behandler Oppdrag", "Totalt antall: 3", "Antall behandlet:", 0},
        {"Behandler Kunder", "Totalt antall: 3", "Antall behandlet:", 0},
        {"Behandler personal", "Totalt antall: 2", "Antall behandlet:", 0},  // fewer than 11: no count
        {"Behandler Objekter", "Totalt antall: 2", "Antall behandlet:", 0},
        {"Behandler Poststed", "Totalt antall: 12", "Antall behandlet:", 0},
        {"Behandler Poststed", "Totalt antall: 12", "Antall behandlet: 11", 91},
    };
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(assignments(), (Rows{"1001:", "1002:Bergen"}));
}

// "Cancel" with the rebuild ticked rebuilds the keys of the eight tables, each text shown in turn,
// and shows no closing message; a table whose build fails is told with its code, the rest follow.
TEST_F(Cleaning, CancelWithTheRebuildTickedRebuildsTheKeysWithoutCleaning) {
    for (const bool failing : {false, true}) {
        SCOPED_TRACE(failing ? "Objekt fails" : "all built");
        if (failing) setJobFault([](std::string_view at) { return at == "KEYS:Objekt" ? rv::err::FileSystemError : 0; });
        std::vector<std::string> texts;
        rv::ui::whenDisplayed([&](rv::ui::Window& w) {
            for (const rv::ui::Control* c : w.allControls())
                if (c->kind() == rv::ui::ControlKind::Entry) {
                    const std::string t = rv::clipped(c->shown());
                    if (!t.empty() && (texts.empty() || texts.back() != t)) texts.push_back(t);
                    break;
                }
        });
        rv::ui::Robot r;
        testing::startInLayer(r, SystemCleanWin);
        auto w = r.window("Systemopprydding");
        w.tick("Kjør også reindeksering av databasen.", true);
        w.press("Cancel");
        if (failing) {
            auto m = r.nextMessage();
            EXPECT_EQ(m.caption(), "ADVARSEL");
            EXPECT_EQ(m.text(), "Feil ved reindeksering av Objekt.| Feilkode er : " + std::to_string(rv::err::FileSystemError));
            m.answer(rv::ui::button::Ok);
        }
        r.settle();
        rv::ui::whenDisplayed(nullptr);
        setJobFault(nullptr);
        EXPECT_FALSE(r.messagePending());
        EXPECT_TRUE(r.openWindows().empty());
        std::vector<std::string> expected;
        for (const RebuiltTable& t : rebuiltTables()) expected.emplace_back(t.shown);
        EXPECT_EQ(texts, expected);
        EXPECT_EQ(assignments().size(), 3u);  // nothing cleaned
        // The keys work after the build: a record is found by its key.
        EXPECT_TRUE(rvframe::testing::storedRecord(KUNKART, KUNKART_Fields::KUNDENR_KEY, [] { KUN.KUNDENUMMER = 6; }));
    }
}

// Another program holding the data folder refuses the job, naming it; once it is killed the job runs.
TEST_F(Cleaning, AnotherRunningProgramRefusesTheJobUntilItIsKilled) {
    ASSERT_EQ(st::takeMaintenanceShared(rv::workingFolder(), "admin", "1"), 0);
    auto other = std::make_unique<st::testing::LeaseHolder>(RV_LEASE_HOLDER, rv::workingFolder(), "maintenance", "kari");
    ASSERT_EQ(other->took(), 0);
    const std::vector<Rows> before = everything();
    rv::ui::Robot r;
    testing::startInLayer(r, SystemCleanWin);
    auto w = r.window("Systemopprydding");
    w.press("OK");
    r.nextMessage().answer(1);
    auto refused = r.nextMessage();
    EXPECT_NE(refused.text().find("rv-lease-holder, bruker kari"), std::string::npos) << refused.text();
    refused.answer(rv::ui::button::Ok);
    EXPECT_EQ(everything(), before);
    other->kill();
    w.press("OK");
    r.nextMessage().answer(1);
    auto done = r.nextMessage();
    EXPECT_EQ(done.text().rfind(" Systemopprydding fullført.", 0), 0u) << done.text();
    done.answer(rv::ui::button::Ok);
    r.settle();
    EXPECT_EQ(assignments().size(), 2u);
    st::giveMaintenanceBack(rv::workingFolder());
}

}  // namespace
}  // namespace rvadmin
