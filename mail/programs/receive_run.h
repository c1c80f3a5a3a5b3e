#pragma once
// The fetch of the incoming-mail program: the logged-in user's POP3 maildrop into the user's
// inbox (MailQ, AttachmentQ of the mail store, EML/ and AQ/ of the user's folder) through
// rv::net::Pop3Session, on the window "Mottar og oppdaterer innkommende e-post" (hidden for an
// unattended run). The local inbox follows the server: a message stored already is recognised
// from its headers (TOP n 0) and not fetched again, one the user marked deleted goes on the
// server, and rows whose message is gone from the server go after a complete run.
//
// A message is known by its id: its whole Message-ID; or, when it has none, when the id is longer
// than the key, or when a message earlier in the same run had that id, the id made from its UIDL
// ("UIDL " and the uid, the same in every run; a row with that id is looked for first). So
// messages without a Message-ID or with one id between them are all stored and recognised.
//
// What goes when: DELE for a message whose row the user marked, or, with DeleteAfterDownload, for
// one fetched once its row and EML file are stored (and for a known one whose inbox row is stored,
// so that a DELE a broken session lost is sent again); the rows of marked messages are removed only
// after the server's "+OK" to QUIT (POP3 deletes at QUIT, so a broken session keeps them, and
// the next run deletes them again); inbox rows whose message is gone from the server are removed
// only after a complete run (the whole list gone through, no error, no stop, QUIT answered),
// with DeleteAfterDownload only the marked ones. A fetched message is stored files first, each a
// new file of the data folder (rv::storage::NewFile: its EML, then each saved part written straight
// to AQ/<GUID>_<safe name>, a name taken once more getting " (2)"), then its MailQ row and its
// AttachmentQ rows in one transaction that confirms the files: a run killed at any moment leaves
// the message stored whole, or (once the next start has removed the files no transaction
// confirmed) not at all, and the next run fetches what is not stored; one stored is recognised by
// its id, so it is never stored twice.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/storage/tableref.h"

#include "mail/store/store.h"
#include "runtime/net/pop3.h"

namespace rvmail {

// A memo of a row set from UTF-8 text, cut to its size in the record's Windows-1252 bytes.
void setMemo(const rv::storage::MemoRef& memo, std::string_view utf8, size_t size);

// [MAIL] of the system INI as the fetch reads it.
struct ReceiveSettings {
    std::string server;
    long port = 0;
    rv::net::Pop3Security security = rv::net::Pop3Security::Stls;  // MailSecureReceive
    bool plainPassword = false;  // MailPlainPassword: USER/PASS over an unencrypted connection allowed
    std::string caFile;          // MailCAFile
    bool askIfTooBig = false, deleteAfterDownload = false, dontSaveAttachments = false, dontSaveEmbeds = false;
    long maxKBytes = 0;  // 0: no limit
    std::function<void(std::string_view)> trace;  // the protocol as it goes (net_trace.h), none when empty
};
ReceiveSettings receiveSettings();

// The user's POP3 account: the MAILIN row (its password opened from its seal).
struct ReceiveAccount {
    std::string user, password;
};
ReceiveAccount receiveAccount(long user);

// Whether a message of `bytes` is over the limit (MaxKBytes × 1024 bytes; 0 no limit).
bool tooBig(int64_t bytes, long maxKBytes);

// The id made from a message's UIDL (see above): "UIDL " and the uid.
std::string madeMessageId(std::string_view uid);

// What a fetch came to.
struct ReceiveOutcome {
    int onServer = 0, fetched = 0, known = 0, deletedOnServer = 0, removed = 0;
    bool complete = false;  // the whole list gone through and QUIT answered "+OK"
    bool refused = false;   // settings or account missing: nothing fetched (told)
    std::string error;      // the error that ended the session ("" none)
};

// The fetch window (EmailReceiveWin): the run as above, then UpdateAttachmentQ. `unattended`: no
// window, no question (a big message with AskIfTooBig is left on the server), errors only logged.
ReceiveOutcome EmailReceiveWin(const ReceiveSettings& settings, const ReceiveAccount& account, bool unattended);

// Stores one fetched message, `bytes` as the server gave it, as the inbox row `id` with its EML
// file and its saved parts (as the comment above says), its GUID the next of `guids`; MailQ and
// AttachmentQ open, no transaction. "" or why not (then nothing of it is kept: the files written
// are removed).
std::string storeReceived(const std::string& id, const std::string& bytes, const rv::net::Pop3Entry& entry,
                          const ReceiveSettings& settings, const ReceiveAccount& account, GuidRun& guids);

// The fault points of storing a fetched message: before the transaction that adds its rows (its
// files written), and before that transaction commits.
inline constexpr std::string_view kReceiveRowFault = "mail.receive.row";
inline constexpr std::string_view kReceiveCommitFault = "mail.receive.commit";

}  // namespace rvmail
