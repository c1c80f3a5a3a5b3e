#pragma once
// The budget reports' selection and basis, for the reports and for whoever measures the basis: the
// selection one window run edits, and the basis list of formats 2 to 5 (the selected lines with
// their available hours and, in format 5, the registered time; the registered time no line took
// up as rows of its own), sorted for its format.

#include <string>
#include <vector>

#include "rvdb/dictionary.h"
#include "runtime/base/decimal.h"

namespace rvbudget {

struct BudgetSelection {
    int VISKUNSUM = 0;
    std::string BUDVERTEKST;
    int RNRSELECTED = 0;
    std::string RTXTSELECTED;
    rv::Dec BUV_ID;
    std::string BUV_TYPE;
    std::string KUNAKTIVE = "1";
    long ANS_ID = 0, KUN_ID = 0;
    rv::Dec OPP_ID;
    std::string IEOPP = "A";
    int BAARFRA = 0, BAARTIL = 0, BPERIODEFRA = 1, BPERIODETIL = 13;
    int USE_V = 1, USE_M = 1, USE_O = 1, USE_F = 0;
    std::string VMOF_TXT;
    std::vector<rv::Dec> internal;  // the assignments of customer 99999, sorted

    bool isInternal(const rv::Dec& assignment) const;
    // Whether an assignment passes the "Alle"/"Eksterne"/"Interne" choice (no assignment always does).
    bool assignmentKind(const rv::Dec& assignment) const;
    // The line selection rule of every budget report.
    bool selects(const rvdb::BudLin_Fields& line) const;
    // Reads the internal assignments (OPPDRAG, kept open by the caller).
    void readInternal();
};

struct BasisRow {
    rvdb::BudLin_Fields line{};
    rv::Dec available;  // the person's available hours of the period (type 'A'), on one row
    rv::Dec hours, amount;  // registered (format 5)
};

// The basis of formats 2 to 5, sorted for the format: one pass over DisTim, one key-ordered pass
// over the range of TRAKART (format 5) and one over BudLin. The tables are kept open by the caller.
std::vector<BasisRow> budgetBasis(const BudgetSelection& s);

}  // namespace rvbudget
