#pragma once
// The recipient lists of a message (namespace rvmail). A message keeps its recipients twice: the
// ID lists (MQ:ToListID, MQ:CCListID, MQ:BCCListID) as the recipient picker returns them, entries
// "text|#id#|" joined by "; " (the text a name and "<address>", or the bare address; the id the
// recipient's OBJ:ID, 0 for none), and the sending lists (MQ:ToList, MQ:CCList, MQ:BCCList), the
// bare addresses joined by "; ". The one codec of the list text, which the compose window, the
// picker and the filing window share.

#include <string>
#include <string_view>
#include <vector>

#include "runtime/base/decimal.h"
#include "runtime/base/text.h"

namespace rvmail {

// The longest list a memo keeps: a longer one is refused whole rather than cut, which could halve
// an address.
inline constexpr size_t kMaxRecipientList = 8192;

// One entry of a list.
struct Recipient {
    std::string kind;   // "TO", "CC", "BCC"
    std::string text;   // the display text
    std::string email;  // the address
    rv::Dec id;         // the recipient's object, 0 for none
    bool operator==(const Recipient&) const = default;
};

// An entry without the "|#" marker: the compose window keeps it with a blank address, the picker
// takes its whole text as the address (also of an entry whose "|#" has no "#|" after it, id 0).
enum class Unmarked { BlankAddress, WholeText };

// The entries of a list text in order: split at every ";" (blanks before an entry ignored, a
// trailing "; " giving nothing); an entry "text|#id#|" gives its text, its id and the address
// between the first "<" and ">" of the text (the whole text without one); an entry with a blank
// text is left out.
std::vector<Recipient> parseRecipients(std::string_view list, std::string_view kind, Unmarked unmarked);
// A text without the blanks that end it (rvmail's callers say clipped()).
using rv::clipped;
// The address of a display text: between its first "<" and the first ">" after it, else the whole
// text (its trailing blanks removed).
std::string addressOf(std::string_view text);
// One entry as the list writes it: "text|#id#|".
std::string recipientEntry(std::string_view text, const rv::Dec& id);
// Entries joined by "; ".
std::string joinEntries(const std::vector<Recipient>& recipients);
// The addresses of one kind joined by "; " (a recipient without an address adds nothing).
std::string sendingList(const std::vector<Recipient>& recipients, std::string_view kind);
// Whether a list text fits its memo (Windows-1252 characters).
bool fitsRecipientMemo(std::string_view list);

// The compose window's working queue of recipients (LOC:TOQ), one row per recipient of any kind in
// the order added, over MailQ's buffer of the thread.
class RecipientQueue {
public:
    // SENDTOQ: the ID list of `kind` from MailQ's buffer; that kind's rows leave the queue.
    std::string send(std::string_view kind);
    // RECEIVETOQ: `passed` becomes the ID list of `kind`, its entries the kind's rows, and the
    // three sending lists are made again from the whole queue. A list longer than a memo keeps is
    // refused (false): the kind's old list and rows stay.
    bool receive(std::string_view kind, std::string_view passed);
    // SENDTOQ and RECEIVETOQ for "TO", "CC" and "BCC": the queue from the stored ID lists.
    void load();
    const std::vector<Recipient>& rows() const { return rows_; }

private:
    void rebuildSendingLists();
    std::vector<Recipient> rows_;
};

}  // namespace rvmail
