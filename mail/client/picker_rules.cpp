// The recipient picker's rules: the address rule, the chosen list with its duplicate rule, and the
// list text in and out.
#include <string>

#include "mail/client/picker.h"
#include "rvdb/globals.h"
#include "runtime/base/text.h"
#include "runtime/ui/backend.h"

namespace rvmail {

namespace {

size_t characters(std::string_view utf8) { return rv::utf8ToAnsi(utf8).size(); }

}  // namespace

AddressCheck checkAddress(std::string_view address) {
    // The length and empty() tests must stay ahead of back(), which is undefined on an empty view;
    // || stops at the first test that holds.
    const bool invalid = characters(address) < 6 || address.empty() || address.back() == '-' ||
                         address.find('@') == std::string_view::npos || address.find('.') == std::string_view::npos ||
                         address.find("@-") != std::string_view::npos ||
                         address.find_first_of("!#$%^&*()?\" ") != std::string_view::npos || rv::hasControlCharacter(address) ||
                         address.find(';') != std::string_view::npos;  // the list text's separator
    if (invalid) return AddressCheck::Invalid;
    // Strings, not chars, because each of these letters is two bytes in UTF-8. An invalid address
    // never gets here, so it draws no warning.
    for (const char* letter : {"æ", "ø", "å", "Æ", "Ø", "Å"})
        if (address.find(letter) != std::string_view::npos) return AddressCheck::Unusual;
    return AddressCheck::Valid;
}

bool CHECK_EMAILADDRESS(std::string_view address) {
    // Clipped first, since checkAddress() refuses a blank anywhere, even at the end.
    const AddressCheck check = checkAddress(clipped(address));
    if (check == AddressCheck::Unusual)
        rv::ui::message("Adresse kan inneholde ugyldige tegn. Sjekk dette.", "MELDING", rv::ui::Icon::Exclamation);
    rvdb::GLO.RetVal = check == AddressCheck::Invalid ? 1 : 0;
    return check != AddressCheck::Invalid;
}

std::string namedAddress(std::string_view name, std::string_view address) {
    std::string text = clipped(name);
    for (char& c : text)
        if (c == ';') c = ',';
    return text + " <" + std::string(address) + ">";
}

ChosenList ChosenList::of(std::string_view list) {
    ChosenList out;
    for (Recipient& r : parseRecipients(list, "", Unmarked::WholeText)) {
        r.text = clipped(r.text);
        // Measured after clipping: 255 characters are taken, 256 go to refused_.
        if (characters(r.text) > kMaxRecipientText) out.refused_.push_back(r.text);
        else out.entries_.push_back(std::move(r));
    }
    return out;
}

bool ChosenList::duplicate(std::string_view candidate, bool typed) const {
    const std::string c = clipped(candidate);
    for (const Recipient& r : entries_)
        if (r.text == c || (typed && r.email == c)) return true;
    return false;
}

bool ChosenList::fits(std::string_view text, const rv::Dec& id) const {
    // Builds the list as it would stand after add(), counting "; " only when something precedes
    // the entry. add() tests no limit itself, so ask here first.
    std::string list = result();
    if (!list.empty()) list += "; ";
    return fitsRecipientMemo(list + recipientEntry(clipped(text), id));
}

void ChosenList::add(std::string text, const rv::Dec& id) {
    text = clipped(text);
    // The address must be read before the next line moves the text away.
    std::string address = addressOf(text);
    entries_.push_back({"", std::move(text), std::move(address), id});
}

void ChosenList::remove(size_t index) {
    // Later entries move down one, so indexes held by a caller go stale.
    if (index < entries_.size()) entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
}

std::string ChosenList::result() const { return joinEntries(entries_); }

// of() takes more than 50, so 60 entries read "60 av 50".
std::string ChosenList::header() const { return "Antall mottakere: " + std::to_string(entries_.size()) + " av " + std::to_string(kMaxChosen); }

}  // namespace rvmail
