#include "runtime/office/outlook_class.h"

#include <cerrno>

namespace rv::office {

void OutlookClass::init(const std::string& mailRoot, const std::string& contactsFolder) {
    mailRoot_ = mailRoot;
    contactsFolder_ = contactsFolder;
    refresh();
}

int OutlookClass::isRunning() const { return running_ ? 1 : 0; }
void OutlookClass::refresh() {}
long OutlookClass::inboxCount() const { return 0; }
long OutlookClass::sentMailCount() const { return 0; }
int OutlookClass::getInboxMail(long) { return 5; }
int OutlookClass::getSentMail(long) { return 5; }
void OutlookClass::search(std::string_view) {}
int OutlookClass::remove(std::string_view) { return ENOENT; }
int OutlookClass::saveAs(const std::string&, bool) { return ENOENT; }
int OutlookClass::displayMessage(const std::string&, const std::function<int(std::string_view)>&) { return ENOENT; }
long OutlookClass::attachmentCount() const { return 0; }
std::string OutlookClass::attachmentName(long) const { return "0"; }
int OutlookClass::saveAttachmentAsFile(long, const std::string&, bool) { return ENOENT; }
std::string OutlookClass::entryId() const { return "0"; }
std::string OutlookClass::subject() const { return "0"; }
std::string OutlookClass::senderName() const { return "0"; }
std::string OutlookClass::senderAddress() const { return "0"; }
std::string OutlookClass::sentOn() const { return "0"; }
MailTime OutlookClass::sentTime() const { return {}; }
long OutlookClass::size() const { return 0; }
std::string OutlookClass::body() const { return "0"; }
std::string OutlookClass::htmlBody() const { return "0"; }
std::string OutlookClass::cc() const { return "0"; }
std::string OutlookClass::to() const { return "0"; }
MailFolder OutlookClass::folder() const { return MailFolder::Inbox; }
bool OutlookClass::hasItem() const { return false; }
long OutlookClass::contactsCount() const { return 0; }
int OutlookClass::getContact(long) { return 5; }
std::string OutlookClass::companyName() const { return "0"; }
std::string OutlookClass::fullName() const { return "0"; }
std::string OutlookClass::email(int) const { return "0"; }
const MailMessage* OutlookClass::mail() const { return nullptr; }

std::string x500ToSmtp(std::string_view address, std::string_view) { return std::string(address); }

}  // namespace rv::office
