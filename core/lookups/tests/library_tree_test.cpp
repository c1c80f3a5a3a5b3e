#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/lookups/pickers.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/storage/tests/test_tables.h"
#include "runtime/ui/headless.h"
#include "runtime/ui/record_toolbar.h"
#include "runtime/ui/threads.h"

namespace rvlookup {
namespace {

using namespace rvdb;
using rv::ui::ControlKind;
using rv::ui::Robot;

// A library of two main groups: "Ingen" without groups, and "Maler" with the groups "Brev" (three
// items) and "Tom" (none).
class Library : public ::testing::Test {
protected:
    void SetUp() override {
        for (auto t : {EGNHGRP, EGNGRP, EGNE, MALFIL}) ASSERT_EQ(t.create(), 0);
        const std::string f = folder.path();
        std::filesystem::create_directories(f + "/ext");
        std::filesystem::create_directories(f + "/mal");
        std::ofstream(f + "/ext/brev.dotx") << "mal";
        std::ofstream(f + "/pris.pdf") << "pris";
        GLOP.F.EXMALMAPPE = f + "/ext/";
        GLOP.F.MALMAPPE = f + "/mal/";
        rvint::TableUse use{EGNHGRP, EGNGRP, EGNE, MALFIL};
        main(1, "Maler");
        main(2, "Ingen");
        group(11, 1, "Tom");
        group(12, 1, "Brev");
        item(101, 12, "Standardbrev", "M", "brev.dotx");
        item(102, 12, "Prislisten", "F", f + "/pris.pdf");
        item(103, 12, "Program", "P", "");
        MALFIL.clearRecord();
        MAL.FILNAVN = "brev.dotx";
        MAL.FILTYPE = "DOT";
        MAL.EKSTERN = "1";
        ASSERT_EQ(MALFIL.add(), 0);
    }
    static void main(long id, const char* name) {
        EGNHGRP.clearRecord();
        EGH.EGH_ID = id;
        EGH.NAVN = name;
        ASSERT_EQ(EGNHGRP.add(), 0);
    }
    static void group(long id, long main, const char* name) {
        EGNGRP.clearRecord();
        EGP.EGP_ID = id;
        EGP.EGH_ID = main;
        EGP.NAVN = name;
        ASSERT_EQ(EGNGRP.add(), 0);
    }
    static void item(long id, long group, const char* name, const char* type, const std::string& parameter) {
        EGNE.clearRecord();
        EGN.EGN_ID = id;
        EGN.EGP_ID = group;
        EGN.NAVN = name;
        EGN.PROGRAM_TYPE = type;
        EGN.PARAMETERNAVN = parameter;
        ASSERT_EQ(EGNE.add(), 0);
    }
    Robot::WindowRef open() {
        result = "(running)";
        thread = robot.start([this] {
            const std::string r = SELECTBIBLIOTEKWIN(" ");
            response = GlobalResponse;
            result = r;
        });
        auto w = robot.window("Velg fra bibliotek");
        tree = w.findKind(ControlKind::List, 1);
        return w;
    }
    std::vector<std::string> texts(Robot::WindowRef& w) { return w.cells(tree, 0); }
    std::vector<int> levels() {
        std::vector<int> out;
        for (const auto& r : static_cast<rv::ui::List*>(tree)->rows()) out.push_back(r.level);
        return out;
    }
    std::string told() {
        auto m = robot.nextMessage();
        if (!m.ok()) return "(none)";
        const std::string t = m.caption() + ":" + m.text();
        m.answer(rv::ui::button::Ok);
        return t;
    }
    rv::storage::testing::DataFolder folder;
    Robot robot;
    rv::ui::Control* tree = nullptr;
    int thread = 0;
    // A button of the frame's record toolbar, pressed while the tree's window has the focus.
    void press(rv::ui::RecordAction a) {
        rv::ui::postToThread(thread, rv::ui::EventKind::RecordPress, static_cast<int>(a), tree->id());
        robot.settle();
    }
    std::string result;
    int response = -1;
};

TEST_F(Library, NodesAreReadWhenOpenedAndStayOpenOverAClosedParentAndARebuild) {
    const long before = libraryTreeReads();
    auto w = open();
    ASSERT_TRUE(w.ok());
    EXPECT_EQ(texts(w), (std::vector<std::string>{"Bibliotek", "Ingen", "Maler"}));
    EXPECT_EQ(levels(), (std::vector<int>{1, 2, -2}));  // "Ingen" has no groups: no open box
    // Two main groups and the end of the table, and one read per main group for a first group.
    EXPECT_EQ(libraryTreeReads() - before, 3 + 2);

    long at = libraryTreeReads();
    w.expand(tree, 2);  // a node without rows below: nothing to read or add
    EXPECT_EQ(texts(w).size(), 3u);
    w.expand(tree, 3);
    EXPECT_EQ(texts(w), (std::vector<std::string>{"Bibliotek", "Ingen", "Maler", "Brev", "Tom"}));
    EXPECT_EQ(levels(), (std::vector<int>{1, 2, 2, -3, 3}));
    EXPECT_EQ(libraryTreeReads() - at, (2 + 1) + 2);  // its groups, and one read each for a first item

    w.chooseRow(tree, 4).key(tree, rv::ui::key::CtrlRight);  // Brev
    EXPECT_EQ(texts(w), (std::vector<std::string>{"Bibliotek", "Ingen", "Maler", "Brev", "Prislisten", "Program",
                                                  "Standardbrev", "Tom"}));
    w.contract(tree, 3);
    EXPECT_EQ(texts(w), (std::vector<std::string>{"Bibliotek", "Ingen", "Maler"}));
    w.expand(tree, 3);  // Brev comes back open
    EXPECT_EQ(texts(w).size(), 8u);

    // Another window adds an item; coming back reads the tree again with the same nodes open and
    // the same node highlighted.
    {
        rvint::TableUse use{EGNE};
        item(104, 12, "Notat", "F", "");
    }
    w.chooseRow(tree, 6);  // Program
    w.get()->postFocus(false);
    robot.settle();
    w.activate();
    EXPECT_EQ(texts(w), (std::vector<std::string>{"Bibliotek", "Ingen", "Maler", "Brev", "Notat", "Prislisten",
                                                  "Program", "Standardbrev", "Tom"}));
    EXPECT_EQ(w.selectedCell(tree), "Program");
    w.close();
    ASSERT_TRUE(robot.settle());
    EXPECT_EQ(result, std::string(315, ' '));
    EXPECT_EQ(response, 2);
}

TEST_F(Library, TheChoosingRulesAndTheReturnedString) {
    auto w = open();
    w.expand(tree, 3).expand(tree, 4);  // Maler, Brev
    struct Case {
        int row;
        const char* told;
    };
    const Case refused[] = {{1, "Melding: Denne kan ikke benyttes som vedlegg."},
                            {3, "Melding: Dette er en hovedgruppe."},
                            {4, "Melding: Dette er en undergruppe."},
                            {6, "Melding: Denne kan ikke benyttes som vedlegg."}};  // a program
    for (const Case& c : refused) {
        w.chooseRow(tree, c.row).press("&Velg");
        EXPECT_EQ(told(), c.told) << c.row;
        ASSERT_TRUE(robot.settle());
        EXPECT_EQ(robot.openWindows(), std::vector<std::string>{"Velg fra bibliotek"});
    }
    w.chooseRow(tree, 7).press("&Velg");  // the template, in the outside template folder
    ASSERT_TRUE(robot.settle());
    ASSERT_EQ(result.size(), 315u);
    EXPECT_EQ(result.substr(0, 255), (folder.path() + "/ext/brev.dotx") + std::string(255 - (folder.path().size() + 14), ' '));
    EXPECT_EQ(result.substr(255), "Standardbrev" + std::string(48, ' '));
    EXPECT_EQ(response, 2);

    // A file that is gone is refused; with the popup every node opens at once.
    std::filesystem::remove(folder.path() + "/pris.pdf");
    auto again = open();
    again.key(tree, rv::ui::key::RightClick);
    auto menu = robot.nextPopup();
    ASSERT_TRUE(menu.ok());
    menu.answer(1);  // E&xpand All
    ASSERT_TRUE(robot.settle());
    EXPECT_EQ(texts(again).size(), 8u);
    again.chooseRow(tree, 5).press("&Velg");
    EXPECT_EQ(told(), "Melding: Denne kan ikke benyttes som vedlegg.");
    again.key(tree, rv::ui::key::RightClick);
    robot.nextPopup().answer(2);  // Co&ntract All forgets every opened node
    ASSERT_TRUE(robot.settle());
    again.expand(tree, 3);
    EXPECT_EQ(texts(again), (std::vector<std::string>{"Bibliotek", "Ingen", "Maler", "Brev", "Tom"}));
    again.close();
    ASSERT_TRUE(robot.settle());
    EXPECT_EQ(result, std::string(315, ' '));
}

TEST_F(Library, TheToolbarMovesByLevelOpeningClosedNodesOnTheWay) {
    using rv::ui::RecordAction;
    auto w = open();
    w.chooseRow(tree, 1);
    press(RecordAction::PriorRecord);  // nothing above the heading
    EXPECT_EQ(w.selectedCell(tree), "Bibliotek");
    w.chooseRow(tree, 2);
    press(RecordAction::NextPage);  // the next main group
    EXPECT_EQ(w.selectedCell(tree), "Maler");
    press(RecordAction::NextRecord);  // opens it and goes to its first group
    EXPECT_EQ(texts(w).size(), 5u);
    EXPECT_EQ(static_cast<rv::ui::List*>(tree)->selected(), 4);
    EXPECT_EQ(w.selectedCell(tree), "Brev");
    press(RecordAction::NextPage);
    EXPECT_EQ(w.selectedCell(tree), "Tom");
    press(RecordAction::FirstPage);  // the parent
    EXPECT_EQ(w.selectedCell(tree), "Maler");
    w.chooseRow(tree, 5);  // Tom
    press(RecordAction::PriorRecord);  // Brev opens above: its last item
    EXPECT_EQ(w.selectedCell(tree), "Standardbrev");
    press(RecordAction::LastPage);  // the next row one level up
    EXPECT_EQ(w.selectedCell(tree), "Tom");
    w.close();
}

}  // namespace
}  // namespace rvlookup
