#pragma once
// The copies of the methodology tree: a whole methodology into a new general or special one, one
// heading with everything below it beside its source, and one task in place. Each reads the whole
// source first (so no read meets a row being added) and then writes everything in one short
// transaction, every id drawn fresh; a failure rolls everything back and is told.
//
// The windows that ask for them, KOPIER_METWIN, KOPIER_TNWIN and KOPIER_TASK, and the picker of
// the general methodologies, SELECTMET.

#include <string>
#include <string_view>

#include "data/forms/browse.h"
#include "runtime/base/decimal.h"

namespace rvtasks {

// What a copy of a whole methodology is asked to do.
struct MethodologyCopy {
    rv::Dec source;
    std::string sourceType = "G";  // "G", "S", or "H" (a general one fetched into an assignment's window)
    std::string target = "G";      // "G" or "S"
    std::string name;              // the new methodology's name
    long customer = 0;             // target "S": the new methodology's customer, assignment and context
    rv::Dec assignment;
    long employee = 0;
    rv::Dec document;
    long baseDate = 0;  // source "G" or "H": the deadlines as days from this date
    int days = 0;       // source "S": the deadlines moved by this many days
    long responsible = 0, performer = 0;  // chosen in the window (0 none)
};

// What a heading copy is asked to do: the heading path of the node copied (the deepest heading
// not 0 is the source), its methodology, the context numbers and the copy's name and sort text.
struct HeadingCopy {
    rv::Dec methodology, level1, level2, level3;
    long customer = 0;
    rv::Dec assignment;
    long employee = 0;
    rv::Dec document;
    std::string name, sort;
    bool withTemplates = true;  // copy code "K": the tasks' template links too
};

enum class CopyResult { Done, NotFound, NotOwner, Failed };

// The copies, on the caller's thread. Failed after a read or write error, told (nothing written);
// NotOwner (told) when the user does not own the methodology added to; NotFound (nothing to copy).
// `made` is the new methodology's, heading's or task's id.
CopyResult copyMethodology(const MethodologyCopy& what, rv::Dec* made = nullptr);
CopyResult copyHeading(const HeadingCopy& what, rv::Dec* made = nullptr);
CopyResult copyTask(const rv::Dec& source, const std::string& name, const std::string& sort, rv::Dec* made = nullptr);

// "Kopi av " and the text without trailing blanks, cut to `width` characters as stored.
std::string copyName(const std::string& text, size_t width);

// The fault point of every copy after its first rows are added, before the rest.
inline constexpr std::string_view kCopyHalfWayFault = "tasks.copy.halfway";

void KOPIER_METWIN();
void KOPIER_TNWIN();
void KOPIER_TASK();

// SELECTMET: the active general methodologies by sort text, name and id.
const rvforms::BrowseDecl& methodologyPicker();
void SELECTMET();

}  // namespace rvtasks
