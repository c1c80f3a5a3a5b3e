// The assignment form: a new assignment by each numbering scheme, a typed number that exists, the
// alternative number, the required fields, a copy, the access list, deleting, the read-only user,
// another station's change, archiving, and the drop lists and look-ups.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/assignments/tests/register_office.h"
#include "runtime/ui/event.h"

namespace rvassignments::testing {
namespace {

// A new assignment of customer 1010 typed into the form and saved with OK.
void typeNew(Robot::WindowRef& f, const std::string& number = {}) {
    if (!number.empty()) f.type("Nummer:", number);
    f.type("Kunde/oppd.giver:", "1010").type("Beskrivelse:", "Årsoppgjør").type("Sort./søk :", "NYTT");
}

TEST(AssignmentForm, ANewAssignmentByEachScheme) {
    struct Case {
        const char* scheme;
        long counter;
        std::vector<long> taken;
        std::string altSuggestion;  // FORSLAG_OPPALTNR
        long expected;
        long counterAfter;
    };
    const long year = std::stol(yearText());
    const Case cases[] = {
        {"L", 100, {100, 101}, "", 102, 103},
        {"Å", 42, {}, "", year * 100000 + 42, 43},
        {"K", 0, {}, "", 10100001, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scheme);
        RegisterOffice office;
        office.customer(1010, "Fjellbakken AS", "FJELL");
        office.firm([&] {
            OPL.NUMMERTILDEL = c.scheme;
            OPL.SISTEOPPDRAG = c.counter;
        });
        for (long t : c.taken) office.assignment({.number = t, .customer = 1010});
        Robot r;
        FormRun run;
        startForm(r, run, 1);
        auto f = r.window("Oppdrag");
        ASSERT_TRUE(f.ok()) << r.lastError();
        typeNew(f);
        f.press("OK");
        expectMessage(r, "Nummer tildelt: " + std::to_string(c.expected), "MELDING");
        r.settle();
        EXPECT_EQ(run.response, 1);
        EXPECT_EQ(run.number, c.expected);
        ASSERT_TRUE(office.storedAssignment(c.expected));
        EXPECT_EQ(OPP.OPPDRKND, 1010);
        EXPECT_EQ(OPP.OPPSTATUS.clip(), "A");
        if (std::string(c.scheme) == "K") {
            EXPECT_EQ(office.customerCounter(1010), 1);
        } else {
            EXPECT_EQ(office.firmCounter(), c.counterAfter);
        }
    }
}

}  // namespace
}  // namespace rvassignments::testing
