#pragma once
// The open postings (open items) of a customer as the accounting system InfoEasy keeps them: a text
// file of CR LF lines that the accounting system writes into its own folder, read here and never
// written or made.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/base/decimal.h"

namespace rvauxiliaries {

// One line of the file, its fields at fixed positions (1 = the first character): the account at
// 5-10, the posting date at 11-18, the invoice number at 19-27, the remaining amount at 122-135,
// the due date at 162-169 and the assignment at 245-250. A field the line is too short for, a
// number that is none and a date that is no valid year-month-day read as 0.
struct OpenPosting {
    int32_t date = 0;  // day numbers
    int32_t due = 0;
    long account = 0, invoice = 0, assignment = 0;
    rv::Dec amount = rv::Dec::fromUnits(0, 2);
};
OpenPosting parseOpenPosting(std::string_view line);

// The customer's postings: those on the customer's account and those on the account two numbers
// above it, each in posting-date order (the file's order within a date), with their totals.
// Postings with a remaining amount of 0 are left out.
struct OpenPostings {
    std::vector<OpenPosting> first, second;
    rv::Dec firstTotal = rv::Dec::fromUnits(0, 2), secondTotal = rv::Dec::fromUnits(0, 2);
};

// Reads the file `file` (opened for reading only through the binary-file driver, in blocks of
// 65000 bytes; a line over a block's end is joined with the rest; text after the last CR LF is no
// line) for `customer`, with `assignment` only its lines. 0, or the code of the failed open or
// read (2 when the file is missing: it is never made).
int readOpenPostings(const std::string& file, long customer, std::optional<long> assignment, OpenPostings& out);

}  // namespace rvauxiliaries
