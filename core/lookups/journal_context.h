#pragma once
// The "Gjelder:" text of a journal entry: what the entry is tied to, as every window that shows an
// entry builds it (the journal's windows, the object form's journal tab).

#include <string>

#include "runtime/base/decimal.h"

namespace rvlookup {

// What an entry is tied to.
struct JournalTies {
    rv::Dec object;
    long customer = 0;
    rv::Dec assignment;
    rv::Dec document;
    // The assignment line with its number before the text (the one-entry print-out's).
    bool assignmentNumber = false;
};

// "Objekt: " and the object's name; the customer line with the office's term for customer (or the
// single "Objekt og " line when the object is the customer's own); the assignment line with the
// term for assignment (and the number, when asked); "Dokument: " and the first 50 characters of the document's description. Each
// line ends in CR LF; a record that is missing gives no line; the whole is cut at 250. Reads through
// the lookup aliases (the callers' buffers stay).
std::string journalContext(const JournalTies& ties);

// The new journal entry of the journal library, found by name and this signature (rv::findTyped):
// the kind ("SMS" ...), subject and note the caller proposes (blank: none), the context in the
// scratch globals as before; the new entry's id, 0 when nothing was saved.
inline constexpr const char* kJournalEntry = "FRMJOURNAL";
using JournalEntry = rv::Dec(const std::string& kind, const std::string& subject, const std::string& note);
// That entry by name: its answer, or 0 after "not available" while the journal library is missing.
rv::Dec newJournalEntry(const std::string& kind, const std::string& subject, const std::string& note);

}  // namespace rvlookup
