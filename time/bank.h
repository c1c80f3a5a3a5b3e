#pragma once
// The time bank of one employee and year: the opening balances (TraUtSal), the hours registered
// (TRAKART) and the withdrawals (TraUt) added up per kind of hours, up to and in one period.
//
// DANN_UTTAKGRUNNLAG builds the figures of one run and returns them: every run has its own, so
// that an overview on one thread and a balance fetch on another never see each other's sums.
// The tables are read on the calling thread (opened there for the run).

#include <string>

#include "runtime/base/decimal.h"

namespace rvtime {

// The kinds of hours, in the order of the balance row: Vanlig (variable time), Mertid, Overtid,
// Ferie, Avspasering, Sykdom, Syk m/ref.
enum BankKind { kV, kM, kO, kF, kA, kS, kR, kBankKinds };
// The kind of a category letter ("V" ... "R"), or kBankKinds for any other letter.
int bankKind(const std::string& letter);

using BankHours = rv::Decimal<11, 2>;

struct BankFigures {
    std::string name;  // the employee's name, blank when the card is missing
    // Per kind: opening balance, registered (F and A negated), available (opening + registered);
    // withdrawals set off, to be paid out and paid out, of the run's period and of the year so
    // far, with their totals; and what remains (available + the year's withdrawals).
    BankHours OPEN[kBankKinds], TRA[kBankKinds], DISP[kBankKinds];
    BankHours PERM[kBankKinds], PERU[kBankKinds], PERB[kBankKinds], PERTOT[kBankKinds];
    BankHours AARM[kBankKinds], AARU[kBankKinds], AARB[kBankKinds], AARTOT[kBankKinds];
    BankHours REST[kBankKinds];
    // The group "Variabel tid": V, M, S and R together (set off: V and M).
    BankHours OPEN_SUM, TRA_SUM, DISP_SUM, REST_SUM, UTTAK_SUM;
    BankHours TRU_PERMSUM, TRU_PERUSUM, TRU_PERBSUM, TRU_PERTOTSUM;
    BankHours TRU_AARMSUM, TRU_AARUSUM, TRU_AARBSUM, TRU_AARTOTSUM;
    int readError = 0;  // a read that failed other than at the end (the figures stop there)
};

struct BankRun {
    long employee = 0;
    long year = 0;
    long period = 99;  // 99: the whole year
};

BankFigures DANN_UTTAKGRUNNLAG(const BankRun& run);

}  // namespace rvtime
