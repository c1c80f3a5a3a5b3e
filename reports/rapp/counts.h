#pragma once
// The count reports A-F: the assignments of the basis listed by number (A), counted per year and
// group (B), per year and district (C), per year and customer split by status (D), per progress
// status (E) and per customer split by status (F). One procedure over a table of six rows: title,
// read order, group levels, lookups, line, footers and totals.

#include "reports/rapp/run.h"

namespace rapp {

// The report of letter `letter` ('A'-'F') over `start`, on the calling thread (to its preview).
void runCountReport(char letter, const RunStart& start);

// Whether the letter is one of the count reports.
bool isCountReport(char letter);

// The procedures by name: each runs over the last "&Skriv"'s selection with a basis of its own.
void Rap_OPP1_A();
void Rap_OPP1_B();
void Rap_OPP1_C();
void Rap_OPP1_D();
void Rap_OPP1_E();
void Rap_OPP1_F();

}  // namespace rapp
