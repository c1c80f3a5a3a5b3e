#pragma once
// Simple MAPI as the older mail programs (rv-mail, mapipost) call it, on this workstation's own
// mail: the local store of the desktop mail program (rv::office::EmlFolderStore at
// rvmail::desktopStoreRoot(): its Inbox, Maildir or .eml files), its contacts folder
// (rv::office::ContactFolder) and its composer, which the desktop starts through `xdg-email`.
// No server is spoken to. The calls keep the names, flags and result codes of Simple MAPI, so the
// windows read as they are told; their results are values (no buffer to free).
//
//   Session s = 0;
//   MAPILogon(flag::LogonUI | flag::NewSession, s);         // opens the store
//   std::string id, seed;
//   while (MAPIFindNext(s, seed, id) == 0 && ...) { Message m; MAPIReadMail(s, id, flag::Peek, m); seed = id; }
//   MAPILogoff(s);
//
// Sessions are handles of this process, one per window (any thread), each with the inbox as it
// was listed at logon.

#include <string>
#include <vector>

namespace rvmapi {

namespace code {
inline constexpr int Success = 0, UserAbort = 1, Failure = 2, LogonFailure = 3, DiskFull = 4, InsufficientMemory = 5,
                     TooManySessions = 8, TooManyFiles = 9, TooManyRecipients = 10, AttachmentNotFound = 11,
                     UnknownRecipient = 14, BadRecipType = 15, NoMessages = 16, InvalidMessage = 17, TextTooLarge = 18,
                     InvalidSession = 19, AmbiguousRecipient = 21;
}
namespace flag {
inline constexpr unsigned long LogonUI = 0x1, NewSession = 0x2, Dialog = 0x8, Peek = 0x80, SuppressAttach = 0x800;
}
// Recipient classes.
inline constexpr int kOriginator = 0, kTo = 1, kCc = 2, kBcc = 3;
// At most this many recipients a message (MAPIAddress and the send window).
inline constexpr size_t kMaxRecipients = 100;

struct Recipient {
    int recipClass = kTo;
    std::string name, address;  // address "" (or "SMTP:" + address): the name is what the composer resolves
};
struct FileDesc {
    long position = -1;
    std::string pathName;  // the file; a read that writes attachments: its temporary copy
    std::string fileName;  // the attachment's own name as the mail gives it
};
struct Message {
    std::string subject, noteText, messageType;
    std::string dateReceived;  // "YYYY/MM/DD HH:MM" ("" not known)
    Recipient originator;      // class kOriginator; the address as the store gives it
    std::vector<Recipient> recips;
    std::vector<FileDesc> files;
    bool unread = false;       // as the store had it before this read
};

using Session = unsigned long;  // 0: none

// Opens the store: 0 and a new session, or Failure (the store cannot be read; `session` 0) or
// TooManySessions.
int MAPILogon(unsigned long flags, Session& session);
// The id of the inbox message after `seed` ("" the first) into `id`: 0; NoMessages with `id`
// left as the seed when there is none after it; InvalidSession.
int MAPIFindNext(Session session, const std::string& seed, std::string& id);
// The message: 0, InvalidMessage (no such id, "" too), Failure (it cannot be read now),
// InvalidSession. Without flag::Peek the store marks it read; without flag::SuppressAttach every
// attachment is written to a file of its own in the user's TMP/ folder (GLO.UserTmpDir), under its
// safe name (rv::safeFileName; " (2)" when taken), whose path the file descriptor gives; a file
// that cannot be written gives DiskFull and no file is left.
int MAPIReadMail(Session session, const std::string& id, unsigned long flags, Message& message);
// A picker over the contact folder, captioned `caption` ("Address To:"), the current recipients
// marked: 0 with the chosen ones (class To) in `chosen`, UserAbort when closed without choosing,
// Failure when the folder cannot be read, InvalidSession.
int MAPIAddress(Session session, const std::string& caption, int editFields, const std::vector<Recipient>& current,
                std::vector<Recipient>& chosen);
// Hands the message to the desktop's composer: `xdg-email` with an argument list (the Cc and Bcc
// recipients, the subject, the text, each attachment, then the To recipients as one mailto:
// address), never a shell. 0 when it started; AttachmentNotFound for a file that is not there;
// TooManyRecipients above kMaxRecipients; BadRecipType for a class not To, Cc or Bcc;
// UnknownRecipient for a recipient with nothing to send to; Failure when the composer is missing
// or fails. flag::Dialog changes nothing: the composer always opens for the user.
int MAPISendMail(Session session, const Message& message, unsigned long flags);
// Ends the session: 0, InvalidSession (unknown or 0). `session` is cleared.
int MAPILogoff(Session& session);

// The message boxes the programs show for a result (texts as the windows show them, each box
// without caption; none for 0 and for codes without a text).
std::vector<std::string> logonMessages(int result);
std::string logoffMessage(int result);
std::string addressMessage(int result);  // "" for 0 and 1
std::string sendMessage(int result);     // "" for 0 and 1

}  // namespace rvmapi
