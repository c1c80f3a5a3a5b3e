// The numbers an assignment is given: the schemes' formats, a failed save giving its number back,
// the firm record held elsewhere, an archive counter that cannot be written, and two stations
// drawing and archiving at once.
#include "core/assignments/numbering.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/assignments/tests/register_office.h"
#include "runtime/storage/tests/test_tables.h"

namespace rvassignments::testing {
namespace {

using rv::Dec;
using rv::storage::testing::Child;
using rv::storage::testing::HeldElsewhere;
using Box = std::pair<std::string, std::string>;  // caption, text

TEST(AssignmentNumbering, TheFormatsOfTheNumbers) {
    EXPECT_EQ(yearNumber(2006, 42), Dec(200600042));
    EXPECT_EQ(yearNumber(2024, 123456), Dec(2024123456)) << "the counter does not restart";
    EXPECT_EQ(customerNumber(517, 1), Dec(5170001));
    EXPECT_EQ(customerNumber(1010, 9999), Dec(10109999));
    EXPECT_EQ(suggestedAltNumber(2006, Dec(200600042)), "06/0042");
    EXPECT_EQ(suggestedAltNumber(2024, Dec(7)), "24/0007");
    EXPECT_EQ(suggestedAltNumber(2100, Dec(1234567)), "00/4567");
}

int addDefault() { return addNewAssignment(); }

struct Saved {
    int result = -1;
    long number = -1;
    std::vector<Box> boxes;
};

// Runs `save` on a procedure thread with a new assignment of customer 1010 in the buffer (or the
// buffer `prime` leaves), answering every box.
Saved run(const std::function<int()>& save, const std::function<void()>& prime = {}) {
    Saved s;
    rv::ui::Robot r;
    r.start([&] {
        OPPDRAG.table().clearRecord();
        OPP.OPPDRKND = 1010;
        OPP.OPPDRAGTXT = "Nytt";
        OPP.OPPANSVAR = 12;
        if (prime) prime();
        s.result = save();
        s.number = static_cast<long>(Dec(OPP.OPPDRAGNR).toInt());
    });
    while (r.messagePending()) {
        auto m = r.nextMessage();
        s.boxes.push_back({m.caption(), m.text()});
        m.answer(button::Ok);
    }
    return s;
}

// The table open on the calling thread for reading only (deny none), as the procedures' own use.
void readOnly(const rv::storage::TableRef& t) {
    t.create();
    ASSERT_EQ(t.open(0x40), 0);
    t.used() = 1;
}

// Two stations saving at the same time: each a process of its own, started once both exist, its
// `body` told which it is (0, 1) and answering 'o' when all went well.
std::pair<char, char> twoStationsAtOnce(const std::function<char(int)>& body) {
    auto station = [&body](int n) {
        return [&body, n](Child& self) {
            self.waitForParent();
            const char result = body(n);
            rv::storage::closeThreadStorage();
            self.signalParent(result);
        };
    };
    Child first(station(0)), second(station(1));
    first.signalChild();
    second.signalChild();
    const std::pair<char, char> results{first.waitForChild(), second.waitForChild()};
    first.wait();
    second.wait();
    return results;
}

// An add that fails after the draw (here the caller has the assignments open for reading only)
// gives the number back: the series are as before, the number 0, and the next save draws it again.
TEST(AssignmentNumbering, AFailedAddGivesItsNumberBack) {
    for (const char* scheme : {"L", "K"}) {
        SCOPED_TRACE(scheme);
        RegisterOffice office;
        office.firm([&] {
            OPL.NUMMERTILDEL = scheme;
            OPL.SISTEOPPDRAG = 57;
        });
        const Saved failed = run(addDefault, [] { readOnly(OPPDRAG); });
        EXPECT_EQ(failed.result, rv::err::AccessDenied);
        EXPECT_EQ(failed.number, 0);
        EXPECT_TRUE(failed.boxes.empty()) << "the form tells the add's failure";
        EXPECT_EQ(office.firmCounter(), 57);
        EXPECT_EQ(office.customerCounter(1010), -1);
        const Saved again = run(addDefault);
        EXPECT_EQ(again.result, 0);
        const long expected = std::string(scheme) == "L" ? 57 : 10100001;
        EXPECT_EQ(again.number, expected);
        ASSERT_EQ(again.boxes.size(), 1u);
        EXPECT_EQ(again.boxes[0], Box("MELDING", "Nummer tildelt: " + std::to_string(expected)));
    }
}

// The firm record held by another station beyond the wait: told, nothing drawn or written.
TEST(AssignmentNumbering, AFirmRecordHeldElsewhereIsTold) {
    RegisterOffice office;
    office.firm([] { OPL.SISTEOPPDRAG = 57; });
    HeldElsewhere holder(Opplysn.def(), [](rv::storage::Table& t) {
        OPL.NR = "1";
        return t.get(Opplysn_Fields::Nr_Key);
    });
    ASSERT_TRUE(holder.held());
    const Saved s = run(addDefault);
    holder.letGo();
    EXPECT_EQ(s.result, kNotNumbered);
    ASSERT_EQ(s.boxes.size(), 1u);
    EXPECT_NE(s.boxes[0].second.find("Opplysn"), std::string::npos) << s.boxes[0].second;
    EXPECT_EQ(office.firmCounter(), 57);
    EXPECT_TRUE(office.assignmentNumbers().empty());
}

// The alternative number is tested again inside the write transaction (another station may have
// saved it since the form's check): the save and the update refuse it, told, and write nothing.
TEST(AssignmentNumbering, AnAlternativeNumberTakenMeanwhileIsRefusedInTheTransaction) {
    RegisterOffice office;
    office.assignment({.number = 5, .customer = 1010, .altNr = "X-1"});
    office.assignment({.number = 6, .customer = 1010});
    office.firm([] {
        OPL.SISTEOPPDRAG = 10;
        OPL.ARKIVNR = 3;
    });
    const Box taken{"MELDING", " Alt.nr. x-1 er benyttet tidligere,| og kan ikke benyttes her."};
    const Saved added = run(addDefault, [] { OPP.ALT_NR = "x-1"; });
    EXPECT_EQ(added.result, kAltNumberTaken);
    EXPECT_EQ(added.boxes, (std::vector<Box>{taken}));
    EXPECT_EQ(office.firmCounter(), 10);
    EXPECT_EQ(office.assignmentNumbers(), (std::vector<long>{5, 6}));

    Archiving archiving{"A"};
    std::string alt = "?";
    const Saved changed = run(
        [&] {
            const int rc = saveAssignment(archiving);
            alt = OPP.ALT_NR.clip();
            return rc;
        },
        [] {
            rvint::TableUse use{OPPDRAG};
            OPP.OPPDRAGNR = 6;
            ASSERT_EQ(OPPDRAG.table().get(OPPDRAG_Fields::OPPDRAG_KEY), 0);
            OPP.ALT_NR = "x-1";
            OPP.OPPSTATUS = "F";  // archived in the same save: not drawn either
        });
    EXPECT_EQ(changed.result, kAltNumberTaken);
    EXPECT_EQ(changed.boxes, (std::vector<Box>{taken}));
    EXPECT_EQ(alt, "") << "cleared";
    EXPECT_EQ(office.firmArchive(), 3);
    ASSERT_TRUE(office.storedAssignment(6));
    EXPECT_EQ(OPP.ALT_NR.clip(), "");
    EXPECT_EQ(OPP.OPPSTATUS.clip(), "A");
}

// An archive counter that cannot be written gives no archive number: told, the status put back.
TEST(AssignmentNumbering, AnArchiveCounterThatCannotBeWrittenIsTold) {
    RegisterOffice office;
    office.assignment({.number = 5, .customer = 1010});
    office.firm([] { OPL.ARKIVNR = 7; });
    Archiving archiving{"A"};
    const Saved s = run([&] { return saveAssignment(archiving); },
                        [] {
                            readOnly(Opplysn);  // the firm record is not written
                            rvint::TableUse use{OPPDRAG};
                            OPP.OPPDRAGNR = 5;
                            ASSERT_EQ(OPPDRAG.table().get(OPPDRAG_Fields::OPPDRAG_KEY), 0);
                            OPP.OPPSTATUS = "F";
                        });
    EXPECT_EQ(s.result, kNotArchived);
    ASSERT_EQ(s.boxes.size(), 1u);
    EXPECT_EQ(s.boxes[0], Box("ADVARSEL", "Feil ved oppdatering av Systemopplysninger. Kan ikke tildele arkivnr."));
    EXPECT_FALSE(archiving.tell);
    EXPECT_EQ(office.firmArchive(), 7);
    ASSERT_TRUE(office.storedAssignment(5));
    EXPECT_EQ(OPP.OPPSTATUS.clip(), "A");
    EXPECT_EQ(OPP.OPPARKIVNR, 0);
}

// The quick form's save through ADDQUICKASSIGNMENT: each scheme past the numbers taken, with the
// suggested alternative number for "L" and "Å", the number told only with [OPP] Vis_tildelt.
TEST(AssignmentNumbering, TheQuickFormsSaveByEachScheme) {
    const int year = rv::yearOf(rv::today());
    const long yearBase = static_cast<long>(year) * 100000;
    const std::string yy = yearText().substr(2);
    struct Case {
        const char* scheme;
        std::vector<long> taken;
        const char* told;  // Vis_tildelt
        long number, counter;
        std::string alt;
    } cases[] = {
        {"L", {500, 501}, "1", 502, 503, yy + "/0502"},
        {"Å", {yearBase + 17}, "", yearBase + 18, 19, yy + "/0018"},
        {"K", {}, "1", 10100001, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scheme);
        RegisterOffice office;
        office.option("OPP", "Vis_tildelt", c.told);
        for (long n : c.taken) office.assignment({.number = n, .customer = 1020});
        office.firm([&] {
            OPL.NUMMERTILDEL = c.scheme;
            OPL.SISTEOPPDRAG = std::string(c.scheme) == "L" ? 500 : 17;
            OPL.FORSLAG_OPPALTNR = "1";
        });
        std::string alt = "?";
        const Saved s = run([&] {
            GLO.TMP_ID = 0;
            ADDQUICKASSIGNMENT();
            alt = OPP.ALT_NR.clip();
            return static_cast<int>(GlobalResponse);
        });
        EXPECT_EQ(s.result, 1);
        EXPECT_EQ(s.number, c.number);
        EXPECT_EQ(alt, c.alt);
        const std::vector<Box> told = *c.told ? std::vector<Box>{{"Melding", "Tildelt nummer: " + std::to_string(c.number)}} : std::vector<Box>{};
        EXPECT_EQ(s.boxes, told);
        EXPECT_EQ(std::string(c.scheme) == "K" ? office.customerCounter(1010) : office.firmCounter(), c.counter);
    }
}

// The further customer of the role "Part" is added with the assignment, as its main one; when its
// row cannot be added (here the caller has TILKUNDE open for reading only), neither is the
// assignment, and the counter is as before.
TEST(AssignmentNumbering, TheFurtherCustomerIsAddedWithTheAssignment) {
    RegisterOffice office;
    office.firm([] { OPL.SISTEOPPDRAG = 40; });
    const Saved added = run([] {
        GLO.TMP_ID = 1020;
        ADDQUICKASSIGNMENT();
        return static_cast<int>(GlobalResponse);
    });
    EXPECT_EQ(added.result, 1);
    EXPECT_TRUE(rv::Dec(GLO.TMP_ID).isZero());
    std::vector<std::string> parties;
    office.each(TILKUNDE, TILKUNDE_Fields::TIL_IDKey, [&] {
        parties.push_back(std::to_string(static_cast<long>(TIL.KUNDENUMMER)) + " " + std::to_string(static_cast<long>(TIL.OPPDRAGNR)) + " " +
                          TIL.HOVED.clip());
    });
    EXPECT_EQ(parties, (std::vector<std::string>{"1020 40 1"}));

    const Saved failed = run(
        [] {
            GLO.TMP_ID = 1020;
            ADDQUICKASSIGNMENT();
            return static_cast<int>(GlobalResponse);
        },
        [] { readOnly(TILKUNDE); });
    EXPECT_EQ(failed.result, 2);
    EXPECT_EQ(failed.boxes, (std::vector<Box>{{"MELDING", " Kan ikke opprette Oppdrag"}}));
    EXPECT_EQ(office.assignmentNumbers(), (std::vector<long>{40}));
    EXPECT_EQ(office.firmCounter(), 41);
}

// With InfoEasy as the accounting system no drawn number is above 999999: the draw is refused,
// told, and nothing is written; "Å" numbers are always too long for it.
TEST(AssignmentNumbering, InfoEasyLimitsDrawnNumbers) {
    for (const char* scheme : {"L", "Å"}) {
        SCOPED_TRACE(scheme);
        RegisterOffice office;
        office.assignment({.number = 999999, .customer = 1010});
        office.firm([&] {
            OPL.NUMMERTILDEL = scheme;
            OPL.SISTEOPPDRAG = 999999;
            OPL.REGNSYST = "EasyRegn";
        });
        const Saved s = run(addDefault);
        EXPECT_EQ(s.result, kNotNumbered);
        EXPECT_EQ(s.boxes, (std::vector<Box>{{"Melding", "Oppdragnr. er større enn InfoEasy kan ta imot."}}));
        EXPECT_EQ(office.firmCounter(), 999999);
        EXPECT_EQ(office.assignmentNumbers(), (std::vector<long>{999999}));
    }
}

// Two processes each saving 100 new assignments into one data folder at the same time, by the
// running number and by the customer's: 200 distinct numbers, the series left at the highest.
TEST(AssignmentNumbering, TwoStationsAtOnceGetDistinctNumbers) {
    for (const char* scheme : {"L", "K"}) {
        SCOPED_TRACE(scheme);
        RegisterOffice office;
        office.firm([&] {
            OPL.NUMMERTILDEL = scheme;
            OPL.SISTEOPPDRAG = 1000;
        });
        const auto results = twoStationsAtOnce([](int) {
            char result = 'o';
            for (int i = 0; i < 100; ++i) {
                OPPDRAG.table().clearRecord();
                OPP.OPPDRKND = 1010;
                OPP.OPPDRAGTXT = "Stasjonens oppdrag";
                if (addNewAssignment() != 0) result = 'f';
            }
            return result;
        });
        EXPECT_EQ(results, (std::pair{'o', 'o'}));
        const std::vector<long> numbers = office.assignmentNumbers();
        ASSERT_EQ(numbers.size(), 200u);
        EXPECT_EQ(std::set<long>(numbers.begin(), numbers.end()).size(), 200u);
        if (std::string(scheme) == "L") {
            EXPECT_EQ(numbers.front(), 1000);
            EXPECT_EQ(numbers.back(), 1199);
            EXPECT_EQ(office.firmCounter(), 1200);
        } else {
            EXPECT_EQ(numbers.front(), 10100001);
            EXPECT_EQ(numbers.back(), 10100200);
            EXPECT_EQ(office.customerCounter(1010), 200);
        }
    }
}

// Two processes archiving 100 assignments each at the same time get 200 distinct archive numbers.
TEST(AssignmentNumbering, TwoStationsArchivingAtOnceGetDistinctArchiveNumbers) {
    RegisterOffice office;
    for (long n = 1; n <= 200; ++n) office.assignment({.number = n, .customer = 1010});
    const auto results = twoStationsAtOnce([](int station) {
        char result = 'o';
        for (long n = 1 + 100L * station; n <= 100L * (station + 1); ++n) {
            rvint::TableUse use{OPPDRAG};
            OPPDRAG.table().clearRecord();
            OPP.OPPDRAGNR = n;
            if (OPPDRAG.table().get(OPPDRAG_Fields::OPPDRAG_KEY) != 0) result = 'r';
            OPP.OPPSTATUS = "F";
            Archiving archiving{"A"};
            if (saveAssignment(archiving) != 0 || !archiving.tell) result = 'f';
        }
        return result;
    });
    EXPECT_EQ(results, (std::pair{'o', 'o'}));
    std::set<long> archives;
    office.each(OPPDRAG, OPPDRAG_Fields::OPPDRAG_KEY, [&] {
        EXPECT_EQ(OPP.OPPSTATUS.clip(), "F");
        archives.insert(OPP.OPPARKIVNR);
    });
    ASSERT_EQ(archives.size(), 200u);
    const long base = std::stol(yearText()) * 100000;
    EXPECT_EQ(*archives.begin(), base + 1);
    EXPECT_EQ(*archives.rbegin(), base + 200);
    EXPECT_EQ(office.firmArchive(), 200);
}

}  // namespace
}  // namespace rvassignments::testing
