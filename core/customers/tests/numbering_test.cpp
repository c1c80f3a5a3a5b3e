// The save of a new customer with the draw of its number: which series, the step of ten, the search
// past taken numbers, what the user is told, what a failure leaves, the quick new-customer form's
// rules, and two stations drawing at once.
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
#include "core/customers/tests/series.h"
#include "core/lookups/ini_keys.h"
#include "runtime/base/errors.h"
#include "runtime/storage/tests/test_tables.h"
#include "runtime/ui/headless.h"

namespace rvcustomers::testing {
namespace {

using rv::storage::testing::Child;
using Box = std::pair<std::string, std::string>;  // caption, text
namespace syskey = rvlookup::syskey;

struct Saved {
    int result = -1;  // addNewCustomer's answer, or the quick save's GlobalResponse
    long number = -1;
    std::vector<Box> boxes;
};

// Saves a new customer of employee 12 on a procedure thread, as the card does (or, `quick`, as the
// quick form does, of object 3001), answering every box.
Saved save(const std::function<void()>& before = {}, bool quick = false) {
    Saved s;
    rv::ui::Robot r;
    r.start([&] {
        KUNKART.clearRecord();
        KUN.KUNDENAVN = "Ny kunde";
        KUN.KUNANSVAR = 12;
        if (quick) KUN.OBJ_ID = 3001;
        if (before) before();
        if (quick) {
            ADDQUICKCUSTOMER();
            s.result = GlobalResponse;
        } else {
            s.result = addNewCustomer();
        }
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

// A save (the card's, or the quick form's) while another station holds company 1's counter row at 120.
Saved saveWithTheCounterHeld(CustomersOffice& o, bool quick) {
    o.companies(true);
    o.worksFor(12, 1);
    o.counter(1, 120);
    const auto holder = counterHeldElsewhere(1);
    EXPECT_TRUE(holder->held());
    return save({}, quick);
}

// A counter row that cannot be written (another station holds it) is told, and the customer is
// saved with its number all the same.
TEST(Numbering, AnUnwritableCounterRowIsToldAndTheCustomerSaved) {
    CustomersOffice o;
    const Saved s = saveWithTheCounterHeld(o, false);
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
    const auto holder = firmRecordHeldElsewhere();
    ASSERT_TRUE(holder->held());
    const Saved s = save();
    holder->letGo();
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

// ---- the quick new-customer form's save ----------------------------------------------------------

// The firm's due days.
void dueDays(long days) {
    rvint::TableUse use{Opplysn};
    Opplysn.clearRecord();
    OPL.NR = "1";
    ASSERT_EQ(Opplysn.get(Opplysn_Fields::Nr_Key), 0);
    OPL.FORFALLSDG = days;
    ASSERT_EQ(Opplysn.put(), 0);
}

Saved quickSave(const std::function<void()>& before = {}) { return save(before, true); }

struct StoredNumbering {
    long number;
    int dueDays;
};
std::vector<StoredNumbering> stored(CustomersOffice& o) {
    return o.each<StoredNumbering>(KUNKART, KUNKART_Fields::KUNDENR_KEY, [] { return StoredNumbering{KUN.KUNDENUMMER, KUN.KUNFDAGER}; });
}

// The Part's cases: the step of one and of ten past taken numbers, the company's counter, a
// company without a counter row (numbered from the firm record, its counter untouched); the drawn
// number takes the firm's due days and is told only with [KUN] Vis_tildelt.
TEST(QuickNumbering, TheNumberIsDrawnAsThePartSays) {
    struct Case {
        const char* name;
        const char* system;
        bool companies;
        long companyOf12;
        std::vector<long> taken;
        bool tellNumber;
        long expected, firmAfter, counter1After;
    };
    const Case cases[] = {
        {"step one past taken numbers", "", false, 0, {42, 43}, false, 44, 44, 120},
        {"step ten past a taken number", "EasyRegn", false, 0, {420}, true, 430, 43, 120},
        {"the company's counter", "", true, 1, {121}, true, 122, 41, 122},
        {"a company without a counter row", "", true, 2, {}, false, 42, 42, 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CustomersOffice o;
        o.firm(c.system, "", 41);
        dueDays(14);
        o.companies(c.companies);
        o.worksFor(12, c.companyOf12);
        o.counter(1, 120);
        for (long n : c.taken) o.customers({n});
        rvlookup::writeKey(syskey::KUN_Vis_tildelt, c.tellNumber ? "1" : "");
        const Saved s = quickSave();
        const std::vector<Box> expected =
            c.tellNumber ? std::vector<Box>{{"Melding", "Tildelt nummer: " + std::to_string(c.expected)}} : std::vector<Box>{};
        EXPECT_EQ(s.boxes, expected);
        EXPECT_EQ(s.result, 1);
        EXPECT_EQ(s.number, c.expected);
        bool found = false;
        for (const StoredNumbering& st : stored(o))
            if (st.number == c.expected) {
                found = true;
                EXPECT_EQ(st.dueDays, 14);
            }
        EXPECT_TRUE(found);
        EXPECT_EQ(o.firmLast(), c.firmAfter);
        EXPECT_EQ(o.counterLast(1), c.counter1After);
    }
}

// A typed number moves no series, takes no due days and is not told.
TEST(QuickNumbering, ATypedNumberIsSavedAsItIs) {
    CustomersOffice o;
    o.firm("", "", 57);
    dueDays(14);
    rvlookup::writeKey(syskey::KUN_Vis_tildelt, "1");
    const Saved s = quickSave([] { KUN.KUNDENUMMER = 501; });
    EXPECT_TRUE(s.boxes.empty());
    EXPECT_EQ(s.result, 1);
    ASSERT_EQ(stored(o).size(), 1u);
    EXPECT_EQ(stored(o)[0].number, 501);
    EXPECT_EQ(stored(o)[0].dueDays, 0);
    EXPECT_EQ(o.firmLast(), 57);
}

// A counter row that cannot be written (another station holds it) saves nothing, and says so with
// a warning: neither series moves.
TEST(QuickNumbering, ACounterThatCannotBeWrittenSavesNothing) {
    CustomersOffice o;
    o.firm("", "", 57);
    const Saved s = saveWithTheCounterHeld(o, true);
    EXPECT_EQ(s.boxes, (std::vector<Box>{{"MELDING", "Kunne ikke oppdatere teller for Kunde nr.!|Sjekk dette.|Kunde er ikke lagret."}}));
    EXPECT_EQ(s.result, 2);
    EXPECT_EQ(s.number, 0);
    EXPECT_TRUE(stored(o).empty());
    EXPECT_EQ(o.counterLast(1), 120);
    EXPECT_EQ(o.firmLast(), 57);
    EXPECT_EQ(quickSave().number, 121) << "the next save draws again";
}

// An object another customer has (made meanwhile by another station) is refused inside the
// transaction, with a typed or a drawn number; nothing moves.
TEST(QuickNumbering, AnObjectAnotherCustomerHasIsRefused) {
    for (long typed : {0L, 501L}) {
        SCOPED_TRACE(typed);
        CustomersOffice o;
        o.firm("", "", 57);
        o.customer({.number = 7, .name = "Havbris", .responsible = 12});
        {
            rvint::TableUse use{KUNKART};
            KUNKART.clearRecord();
            KUN.KUNDENUMMER = 7;
            ASSERT_EQ(KUNKART.get(KUNKART_Fields::KUNDENR_KEY), 0);
            KUN.OBJ_ID = 3001;
            ASSERT_EQ(KUNKART.put(), 0);
        }
        const Saved s = quickSave([typed] { KUN.KUNDENUMMER = typed; });
        EXPECT_EQ(s.boxes, (std::vector<Box>{{"Melding", "Angitt objekt er allerede benyttet til Kunde Havbris, og kan ikke benyttes her."}}));
        EXPECT_EQ(s.result, 2);
        EXPECT_EQ(o.customerNumbers(), std::vector<long>{7});
        EXPECT_EQ(o.firmLast(), 57);
    }
}

// The held firm record and a failed add: told in the form's own words, nothing saved.
TEST(QuickNumbering, AHeldFirmRecordAndAFailedAddAreTold) {
    CustomersOffice o;
    o.firm("", "", 57);
    {
        const auto holder = firmRecordHeldElsewhere();
        ASSERT_TRUE(holder->held());
        const Saved s = quickSave();
        ASSERT_EQ(s.boxes.size(), 1u);
        EXPECT_NE(s.boxes[0].second.find("Opplysn"), std::string::npos) << s.boxes[0].second;
        EXPECT_EQ(s.result, 2);
    }
    const Saved failed = quickSave([] {
        ASSERT_EQ(KUNKART.create(), 0);
        ASSERT_EQ(KUNKART.open(0x40), 0);  // read-only, deny none
        KUNKART.used() = 1;
    });
    EXPECT_EQ(failed.boxes,
              (std::vector<Box>{{"", " Feil i Kundekartotek. Feilkode " + std::to_string(rv::err::AccessDenied) + ". Får ikke oppdatert"}}));
    EXPECT_EQ(failed.result, 2);
    EXPECT_TRUE(o.customerNumbers().empty());
    EXPECT_EQ(o.firmLast(), 57);
}

// Two processes saving new customers at the same time into one data folder, through the card's
// save (100 each) and the quick form's (50 each, from objects of their own): distinct numbers, and
// the series left at the highest.
TEST(Numbering, TwoStationsAtOnceGetDistinctNumbers) {
    for (bool quick : {false, true})
        for (bool counter : {false, true}) {
            SCOPED_TRACE(std::string(quick ? "the quick form, " : "the card, ") + (counter ? "the company's counter" : "the firm record"));
            CustomersOffice o;
            o.firm("", "", 1000);
            o.companies(counter);
            o.worksFor(12, 1);
            if (counter) o.counter(1, 5000);
            const int each = quick ? 50 : 100;
            auto station = [quick, each](long firstObject) {
                return [=](Child& self) {
                    self.waitForParent();
                    char result = 'o';
                    for (int i = 0; i < each; ++i) {
                        KUNKART.clearRecord();
                        KUN.KUNDENAVN = "Stasjonens kunde";
                        KUN.KUNANSVAR = 12;
                        if (quick) {
                            KUN.OBJ_ID = firstObject + i;
                            ADDQUICKCUSTOMER();
                            if (GlobalResponse != 1) result = 'f';
                        } else if (addNewCustomer() != 0) {
                            result = 'f';
                        }
                    }
                    rv::storage::closeThreadStorage();
                    self.signalParent(result);
                };
            };
            Child first(station(4000)), second(station(5000));
            first.signalChild();
            second.signalChild();
            EXPECT_EQ(first.waitForChild(), 'o');
            EXPECT_EQ(second.waitForChild(), 'o');
            first.wait();
            second.wait();
            const std::vector<long> numbers = o.customerNumbers();
            const size_t all = 2 * static_cast<size_t>(each);
            ASSERT_EQ(numbers.size(), all);
            const long base = counter ? 5000 : 1000;
            EXPECT_EQ(numbers.front(), base + 1);
            EXPECT_EQ(numbers.back(), base + static_cast<long>(all));
            EXPECT_EQ(std::set<long>(numbers.begin(), numbers.end()).size(), all);
            EXPECT_EQ(counter ? o.counterLast(1) : o.firmLast(), base + static_cast<long>(all));
            if (counter) {
                EXPECT_EQ(o.firmLast(), 1000);
            }
        }
}

}  // namespace
}  // namespace rvcustomers::testing
