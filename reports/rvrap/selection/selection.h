#pragma once
// RVRAP's program-wide values: the selection every family window edits in place and every report
// reads, the start-up values of the start-up window, and the context names the windows fill beside
// a chosen number. One set for the whole process (guarded, like every shared global, by the runtime
// lock); a report run never reads it while it runs but takes a copy as it starts (RunSelection).

#include <cstdint>
#include <functional>

#include "runtime/base/decimal.h"
#include "runtime/base/fields.h"
#include "runtime/base/strings.h"

namespace rvrap {

struct Selection {
    // Bound variables: the names the reports' conditions go by.
    rv::Long Aar, AarFra, AarTil;
    rv::Long Periode, PeriodeFra, PeriodeTil;
    rv::Long Ansattnr, AnsattnrFra, AnsattnrTil;
    rv::Long Kundenr, KundenrFra, KundenrTil;
    rv::Long KunAnsvnrFra, KunAnsvnrTil;
    rv::Long SumlinjenrFra, SumlinjenrTil;
    rv::Decimal<11, 0> Oppdragnr, OppdragnrFra, OppdragnrTil;
    rv::Long Artnr;
    rv::Long KategoriOppdrag;
    rv::Long DatoFra, DatoTil;
    rv::String<3> ArkivkodeFra, ArkivkodeTil;
    rv::String<15> ANSKORTNAVN;
    // Option codes and further ranges.
    rv::String<1> UTSKRIFTSNIVAA, KOLONNE, TYPE_BELOP, TYPE, FAKT_FILTER, SPES_PR_ART, ANSATT, BUDSJETT, TYPETRANS;
    rv::String<1> KATEGORIKUNDE, EKSTRATEKST, NEI_JA;
    rv::Long KUNANSV2NRFRA, KUNANSV2NRTIL, BRANSJENR, KUNTYPENR;
    rv::String<5> DISTRIKT_NR;
    rv::String<7> KUNDESTATUS;
    rv::String<1> DIVRAP_KUNDE;
    rv::String<10> MERTEKST, MERTEKST1, MERTEKST2;
    rv::Long OPDANSVNRFRA, OPDANSVNRTIL, UGRPNR;
    rv::String<1> STATUSOPPDRAG, SORTERT;
    rv::Long FAKTURERINGSDATO_TOM;
    rv::Long OPDANSV2NRFRA, OPDANSV2NRTIL;
    rv::String<10> SORT_VALG;
    rv::String<20> STAT_VALG_1;
    rv::Long HGRPNR_DIVERSE;
    rv::String<1> DIVRAP_OPPDRAG, DIVRAP_ART, PASSIV_ART;
    rv::Decimal<5, 0> HOVEDGRUPPENR;
    rv::Long ARTNRTIL, PERIODEFRA1, PERIODETIL1;
    rv::Byte FILTER_VALG;
    rv::Long SISTEFAKTDATO;
    rv::String<20> TYPE_TRANS, FORDELT;
    rv::String<1> DIVRAP_ANSATT, DIVRAP_DOK;
    rv::String<3> SKRIV_FILNAVN;
    rv::String<1> DOKKODE;
    // Context names beside a chosen number.
    rv::String<40> ANSNAVN, KUNDENAVN, OPPDRAGNAVN;
    rv::String<30> ARTBESKRIVELSE;
    // Start-up values (the start-up window).
    rv::String<40> FIRMA;
    rv::String<10> BEKUNDE, BEOPPDRAG;
    rv::String<15> BEARKIV;
    rv::String<1> BRUK_BUDSJETT;  // the firm's: blank, the firm does not use budgets
    rv::String<11> RAKUNDE_PROMPT, RAOPPDRAG_PROMPT;
    rv::Long DAGENSDATO;
    rv::Long BRUKERNR;
    rv::Short NIVA;
    // A stored definition goes to the family window it starts with the window's start, not
    // through this shared set (stored.h, DefinitionStart).
};

// The one set of the process.
inline Selection RAP;

// The last assignment number: an assignment range's open end.
inline constexpr int64_t kLastAssignment = 99999999999;

// The values the selection holds when the program starts, for the day `today` (the constants of
// the declarations and the start-up window's: years, dates, activities, second period interval).
// The assignment range starts open (to the last assignment), so that a report over it finds the
// assignments before a window narrows it.
Selection startValues(int32_t today);

// The selection a report run reads: a copy taken as the run starts, so that what other windows
// write meanwhile does not reach it. At level 1 (NIVA) every person range the family window fixes
// holds the user's own number, whatever the shared values hold: AnsattnrFra/AnsattnrTil always,
// Ansattnr and the responsible persons' ranges (customer, assignment, second) when `allPersons`.
// A window that keeps values of its own (the document window's dates and first bounds) lays them
// over the copy with `own`, before the level-1 rule.
Selection runSelection(bool allPersons = false, const std::function<void(Selection&)>& own = {});

// The date rule of the reports: a range is set when either bound is; an unset bound is an open
// end (0 from the first day, none to the last). Both unset: dates do not restrict.
bool dateRangeSet(const Selection& s);
bool inDateRange(const Selection& s, int32_t date);

}  // namespace rvrap
