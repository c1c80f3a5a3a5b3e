/*
 * Carries out the Simple MAPI calls on local mail: a logon lists the desktop store's inbox once
 * and files that list under a handle, and finding and reading then work on the list rather than on
 * a fresh look at the store. The handle table is shared by all threads and guarded by one mutex,
 * held just for the lookup or change itself. A logon must come before finding, reading and picking
 * an address, which answer InvalidSession without it. Sending stands apart: it needs no session
 * and turns the message into arguments for xdg-email. The last functions turn result codes into
 * the texts the windows show.
 */
#include "mail/programs/mapi/simple_mapi.h"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "mail/programs/outlook_receive.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/launcher.h"
#include "runtime/base/paths.h"
#include "runtime/base/text.h"
#include "runtime/office/contacts.h"
#include "runtime/office/files.h"
#include "runtime/office/mail_store.h"
#include "runtime/office/mime.h"
#include "runtime/ui/window.h"

namespace rvmapi {

namespace {

// What one handle stands for. `inbox` is filled at logon and not listed again, so mail that
// arrives later shows up first in a new session; MAPIReadMail updates the unread mark in it.
struct SessionData {
    explicit SessionData(const std::string& root) : store(root) {}
    rv::office::EmlFolderStore store;
    std::vector<rv::office::MailItem> inbox;
};

// The sessions of this process, by handle.
std::mutex sessionsMutex;
// Shared pointers, because sessionOf hands out a copy: a logoff on another thread removes the
// entry, but a call already under way keeps its data until it returns.
std::map<Session, std::shared_ptr<SessionData>> sessions;
// Raised before use and under the mutex, so the first handle is 1 and 0 stays free to mean none.
Session lastHandle = 0;
constexpr size_t kMaxSessions = 64;

std::shared_ptr<SessionData> sessionOf(Session s) {
    std::lock_guard lock(sessionsMutex);
    const auto it = sessions.find(s);
    return it == sessions.end() ? nullptr : it->second;
}

std::string twoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

std::string receivedText(const rv::office::MailTime& t) {
    if (!t.known()) return {};
    return std::to_string(rv::yearOf(t.date)) + "/" + twoDigits(rv::monthOf(t.date)) + "/" + twoDigits(rv::dayOf(t.date)) + " " +
           twoDigits(rv::hoursOf(t.clock)) + ":" + twoDigits(rv::minutesOf(t.clock));
}

// The user's folder for the copies of attachments being filed.
std::string tmpFolder() {
    const std::string folder = rv::joinPath(rvdb::GLO.UserTmpDir.clip(), "TMP");
    rv::makeFolder(folder, rv::kPrivateFolderMode);
    return folder;
}

// The sign is not counted in `digits`: padded(19, 3) gives "019" and padded(-5, 3) gives "-005". A
// longer number is not cut.
std::string padded(int value, int digits) {
    std::string s = std::to_string(value < 0 ? -value : value);
    if (static_cast<int>(s.size()) < digits) s.insert(0, static_cast<size_t>(digits) - s.size(), '0');
    return value < 0 ? "-" + s : s;
}

// The address a recipient is sent to: its address without the address type, else its name.
std::string sendAddress(const Recipient& r) {
    std::string a = rv::clipped(r.address.empty() ? r.name : r.address);
    // "SMTP:x" becomes "x", while a bare "SMTP:" has just five characters and stays. Leading
    // blanks are cut afterwards, so those behind the prefix go too; a blank recipient ends as "",
    // which MAPISendMail refuses.
    if (a.size() > 5 && (a.compare(0, 5, "SMTP:") == 0 || a.compare(0, 5, "smtp:") == 0)) a.erase(0, 5);
    const size_t first = a.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : a.substr(first);
}

// The address as one part of a mailto: address (RFC 6068): what is not plain is %-encoded, so
// that no address is read as a switch of xdg-email or as a further field of the address.
std::string mailtoPart(const std::string& address) {
    static const char* const hex = "0123456789ABCDEF";
    std::string out;
    // Unsigned, since a negative value would be undefined for isalnum and a wrong index into
    // `hex`. A blank (0x20) becomes "%20" and a comma "%2C", which keeps it apart from the commas
    // MAPISendMail puts between addresses.
    for (unsigned char c : address) {
        if (std::isalnum(c) || std::string_view("@.-_+~!$'()*;:=").find(static_cast<char>(c)) != std::string_view::npos) out += static_cast<char>(c);
        else out += std::string("%") + hex[c >> 4] + hex[c & 15];
    }
    return out;
}

}  // namespace

int MAPILogon(unsigned long /*flags*/, Session& session) {
    session = 0;
    auto data = std::make_shared<SessionData>(rvmail::desktopStoreRoot());
    // Listed before the mutex is taken, so a slow store does not hold up other sessions. The count
    // and the insert below share one lock, so two logons cannot both take the last place.
    if (!data->store.list(rv::office::MailFolder::Inbox, data->inbox)) return code::Failure;
    std::lock_guard lock(sessionsMutex);
    if (sessions.size() >= kMaxSessions) return code::TooManySessions;
    session = ++lastHandle;
    sessions.emplace(session, std::move(data));
    return code::Success;
}

// Walks the list by id: with the ids a and b, the seed "" gives a, a gives b, and b gives
// NoMessages. A seed that is not in the list gives InvalidMessage, not a restart from the top.
int MAPIFindNext(Session session, const std::string& seed, std::string& id) {
    const auto s = sessionOf(session);
    if (!s) return code::InvalidSession;
    id = seed;
    size_t next = 0;
    if (!seed.empty()) {
        while (next < s->inbox.size() && s->inbox[next].id != seed) ++next;
        if (next == s->inbox.size()) return code::InvalidMessage;
        ++next;
    }
    if (next >= s->inbox.size()) return code::NoMessages;
    id = s->inbox[next].id;
    return code::Success;
}

int MAPIReadMail(Session session, const std::string& id, unsigned long flags, Message& message) {
    message = {};
    const auto s = sessionOf(session);
    if (!s) return code::InvalidSession;
    // Points into the session's own list, so the unread mark changed at the end is still changed
    // at the next read.
    rv::office::MailItem* item = nullptr;
    for (auto& i : s->inbox)
        if (!id.empty() && i.id == id) item = &i;
    if (!item) return code::InvalidMessage;
    const std::string file = s->store.fileOf(*item);
    if (file.empty()) return code::InvalidMessage;  // gone since the logon
    const auto mail = rv::office::readMailFile(file);
    if (!mail) return code::Failure;
    message.subject = mail->subject;
    if (const rv::office::MailPart* body = mail->body()) message.noteText = body->content;
    message.dateReceived = receivedText(item->time);
    message.originator = {kOriginator, mail->fromName, mail->fromAddress.empty() ? std::string() : "SMTP:" + mail->fromAddress};
    message.unread = item->unread;
    const auto parts = mail->attachments();
    // Every attachment gets its descriptor first, without a path, so a caller with SuppressAttach
    // still sees the names. The loop below relies on `files` and `parts` having the same index.
    for (size_t i = 0; i < parts.size(); ++i) message.files.push_back({-1, {}, parts[i]->fileName});
    if (!(flags & flag::SuppressAttach)) {
        const std::string folder = tmpFolder();
        for (size_t i = 0; i < parts.size(); ++i) {
            const auto path = rv::reserveUniqueFile(folder, parts[i]->fileName);
            // All or nothing: if the third attachment fails (i = 2), its reserved file and the
            // copies 0 and 1 are removed and the message is emptied. Whatever the cause, the
            // caller sees DiskFull.
            if (!path || rv::office::writeFile(parts[i]->content, *path, true) != 0) {
                if (path) std::remove(path->c_str());
                for (size_t j = 0; j < i; ++j) std::remove(message.files[j].pathName.c_str());
                message = {};
                return code::DiskFull;
            }
            message.files[i].pathName = *path;
        }
    }
    // Done last, so a read that ended in DiskFull leaves the mail unread. `message.unread` was set
    // earlier and keeps the old state; a mark that cannot be written does not fail the read.
    if (!(flags & flag::Peek) && item->unread && s->store.markSeen(*item) == 0) item->unread = false;
    return code::Success;
}

int MAPIAddress(Session session, const std::string& caption, int /*editFields*/, const std::vector<Recipient>& current,
                std::vector<Recipient>& chosen) {
    if (!sessionOf(session)) return code::InvalidSession;
    rv::office::ContactFolder folder;
    if (!folder.open(rv::office::ContactFolder::defaultFolder())) return code::Failure;
    struct Entry {
        std::string name, address;
    };
    std::vector<Entry> entries;
    for (const rv::office::Contact& c : folder.contacts()) {
        if (c.email.empty()) continue;
        std::string name = rv::clipped(c.firstName + " " + c.lastName);
        // The joined name holds at least the blank between its parts, so empty() would not find a
        // nameless contact. Company comes next, then the address itself.
        if (name.find_first_not_of(' ') == std::string::npos) name = c.company.empty() ? c.email : c.company;
        else name = name.substr(name.find_first_not_of(' '));
        entries.push_back({name, c.email});
    }
    rv::ui::Window w(caption);
    auto& list = w.list();
    list.column("Navn", "@s40").column("E-post", "@s40");
    std::vector<rv::ui::ListRow> rows;
    // Counts from 1 like the list's rows, 0 meaning no match yet; the first entry that matches a
    // current recipient keeps the mark.
    int marked = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        rv::ui::ListRow row;
        row.cells = {entries[i].name, entries[i].address};
        rows.push_back(row);
        for (const Recipient& r : current)
            if (marked == 0 && sendAddress(r) == entries[i].address) marked = static_cast<int>(i) + 1;
    }
    list.setRows(rows);
    if (!rows.empty()) list.select(marked == 0 ? 1 : marked);
    auto& ok = w.button("OK").isDefault();
    auto& cancel = w.button("Avbryt");
    int result = code::UserAbort;
    for (const rv::ui::Event& e : w.events()) {
        if (e.accepted(cancel)) break;
        if (e.accepted(ok) || e.is(rv::ui::EventKind::Accepted, list)) {
            const int row = list.selected();
            // With no row chosen, as in an empty list, OK is ignored; row 0 would otherwise index
            // before the first entry.
            if (row < 1 || row > static_cast<int>(entries.size())) continue;
            chosen = {{kTo, entries[static_cast<size_t>(row) - 1].name, "SMTP:" + entries[static_cast<size_t>(row) - 1].address}};
            result = code::Success;
            break;
        }
    }
    return result;
}

// Checks every recipient and file before the composer is started, so a refused message opens
// nothing. The To addresses are gathered apart because they go last, as one argument such as
// "mailto:a,b".
int MAPISendMail(Session /*session*/, const Message& message, unsigned long /*flags*/) {
    if (message.recips.size() > kMaxRecipients) return code::TooManyRecipients;
    std::vector<std::string> args{"--utf8"}, to;
    for (const Recipient& r : message.recips) {
        const std::string a = sendAddress(r);
        if (a.empty()) return code::UnknownRecipient;
        switch (r.recipClass) {
            case kTo: to.push_back(mailtoPart(a)); break;
            case kCc: args.insert(args.end(), {"--cc", a}); break;
            case kBcc: args.insert(args.end(), {"--bcc", a}); break;
            default: return code::BadRecipType;
        }
    }
    if (!message.subject.empty()) args.insert(args.end(), {"--subject", message.subject});
    if (!message.noteText.empty()) args.insert(args.end(), {"--body", message.noteText});
    for (const FileDesc& f : message.files) {
        struct stat st {};
        // stat follows links, so a link to a regular file passes; a folder or an empty path does
        // not.
        if (f.pathName.empty() || ::stat(f.pathName.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return code::AttachmentNotFound;
        args.insert(args.end(), {"--attach", f.pathName});
    }
    if (!to.empty()) {
        std::string address = "mailto:";
        for (size_t i = 0; i < to.size(); ++i) address += (i ? "," : "") + to[i];
        args.push_back(address);
    }
    // xdg-email returns once the composer has the message (or a composer that stays is taken as
    // started after the wait).
    const rv::OutsideResult r = rv::runOutsideProgram("xdg-email", args, 15000);
    if (!r.started) return code::Failure;
    // A program still running after the wait counts as success; one that has ended must have exit
    // code 0.
    return r.exited && r.exitCode != 0 ? code::Failure : code::Success;
}

// Clears the caller's handle in either case, so a second logoff with the same variable gives
// InvalidSession.
int MAPILogoff(Session& session) {
    std::lock_guard lock(sessionsMutex);
    const bool known = sessions.erase(session) == 1;
    session = 0;
    return known ? code::Success : code::InvalidSession;
}

std::vector<std::string> logonMessages(int result) {
    switch (result) {
        case code::Failure: return {"MS-Mail Unspecified error(s) occurred while signing in."};
        case code::InsufficientMemory: return {"MS-Mail Insufficient Memory to proceed."};
        // The one result with two boxes; the second ends in "00008".
        case code::TooManySessions: return {"MS-Mail Too Many Sessions.", "Some odd MS-Mail Error !?:" + padded(result, 5)};
        default: return {};
    }
}

std::string logoffMessage(int result) {
    switch (result) {
        case code::Success: return {};
        case code::InsufficientMemory: return "MS-Mail Insufficient memory to proceed.";
        case code::InvalidSession: return "MS-Mail Invalid session handle used for Logoff.";
        default: return "Ms-Mail Error:" + std::to_string(result);
    }
}

std::string addressMessage(int result) {
    if (result == code::Success || result == code::UserAbort) return {};
    return "Ms-Mail Address Problems " + padded(result, 3);
}

// An empty text means no box. Codes without a case show their number in eight digits: NoMessages
// would end in "00000016".
std::string sendMessage(int result) {
    switch (result) {
        case code::Success:
        case code::UserAbort: return {};
        case code::AmbiguousRecipient: return "MS-Mail : Duplicate Recipients!?";
        case code::AttachmentNotFound: return "MS-Mail : Attachment not found!?";
        case code::BadRecipType: return "MS-Mail : Type of recipient must be MAPI_TO,MAPI_CC or MAPI_BCC!?";
        case code::DiskFull: return "MS-Mail : You seem to be a little short on disk space!?";
        case code::Failure: return "MS-Mail : Unspecified error(s) occurred!?";
        case code::InsufficientMemory: return "MS-Mail : Insuffucient Memory to send Mail!?";
        case code::InvalidSession: return "MS-Mail : Invalid session pass to SendMail!?";
        case code::LogonFailure: return "MS-Mail : Unsuccesful logon, no mail sent.";
        case code::TextTooLarge: return "MS-Mail : Text in message too large to be sent.";
        case code::TooManyFiles: return "MS-Mail : There were too many attachments, no mail sent!?";
        case code::TooManyRecipients: return "MS-Mail : There were too many recipients, no mail sent!?";
        case code::TooManySessions: return "MS-Mail : The are too many sessions, no mail sent!?";
        case code::UnknownRecipient: return "MS-Mail : There is an unknown recipient!?";
        default: return "MS-Send Error - " + padded(result, 8);
    }
}

}  // namespace rvmapi
