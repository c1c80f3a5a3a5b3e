#pragma once
// Opening tables the way every procedure does, and the browse-list scroll-bar stops.

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/base/decimal.h"
#include "runtime/storage/tableref.h"

namespace rvint {

inline constexpr int kOpenModeDefault = 0x42;  // read/write, deny none

// Opens the table (creating it when missing and overrideCreate is 1, rebuilding its keys when the
// user agrees), or ends the program with a numbered message. 0 with the table open; 1 when another
// station's lock outlasted the wait (message 34 with "Create", "Rebuild" or "Open" and the disk
// name): the table is not open, and the calling procedure ends without it.
int CHECKOPEN(const rv::storage::TableRef& table, int overrideCreate = -1, int overrideOpenMode = -1);
int CHECKOPEN(rv::storage::Table& table, int overrideCreate = -1, int overrideOpenMode = -1);

// The transaction that a routine opens its tables for (the update and delete routines' first
// step): the operation word of message 34 ("Update", "Delete"), the table the transaction is told
// by (the parent's label) and how long it waits for another station's transaction.
struct TransactionFrame {
    const char* operation;
    std::string table;
    int waitMs;
};
// CHECKOPEN(table, 1) for a table of that transaction: a table that must be created waits for
// another station's transaction no longer than the transaction itself would, and a lock that
// outlasts the wait is told as the transaction's (message 34 with the frame's operation and
// table); 1 then, no halt.
int CHECKOPEN(rv::storage::Table& table, const TransactionFrame& frame);
// The transaction could not begin (or a table of it be made) within its wait: the error saved
// (SAVEERRORSTATE) and message 34 with the frame's operation and table; 1.
int refuseTransaction(const TransactionFrame& frame);

// Browse stops over numeric keys, in exact decimals: call n (0..99) gives low + n × step, the step
// (high − low) / 99 with up to 12 decimals; call 0 gives exactly low and call 99 exactly high, so
// an 18-digit key keeps every digit.
void SETUP_NUMSTEPS(const rv::Dec& low, const rv::Dec& high);
rv::Dec NEXT_NUMSTEP();
// Browse stops over text keys (UTF-8 in and out; the key text is Windows-1252 inside).
void SETUP_TEXTSTEPS(std::string_view low, std::string_view high, int size, int flags = 1);
std::string NEXT_TEXTSTEP();
void ADD_STEPCHAR(unsigned char c);  // a Windows-1252 character code

// The stop state, one set per process, written by the set-up calls and read by the next-step calls.
// Texts here are Windows-1252. Values are 64-bit: four digits in base 256 do not fit in 32 bits.
struct NumStepState {
    rv::Dec lowLimit;
    rv::Dec highLimit;
    rv::Dec stepValue;
    int64_t currentStep = 0;
};
struct TextStepState {
    std::string sortCharacters;  // in character-code order; a character's digit is its position (1 = first)
    std::string stringRoot;      // the common beginning of the two limits
    std::string lowString;       // the four characters after it in each limit
    std::string highString;
    int64_t lowValue = 0;
    int64_t highValue = 0;
    int64_t stepValue = 0;
    int64_t currentStep = 0;
};
const NumStepState& numStepState();
const TextStepState& textStepState();

}  // namespace rvint
