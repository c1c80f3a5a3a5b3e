#pragma once
// The journal links of an assignment's file area (JouFil): a link added, the links of a file
// deleted, and the copy of a file recorded by a journal entry and its link.

#include <cstdint>
#include <string>

#include "runtime/base/decimal.h"

namespace rvfolders {

// A link of the file's value to a journal entry, its id drawn again while another link holds it:
// 0 or the add's error.
int addLink(const rv::Dec& assignment, const std::string& linkValue, const rv::Dec& entry);
// Every link of the assignment whose value is the file's (compared ignoring case), in one
// transaction: 0 or the error (nothing deleted).
int deleteLinks(const rv::Dec& assignment, const std::string& linkValue);

// The record of a registered folder (DIRDOC): the claimed folder's reference and path with the
// form's values, its id drawn again while another record holds it. 0 or the add's error.
struct FolderValues {
    long customer = 0;
    rv::Dec assignment;
    long responsible = 0;
    int32_t date = 0;
    std::string description, mainFile;
};
int addFolderRecord(const FolderValues& v, const std::string& reference, const std::string& folder);

// The copy of a file of the area under a new name, with its journal entry and link.
struct FileCopy {
    enum Result { Done, Exists, CopyFailed, WriteFailed } result = Done;
    int error = 0;
    rv::Dec entry;  // the new JOU:ID
};
// Copies `source` onto `target` (made exclusively, so that no file is ever replaced, then writable
// for its owner and the office), then writes in one transaction the journal entry (JOU:ID the
// highest + 1, taken inside it; the subject, the customer, the customer's object, the assignment,
// the note) and its link of the link value. A failed write removes the copy again.
FileCopy copyWithEntry(const std::string& source, const std::string& target, const std::string& linkValue,
                       const std::string& subject, long customer, const rv::Dec& assignment, const std::string& note);

}  // namespace rvfolders
