/*
 * Turns recipient list text into rows and back, and keeps a queue of rows in step with MailQ's
 * buffer. Text passes from an ID list memo through parseRecipients into rows_, and from there
 * sendingList makes the plain address lists. The queue's send and receive work as a pair: send
 * takes a kind's rows out, and receive puts rows back from whatever the memo then holds.
 */
#include "mail/client/recipients.h"

#include "rvdb/dictionary.h"
#include "runtime/base/text.h"

namespace rvmail {

using namespace rvdb;

namespace {

std::string leftJustified(std::string_view s) {
    const size_t from = s.find_first_not_of(' ');
    return from == std::string_view::npos ? std::string() : std::string(s.substr(from));
}

Recipient entryOf(const std::string& entry, std::string_view kind, Unmarked unmarked) {
    Recipient r{std::string(kind), {}, {}, rv::Dec(0)};
    const size_t mark = entry.find("|#");
    // The picker takes an entry whose "|#" has no "#|" after it as unmarked too: its whole text.
    const bool unclosed = mark != std::string::npos && entry.find("#|", mark + 2) == std::string::npos;
    if (mark == std::string::npos || (unclosed && unmarked == Unmarked::WholeText)) {
        r.text = entry;
        if (unmarked == Unmarked::WholeText) r.email = clipped(leftJustified(entry));
        return r;
    }
    const size_t end = entry.find("#|", mark + 2);
    // Under BlankAddress an unclosed entry gets here too, and its digits then run to the end:
    // "Anna|#12" still gives id 12.
    const std::string digits = entry.substr(mark + 2, end == std::string::npos ? std::string::npos : end - mark - 2);
    if (const auto n = rv::Dec::parse(clipped(leftJustified(digits)))) r.id = *n;
    r.text = entry.substr(0, mark);
    r.email = addressOf(r.text);
    return r;
}

// Assigning through the returned reference writes MailQ's memo. A kind other than "CC" or "BCC"
// falls to the To list.
const rv::storage::MemoRef& idList(std::string_view kind) {
    if (kind == "CC") return MailQ_Record::CCListID;
    if (kind == "BCC") return MailQ_Record::BCCListID;
    return MailQ_Record::ToListID;
}

}  // namespace

std::string addressOf(std::string_view text) {
    const std::string clippedText = clipped(text);
    const size_t open = clippedText.find('<');
    if (open == std::string::npos) return clippedText;
    const size_t close = clippedText.find('>', open + 1);
    return clippedText.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
}

std::vector<Recipient> parseRecipients(std::string_view list, std::string_view kind, Unmarked unmarked) {
    std::vector<Recipient> out;
    const auto add = [&](const std::string& entry) {
        Recipient r = entryOf(entry, kind, unmarked);
        if (r.text.find_first_not_of(' ') != std::string::npos) out.push_back(std::move(r));
    };
    std::string rest(list);
    for (size_t at; (at = clipped(rest).find(';')) != std::string::npos;) {
        add(leftJustified(rest.substr(0, at)));
        rest = leftJustified(rest.substr(at + 1));
    }
    // The loop stops at the last ";", so what follows it is added here. After a trailing "; " that
    // is empty, and add drops it.
    add(rest);
    return out;
}

std::string recipientEntry(std::string_view text, const rv::Dec& id) { return std::string(text) + "|#" + id.toString() + "#|"; }

std::string joinEntries(const std::vector<Recipient>& recipients) {
    std::string out;
    for (const Recipient& r : recipients) {
        if (!out.empty()) out += "; ";
        out += recipientEntry(r.text, r.id);
    }
    return out;
}

std::string sendingList(const std::vector<Recipient>& recipients, std::string_view kind) {
    std::string out;
    for (const Recipient& r : recipients) {
        const std::string email = clipped(r.email);
        if (r.kind != kind || email.empty()) continue;
        out = out.empty() ? email : clipped(out) + "; " + email;
    }
    return out;
}

// Counts converted characters, not UTF-8 bytes: "å" is two bytes but counts as one. Exactly 8192
// still fits.
bool fitsRecipientMemo(std::string_view list) { return rv::utf8ToAnsi(list).size() <= kMaxRecipientList; }

std::string RecipientQueue::send(std::string_view kind) {
    std::erase_if(rows_, [&](const Recipient& r) { return r.kind == kind; });
    return idList(kind).text();
}

bool RecipientQueue::receive(std::string_view kind, std::string_view passed) {
    const bool fits = fitsRecipientMemo(passed);
    if (fits) idList(kind) = passed;
    std::erase_if(rows_, [&](const Recipient& r) { return r.kind == kind; });
    // Parses the memo, not `passed`: after a refusal this brings back the old rows, even when send
    // has already removed them.
    for (Recipient& r : parseRecipients(idList(kind).text(), kind, Unmarked::BlankAddress)) rows_.push_back(std::move(r));
    rebuildSendingLists();
    return fits;
}

void RecipientQueue::load() {
    // send's returned string lives until receive returns, so the view into it stays valid.
    for (const char* kind : {"TO", "CC", "BCC"}) receive(kind, send(kind));
}

void RecipientQueue::rebuildSendingLists() {
    MailQ_Record::ToList = sendingList(rows_, "TO");
    MailQ_Record::CCList = sendingList(rows_, "CC");
    MailQ_Record::BCCList = sendingList(rows_, "BCC");
}

}  // namespace rvmail
