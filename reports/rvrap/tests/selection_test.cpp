// RVRAP's selection: its start values, one set for every thread, the copy a report run reads (the
// user's own number at level 1) and the date rule.

#include "reports/rvrap/selection/selection.h"

#include <gtest/gtest.h>

#include "runtime/base/dates.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/ui/headless.h"
#include "runtime/ui/threads.h"

namespace rvrap {
namespace {

// The date is fixed at 15 March 2026 so that the derived values can be written out: the three year
// fields become 2026, DatoTil that day and FAKTURERINGSDATO_TOM the day before it. Lower bounds
// start at 1 or 0 and upper bounds at the top of their number range.
TEST(RapSelection, StartValuesCoverEverythingOfTheCurrentYear) {
    const int32_t today = rv::makeDate(15, 3, 2026);
    const Selection s = startValues(today);
    const struct Case {
        const char* name;
        // 64 bits wide, since the open upper assignment number (99999999999 in the stored image)
        // does not fit in an int32_t.
        int64_t got, want;
    } cases[] = {
        {"Aar", s.Aar, 2026}, {"AarFra", s.AarFra, 2026}, {"AarTil", s.AarTil, 2026},
        {"Periode", s.Periode, 0}, {"PeriodeFra", s.PeriodeFra, 1}, {"PeriodeTil", s.PeriodeTil, 999},
        {"Ansattnr", s.Ansattnr, 0}, {"AnsattnrFra", s.AnsattnrFra, 1}, {"AnsattnrTil", s.AnsattnrTil, 9999},
        {"KundenrFra", s.KundenrFra, 1}, {"KundenrTil", s.KundenrTil, 999999},
        {"KunAnsvnrFra", s.KunAnsvnrFra, 1}, {"KunAnsvnrTil", s.KunAnsvnrTil, 9999},
        {"SumlinjenrFra", s.SumlinjenrFra, 1}, {"SumlinjenrTil", s.SumlinjenrTil, 999},
        {"OppdragnrFra", s.OppdragnrFra.value().toInt(), 0},
        {"OppdragnrTil", s.OppdragnrTil.value().toInt(), kLastAssignment},  // open, not 0
        {"Artnr", s.Artnr, 1}, {"ARTNRTIL", s.ARTNRTIL, 9999},
        {"DatoFra", s.DatoFra, 0}, {"DatoTil", s.DatoTil, today},
        {"FAKTURERINGSDATO_TOM", s.FAKTURERINGSDATO_TOM, today - 1},
        {"PERIODEFRA1", s.PERIODEFRA1, 1}, {"PERIODETIL1", s.PERIODETIL1, 999},
        {"OPDANSVNRTIL", s.OPDANSVNRTIL, 9999}, {"KUNANSV2NRTIL", s.KUNANSV2NRTIL, 9999}, {"NIVA", s.NIVA, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
    EXPECT_EQ(s.UTSKRIFTSNIVAA.clip(), "T");
    EXPECT_EQ(s.SORT_VALG.clip(), "Aktivitet");
    EXPECT_EQ(s.FORDELT.clip(), "Person");
    EXPECT_EQ(s.ArkivkodeTil.clip(), "999");
    EXPECT_EQ(s.ANSNAVN.clip(), "");
}

// One set for the process: what one thread writes, another reads.
TEST(RapSelection, OneSetForEveryThread) {
    // Start values put PeriodeFra at 1, so the 4 read back below can come only from the first
    // thread's write.
    RAP = startValues(rv::today());
    rv::ui::Robot r;
    r.start([] { RAP.PeriodeFra = 4; });
    // Waits for the writer to finish; without it the second thread could read PeriodeFra before it
    // is set.
    r.settle();
    int32_t seen = 0;
    r.start([&] { seen = RAP.PeriodeFra; });
    r.settle();
    EXPECT_EQ(seen, 4);
}

// Only level 1 narrows the copy: employees 3 to 40 become 12 to 12. With allPersons also true, the
// single employee goes from 5 to 12 and both responsible ranges start at 12 instead of 1.
TEST(RapSelection, ARunsCopyIsTheUsersOwnAtLevelOne) {
    const struct Case {
        int niva;
        bool allPersons;
        int32_t fra, til, one, respFra;
    } cases[] = {
        {2, false, 3, 40, 5, 1},
        {0, true, 3, 40, 5, 1},
        {1, false, 12, 12, 5, 1},
        {1, true, 12, 12, 12, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.niva);
        // Resets the shared set each round, which puts the responsible ranges' lower bounds back
        // at 1, as the respFra column expects.
        RAP = startValues(rv::today());
        RAP.NIVA = static_cast<int16_t>(c.niva);
        // 12 differs from the 3, 40 and 5 set below, so a 12 in the copy must be the user's
        // number.
        RAP.BRUKERNR = 12;
        RAP.AnsattnrFra = 3;
        RAP.AnsattnrTil = 40;
        RAP.Ansattnr = 5;
        const Selection s = runSelection(c.allPersons);
        EXPECT_EQ(s.AnsattnrFra, c.fra);
        EXPECT_EQ(s.AnsattnrTil, c.til);
        EXPECT_EQ(s.Ansattnr, c.one);
        EXPECT_EQ(s.KunAnsvnrFra, c.respFra);
        EXPECT_EQ(s.OPDANSVNRFRA, c.respFra);
        EXPECT_EQ(RAP.AnsattnrFra, 3);  // the shared values as they were
        RAP.AnsattnrFra = 7;             // a later write does not reach the copy
        EXPECT_EQ(s.AnsattnrFra, c.fra);
    }
}

// A bound of 0 means unset, and both set bounds are inclusive. For 1 to 31 March, both of those
// days pass, while 28 February and 1 April fail.
TEST(RapSelection, AnUnsetDateBoundIsAnOpenEnd) {
    const int32_t d1 = rv::makeDate(1, 3, 2026), d2 = rv::makeDate(31, 3, 2026);
    const struct Case {
        int32_t fra, til, date;
        bool set, passes;
    } cases[] = {
        {0, 0, d1 - 100, false, true},   // no range: dates do not restrict
        {d1, d2, d1, true, true},
        {d1, d2, d2, true, true},
        {d1, d2, d1 - 1, true, false},
        {d1, d2, d2 + 1, true, false},
        {d1, 0, d2 + 400, true, true},   // no end: everything from DatoFra
        {0, d2, rv::makeDate(1, 1, 1990), true, true},
        {0, d2, d2 + 1, true, false},
    };
    for (const Case& c : cases) {
        Selection s;
        s.DatoFra = c.fra;
        s.DatoTil = c.til;
        // Checked apart from inDateRange, which returns true both for a date inside the range and
        // when no range is set.
        EXPECT_EQ(dateRangeSet(s), c.set) << c.fra << " " << c.til;
        EXPECT_EQ(inDateRange(s, c.date), c.passes) << c.fra << " " << c.til << " " << c.date;
    }
}

}  // namespace
}  // namespace rvrap
