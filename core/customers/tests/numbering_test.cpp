// The save of a new customer with the draw of its number: which series, the step of ten, the search
// past taken numbers, what the user is told, what a failure leaves, and two stations drawing at once.
#include "core/customers/numbering.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/customers/tests/customers_office.h"
#include "runtime/base/errors.h"
#include "runtime/storage/tests/test_tables.h"
#include "runtime/ui/headless.h"

namespace rvcustomers::testing {
namespace {

using rv::storage::testing::Child;
using rv::storage::testing::HeldElsewhere;
using Box = std::pair<std::string, std::string>;  // caption, text

struct Saved {
    int result = -1;
    long number = -1;
    std::vector<Box> boxes;
};

// Saves a new customer of employee 12 on a procedure thread, as the card does, answering every box.
Saved save(const std::function<void()>& before = {}) {
    Saved s;
    rv::ui::Robot r;
    r.start([&] {
        KUNKART.clearRecord();
        KUN.KUNDENAVN = "Ny kunde";
        KUN.KUNANSVAR = 12;
        if (before) before();
        s.result = addNewCustomer();
        s.number = KUN.KUNDENUMMER;
    });
    while (r.messagePending()) {
        auto m = r.nextMessage();
        s.boxes.push_back({m.caption(), m.text()});
        m.answer(rv::ui::button::Ok);
    }
    return s;
}

Box given(long number) { return {"Melding", "Nummer tildelt : " + std::to_string(number)}; }

// The series of the responsible employee's company when it has a counter row, else the firm
// record's; a step of ten for EasyRegn unless its numbers have no trailing zero; taken numbers
// passed over. Employee 20, who is logged in, works for company 1 throughout: the responsible
// employee's (12's) company decides.
TEST(Numbering, TheSeriesTheStepAndTheTakenNumbers) {
    struct Case {
        const char* name;
        const char* system;
        const char* noTrailingZero;
        long firmBefore;
        bool companies;
        long companyOf12;
        std::vector<std::pair<long, long>> counters;  // company, last
        std::vector<long> taken;
        long expected, firmAfter, counter1After;
    };
    const Case cases[] = {
        {"the company's counter", "", "", 57, true, 1, {{1, 120}}, {121, 122}, 123, 57, 123},
        {"a company without a counter row", "", "", 57, true, 2, {{1, 120}}, {121, 122}, 58, 58, 120},
        {"no company register", "", "", 57, false, 1, {{1, 120}}, {}, 58, 58, 120},
        {"the firm record past taken numbers", "", "", 57, false, 0, {}, {58, 59, 61}, 60, 60, -1},
        {"EasyRegn steps by ten", "EasyRegn", "", 45, false, 0, {}, {460}, 470, 47, -1},
        {"EasyRegn without the trailing zero", "EasyRegn", "1", 45, false, 0, {}, {460}, 46, 46, -1},
        {"EasyRegn with a counter", "EasyRegn", "", 45, true, 1, {{1, 45}}, {470}, 460, 45, 46},
        {"EasyRegn with a counter past taken numbers", "EasyRegn", "", 45, true, 1, {{1, 45}}, {460, 470}, 480, 45, 48},
        {"another accounting system", "Visma", "", 45, false, 0, {}, {}, 46, 46, -1},
        {"the whole field is compared", "EasyRegn 2", "", 45, false, 0, {}, {}, 46, 46, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CustomersOffice o;
        o.firm(c.system, c.noTrailingZero, c.firmBefore);
        o.companies(c.companies);
        o.worksFor(20, 1);
        o.worksFor(12, c.companyOf12);
        for (const auto& [company, last] : c.counters) o.counter(company, last);
        for (long n : c.taken) o.customers({n});
        const Saved s = save();
        EXPECT_EQ(s.result, 0);
        EXPECT_EQ(s.number, c.expected);
        EXPECT_EQ(s.boxes, std::vector<Box>{given(c.expected)});
        const std::vector<long> numbers = o.customerNumbers();
        EXPECT_NE(std::find(numbers.begin(), numbers.end(), c.expected), numbers.end());
        EXPECT_EQ(o.firmLast(), c.firmAfter);
        EXPECT_EQ(o.counterLast(1), c.counter1After);
    }
}

TEST(Numbering, ATypedNumberIsUsedWithoutEitherSeries) {
    CustomersOffice o;
    o.firm("", "", 57);
    o.companies(true);
    o.worksFor(12, 1);
    o.counter(1, 120);
    const Saved s = save([] { KUN.KUNDENUMMER = 500; });
    EXPECT_EQ(s.result, 0);
    EXPECT_EQ(s.number, 500);
    EXPECT_TRUE(s.boxes.empty());
    EXPECT_EQ(o.firmLast(), 57);
    EXPECT_EQ(o.counterLast(1), 120);
    EXPECT_EQ(o.customerNumbers(), std::vector<long>{500});
}

// A counter row that cannot be written (another station holds it) is told, and the customer is
// saved with its number all the same.
TEST(Numbering, AnUnwritableCounterRowIsToldAndTheCustomerSaved) {
    CustomersOffice o;
    o.companies(true);
    o.worksFor(12, 1);
    o.counter(1, 120);
    HeldElsewhere holder(SysCount.def(), [](rv::storage::Table& t) {
        SYC.CTYPE = 20;
        SYC.CCN_ID = 1;
        SYC.ANS_ID = 0;
        return t.get(SysCount_Fields::CounterKey);
    });
    ASSERT_TRUE(holder.held());
    const Saved s = save();
    holder.letGo();
    EXPECT_EQ(s.result, 0);
    EXPECT_EQ(s.number, 121);
    EXPECT_EQ(s.boxes, (std::vector<Box>{{"MELDING", "Kunne ikke oppdatere teller for Kunde nr.!|Sjekk dette."}, given(121)}));
    EXPECT_EQ(GLO.RetVal, 1);
    EXPECT_EQ(o.counterLast(1), 120);
    EXPECT_EQ(o.customerNumbers(), std::vector<long>{121});
}

// A counter that cannot be read is no missing counter: the draw says so and gives no number, and
// neither series moves.
TEST(Numbering, AReadErrorGivesNoNumber) {
    CustomersOffice o;
    o.firm("", "", 57);
    o.companies(true);
    o.worksFor(12, 1);
    o.counter(1, 120);
    const Saved s = save([] {
        rvint::useTable(SysCount.table());  // the caller's own use, which the draw keeps
        std::thread([] {  // another station removes the table meanwhile
            EXPECT_EQ(SysCount.table().removeFile(), 0);
            rv::storage::closeThreadStorage();
        }).join();
    });
    EXPECT_EQ(s.result, kNotDrawn);
    EXPECT_EQ(s.number, 0);
    ASSERT_EQ(s.boxes.size(), 1u);
    EXPECT_EQ(s.boxes[0].first, "Record Retrieval Error");
    EXPECT_NE(s.boxes[0].second.find("SysCount"), std::string::npos) << s.boxes[0].second;
    EXPECT_EQ(o.firmLast(), 57);
    EXPECT_TRUE(o.customerNumbers().empty());
}

// The firm record held by another station beyond the wait: told, nothing drawn.
TEST(Numbering, AFirmRecordHeldElsewhereIsTold) {
    CustomersOffice o;
    o.firm("", "", 57);
    HeldElsewhere holder(Opplysn.def(), [](rv::storage::Table& t) {
        OPL.NR = "1";
        return t.get(Opplysn_Fields::Nr_Key);
    });
    ASSERT_TRUE(holder.held());
    const Saved s = save();
    holder.letGo();
    EXPECT_EQ(s.result, kNotDrawn);
    EXPECT_EQ(s.number, 0);
    ASSERT_EQ(s.boxes.size(), 1u);
    EXPECT_NE(s.boxes[0].second.find("Opplysn"), std::string::npos) << s.boxes[0].second;
    EXPECT_EQ(o.firmLast(), 57);
    EXPECT_TRUE(o.customerNumbers().empty());
}

// An add that fails after the draw (here the caller opened the customer table for reading only)
// rolls the series back and leaves the number 0, so that the next save draws again.
TEST(Numbering, AFailedAddRollsTheDrawBack) {
    CustomersOffice o;
    o.firm("", "", 57);
    const Saved failed = save([] {
        ASSERT_EQ(KUNKART.create(), 0);
        ASSERT_EQ(KUNKART.open(0x40), 0);  // read-only, deny none
        KUNKART.used() = 1;
    });
    EXPECT_EQ(failed.result, rv::err::AccessDenied);
    EXPECT_EQ(failed.number, 0);
    EXPECT_TRUE(failed.boxes.empty()) << "the caller tells the add's failure";
    EXPECT_EQ(o.firmLast(), 57);
    EXPECT_TRUE(o.customerNumbers().empty());

    const Saved again = save();
    EXPECT_EQ(again.result, 0);
    EXPECT_EQ(again.number, 58);
    EXPECT_EQ(o.firmLast(), 58);
}

// Two processes saving 100 new customers each at the same time into one data folder: 200 distinct
// numbers, and the series left at the highest.
TEST(Numbering, TwoStationsAtOnceGetDistinctNumbers) {
    for (bool counter : {false, true}) {
        SCOPED_TRACE(counter ? "the company's counter" : "the firm record");
        CustomersOffice o;
        o.firm("", "", 1000);
        o.companies(counter);
        o.worksFor(12, 1);
        if (counter) o.counter(1, 5000);
        auto station = [](Child& self) {
            self.waitForParent();
            char result = 'o';
            for (int i = 0; i < 100; ++i) {
                KUNKART.clearRecord();
                KUN.KUNDENAVN = "Stasjonens kunde";
                KUN.KUNANSVAR = 12;
                if (addNewCustomer() != 0) result = 'f';
            }
            rv::storage::closeThreadStorage();
            self.signalParent(result);
        };
        Child first(station), second(station);
        first.signalChild();
        second.signalChild();
        EXPECT_EQ(first.waitForChild(), 'o');
        EXPECT_EQ(second.waitForChild(), 'o');
        first.wait();
        second.wait();
        const std::vector<long> numbers = o.customerNumbers();
        ASSERT_EQ(numbers.size(), 200u);
        const long base = counter ? 5000 : 1000;
        EXPECT_EQ(numbers.front(), base + 1);
        EXPECT_EQ(numbers.back(), base + 200);
        EXPECT_EQ(std::set<long>(numbers.begin(), numbers.end()).size(), 200u);
        EXPECT_EQ(counter ? o.counterLast(1) : o.firmLast(), base + 200);
        if (counter) {
            EXPECT_EQ(o.firmLast(), 1000);
        }
    }
}

}  // namespace
}  // namespace rvcustomers::testing
