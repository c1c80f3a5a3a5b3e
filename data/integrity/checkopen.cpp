#include "data/integrity/checkopen.h"

#include <algorithm>

#include "data/integrity/messages.h"
#include "runtime/base/collation.h"
#include "runtime/base/errors.h"
#include "runtime/base/text.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/threads.h"

namespace rvint {
namespace {

using rv::storage::Table;

// Ends the program when a message that halts did not (it never returns in a working system).
[[noreturn]] void endProgram(const std::string& text) { rv::ui::halt(1, text); }

// Another station's transaction that outlasts the wait is no reason to end the program: the
// procedure is told (message 34, about this table's own step or the transaction it opens the
// table for) and goes on without the table.
bool toldLockedOut(int rc, std::string_view operation, const std::string& name, const TransactionFrame* frame) {
    if (rc != rv::err::FileLocked) return false;
    if (frame)
        refuseTransaction(*frame);  // as the transaction's own begin tells it
    else
        STANDARDWARNING(34, operation, name);
    return true;
}

int checkOpen(Table& table, int overrideCreate, int overrideOpenMode, const TransactionFrame* frame = nullptr) {
    const int mode = overrideOpenMode >= 0 ? overrideOpenMode : kOpenModeDefault;
    const std::string name = table.def().currentDiskName();
    auto lockedOut = [&](int rc, std::string_view operation) { return toldLockedOut(rc, operation, name, frame); };

    int rc = table.open(mode);
    if (rc == rv::err::FileLocked) rc = table.open(mode);  // locked: once more

    switch (rc) {
        case rv::err::None:
        case rv::err::FileAlreadyOpen:
            return 0;
        case rv::err::FileNotFound:
            if (overrideCreate < 0) break;  // omitted: the table cannot be opened
            rc = overrideCreate != 1 ? rv::err::FileNotFound : frame ? table.create(frame->waitMs) : table.create();
            if (lockedOut(rc, "Create")) return 1;
            if (rc != 0) {
                STANDARDWARNING(4, name);
                endProgram("File Creation Error!");
            }
            if (table.open(mode) == 0) return 0;  // a new table is empty: nothing is written into it
            STANDARDWARNING(5, name);
            endProgram("File Creation Error!");
        case rv::err::RebuildKeys:
            if (STANDARDWARNING(2, name) != rv::ui::button::Yes) endProgram("Invalid Key!");
            rc = table.buildKeys();
            if (lockedOut(rc, "Rebuild")) return 1;
            if (rc != 0) {
                STANDARDWARNING(3, name);
                endProgram("Error Rebuilding Key!");
            }
            rc = table.open(mode);
            break;
        case rv::err::InvalidRecordDeclaration:
            STANDARDWARNING(1, name);
            endProgram("Invalid File!");
        default:
            break;
    }
    if (rc == rv::err::None) return 0;
    if (lockedOut(rc, "Open")) return 1;
    STANDARDWARNING(30, name);  // shows the open's error, still in the thread's error state
    rv::ui::halt(1, "Disk Error");
}

// ---- browse stops ----

constexpr int kMaxSortCharacters = 255;
constexpr int kStepCount = 100;  // stops 0 .. 99
constexpr int kLastStep = kStepCount - 1;
constexpr size_t kEndLength = 4;  // the characters after the common beginning

// In this order; Windows-1252.
constexpr std::string_view kOverrideCharacters = "`!\"\xA3$%^&*()'-=_+][#;~@:/.,?\\| ";
static_assert(kOverrideCharacters.size() == 30);

NumStepState numState;
TextStepState textState;

// Windows-1252 text without trailing blanks.
std::string_view rtrim(std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// A character's digit: the position among the sort characters (1 for the first) of the one that
// weighs as it does, 0 for none.
int64_t digitOf(unsigned char c) {
    const std::string& chars = textState.sortCharacters;
    for (size_t i = 0; i < chars.size(); ++i)
        if (rv::sortWeight(static_cast<unsigned char>(chars[i])) == rv::sortWeight(c)) return static_cast<int64_t>(i) + 1;
    return 0;
}

// Four characters read as a number of four digits in base (sort characters + 1), first most
// significant; positions beyond the text without trailing blanks count 0.
int64_t valueOf(std::string_view four) {
    const int64_t base = static_cast<int64_t>(textState.sortCharacters.size()) + 1;
    const std::string_view text = rtrim(four);
    int64_t value = 0;
    for (size_t i = 0; i < kEndLength; ++i)
        value = value * base + (i < text.size() ? digitOf(static_cast<unsigned char>(text[i])) : 0);
    return value;
}

// The value written back as four digits, least significant first, each in front of the others; a
// digit 0 adds nothing.
std::string charactersOf(int64_t value) {
    const int64_t base = static_cast<int64_t>(textState.sortCharacters.size()) + 1;
    std::string out;
    for (size_t i = 0; i < kEndLength; ++i) {
        int64_t d = value % base;
        if (d < 0) d += base;
        value = (value - d) / base;
        if (d != 0) out.insert(out.begin(), textState.sortCharacters[static_cast<size_t>(d - 1)]);
    }
    return out;
}

std::string padded(std::string s, size_t n) {
    if (s.size() < n) s.append(n - s.size(), ' ');
    return s;
}

}  // namespace

int CHECKOPEN(const rv::storage::TableRef& table, int overrideCreate, int overrideOpenMode) {
    return checkOpen(table.table(), overrideCreate, overrideOpenMode);
}

int CHECKOPEN(rv::storage::Table& table, int overrideCreate, int overrideOpenMode) {
    return checkOpen(table, overrideCreate, overrideOpenMode);
}

int CHECKOPEN(rv::storage::Table& table, const TransactionFrame& frame) { return checkOpen(table, 1, -1, &frame); }

int refuseTransaction(const TransactionFrame& frame) {
    SAVEERRORSTATE();
    STANDARDWARNING(34, frame.operation, frame.table);
    return 1;
}

const NumStepState& numStepState() { return numState; }
const TextStepState& textStepState() { return textState; }

void SETUP_NUMSTEPS(const rv::Dec& low, const rv::Dec& high) {
    numState.lowLimit = low;
    numState.highLimit = high;
    numState.stepValue = (high - low) / kLastStep;
    numState.currentStep = 0;
}

rv::Dec NEXT_NUMSTEP() {
    const int64_t n = numState.currentStep++;
    if (n == 0) return numState.lowLimit;
    if (n == kLastStep) return numState.highLimit;
    return numState.lowLimit + numState.stepValue * n;
}

void ADD_STEPCHAR(unsigned char c) {
    if (textState.sortCharacters.size() < kMaxSortCharacters) textState.sortCharacters += static_cast<char>(c);
}

void SETUP_TEXTSTEPS(std::string_view low, std::string_view high, int size, int flags) {
    // 1. The sort characters, taken in character-code order.
    textState.sortCharacters.clear();
    for (int code = 1; code <= 255; ++code) {
        const auto c = static_cast<unsigned char>(code);
        bool take;
        if (rv::isDigitAnsi(c))  // exactly "0123456789"
            take = (flags & 4) != 0;
        else if (kOverrideCharacters.find(static_cast<char>(c)) != std::string_view::npos)
            take = (flags & 2) != 0;
        else
            take = rv::isLetterAnsi(c) && (flags & 1) != 0 && (rv::isUpperAnsi(c) || (flags & 8) != 0);
        if (take) ADD_STEPCHAR(c);
    }
    // In key order: the Norwegian weights of the storage collation (... Z Æ Ø Å), characters that
    // weigh the same (A and À) being one step, so that the stops fall where the keys sort.
    std::string& chars = textState.sortCharacters;
    auto weight = [](char c) { return rv::sortWeight(static_cast<unsigned char>(c)); };
    std::stable_sort(chars.begin(), chars.end(), [&](char a, char b) { return weight(a) < weight(b); });
    chars.erase(std::unique(chars.begin(), chars.end(), [&](char a, char b) { return weight(a) == weight(b); }), chars.end());

    // 2. Both limits cut to the key's size (and blank-padded to it, as a key field is); a short
    // high limit is filled up with the highest sort character.
    const size_t n = static_cast<size_t>(std::clamp(size, 0, 255));
    std::string lo = padded(rv::utf8ToAnsi(low).substr(0, n), n);
    std::string hi = rv::utf8ToAnsi(high).substr(0, n);
    hi.resize(rtrim(hi).size());
    if (hi.size() < n)
        hi.append(n - hi.size(), textState.sortCharacters.empty() ? ' ' : textState.sortCharacters.back());

    // 3. The common beginning and the four characters after it.
    size_t root = 0;
    while (root < n && lo[root] == hi[root]) ++root;
    textState.stringRoot = lo.substr(0, root);
    textState.lowString = padded(lo.substr(root, kEndLength), kEndLength);
    textState.highString = padded(hi.substr(root, kEndLength), kEndLength);
    if ((flags & 1) != 0 && (flags & 8) == 0) {
        rv::upperAnsiInPlace(textState.lowString.data(), textState.lowString.size());
        rv::upperAnsiInPlace(textState.highString.data(), textState.highString.size());
    }

    // 4., 5. Their values and the step (truncated towards zero, so every stop lies between them).
    textState.lowValue = valueOf(textState.lowString);
    textState.highValue = valueOf(textState.highString);
    textState.stepValue = (textState.highValue - textState.lowValue) / kLastStep;
    textState.currentStep = 0;
}

std::string NEXT_TEXTSTEP() {
    const int64_t n = textState.currentStep++;
    std::string end;
    if (n == 0)
        end = textState.lowString;
    else if (n == kLastStep)
        end = textState.highString;
    else
        end = charactersOf(textState.lowValue + textState.stepValue * n);
    return rv::ansiToUtf8(textState.stringRoot + padded(std::move(end), kEndLength));
}

}  // namespace rvint
