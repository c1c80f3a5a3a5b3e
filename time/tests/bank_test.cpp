// The time bank: the closing point of withdrawals, the builder's figures (flags, holiday and time
// off in lieu negated, withdrawals of other periods, the "Variabel tid" group), runs on two threads
// at once, the overview window; the withdrawal list and form, the opening balances and their form,
// and the wizard that carries a year's remainders into the next.
#include <gtest/gtest.h>

#include <thread>

#include "core/lookups/ini_keys.h"
#include "data/integrity/tableuse.h"
#include "runtime/base/picture.h"
#include "runtime/report/printer.h"
#include "runtime/report/qt_app.h"
#include "runtime/storage/database.h"
#include "time/bank.h"
#include "time/bank_forms.h"
#include "time/bank_overview.h"
#include "time/tests/bank_office.h"

namespace rvtime::testing {
namespace {

using V = std::vector<std::string>;
using rv::ui::Control;

// The year is compared before the period: with 2006/4 closed, 2005/12 is closed although 12 is
// above 4, and 2007/1 is open although 1 is below it. A closing point of 0/0 closes nothing.
TEST(WithdrawalRules, TheClosingPointClosesItsPeriodAndEverythingBefore) {
    struct Case {
        int closedYear, closedPeriod, year, period;
        bool closed;
    } cases[] = {{2006, 4, 2006, 4, true}, {2006, 4, 2006, 5, false}, {2006, 4, 2005, 12, true}, {2006, 4, 2007, 1, false},
                 {0, 0, 1990, 1, false},   {0, 0, 2026, 12, false}};
    for (const Case& c : cases) {
        TIME.GLO_TruAar = static_cast<int16_t>(c.closedYear);
        TIME.GLO_TruPeriode = static_cast<uint8_t>(c.closedPeriod);
        EXPECT_EQ(withdrawalsClosed(c.year, c.period), c.closed) << c.year << "/" << c.period << " at " << c.closedYear << "/" << c.closedPeriod;
    }
    // TIME is program-wide, so the last closing point would otherwise reach the tests that run
    // after this one in the same process.
    TIME = {};
}

// Employee 12's bank of 2026 up to period 3: a balance, registered hours of every kind (one of a
// later period, one expense), withdrawals of the period, of earlier and later periods, settled and
// not, and kinds that a use does not count.
class BankTest : public ::testing::Test {
protected:
    // Declared before the robot, so the office is set up first and torn down last.
    TimeOffice office;
    Robot r;
    void SetUp() override {
        // The figures are V 20, O 10, A 5 and F 25. The 99 of 2025 below would show in a sum that
        // ignored the year.
        balance(1, 12, 2026, "20", "10", "5", "25");
        balance(2, 12, 2025, "99");
        TimeOffice::line({.id = 1, .hours = "10", .period = 2});
        TimeOffice::line({.id = 2, .category = "F", .hours = "7.5", .period = 3});
        TimeOffice::line({.id = 3, .category = "A", .hours = "2", .period = 1});
        TimeOffice::line({.id = 4, .category = "O", .hours = "3", .period = 3});
        TimeOffice::line({.id = 5, .hours = "4", .period = 4});
        TimeOffice::line({.id = 6, .category = "K", .hours = "4", .activity = 500, .period = 3});
        TimeOffice::line({.id = 7, .category = "S", .hours = "1", .period = 3});
        // Another employee's hours, which must stay out of employee 12's figures.
        TimeOffice::line({.id = 8, .hours = "6", .period = 3, .employee = 14});
        withdrawal({.id = 11, .kind = "O", .use = "M", .hours = "-5"});
        withdrawal({.id = 12, .kind = "S", .use = "U", .hours = "2"});
        withdrawal({.id = 13, .kind = "F", .use = "U", .hours = "3"});
        // Period 2 counts in the year's figures but not in those of period 3; the next row, of
        // period 5, counts in neither until the whole year is asked for.
        withdrawal({.id = 14, .kind = "V", .use = "M", .hours = "-1", .period = 2});
        withdrawal({.id = 15, .kind = "V", .use = "M", .hours = "-7", .period = 5});
        withdrawal({.id = 16, .kind = "V", .use = "U", .hours = "4", .settled = rv::makeDate(20, 3, 2026)});
        withdrawal({.id = 17, .kind = "V", .use = "U", .hours = "3", .period = 3, .year = 2025});
    }
};

TEST_F(BankTest, TheBuilderCountsEachKindByItsRules) {
    // A case sets either `single`, a figure of its own, or `perKind`, an array indexed by `kind`;
    // the other pointer is null, and `kind` is ignored when `single` is set.
    struct Case {
        const char* what;
        BankHours BankFigures::*single;
        BankHours (BankFigures::*perKind)[kBankKinds];
        int kind;
        const char* expected;
        const char* expectedWithFlags;
    };
    // Overtime remaining is 10 + 3 - 5 = 8, and holiday available is 25 - 7.5 = 17.5. The group's
    // total for the year is -1 + 4 + 2 = 5 (V set off, V paid, S to pay), which added to the
    // balance of 20 gives 25. With the flags, the 10 registered V hours and 1 S hour count too,
    // which gives 36.
    const Case cases[] = {
        {"V registered only with Var_SalV", nullptr, &BankFigures::TRA, kV, "0", "10"},
        {"S registered only with Var_SalS", nullptr, &BankFigures::TRA, kS, "0", "1"},
        {"holiday negated", nullptr, &BankFigures::TRA, kF, "-7.5", "-7.5"},
        {"time off in lieu negated", nullptr, &BankFigures::TRA, kA, "-2", "-2"},
        {"holiday available", nullptr, &BankFigures::DISP, kF, "17.5", "17.5"},
        {"overtime set off in the period", nullptr, &BankFigures::PERM, kO, "-5", "-5"},
        {"overtime set off in the year", nullptr, &BankFigures::AARM, kO, "-5", "-5"},
        {"overtime remaining", nullptr, &BankFigures::REST, kO, "8", "8"},
        {"an earlier period only in the year", nullptr, &BankFigures::PERM, kV, "0", "0"},
        {"an earlier period in the year, a later one not", nullptr, &BankFigures::AARM, kV, "-1", "-1"},
        {"paid out in the period", nullptr, &BankFigures::PERB, kV, "4", "4"},
        {"holiday paid out is not counted", nullptr, &BankFigures::AARTOT, kF, "0", "0"},
        {"sickness to pay shows in the group", &BankFigures::TRU_PERUSUM, nullptr, 0, "2", "2"},
        {"group total of the year", &BankFigures::TRU_AARTOTSUM, nullptr, 0, "5", "5"},
        {"group remaining", &BankFigures::REST_SUM, nullptr, 0, "25", "36"},
    };
    // The pass without flags must come first: the keys written in the second pass are not removed,
    // so they also apply to the whole-year figures after the loop.
    for (bool flags : {false, true}) {
        if (flags) {
            rvlookup::writeKeyFor(rvlookup::empkey::Var_SalV, 12, "1");
            rvlookup::writeKeyFor(rvlookup::empkey::Var_SalS, 12, "1");
        }
        const BankFigures f = DANN_UTTAKGRUNNLAG({12, 2026, 3});
        EXPECT_EQ(f.readError, 0);
        EXPECT_EQ(f.name, "Kari Nordmann");
        for (const Case& c : cases) {
            // Reads the figure through whichever member pointer the case has set.
            const Dec got = c.single ? Dec(f.*c.single) : Dec((f.*c.perKind)[c.kind]);
            EXPECT_EQ(got, dec(flags ? c.expectedWithFlags : c.expected)) << c.what << (flags ? " (flags)" : "");
        }
    }
    // Period 99 lies beyond the later rows, so they are included: V set off is -1 - 7 = -8, and V
    // registered is 10 + 4 = 14 with the flag still on.
    const BankFigures whole = DANN_UTTAKGRUNNLAG({12, 2026, 99});
    EXPECT_EQ(Dec(whole.AARM[kV]), dec("-8")) << "the whole year takes the later period too";
    EXPECT_EQ(Dec(whole.TRA[kV]), dec("14"));
    // The flags were stored for employee 12. Employee 14's 6 registered V hours therefore stay
    // uncounted and his group remains at 0.
    const BankFigures none = DANN_UTTAKGRUNNLAG({14, 2026, 3});
    EXPECT_EQ(Dec(none.REST_SUM), dec("0")) << "no flags, no balance";
    EXPECT_EQ(none.name, "Ola Berg");
}

// Two threads build at once, each for its own employee, over and over: each run keeps its own
// figures.
TEST_F(BankTest, RunsOnTwoThreadsKeepTheirOwnFigures) {
    // Gives employee 14 figures that differ from employee 12's in both compared values, so a
    // mix-up between the threads shows.
    balance(3, 14, 2026, "3", "7");
    std::atomic<int> wrong = 0;
    // The threads just count mismatches in an atomic; the one expectation on the count is made
    // after both joins.
    auto runs = [&](long employee, const char* rest, const char* overtime) {
        for (int i = 0; i < 25; ++i) {
            const BankFigures f = DANN_UTTAKGRUNNLAG({employee, 2026, 3});
            if (Dec(f.REST_SUM) != dec(rest) || Dec(f.REST[kO]) != dec(overtime)) ++wrong;
        }
        // Called on the worker itself, since the storage to close is the calling thread's and the
        // thread is about to end.
        rv::storage::closeThreadStorage();
    };
    std::thread a(runs, 12, "25", "8"), b(runs, 14, "3", "7");
    a.join();
    b.join();
    EXPECT_EQ(wrong, 0);
}

TEST_F(BankTest, TheOverviewTitleAndFigures) {
    // The period is padded with a blank to two places and the year with zeros to four: 3 becomes
    // \" 3\" and 987 becomes \"0987\".
    EXPECT_EQ(overviewTitle(12, "Kari Nordmann", 3, 2006), "Oversikt uttak for 12 Kari Nordmann pr. periode  3/2006");
    EXPECT_EQ(overviewTitle(7, "Ola", 11, 987), "Oversikt uttak for 7 Ola pr. periode 11/0987");
    r.start(OVERSIKTUTTAKWIN);
    auto w = r.window("Oversikt uttak for 12 Kari Nordmann pr. periode  3/2026");
    ASSERT_TRUE(w.ok()) << r.lastError();
    // Overtime: set off -5 in the period and the year; balance 10, registered 3, remaining 8.
    std::vector<std::string> shown;
    // Collects the entries in order until the window has no more; the checks below address them by
    // position, so moving an entry in the window shifts the ranges.
    for (int i = 1;; ++i) {
        Control* c = w.findKind(ControlKind::Entry, i);
        if (!c) break;
        shown.push_back(trimmed(w.shown(c)));
    }
    // The first table has 4 rows of 8 entries and the second 4 rows of 5, so the second starts at
    // index 32.
    ASSERT_EQ(shown.size(), 4u * 8 + 4u * 5);
    // Overtime is the second row in both tables: entries 8 to 15 in the first, and 32 + 5 = 37 to
    // 41 in the second. A figure of zero is shown as blank.
    EXPECT_EQ(V(shown.begin() + 8, shown.begin() + 16), (V{"-5,00", "", "", "-5,00", "-5,00", "", "", "-5,00"}));
    EXPECT_EQ(V(shown.begin() + 32 + 5, shown.begin() + 42), (V{"10,00", "3,00", "13,00", "-5,00", "8,00"}));
    // Holiday is the fourth row, at 32 + 15 = 47. Its withdrawal figure is blank because the 3
    // holiday hours to be paid out are not counted in the bank.
    EXPECT_EQ(V(shown.begin() + 32 + 15, shown.end()), (V{"25,00", "-7,50", "17,50", "", "17,50"})) << "holiday";
    w.close();
    r.settle();
}

// "&Skriv" prints the window's title, the employee and both tables, and today's date below.
TEST_F(BankTest, TheOverviewPrintsWhatItShows) {
    ASSERT_TRUE(rv::report::ensureQtApplication());
    rv::report::RecordingPrintService printer;
    rv::report::setPrintService(&printer);
    r.start(OVERSIKTUTTAKWIN);
    auto w = r.window("Oversikt uttak for 12 Kari Nordmann pr. periode  3/2026");
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.press("Skriv");
    ASSERT_TRUE(r.window("Genererer rapport").ok());
    // Making the report depends on the runtime's clock, which the test moves by hand until the
    // preview is up.
    for (int i = 0; i < 10; ++i) r.advanceClock(1);
    auto preview = r.window("Forhåndsvisning");
    ASSERT_TRUE(preview.ok()) << r.lastError();
    preview.press("Skriv ut");
    r.settle();
    const auto jobs = printer.jobs();
    ASSERT_EQ(jobs.size(), 1u);
    std::string page;
    // The recorded pieces are joined with line breaks, so a text looked for below has to lie
    // within one piece.
    for (const std::string& t : jobs.back().pages.at(0)) page += t + "\n";
    const std::string today = rv::format(Dec(rv::today()), "d6.");
    for (const char* text : {"Oversikt uttak for 12 Kari Nordmann pr. periode  3/2026", "Uttak denne periode", "Uttak hittil",
                             "Disponibelt/Rest", "Avspasering:", "-7,50", "17,50", "8,00", today.c_str()})
        EXPECT_NE(page.find(text), std::string::npos) << text << "\n" << page;
    w.close();
    r.settle();
    rv::report::setPrintService(nullptr);
}

// ---- the withdrawal list and form ---------------------------------------------------------------

class WithdrawalListTest : public BankTest {
protected:
    Robot::WindowRef open() {
        r.start(TBLUTTAK);
        return r.window("Uttak timer");
    }
};

// The period's rows of the employee, their quantity in the column of their state, the sums over
// every row; a settled row cannot be deleted or saved; a closed period opens nothing.
TEST_F(WithdrawalListTest, TheListItsSumsAndTheSettledRow) {
    auto w = open();
    ASSERT_TRUE(w.ok()) << r.lastError();
    Control* list = w.findKind(ControlKind::List);
    // Period 3 of 2026 has the rows 13, 11, 12 and 16, listed here by kind and not by id.
    EXPECT_EQ(w.cells(list, 1), (V{"F", "O", "S", "V"}));
    EXPECT_EQ(w.cells(list, 4), (V{"", "", "", "4,00"})) << "paid out";
    // Of the open rows, O is set off with -5, and S 2 and F 3 make the 5 to be paid out; the
    // settled V row is the 4. The total is -5 + 5 + 4 = 4. Holiday counts in these sums although
    // the builder leaves it out.
    EXPECT_EQ(trimmed(w.shown("Motregnes:")), "-5,00");
    EXPECT_EQ(trimmed(w.shown("Utbetales:")), "5,00");
    EXPECT_EQ(trimmed(w.shown("Utbetalt/overført:")), "4,00");
    EXPECT_EQ(trimmed(w.shown("Totalt:")), "4,00");

    // Row 4 is the V withdrawal with id 16, the one that has a settlement date. Deleting and
    // saving are both refused with the same text.
    w.chooseRow(list, 4);
    w.press("Slett");
    expectMessage(r, kPaidText);
    w.press("Åpne");
    auto f = r.window("Endre uttak");
    ASSERT_TRUE(f.ok());
    EXPECT_FALSE(f.enabled(f.findKind(ControlKind::Option, 1))) << "the use of a paid row";
    f.type("Timer:", "9");
    f.press("OK");
    expectMessage(r, kPaidText);
    f.close();
    r.settle();
    EXPECT_EQ(withdrawals().size(), 7u);
    // Index 5 is id 16, as the ids start at 11; the 9 typed into the form was not stored.
    EXPECT_EQ(withdrawals()[5].hours, dec("4"));
    // Another period chosen in the start window shows once the list has the focus again.
    TIME.Periode = 5;
    {
        // The lock covers just the posting and is released at the closing brace, before settle()
        // waits for the window.
        rv::RuntimeLock::Hold gui;
        w.get()->postFocus(false);
    }
    r.settle();
    w.activate();
    r.settle();
    // Period 5 holds just the set-off of -7.
    EXPECT_EQ(w.cells(list, 1), (V{"V"}));
    EXPECT_EQ(trimmed(w.shown("Totalt:")), "-7,00");
    TIME.Periode = 3;
    w.close();
    r.settle();

    // The closing point is put on the shown period itself, which counts as closed.
    TIME.GLO_TruAar = 2026;
    TIME.GLO_TruPeriode = 3;
    w = open();
    ASSERT_TRUE(w.ok());
    w.press("Ny");
    expectMessage(r, " Periode er avsluttet");
    r.settle();
    // Only the list is open: the refusal came before any form was shown.
    EXPECT_EQ(r.openWindows().size(), 1u);
    w.close();
    r.settle();
}

// The use rule, a quantity of 0 refused, a negative one saved with its sign.
TEST_F(WithdrawalListTest, TheUseRuleAndTheQuantity) {
    auto w = open();
    ASSERT_TRUE(w.ok());
    w.press("Ny");
    auto f = r.window("Nytt uttak");
    ASSERT_TRUE(f.ok());
    EXPECT_EQ(buttonOf(f, "Avbryt"), nullptr) << "closing the window cancels";
    f.choose("Motregnes");
    // Holiday may be set off but not paid out. Changing the use while it is chosen gives the
    // message, moves the type back to \"Variabel tid\" and disables \"Ferie\" until the use is
    // \"Motregnes\" again.
    f.choose("Ferie");
    f.choose("Utbetales");
    expectMessage(r, " Valgt type er ikke gyldig.");
    r.settle();
    EXPECT_EQ(f.shown(f.findKind(ControlKind::Option, 2)), "Variabel tid");
    EXPECT_FALSE(f.enabled(f.find("Ferie")));
    f.choose("Motregnes");
    EXPECT_TRUE(f.enabled(f.find("Ferie")));
    f.choose("Avspas.");
    f.press("OK");
    expectMessage(r, " Timer ikke angitt");
    f.type("Timer:", "-7,50").type("Tekst:", "Avspasert");
    f.press("OK");
    r.settle();
    EXPECT_FALSE(r.window("Nytt uttak", Robot::Timeout{200}).ok());
    bool found = false;
    for (const StoredWithdrawal& s : withdrawals())
        if (s.kind == "A" && s.use == "M" && s.hours == dec("-7.5")) found = true;
    EXPECT_TRUE(found);
    // The list has taken in the new row: -5 - 7.5 = -12.5.
    EXPECT_EQ(trimmed(w.shown("Motregnes:")), "-12,50");
    w.close();
    r.settle();
}

// ---- the opening balances -----------------------------------------------------------------------

TEST_F(BankTest, ABalanceNeverSumsToZeroAndKeepsItsEmployee) {
    TIME.GLO_SaldoAar = 2027;
    // The sum of the kinds decides, not whether a field is filled in: 10 - 10 is 0 and is refused,
    // while 10 - 9.5 leaves 0.5 and is saved.
    struct Case {
        const char* variable;
        const char* overtime;
        bool saved;
    } cases[] = {{"10", "-10", false}, {"10", "-9,5", true}};
    for (const Case& c : cases) {
        // The procedure writes this from its own thread by reference, so settle() has to come
        // before the value is read.
        std::atomic<int> response = 0;
        r.start([&] {
            rvint::TableUse use{TraUtSal};
            TraUtSal.clearRecord();
            TIME.GLO_SaldoAar = 2027;
            // Request 1 opens the form for a new balance and request 2, further down, for a
            // change. The answer is 1 when the form saved and 2 when it was closed without saving.
            GlobalRequest = 1;
            UPDSALDOUTTAK();
            response = GlobalResponse;
        });
        auto f = r.window("Ny saldo");
        ASSERT_TRUE(f.ok()) << r.lastError();
        f.chooseRow(f.findKind(ControlKind::DropList), 1);
        f.type("Variabel tid:", c.variable).type("Overtid:", c.overtime);
        f.press("OK");
        if (!c.saved) {
            expectMessage(r, "Ingen timer er angitt");
            f.close();
        }
        r.settle();
        EXPECT_EQ(response, c.saved ? 1 : 2) << c.variable << " " << c.overtime;
    }
    // A second balance of the same employee and year.
    r.start([&] {
        rvint::TableUse use{TraUtSal};
        TraUtSal.clearRecord();
        TIME.GLO_SaldoAar = 2027;
        GlobalRequest = 1;
        UPDSALDOUTTAK();
    });
    auto f = r.window("Ny saldo");
    ASSERT_TRUE(f.ok());
    f.chooseRow(f.findKind(ControlKind::DropList), 1);
    f.type("Variabel tid:", "1");
    f.press("OK");
    // The first choice in the list already got a balance for 2027 in the loop's second case, so
    // this save hits the unique key on employee and year, and the message names that key.
    auto m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_NE(m.text().find("TUS:AnsAarKey"), std::string::npos) << m.text();
    m.answer(rv::ui::button::Ok);
    f.close();
    r.settle();

    // Employee 12 becomes passive: his balance still shows him, and a save keeps it his.
    {
        rvint::TableUse use{ANSKART};
        ANS.ANSATTNR = 12;
        // The card is fetched before the put, so that its other fields are written back unchanged.
        ASSERT_EQ(ANSKART.get(ANSKART_Fields::ANSATT_KEY), 0);
        ANS.ANSAKTIV = "P";
        ASSERT_EQ(ANSKART.put(), 0);
    }
    r.start([&] {
        rvint::TableUse use{TraUtSal};
        TraUtSal.clearRecord();
        // A change works on the record in the buffer, so the balance is fetched by its id before
        // the form is called.
        TUS.ID = 1;
        TraUtSal.get(TraUtSal_Fields::KEY_ID);
        GlobalRequest = 2;
        UPDSALDOUTTAK();
    });
    f = r.window("Endre saldo");
    ASSERT_TRUE(f.ok());
    EXPECT_EQ(f.shown(f.findKind(ControlKind::DropList)), "Kari Nordmann");
    f.type("Variabel tid:", "21");
    f.press("OK");
    r.settle();
    rvframe::testing::eachRecord(TraUtSal, TraUtSal_Fields::KEY_ID, [] {
        if (TUS.ID == 1) {
            EXPECT_EQ(TUS.ANSATTNR, 12);
            EXPECT_EQ(Dec(TUS.ANTALL_V), dec("21"));
        }
    });
}

// ---- the wizard ---------------------------------------------------------------------------------

class WizardTest : public BankTest {
protected:
    Robot::WindowRef open(long year) {
        r.start([year] {
            rvint::TableUse use{TraUtSal};
            // The year is handed over through TIME and the wizard resets it to 0 when it takes it,
            // so each opening has to set it anew.
            TIME.GLO_SaldoAar = year;
            HENTSALDIWIN();
        });
        return r.window("Hent åpningssaldi timebank");
    }
};

// The limits 1900 and 2100 are themselves accepted; 0 has a message of its own, apart from the
// years out of range.
TEST_F(WizardTest, TheYearsAreChecked) {
    struct Case {
        const char* year;
        const char* refused;
    } cases[] = {{"0", " År er ikke angitt!"}, {"1899", " Ugyldig år er angitt!"}, {"2101", " Ugyldig år er angitt!"}, {"1900", nullptr}, {"2100", nullptr}};
    for (const Case& c : cases) {
        auto w = open(2027);
        ASSERT_TRUE(w.ok()) << r.lastError();
        // The wizard proposes the year before the one it was opened for, here 2027 - 1.
        EXPECT_EQ(trimmed(w.shown("Hent Disponibelt/Rest fra år::")), "2026");
        w.type("Hent Disponibelt/Rest fra år::", c.year);
        w.press("Neste>>");
        if (c.refused) expectMessage(r, c.refused);
        r.settle();
        Control* sheet = w.findKind(ControlKind::Sheet);
        // The sheet shows the number of its current page: a refused year keeps the wizard on page
        // 1.
        EXPECT_EQ(w.shown(sheet), c.refused ? "1" : "2") << c.year;
        w.press("Avbryt");
        r.settle();
    }
    EXPECT_EQ(TIME.GLO_SaldoAar, 0) << "the handed year is taken";
}

// The remainders of 2026 carried into 2027 with their signs; an employee who already has a
// balance for 2027 keeps it and is named.
TEST_F(WizardTest, TheFetchAndTheCarryKeepTheSign) {
    // A negative remainder has to come through the fetch with its sign. Employee 14's registered
    // hours add nothing to it, as he has no flag set.
    balance(5, 14, 2026, "-12");
    balance(6, 14, 2027, "1");
    auto w = open(2027);
    ASSERT_TRUE(w.ok());
    w.press("Neste>>");
    r.settle();
    Control* list = w.findKind(ControlKind::List);
    EXPECT_EQ(w.cells(list, 0), (V{"Kari Nordmann", "Ola Berg"}));
    EXPECT_EQ(trimmed(w.cells(list, 1).at(1)), "-12,00");
    // The list was filled on reaching the page, so fetching again asks first; \"No\" keeps the
    // rows that are carried below.
    w.press("Hent saldi på nytt");
    expectMessage(r, " Saldi er allerede hentet.| Vil du tømme listen og hente på nytt ?", rv::ui::button::No);
    w.press("Neste>>").press("Neste>>").press("Fullfør");
    auto m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_NE(m.text().find("Ola Berg"), std::string::npos) << m.text();
    m.answer(rv::ui::button::Ok);
    r.settle();
    // Reads the stored 2027 balances by employee. Employee 12 gets 20 - 1 - 7 + 4 + 2 = 18: the
    // wizard takes the whole year, so the set-off of period 5 is in it, while the withdrawal of
    // 2025 is not.
    std::map<long, Dec> carried;
    rvframe::testing::eachRecord(TraUtSal, TraUtSal_Fields::KEY_ID, [&] {
        if (TUS.AAR == 2027) carried[TUS.ANSATTNR] = Dec(TUS.ANTALL_V);
    });
    EXPECT_EQ(carried.size(), 2u);
    EXPECT_EQ(carried[14], dec("1")) << "kept";
    EXPECT_EQ(carried[12], dec("18")) << "the whole year: 20 less 4 variable and 2 sick";
}

}  // namespace
}  // namespace rvtime::testing
