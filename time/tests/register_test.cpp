// RV-TIME's procedures and declarations by name: every one there, every declaration resolved.

#include "time/register.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "data/forms/declarations.h"
#include "runtime/base/procedures.h"

namespace rvtime {
namespace {

// The declarations are read only after registerProcedures has run, and a missing name or an
// unresolved declaration is reported without stopping the remaining checks.
TEST(TimeRegister, EveryProcedureAndDeclarationIsThereAndResolves) {
    registerProcedures();
    for (const char* name : {"OPPSTARTWIN", "TIMEMAIN", "TIMEREGWIN", "VELGKUNOPPDRAG", "VELGKUNDE", "VELGUTLART",
                             "VELGTIMEART", "VELGOPPART", "VELGOPPDRAG1", "OMTIMEWIN", "TIMEKALKULATOR", "TIMEREGISTRERING",
                             "UTLEGGSREGISTRERING", "TBLTIMERDAG", "TBLTIMERPERIODE", "TBLUTLEGGPERIODE",
                             "RAPTIMERDAG", "RAPTIMERPERIODE", "RAPUTLEGGPERIODE"})
        EXPECT_TRUE(rv::findProcedure(name)) << name;
    std::set<std::string> names;
    for (const rvforms::Registered& d : rvforms::registeredDeclarations()) {
        names.insert(d.name);
        // When browse is null the form pointer is dereferenced instead. Comparing with an empty
        // vector makes a failure print the problems found.
        EXPECT_EQ(d.browse ? rvforms::problems(*d.browse) : rvforms::problems(*d.form), std::vector<std::string>{}) << d.name;
    }
    // The loop above passes on an empty registry, so names are required here too. Extra names do
    // not fail the test.
    for (const char* name : {"VELGKUNOPPDRAG", "VELGKUNDE", "VELGUTLART", "VELGTIMEART", "VELGOPPART", "VELGOPPDRAG1",
                             "VELGOPPDRAG1_PARTER", "TBLTIMERDAG", "TBLTIMERPERIODE", "TBLUTLEGGPERIODE"})
        EXPECT_TRUE(names.count(name)) << name;
}

}  // namespace
}  // namespace rvtime
