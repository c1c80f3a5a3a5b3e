/*
 * Answers mail and contact queries from lists that refresh() copies out of the store, not from the
 * store itself. Navigation turns a position or an entry id into held_, an index into one of those
 * lists, and the readers reach the item through item(). Subject, sender and size come straight
 * from the list entry, while the bodies, To and Cc go through mail(), which reads the message file
 * on first use. Because held_ and contact_ are plain indexes, they must be dropped whenever the
 * lists are rebuilt. init() or refresh() has to run before there is anything to navigate.
 */
#include "runtime/office/outlook_class.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

#include "runtime/base/collation.h"
#include "runtime/base/dates.h"
#include "runtime/base/disk.h"
#include "runtime/base/paths.h"
#include "runtime/office/files.h"

namespace rv::office {
namespace {

// Means that nothing is in hand, or that no attachment has the position asked for. A reader that
// has an item but finds the value missing in it gives an empty text instead.
const std::string kNone = "0";



}  // namespace

void OutlookClass::init(const std::string& mailRoot, const std::string& contactsFolder) {
    mailRoot_ = mailRoot;
    contactsFolder_ = contactsFolder;
    refresh();
}

// Clears the state first, so that a root or folder that fails below leaves empty lists and not the
// earlier ones.
void OutlookClass::refresh() {
    held_.reset();
    heldMail_.reset();
    contact_.reset();
    inbox_.clear();
    sent_.clear();
    contacts_.clear();
    running_ = false;
    // store_ may stay empty from here on. The operations still use it without a test, because
    // item() is non-null only when a list has entries, and the lists are filled only through
    // store_.
    store_.reset();
    // A root that is no folder, or one without an inbox, is no store (a wrong setting must not read
    // as an empty inbox).
    struct stat st {};
    if (!mailRoot_.empty() && ::stat(nativePath(mailRoot_).c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        store_.emplace(mailRoot_);
        // The chain stops at the first failure, and a failing Sent list also discards the Inbox
        // already read: either both lists are usable or neither is.
        running_ = store_->folderFound(MailFolder::Inbox) && store_->list(MailFolder::Inbox, inbox_) &&
                   store_->list(MailFolder::Sent, sent_);
        if (!running_) inbox_.clear(), sent_.clear();
    }
    // The flags run parallel to the lists, one per item. Deleting sets a flag and erases nothing,
    // so with three mails and the second deleted, position 3 still reaches the third and the count
    // stays 3.
    inboxGone_.assign(inbox_.size(), false);
    sentGone_.assign(sent_.size(), false);
    ContactFolder folder;
    // Contacts load independently of the mail store, so they can be there while isRunning() gives
    // 0.
    if (!contactsFolder_.empty() && folder.open(contactsFolder_)) contacts_ = folder.contacts();
}

int OutlookClass::isRunning() const { return running_ ? 1 : 0; }
long OutlookClass::inboxCount() const { return long(inbox_.size()); }
long OutlookClass::sentMailCount() const { return long(sent_.size()); }

int OutlookClass::getInboxMail(long index) {
    held_.reset();
    heldMail_.reset();
    // The order matters: the range is tested before the flag is looked up, and index < 1 before
    // the cast, which would turn a negative number into a huge one. The earlier item has been let
    // go by then, even when the answer is 5.
    if (index < 1 || size_t(index) > inbox_.size() || inboxGone_[size_t(index - 1)]) return 5;
    held_ = Held{MailFolder::Inbox, size_t(index - 1)};
    return 0;
}

int OutlookClass::getSentMail(long index) {
    held_.reset();
    heldMail_.reset();
    if (index < 1 || size_t(index) > sent_.size() || sentGone_[size_t(index - 1)]) return 5;
    held_ = Held{MailFolder::Sent, size_t(index - 1)};
    return 0;
}

// The pointer leads into inbox_ or sent_ and holds only until the next refresh().
const MailItem* OutlookClass::item() const {
    if (!held_) return nullptr;
    return held_->folder == MailFolder::Sent ? &sent_[held_->index] : &inbox_[held_->index];
}

void OutlookClass::search(std::string_view entryId) {
    held_.reset();
    heldMail_.reset();
    if (entryId.empty()) return;
    // Inbox goes first, so an id found in both folders gives the Inbox item.
    for (MailFolder f : {MailFolder::Inbox, MailFolder::Sent}) {
        const auto& items = f == MailFolder::Sent ? sent_ : inbox_;
        const auto& gone = f == MailFolder::Sent ? sentGone_ : inboxGone_;
        for (size_t i = 0; i < items.size(); ++i)
            if (!gone[i] && items[i].id == entryId) {
                held_ = Held{f, i};
                return;
            }
    }
}

int OutlookClass::remove(std::string_view entryId) {
    // A given id moves the hand even if the deletion then fails. An id that is not found empties
    // the hand and ends in ENOENT below.
    if (!entryId.empty()) search(entryId);
    const MailItem* it = item();
    if (!it) return ENOENT;
    const int rc = store_->remove(*it);
    // ENOENT from the store means the message is already gone, so the position is retired as after
    // a success, though the caller still receives ENOENT. Any other error keeps the item in hand.
    if (rc == 0 || rc == ENOENT) {
        (held_->folder == MailFolder::Sent ? sentGone_ : inboxGone_)[held_->index] = true;
        // Only now, since the flag above is found through held_.
        held_.reset();
        heldMail_.reset();
    }
    return rc;
}

int OutlookClass::saveAs(const std::string& path, bool reserved) {
    const MailItem* it = item();
    return it ? store_->saveMail(*it, path, reserved) : ENOENT;
}

int OutlookClass::displayMessage(const std::string& path, const std::function<int(std::string_view)>& open) {
    const MailItem* it = item();
    if (!it) return ENOENT;
    // No earlier file at the path is fine. Any other failure to remove it ends the call before the
    // copy is written.
    if (const int e = disk::remove(path); e != 0 && e != ENOENT) return e;
    if (const int e = store_->saveMail(*it, path, false)) return e;
    // With an empty `open` the copy is still written and the answer is 0.
    return open ? open(path) : 0;
}

long OutlookClass::attachmentCount() const {
    const MailItem* it = item();
    return it ? long(it->attachments.size()) : 0;
}

std::string OutlookClass::attachmentName(long index) const {
    const MailItem* it = item();
    if (!it || index < 1 || size_t(index) > it->attachments.size()) return kNone;
    return it->attachments[size_t(index - 1)];
}

int OutlookClass::saveAttachmentAsFile(long index, const std::string& path, bool reserved) {
    const MailItem* it = item();
    if (!it || index < 1 || size_t(index) > it->attachments.size()) return ENOENT;
    return store_->saveAttachment(*it, size_t(index - 1), path, reserved);
}

const MailMessage* OutlookClass::mail() const {
    const MailItem* it = item();
    if (!it) return nullptr;
    // Whatever changes held_ also resets heldMail_, so a filled cache belongs to the item in hand.
    // A new navigation method must keep to this.
    if (!heldMail_) {
        const std::string file = store_->fileOf(*it);
        auto read = file.empty() ? std::nullopt : readMailFile(file);
        // A file that cannot be read is cached as an empty message: the body and address readers
        // then give "" rather than "0", and the file is not tried again until the item is chosen
        // anew.
        heldMail_ = read ? std::move(*read) : MailMessage{};
    }
    return &*heldMail_;
}

std::string OutlookClass::entryId() const { return item() ? item()->id : kNone; }
std::string OutlookClass::subject() const { return item() ? item()->subject : kNone; }

std::string OutlookClass::senderName() const {
    const MailItem* it = item();
    if (!it) return kNone;
    return it->fromName.empty() ? it->fromAddress : it->fromName;
}

std::string OutlookClass::senderAddress() const { return item() ? item()->fromAddress : kNone; }

MailTime OutlookClass::sentTime() const { return item() ? item()->sent : MailTime{}; }

std::string OutlookClass::sentOn() const {
    if (!item()) return kNone;
    const MailTime t = sentTime();
    // An item without a known date gives "", which keeps it apart from the "0" for no item.
    if (!t.known()) return {};
    char text[32];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d %02d:%02d:%02d", dayOf(t.date), monthOf(t.date), yearOf(t.date),
                  hoursOf(t.clock), minutesOf(t.clock), secondsOf(t.clock));
    return text;
}

long OutlookClass::size() const { return item() ? long(item()->bytes) : 0; }

std::string OutlookClass::body() const {
    const MailMessage* m = mail();
    if (!m) return kNone;
    const MailPart* text = m->firstText("text/plain");
    return text ? text->content : std::string();
}

std::string OutlookClass::htmlBody() const {
    const MailMessage* m = mail();
    if (!m) return kNone;
    const MailPart* html = m->firstText("text/html");
    return html ? html->content : std::string();
}

std::string OutlookClass::cc() const { return mail() ? mail()->cc : kNone; }
std::string OutlookClass::to() const { return mail() ? mail()->to : kNone; }
MailFolder OutlookClass::folder() const { return held_ ? held_->folder : MailFolder::Inbox; }
bool OutlookClass::hasItem() const { return item() != nullptr; }

long OutlookClass::contactsCount() const { return long(contacts_.size()); }

// The contact in hand is separate from the mail in hand; choosing one leaves the other alone.
int OutlookClass::getContact(long index) {
    contact_.reset();
    if (index < 1 || size_t(index) > contacts_.size()) return 5;
    contact_ = size_t(index - 1);
    return 0;
}

std::string OutlookClass::companyName() const { return contact_ ? contacts_[*contact_].company : kNone; }

std::string OutlookClass::fullName() const {
    if (!contact_) return kNone;
    const Contact& c = contacts_[*contact_];
    // With one name missing, the other stands alone without a stray space.
    if (c.firstName.empty() || c.lastName.empty()) return c.firstName + c.lastName;
    return c.firstName + " " + c.lastName;
}

std::string OutlookClass::email(int slot) const {
    if (!contact_) return kNone;
    const Contact& c = contacts_[*contact_];
    // A slot beyond the card's addresses gives "", while "0" is kept for no contact in hand.
    if (slot < 1 || size_t(slot) > c.emails.size()) return {};
    return c.emails[size_t(slot - 1)];
}

std::string x500ToSmtp(std::string_view address, std::string_view exchangeDomain) {
    // Trailing blanks go first, so a domain of blanks only counts as empty and none end up in the
    // address built.
    std::string domain(exchangeDomain);
    while (!domain.empty() && domain.back() == ' ') domain.pop_back();
    if (domain.empty()) return std::string(address);
    std::string u = rv::upperText(address);
    if (const size_t at = u.find("/CN=RECIPIENTS"); at != std::string::npos) u.erase(at, 14);
    std::string mailbox, organisation;
    bool haveMailbox = false;
    // Walks the parts between slashes. The last part ends at u.size(), which puts `from` one past
    // it and stops the loop.
    for (size_t from = 0; from <= u.size();) {
        size_t end = u.find('/', from);
        if (end == std::string::npos) end = u.size();
        const std::string_view part = std::string_view(u).substr(from, end - from);
        if (const size_t eq = part.find('='); eq != std::string_view::npos && eq <= 5) {
            const std::string_view key = part.substr(0, eq);
            // The first CN wins, whereas a later O replaces an earlier one.
            if (key == "CN" && !haveMailbox) mailbox = rv::lowerText(part.substr(eq + 1)), haveMailbox = true;
            if (key == "O") organisation = rv::lowerText(part.substr(eq + 1));
        }
        from = end + 1;
    }
    // An ordinary internet address has no CN or O part and leaves here in its original case, since
    // only the copy `u` was changed.
    if (!haveMailbox || mailbox.empty() || organisation.empty() || domain.find(organisation) == std::string::npos)
        return std::string(address);
    return mailbox + "@" + domain;
}

}  // namespace rv::office
