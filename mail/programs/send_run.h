#pragma once
// The send run of the outgoing-mail program: the logged-in user's outbox (MailQ, AttachmentQ of
// the mail store) sent by SMTP through rv::net, one message after the other on the progress
// window of rv::report::run ("Sender e-post").

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace rvmail {

// How the outgoing server is reached ([MAIL] of the system INI).
struct SendSettings {
    std::string server;
    long port = 0;
    bool login = false;          // MailAuthSend: log in with the account's user and password
    bool secure = false;         // MailSecureSend: TLS (smtps on 465, else STARTTLS required)
    bool plainPassword = false;  // a password without TLS allowed
    std::string caFile;          // further trusted certificates ("" the system's store only)
    uint16_t implicitTlsPort = 465;  // the port where TLS begins with the first byte
    std::function<void(std::string_view)> trace;  // the protocol as it goes (rv::net), none when empty
};
// The settings as the system INI holds them, with the trace the command line asked for (net_trace.h).
SendSettings sendSettings();

// The user's sending account (the MAILOUT row; its password opened from its seal).
struct SendAccount {
    std::string name, address, user, password;
};
SendAccount sendAccount(long user);

// What a run came to.
struct SendOutcome {
    int sent = 0, failed = 0;
    std::vector<std::string> errors;  // in order; the first was shown, the later ones logged
    bool refused = false;             // the run sent nothing: settings or account refused (shown)
};

// The message ids of the outbox rows that may go (rvmail::sendable), read through the folder's
// range of MQ_SentDate_DescKey, in message-id order; only `onlyId` when it is not empty.
std::vector<std::string> outboxToSend(const std::string& onlyId = "");

// The lease a send run of `user` holds in the data folder (rv::storage::takeLease).
std::string sendLeaseName(long user);

// The send run, holding the logged-in user's send lease (a second run waits for the first to end,
// then reads the outbox afresh). `event` "SendOne" sends only the row `messageId`; any other value every row.
// Refused before anything is sent, with a message: no server or port ("Server og/eller port for
// utgående e-post er ikke angitt. Sjekk Systemopplysninger"); no sender address; a login without
// TLS unless the settings allow a plain password. Each message is built by buildMail from its row
// (attachments AQ/<AQ:FILENAME> under the names AQ:NAME), sent, and on success its row moves to
// "S" with the date and time, EML/<GUID>.EML holds the bytes sent and MQ:Attachments the AQ/
// paths (the row's change and the file's write in one transaction, rv::storage::FileSteps: a
// process killed before its commit leaves the row in the outbox and the file as it was, one killed
// after it has the file written by the next start); a failure keeps the row in the outbox. The first error of a run is shown, the later
// ones only logged (stderr).
SendOutcome sendOutbox(const SendSettings& settings, const SendAccount& account, const std::string& event,
                       const std::string& messageId);

// The fault point before the transaction that moves a sent message's row and writes its EML file
// commits.
inline constexpr std::string_view kSentCommitFault = "mail.sent.commit";

}  // namespace rvmail
