// The demo office's time bank: this year's opening balances of both users, withdrawals of the
// current month and the one before (set off, to be paid out, one paid out), Kari's ordinary hours
// counted in her bank, and Kari's rights to keep balances and settle payouts in RV-TIME.

#include <algorithm>
#include <string>

#include "core/frame/demo/rows.h"
#include "core/lookups/settings_rows.h"
#include "rvdb/dictionary.h"
#include "runtime/base/dates.h"
#include "runtime/base/decimal.h"
#include "runtime/base/ini.h"

namespace rvframe::demo {

using namespace rvdb;

void addTimeBankRows(const std::string& systemIni) {
    const int32_t today = rv::today();
    const int year = rv::yearOf(today), month = rv::monthOf(today);
    const int before = month > 1 ? month - 1 : 1;
    struct Balance {
        long id, employee;
        const char *variable, *overtime, *lieu, *holiday;
    };
    for (const Balance& b : {Balance{9001, 12, "12.50", "8", "0", "25"}, Balance{9002, 20, "-3.50", "0", "4", "25"}})
        addRecord(TraUtSal, [&] {
            TUS.ID = b.id;
            TUS.AAR = year;
            TUS.ANSATTNR = b.employee;
            TUS.ANTALL_V = *rv::Dec::parse(b.variable);
            TUS.ANTALL_O = *rv::Dec::parse(b.overtime);
            TUS.ANTALL_A = *rv::Dec::parse(b.lieu);
            TUS.ANTALL_F = *rv::Dec::parse(b.holiday);
        });
    struct Withdrawal {
        long id, employee;
        int period;
        const char *kind, *use, *hours, *text;
        bool paid;
    };
    const Withdrawal rows[] = {
        {9101, 12, before, "V", "M", "-4", "Fri fredag", false},      {9102, 12, before, "O", "U", "5", "Overtid utbetales", true},
        {9103, 12, month, "V", "U", "3.50", "Til utbetaling", false}, {9104, 12, month, "F", "M", "-7.50", "Feriedag", false},
        {9105, 20, month, "O", "U", "2", "Kveldsarbeid", false},      {9106, 20, month, "A", "M", "-3.75", "Avspasering", false},
    };
    for (const Withdrawal& w : rows)
        addRecord(TraUt, [&] {
            TRU.ID = w.id;
            TRU.AAR = year;
            TRU.PERIODE = w.period;
            TRU.DATO = rv::makeDate(month == w.period ? std::min(rv::dayOf(today), 10) : 15, w.period, year);
            TRU.ANSATTNR = w.employee;
            TRU.TRAKAT = w.kind;
            TRU.BRUK = w.use;
            TRU.ANTALL = *rv::Dec::parse(w.hours);
            TRU.TEKST = w.text;
            TRU.OVERDATO = w.paid ? rv::makeDate(25, w.period, year) : 0;
        });
    rv::putIni("12", "Var_SalV", "1", systemIni);
    openCreating(CCTTG);
    rvlookup::SettingsRow rights(rvlookup::rowkind::TRURIGHT, 12);
    rights.read();
    rights.set("balances", "1");
    rights.set("settlement", "1");
    rights.save();
    CCTTG.close();
}

}  // namespace rvframe::demo
