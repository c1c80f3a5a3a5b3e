#pragma once
// The assignment statistics ("--- Statistikk ---", the assignment window's page "Statistikk"): the
// hours and amounts of the assignments' lines over a span of years and periods, per assignment and,
// by the member, per employee, per activity or per employee and activity. One view, one counted
// rule and one set of sums for all four members; they differ in order, groups and layout.

namespace rvrap {

// By STAT_VALG_1: "1" RAPSTATOPPDRAG, "2" RAPSTATPERSON, "3" RAPSTATAKTIVITET, "4"
// RAPSTATPERSONAKTIVITET (trailing blanks ignored); any other value runs nothing.
void RAPSTATISTIKK();
void RAPSTATOPPDRAG();
void RAPSTATPERSON();
void RAPSTATAKTIVITET();
void RAPSTATPERSONAKTIVITET();

// The activity report ("Pr. art:", the activity window's page "&Pr. aktivitet"): every line of the
// activity Artnr in the years AarFra..AarTil, the periods PeriodeFra..PeriodeTil of each year, the
// employees and the customers of their ranges, with its long text, and the activity's total.
void RAPPRAKTIVITET();

}  // namespace rvrap
