#pragma once
// The assignment's neighbours: the windows of other libraries and the programs that the assignment
// list's and the assignment form's buttons reach, each by the name its owner registers, with the
// values it is handed; the opening of the assignment's files folder; the mail to its customer; the free-text
// search in its files; and the open-postings file of the accounting system.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/base/decimal.h"

namespace rv::ui {
class Container;
class Control;
}  // namespace rv::ui

namespace rvassignments {

inline constexpr int kNeighbourStack = 25000;

enum class Runs { Here, OwnThread };

// A window reached by name: `handOver` sets the values it takes (GLO: scratch values, GLO_Oppdrag,
// the new-child group), just before the call or the start, and once more as its own thread starts,
// so that a press of another button meanwhile cannot change what it takes. Here: the caller waits
// for it; OwnThread: the caller goes on. False when this build has none (told "not available").
struct Neighbour {
    const char* name;
    Runs runs;
    std::function<void()> handOver;
};
bool reach(const Neighbour& n);

inline constexpr const char* kTasksTip = "Oversikt over oppgaver,\nbåde enkeltstående og fra metodikk";

// An icon button of a strip of neighbour buttons, known by its tip.
rv::ui::Control* neighbourButton(rv::ui::Container& strip, const char* icon, const std::string& tip);

// The new-child hand-over (methodology and task windows): no document, the assignment, its
// customer, and no further number.
void handOverNewChild(const rv::Dec& assignment, long customer);

// "Filmappe": the files folder of the assignment under OPL:FILMAPPE of the firm record in memory,
// made when the root exists, opened through the shell (GLO:RetVal); the two notices otherwise.
void openFilesFolder(const rv::Dec& assignment);

// A new mail to the customer of an assignment: a customer without an e-mail address is told
// first, the hand-off follows all the same. `filedWith` is the assignment the MAPI sender files
// the mail with (0: the firm's standard assignment).
struct CustomerMail {
    rv::Dec objectId;
    long customer = 0;
    rv::Dec assignment;
    long filedWith = 0;
    std::string name, address;
};
void mailCustomer(const CustomerMail& m);
// The hand-off itself: a new mail to the object (0 none) with the customer and the assignment,
// filed by the MAPI sender with `filedWith`; `attachment` and the [CreateMail] keys after To_OPP
// describe a document sent along.
void mailRecipient(const rv::Dec& objectId, long customer, const rv::Dec& assignment, long filedWith,
                   const std::string& attachment = {}, const std::vector<std::pair<std::string, std::string>>& more = {});

// "Fritekstsøk": [RvFind] of RVBruker.ini (Event "File", FileFolder) and the single-use start of
// RvFind, then RVFIND without waiting.
void startFileSearch(const std::string& folder);

}  // namespace rvassignments
