#pragma once
// The group-column reports M, N, P, Q, R, S and U: the assignments of the basis counted in the five
// columns of the office's set-up ([Rapport]: five groups or five categories), each column with its
// count and its court cases, per responsible and period (M, R archived), per responsible (N), per
// period and responsible (P), per period (Q), per responsible and year archived (S) and per
// customer (U). One procedure over a table of seven rows: title and its width, read order, group
// levels with their header and sum lines, the detail line and its lookups, the rule above the
// total line.

#include <string>

#include "reports/rapp/run.h"

namespace rapp {

bool isColumnReport(char letter);
void runColumnReport(char letter, const RunStart& start);

// The five column headings of a run ("G": groups, "K": categories, else blank): the first three
// characters of the group's or the category's text, blank-padded, then "/R"; blank when not found.
struct ColumnHeadings {
    std::string GRPOVERSKRIFT[5];
};
ColumnHeadings columnHeadings(const std::string& KOLONNE_VIS);

void Rap_OPP1_M();
void Rap_OPP1_N();
void Rap_OPP1_P();
void Rap_OPP1_Q();
void Rap_OPP1_R();
void Rap_OPP1_S();
void Rap_OPP1_U();

}  // namespace rapp
