/*
 * Writes rows straight into TraUt and TraUtSal, without the forms and their checks, and reads
 * TraUt back as plain copies. A test can so set up a bank and compare what is stored after a
 * window has run.
 */
#pragma once
// The time bank's rows in the test office of RV-TIME: withdrawals and opening balances added on
// the test thread's own connection.

#include <string>

#include "time/tests/entry_office.h"

namespace rvtime::testing {

// Tests name just the fields that differ; designated initializers must follow the order declared
// here.
struct Withdrawal {
    long id;
    const char* kind = "V";
    const char* use = "U";
    const char* hours = "1";
    int period = 3;
    long settled = 0;
    long employee = 12;
    long year = 2026;
    int day = 10;
    const char* text = "";
};

inline void withdrawal(const Withdrawal& w) {
    addRow(TraUt, [&] {
        TRU.ID = w.id;
        TRU.AAR = w.year;
        TRU.PERIODE = w.period;
        // The period doubles as the month, so period 3 with day 10 gives 10 March; it must be 1 to
        // 12.
        TRU.DATO = rv::makeDate(w.day, w.period, static_cast<int>(w.year));
        TRU.ANSATTNR = w.employee;
        TRU.TRAKAT = w.kind;
        TRU.BRUK = w.use;
        TRU.ANTALL = dec(w.hours);
        TRU.OVERDATO = w.settled;
        TRU.TEKST = w.text;
    });
}

inline void balance(long id, long employee, long year, const char* v, const char* o = "0", const char* a = "0", const char* f = "0") {
    addRow(TraUtSal, [&] {
        TUS.ID = id;
        TUS.ANSATTNR = employee;
        TUS.AAR = year;
        TUS.ANTALL_V = dec(v);
        TUS.ANTALL_O = dec(o);
        TUS.ANTALL_A = dec(a);
        TUS.ANTALL_F = dec(f);
    });
}

struct StoredWithdrawal {
    long id;
    std::string kind, use;
    Dec hours;
    long settled;
};
// The rows come in id order, so a test may pick one by its index.
inline std::vector<StoredWithdrawal> withdrawals() {
    std::vector<StoredWithdrawal> out;
    rvframe::testing::eachRecord(TraUt, TraUt_Fields::KEY_ID, [&] {
        out.push_back({static_cast<long>(Dec(TRU.ID).toInt()), TRU.TRAKAT.clip(), TRU.BRUK.clip(), Dec(TRU.ANTALL), TRU.OVERDATO});
    });
    return out;
}

}  // namespace rvtime::testing
