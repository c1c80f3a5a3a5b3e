/*
 * Works out one employee's time bank for a year up to a given period. It takes the opening
 * balances, adds the registered hours, then the withdrawals split by use and settlement, and last
 * derives totals and remainders from these arrays. The arrays share one index per kind of hours,
 * which bankKind finds from the letter. A failed read does not stop the calculation but is
 * returned in readError, so a caller must look at that before using the figures.
 */
#include "time/bank.h"

#include "core/lookups/ini_keys.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "runtime/base/errors.h"

namespace rvtime {

using namespace rvdb;
using rv::Dec;

int bankKind(const std::string& letter) {
    // The place in this text is the array index, so "V" gives 0 and "F" gives 3, and the order
    // must match the k constants. Empty, longer or unknown text gives kBankKinds, which is one
    // past the last index and must be tested before use.
    static const char kLetters[] = "VMOFASR";
    if (letter.size() != 1) return kBankKinds;
    for (int k = 0; k < kBankKinds; ++k)
        if (kLetters[k] == letter[0]) return k;
    return kBankKinds;
}

BankFigures DANN_UTTAKGRUNNLAG(const BankRun& run) {
    BankFigures f;
    rvint::TableUse use{Tansatt, TRAKART, TraUt, TraUtSal};
    if (!use.ok()) {
        f.readError = rv::err::FileNotOpen;
        return f;
    }
    // Which of the registered V, S and R hours count: the employee's settings.
    using namespace rvlookup::empkey;
    // These settings affect only the registered hours; opening balances and withdrawals of the
    // same kinds count regardless.
    const bool countV = rvlookup::keyValueFor(Var_SalV, run.employee, "") == "1";
    const bool countS = rvlookup::keyValueFor(Var_SalS, run.employee, "") == "1";
    const bool countR = rvlookup::keyValueFor(Var_SalR, run.employee, "") == "1";

    Tansatt.clearRecord();
    TAN.ANSATTNR = run.employee;
    if (Tansatt.get(ANSKART_Fields::ANSATT_KEY) == 0) f.name = TAN.ANSATTNAVN.clip();

    TraUtSal.clearRecord();
    TUS.ANSATTNR = run.employee;
    TUS.AAR = run.year;
    if (TraUtSal.get(TraUtSal_Fields::AnsAarKey) == 0) {
        f.OPEN[kV] = Dec(TUS.ANTALL_V);
        f.OPEN[kM] = Dec(TUS.ANTALL_M);
        f.OPEN[kO] = Dec(TUS.ANTALL_O);
        f.OPEN[kF] = Dec(TUS.ANTALL_F);
        f.OPEN[kA] = Dec(TUS.ANTALL_A);
        f.OPEN[kS] = Dec(TUS.ANTALL_S);
        f.OPEN[kR] = Dec(TUS.ANTALL_R);
    }

    // Registered hours of the year up to the run's period: the three fields tested and summed
    // read alone.
    rv::storage::Table& tra = TRAKART.table();
    static const std::vector<int> summed = {tra.def().fieldIndex("TRAKAT"), tra.def().fieldIndex("TRATIMER"),
                                            tra.def().fieldIndex("TRAPERIODE")};
    tra.project(summed);
    tra.clearRecord();
    TRA.TRAAAR = run.year;
    TRA.TRAANSATTNR = run.employee;
    tra.setFrom(TRAKART_Fields::KEY_L8);
    for (;;) {
        const int r = tra.next();
        if (r != 0) {
            if (r != rv::err::RecordNotAvailable) f.readError = r;
            break;
        }
        if (TRA.TRAAAR != run.year || TRA.TRAANSATTNR != run.employee) break;
        // Skips the row instead of ending the loop, so the sum does not depend on the rows coming
        // in order of period.
        if (TRA.TRAPERIODE > run.period) continue;
        const int k = bankKind(TRA.TRAKAT.clip());
        if (k == kBankKinds) continue;
        if ((k == kV && !countV) || (k == kS && !countS) || (k == kR && !countR)) continue;
        f.TRA[k] += Dec(TRA.TRATIMER);
    }
    // The error state is saved around the reset of the field selection, so that call cannot
    // replace what the reading left.
    const rv::ErrorState read = rv::errorState();
    tra.project({});
    rv::restoreErrorState(read);
    // Registered A and F hours draw on the bank, so their sign is turned: an opening of 25 in F
    // with 5 registered gives -5 here and 20 in DISP.
    f.TRA[kA] = -Dec(f.TRA[kA]);
    f.TRA[kF] = -Dec(f.TRA[kF]);

    // Withdrawals of the year, each with its sign, by use and settlement.
    rv::storage::Table& tru = TraUt.table();
    tru.clearRecord();
    TRU.ANSATTNR = run.employee;
    TRU.AAR = run.year;
    tru.setFrom(TraUt_Fields::Vis_Key);
    for (;;) {
        const int r = tru.next();
        if (r != 0) {
            if (r != rv::err::RecordNotAvailable) f.readError = r;
            break;
        }
        if (TRU.ANSATTNR != run.employee || TRU.AAR != run.year) break;
        const int k = bankKind(TRU.TRAKAT.clip());
        BankHours *year = nullptr, *period = nullptr;
        if (TRU.BRUK == "M") {
            if (k == kV || k == kM || k == kO || k == kF || k == kA) year = f.AARM, period = f.PERM;
        } else if (TRU.BRUK == "U") {
            // A use of "U" is split by OVERDATO: 0 goes to the U arrays and a date to the B
            // arrays. Unknown letters and kinds that do not fit the use leave year null, and the
            // row is skipped before any indexing.
            if (k == kV || k == kM || k == kO || k == kS || k == kR) {
                if (TRU.OVERDATO == 0) year = f.AARU, period = f.PERU;
                else year = f.AARB, period = f.PERB;
            }
        }
        if (!year) continue;
        const Dec hours(TRU.ANTALL);
        // For a run of period 6, a row of period 4 counts in the year only, one of period 6 in
        // both, and one of period 7 in neither.
        if (TRU.PERIODE <= run.period) year[k] += hours;
        if (TRU.PERIODE == run.period) period[k] += hours;
    }

    for (int k = 0; k < kBankKinds; ++k) {
        f.PERTOT[k] = f.PERM[k] + f.PERU[k] + f.PERB[k];
        f.AARTOT[k] = f.AARM[k] + f.AARU[k] + f.AARB[k];
        f.DISP[k] = f.OPEN[k] + f.TRA[k];
        // Withdrawals carry their own sign and are therefore added: opening 10, registered 20 and
        // withdrawn -8 give DISP 30 and REST 22.
        f.REST[k] = f.DISP[k] + f.AARTOT[k];
    }
    // The sums cover V, M, S and R; O, F and A are found only in the arrays.
    auto group = [](const BankHours* v) { return Dec(v[kV]) + v[kM] + v[kS] + v[kR]; };
    f.OPEN_SUM = group(f.OPEN);
    f.TRA_SUM = group(f.TRA);
    f.DISP_SUM = group(f.DISP);
    f.REST_SUM = group(f.REST);
    f.UTTAK_SUM = f.TRU_AARTOTSUM = group(f.AARTOT);
    f.TRU_PERMSUM = f.PERM[kV] + f.PERM[kM];
    f.TRU_AARMSUM = f.AARM[kV] + f.AARM[kM];
    f.TRU_PERUSUM = group(f.PERU);
    f.TRU_AARUSUM = group(f.AARU);
    f.TRU_PERBSUM = group(f.PERB);
    f.TRU_AARBSUM = group(f.AARB);
    f.TRU_PERTOTSUM = group(f.PERTOT);
    rv::clearError();
    return f;
}

}  // namespace rvtime
