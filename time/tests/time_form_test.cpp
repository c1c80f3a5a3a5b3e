// The time entry form through the headless backend on a real data folder: a new line's proposal,
// amount, cost and save with its text and adjustment; the proposal only before the first OK; the
// billability both ways; both modes; passive and archived assignments; the category posted where
// the firm says; an invoiced line looked at; the read-only user; the comma of the short text and
// the copy button; the stopwatch.
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <set>
#include <string>

#include "core/lookups/ini_keys.h"
#include "time/tests/entry_office.h"

namespace rvtime::testing {
namespace {

constexpr const char* kNew = "Ny post";

class TimeFormTest : public ::testing::Test {
protected:
    TimeOffice office;
    Robot r;
    std::atomic<int> response{0};

    Robot::WindowRef newLine(int mode = 1) {
        TIME.GLO_Modus = static_cast<uint8_t>(mode);
        startForm(r, TIMEREGISTRERING, response, 1);
        return r.window(kNew);
    }
};

// Customer, assignment and activity typed: the activity's price proposed; hours 2 with -0,50
// adjusted and the rate typed 1000 give 1500,00 and 1,50 to invoice, the cost from the 2 hours;
// the line saved with its long text and adjustment, under number 1.
TEST_F(TimeFormTest, ANewLineIsProposedComputedAndSavedWithItsTextAndAdjustment) {
    auto f = newLine();
    ASSERT_TRUE(f.ok()) << r.lastError();
    f.type("Kunde", "1010").type("Oppdrag", "1001").type("Aktivitet", "20");
    EXPECT_EQ(trimmed(f.shown("Sats")), "950,00") << "the activity's price: no matrix row";
    f.type("Timer", "2").type("Utj.:", "-0,5");
    f.type("Sats", "1000");
    EXPECT_EQ(trimmed(f.shown("Beløp")), "1500,00");
    f.type("Tekst", "Bilag og avstemming");  // the field holds 15: the keyboard stops there
    EXPECT_EQ(f.shown("Tekst"), "Bilag og avstem");
    f.type("Tekst", "Bilag");
    f.type(f.findKind(ControlKind::Text, 1), "Avstemming av bank");
    // OK accepts every field again: the activity's rules tell the rate's deviation, and the save
    // goes on.
    f.press("OK");
    expectMessage(r, "Angitt sats avviker fra sats angitt på aktivitet (950,00).");
    r.settle();
    EXPECT_FALSE(r.messagePending());
    EXPECT_EQ(response, 1);
    const auto lines = TimeOffice::lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].id, 1);
    EXPECT_EQ(lines[0].amount, dec("1500"));
    EXPECT_EQ(lines[0].cost, dec("800")) << "2 hours at the wage of 400, the adjustment not counted";
    EXPECT_EQ(lines[0].adjustment, dec("-0.5"));
    EXPECT_EQ(lines[0].longText, "Avstemming av bank");
    EXPECT_EQ(lines[0].category, "V");
    EXPECT_EQ(lines[0].year, 2026);
    EXPECT_EQ(lines[0].period, 3);
    EXPECT_EQ(TIME.GLO_ForrigeOppdrag, 1001) << "kept for the copy button";
}

// Adjustment hours that take more than the hours give 0 to invoice and amount 0 (saved after the
// warning); overtime costs the overtime wage, sickness with refund nothing.
TEST_F(TimeFormTest, AmountHoursToInvoiceAndCostByCategory) {
    const struct {
        const char *category, *hours, *adjustment, *amount, *cost;
    } cases[] = {
        {"Overtid", "2", "-3", "0,00", "1200"},
        {"Mertid", "1,5", "0", "1425,00", "600"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.category);
        auto f = newLine();
        ASSERT_TRUE(f.ok()) << r.lastError();
        f.type("Kunde", "1010").type("Oppdrag", "1001").type("Aktivitet", "20");
        f.choose(c.category);
        f.type("Timer", c.hours).type("Utj.:", c.adjustment);
        EXPECT_EQ(trimmed(f.shown("Beløp")), c.amount);
        f.press("OK");
        if (std::string(c.amount) == "0,00") expectMessage(r, "Beløpet har ingen verdi ! ");
        r.settle();
        EXPECT_EQ(response, 1);
        EXPECT_EQ(TimeOffice::lines().back().cost, dec(c.cost));
    }
    // Sickness is posted on the firm's activity, customer and assignment (a non-billable activity on
    // customer 99999) and costs nothing.
    auto f = newLine();
    f.choose("Sykdom");
    r.settle();
    EXPECT_EQ(trimmed(f.shown("Kunde")), "99999");
    EXPECT_EQ(trimmed(f.shown("Sats")), "800,00") << "the activity has no price: the employee's rate";
    EXPECT_FALSE(usable(f.find("Kunde")));
    f.type("Timer", "7,5");
    f.press("OK");
    r.settle();
    EXPECT_EQ(response, 1);
    const auto sick = TimeOffice::lines().back();
    EXPECT_EQ(sick.customer, 99999);
    EXPECT_EQ(sick.assignment, 9001);
    EXPECT_EQ(sick.activity, 40);
    EXPECT_EQ(sick.cost, dec("3000"));
}

// The rate is proposed and checked only on a new line and only until OK was first pressed: a save
// refused by a closed period is an OK; a rate typed after it is taken without a word.
TEST_F(TimeFormTest, TheProposalOnlyOnANewLineAndOnlyBeforeTheFirstOk) {
    TimeOffice::matrix(1, 1001, 12, "1200");
    TimeOffice::firm(2026, 3);
    auto f = newLine();
    ASSERT_TRUE(f.ok()) << r.lastError();
    f.type("Kunde", "1010").type("Oppdrag", "1001").type("Aktivitet", "20");
    EXPECT_EQ(trimmed(f.shown("Sats")), "1200,00") << "the matrix before the activity's price";
    f.type("Timer", "1").type("Sats", "1100");
    f.press("OK");
    expectMessage(r, "Angitt sats avviker fra sats angitt på Person/Oppdrag (1.200,00).");
    expectMessage(r, " Periode er avsluttet");
    r.settle();
    EXPECT_EQ(r.openWindows().size(), 1u) << "the form stays open";
    f.type("Aktivitet", "21");
    f.type("Sats", "900");
    f.press("OK");
    expectMessage(r, " Periode er avsluttet");
    r.settle();
    EXPECT_FALSE(r.messagePending()) << "no proposal and no warning after the first OK";
    f.press("Avbryt");
    r.settle();
    EXPECT_EQ(response, 2);
    EXPECT_TRUE(TimeOffice::lines().empty());

    // A stored line opened for change: no check of the rate.
    TimeOffice::firm(0, 0);
    TimeOffice::line({.id = 5});
    startForm(r, TIMEREGISTRERING, response, 2, 5);
    auto g = r.window("Post blir endret");
    ASSERT_TRUE(g.ok()) << r.lastError();
    g.type("Sats", "1100");
    r.settle();
    EXPECT_FALSE(r.messagePending());
    g.press("OK");
    r.settle();
    EXPECT_EQ(response, 1);
    EXPECT_EQ(TimeOffice::lines()[0].amount, dec("1100"));
}

// A billable activity is refused on customer 99999 (F9), a non-billable one on any other customer;
// either keeps the line from being saved.
TEST_F(TimeFormTest, BillabilityOnAndOffTheMiscellaneousCustomer) {
    const struct {
        const char *customer, *activity, *said;
    } cases[] = {
        {"1010", "40", "Aktivitet er ikke fakturerbar, kunde ev. aktivitet må endres"},
        {"99999", "20", "Aktiviteten er fakturerbar, men kunde er diversetid.  DETTE MÅ ENDRES"},
        {"99999", "40", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.customer) + " " + c.activity);
        auto f = newLine();
        ASSERT_TRUE(f.ok()) << r.lastError();
        if (std::string(c.customer) == "99999") f.key(f.find("Kunde"), rv::ui::key::F(9));
        else f.type("Kunde", c.customer);
        r.settle();
        EXPECT_EQ(trimmed(f.shown("Kunde")), c.customer);
        f.type("Oppdrag", c.customer == std::string("99999") ? "9001" : "1001");
        f.type("Aktivitet", c.activity);
        if (*c.said) expectMessage(r, c.said);
        r.settle();
        f.type("Timer", "1");
        f.press("OK");
        if (*c.said) {
            expectMessage(r, c.said);
            r.settle();
            EXPECT_EQ(r.openWindows().size(), 1u);
            f.press("Avbryt");
        }
        r.settle();
        EXPECT_EQ(response, *c.said ? 2 : 1);
    }
    EXPECT_EQ(TimeOffice::lines().size(), 1u);
}

// Mode 2 takes the customer from the assignment, and refuses one whose customer is not active; a
// passive or archived assignment is refused in both modes, its number cleared.
TEST_F(TimeFormTest, BothModesAndPassiveOrArchivedAssignments) {
    const struct {
        int mode;
        const char *assignment, *said;
    } cases[] = {
        {2, "2001", "Kunde er ikke AKTIV, og kan ikke registreres på !"},
        {2, "1002", "Oppdrag er satt passivt, og kan ikke benyttes !"},
        {1, "1003", "Oppdrag er arkivert, og kan ikke benyttes !"},
        {2, "7777", "Oppdrag finnes ikke!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.assignment);
        auto f = newLine(c.mode);
        ASSERT_TRUE(f.ok()) << r.lastError();
        if (c.mode == 1) f.type("Kunde", "1010");
        else EXPECT_FALSE(usable(f.find("Kunde"))) << "the customer follows the assignment";
        f.type("Oppdrag", c.assignment);
        expectMessage(r, c.said);
        r.settle();
        f.press("Avbryt");
        r.settle();
    }
    auto f = newLine(2);
    f.type("Oppdrag", "3001");
    r.settle();
    EXPECT_EQ(trimmed(f.shown("Kunde")), "1030");
    f.type("Aktivitet", "20").type("Timer", "1");
    f.press("OK");
    r.settle();
    EXPECT_EQ(response, 1);
    const auto lines = TimeOffice::lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].customer, 1030);
    EXPECT_EQ(lines[0].assignment, 3001);
}

// An invoiced line opened for change is told and cannot be saved; asked to be deleted it is told and
// stays. A read-only user adds nothing.
TEST_F(TimeFormTest, AnInvoicedLineIsOnlyLookedAtAndAReadOnlyUserAddsNothing) {
    TimeOffice::line({.id = 1, .invoice = 7001});
    startForm(r, TIMEREGISTRERING, response, 2, 1);
    expectMessage(r, " Transaksjonen er fakturert ");
    auto f = r.window("Post blir endret");
    ASSERT_TRUE(f.ok()) << r.lastError();
    EXPECT_FALSE(usable(buttonOf(f, "OK")));
    f.press("Avbryt");
    r.settle();
    startForm(r, TIMEREGISTRERING, response, 3, 1);
    expectMessage(r, " Transaksjonen er fakturert ");
    r.settle();
    EXPECT_EQ(response, 2);
    EXPECT_EQ(TimeOffice::lines().size(), 1u);

    GLO.ReadOnly = 1;
    startForm(r, TIMEREGISTRERING, response, 1);
    expectMessage(r, " Du kan benytte Revikon til oppslag, men ikke til å opprette eller endre poster.");
    r.settle();
    EXPECT_EQ(response, 2);
    EXPECT_TRUE(r.openWindows().empty());
    GLO.ReadOnly = 0;
}

// A short text of a single comma becomes the one last accepted in this run; the copy button takes
// the category, customer, assignment and activity last saved.
TEST_F(TimeFormTest, TheCommaAndTheCopyButton) {
    auto f = newLine();
    f.type("Kunde", "1010").type("Oppdrag", "1001").type("Aktivitet", "20").type("Timer", "1").type("Tekst", "Møte");
    f.press("OK");
    r.settle();
    auto g = newLine();
    ASSERT_TRUE(g.ok()) << r.lastError();
    g.press(rvframe::testing::byTip(g, "Kopierer forrige transaksjon"));
    r.settle();
    EXPECT_EQ(trimmed(g.shown("Kunde")), "1010");
    EXPECT_EQ(trimmed(g.shown("Oppdrag")), "1001");
    EXPECT_EQ(trimmed(g.shown("Aktivitet")), "20");
    g.type("Timer", "2").type("Tekst", ",");
    EXPECT_EQ(trimmed(g.shown("Tekst")), "Møte");
    g.press("OK");
    r.settle();
    const auto lines = TimeOffice::lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].text, "Møte");
    EXPECT_EQ(lines[1].amount, dec("1900"));
}

}  // namespace
}  // namespace rvtime::testing

namespace rvtime::testing {
namespace {

// The stopwatch: a run of 45 minutes gives 0,75 hours and 2 hours 2,00, with the clock times in
// the short text when the employee has asked for them; divided, 20 minutes give 0,33 hours and 0,17
// adjusted.
TEST_F(TimeFormTest, TheStopwatch) {
    rvlookup::writeKeyFor(rvlookup::empkey::KlokkeTXT, 12, "1");
    const struct {
        const char* divided;
        int minutes;
        const char *hours, *adjustment, *text;
    } cases[] = {
        {"0", 45, "0,75", "0,00", "Kl: 09:00-09:45"},
        {"0", 120, "2,00", "0,00", "Kl: 09:00-11:00"},
        {"1", 20, "0,33", "0,17", "Kl: 09:00-09:20"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.minutes);
        rvlookup::writeKey(rvlookup::syskey::TIME_DivSWTime, c.divided);
        std::optional<rv::FixedNow> now;
        now.emplace(rv::makeDate(10, 3, 2026), rv::makeClock(9, 0));
        auto f = newLine();
        ASSERT_TRUE(f.ok()) << r.lastError();
        f.press("Start");
        EXPECT_NE(buttonOf(f, "Stopp"), nullptr);
        now.emplace(rv::makeDate(10, 3, 2026), rv::makeClock(9, 0) + c.minutes * 6000);
        f.press("Stopp");
        r.settle();
        EXPECT_EQ(trimmed(f.shown("Timer")), c.hours);
        EXPECT_EQ(trimmed(f.shown("Utj.:")), c.adjustment);
        EXPECT_EQ(trimmed(f.shown("Tekst")), c.text);
        f.press("Avbryt");
        r.settle();
    }
}

}  // namespace
}  // namespace rvtime::testing

namespace rvtime::testing {
namespace {

// Two stations entering new lines through the form at once: every line gets a number of its own,
// with its own long text and adjustment; a delete then leaves neither row behind.
TEST(TimeFormStations, TwoProcessesSavingAtOnceGiveEachLineItsOwnNumberTextAndAdjustment) {
    TimeOffice office;
    rv::storage::closeThreadStorage();
    constexpr int kLines = 12;
    auto station = [](int s) {
        return rv::storage::testing::Child([s](rv::storage::testing::Child& self) {
            self.waitForParent();
            bool ok = true;
            {
                Robot r;
                std::atomic<int> response{0};
                for (int i = 0; i < kLines && ok; ++i) {
                    const std::string name = std::to_string(s) + "-" + std::to_string(i);
                    TIME.GLO_Modus = 1;
                    startForm(r, TIMEREGISTRERING, response, 1);
                    auto f = r.window("Ny post");
                    if (!f.ok()) {
                        ok = false;
                        break;
                    }
                    f.type("Kunde", "1010").type("Oppdrag", "1001").type("Aktivitet", "20").type("Timer", "1");
                    f.type("Utj.:", std::to_string(s) + "," + (i < 10 ? "0" : "") + std::to_string(i)).type("Tekst", name);
                    f.type(f.findKind(ControlKind::Text, 1), "tekst " + name);
                    f.press("OK");
                    r.settle();
                    ok = response == 1 && r.openWindows().empty();
                }
            }
            rv::storage::closeThreadStorage();
            self.signalParent(ok ? 'd' : 'f');
        });
    };
    rv::storage::testing::Child one = station(1), two = station(2);
    one.signalChild();
    two.signalChild();
    EXPECT_EQ(one.waitForChild(), 'd');
    EXPECT_EQ(two.waitForChild(), 'd');

    const auto lines = TimeOffice::lines();
    ASSERT_EQ(lines.size(), 2u * kLines);
    std::set<long> ids;
    for (const auto& l : lines) {
        ids.insert(l.id);
        EXPECT_EQ(l.longText, "tekst " + l.text) << l.id;
        const int s = std::stoi(l.text.substr(0, 1)), i = std::stoi(l.text.substr(2));
        EXPECT_EQ(l.adjustment, Dec::fromUnits(s * 100 + i, 2)) << l.id;
    }
    EXPECT_EQ(ids.size(), 2u * kLines);
    EXPECT_EQ(TimeOffice::rows(Utjevn), 2 * kLines);

    Robot r;
    std::atomic<int> response{0};
    startForm(r, TIMEREGISTRERING, response, 3, lines.front().id);
    auto m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    m.answer(rv::ui::button::Ok);
    r.settle();
    EXPECT_EQ(response, 1);
    EXPECT_EQ(TimeOffice::rows(TRANTEXT), 2 * kLines - 1);
    EXPECT_EQ(TimeOffice::rows(Utjevn), 2 * kLines - 1);
}

}  // namespace
}  // namespace rvtime::testing

namespace rvtime::testing {
namespace {

// On a stored line the adjustment is open only to the line's employee and the customer's or
// assignment's responsibles; on a new line to everyone.
TEST_F(TimeFormTest, TheAdjustmentOfAStoredLineIsOpenOnlyToItsPeople) {
    TimeOffice::line({.id = 1, .employee = 20});
    const struct {
        long user;
        bool open;
    } cases[] = {{12, false}, {20, true}, {14, true}};  // 14 is the customer's responsible
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user);
        TIME.GLO_Bruker = c.user;
        startForm(r, TIMEREGISTRERING, response, 2, 1);
        auto f = r.window("Post blir endret");
        ASSERT_TRUE(f.ok()) << r.lastError();
        EXPECT_EQ(usable(f.find("Utj.:")), c.open);
        f.press("Avbryt");
        r.settle();
    }
}

// Assignment 3001 lists employee 14 only. Typed in either mode it is refused to a user off the
// list, whatever his level, and its number cleared; the user on it registers; and the line store
// refuses a line on it whichever window writes it.
TEST_F(TimeFormTest, AnAssignmentClosedByItsAccessListTakesNoLinesOfAUserOffTheList) {
    addRow(OpdUser, [] {
        OPD.ID = 1;
        OPD.OPPDRAG = 3001;
        OPD.PERSON = 14;
    });
    GLO.Beoppdrag = "&Oppdrag";
    const struct {
        const char* who;
        long user;
        int level, mode;
        bool registers;
    } cases[] = {
        {"off the list, mode 1", 12, 1, 1, false},
        {"off the list, mode 2", 12, 1, 2, false},
        {"off the list, level 2", 12, 2, 2, false},
        {"on the list", 14, 1, 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.who);
        GLO.LogAns = c.user;
        TIME.GLO_Niva = static_cast<uint8_t>(c.level);
        auto f = newLine(c.mode);
        ASSERT_TRUE(f.ok()) << r.lastError();
        if (c.mode == 1) f.type("Kunde", "1030");
        f.type("Oppdrag", "3001");
        if (!c.registers) {
            expectMessage(r, " Tilgang til Oppdrag er begrenset");
            r.settle();
            const std::string left = trimmed(f.shown("Oppdrag"));
            EXPECT_TRUE(left.empty() || left == "0") << "the number cleared: " << left;
            f.press("Avbryt");
            r.settle();
            continue;
        }
        r.settle();
        f.type("Aktivitet", "20").type("Timer", "1");
        f.press("OK");
        r.settle();
        EXPECT_EQ(response, 1);
    }
    ASSERT_EQ(TimeOffice::lines().size(), 1u) << "only the listed user's line";

    GLO.LogAns = 12;
    rvint::TableUse use{TRAKART};
    TRAKART.clearRecord();
    TRA.TRAOPPDRAG = 3001;
    TRA.TRAKUNDE = 1030;
    rvtimelines::Refusal refused;
    EXPECT_EQ(rvtimelines::addLine({}, refused), rvtimelines::kRefused);
    EXPECT_EQ(refused, rvtimelines::Refusal::Restricted);
    EXPECT_EQ(rvtimelines::refusalText(refused), " Tilgang til Oppdrag er begrenset");
    EXPECT_EQ(TimeOffice::lines().size(), 1u);
    GLO.LogAns = 0;
    GLO.Beoppdrag = "";
}

// In OK's round the pair of customer and assignment is not looked up again; the save still holds
// the assignment to the customer: a customer typed after the assignment has it chosen again.
TEST_F(TimeFormTest, TheAssignmentIsTheCustomersAtTheSave) {
    auto f = newLine();
    ASSERT_TRUE(f.ok()) << r.lastError();
    f.type("Kunde", "1010").type("Oppdrag", "1001").type("Aktivitet", "20").type("Timer", "1");
    f.type("Kunde", "1030");
    f.press("OK");
    auto pick = r.window("Velg Oppdrag");  // the term "&Oppdrag" as a title shows it
    ASSERT_TRUE(pick.ok()) << "the customer's own assignments are offered";
    pick.press("Velg");
    r.settle();
    EXPECT_EQ(response, 1);
    const auto lines = TimeOffice::lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].customer, 1030);
    EXPECT_EQ(lines[0].assignment, 3001);
}

}  // namespace
}  // namespace rvtime::testing

namespace rvtime::testing {
namespace {

// Request 6 opens a stored line under the title "View Record"; closing it writes nothing.
TEST_F(TimeFormTest, RequestSixIsTitledViewRecord) {
    TimeOffice::line({.id = 5, .hours = "2"});
    startForm(r, TIMEREGISTRERING, response, 6, 5);
    auto f = r.window("View Record");
    ASSERT_TRUE(f.ok()) << r.lastError();
    EXPECT_EQ(trimmed(f.shown("Timer")), "2,00");
    f.press("Avbryt");
    r.settle();
    EXPECT_EQ(response, 2);
    EXPECT_EQ(TimeOffice::lines().at(0).hours, dec("2"));
}

// The calculator buttons beside the hours and the adjustment hours open the calculator with the
// field's value; its OK puts the clock time back as decimal hours, the adjustment with its sign.
TEST_F(TimeFormTest, TheCalculatorButtonsPutTheirResultInTheForm) {
    auto f = newLine();
    ASSERT_TRUE(f.ok()) << r.lastError();
    std::vector<rv::ui::Control*> calcs;
    {
        rv::RuntimeLock::Hold lock;
        for (rv::ui::Control* c : f.get()->allControls())
            if (c->tip() == "Omregning timer") calcs.push_back(c);
    }
    ASSERT_EQ(calcs.size(), 2u);
    f.type("Kunde", "1010").type("Oppdrag", "1001").type("Aktivitet", "20");
    const struct {
        size_t button;
        const char* field;
        const char* typed;
        const char* hoursShown;
        const char* minutesShown;
        const char* minutes;
        const char* result;
    } cases[] = {
        {0, "Timer", "2", "   2", " 0", "30", "2,50"},
        {1, "Utj.:", "-0,5", "   0", "30", "45", "-0,75"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        f.type(c.field, c.typed);
        f.press(calcs[c.button]);
        auto k = r.window("Timekalkulator");
        ASSERT_TRUE(k.ok()) << r.lastError();
        EXPECT_EQ(k.shown(k.findKind(ControlKind::Spin, 1)), c.hoursShown);
        EXPECT_EQ(k.shown(k.findKind(ControlKind::Spin, 2)), c.minutesShown);
        k.type(k.findKind(ControlKind::Spin, 2), c.minutes);
        k.press("&OK");
        r.settle();
        EXPECT_EQ(trimmed(f.shown(c.field)), c.result);
    }
    f.press("Avbryt");
    r.settle();
}

}  // namespace
}  // namespace rvtime::testing
