#include "core/lookups/counters.h"

#include <algorithm>
#include <optional>

#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "runtime/base/decimal.h"
#include "runtime/base/errors.h"

namespace rvlookup {

using namespace rvdb;

namespace {

constexpr size_t kAnswerWidth = 20;
constexpr size_t kCountDigits = 11;  // SYC:IDCOUNT is DECIMAL(11,0)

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
    if (text.empty()) return std::nullopt;
    for (char c : text)
        if (c < '0' || c > '9') return std::nullopt;
    text.remove_prefix(std::min(text.find_first_not_of('0'), text.size()));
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

}  // namespace rvlookup
