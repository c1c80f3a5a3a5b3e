// The demo office's work in progress for the invoicing program: this year's and last year's balances
// at 1 January with their adjustments, per customer and per assignment, two of them for one
// customer and assignment.

#include "core/frame/demo/rows.h"
#include "rvdb/dictionary.h"
#include "runtime/base/dates.h"
#include "runtime/base/decimal.h"

namespace rvframe::demo {

using namespace rvdb;

void addInvoicingRows() {
    const int year = rv::yearOf(rv::today());
    struct Adjustment {
        long id;
        int year;
        long customer, assignment;
        const char *balance, *adjustment;
    };
    for (const Adjustment& a : {Adjustment{8001, year, 1010, 1001, "42500.00", "-2500.00"},
                                Adjustment{8002, year, 1010, 1001, "1200.00", "0"},
                                Adjustment{8003, year, 1020, 0, "18000.00", "1500.00"},
                                Adjustment{8004, year - 1, 1030, 0, "9600.50", "-600.50"}})
        addRecord(Justkart, [&] {
            JUS.ID = a.id;
            JUS.AAR = a.year;
            JUS.KUNDE = a.customer;
            JUS.OPPDRAG = a.assignment;
            JUS.SALDO11 = *rv::Dec::parse(a.balance);
            JUS.JUST = *rv::Dec::parse(a.adjustment);
        });
}

}  // namespace rvframe::demo
