/*
 * Checks the assignment drop list against a real table: which of a customer's assignments are
 * offered, in what order, and whether an entry can be found again by its number. SetUp stores the
 * same seven rows for each test, chosen so that number, end date and text each put customer 100's
 * active ones in a different order.
 */
#include "core/lookups/assignment_drop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "runtime/storage/tests/test_tables.h"

namespace rvlookup {
namespace {

using namespace rvdb;

// Two customers with active, passive and archived assignments in a real assignment table.
class AssignmentDrop : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(OPPDRAG.create(), 0);
        assignment(1001, 100, "bistand", 80300, "A");
        assignment(1002, 100, "Årsoppgjør", 80100, "A");
        assignment(1003, 100, "Avsluttet", 80050, "F");
        assignment(1004, 100, "Arv", 80200, "A");
        assignment(1005, 100, "Hvilende", 80150, "P");
        assignment(2001, 200, "Regnskap", 80100, "A");
        assignment(2002, 200, "Gammel", 80000, "P");
    }
    static void assignment(long nr, long customer, const char* text, long end, const char* status) {
        // The table stays in use until the add is done, and the cleared record keeps values of the
        // previous row out of this one.
        rvint::TableUse use{OPPDRAG};
        OPPDRAG.clearRecord();
        OPP.OPPDRAGNR = nr;
        OPP.OPPDRKND = customer;
        OPP.OPPDRAGTXT = text;
        OPP.OPPSLUTT = end;
        OPP.OPPSTATUS = status;
        ASSERT_EQ(OPPDRAG.add(), 0);
    }
    static std::vector<std::string> listed(long customer, AssignmentOrder order) {
        std::vector<AssignmentEntry> entries;
        EXPECT_TRUE(activeAssignments(customer, order, entries));
        std::vector<std::string> out;
        for (const auto& e : entries) out.push_back(e.number.toString() + " " + e.text);
        return out;
    }
    // As a member it exists before SetUp creates the table and lasts until the test is over.
    rv::storage::testing::DataFolder folder;
};

TEST_F(AssignmentDrop, EachOrderListsTheCustomersActiveAssignments) {
    struct Case {
        long customer;
        AssignmentOrder order;
        std::vector<std::string> expected;
    };
    // By end date 1003 (80050) and 1005 (80150) would stand first and third if status were
    // ignored, so their absence shows the filter works. Customer 300 has no rows, which must give
    // an empty list and still succeed.
    const std::vector<Case> cases = {
        {100, AssignmentOrder::EndDate, {"1002 Årsoppgjør", "1004 Arv", "1001 bistand"}},
        {100, AssignmentOrder::TextNoCase, {"1004 Arv", "1001 bistand", "1002 Årsoppgjør"}},
        {100, AssignmentOrder::Text, {"1004 Arv", "1001 bistand", "1002 Årsoppgjør"}},
        {200, AssignmentOrder::EndDate, {"2001 Regnskap"}},
        {200, AssignmentOrder::TextNoCase, {"2001 Regnskap"}},
        {200, AssignmentOrder::Text, {"2001 Regnskap"}},
        {300, AssignmentOrder::EndDate, {}},
        {300, AssignmentOrder::TextNoCase, {}},
        {300, AssignmentOrder::Text, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(listed(c.customer, c.order), c.expected) << c.customer << " order " << static_cast<int>(c.order);
}

TEST_F(AssignmentDrop, EntriesCarryTheirNumberAndTheCallersBufferStays) {
    // No stored row holds 9999 or "kept", so a listing that read through this buffer would show up
    // in the two checks after the call.
    Oppdrag_Vis.table().clearRecord();
    OPP1.OPPDRAGNR = 9999;
    OPP1.OPPATTN = "kept";
    std::vector<AssignmentEntry> entries;
    ASSERT_TRUE(activeAssignments(100, AssignmentOrder::EndDate, entries));
    EXPECT_EQ(rv::Dec(OPP1.OPPDRAGNR).toString(), "9999");
    EXPECT_EQ(OPP1.OPPATTN.clip(), "kept");

    ASSERT_EQ(entries.size(), 3u);
    // The end dates 80100, 80200 and 80300 put 1004 in the middle. The row shows the text before
    // the number, but its value is the number.
    const rv::ui::DropRow row = assignmentRow(entries[1]);
    EXPECT_EQ(row.columns, (std::vector<std::string>{"Arv", "1004"}));
    EXPECT_EQ(row.value, "1004");
    // The pointer is asserted first because the next line dereferences it.
    ASSERT_NE(assignmentOf(entries, rv::Dec(1001)), nullptr);
    EXPECT_EQ(assignmentOf(entries, rv::Dec(1001))->text, "bistand");
    EXPECT_EQ(assignmentOf(entries, rv::Dec(1003)), nullptr);  // archived: not offered
}

}  // namespace
}  // namespace rvlookup
