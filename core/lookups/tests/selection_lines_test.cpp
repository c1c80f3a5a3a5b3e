// The lines of a saved selection: the add-or-complete rule over every start state, the membership
// test and the removal on the exact triple, two stations adding one party at once, a write that
// fails, the rule by name, who may change a selection and the two refusals, and what an object's
// deletion does to its lines.
#include "core/lookups/selection_lines.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/lookups/register.h"
#include "data/integrity/ri_routines.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/faults.h"
#include "runtime/base/ini.h"
#include "runtime/base/paths.h"
#include "runtime/base/procedures.h"
#include "runtime/storage/table.h"
#include "runtime/storage/tests/test_tables.h"
#include "runtime/ui/headless.h"

namespace rvlookup {
namespace {

using namespace rvdb;
using rv::storage::testing::Child;
using rv::ui::Robot;
using V = std::vector<std::string>;
namespace button = rv::ui::button;

// A data folder with its system INI; employee 20 logged in.
class SelectionLines : public ::testing::Test {
protected:
    void SetUp() override {
        GLO.SystemINI = rv::joinPath(folder.path(), "RVSYSTEM.INI");
        GLO.LogAns = 20;
    }
    void TearDown() override {
        rv::clearFaults();
        GLO.LogAns = 0;
    }
    // The lines as they stand, "selection/customer/object" each, in the unique key's order.
    V lines() {
        V out;
        rvint::TableUse use{UTVLINJE};
        UTVLINJE.table().set(UTVLINJE_Fields::Key_Unik);
        while (UTVLINJE.table().next() == 0)
            out.push_back(std::to_string(UTL.UTH_ID) + "/" + std::to_string(UTL.KUNDENUMMER) + "/" + rv::Dec(UTL.OBJ_ID).toString());
        return out;
    }
    // Only these lines, with the ids 1, 2, ... in the order given.
    void store(const V& wanted) {
        rvint::TableUse use{UTVLINJE};
        rv::storage::Table& t = UTVLINJE.table();
        t.set(UTVLINJE_Fields::KEY_ID);
        while (t.next() == 0) t.erase();
        long id = 0;
        for (const std::string& line : wanted) {
            std::istringstream in(line);
            long h = 0, c = 0, o = 0;
            char slash = 0;
            in >> h >> slash >> c >> slash >> o;
            t.clearRecord();
            UTL.UTL_ID = ++id;
            UTL.UTH_ID = h;
            UTL.KUNDENUMMER = c;
            UTL.OBJ_ID = o;
            ASSERT_EQ(t.add(), 0);
        }
    }
    // The id of the line of that triple ("" when none).
    std::string idOf(long h, long c, long o) {
        rvint::TableUse use{UTVLINJE};
        return inSelection(h, c, rv::Dec(o)) ? rv::Dec(UTL.UTL_ID).toString() : "";
    }
    rv::storage::testing::DataFolder folder;
};

// Every start state of one party's lines, through the short transaction of its own and inside a
// caller's: the result, the lines left, and the id (a completed line keeps its own, a new one
// draws a SET_GUID id of 15 digits).
TEST_F(SelectionLines, AddOrCompleteOverEveryStartState) {
    const struct {
        const char* state;
        V before;
        long customer, object;
        LineAdd result;
        V after;
    } cases[] = {
        {"none", {}, 10, 2, LineAdd::Added, {"7/10/2"}},
        {"customer only", {"7/10/0"}, 10, 2, LineAdd::Completed, {"7/10/2"}},
        {"object only", {"7/0/2"}, 10, 2, LineAdd::Completed, {"7/10/2"}},
        {"complete", {"7/10/2"}, 10, 2, LineAdd::Present, {"7/10/2"}},
        {"both partials: the object's is completed", {"7/0/2", "7/10/0"}, 10, 2, LineAdd::Completed, {"7/10/0", "7/10/2"}},
        {"object only and complete", {"7/0/2", "7/10/2"}, 10, 2, LineAdd::Present, {"7/0/2", "7/10/2"}},
        {"only other selections", {"8/10/2", "8/0/2", "8/10/0"}, 10, 2, LineAdd::Added, {"7/10/2", "8/0/2", "8/10/0", "8/10/2"}},
        {"an object that is no customer: none", {}, 0, 2, LineAdd::Added, {"7/0/2"}},
        {"an object that is no customer: present", {"7/0/2"}, 0, 2, LineAdd::Present, {"7/0/2"}},
        {"an object that is no customer: its complete line", {"7/10/2"}, 0, 2, LineAdd::Added, {"7/0/2", "7/10/2"}},
        {"a customer without an object: none", {}, 10, 0, LineAdd::Added, {"7/10/0"}},
        {"a customer without an object: present", {"7/10/0"}, 10, 0, LineAdd::Present, {"7/10/0"}},
        {"no party", {}, 0, 0, LineAdd::Failed, {}},
    };
    for (bool ownTransaction : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.state) + (ownTransaction ? " (own transaction)" : " (the caller's)"));
            store(c.before);
            LineAdd got;
            if (ownTransaction) {
                got = addSelectionLine(7, c.customer, rv::Dec(c.object));
            } else {
                rvint::TableUse use{UTVLINJE};
                ASSERT_EQ(rv::storage::beginTransaction({&UTVLINJE.table()}), 0);
                got = addOrCompleteLine(7, c.customer, rv::Dec(c.object));
                ASSERT_EQ(rv::storage::commitTransaction(), 0);
            }
            EXPECT_EQ(got, c.result);
            EXPECT_EQ(lines(), c.after);
            const std::string id = idOf(7, c.customer, c.object);
            if (c.result == LineAdd::Added) {
                EXPECT_EQ(id.size(), 15u) << id;
            }
            if (c.result == LineAdd::Completed) {
                EXPECT_EQ(id, "1") << "the partial line stored first";
            }
        }
    }
}

// Only the exact triple is a member, and only it is removed.
TEST_F(SelectionLines, MembershipAndRemovalOnTheExactTriple) {
    store({"7/10/2", "7/0/3", "7/11/0", "8/10/2"});
    const struct {
        long h, c, o;
        bool member;
    } members[] = {{7, 10, 2, true},  {7, 0, 2, false},  {7, 10, 0, false}, {7, 0, 3, true},
                   {7, 11, 3, false}, {7, 11, 0, true}, {8, 10, 2, true},  {9, 10, 2, false}};
    for (const auto& m : members) {
        SCOPED_TRACE(std::to_string(m.h) + "/" + std::to_string(m.c) + "/" + std::to_string(m.o));
        EXPECT_EQ(inSelection(m.h, m.c, rv::Dec(m.o)), m.member);
    }
    EXPECT_EQ(removeSelectionLine(7, 0, rv::Dec(2)), 0);
    EXPECT_EQ(removeSelectionLine(7, 10, rv::Dec(0)), 0);
    EXPECT_EQ(lines(), (V{"7/0/3", "7/10/2", "7/11/0", "8/10/2"}));
    EXPECT_EQ(removeSelectionLine(7, 10, rv::Dec(2)), 1);
    EXPECT_EQ(removeSelectionLine(7, 10, rv::Dec(2)), 0);
    EXPECT_EQ(lines(), (V{"7/0/3", "7/11/0", "8/10/2"}));
}

// Two processes add one party at the same moment: one adds (or completes), the other finds it
// there, and one line stands.
TEST_F(SelectionLines, TwoStationsAddingOnePartyLeaveOneLine) {
    auto station = [](Child& self) {
        char result = 'f';
        {
            rvint::TableUse use{UTVLINJE};
            self.signalParent(use.ok() ? 'p' : 'f');
            self.waitForParent();
            result = "acpf"[static_cast<int>(addSelectionLine(7, 10, rv::Dec(2)))];
        }
        rv::storage::closeThreadStorage();
        self.signalParent(result);
    };
    const struct {
        V before;
        const char* first;  // what the first to write answers; the other answers present
    } cases[] = {{{}, "a"}, {{}, "a"}, {{"7/10/0"}, "c"}, {{"7/0/2"}, "c"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before.empty() ? "none" : c.before[0]);
        store(c.before);
        const std::string results = rv::storage::testing::raceOfTwo(station, station);
        EXPECT_TRUE(results == std::string(c.first) + "p" || results == "p" + std::string(c.first)) << results;
        EXPECT_EQ(lines(), (V{"7/10/2"}));
    }
}

// A line whose write or whose commit fails is told (message 14) and leaves the lines as they
// were; inside a caller's transaction the rule tells nothing, answers Failed and has written
// nothing that the caller's commit would keep.
TEST_F(SelectionLines, AWriteThatFailsIsToldAndLeavesTheLines) {
    const struct {
        const char* point;
        V before;
    } cases[] = {{"lookups.selection.write", {}},
                 {"lookups.selection.write", {"7/10/0"}},
                 {"lookups.selection.commit", {}},
                 {"lookups.selection.commit", {"7/0/2"}}};
    Robot r;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.point) + (c.before.empty() ? "" : " " + c.before[0]));
        store(c.before);
        rv::setFault(c.point, rv::FaultAction::Fail, 1, ENOSPC);
        LineAdd got = LineAdd::Added;
        r.start([&] { got = addSelectionLine(7, 10, rv::Dec(2)); });
        auto m = r.nextMessage();
        ASSERT_TRUE(m.ok());
        EXPECT_EQ(m.text().rfind("En feil oppsto ved opprettelse av en post i", 0), 0u) << m.text();
        m.answer(button::Ok);
        r.settle();
        rv::clearFaults();
        EXPECT_EQ(got, LineAdd::Failed);
        EXPECT_EQ(lines(), c.before);
    }
    store({});
    rv::setFault("lookups.selection.write", rv::FaultAction::Fail);
    LineAdd got = LineAdd::Added;
    r.start([&] {
        rvint::TableUse use{UTVLINJE};
        if (rv::storage::beginTransaction({&UTVLINJE.table()}) != 0) return;
        got = addOrCompleteLine(7, 10, rv::Dec(2));
        rv::storage::commitTransaction();
    });
    EXPECT_FALSE(r.messagePending());
    EXPECT_EQ(got, LineAdd::Failed);
    EXPECT_EQ(lines(), V{});
}

// UTVLINJE_LEGGTIL by name: the triple in the line buffer, the answer in GLO:RetVal; inside a
// caller's transaction it writes in that one.
TEST_F(SelectionLines, TheRuleByNameTakesTheLineBuffer) {
    registerProcedures();
    const rv::Procedure rule = rv::findProcedure("UTVLINJE_LEGGTIL");
    ASSERT_TRUE(rule);
    store({"7/0/2"});
    rvint::TableUse use{UTVLINJE};
    auto apply = [&](long h, long c, long o) {
        UTVLINJE.table().clearRecord();
        UTL.UTH_ID = h;
        UTL.KUNDENUMMER = c;
        UTL.OBJ_ID = o;
        rule();
        return static_cast<long>(GLO.RetVal);
    };
    EXPECT_EQ(apply(7, 10, 2), 1);
    EXPECT_EQ(apply(7, 10, 2), 2);
    ASSERT_EQ(rv::storage::beginTransaction({&UTVLINJE.table()}), 0);
    EXPECT_EQ(apply(8, 0, 3), 0);
    EXPECT_TRUE(rv::storage::inTransaction()) << "the caller's transaction stays the caller's";
    ASSERT_EQ(rv::storage::rollbackTransaction(), 0);
    EXPECT_EQ(lines(), (V{"7/10/2"}));
}

// The owner may; anyone else only by All_UTV "1" in the owner's section, never by the same key in
// his own. The refusal of an opening and of a delete.
TEST_F(SelectionLines, TheOwnerOrWhomTheOwnerAllows) {
    const std::string ini = GLO.SystemINI.str();
    const struct {
        const char* state;
        long owner;
        const char* section;  // where All_UTV is written ("" nowhere)
        const char* value;
        bool allowed;
    } cases[] = {
        {"the owner", 20, "", "", true},
        {"another's, allowed in the owner's section", 12, "12", "1", true},
        {"another's, the key in the viewer's own section", 12, "20", "1", false},
        {"another's, the key 0", 12, "12", "0", false},
        {"another's, no key", 12, "", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        for (const char* section : {"12", "20"}) rv::putIni(section, "All_UTV", "", ini);
        if (*c.section) rv::putIni(c.section, "All_UTV", c.value, ini);
        EXPECT_EQ(mayChangeSelection(c.owner), c.allowed);
    }
    rv::putIni("20", "All_UTV", "1", ini);
    Robot r;
    const struct {
        SelectionStep step;
        const char* text;
    } refusals[] = {{SelectionStep::Open, "Denne kan ikke endres av andre enn den som utvalget tilhører."},
                    {SelectionStep::Delete, "Denne kan ikke slettes av andre enn den som utvalget tilhører."}};
    for (const auto& c : refusals) {
        SCOPED_TRACE(c.text);
        bool allowed = true;
        r.start([&] { allowed = ownerAllows(12, c.step); });
        auto m = r.nextMessage();
        ASSERT_TRUE(m.ok());
        EXPECT_EQ(m.text(), c.text);
        EXPECT_EQ(m.caption(), "MELDING");
        EXPECT_EQ(m.icon(), rv::ui::Icon::Exclamation);
        m.answer(button::Ok);
        r.settle();
        EXPECT_FALSE(allowed);
        r.start([&] { allowed = ownerAllows(20, c.step); });
        EXPECT_FALSE(r.messagePending());
        EXPECT_TRUE(allowed);
    }
}

// An object's deletion takes its lines with it; an object a customer points to cannot be deleted,
// so the lines that go are those of objects that are no customer.
TEST_F(SelectionLines, AnObjectsDeletionTakesItsLinesAndACustomersObjectStays) {
    store({"7/0/3", "7/10/2", "8/0/3"});
    {
        rvint::TableUse use{Objekt, KUNKART};
        for (long id : {2, 3}) {
            Objekt.table().clearRecord();
            OBJ.ID = id;
            OBJ.NAVN = "Objekt " + std::to_string(id);
            ASSERT_EQ(Objekt.table().add(), 0);
        }
        KUNKART.table().clearRecord();
        KUN.KUNDENUMMER = 10;
        KUN.OBJ_ID = 2;
        ASSERT_EQ(KUNKART.table().add(), 0);
    }
    Robot r;
    int rc = -1;
    auto erase = [&](long id) {
        r.start([&rc, id] {
            rvint::TableUse use{Objekt};
            Objekt.table().clearRecord();
            OBJ.ID = id;
            rc = Objekt.table().get(Objekt_Fields::IDKey) == 0 ? rvint::RIDELETE_OBJEKT() : -1;
        });
    };
    erase(3);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(lines(), (V{"7/10/2"}));
    erase(2);
    auto m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_NE(m.text().find("KUNKART"), std::string::npos) << m.text();
    m.answer(button::Ok);
    r.settle();
    EXPECT_EQ(rc, 1);
    EXPECT_EQ(lines(), (V{"7/10/2"}));
}

}  // namespace
}  // namespace rvlookup
