#pragma once
// The journal links of an assignment's file area (JouFil): a link added, the links of a file
// deleted (with the file), the copy of a file recorded by a journal entry and its link, and a
// registered folder's record with the copies of its tree. The files go with their rows whole or
// not at all, whatever moment the process is killed (runtime/storage/exportunit.h).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "docsearch/folders/area.h"
#include "runtime/base/decimal.h"

namespace rvfolders {

// A link of the file's value to a journal entry, its id drawn again while another link holds it:
// 0 or the add's error.
int addLink(const rv::Dec& assignment, const std::string& linkValue, const rv::Dec& entry);
// Every link of the assignment whose value is the file's (compared ignoring case), in one
// transaction: 0 or the error (nothing deleted). With `file` (a native path) the file goes with
// them: its removal is staged in the transaction and carried out after the commit
// (rv::storage::FileSteps), or by the next start when the process ends first; a removal that
// cannot be carried out yet stays pending, told in `unfinished`.
int deleteLinks(const rv::Dec& assignment, const std::string& linkValue, const std::string& file = {},
                std::string* unfinished = nullptr);

// The record of a registered folder (DIRDOC): the claimed folder's reference and path with the
// form's values, its id drawn again while another record holds it, added in one transaction with
// the confirmation of the tree's copies (their notes removed), so that the copies stay exactly when
// the record is there. 0 or the error (nothing added; the copies go with their NewFiles).
struct FolderValues {
    long customer = 0;
    rv::Dec assignment;
    long responsible = 0;
    int32_t date = 0;
    std::string description, mainFile;
};
int addFolderRecord(const FolderValues& v, const std::string& reference, const std::string& folder,
                    std::vector<rv::storage::NewFile>& copies);

// FRMDDO's work once the folder is claimed: the tree of `source` copied into it (copyTree) and
// registered by its record (addFolderRecord, taken under the runtime lock: the copy runs on a
// thread of its own). Anything short of a record, and the copies go and the claimed folder is
// removed again (removeTree). After a kill the next start removes the copies that no record
// registered; their empty folders stay, and a new registration claims the next number.
struct RegisteredCopy {
    CopyResult copy;  // its files handed over (none left in it)
    int error = 0;  // of the record, after a whole copy
    bool registered() const { return copy.kind == CopyResult::Copied && error == 0; }
};
RegisteredCopy registerFolderCopy(const FolderValues& v, const Claim& claim, const std::string& source,
                                  const std::function<bool()>& cancel = {}, const std::function<void(const std::string&)>& progress = {});

// The copy of a file of the area under a new name, with its journal entry and link.
struct FileCopy {
    enum Result { Done, Exists, CopyFailed, WriteFailed } result = Done;
    int error = 0;
    rv::Dec entry;  // the new JOU:ID
};
// Copies `source` onto `target` (made exclusively, so that no file is ever replaced, with the
// office's mode: writable for its owner and the office), then writes in one transaction the journal
// entry (JOU:ID the highest + 1, taken inside it; the subject, the customer, the customer's object,
// the assignment, the note) and its link of the link value. The copy is a new file noted before
// (rv::storage::NewFile), confirmed in that transaction: a failed write removes it again, and after
// a kill the next start does.
FileCopy copyWithEntry(const std::string& source, const std::string& target, const std::string& linkValue,
                       const std::string& subject, long customer, const rv::Dec& assignment, const std::string& note);

}  // namespace rvfolders
