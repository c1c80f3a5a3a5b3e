#pragma once
// Merge commands for the tests: a plain one with its blank flags, and one in fill mode.

#include "runtime/office/merge.h"

namespace rv::office::testing {

inline MergeCommand plainCommand(const char* start, const char* end, bool blankBefore = false, bool blankAfter = false) {
    MergeCommand c;
    c.start = start;
    c.end = end;
    c.blankBefore = blankBefore;
    c.blankAfter = blankAfter;
    return c;
}

inline MergeCommand fillCommand(const char* start, const char* end, const char* fillCharacter) {
    MergeCommand c = plainCommand(start, end);
    c.fill = true;
    c.fillCharacter = fillCharacter;
    return c;
}

}  // namespace rv::office::testing
