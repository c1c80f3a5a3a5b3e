// The copy of an assignment's additions: every part to the new assignment with fresh ids, the
// counterparties numbered on, the budget lines moved by years between versions of one kind, the
// refusals, and one transaction that a failing last row leaves empty.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "core/auxiliaries/auxiliaries.h"
#include "core/auxiliaries/tests/auxiliaries_office.h"
#include "runtime/base/dates.h"
#include "runtime/base/errors.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/storage/table.h"

namespace rvauxiliaries::testing {
namespace {

constexpr long kSource = 700, kTarget = 701;
const char* const kTitle = "Kopier tillegg Oppdrag";

class AssignmentCopy : public AuxiliariesTest {
protected:
    // Assignment 700 of customer 1 (responsible Ola) with two of each kind, 699 and 702 with one
    // each beside it, and 701 of customer 2 made from it; budget versions 1 and 2 (active, per
    // assignment, employee level, quantities), 3 of amounts, 4 inactive and 5 per employee only.
    AssignmentCopy() {
        GLO.Beoppdrag = "&Oppdrag";
        GLOP.F.BRUKPART = "1";
        GLOP.F.BRUKMOTPART = "1";
        for (auto row : {std::pair{699L, 1L}, std::pair{kSource, 1L}, std::pair{kTarget, 2L}, std::pair{702L, 1L}})
            addRow(OPPDRAG, [&] {
                const auto& [nr, customer] = row;
                OPP.OPPDRAGNR = nr;
                OPP.OPPDRKND = customer;
                OPP.OPPANSVAR = 20;
            });
        long id = 1;
        for (long nr : {699L, kSource, kSource, 702L}) {
            const long n = id++;
            addRow(OPPART, [&] { OAR.ID = n, OAR.OPPDRAG = nr, OAR.ART = 10 + n; });
            addRow(OAMATRIS, [&] { OAM.ID = n, OAM.OPPDRAG = nr, OAM.ANSATT = n, OAM.SATS = rv::Dec(100 * n); });
            addRow(TILKUNDE, [&] { TIL.ID = n, TIL.OPPDRAGNR = nr, TIL.KUNDENUMMER = 30 + n, TIL.HOVED = n == 2 ? "1" : ""; });
            addRow(MOTPART, [&] { MOT.NUMMER = 40 + n, MOT.OPPDRAG = nr, MOT.NAVN = "Mot " + std::to_string(n); });
            addRow(Objkobl, [&] {
                OBK.ID = n, OBK.OPP_NR = nr, OBK.OBJ_ID = 50 + n, OBK.TEKST = "Obj " + std::to_string(n);
                Objkobl.table().memo(0) = "Notat " + std::to_string(n);
            });
        }
        struct Ver {
            long id;
            const char *nr, *text, *active, *perAssignment, *type;
        };
        for (const Ver& v : {Ver{1, "V1", "Plan", "1", "1", "A"}, Ver{2, "V2", "Revidert", "1", "1", "A"}, Ver{3, "V3", "Beløp", "1", "1", "B"},
                             Ver{4, "V4", "Gammel", "0", "1", "A"}, Ver{5, "V5", "Ansatte", "1", "0", "A"}})
            addRow(BudVer, [&] {
                BUV.ID = v.id, BUV.NR = v.nr, BUV.TEKST = v.text, BUV.AKTIV = v.active, BUV.USEOPP = v.perAssignment, BUV.TYPE = v.type;
                BUV.USEANS = "1", BUV.AAR = 2026;
            });
        for (auto row : {std::tuple{1L, 1L, kSource, 2026}, std::tuple{2L, 1L, 699L, 2026}, std::tuple{3L, 1L, kSource, 2027},
                                              std::tuple{4L, 2L, kSource, 2026}})
            addRow(BudLin, [&] {
                const auto& [id, version, nr, year] = row;
                BUL.ID = id, BUL.BUV_ID = version, BUL.OPP_ID = nr, BUL.AAR = static_cast<int16_t>(year), BUL.KUN_ID = 1, BUL.ANS_ID = 12;
                BUL.ANTALL = rv::Dec(id), BUL.DATO = 80000, BUL.REGAV = 12;
            });
    }
    ~AssignmentCopy() override { GLO.Beoppdrag.clear(); }

    Robot::WindowRef start(long target = kTarget, long source = kSource) {
        r.start([=] {
            GLO.TMP_GUID = target;
            GLO.TMP_ID = source;
            KOPIEROPPWIN();
        });
        return r.window(kTitle);
    }

    // Each kind's rows of the target, in id order of their source.
    V activities(long nr) {
        return only(nr, records<std::pair<long, std::string>>(OPPART, OPPART_Fields::OAR_IDKey, [] {
                        return std::pair<long, std::string>(rv::Dec(OAR.OPPDRAG).toInt(), std::to_string(OAR.ART));
                    }));
    }
    V rates(long nr) {
        return only(nr, records<std::pair<long, std::string>>(OAMATRIS, OAMATRIS_Fields::OAM_IDKey, [] {
                        return std::pair<long, std::string>(rv::Dec(OAM.OPPDRAG).toInt(), std::to_string(OAM.ANSATT) + " " + rv::Dec(OAM.SATS).toFixed(2));
                    }));
    }
    V parties(long nr) {
        return only(nr, records<std::pair<long, std::string>>(TILKUNDE, TILKUNDE_Fields::TIL_IDKey, [] {
                        return std::pair<long, std::string>(TIL.OPPDRAGNR, std::to_string(TIL.KUNDENUMMER) + TIL.HOVED.clip());
                    }));
    }
    V counterparties(long nr) {
        return only(nr, records<std::pair<long, std::string>>(MOTPART, MOTPART_Fields::Key_Nr, [] {
                        return std::pair<long, std::string>(rv::Dec(MOT.OPPDRAG).toInt(), rv::Dec(MOT.NUMMER).toString() + " " + MOT.NAVN.clip());
                    }));
    }
    V objects(long nr) {
        return only(nr, records<std::pair<long, std::string>>(Objkobl, Objkobl_Fields::OBK_IDKey, [] {
                        return std::pair<long, std::string>(rv::Dec(OBK.OPP_NR).toInt(),
                                                            rv::Dec(OBK.OBJ_ID).toString() + " " + OBK.TEKST.clip() + " " + Objkobl.table().memo(0));
                    }));
    }
    // version/year/customer/quantity/registered by, of the target's lines.
    V lines(long nr) {
        return only(nr, records<std::pair<long, std::string>>(BudLin, BudLin_Fields::BUL_OPPKey, [] {
                        return std::pair<long, std::string>(rv::Dec(BUL.OPP_ID).toInt(),
                                                            rv::Dec(BUL.BUV_ID).toString() + "/" + std::to_string(BUL.AAR) + "/" + std::to_string(BUL.KUN_ID) +
                                                                "/" + rv::Dec(BUL.ANTALL).toFixed(0) + "/" + std::to_string(BUL.REGAV) + "/" +
                                                                std::to_string(BUL.DATO) + "/" + std::to_string(BUL.REGDATO));
                    }));
    }
    size_t rowsOfTarget() {
        return activities(kTarget).size() + rates(kTarget).size() + parties(kTarget).size() + counterparties(kTarget).size() +
               objects(kTarget).size() + lines(kTarget).size();
    }
    // The rows of assignment `nr`, sorted (fresh ids come in no order).
    static V only(long nr, const std::vector<std::pair<long, std::string>>& rows) {
        V out;
        for (const auto& [n, text] : rows)
            if (n == nr) out.push_back(text);
        std::sort(out.begin(), out.end());
        return out;
    }
    static void tickAll(Robot::WindowRef& w) {
        for (const char* box : {"Aktiviteter", "Andre objekter", "Parter", "Timesatser", "Motparter", "Budsjett"}) w.tick(box, true);
    }
    V toVersions(Robot::WindowRef& w) {
        rv::RuntimeLock::Hold gui;
        V out;
        for (const auto& row : static_cast<rv::ui::DropList*>(w.find("Til:"))->rows()) out.push_back(row.columns.at(0));
        return out;
    }
};

// Every part of the source, and only the source's, goes to the target with new ids: the
// counterparties numbered on from the highest number, the budget lines into the other version a
// year earlier, as the target's customer's and registered by the user today (the date kept).
TEST_F(AssignmentCopy, EveryPartGoesToTheTargetWithNewIds) {
    rv::FixedNow now(rv::makeDate(17, 12, 2026));
    auto w = start();
    ASSERT_TRUE(w.ok()) << r.lastError();
    EXPECT_EQ(toVersions(w), (V{"Plan", "Revidert", "Beløp"})) << "active versions per assignment only";
    EXPECT_FALSE(w.enabled("Fra:"));
    tickAll(w);
    EXPECT_TRUE(w.enabled("Fra:"));
    w.chooseRow(w.find("Fra:"), 1).chooseRow(w.find("Til:"), 2).type("Forskyv år i budsjettlinjer med", "-1").press("OK");
    r.settle();
    EXPECT_TRUE(r.openWindows().empty());
    EXPECT_EQ(activities(kTarget), (V{"12", "13"}));
    EXPECT_EQ(rates(kTarget), (V{"2 200.00", "3 300.00"}));
    EXPECT_EQ(parties(kTarget), (V{"321", "33"}));
    EXPECT_EQ(counterparties(kTarget), (V{"45 Mot 2", "46 Mot 3"}));
    EXPECT_EQ(objects(kTarget), (V{"52 Obj 2 Notat 2", "53 Obj 3 Notat 3"}));
    const std::string today = std::to_string(rv::makeDate(17, 12, 2026));
    EXPECT_EQ(lines(kTarget), (V{"2/2025/2/1/20/80000/" + today, "2/2026/2/3/20/80000/" + today}));
    const std::vector<std::string> ids = records<std::string>(OPPART, OPPART_Fields::OAR_IDKey, [] { return rv::Dec(OAR.ID).toString(); });
    EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), 6u) << "every copy has an id of its own";
    EXPECT_EQ(activities(kSource), (V{"12", "13"})) << "the source keeps its own";
}

// One version as both adds the source's lines to it once; a shift of 0 keeps the year.
TEST_F(AssignmentCopy, OneVersionAsBothGetsTheCopiesOnce) {
    auto w = start();
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.tick("Budsjett", true).chooseRow(w.find("Fra:"), 1).chooseRow(w.find("Til:"), 1).type("Forskyv år i budsjettlinjer med", "0").press("OK");
    r.settle();
    const std::string today = std::to_string(rv::today());
    EXPECT_EQ(lines(kTarget), (V{"1/2026/2/1/20/80000/" + today, "1/2027/2/3/20/80000/" + today}));
    EXPECT_EQ(rowsOfTarget(), 2u);
}

// Nothing chosen, a budget version missing, or versions of two kinds: told, the window stays open
// on its choices, and nothing is copied.
TEST_F(AssignmentCopy, TheRefusalsCopyNothing) {
    struct Case {
        const char* what;
        std::function<void(Robot::WindowRef&)> choose;
        const char* told;
        const char* focus;
    };
    const Case cases[] = {
        {"nothing", [](Robot::WindowRef&) {}, " Ingenting å kopiere...", "Aktiviteter"},
        {"no from", [](Robot::WindowRef& w) { w.tick("Aktiviteter", true).tick("Budsjett", true).chooseRow(w.find("Til:"), 1); },
         " Vennligst velg budsjett som det skal kopieres fra og til.", "Fra:"},
        {"no to", [](Robot::WindowRef& w) { w.tick("Budsjett", true).chooseRow(w.find("Fra:"), 1); },
         " Vennligst velg budsjett som det skal kopieres fra og til.", "Til:"},
        {"two kinds", [](Robot::WindowRef& w) { w.tick("Aktiviteter", true).tick("Budsjett", true).chooseRow(w.find("Fra:"), 1).chooseRow(w.find("Til:"), 3); },
         " Valgte budsjetter fra/til er ikke på samme nivå eller av samme type.", "Til:"},
    };
    for (const Case& c : cases) {
        auto w = start();
        ASSERT_TRUE(w.ok()) << r.lastError();
        c.choose(w);
        w.press("OK");
        EXPECT_EQ(answer(r, {button::Ok}), (std::vector<Told>{{"MELDING", c.told}})) << c.what;
        r.settle();
        ASSERT_EQ(r.openWindows(), V{kTitle}) << c.what;
        {
            rv::RuntimeLock::Hold gui;
            EXPECT_EQ(w.get()->focus(), w.find(c.focus)) << c.what;
        }
        w.press("Avbryt");
        r.settle();
        EXPECT_EQ(rowsOfTarget(), 0u) << c.what;
    }
}

// A failure on the last part's last row leaves nothing of any part: the table and error are told
// and the window stays open.
TEST_F(AssignmentCopy, AFailureOnTheLastRowLeavesNothingCopied) {
    static int budgetAdds = 0;
    budgetAdds = 0;
    setCopyAdd([](rv::storage::Table& t, int, const std::function<void()>& setId) {
        setId();
        if (&t == &BudLin.table() && ++budgetAdds == 2) return rv::failWith(rv::err::AccessDenied);
        return t.add();
    });
    auto w = start();
    ASSERT_TRUE(w.ok()) << r.lastError();
    tickAll(w);
    w.chooseRow(w.find("Fra:"), 1).chooseRow(w.find("Til:"), 2).press("OK");
    auto told = answer(r, {button::Ok});
    setCopyAdd(nullptr);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].text.rfind(" Kopieringen stoppet i BUDLIN (feil 5", 0), 0u) << told[0].text;
    EXPECT_EQ(budgetAdds, 2);
    r.settle();
    EXPECT_EQ(r.openWindows(), V{kTitle});
    EXPECT_EQ(rowsOfTarget(), 0u);
    w.press("Avbryt");
}

// With the firm's parties or counterparties off their box is hidden and never copied; a target
// number too large for a party's assignment field refuses the parties rather than cut it.
TEST_F(AssignmentCopy, PartiesOnlyWhenTheFirmUsesThemAndTheNumberFits) {
    GLOP.F.BRUKPART = "0";
    GLOP.F.BRUKMOTPART = "";
    auto w = start();
    ASSERT_TRUE(w.ok()) << r.lastError();
    EXPECT_FALSE(w.visible("Parter"));
    EXPECT_FALSE(w.visible("Motparter"));
    EXPECT_TRUE(w.visible("Timesatser"));
    w.press("Avbryt");
    r.settle();

    GLOP.F.BRUKPART = "1";
    const long long huge = 3000000000LL;
    addRow(OPPDRAG, [&] { OPP.OPPDRAGNR = rv::Dec(static_cast<int64_t>(huge)), OPP.OPPDRKND = 2; });
    r.start([&] { KOPIEROPPWIN(rv::Dec(static_cast<int64_t>(huge)), rv::Dec(kSource)); });
    w = r.window(kTitle);
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.tick("Parter", true).tick("Aktiviteter", true).press("OK");
    EXPECT_EQ(answer(r, {button::Ok}), (std::vector<Told>{{"MELDING", " Parter kan ikke kopieres: nummeret 3000000000 er for stort."}}));
    w.press("Avbryt");
    r.settle();
    EXPECT_TRUE(parties(-1294967296).empty());
    EXPECT_EQ(records<long>(OPPART, OPPART_Fields::OAR_IDKey, [] { return 0L; }).size(), 4u);
}

// A source closed to the user by its access list is told and nothing opens.
TEST_F(AssignmentCopy, ASourceClosedToTheUserIsNotCopied) {
    addRow(OPPDRAG, [] { OPP.OPPDRAGNR = 710, OPP.OPPDRKND = 1, OPP.OPPANSVAR = 12; });
    addRow(OPPART, [] { OAR.ID = 90, OAR.OPPDRAG = 710, OAR.ART = 1; });
    addRow(OpdUser, [] { OPD.ID = 1, OPD.OPPDRAG = 710, OPD.PERSON = 12; });
    r.start([] { KOPIEROPPWIN(rv::Dec(kTarget), rv::Dec(710)); });
    EXPECT_EQ(answer(r, {button::Ok}), (std::vector<Told>{{"MERK", " Tilgang til Oppdrag er begrenset"}}));
    r.settle();
    EXPECT_TRUE(r.openWindows().empty());
    EXPECT_EQ(rowsOfTarget(), 0u);
}

}  // namespace
}  // namespace rvauxiliaries::testing
