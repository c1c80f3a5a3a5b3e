#pragma once
// The recipient picker "Velg navn" (SENDTOWIN) and its rules (namespace rvmail): one kind's
// recipient list in, the list chosen out. The rules are here apart from the window so that each
// reads as a table of cases in its test.
//
//   GLO.TMP_ID = MQ.DOKOPP;                      // the mail's assignment, read and cleared at once
//   const std::string chosen = SENDTOWIN(list);  // OK: the list rebuilt; else the list clipped

#include <string>
#include <string_view>
#include <vector>

#include "mail/client/recipients.h"
#include "runtime/base/decimal.h"

namespace rvmail {

// The most recipients one list takes from the picker, and the longest recipient text.
inline constexpr size_t kMaxChosen = 50;
inline constexpr size_t kMaxRecipientText = 255;

// The address rule. Invalid: fewer than 6 characters, "-" last, no "@", no ".", "@-", one of
// ! # $ % ^ & * ( ) ? " or a blank, or a control character (CR and LF would reach the mail's
// headers), or a ";" (it would split the list text in two). Unusual: valid, but with æ, ø, å,
// Æ, Ø or Å, which the user is warned of.
enum class AddressCheck { Valid, Unusual, Invalid };
AddressCheck checkAddress(std::string_view address);

// CHECK_EMAILADDRESS: the rule on the address (its trailing blanks removed) with the warning
// "Adresse kan inneholde ugyldige tegn. Sjekk dette." for an unusual one; GLO:RetVal 1 when it is
// invalid, else 0 (the caller sets it back to 0). True when it is valid.
bool CHECK_EMAILADDRESS(std::string_view address);

// The recipient text of a name and an address from a register: the name's trailing blanks removed,
// a ";" of it made "," (the list text has no escape for the separator), " <", the address, ">".
std::string namedAddress(std::string_view name, std::string_view address);

// The chosen recipients (the window's right-hand list) in the order of adding: each entry's text,
// its address (between "<" and ">", else the whole text) and its object id.
class ChosenList {
public:
    // SET_RECEIVEDQ: the entries of a handed-in list, every one (no limit of 50). An entry with
    // "|#" but no "#|" after it keeps its whole text, id 0; an entry whose text is longer than a
    // recipient text holds is not taken, its text kept in refused().
    static ChosenList of(std::string_view list);

    const std::vector<Recipient>& entries() const { return entries_; }
    size_t size() const { return entries_.size(); }
    const std::vector<std::string>& refused() const { return refused_; }

    // CHECKDUPLICATEADDRESS: the candidate (trailing blanks removed) is a duplicate when an
    // entry's text is the same text, or, for a typed address, when an entry's address is that
    // address. An address that is only the tail of another ("ola@x.no" beside "kari.ola@x.no") is
    // none.
    bool duplicate(std::string_view candidate, bool typed) const;
    // Whether the entry would keep the rebuilt list within a memo's 8,192 characters.
    bool fits(std::string_view text, const rv::Dec& id) const;
    void add(std::string text, const rv::Dec& id);
    void remove(size_t index);  // 0-based; out of range: nothing
    void clear() { entries_.clear(); }

    // OK's result: each entry "text|#id#|" in list order, joined by "; " ("" for none).
    std::string result() const;
    // SET_MOTTTXT: "Antall mottakere: n av 50".
    std::string header() const;

private:
    std::vector<Recipient> entries_;
    std::vector<std::string> refused_;
};

// The picker (by name and signature, kRecipientPicker): runs on the caller's thread; GlobalResponse
// is 2 and GLO:RetVal 0 on every return.
std::string SENDTOWIN(const std::string& list);

}  // namespace rvmail
