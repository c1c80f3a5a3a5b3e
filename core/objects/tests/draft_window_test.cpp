// The draft window: the buttons per state and filter, the single-row and bulk actions, emptying the
// draft, the transfer tab's settings and the read-only right.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "core/objects/objects.h"
#include "core/objects/tests/objects_office.h"
#include "runtime/base/ini.h"
#include "runtime/base/procedures.h"
#include "runtime/ui/window.h"

namespace rvobjects::testing {
namespace {

struct Draft {
    long id = 0;
    std::string sort{}, name{};
    long object = 0, suggested = 0, approvedBy = 0;
};

class DraftWindow : public ::testing::Test {
protected:
    ObjectsOffice o;
    Robot r;

    DraftWindow() {
        o.object({.id = 11, .name = "Havbris Eiendom AS", .sort = "HAVBRIS"});
        o.object({.id = 12, .name = "Per Fjell", .sort = "FJELL"});
    }
    ~DraftWindow() override { rv::unregisterProcedure("IMPORTOBJWIN"); }

    void draft(const Draft& d) {
        addRow(Objkladd, [&] {
            OIK.ID = d.id;
            OIK.SORT = d.sort;
            OIK.NAVN = d.name;
            OIK.OBJ_ID = d.object;
            OIK.OBJ_ID_TMP = d.suggested;
            if (d.suggested) OIK.KOBLING_TMP_TEKST = "Telefon";
            OIK.GODKJENT_AV = static_cast<int32_t>(d.approvedBy);
        });
    }
    // The three drafts of most tests: new, linked and approved, and suggested.
    void threeDrafts() {
        draft({.id = 1, .sort = "ANNA", .name = "Anna Berg"});
        draft({.id = 2, .sort = "HAVBRIS", .name = "Havbris Eiendom", .object = 11, .approvedBy = 7});
        draft({.id = 3, .sort = "PER", .name = "Per Fjell", .suggested = 12});
    }
    // "<id> obj=<linked> tmp=<suggested> by=<approver> <mark>" of every draft, by id.
    V drafts() {
        V out;
        rvint::TableUse use{Objkladd};
        Objkladd.table().set(Objkladd_Fields::IDKey);
        while (Objkladd.table().next() == 0)
            out.push_back(rv::Dec(OIK.ID).toString() + " obj=" + rv::Dec(OIK.OBJ_ID).toString() + " tmp=" +
                          rv::Dec(OIK.OBJ_ID_TMP).toString() + " by=" + std::to_string(OIK.GODKJENT_AV.get()) + " " +
                          OIK.MRK.clip());
        return out;
    }
    Robot::WindowRef open() {
        r.start(OBJKLADDWIN);
        return r.window("Importkladd objekter");
    }
    // The buttons of the "&Vis" tab shown now.
    static V rowButtons(const Robot::WindowRef& w) {
        V out;
        for (const char* b : {"&Oppdater", "&Godkjenn", "&Ikke godkjenn", "&Koble", "Koble &fra", "&Fjern mulig"})
            if (w.visible(b)) out.push_back(b);
        return out;
    }
    static Control* list(const Robot::WindowRef& w) { return w.findKind(ControlKind::List, 1); }
    // Lets a progress run ("Oppdaterer objekter") work through to its end.
    void finishRun() {
        for (int tick = 0; tick < 1000; ++tick) {
            r.settle();
            const V open = r.openWindows();
            if (std::find(open.begin(), open.end(), "Oppdaterer objekter") == open.end()) return;
            r.advanceClock(1);
        }
    }
};

// The buttons follow the selected draft; the filters show the drafts of their state.
TEST_F(DraftWindow, TheButtonsAndFiltersFollowTheDraftsState) {
    threeDrafts();
    auto w = open();
    ASSERT_TRUE(w.ok()) << r.lastError();
    EXPECT_EQ(w.cells(list(w), 0), (V{"ANNA", "HAVBRIS", "PER"}));
    EXPECT_EQ(w.cells(list(w), 4), (V{"", "Havbris Eiendom AS", ""}));
    EXPECT_EQ(w.cells(list(w), 7), (V{"", "", "Per Fjell"}));
    const V shown[] = {{"&Godkjenn", "&Koble"},
                       {"&Oppdater", "&Ikke godkjenn", "Koble &fra"},
                       {"&Godkjenn", "&Koble", "&Fjern mulig"}};
    for (int row = 1; row <= 3; ++row) {
        w.chooseRow(list(w), row);
        EXPECT_EQ(rowButtons(w), shown[row - 1]) << row;
    }
    struct Filter {
        const char* caption;
        V rows;
    };
    const Filter filters[] = {{"Ikke koblet", {"ANNA", "PER"}}, {"Mulig kobling", {"PER"}}, {"Koblet", {"HAVBRIS"}},
                              {"Ikke godkjent", {"ANNA", "PER"}}, {"Godkjent", {"HAVBRIS"}}};
    for (const Filter& f : filters) {
        w.choose(f.caption);
        EXPECT_EQ(w.cells(list(w), 0), f.rows) << f.caption;
    }
    w.close();
    r.settle();
}

// Each single-row button acts on the draft as stored: approve, link a suggestion without the
// selection, unlink an approved draft only after the question, keeping its approval.
TEST_F(DraftWindow, TheSingleRowButtonsActOnTheStoredDraft) {
    threeDrafts();
    auto w = open();
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.chooseRow(list(w), 1).press("&Godkjenn");
    r.settle();
    w.chooseRow(list(w), 3).press("&Koble");
    r.settle();
    EXPECT_EQ(r.openWindows(), V{"Importkladd objekter"}) << "a suggestion is linked without the selection";
    w.chooseRow(list(w), 2).press("Koble &fra");
    EXPECT_EQ(answer(r, {button::No}), (std::vector<Told>{{"MELDING", " Posten er allerede godkjent.| Vil du likevel fjerne kobling?"}}));
    r.settle();
    EXPECT_EQ(drafts(), (V{"1 obj=0 tmp=0 by=20 ", "2 obj=11 tmp=0 by=7 ", "3 obj=12 tmp=0 by=0 "}));
    w.chooseRow(list(w), 2).press("Koble &fra");
    answer(r, {button::Yes});
    r.settle();
    w.chooseRow(list(w), 1).press("&Ikke godkjenn");
    r.settle();
    EXPECT_EQ(drafts(), (V{"1 obj=0 tmp=0 by=0 ", "2 obj=0 tmp=0 by=7 ", "3 obj=12 tmp=0 by=0 "}));
    w.close();
    r.settle();
}

// The bulk actions: each asks, No does nothing; "Alle" keeps the approver of approved drafts; "Ingen"
// under Koble keeps suggestions and approvals; "Ukoblede" marks every unlinked draft, approved or
// suggested alike.
TEST_F(DraftWindow, TheBulkActionsChangeWhatTheySayAndNothingElse) {
    threeDrafts();
    draft({.id = 4, .sort = "ZETA", .name = "Zeta", .object = 12, .suggested = 11});
    auto w = open();
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.chooseTab("&Behandle");
    const V before = drafts();
    struct Step {
        Control* button;
        const char* question;
        V after;
    };
    const Step steps[] = {
        {buttonOf(w, "Alle"), " Vil du at alle importerte objekter| skal godkjennes for oppdatering?",
         {"1 obj=0 tmp=0 by=20 ", "2 obj=11 tmp=0 by=7 ", "3 obj=0 tmp=12 by=20 ", "4 obj=12 tmp=11 by=20 "}},
        {buttonOf(w, "Ingen", 1), " Vil du at kobling| skal fjernes fra alle?",
         {"1 obj=0 tmp=0 by=20 ", "2 obj=0 tmp=0 by=7 ", "3 obj=0 tmp=12 by=20 ", "4 obj=0 tmp=11 by=20 "}},
        {buttonOf(w, "Alle mulige"), " Vil du at alle koblingsmuligheter| skal kobles?",
         {"1 obj=0 tmp=0 by=20 ", "2 obj=0 tmp=0 by=7 ", "3 obj=12 tmp=0 by=20 ", "4 obj=11 tmp=0 by=20 "}},
        {buttonOf(w, "Ingen", 2), " Vil du at godkjenning| skal fjernes fra alle?",
         {"1 obj=0 tmp=0 by=0 ", "2 obj=0 tmp=0 by=0 ", "3 obj=12 tmp=0 by=0 ", "4 obj=11 tmp=0 by=0 "}},
        {buttonOf(w, "Koblede"), " Vil du at alle koblede objekter| skal godkjennes for oppdatering?",
         {"1 obj=0 tmp=0 by=0 ", "2 obj=0 tmp=0 by=0 ", "3 obj=12 tmp=0 by=20 ", "4 obj=11 tmp=0 by=20 "}},
    };
    w.press(steps[0].button);
    EXPECT_EQ(answer(r, {button::No}), (std::vector<Told>{{"MELDING", steps[0].question}}));
    r.settle();
    EXPECT_EQ(drafts(), before) << "No does nothing";
    for (const Step& s : steps) {
        w.press(s.button);
        EXPECT_EQ(answer(r, {button::Yes}), (std::vector<Told>{{"MELDING", s.question}}));
        finishRun();
        EXPECT_EQ(drafts(), s.after) << s.question;
    }
    w.close();
    r.settle();
}

// "Ukoblede" marks every unlinked draft, approved or suggested alike, and the clean-up deletes them.
TEST_F(DraftWindow, UnlinkedDraftsAreRemovedWhateverTheirState) {
    threeDrafts();
    draft({.id = 4, .sort = "ZETA", .name = "Zeta", .approvedBy = 7});
    auto w = open();
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.chooseTab("&Behandle").press("Ukoblede");
    EXPECT_EQ(answer(r, {button::Yes}), (std::vector<Told>{{"MELDING", " Vil du at alle poster som ikke er koblet| skal slettes?"}}));
    finishRun();
    EXPECT_EQ(drafts(), V{"2 obj=11 tmp=0 by=7 "});
    EXPECT_EQ(r.openWindows(), V{"Importkladd objekter"});
    w.close();
    r.settle();
}

// With an empty draft every bulk action does nothing after its question.
TEST_F(DraftWindow, OnAnEmptyDraftTheBulkActionsDoNothing) {
    auto w = open();
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.chooseTab("&Behandle");
    for (Control* b : {buttonOf(w, "Alle"), buttonOf(w, "Ingen", 1), buttonOf(w, "Alle mulige"), buttonOf(w, "Ingen", 2),
                       buttonOf(w, "Koblede")}) {
        w.press(b);
        EXPECT_EQ(answer(r, {button::Yes}).size(), 1u);
        finishRun();
        EXPECT_EQ(r.openWindows(), V{"Importkladd objekter"});
    }
    EXPECT_EQ(drafts(), V{});
    w.close();
    r.settle();
}

// "&Tøm alt" is refused while an import started from the window runs; once it has ended the draft is
// emptied in place and the window closes.
TEST_F(DraftWindow, EmptyingWaitsForTheImportsStartedHere) {
    threeDrafts();
    rv::registerProcedure("IMPORTOBJWIN", [] {
        rv::ui::Window w("Importer objekter");
        w.button("Lukk");
        w.open();
        for (const rv::ui::Event& e : w.events())
            if (e.is(rv::ui::EventKind::Accepted)) w.close();
    });
    auto w = open();
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.chooseTab("&Behandle").press("Fra fil");
    auto import = r.window("Importer objekter");
    ASSERT_TRUE(import.ok()) << r.lastError();
    EXPECT_EQ(GLO.TMP_S2.clip(), "KL");
    w.press("&Tøm alt");
    auto told = answer(r, {button::Yes, button::Ok});
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[0], (Told{"Advarsel", " Vil du tømme alt innhold i importkladd objekter?"}));
    EXPECT_EQ(told[1].caption, "MELDING");
    r.settle();
    EXPECT_EQ(drafts().size(), 3u);
    import.press("Lukk");
    r.settle();
    w.press("&Tøm alt");
    answer(r, {button::Yes});
    r.settle();
    EXPECT_EQ(r.openWindows(), V{});
    EXPECT_EQ(drafts(), V{});
}

// A read-only user gets the notice before any write: approval, links, bulk actions, emptying.
TEST_F(DraftWindow, AReadOnlyUserWritesNothing) {
    threeDrafts();
    GLO.ReadOnly = 1;
    auto w = open();
    ASSERT_TRUE(w.ok()) << r.lastError();
    const V before = drafts();
    w.chooseRow(list(w), 1).press("&Godkjenn");
    EXPECT_EQ(answer(r, {button::Ok}).size(), 1u);
    w.chooseRow(list(w), 3).press("&Koble");
    EXPECT_EQ(answer(r, {button::Ok}).size(), 1u);
    w.press("&Tøm alt");
    EXPECT_EQ(answer(r, {button::Ok}).size(), 1u) << "the notice, not the question";
    w.chooseTab("&Behandle").press(buttonOf(w, "Alle"));
    EXPECT_EQ(answer(r, {button::Ok}).size(), 1u);
    r.settle();
    EXPECT_EQ(drafts(), before);
    w.close();
    r.settle();
}

// The transfer tab: the country code from the system INI, "Ingen endring", and a category chosen
// twice is "Finnes fra før".
TEST_F(DraftWindow, TheTransferTabsDefaultsAndCategories) {
    ASSERT_TRUE(rv::putIni("Default", "OBJ_Landkode", "NORGE", GLO.SystemINI.clip()));
    addRow(Objkat, [] {
        OBA.SORT = "KLIENT";
        OBA.NAVN = "Klient";
    });
    auto w = open();
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.chooseTab("O&ppdater");
    EXPECT_EQ(w.shown("Landkode dersom ikke angitt:"), "NOR");
    auto* all = w.findKind(ControlKind::List, 2);
    auto* chosen = w.findKind(ControlKind::List, 3);
    EXPECT_EQ(w.cells(all, 0), V{"Klient"});
    w.chooseRow(all, 1).press(">");
    r.settle();

    EXPECT_EQ(w.cells(chosen, 0), V{"Klient"});
    w.chooseRow(all, 1).press(">");
    EXPECT_EQ(answer(r, {button::Ok}), (std::vector<Told>{{"", "Finnes fra før"}}));
    w.chooseRow(chosen, 1).press("<");
    r.settle();
    EXPECT_EQ(w.cells(chosen, 0), V{});
    w.close();
    r.settle();
}

}  // namespace
}  // namespace rvobjects::testing
