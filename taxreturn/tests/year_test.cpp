// The yearly register: the year's windows and lists, the row's form, and the deadline run with its
// refused empty deadline, its question, "Avbryt" and a failure at the commit.

#include "taxreturn/taxreturn.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/faults.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/ui/headless.h"
#include "taxreturn/register.h"
#include "taxreturn/tests/taxreturn_office.h"

namespace rvselv {
namespace {

using namespace rvdb;
using rv::ui::ControlKind;
using rv::ui::Robot;
using testing::yearRows;
namespace button = rv::ui::button;

std::string trimmed(std::string s) {
    s.erase(0, s.find_first_not_of(' '));
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

struct Row {
    long id, year, customer;
    int municipality;
    std::string number, name, kind;
    int deadline = 0, finished = 0;
};

void addYearRow(const Row& r) {
    rvframe::testing::addRow(Seaarkart, [&] {
        SEAA.ID = r.id;
        SEAA.AAR = static_cast<int32_t>(r.year);
        SEAA.KUNDENR = static_cast<int32_t>(r.customer);
        SEAA.SKKOMM = r.municipality;
        SEAA.PNR = r.number;
        SEAA.NAVN = r.name;
        SEAA.TYPE = r.kind;
        SEAA.FRIST = r.deadline;
        SEAA.FERDIG = r.finished;
        SEAA.OPPDRAG = "77";
        SEAA.POSTNR = 150;
        SEAA.POSTSTED = "OSLO";
    });
}

// The deadlines by number, in the order of the year and the number.
std::vector<int> deadlines() {
    std::vector<int> out;
    for (const auto& r : yearRows()) out.push_back(r.deadline);
    return out;
}

class Year : public testing::TaxOffice {
protected:
    void SetUp() override {
        TaxOffice::SetUp();
        registerProcedures();
    }
    void TearDown() override {
        rv::clearFaults();
        TaxOffice::TearDown();
    }
    Robot r;
};

const int lastYear = rv::yearOf(rv::today()) - 1;

// "Velg år...." opens on last year and each "&Start" opens a list of its own year: the customer's
// window shows that year in its header and only that year's rows, the earliest deadline first.
TEST_F(Year, EachStartIsAListOfItsOwnYear) {
    addYearRow({1, 2024, 100, 301, "A1", "Fjorår", "Pers.nær", 46000});
    addYearRow({2, 2025, 100, 301, "B2", "Senere frist", "Pers.nær", 46200});
    addYearRow({3, 2025, 100, 1201, "B1", "Tidligst", "Aksjeselsk", 46100});
    addYearRow({4, 2025, 300, 301, "C1", "Annen kunde", "Pers.nær", 46000});
    r.start(VELGAARWIN);
    auto v = r.window("Velg år....");
    ASSERT_TRUE(v.ok()) << r.lastError();
    EXPECT_EQ(v.shown("År :"), std::to_string(lastYear));
    const struct Case {
        const char* year;
        std::vector<std::string> names;
    } cases[] = {{"2024", {"Fjorår"}}, {"2025", {"Tidligst", "Senere frist"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.year);
        v.type("År :", c.year).press("&Start");
        auto w = r.window("Kunder (kun aktive)");
        ASSERT_TRUE(w.ok()) << r.lastError();
        auto* customers = w.findKind(ControlKind::List);
        w.chooseTab("Sort pr nr");
        EXPECT_EQ(w.cells(customers, 0), (std::vector<std::string>{"100", "300"}));
        EXPECT_EQ(w.cells(customers, 3).size(), 2u) << "Tlf follows Sort./Søk: no responsible column";
        w.chooseRow(customers, 1).press("Å&pne s/a");
        auto k = r.window("Selvangivelser for kunden......");
        ASSERT_TRUE(k.ok()) << r.lastError();
        EXPECT_EQ(trimmed(k.shown("År")), c.year);
        EXPECT_EQ(k.cells(k.findKind(ControlKind::List), 0), c.names);
        k.close();
        r.settle();
        w.close();
        r.settle();
    }
    // Two lists at once, each of its own year, and the year window stays open with them.
    v.type("År :", "2024").press("&Start");
    ASSERT_TRUE(r.window("Kunder (kun aktive)").ok());
    v.type("År :", "2025").press("&Start");
    r.settle();
    const auto open = r.openWindows();
    EXPECT_EQ(std::count(open.begin(), open.end(), "Kunder (kun aktive)"), 2);
    EXPECT_TRUE(r.window("Velg år....").ok());
}

// The row's form: an insert is refused with message 19 and adds nothing; the number is shown and
// never changed; an emptied finished date marks the row not finished; the hidden assignment stays.
TEST_F(Year, TheRowsFormChangesButNeverAddsOrRenumbers) {
    addYearRow({1, 2025, 100, 301, "111", "Kari", "Pers.nær", 46000, 46100});
    std::atomic<int> response{-1};
    r.start([&response] {
        rvint::TableUse use{Seaarkart};
        Seaarkart.table().clearRecord();
        GlobalRequest = 1;
        UPD_SEAAR();
        response = GlobalResponse;
    });
    auto m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_NE(m.text().find("inserts are not allowed"), std::string::npos) << m.text();
    m.answer(button::Ok);
    r.settle();
    EXPECT_EQ(response, 2);
    EXPECT_EQ(yearRows().size(), 1u);

    r.start([&response] {
        rvint::TableUse use{Seaarkart};
        SEAA.ID = 1;
        ASSERT_EQ(Seaarkart.table().get(Seaarkart_Fields::SEAA_IDKey), 0);
        GlobalRequest = 2;
        UPD_SEAAR();
        response = GlobalResponse;
    });
    auto f = r.window("Post blir endret");
    ASSERT_TRUE(f.ok()) << r.lastError();
    EXPECT_EQ(trimmed(f.shown("År :")), "2025");
    {
        rv::RuntimeLock::Hold lock;
        EXPECT_TRUE(f.find("Person/org.nr :")->readOnly()) << "the number the generation finds the row by";
        EXPECT_TRUE(f.find("År :")->readOnly());
        EXPECT_EQ(f.find("Oppdrag:"), nullptr) << "the assignment is never shown";
    }
    f.type("Ferdig dato:", "").type("Sign:", "KN").press("OK");
    r.settle();
    EXPECT_EQ(response, 1);
    ASSERT_EQ(yearRows().size(), 1u);
    const auto row = yearRows()[0];
    EXPECT_EQ(row.number, "111");
    EXPECT_EQ(row.finished, 0) << "not finished";
    EXPECT_EQ(row.sign, "KN");
    EXPECT_EQ(row.assignment, "77");
    EXPECT_EQ(row.deadline, 46000);
}

// The deadline run over a year: the kind, the municipality range (0 and above 9999 outside the
// default), finished rows too; the count asked once; "Avbryt" there and a failed commit change
// nothing, the failure told with message 31.
TEST_F(Year, TheDeadlineRun) {
    const int newDeadline = rv::makeDate(31, 5, 2026);
    const struct Case {
        const char* what;
        std::string kind;
        long from, to;
        int answer;  // to the question
        bool failCommit;
        std::vector<int> left;  // the deadlines by number: 2025 "1".."6", then 2024 "7"
        int asked;              // the count the question names (0: no question)
    } cases[] = {
        {"every kind in the default range, finished too", "Alle", 1, 9999, button::Ok, false,
         {newDeadline, newDeadline, newDeadline, 100, 100, newDeadline, 100}, 4},
        {"one kind", "Aksjeselsk", 1, 9999, button::Ok, false, {100, newDeadline, 100, 100, 100, 100, 100}, 1},
        {"a range", "Alle", 1000, 2000, button::Ok, false, {100, 100, newDeadline, 100, 100, 100, 100}, 1},
        {"Avbryt to the question", "Alle", 1, 9999, button::Cancel, false, {100, 100, 100, 100, 100, 100, 100}, 4},
        {"a failed commit", "Alle", 1, 9999, button::Ok, true, {100, 100, 100, 100, 100, 100, 100}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            rvint::TableUse use{Seaarkart};
            Seaarkart.table().empty();
        }
        addYearRow({1, 2025, 100, 301, "1", "En", "Pers.nær", 100});
        addYearRow({2, 2025, 100, 301, "2", "To", "Aksjeselsk", 100, 46100});
        addYearRow({3, 2025, 300, 1201, "3", "Tre", "Pers.nær", 100});
        addYearRow({4, 2025, 300, 0, "4", "Fire", "Pers.nær", 100});
        addYearRow({5, 2025, 300, 10001, "5", "Fem", "Pers.nær", 100});
        addYearRow({6, 2025, 300, 9999, "6", "Seks", "Lønnsmott", 100});
        addYearRow({7, 2024, 100, 301, "7", "Fjorår", "Pers.nær", 100});
        if (c.failCommit) rv::setFault("taxreturn.deadline.commit", rv::FaultAction::Fail, 1, ENOSPC);
        DeadlineRun run;
        run.deadline = newDeadline;
        run.year = 2025;
        run.fromMunicipality = c.from;
        run.toMunicipality = c.to;
        run.kind = c.kind;
        r.start([run] { OPPDATERFRIST(run); });
        for (int i = 0; i < 50 && !r.messagePending(); ++i) r.advanceClock(1);
        auto q = r.nextMessage();
        ASSERT_TRUE(q.ok());
        EXPECT_EQ(q.text(), std::to_string(c.asked) + " selvangivelser for 2025 får frist 31.05.2026.|Vil du oppdatere dem?");
        q.answer(c.answer);
        if (c.failCommit) {
            auto told = r.nextMessage();
            ASSERT_TRUE(told.ok());
            EXPECT_EQ(told.text().rfind("An error was experienced when making changes to the Seaarkart file.", 0), 0u) << told.text();
            told.answer(button::Ok);
        }
        r.settle();
        rv::clearFaults();
        // Sorted by year then number: 2024's "7" first.
        std::vector<int> left = deadlines();
        std::rotate(left.begin(), left.begin() + 1, left.end());
        EXPECT_EQ(left, c.left);
    }
}

// The window: last year, 1 to 9999, "Alle" and the shared last deadline; an empty deadline is
// refused and starts nothing, as for a read-only user; "Avbryt" in the progress window changes
// nothing.
TEST_F(Year, TheDeadlineWindow) {
    addYearRow({1, lastYear, 100, 301, "1", "En", "Pers.nær", 100});
    setLastDeadline(0);
    r.start(FRISTWIN);
    auto w = r.window("Oppdaterer fristdato");
    ASSERT_TRUE(w.ok()) << r.lastError();
    EXPECT_EQ(w.shown("År :"), std::to_string(lastYear));
    EXPECT_EQ(trimmed(w.shown("Fra Kommune:")), "1");
    EXPECT_EQ(trimmed(w.shown("Til Kommune:")), "9999");
    EXPECT_EQ(trimmed(w.shown("Sett inn følgende frist dato:")), "");
    w.press("OK");
    auto refused = r.nextMessage();
    ASSERT_TRUE(refused.ok());
    EXPECT_EQ(refused.text(), "Sett inn en frist dato.");
    refused.answer(button::Ok);
    r.settle();
    EXPECT_EQ(r.openWindows(), (std::vector<std::string>{"Oppdaterer fristdato"})) << "no run";
    // A read-only user sets no deadlines.
    GLO.ReadOnly = 1;
    w.type("Sett inn følgende frist dato:", "31.05.2026").press("OK");
    auto readOnly = r.nextMessage();
    ASSERT_TRUE(readOnly.ok());
    EXPECT_EQ(readOnly.text(), " Du kan benytte Revikon til oppslag, men ikke til å opprette eller endre poster.");
    readOnly.answer(button::Ok);
    r.settle();
    EXPECT_EQ(r.openWindows(), (std::vector<std::string>{"Oppdaterer fristdato"})) << "no run";
    GLO.ReadOnly = 0;
    w.press("OK");
    auto p = r.window("Processing Records");
    ASSERT_TRUE(p.ok()) << r.lastError();
    p.press("Avbryt");
    r.settle();
    EXPECT_FALSE(r.messagePending());
    EXPECT_EQ(deadlines(), (std::vector<int>{100}));
    EXPECT_EQ(lastDeadline(), rv::makeDate(31, 5, 2026));
    w.press("Avbryt");
    r.settle();
}

}  // namespace
}  // namespace rvselv
