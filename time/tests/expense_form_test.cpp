// The expense entry form through the headless backend: a new expense's date, the kind's price and
// cost price, amount and cost at OK; the customer changed after the assignment was given; a kind
// typed that the assignment does not allow; a delete taking the long text with it.
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "runtime/base/picture.h"
#include "time/tests/entry_office.h"

namespace rvtime::testing {
namespace {

class ExpenseFormTest : public ::testing::Test {
protected:
    TimeOffice office;
    Robot r;
    std::atomic<int> response{0};

    Robot::WindowRef newExpense() {
        startForm(r, UTLEGGSREGISTRERING, response, 1);
        return r.window("Ny post");
    }
};

// A new expense starts from the date last accepted in an entry form (never the working window's);
// a kind of price 0 leaves the rate 0, a priced kind gives its price and cost price; a hand-typed
// amount is replaced at OK by quantity times price.
TEST_F(ExpenseFormTest, TheDatePriceAndCostOfANewExpense) {
    TIME.GLO_ForrigeDato = rv::makeDate(5, 3, 2026);
    auto f = newExpense();
    ASSERT_TRUE(f.ok()) << r.lastError();
    EXPECT_EQ(trimmed(f.shown("Dato")), rv::format(Dec(rv::makeDate(5, 3, 2026)), "@d17"));
    f.type("Kunde", "1010").type("Oppdrag", "1001").type("Utleggsart", "500");
    EXPECT_EQ(trimmed(f.shown("Sats")), "45,00");
    EXPECT_EQ(trimmed(f.shown("Kostpris:")), "30,00");
    f.type("Antall", "3").type("Beløp", "1");
    f.press("OK");
    r.settle();
    EXPECT_EQ(response, 1);
    const auto lines = TimeOffice::lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].category, "K");
    EXPECT_EQ(lines[0].amount, dec("135"));
    EXPECT_EQ(lines[0].cost, dec("90"));
}

// The customer changed after the assignment was given keeps that assignment in the field; at OK
// the assignment must be the customer's, so it is chosen again among the new customer's own.
TEST_F(ExpenseFormTest, AChangedCustomerNeverKeepsTheOldCustomersAssignment) {
    auto f = newExpense();
    ASSERT_TRUE(f.ok()) << r.lastError();
    f.type("Kunde", "1010").type("Oppdrag", "1001").type("Utleggsart", "500").type("Antall", "2");
    f.type("Kunde", "1030");
    f.press("OK");
    auto pick = r.window("Velg Oppdrag");
    ASSERT_TRUE(pick.ok()) << "the customer's assignments are offered";
    pick.close();
    r.settle();
    EXPECT_TRUE(TimeOffice::lines().empty()) << "cancelled: not saved";
    f.press("OK");
    pick = r.window("Velg Oppdrag");
    ASSERT_TRUE(pick.ok());
    pick.press("Velg");
    r.settle();
    EXPECT_EQ(response, 1);
    const auto lines = TimeOffice::lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].customer, 1030);
    EXPECT_EQ(lines[0].assignment, 3001);
}

// A kind typed on an assignment with a list of its own must be one it lists: another opens the
// list; a delete takes the long text with the line.
TEST_F(ExpenseFormTest, ATypedKindIsOneTheAssignmentAllowsAndADeleteTakesTheText) {
    TimeOffice::allowed(1, 1001, 500);
    auto f = newExpense();
    ASSERT_TRUE(f.ok()) << r.lastError();
    f.type("Kunde", "1010").type("Oppdrag", "1001").type("Utleggsart", "501");
    auto pick = r.window("Velg aktivitet....");
    ASSERT_TRUE(pick.ok()) << r.lastError();
    pick.press("Velg");
    r.settle();
    EXPECT_EQ(trimmed(f.shown("Utleggsart")), "500");
    f.type("Antall", "1");
    f.type(f.findKind(ControlKind::Text, 1), "Tog til Bergen");
    f.press("OK");
    r.settle();
    ASSERT_EQ(TimeOffice::lines().size(), 1u);
    EXPECT_EQ(TimeOffice::lines()[0].longText, "Tog til Bergen");

    startForm(r, UTLEGGSREGISTRERING, response, 3, TimeOffice::lines()[0].id);
    auto m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    m.answer(rv::ui::button::Ok);
    r.settle();
    EXPECT_EQ(response, 1);
    EXPECT_TRUE(TimeOffice::lines().empty());
    EXPECT_EQ(TimeOffice::rows(TRANTEXT), 0);
}

}  // namespace
}  // namespace rvtime::testing
