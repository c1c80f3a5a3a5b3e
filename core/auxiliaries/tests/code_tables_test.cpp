// The lists of assignment types and categories: where they open to choose, what Velg leaves in the
// buffer, and that outside a choice they only show the codes.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>

#include "core/auxiliaries/auxiliaries.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/storage/tests/test_tables.h"
#include "runtime/ui/headless.h"

namespace rvauxiliaries::testing {
namespace {

using namespace rvdb;
using rv::ui::ControlKind;
using rv::ui::Robot;

struct CodeTable {
    const char* title;
    rv::storage::TableRef table;
    void (*list)();
    std::function<void(const std::string& code, const std::string& name)> set;
    std::function<std::string()> code, name;
};

TEST(CodeTables, TypesAndCategoriesOpenAtTheCallersCodeAndVelgLeavesTheRow) {
    const CodeTable tables[] = {
        {"Oppdragstyper", OPPTYPE, TBLOPPTYPE,
         [](const std::string& c, const std::string& n) {
             OTY.NR = c;
             OTY.NAVN = n;
         },
         [] { return OTY.NR.clip(); }, [] { return OTY.NAVN.clip(); }},
        {"Oppdragskategorier", OppKat, TBLOPPKAT,
         [](const std::string& c, const std::string& n) {
             OKA.NR = c;
             OKA.NAVN = n;
         },
         [] { return OKA.NR.clip(); }, [] { return OKA.NAVN.clip(); }},
    };
    for (const CodeTable& t : tables) {
        SCOPED_TRACE(t.title);
        rv::storage::testing::DataFolder folder;
        {
            rvint::TableUse use{t.table};
            for (const char* code : {"A", "B", "C"}) {
                t.table.table().clearRecord();
                t.set(code, std::string("Navn ") + code);
                ASSERT_EQ(t.table.table().add(), 0);
            }
        }
        Robot r;
        std::atomic<int> response{-1};
        std::string chosen, name;
        r.start([&] {
            t.table.table().clearRecord();
            t.set("B", "");
            GlobalRequest = 4;
            t.list();
            response = GlobalResponse;
            chosen = t.code();
            name = t.name();
        });
        auto w = r.window(t.title);
        ASSERT_TRUE(w.ok()) << r.lastError();
        EXPECT_EQ(w.selectedCell(w.findKind(ControlKind::List), 0), "B");
        w.chooseRow(w.findKind(ControlKind::List), 3).pressDefault();
        r.settle();
        EXPECT_EQ(response, 1);
        EXPECT_EQ(chosen, "C");
        EXPECT_EQ(name, "Navn C") << "the row whole";

        r.start([&] {
            GlobalRequest = 0;
            t.list();
        });
        w = r.window(t.title);
        ASSERT_TRUE(w.ok());
        EXPECT_EQ(w.cells(w.findKind(ControlKind::List), 1), (std::vector<std::string>{"Navn A", "Navn B", "Navn C"}));
        EXPECT_FALSE(w.visible("Velg"));
        w.close();
        r.settle();
    }
}

}  // namespace
}  // namespace rvauxiliaries::testing
