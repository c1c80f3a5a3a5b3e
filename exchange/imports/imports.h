#pragma once
// What RVEASY and RVUNI bring back from the accounting system, each file through the one import
// path (invoicing/journal/import_path.h): claimed, read strictly, written in one transaction,
// removed after its commit, refused when imported before.
// - expenses (EASY_UTLEGG, UNI_UTLEGG): expense lines through the line store with their voucher
//   number as long text; a line for assignment 0 or for an assignment that does not exist is
//   skipped and named;
// - balances and client funds (EASY_OKINFO, UNI_SALDI): onto the customer card, in an office with
//   one series per employee only the chosen person's customers;
// - internal transactions (EASY_INTERNTRANS): the files KFT<firm>01.TXT, 02, ... of the folder kf
//   beside the export folder, each voucher's quantities summed per activity into priced time lines.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "invoicing/journal/import_path.h"
#include "runtime/base/decimal.h"

namespace rvexchange {

void EASY_UTLEGG();
void UNI_UTLEGG();
void EASY_OKINFO();
void UNI_SALDI();
void EASY_INTERNTRANS();
void registerImports();

// ---- the layouts ---------------------------------------------------------------------------------

enum class ExpenseLayout { Easy, Uni };
struct ExpenseLine {
    int line = 0;
    long year = 0, period = 0;
    int32_t date = 0;
    rv::Dec amount;
    int64_t assignment = 0;
    std::string text, voucher;  // ANSI
    char vat = ' ';             // RVEASY's VAT flag
};
// Reads one line strictly: "" or why it cannot be read.
std::string readExpenseLine(const std::string& text, ExpenseLayout layout, ExpenseLine& out);

struct BalanceLine {
    int line = 0;
    long customer = 0;
    rv::Dec balance, funds;
};
std::string readBalanceLine(const std::string& text, BalanceLine& out);

// One voucher's quantity of one activity in the internal-transaction file.
struct VoucherSum {
    int line = 0;  // the sum's first line
    int64_t assignment = 0;
    int32_t date = 0;
    long activity = 0;
    rv::Dec quantity;
};
// The file's sums in their order; `bad` gets the lines that cannot be read.
std::vector<VoucherSum> voucherSums(const std::vector<std::string>& lines, std::vector<std::string>& bad);

// The folder of the internal-transaction files: the export file's folder's neighbour "kf"
// (.../01/EXPORT01.TXT gives .../kf/), or "" when the export file has another form.
std::string internalFolder(const std::string& exportFile);

// ---- what the imports share (BALIMPORT too) ------------------------------------------------------

// A new time or expense line of an import, written through the line store inside the file's
// transaction (year and period from the date; TRAKAT "K"; not invoiced).
struct ImportedLine {
    int32_t date = 0;
    long year = 0, period = 0;
    int64_t assignment = 0;
    long employee = 0, customer = 0, activity = 0;
    rv::Dec hours, rate, amount, cost;
    std::string text;
    int area = 0;
    int32_t transferred = 0;
};
// 0, or the failure's code.
int addImportedLine(const ImportedLine& l, const std::optional<std::string>& longText = std::nullopt);
// The parse step of an import whose lines stand alone: blank lines passed over, the others (from
// the OEM code page when `oem`) to `read(line, number)`, which gives "" or why the line is bad;
// the bad lines' reasons are "Linje <n>: " + why.
using LineReader = std::function<std::string(const std::string& line, int number)>;
std::function<std::vector<std::string>(const std::vector<std::string>&)> eachLine(bool oem, LineReader read);
// Fetches the assignment into OPP: false when it does not exist.
bool fetchAssignment(int64_t number);
// The line's characters from `from` (0-based), at most `width`; "" past its end.
std::string lineField(const std::string& text, size_t from, size_t width);
bool blankLine(const std::string& text);
std::string clippedText(std::string s);  // without trailing blanks

// ---- one file's import, without its messages (the procedures show them) ------------------------

struct FileImport {
    rvfakt::ImportOutcome outcome;
    int written = 0;                   // lines or customers written
    std::vector<std::string> skipped;  // the lines skipped, with why
};
FileImport importExpenses(const std::string& native, ExpenseLayout layout);
FileImport importBalances(const std::string& native, const char* caption, const char* text);
FileImport importInternal(const std::string& native);

}  // namespace rvexchange
