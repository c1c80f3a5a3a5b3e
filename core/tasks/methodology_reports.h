#pragma once
// The methodology reports: the dialog "Skriv metodikk" (RAPMETWIN), the two fills of the work table
// (RAPMETPROC: one row per selected task; RAPMETPROC2: one row per heading position with a mark
// per phase) and the three reports over it (RAPMET: the task list, also as "Vedlegg til avtale";
// RAPMET2: with execution and evaluation, landscape; RAPMET3: the phase overview). One chain on the
// caller's thread: dialog, fill, report, preview; the work table gone when the fill returns.

#include <string>

#include "runtime/base/decimal.h"

namespace rvtasks {

// The options of one run, set by the dialog as it opens and read by the fill and the report.
struct MethodologyReportChoice {
    rv::Dec met, tn1, tn2, tn3;  // the methodology and the selected headings (0 below the node)
    std::string kind;            // "G" general, "S" special
    std::string level;           // the node: "1" the methodology, "2" to "4" a heading of level 1 to 3
    std::string underLevels = "1";  // "1": the tasks of the headings below the node as well
    std::string tasks = "A";        // "A" all, "U" unfinished, "F" done
    std::string internal;           // "1": internal tasks too
    std::string keyOnly;            // "1": key tasks only
    std::string types[3];           // task-type codes to match; empty: no condition
    std::string report = "O";       // "O", "G", "A" or "V"
};

// The run's options on this thread.
inline thread_local MethodologyReportChoice METRAPVALG;

// Whether the task in the TAS buffer passes the selection of `c`.
bool methodologyTaskSelected(const MethodologyReportChoice& c);

// A phase cell with a task's mark ("J" done, "N" not) combined in: empty takes the mark, equal
// marks stay, any mix is "D".
std::string combinedPhaseMark(const std::string& cell, const std::string& mark);

// The fault point of the fills' read of the next task.
inline constexpr const char* kMethodologyFillReadFault = "tasks.methodology.read";

void RAPMETWIN();
void RAPMETPROC();
void RAPMETPROC2();
void RAPMET();
void RAPMET2();
void RAPMET3();

}  // namespace rvtasks
