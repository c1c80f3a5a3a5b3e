// The adjustments register: the firm's three assignment rules, the customer following the
// assignment, the correction replacing an earlier one, another station's change, rows that repeat
// year, customer and assignment, and the years the list offers.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/integrity/tableuse.h"
#include "invoicing/registers/adjustments.h"
#include "invoicing/start/values.h"
#include "invoicing/tests/fakt_office.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/ui/headless.h"

namespace rvfakt {
namespace {

using namespace rvdb;
using rv::Dec;
using rv::ui::Robot;
using rvframe::testing::addRow;
namespace button = rv::ui::button;

// Strips leading blanks only, so padded cells and fields compare as plain text; a text of blanks
// alone becomes empty.
std::string trimmedAdjustments(std::string s) {
    s.erase(0, s.find_first_not_of(' '));
    return s;
}

// Leaves out the row's ID, so the tests compare contents and need not know which number the form
// gave a new row.
struct Row {
    long year = 0, customer = 0, assignment = 0;
    Dec balance, adjustment;
    bool operator==(const Row&) const = default;
};

// Reads the table itself, not the form, in ID order; any nonzero result of next ends the list.
std::vector<Row> storedRows() {
    rvint::TableUse use{Justkart};
    std::vector<Row> rows;
    Justkart.table().clearRecord();
    Justkart.table().set(Justkart_Fields::JUS_IDKey);
    while (Justkart.table().next() == 0)
        rows.push_back({JUS.AAR, JUS.KUNDE, Dec(JUS.OPPDRAG).toInt(), Dec(JUS.SALDO11), Dec(JUS.JUST)});
    return rows;
}

// Both amounts must be texts that Dec::parse accepts, because its result is dereferenced
// unchecked.
void addAdjustment(long id, long year, long customer, long assignment, const char* balance, const char* adjustment) {
    addRow(Justkart, [&] {
        JUS.ID = id;
        JUS.AAR = year;
        JUS.KUNDE = customer;
        JUS.OPPDRAG = assignment;
        JUS.SALDO11 = *Dec::parse(balance);
        JUS.JUST = *Dec::parse(adjustment);
    });
}

// Two customers with one assignment each: 1001 belongs to 1010 and 1003 to 1020. Giving 1001 to a
// row of 1020 therefore has to change its customer.
class Adjustments : public ::testing::Test {
protected:
    Adjustments() {
        for (auto row : {std::tuple{1010L, "Fjellbakk AS", "FJELLBAKK"}, std::tuple{1020L, "Nordlys Revisjon", "NORDLYS"}})
            addRow(KUNKART, [&] {
                const auto& [number, name, sort] = row;
                KUN.KUNDENUMMER = number;
                KUN.KUNDENAVN = name;
                KUN.KUNDESORT = sort;
                KUN.KUNKATEGORI = "A";
            });
        for (auto row : {std::tuple{1001L, 1010L, "Årsoppgjør"}, std::tuple{1003L, 1020L, "Revisjon"}})
            addRow(OPPDRAG, [&] {
                const auto& [number, customer, text] = row;
                OPP.OPPDRAGNR = number;
                OPP.OPPDRKND = customer;
                OPP.OPPDRAGTXT = text;
                OPP.OPPKORT = text;
                OPP.OPPSTATUS = "A";
            });
        // The tests find the fields as "Kunde:" and "Oppdrag:", which match these words.
        GLO.Bekunde = "Kunde";
        GLO.Beoppdrag = "Oppdrag";
        GLOP.F.OPPDRAGSBEH = "";
        // New rows take their year from here, hence the 2025 in the expected rows.
        FAKT.BehAar = 2025;
    }
    // GLOP is a program-wide global that outlives the fixture, so a rule set by one test must not
    // reach the next.
    ~Adjustments() override { GLOP.F.OPPDRAGSBEH = ""; }

    // The form over row `id` (change) or a new row (add).
    Robot::WindowRef form(int request, long id = 0) {
        // The values are captured by copy because the procedure is still running after this
        // function has returned.
        r.start([request, id] {
            rvint::TableUse use{Justkart};
            Justkart.table().clearRecord();
            // An id of 0 skips the read and leaves the cleared record for a new row.
            if (id) {
                JUS.ID = id;
                Justkart.table().get(Justkart_Fields::JUS_IDKey);
            }
            // The tests pass 1 to add a row and 2 to change one.
            GlobalRequest = request;
            UPD_BEH();
        });
        return r.window("Ajourhold beholdninger...");
    }

    // Declared first, so the office is in place before the robot and before the constructor body
    // adds its rows, and is taken down after the robot.
    testing::FaktOffice office;
    Robot r;
};

// "Skal ikke angis" makes every row a customer row, "Skal angis" refuses one without an assignment,
// and a blank setting saves both kinds.
TEST_F(Adjustments, TheFirmsAssignmentRuleDecidesWhetherARowNamesAnAssignment) {
    struct Case {
        const char* rule;
        bool assignmentEntered;
        bool customerRowSaved;
    };
    for (const Case& c : {Case{"Skal ikke angis", false, true}, Case{"Skal angis", true, false}, Case{"", true, true}}) {
        SCOPED_TRACE(c.rule);
        {
            rvint::TableUse use{Justkart};
            // Each rule starts from an empty table, since the comparison at the end of the round
            // is with the whole table.
            Justkart.table().empty();
        }
        GLOP.F.OPPDRAGSBEH = c.rule;
        auto f = form(1);
        ASSERT_TRUE(f.ok()) << r.lastError();
        EXPECT_EQ(f.enabled("Oppdrag:"), c.assignmentEntered);
        // The same entry under each rule: a customer and a balance but no assignment. Only "Skal
        // angis" should refuse it.
        f.type("Kunde:", "1020").type("Saldo 11:", "100").press("OK");
        if (!c.customerRowSaved) {
            auto m = r.nextMessage();
            ASSERT_TRUE(m.ok());
            EXPECT_EQ(m.text(), " I følge systemopplysninger SKAL oppdrag angis ");
            EXPECT_EQ(m.caption(), "A D V A R S E L ! ");
            m.answer(button::Ok);
            r.settle();
            // Checked while the refused form is still open: the warning must come before anything
            // is written.
            EXPECT_TRUE(storedRows().empty());
            {
                // The form runs on a thread of its own, so its controls are read under the runtime
                // lock; the other blocks with this hold do the same.
                rv::RuntimeLock::Hold gui;
                EXPECT_EQ(f.get()->focus(), f.find("Oppdrag:"));
            }
        }
        // A refused form stays open and has to be cancelled before the check for open windows.
        if (!c.customerRowSaved) f.press("Avbryt");
        r.settle();
        // The text after << is evaluated only on failure, where a waiting message tells why the
        // form did not close.
        EXPECT_TRUE(r.openWindows().empty()) << (r.messagePending() ? r.nextMessage().text() : "");
        // Second entry, now with an assignment and no customer typed: 1001 must bring in 1010 and
        // lock the field.
        if (c.assignmentEntered) {
            auto g = form(1);
            ASSERT_TRUE(g.ok()) << r.lastError();
            g.type("Oppdrag:", "1001");
            EXPECT_EQ(trimmedAdjustments(g.shown("Kunde:")), "1010") << "the assignment's customer";
            EXPECT_FALSE(g.enabled("Kunde:"));
            g.type("Saldo 11:", "200").press("OK");
            r.settle();
            EXPECT_TRUE(r.openWindows().empty()) << (r.messagePending() ? r.nextMessage().text() : "");
        }
        // "Skal ikke angis" leaves the row of 1020 alone, "Skal angis" the row of 1010 alone, and
        // the blank rule both.
        std::vector<Row> expected;
        if (c.customerRowSaved) expected.push_back({2025, 1020, 0, Dec(100), Dec(0)});
        if (c.assignmentEntered) expected.push_back({2025, 1010, 1001, Dec(200), Dec(0)});
        std::vector<Row> rows = storedRows();
        // Puts the customer row, with assignment 0, ahead of 1001, the order in which the expected
        // rows were added.
        std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.assignment < b.assignment; });
        EXPECT_EQ(rows, expected);
    }
}

// A row of customer 1020 given assignment 1001 becomes customer 1010's, whose names show in red; an
// assignment taken away gives the customer entry back.
TEST_F(Adjustments, TheCustomerFollowsTheAssignment) {
    // Starts as a row of 1020 without an assignment, so the customer field is open at first.
    addAdjustment(1, 2025, 1020, 0, "10", "0");
    auto f = form(2, 1);
    ASSERT_TRUE(f.ok()) << r.lastError();
    EXPECT_TRUE(f.enabled("Kunde:"));
    f.type("Oppdrag:", "1001");
    EXPECT_EQ(trimmedAdjustments(f.shown("Kunde:")), "1010");
    EXPECT_FALSE(f.enabled("Kunde:"));
    {
        rv::RuntimeLock::Hold gui;
        EXPECT_EQ(f.get()->focus(), f.find("Saldo 11:"));
    }
    // The assignment's text in red at 10 points, the customer's name in red.
    {
        rv::RuntimeLock::Hold gui;
        std::vector<std::string> names;
        // Gathers each control with a colour of its own as text, colour and font size; as the
        // whole list is compared, a further coloured control would fail the test too.
        for (rv::ui::Control* c : f.get()->allControls())
            if (c->foreground() != rv::ui::kNoColor)
                names.push_back(trimmedAdjustments(c->shown()) + "|" + std::to_string(c->foreground()) + "|" + std::to_string(c->font().size));
        EXPECT_EQ(names, (std::vector<std::string>{"Årsoppgjør|16711680|10", "Fjellbakk AS|16711680|0"}));
    }
    // 0 stands for no assignment. It is typed and then replaced by 1001 to show that the lock on
    // the customer follows each change.
    f.type("Oppdrag:", "0");
    EXPECT_TRUE(f.enabled("Kunde:"));
    f.type("Oppdrag:", "1001").press("OK");
    r.settle();
    EXPECT_EQ(storedRows(), (std::vector<Row>{{2025, 1010, 1001, Dec(10), Dec(0)}}));
}

// A correction of 100 changed to 50 leaves the total at its value at opening plus 50.
TEST_F(Adjustments, ASecondCorrectionReplacesTheFirst) {
    // The stored adjustment of 200 is the base for both corrections.
    addAdjustment(1, 2025, 1020, 0, "10", "200");
    auto f = form(2, 1);
    ASSERT_TRUE(f.ok()) << r.lastError();
    f.type("Korriger justering", "100");
    // 200 + 100.
    EXPECT_EQ(trimmedAdjustments(f.shown("Samlet justering")), "300.00");
    f.type("Korriger justering", "50");
    // 200 + 50, not 300 + 50: the second correction is counted from the value at opening.
    EXPECT_EQ(trimmedAdjustments(f.shown("Samlet justering")), "250.00");
    f.press("OK");
    r.settle();
    // The total of 250 is what is stored as the adjustment, and the balance of 10 is untouched.
    EXPECT_EQ(storedRows(), (std::vector<Row>{{2025, 1020, 0, Dec(10), Dec(250)}}));
}

// A row another station changed after the form read it is not written over: its values are shown
// and the form stays open.
TEST_F(Adjustments, ARowChangedByAnotherStationIsShownAndNotWritten) {
    addAdjustment(1, 2025, 1020, 0, "10", "0");
    // The form must have read the row, with balance 10, before the change below, or there would be
    // no difference for it to find.
    auto f = form(2, 1);
    ASSERT_TRUE(f.ok()) << r.lastError();
    {
        // Plays the other station by writing 77 straight to the table, past the open form.
        rvint::TableUse use{Justkart};
        JUS.ID = 1;
        ASSERT_EQ(Justkart.table().get(Justkart_Fields::JUS_IDKey), 0);
        JUS.SALDO11 = Dec(77);
        ASSERT_EQ(Justkart.table().put(), 0);
    }
    f.type("Saldo 11:", "55").press("OK");
    auto m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.text(), "Denne posten har blitt endret av en annen bruker.");
    m.answer(button::Ok);
    r.settle();
    ASSERT_TRUE(f.ok()) << "the form stays open";
    // Both the 55 typed here and the 10 first read have given way to the stored 77.
    EXPECT_EQ(trimmedAdjustments(f.shown("Saldo 11:")), "77,00");
    // The refused save must not have reached the table either.
    EXPECT_EQ(storedRows()[0].balance, Dec(77));
    f.press("Avbryt");
    r.settle();
}

// Nothing makes year, customer and assignment unique: two rows of one combination are both saved
// and both listed; the list shows the chosen year only and offers 1997 to next year.
TEST_F(Adjustments, RowsMayRepeatAndTheListShowsTheChosenYear) {
    // Taken from today's date because the years offered run up to next year; a fixed year would
    // make the last checks fail in time.
    const long year = rv::yearOf(rv::today());
    // The first row is the one to be repeated; the second, a year older, must stay out of the
    // list.
    addAdjustment(1, year, 1010, 1001, "5", "0");
    addAdjustment(2, year - 1, 1020, 0, "9", "0");
    {
        FAKT.BehAar = year;
        auto f = form(1);
        ASSERT_TRUE(f.ok()) << r.lastError();
        // Repeats year, customer and assignment of row 1 with another balance; the customer 1010
        // comes from the assignment.
        f.type("Oppdrag:", "1001").type("Saldo 11:", "6").press("OK");
        r.settle();
        EXPECT_TRUE(r.openWindows().empty()) << (r.messagePending() ? r.nextMessage().text() : "");
    }
    r.start([] { TBL_BEH(); });
    auto w = r.window("Beholdning/Justeringer");
    ASSERT_TRUE(w.ok()) << r.lastError();
    rv::ui::Control* list = w.findKind(rv::ui::ControlKind::List);
    ASSERT_NE(list, nullptr);
    {
        rv::RuntimeLock::Hold gui;
        const auto& rows = static_cast<rv::ui::List*>(list)->rows();
        // Row 1 and its repeat; last year's row of 1020 is left out.
        ASSERT_EQ(rows.size(), 2u);
        for (const auto& row : rows) {
            // Cell 1 holds the assignment and cell 3 the customer.
            EXPECT_EQ(trimmedAdjustments(row.cells[1]), "1001");
            EXPECT_EQ(trimmedAdjustments(row.cells[3]), "1010");
        }
        EXPECT_EQ(w.get()->title(), "Beholdning/Justeringer");
    }
    w.close();
    r.settle();
    const std::vector<long> years = adjustmentYears();
    EXPECT_EQ(years.front(), 1997);
    EXPECT_EQ(years.back(), year + 1);
    // Both ends are counted: in 2025 the list runs from 1997 to 2026, which is 2026 - 1997 + 1 =
    // 30 years.
    EXPECT_EQ(years.size(), static_cast<size_t>(year + 1 - 1997 + 1));
}

}  // namespace
}  // namespace rvfakt
