/*
 * Reads, stores, adds and resets the last used numbers of the series in SysCount. Rows are reached
 * through the shared SYC buffer: its key fields are filled in, the row is read over it, and a
 * changed IDCOUNT is written back from it. Failures travel in the thread's error state, which is
 * saved before the tables are let go and restored afterwards. Only setLastNumber opens a
 * transaction of its own, so that its comparison, its check for used numbers and its write belong
 * together.
 */
#include "core/lookups/counters.h"

#include <algorithm>
#include <optional>

#include "data/integrity/helpers.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "runtime/base/decimal.h"
#include "runtime/base/errors.h"

namespace rvlookup {

using namespace rvdb;

namespace {

constexpr size_t kAnswerWidth = 20;
constexpr size_t kCountDigits = 11;  // SYC:IDCOUNT is DECIMAL(11,0)

// The longest number, 11 digits with a minus, takes 12 characters, so the fixed width never cuts
// one.
std::string padded(std::string text) {
    text.resize(kAnswerWidth, ' ');
    return text;
}

// Reads the series' row into the buffer: 0, or the read's error code (the error state holds it).
int readRow(int type, long company, long employee) {
    SYC.CTYPE = type;
    SYC.CCN_ID = company;
    SYC.ANS_ID = employee;
    return SysCount.get(SysCount_Fields::CounterKey);
}

// The code a use that could not open the table leaves: the open's (CHECKOPEN has told the user).
int openFailure() { return rv::errorCode() != 0 ? rv::errorCode() : rv::failWith(rv::err::FileLocked, "SYSCOUNT"); }

// "120", " -7 ", "00042": a whole number with at most the counter's digits.
std::optional<rv::Dec> wholeNumber(std::string_view text) {
    const size_t from = text.find_first_not_of(' ');
    if (from == std::string_view::npos) return std::nullopt;
    text = text.substr(from, text.find_last_not_of(' ') - from + 1);
    const bool negative = text.front() == '-';
    if (negative) text.remove_prefix(1);
    // A minus with nothing after it is no number.
    if (text.empty()) return std::nullopt;
    for (char c : text)
        if (c < '0' || c > '9') return std::nullopt;
    // Leading zeros go before the digits are counted, so "00042" becomes "42". For "0000" nothing
    // but zeros is found, min() takes the whole length, and the empty rest gives 0.
    text.remove_prefix(std::min(text.find_first_not_of('0'), text.size()));
    // The limit also keeps the sum below well inside int64_t.
    if (text.size() > kCountDigits) return std::nullopt;
    int64_t n = 0;
    for (char c : text) n = n * 10 + (c - '0');
    return rv::Dec(negative ? -n : n);
}

}  // namespace

std::string GET_SYSCOUNT(int type, long company, long employee) {
    int rc;
    std::string digits;
    rv::ErrorState failure;
    {
        rvint::TableUse use{SysCount};
        rc = use.ok() ? readRow(type, company, employee) : openFailure();
        if (rc == 0) digits = rv::Dec(SYC.IDCOUNT).toString();
        failure = rv::errorState();
    }  // letting go of the table may change the error state
    if (rc != 0 && rc != rv::err::RecordNotFound) {
        rv::restoreErrorState(failure);
        return padded("");
    }
    // A missing row is an answer and not an error, so its code must not stay behind for the caller
    // to find.
    rv::clearError();
    return padded(rc == 0 ? digits : "x");
}

int UPDATE_SYSCOUNT(int type, long company, long employee, std::string_view value) {
    int result;
    rv::ErrorState state;
    {
        rvint::TableUse use{SysCount};
        if (!use.ok()) {
            openFailure();
            result = rv::err::RecordNotFound;
        } else {
            // The put below writes the row as readRow fetched it, with IDCOUNT alone changed.
            SysCount.clearRecord();
            if (readRow(type, company, employee) != 0) {
                result = rv::err::RecordNotFound;
            } else if (const std::optional<rv::Dec> number = wholeNumber(value)) {
                SYC.IDCOUNT = *number;
                result = SysCount.put() == 0 ? 0 : 1;
            } else {
                result = 1;  // nothing written
            }
        }
        state = rv::errorState();
    }
    rv::restoreErrorState(state);
    return result;
}

// With last = 41, a customer series in steps of ten gives 420; with step 1, or for another type,
// it gives 42.
int64_t nextNumber(int type, int64_t last, int customerStep) {
    return type == counter::Customer && customerStep == 10 ? (last + 1) * 10 : last + 1;
}

// Looks only at the OPL buffer, so the firm record must have been read into it first.
int customerNumberStep() { return OPL.REGNSYST == "EasyRegn" && !(OPL.IKKE_NULL_KNR_EASY == "1") ? 10 : 1; }

namespace {

// A write's result with the thread's error state kept over letting go of the tables.
struct Kept {
    // Starts as Failed, so tables that do not open or a transaction that does not begin need no
    // result of their own.
    CounterWrite result = CounterWrite::Failed;
    rv::ErrorState state;
};

// Whether a record holds `number` as the next number of the series would: 0 none, 1 one does, -1
// the read failed. `usedBy` gets the table's name.
int numberInUse(int type, int64_t number, std::string* usedBy) {
    rv::storage::Table& t = type == counter::Customer ? KUNKART.table() : HistFakt.table();
    // The name is set before the search, so it means something only when the answer is 1.
    if (usedBy) *usedBy = type == counter::Customer ? "KUNKART" : "HistFakt";
    t.clearRecord();
    int rc;
    if (type == counter::Customer) {
        KUN.KUNDENUMMER = static_cast<int32_t>(number);
        rc = t.get(KUNKART_Fields::KUNDENR_KEY);
    } else {
        const int key = type == counter::Journal ? HistFakt_Fields::Key_JourFakt : HistFakt_Fields::Key_FaktNr;
        (type == counter::Journal ? HIS.JOURNALNR : HIS.FAKTURANR) = static_cast<int32_t>(number);
        // The search starts at the number and may land on a later one, hence the comparison:
        // looking for 500 and reading 503 means that 500 is free.
        t.setFrom(key);
        rc = t.next();
        if (rc == 0 && (type == counter::Journal ? HIS.JOURNALNR : HIS.FAKTURANR) != number) rc = rv::err::RecordNotFound;
    }
    if (rc == 0) return 1;
    // Finding nothing is the free case, so its code is cleared; another code stays in the error
    // state to explain the -1.
    if (rc == rv::err::RecordNotFound || rc == 33) {
        rv::clearError();
        return 0;
    }
    return -1;
}

}  // namespace

CounterWrite addCounter(int type, long company, long employee, const rv::Dec& last) {
    Kept k;
    {
        rvint::TableUse use{SysCount};
        if (!use.ok()) {
            openFailure();
        } else {
            SysCount.clearRecord();
            SYC.CTYPE = type;
            SYC.CCN_ID = company;
            SYC.ANS_ID = employee;
            SYC.IDCOUNT = last;
            // A taken id is drawn again inside this call, so a DuplicateKey that still comes back
            // is read as a clash on the series' own key.
            const int rc = rvint::addWithFreshId(SysCount.table(), SysCount_Fields::IDKey,
                                                 [] { SYC.ID = std::stol(rvint::SET_SECID()); });
            if (rc == 0) k.result = CounterWrite::Written;
            else if (rc == rv::err::DuplicateKey) k.result = CounterWrite::Exists;
        }
        k.state = rv::errorState();
    }
    rv::restoreErrorState(k.state);
    return k.result;
}

CounterWrite setLastNumber(int type, long company, long employee, const rv::Dec& expected, const rv::Dec& last,
                           std::string* usedBy) {
    Kept k;
    {
        // For other types there is no table to search, so their last number can be lowered without
        // this check.
        const bool lowerCheck = type == counter::Customer || type == counter::Invoice || type == counter::Journal;
        rvint::TableUse use{SysCount, KUNKART, HistFakt, Opplysn};
        if (!use.ok()) {
            openFailure();
        } else if (rv::storage::beginTransaction({&SysCount.table(), &KUNKART.table(), &HistFakt.table()}) == 0) {
            // The error state is saved first because the rollback may replace the code that
            // explains the failure.
            auto fail = [&](CounterWrite why) {
                const rv::ErrorState s = rv::errorState();
                rv::storage::rollbackTransaction();
                rv::restoreErrorState(s);
                k.result = why;
            };
            SysCount.clearRecord();
            int step = 1;
            if (type == counter::Customer) {
                Opplysn.clearRecord();
                OPL.NR = "1";
                // If the firm record cannot be read, the step stays 1 and the error is cleared, so
                // that it is not taken for a failure of the counter.
                if (Opplysn.get(Opplysn_Fields::Nr_Key) == 0) step = customerNumberStep();
                rv::clearError();
            }
            // Stays 0 unless the number is being lowered and the search runs. Lowering an invoice
            // series from 50 to 40 looks for 41; a customer series with step 10 looks for 410.
            // Raising the number is not checked.
            int taken = 0;
            // The sequence matters: the row is read inside the transaction, then compared with
            // `expected`, then the next number is searched for, and only then is anything written.
            if (readRow(type, company, employee) != 0) {
                fail(CounterWrite::Failed);
            } else if (rv::Dec(SYC.IDCOUNT) != expected) {
                fail(CounterWrite::Changed);
            } else if (last < expected && lowerCheck &&
                       (taken = numberInUse(type, nextNumber(type, last.toInt(), step), usedBy)) != 0) {
                fail(taken > 0 ? CounterWrite::NumberTaken : CounterWrite::Failed);
            } else {
                SYC.IDCOUNT = last;
                // A failed put skips the commit, and either failure rolls the transaction back.
                if (SysCount.put() != 0 || rv::storage::commitTransaction() != 0) fail(CounterWrite::Failed);
                else k.result = CounterWrite::Written;
            }
            if (k.result != CounterWrite::Written) {
                const rv::ErrorState s = rv::errorState();
                // After a failed write SYC may still hold the new number, so the row is read again
                // once the rollback is done. The error of the failure itself is kept over this
                // read.
                readRow(type, company, employee);  // the row as stored
                rv::restoreErrorState(s);
            }
        }
        k.state = rv::errorState();
    }
    rv::restoreErrorState(k.state);
    return k.result;
}

}  // namespace rvlookup
