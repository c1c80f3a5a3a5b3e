#pragma once
// DANN_HJELPEDB: the person's pick table HjpImpFa made anew from the transactions to invoice, one
// row per transaction, by the selection the pick window left in the program values (values.h):
// mode 2 the assignments of Imphjp, 4 the customers of Hjpimpkun within a range of periods, 5 the
// assignments of Imphjp up to a date; FILTER_TYPE "U" keeps only disbursements, "T" only hours.
// The rows are written in one transaction: a fill that fails leaves the table empty. A lasting
// read error of TRAKART is told (message 35) and ends the fill with the table empty.

#include <functional>

namespace rv::storage {
class Table;
}

namespace rvfakt {

void DANN_HJELPEDB();

// For tests: the step that reads the next transaction (Table::next by default; an empty function
// restores it).
void setTransactionReader(std::function<int(rv::storage::Table&)> reader);

}  // namespace rvfakt
