/*
 * Builds the selection's starting values, the private copy that a report run reads, and the date
 * test for its rows. Only runSelection touches the shared set, and it does so under the runtime
 * lock; the other functions work on what they are given.
 */
#include "reports/rvrap/selection/selection.h"

#include "runtime/base/dates.h"
#include "runtime/base/runtime_lock.h"

namespace rvrap {

// DatoFra is not assigned here while DatoTil is, so with DatoFra at 0 the dates start as a set
// range: everything up to and including `today`.
Selection startValues(int32_t today) {
    Selection s;
    const int year = rv::yearOf(today);
    s.Aar = year;
    s.AarFra = year;
    s.AarTil = year;
    s.PeriodeFra = 1;
    s.PeriodeTil = 999;
    s.AnsattnrFra = 1;
    s.AnsattnrTil = 9999;
    s.KundenrFra = 1;
    s.KundenrTil = 999999;
    s.KunAnsvnrFra = 1;
    s.KunAnsvnrTil = 9999;
    s.SumlinjenrFra = 1;
    s.SumlinjenrTil = 999;
    s.OppdragnrTil = rv::Dec(kLastAssignment);
    s.Artnr = 1;
    s.DatoTil = today;
    s.ArkivkodeFra = "1";
    s.ArkivkodeTil = "999";
    s.UTSKRIFTSNIVAA = "T";
    s.KOLONNE = "T";
    s.TYPE_BELOP = "F";
    s.TYPE = "B";
    s.FAKT_FILTER = "A";
    s.SPES_PR_ART = "N";
    s.ANSATT = "M";
    s.BUDSJETT = "1";
    s.TYPETRANS = "B";
    s.KATEGORIKUNDE = "K";
    s.EKSTRATEKST = "1";
    s.NEI_JA = "N";
    s.KUNANSV2NRTIL = 9999;
    s.OPDANSVNRFRA = 1;
    s.OPDANSVNRTIL = 9999;
    s.STATUSOPPDRAG = "K";
    s.SORTERT = "O";
    s.FAKTURERINGSDATO_TOM = today - 1;
    s.OPDANSV2NRFRA = 1;
    s.OPDANSV2NRTIL = 9999;
    s.SORT_VALG = "Aktivitet";
    s.STAT_VALG_1 = "1";
    s.ARTNRTIL = 9999;
    s.PERIODEFRA1 = 1;
    s.PERIODETIL1 = 999;
    s.TYPE_TRANS = "B";
    s.FORDELT = "Person";
    s.SKRIV_FILNAVN = "Nei";
    s.DAGENSDATO = today;
    return s;
}

Selection runSelection(bool allPersons, const std::function<void(Selection&)>& own) {
    Selection s;
    {
        rv::RuntimeLock::Hold lock;
        s = RAP;
        // Runs with the runtime lock held, so it should do no more than lay values over the copy.
        if (own) own(s);
    }
    if (s.NIVA == 1) {
        // User 42 with the shared range 1 to 9999 gets 42 to 42. Only the copy is narrowed.
        const int32_t me = s.BRUKERNR;
        s.AnsattnrFra = me;
        s.AnsattnrTil = me;
        if (allPersons) {
            s.Ansattnr = me;
            s.KunAnsvnrFra = me;
            s.KunAnsvnrTil = me;
            s.OPDANSVNRFRA = me;
            s.OPDANSVNRTIL = me;
            s.OPDANSV2NRFRA = me;
            s.OPDANSV2NRTIL = me;
        }
    }
    return s;
}

bool dateRangeSet(const Selection& s) { return s.DatoFra != 0 || s.DatoTil != 0; }

bool inDateRange(const Selection& s, int32_t date) {
    // Both bounds are inclusive: with DatoFra 100 and DatoTil 0, day 99 fails and day 100 and
    // later pass.
    if (!dateRangeSet(s)) return true;
    if (date < s.DatoFra) return false;
    return s.DatoTil == 0 || date <= s.DatoTil;
}

}  // namespace rvrap
