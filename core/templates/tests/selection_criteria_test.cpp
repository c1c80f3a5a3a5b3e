// The bulk adds to a saved selection on a real data folder: the customer walk and the object walk
// with each criterion in a table of cases (the number range tested on each record, the postcode
// range byte by byte, a hidden optional criterion without effect, nameless objects included), a
// second run that adds nothing but completes an object-only line, "Avbryt" after the first slice
// keeping its lines, the refusals before anything is written; and the criteria window: its reset,
// its hidden criteria, the responsible list and the category queue following their options, the
// queue's buttons, and each page's "Legg til".
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "core/frame/tests/office.h"
#include "core/lookups/ini_keys.h"
#include "core/lookups/selection_lines.h"
#include "core/templates/selection_criteria.h"
#include "core/templates/templates.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/faults.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/ui/headless.h"
#include "runtime/ui/tests/answers.h"

namespace rvtemplates::testing {
namespace {

using namespace rvdb;
using rv::ui::ControlKind;
using rv::ui::Robot;
using rvframe::testing::addRow;
using Line = std::tuple<long, long, long>;  // selection, customer, object
using Lines = std::vector<Line>;
namespace syskey = rvlookup::syskey;

constexpr const char* kReadOnly = " Du kan benytte Revikon til oppslag, men ikke til å opprette eller endre poster.";
constexpr const char* kNotYours = "Denne kan ikke endres av andre enn den som utvalget tilhører.";

// Kari (12, logged in), Per (14) and Ola (16, no longer active); Kari's selection 1 and Per's 2.
// The customers: number, status, postcode, responsible, trade, type, district, object.
//    1  A  "0150"  12  1  1  OSL   -        3  P  "0150"  12        (not active)
//    2  A  blank    0  -  -  -     101      4  A  "a100"            (after "ZZZZZZ" byte by byte)
//  150  A  "5000"  14  2  2  BRG   102      5  A  "Øvre"            (after "ZZZZZZ" byte by byte)
//  1000000 A "0150"                         (beyond the highest number)
// Customer 150 is in the category "Viktig". The objects: 101 and 102 (the customers'), 201 in the
// categories A and B, 202 without a name in A, 203 in B, 204 with the postcode "a100".
class BulkOffice : public rvframe::testing::Office {
public:
    BulkOffice() {
        GLO.LogAns = 12;
        GLO.Bekunde = "&Klienter";
        for (auto [nr, name, active] : {std::tuple{12L, "Kari Nordmann", "A"}, std::tuple{14L, "Per Hansen", "A"},
                                        std::tuple{16L, "Ola Slutta", "P"}})
            rvframe::testing::addEmployee(nr, name, active);
        for (auto [id, owner] : {std::pair{1L, 12L}, std::pair{2L, 14L}})
            addRow(UTVHODE, [&] {
                UTH.UTH_ID = id;
                UTH.ANSATTNR = owner;
                UTH.NAVN = "Utvalg " + std::to_string(id);
            });
        struct C {
            long nr;
            const char *status, *postcode;
            long responsible;
            int trade, type;
            const char* district;
            long object;
        };
        for (const C& c : {C{1, "A", "0150", 12, 1, 1, "OSL", 0}, C{2, "A", "", 0, 0, 0, "", 101}, C{3, "P", "0150", 12, 0, 0, "", 0},
                           C{4, "A", "a100", 12, 0, 0, "", 0}, C{5, "A", "Øvre", 12, 0, 0, "", 0},
                           C{150, "A", "5000", 14, 2, 2, "BRG", 102}, C{1000000, "A", "0150", 12, 0, 0, "", 0}})
            customer(c.nr, c.status, c.postcode, c.responsible, [&] {
                KUN.KUNBRANSJE = static_cast<int16_t>(c.trade);
                KUN.KUNTYPE = static_cast<int16_t>(c.type);
                KUN.DIS_NR = c.district;
                KUN.OBJ_ID = rv::Dec(c.object);
            });
        addRow(BRANSJE, [] { BRA.BRANSJENR = 2, BRA.BRANSJENAVN = "Bygg"; });
        addRow(KUNTYP, [] { KTYP.TYPENR = 1, KTYP.TYPEBESKRIVELSE = "Aksjeselskap"; });
        addRow(Distrikt, [] { DIS.NR = "OSL", DIS.NAVN = "Oslo"; });
        addRow(Kaku, [] { KAK.KATEGORI = "Viktig"; });
        addRow(Kakuxref, [] { KKX.ID = rv::Dec(1), KKX.KUNDE = 150, KKX.KATEGORI = "Viktig"; });
        for (auto [sort, name] : {std::pair{"A", "Alfa"}, std::pair{"B", "Beta"}})
            addRow(Objkat, [&] { OBA.SORT = sort, OBA.NAVN = name; });
        for (auto [id, name, postcode] : {std::tuple{101L, "Kunde To", "0150"}, std::tuple{102L, "Bygg AS", "5000"},
                                          std::tuple{201L, "Alfa og Beta", "0300"}, std::tuple{202L, "", "0400"},
                                          std::tuple{203L, "Bare Beta", "0500"}, std::tuple{204L, "Små bokstaver", "a100"}})
            addRow(Objekt, [&] {
                OBJ.ID = rv::Dec(id);
                OBJ.NAVN = name;
                OBJ.SORT = name;
                OBJ.POSTNR = postcode;
            });
        long link = 0;
        for (auto [object, category] : {std::pair{201L, "A"}, std::pair{201L, "B"}, std::pair{202L, "A"}, std::pair{203L, "B"}})
            addRow(Obakobl, [&] {
                OBB.ID = rv::Dec(++link);
                OBB.OBJ_ID = rv::Dec(object);
                OBB.OBA_SORT = category;
            });
        GLO.Utvalgshodenr = 1;
        UTVALG_KRITERIER_REC.reset();
        VALGTE_KATEGORIER.clear();
    }
    ~BulkOffice() { GLO.Utvalgshodenr = 0; }

    template <class Fill>
    void customer(long nr, const char* status, const char* postcode, long responsible, Fill fill) {
        addRow(KUNKART, [&] {
            KUN.KUNDENUMMER = static_cast<int32_t>(nr);
            KUN.KUNDENAVN = "Kunde " + std::to_string(nr);
            KUN.KUNKATEGORI = status;
            KUN.KUNPOSTNR = postcode;
            KUN.KUNANSVAR = static_cast<int32_t>(responsible);
            fill();
        });
    }
};

Lines lines() {
    return rvframe::testing::records<Line>(UTVLINJE, UTVLINJE_Fields::Key_Unik, [] {
        return Line{UTL.UTH_ID, UTL.KUNDENUMMER, rv::Dec(UTL.OBJ_ID).toInt()};
    });
}

// The walk run on the robot to its end (or its refusal); GlobalResponse as it left it.
int runWalk(Robot& r, void (*walk)()) {
    int response = 0;
    r.start([&] {
        walk();
        response = GlobalResponse;
    });
    for (int i = 0; i < 100 && !r.openWindows().empty(); ++i) r.advanceClock(1);
    r.settle();
    return response;
}

struct Case {
    const char* name;
    std::function<void(SelectionCriteria&)> set;
    std::vector<const rvlookup::IniKey*> shown;  // the optional criteria the office shows
    Lines expected;
};

TEST(BulkAdd, TheCustomerWalkTestsEachCriterion) {
    const Lines reset{{1, 1, 0}, {1, 2, 101}, {1, 150, 102}};
    const std::vector<Case> cases = {
        {"every active customer numbered 1 to 999999, up to ZZZZZZ, blank postcodes included", [](SelectionCriteria&) {}, {}, reset},
        {"Alle adds the inactive", [](SelectionCriteria& c) { c.AKTIV_VALG = "X"; }, {}, {{1, 1, 0}, {1, 2, 101}, {1, 3, 0}, {1, 150, 102}}},
        {"En without an employee: those without a responsible", [](SelectionCriteria& c) { c.ANSVARLIG_VALG = "E"; }, {}, {{1, 2, 101}}},
        {"En with Per", [](SelectionCriteria& c) { c.ANSVARLIG_VALG = "E", c.ANSVARLIG_NR = 14; }, {}, {{1, 150, 102}}},
        {"the number range is tested", [](SelectionCriteria& c) { c.KUNDENR_FRA = 100, c.KUNDENR_TIL = 200; }, {}, {{1, 150, 102}}},
        {"the postcode range", [](SelectionCriteria& c) { c.POSTNR_FRA_OBJ = "0100", c.POSTNR_TIL_OBJ = "0999"; }, {}, {{1, 1, 0}}},
        {"lower case comes before z byte by byte, Ø after it",
         [](SelectionCriteria& c) { c.POSTNR_TIL_OBJ = "zzzz"; }, {}, {{1, 1, 0}, {1, 2, 101}, {1, 4, 0}, {1, 150, 102}}},
        {"a category: only the linked", [](SelectionCriteria& c) { c.KAKU_VALG = "Viktig"; }, {&syskey::KUN_Kategori}, {{1, 150, 102}}},
        {"a hidden category: no effect", [](SelectionCriteria& c) { c.KAKU_VALG = "Viktig"; }, {}, reset},
        {"a trade", [](SelectionCriteria& c) { c.BRANSJENR_VALG = 2; }, {&syskey::KUN_Bransje}, {{1, 150, 102}}},
        {"a hidden trade: no effect", [](SelectionCriteria& c) { c.BRANSJENR_VALG = 2; }, {&syskey::KUN_Type}, reset},
        {"a type", [](SelectionCriteria& c) { c.TYPENR_VALG = 1; }, {&syskey::KUN_Type}, {{1, 1, 0}}},
        {"a district", [](SelectionCriteria& c) { c.DISNR_VALG = "OSL"; }, {&syskey::KUN_Distrikt}, {{1, 1, 0}}},
        {"a hidden district: no effect", [](SelectionCriteria& c) { c.DISNR_VALG = "OSL"; }, {}, reset},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BulkOffice office;
        for (const rvlookup::IniKey* k : c.shown) rvlookup::writeKey(*k, "1");
        c.set(UTVALG_KRITERIER_REC);
        Robot r;
        EXPECT_EQ(runWalk(r, LEGGTILUTVLINJE), 1);
        EXPECT_EQ(lines(), c.expected);
    }
}

TEST(BulkAdd, TheObjectWalkTestsEachCriterion) {
    struct ObjectCase {
        const char* name;
        const char *isCustomer, *categories;
        std::vector<std::pair<const char*, const char*>> chosen;
        Lines expected;
    };
    const std::vector<ObjectCase> cases = {
        {"no test: every object up to ZZZZZZ, the nameless too, the customers' with their number", "0", "A", {},
         {{1, 0, 201}, {1, 0, 202}, {1, 0, 203}, {1, 2, 101}, {1, 150, 102}}},
        {"no customer's", "I", "A", {}, {{1, 0, 201}, {1, 0, 202}, {1, 0, 203}}},
        {"the customers'", "K", "A", {}, {{1, 2, 101}, {1, 150, 102}}},
        {"every chosen category", "0", "K", {{"Alfa", "A"}, {"Beta", "B"}}, {{1, 0, 201}}},
        {"one of the chosen", "0", "E", {{"Alfa", "A"}, {"Beta", "B"}}, {{1, 0, 201}, {1, 0, 202}, {1, 0, 203}}},
        {"every chosen with none chosen", "0", "K", {}, {}},
        {"one of the chosen with none chosen", "0", "E", {}, {}},
    };
    for (const ObjectCase& c : cases) {
        SCOPED_TRACE(c.name);
        BulkOffice office;
        UTVALG_KRITERIER_REC.OBJEKT_ER_KUNDE = c.isCustomer;
        UTVALG_KRITERIER_REC.BRUK_OBA = c.categories;
        for (auto [name, code] : c.chosen) EXPECT_TRUE(chooseCategory(name, code));
        Robot r;
        EXPECT_EQ(runWalk(r, LEGGTILUTVLINJE_OBJ), c.expected.empty() ? 2 : 1) << "nothing found answers 2";
        EXPECT_EQ(lines(), c.expected);
    }
}

// A party added before as an object alone is completed by the customer walk; the same walk again
// adds nothing.
TEST(BulkAdd, ASecondRunAddsNothingButTheFirstCompletesObjectOnlyLines) {
    BulkOffice office;
    ASSERT_EQ(rvlookup::addSelectionLine(1, 0, rv::Dec(101)), rvlookup::LineAdd::Added);
    Robot r;
    const Lines after{{1, 1, 0}, {1, 2, 101}, {1, 150, 102}};
    EXPECT_EQ(runWalk(r, LEGGTILUTVLINJE), 1);
    EXPECT_EQ(lines(), after);
    EXPECT_EQ(runWalk(r, LEGGTILUTVLINJE), 1);
    EXPECT_EQ(lines(), after);
    EXPECT_EQ(runWalk(r, LEGGTILUTVLINJE_OBJ), 1);
    EXPECT_EQ(lines(), (Lines{{1, 0, 201}, {1, 0, 202}, {1, 0, 203}, {1, 1, 0}, {1, 2, 101}, {1, 150, 102}}));
}

// A slice reads 25 records, and its lines are committed when it ends: "Avbryt" after it keeps them.
TEST(BulkAdd, AvbrytAfterTheFirstSliceKeepsItsLines) {
    BulkOffice office;
    for (long nr = 2001; nr <= 2060; ++nr) office.customer(nr, "A", "0150", 12, [] {});
    int response = 0;
    Robot r;
    r.start([&] {
        LEGGTILUTVLINJE();
        response = GlobalResponse;
    });
    auto progress = r.window("Processing Records");
    ASSERT_TRUE(progress.ok()) << r.lastError();
    r.advanceClock(1);
    EXPECT_EQ(progress.shown(progress.findKind(ControlKind::Prompt, 2)), " 38% ferdig") << "26 of the 67 records read";
    const Lines firstSlice = lines();
    EXPECT_EQ(firstSlice.size(), 22u) << "1, 2, 150 and 2001 to 2019: the slice's 25 reads passed over 3, 4 and 5";
    progress.press("Avbryt");
    r.settle();
    EXPECT_EQ(response, 2);
    EXPECT_EQ(lines(), firstSlice);
    EXPECT_TRUE(r.openWindows().empty());
}

// A read-only user, and a selection of another whose owner does not let others change it, are
// refused before anything is written; the owner's All_UTV lets the walk add. The calling editor's
// head buffer stays as it was.
TEST(BulkAdd, ARefusedUserWritesNothing) {
    struct Refusal {
        const char* name;
        bool readOnly;
        long selection;
        bool ownerAllows;
        const char* told;
    };
    for (const Refusal& c : {Refusal{"read-only", true, 1, false, kReadOnly}, Refusal{"another's selection", false, 2, false, kNotYours},
                             Refusal{"another's that he lets others change", false, 2, true, nullptr}}) {
        SCOPED_TRACE(c.name);
        BulkOffice office;
        GLO.ReadOnly = c.readOnly ? 1 : 0;
        GLO.Utvalgshodenr = c.selection;
        if (c.ownerAllows) rvlookup::writeKeyFor(rvlookup::empkey::All_UTV, 14, "1");
        for (void (*walk)() : {LEGGTILUTVLINJE, LEGGTILUTVLINJE_OBJ}) {
            Robot r;
            int response = 0;
            bool editorsHead = false;
            r.start([&] {
                UTH.UTH_ID = static_cast<int32_t>(c.selection);
                UTH.NAVN = "Endret, ikke lagret";  // the calling editor's head
                walk();
                response = GlobalResponse;
                editorsHead = UTH.NAVN == "Endret, ikke lagret";
            });
            if (c.told) {
                auto m = r.nextMessage();
                ASSERT_TRUE(m.ok());
                EXPECT_EQ(m.text(), c.told);
                m.answer(rv::ui::button::Ok);
                r.settle();
                EXPECT_EQ(response, 2);
                EXPECT_TRUE(lines().empty());
            } else {
                for (int i = 0; i < 100 && !r.openWindows().empty(); ++i) r.advanceClock(1);
                r.settle();
                EXPECT_EQ(response, 1);
                EXPECT_FALSE(lines().empty());
            }
            EXPECT_TRUE(editorsHead) << "the head buffer as the editor left it";
        }
    }
}

// Lines that cannot be written are told once, at the walk's end.
TEST(BulkAdd, ALineThatCannotBeWrittenIsToldOnceAtTheEnd) {
    BulkOffice office;
    rv::setFault("lookups.selection.write", rv::FaultAction::Fail, 2);
    Robot r;
    r.start(LEGGTILUTVLINJE);
    auto progress = r.window("Processing Records");
    ASSERT_TRUE(progress.ok()) << r.lastError();
    r.advanceClock(1);
    const auto told = rv::ui::testing::answer(r, {rv::ui::button::Ok});
    rv::clearFaults();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].caption, "Feil ved opprettelse av ny post");
    r.settle();
    EXPECT_FALSE(r.messagePending()) << "the two failed writes told once";
    EXPECT_TRUE(r.openWindows().empty());
}

// ---- the window -----------------------------------------------------------------------------------

Robot::WindowRef openCriteria(Robot& r) {
    r.start(UTVALG_KRITERIER);
    return r.window("Utvalgskriterier");
}

// The nth control of the window with that caption.
rv::ui::Control* nthWithText(const Robot::WindowRef& w, const std::string& text, int nth) {
    rv::RuntimeLock::Hold lock;
    for (rv::ui::Control* c : w.get()->allControls())
        if (c->text() == text && --nth == 0) return c;
    return nullptr;
}

void tickUntilClosed(Robot& r, const char* title) {
    for (int i = 0; i < 100; ++i) {
        const auto open = r.openWindows();
        if (std::find(open.begin(), open.end(), title) == open.end()) break;
        r.advanceClock(1);
    }
    r.settle();
}

TEST(CriteriaWindow, OpensResetWithTheOptionalCriteriaItsOfficeShows) {
    BulkOffice office;
    rvlookup::writeKey(syskey::KUN_Bransje, "1");
    SelectionCriteria& c = UTVALG_KRITERIER_REC;
    c.KUNDENR_TIL = 5, c.AKTIV_VALG = "X", c.BRUK_OBA = "K";
    ASSERT_TRUE(chooseCategory("Alfa", "A"));
    Robot r;
    auto w = openCriteria(r);
    ASSERT_TRUE(w.ok()) << r.lastError();
    EXPECT_EQ(c.KUNDENR_TIL, 999999);
    EXPECT_EQ(c.AKTIV_VALG, "A");
    EXPECT_EQ(c.POSTNR_TIL_OBJ, "ZZZZZZ");
    EXPECT_TRUE(VALGTE_KATEGORIER.empty());
    EXPECT_TRUE(w.visible(c.BRANSJENR_VALG));
    EXPECT_FALSE(w.visible(c.TYPENR_VALG));
    EXPECT_FALSE(w.visible(c.DISNR_VALG));
    EXPECT_FALSE(w.visible(c.KAKU_VALG));
    // The responsible list: the active employees, enabled while "En" is chosen.
    rv::ui::Control* responsible = w.find(c.ANSVARLIG_NR);
    ASSERT_NE(responsible, nullptr);
    {
        rv::RuntimeLock::Hold lock;
        std::vector<std::string> names;
        for (const auto& row : static_cast<rv::ui::DropList*>(responsible)->rows()) names.push_back(row.columns.at(0));
        EXPECT_EQ(names, (std::vector<std::string>{"Kari Nordmann", "Per Hansen"}));
    }
    EXPECT_FALSE(w.enabled(c.ANSVARLIG_NR));
    w.choose("En");
    EXPECT_TRUE(w.enabled(c.ANSVARLIG_NR));
    w.chooseRow(responsible, 2);
    EXPECT_EQ(c.ANSVARLIG_NR, 14);
    w.choose(w.find("Ansvarlig Klienter"), "Alle");
    EXPECT_FALSE(w.enabled(c.ANSVARLIG_NR));
    // The customer page's "Legg til" walks with what was typed.
    w.type(c.KUNDENR_FRA, "100");
    w.press(nthWithText(w, "Legg til", 1));
    tickUntilClosed(r, "Processing Records");
    EXPECT_EQ(lines(), (Lines{{1, 150, 102}}));
    w.close();
    r.settle();
}

TEST(CriteriaWindow, TheCategoryQueueFollowsItsOptionAndButtons) {
    BulkOffice office;
    Robot r;
    auto w = openCriteria(r);
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.chooseTab("&4. Objekt, flere");
    rv::ui::Control* all = w.findKind(ControlKind::List, 1);
    rv::ui::Control* chosen = w.findKind(ControlKind::List, 2);
    EXPECT_EQ(w.cells(all, 0), (std::vector<std::string>{"Alfa", "Beta"}));
    for (const char* tip : {"Legg til", "Fjern", "Fjern alle"}) EXPECT_FALSE(w.enabled(rvframe::testing::byTip(w, tip))) << tip;
    w.choose("Alle valgte");
    for (const char* tip : {"Legg til", "Fjern", "Fjern alle"}) EXPECT_TRUE(w.enabled(rvframe::testing::byTip(w, tip))) << tip;
    w.chooseRow(all, 2).press(">");
    w.chooseRow(all, 1).press(">");
    EXPECT_EQ(w.cells(chosen, 0), (std::vector<std::string>{"Alfa", "Beta"})) << "in the order of the codes";
    w.press(">");
    EXPECT_EQ(rv::ui::testing::answer(r, {rv::ui::button::Ok}), (std::vector<rv::ui::testing::Told>{{"", "Finnes fra før"}}));
    EXPECT_EQ(w.cells(chosen, 0), (std::vector<std::string>{"Alfa", "Beta"}));
    w.chooseRow(chosen, 1).press("<");
    EXPECT_EQ(w.cells(chosen, 0), (std::vector<std::string>{"Beta"}));
    w.press("<<");
    EXPECT_TRUE(w.cells(chosen, 0).empty());
    w.chooseRow(all, 1).press(">");
    w.chooseRow(all, 2).press(">");
    // The object page's "Legg til": objects in both categories.
    w.press(nthWithText(w, "Legg til", 2));
    tickUntilClosed(r, "Processing Records");
    EXPECT_EQ(lines(), (Lines{{1, 0, 201}}));
    w.close();
    r.settle();
    EXPECT_TRUE(VALGTE_KATEGORIER.empty()) << "emptied at the close";
}

// The pages shown: the one the caller asks for (GLO:TMP_S2), the objects' only with the name register.
TEST(CriteriaWindow, ThePagesOfTheRegistersAskedFor) {
    struct Pages {
        const char* asked;
        int useObjects;
        bool customers, objects;
    };
    for (const Pages& c : {Pages{"", 1, true, true}, Pages{"K", 1, true, false}, Pages{"O", 1, false, true}, Pages{"", 0, true, false},
                           Pages{"O", 0, true, false}}) {
        SCOPED_TRACE(std::string(c.asked) + " " + std::to_string(c.useObjects));
        BulkOffice office;
        GLO.Use_OBJ = c.useObjects;
        GLO.TMP_S2 = c.asked;
        Robot r;
        auto w = openCriteria(r);
        ASSERT_TRUE(w.ok()) << r.lastError();
        EXPECT_EQ(w.visible("&2. Klienter, flere"), c.customers);
        EXPECT_EQ(w.visible("&4. Objekt, flere"), c.objects);
        EXPECT_TRUE(GLO.TMP_S2.clip().empty()) << "taken";
        w.close();
        r.settle();
    }
}

}  // namespace
}  // namespace rvtemplates::testing
