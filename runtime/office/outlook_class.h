#pragma once
// The desktop mail program as the mail client and the incoming-mail program drive it: its Inbox and
// Sent folders and its contacts, over the local store (EmlFolderStore: folders of .eml files or
// Maildir folders) and the contacts folder (ContactFolder). Typed calls only: no expression text is
// built, nothing is evaluated, no macro is run.
//
//   rv::office::OutlookClass ol;
//   if (!ol.isRunning()) ol.init(root, contacts);
//   for (long i = 1; i <= ol.inboxCount(); ++i)
//       if (ol.getInboxMail(i) == 0) use(ol.entryId(), ol.subject(), ol.senderAddress());
//
// Navigation puts an item in hand (the current item) and answers 0, or 5 when there is no such item
// (then nothing is in hand). The readers read the current item; without a store or without an item
// in hand a text reader gives "0" and a number reader 0, and the operations on the item do nothing
// (their errno is ENOENT). The lists of the folders are taken at init (and again by refresh()):
// positions stay valid while items are deleted, an item deleted is no longer reached.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/office/contacts.h"
#include "runtime/office/mail_store.h"
#include "runtime/office/mime.h"

namespace rv::office {

class OutlookClass {
public:
    // Binds the class to the store under `mailRoot` (EmlFolderStore) and the contacts folder
    // `contactsFolder` ("" none) and reads the lists of both folders. Running afterwards when the
    // store could be read.
    void init(const std::string& mailRoot, const std::string& contactsFolder);
    // 1 when init found a store that could be read (its Inbox there, both folders listed), else 0.
    int isRunning() const;
    // Reads the folders' lists and the contacts again (after the store changed outside).
    void refresh();

    // The folders: counts, and an item by position (from 1) put in hand.
    long inboxCount() const;
    long sentMailCount() const;
    int getInboxMail(long index);
    int getSentMail(long index);
    // Puts the item of that entry id in hand (either folder; nothing in hand when none has it).
    void search(std::string_view entryId);
    // Deletes the item of that entry id ("" the item in hand) from the store. 0 or an errno.
    int remove(std::string_view entryId);
    // The item in hand's mail as .eml onto `path` (copyFile's rules, `reserved` as there). 0 or an
    // errno.
    int saveAs(const std::string& path, bool reserved = false);
    // A viewing copy of the item in hand onto `path` (replaced if it lies there), handed to `open`
    // (rvint::RV_OPENFILE in the windows). 0 or an errno, or what `open` answered.
    int displayMessage(const std::string& path, const std::function<int(std::string_view)>& open);

    // Attachments of the item in hand, by position from 1.
    long attachmentCount() const;
    std::string attachmentName(long index) const;  // the display name as the mail gives it ("0" none)
    // The attachment onto `path` as given (the caller makes the name safe: rv::safeFileName).
    int saveAttachmentAsFile(long index, const std::string& path, bool reserved = false);

    // The item in hand.
    std::string entryId() const;        // the unique name of the item in its folder
    std::string subject() const;
    std::string senderName() const;     // the From display name (the address when there is none)
    std::string senderAddress() const;  // the From address, unchanged
    std::string sentOn() const;         // "DD.MM.YYYY HH:MM:SS" local time ("" not known)
    MailTime sentTime() const;          // the same as a day number and clock (date 0 not known)
    long size() const;                  // the message file's bytes
    std::string body() const;           // the text part (UTF-8)
    std::string htmlBody() const;       // the HTML part
    std::string cc() const;             // the Cc list as text
    std::string to() const;             // the To list as text
    MailFolder folder() const;          // of the item in hand (Inbox when none)
    bool hasItem() const;

    // Contacts: count, one put in hand by position (from 1), its readers.
    long contactsCount() const;
    int getContact(long index);
    std::string companyName() const;
    std::string fullName() const;      // first name and last name
    std::string email(int slot) const; // slot 1 to 3 of the card's addresses ("" empty slot)

private:
    const MailItem* item() const;     // the item in hand, nullptr none
    const MailMessage* mail() const;  // the item in hand's mail, read once
    struct Held {
        MailFolder folder = MailFolder::Inbox;
        size_t index = 0;
    };
    std::optional<EmlFolderStore> store_;
    std::string mailRoot_, contactsFolder_;
    bool running_ = false;
    std::vector<MailItem> inbox_, sent_;
    std::vector<bool> inboxGone_, sentGone_;
    std::optional<Held> held_;
    mutable std::optional<MailMessage> heldMail_;
    std::vector<Contact> contacts_;
    std::optional<size_t> contact_;
};

// An Exchange sender address in X.500 form ("/O=FIRMA/OU=…/CN=RECIPIENTS/CN=OLA") as an internet
// address in the domain `exchangeDomain` ("ola@firma.no"): the mailbox name of the first CN part
// (lower case) at the domain when the organisation (the O part, lower case) occurs in the domain;
// otherwise, and when the domain is empty, the address unchanged.
std::string x500ToSmtp(std::string_view address, std::string_view exchangeDomain);

}  // namespace rv::office
