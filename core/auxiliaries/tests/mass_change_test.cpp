// The mass change of the assignments (the changes in their order, one transaction over the pass,
// only what changes written, the closed and the read-only user) and the budget fetch from tasks.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "core/auxiliaries/auxiliaries.h"
#include "core/auxiliaries/tests/auxiliaries_office.h"
#include "runtime/storage/table.h"
#include "runtime/storage/tests/test_tables.h"

namespace rvauxiliaries::testing {
namespace {

const char* const kQuestion = " Denne prosessen kan ikke reverseres.| Skal alle poster endres permanent?";

class MassChange : public AuxiliariesTest {
protected:
    // 1 with every field, 2 whose two responsibles are equal and without an earlier id, 3 closed to
    // the user (Ola, 20) by its access list.
    MassChange() {
        GLO.Beoppdrag = "&Oppdrag";
        struct A {
            long nr, responsible, second;
            const char *old, *ref, *txt2;
        };
        for (const A& a : {A{1, 20, 12, "G1", "E1", "T1"}, A{2, 12, 12, "", "E2", ""}, A{3, 12, 0, "G3", "E3", "T3"}})
            addRow(OPPDRAG, [&] {
                OPP.OPPDRAGNR = a.nr, OPP.OPPANSVAR = a.responsible, OPP.OPPSAKBEH = a.second;
                OPP.OPPGMLNR = a.old, OPP.OPPEKS_REFNR = a.ref, OPP.TXT2 = a.txt2;
            });
        addRow(OpdUser, [] { OPD.ID = 1, OPD.OPPDRAG = 3, OPD.PERSON = 12; });
    }
    ~MassChange() override { GLO.Beoppdrag.clear(); }

    // nr second ref old txt2 (version)
    V assignments() {
        return records<std::string>(OPPDRAG, OPPDRAG_Fields::OPPDRAG_KEY, [] {
            return rv::Dec(OPP.OPPDRAGNR).toString() + " " + std::to_string(OPP.OPPSAKBEH) + " " + OPP.OPPEKS_REFNR.clip() + "/" +
                   OPP.OPPGMLNR.clip() + "/" + OPP.TXT2.clip() + " v" + std::to_string(OPPDRAG.table().rowVersion());
        });
    }
    Robot::WindowRef start() { return open(ENDREOPPWIN, "Masseendring Oppdrag"); }
};

// The reference takes the earlier id before it is emptied; an empty earlier id keeps the
// reference; an assignment the changes leave as it was is not written; the closed one is passed
// over and counted.
TEST_F(MassChange, TheChangesComeInTheirOrderAndOnlyChangesAreWritten) {
    const V before = assignments();
    auto w = start();
    ASSERT_TRUE(w.ok()) << r.lastError();
    EXPECT_TRUE(w.get()->defaultButton() == w.find("Avbryt"));
    w.tick("Sett eksternt ref.nr. lik Tidligere ID", true).tick("Tøm feltet Tidligere ID", true).press("OK");
    EXPECT_EQ(answer(r, {button::Yes, button::Ok}),
              (std::vector<Told>{{"ADVARSEL", kQuestion}, {"Melding", " 2 poster er ferdig endret.|1 Oppdrag med begrenset tilgang er ikke endret."}}));
    r.settle();
    EXPECT_TRUE(r.openWindows().empty());
    EXPECT_EQ(assignments(), (V{"1 12 G1//T1 v2", before[1], before[2]}));

    w = start();
    w.tick("Sett ansvarlig 2 lik ansvarlig 1", true).tick("Tøm feltet Beskrivelse 2", true).press("OK");
    answer(r, {button::Yes, button::Ok});
    r.settle();
    EXPECT_EQ(assignments(), (V{"1 20 G1// v3", before[1], before[2]})) << "2 had both equal and no second line";
}

// "Nei" and "Avbryt" change nothing; a read-only user is refused before the window opens.
TEST_F(MassChange, NoAnswerAndTheReadOnlyUserChangeNothing) {
    const V before = assignments();
    auto w = start();
    w.tick("Tøm feltet Beskrivelse 2", true).press("OK");
    EXPECT_EQ(answer(r, {button::No}), (std::vector<Told>{{"ADVARSEL", kQuestion}}));
    r.settle();
    EXPECT_TRUE(r.openWindows().empty());
    GLO.ReadOnly = 1;
    r.start([] { ENDREOPPWIN(); });
    EXPECT_EQ(answer(r, {button::Ok}).size(), 1u);
    r.settle();
    EXPECT_TRUE(r.openWindows().empty());
    EXPECT_EQ(assignments(), before);
}

// An assignment another station holds stops the pass: it is named, and every assignment stays as
// it was, also those already changed; the window stays open for another try.
TEST_F(MassChange, AnAssignmentAnotherStationHoldsLeavesEveryOneAsItWas) {
    addRow(OPPDRAG, [] { OPP.OPPDRAGNR = 4, OPP.OPPANSVAR = 20, OPP.TXT2 = "T4"; });
    const V before = assignments();
    rv::storage::testing::Child other(
        [](rv::storage::testing::Child& self) {
            rvint::TableUse use{OPPDRAG};
            OPPDRAG.table().clearRecord();
            OPP.OPPDRAGNR = 4;
            OPPDRAG.table().hold();
            self.signalParent(OPPDRAG.table().get(OPPDRAG_Fields::OPPDRAG_KEY) == 0 ? 'h' : 'f');
            self.waitForParent();
            rv::storage::closeThreadStorage();
        },
        rv::storage::testing::Child::Station::Thread);
    ASSERT_EQ(other.waitForChild(), 'h');
    auto w = start();
    w.tick("Tøm feltet Beskrivelse 2", true).press("OK");
    auto told = answer(r, {button::Yes, button::Ok});
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[1].text, " Oppdrag 4 kunne ikke endres (feil 43 " + std::string(rv::standardErrorText(43)) + ").|Ingen poster er endret.");
    EXPECT_EQ(assignments(), before);
    other.signalChild();
    other.wait();
    r.settle();
    ASSERT_EQ(r.openWindows(), V{"Masseendring Oppdrag"});
    w.press("OK");
    answer(r, {button::Yes, button::Ok});
    r.settle();
    EXPECT_EQ(assignments(), (V{"1 12 E1/G1/ v2", before[1], before[2], "4 0 // v2"})) << "written once the other let go";
}

class BudgetFetch : public AuxiliariesTest {
protected:
    // Tasks of assignment 5 (and one of 6) with quantities and amounts of both employees.
    BudgetFetch() {
        for (auto row : {std::tuple{1L, 5L, "1.25", "100.50", "2.50", "10.00"}, std::tuple{2L, 5L, "2.00", "200.00", "3.00", "20.00"},
                                              std::tuple{3L, 6L, "50.00", "50.00", "50.00", "50.00"}})
            addRow(Task, [&] {
                const auto& [id, nr, q1, a1, q2, a2] = row;
                TAS.ID = id, TAS.OPPDRAGNR = nr, TAS.STATUS = id == 2 ? 3 : 0;
                TAS.BMENGDE1 = *rv::Dec::parse(q1), TAS.BBELOP1 = *rv::Dec::parse(a1), TAS.BMENGDE2 = *rv::Dec::parse(q2), TAS.BBELOP2 = *rv::Dec::parse(a2);
            });
    }
};

// Each choice sums its own field over the assignment's tasks, whatever their status; the whole
// number is rounded half away from zero; "OK" waits for both choices; Avbryt hands back 0.
TEST_F(BudgetFetch, EachChoiceSumsItsFieldRoundedToAWholeNumber) {
    struct Case {
        const char *from, *to;
        long total;
        const char* code;
    };
    for (const Case& c : {Case{"Antall ansvarlig", "Budsjett 1", 3, "B1"}, Case{"Beløp ansvarlig", "Budsjett 2", 301, "B2"},
                          Case{"Antall utførende", "Budsjett 1", 6, "B1"}, Case{"Beløp utførende", "Budsjett 2", 30, "B2"}}) {
        GLO.TMP_ID = 5;
        GLO.TMP_S2 = "";
        auto w = open(HENT_BUDSJETT, "Hent budsjett fra oppgaver");
        ASSERT_TRUE(w.ok()) << r.lastError();
        EXPECT_TRUE(GLO.TMP_ID == 0);
        EXPECT_FALSE(w.enabled("OK"));
        w.choose(c.from);
        EXPECT_FALSE(w.enabled("OK"));
        w.choose(c.to);
        EXPECT_TRUE(w.enabled("OK")) << c.from;
        w.press("OK");
        r.settle();
        EXPECT_EQ(rv::Dec(GLO.TMP_ID).toInt(), c.total) << c.from;
        EXPECT_EQ(GLO.TMP_S2.clip(), c.code) << c.from;
    }
    GLO.TMP_ID = 5;
    GLO.TMP_S2 = "XX";
    auto w = open(HENT_BUDSJETT, "Hent budsjett fra oppgaver");
    w.choose("Antall ansvarlig").choose("Budsjett 1").press("Avbryt");
    r.settle();
    EXPECT_TRUE(GLO.TMP_ID == 0);
    EXPECT_EQ(GLO.TMP_S2.clip(), "XX");
}

// An assignment closed to the user by its access list is told and nothing opens.
TEST_F(BudgetFetch, AClosedAssignmentIsNotSummed) {
    addRow(OPPDRAG, [] { OPP.OPPDRAGNR = 5, OPP.OPPANSVAR = 12; });
    addRow(OpdUser, [] { OPD.ID = 1, OPD.OPPDRAG = 5, OPD.PERSON = 12; });
    GLO.Beoppdrag = "&Oppdrag";
    GLO.TMP_ID = 5;
    r.start([] { HENT_BUDSJETT(); });
    EXPECT_EQ(answer(r, {button::Ok}), (std::vector<Told>{{"MERK", " Tilgang til Oppdrag er begrenset"}}));
    r.settle();
    EXPECT_TRUE(r.openWindows().empty());
    EXPECT_TRUE(GLO.TMP_ID == 0);
    GLO.Beoppdrag.clear();
}

}  // namespace
}  // namespace rvauxiliaries::testing
