/*
 * Sends the logged-in user's outbox by SMTP and files each message that went. sendOutbox takes the
 * settings and the account read by sendSettings and sendAccount, checks them, takes the user's
 * lease, lists the outbox ids and lets the report runner call back for one id at a time. Each
 * callback reads the row again, builds and sends the mail, then moves the row and stages its EML
 * copy in one transaction. The record buffers (MQ, AQ) are shared by these steps, so a value
 * needed later must be copied out before the next read replaces it.
 */
#include "mail/programs/send_run.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "core/lookups/ini_keys.h"
#include "core/lookups/settings_rows.h"
#include "data/integrity/tableuse.h"
#include "mail/programs/net_trace.h"
#include "mail/programs/user_lease.h"
#include "mail/store/store.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/errors.h"
#include "runtime/base/faults.h"
#include "runtime/base/paths.h"
#include "runtime/net/net.h"
#include "runtime/office/mime.h"
#include "runtime/report/run.h"
#include "runtime/storage/exportunit.h"
#include "runtime/storage/view.h"
#include "runtime/ui/backend.h"

namespace rvmail {

using namespace rvdb;

namespace {

std::string memo(const rv::storage::MemoRef& field) { return std::string(field); }

// True for an empty string as well as for one of spaces only, so an unset field and a space-filled
// one count alike.
bool blank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

// No value means the file could not be opened; an empty file gives an empty string instead and is
// still attached. Binary mode keeps the bytes unchanged.
std::optional<std::string> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The message's attachments: for each AttachmentQ row of it its stored file under its own name.
// The AQ/ paths into `paths`. An error text when a file is missing or its name is not the store's.
std::string attachmentsOf(const std::string& messageId, std::vector<rv::office::MailPart>& parts, std::string& paths) {
    rv::storage::Table& t = AttachmentQ.table();
    t.clearRecord();
    AQ.MESSAGEID = messageId;
    // Positions on this message's id in the MessageID key. Rows of one message lie together there,
    // so the loop can end at the first row with another id.
    if (t.setFrom(AttachmentQ_Fields::AQ_MessageIDKey) != 0) return "Kan ikke lese vedleggene";
    while (t.next() == 0 && AQ.MESSAGEID.clip() == messageId) {
        const std::optional<std::string> path = attachmentPath(AQ.FILENAME.clip());
        // A name the store rejects and a file that cannot be opened both leave `bytes` unset, and
        // either one fails the whole message rather than letting it go with an attachment lacking.
        const std::optional<std::string> bytes = path ? fileBytes(*path) : std::nullopt;
        if (!bytes) return "Kan ikke åpne vedlegget " + AQ.FILENAME.clip();
        parts.push_back({"", "", AQ.NAME.clip(), true, *bytes});
        paths += (paths.empty() ? "" : ", ") + *path;
    }
    return "";
}

}  // namespace

// User 12 gives "mailsend.12", so runs of different users do not wait for each other.
std::string sendLeaseName(long user) { return "mailsend." + std::to_string(user); }

SendSettings sendSettings() {
    using namespace rvlookup;
    SendSettings s;
    s.server = keyValue(syskey::MAIL_MailServerSend);
    while (!s.server.empty() && s.server.back() == ' ') s.server.pop_back();
    s.port = keyNumber(syskey::MAIL_MailPortSend);
    s.login = keyOn(syskey::MAIL_MailAuthSend);
    s.secure = keyOn(syskey::MAIL_MailSecureSend);  // with or without a login
    s.plainPassword = keyOn(syskey::MAIL_MailPlainPassword);
    s.caFile = keyValue(syskey::MAIL_MailCAFile);
    while (!s.caFile.empty() && s.caFile.back() == ' ') s.caFile.pop_back();
    s.trace = netTraceFor("xmitmail");
    return s;
}

SendAccount sendAccount(long user) {
    rvint::TableUse use{CCTTG};
    rvlookup::SettingsRow row(rvlookup::rowkind::MAILOUT, user);
    // An account that cannot be read comes back with all fields empty; sendOutbox then refuses the
    // run on the blank address.
    if (!use.ok() || !row.read()) return {};
    return {row.text("name"), row.text("address"), row.text("user"), row.text("password")};
}

std::vector<std::string> outboxToSend(const std::string& onlyId) {
    std::vector<std::string> ids;
    rvint::TableUse use{MailQ};
    if (!use.ok()) return ids;
    // The outbox's range of the folder key, its rows read for the fields that decide alone.
    rv::storage::View v(MailQ.table());
    MailQ.table().clearRecord();
    MQ.MSGTYPE = codeOf(Folder::Outbox);
    // The range holds the first key field, the folder code set just above. Only the four fields
    // listed are read, so a further condition in the loop needs its field added here.
    v.order(MailQ_Fields::MQ_SentDate_DescKey).range(1).reads({"MESSAGEID", "MSGTYPE", "SENTDATE_D", "DELETEWHENUPDATE"});
    if (v.set() != 0) return ids;
    while (v.next() == 0)
        if (sendable() && (onlyId.empty() || MQ.MESSAGEID.clip() == onlyId)) ids.push_back(MQ.MESSAGEID.clip());
    // The key delivers the rows by sent date; sorting gives the message-id order callers are
    // promised.
    std::sort(ids.begin(), ids.end());
    return ids;
}

SendOutcome sendOutbox(const SendSettings& settings, const SendAccount& account, const std::string& event,
                       const std::string& messageId) {
    SendOutcome outcome;
    const auto refuse = [&](const std::string& text) {
        rv::ui::message(text, "MELDING", rv::ui::Icon::Exclamation);
        outcome.errors.push_back(text);
        outcome.refused = true;
        return outcome;
    };
    // The upper limit must be checked before the cast to 16 bits below: 65561 would otherwise wrap
    // round to port 25.
    if (settings.server.empty() || settings.port <= 0 || settings.port > 65535)
        return refuse("Server og/eller port for utgående e-post er ikke angitt. Sjekk Systemopplysninger");
    if (blank(account.address))
        return refuse("Ingen avsenderadresse for utgående e-post. Legg inn e-postkontoen din under brukeropplysninger.");
    if (settings.login && !settings.secure && !settings.plainPassword)
        return refuse("Passordet sendes ikke ukryptert. Slå på sikker tilkobling (MailSecureSend) eller tillat passord "
                      "uten kryptering (MailPlainPassword) i Systemopplysninger.");

    rv::net::SmtpServer server;
    server.host = settings.server;
    server.port = static_cast<uint16_t>(settings.port);
    server.tls = settings.secure;
    server.implicitTlsPort = settings.implicitTlsPort;
    server.allowPlainPassword = settings.plainPassword;
    server.caFile = settings.caFile;
    server.trace = settings.trace;
    // Without a login the user and password stay empty in `server`, even when the account row
    // holds them.
    if (settings.login) {
        server.user = account.user;
        server.password = account.password;
    }
    const std::string from = blank(account.name) ? account.address : account.name + " <" + account.address + ">";

    // One run of the user's at a time: a second waits here and then reads the outbox afresh, so
    // that what the first sent is not sent again.
    const UserLease lease(sendLeaseName(long(GLO.LogAns)));
    if (!lease.held()) return refuse("Kan ikke ta brukerens sendelås: " + rv::errorText());
    rvint::TableUse use{MailQ, AttachmentQ};
    if (!use.ok()) return refuse("Kan ikke åpne e-posttabellene");
    // Read only once the lease is held; a list made earlier could still name messages that the run
    // before has sent.
    const std::vector<std::string> ids = outboxToSend(event == "SendOne" ? messageId : "");
    if (event == "SendOne" && messageId.empty()) return outcome;
    const auto failed = [&](const std::string& text) {
        if (outcome.errors.empty()) rv::ui::message(text, "MELDING", rv::ui::Icon::Exclamation);
        else std::fprintf(stderr, "xmitmail: %s\n", text.c_str());
        outcome.errors.push_back(text);
        ++outcome.failed;
    };

    size_t next = 0;
    rv::report::RecordFeed feed;
    // `read` only tells whether ids remain; `print` moves `next` on before doing anything else, so
    // a message that fails or is skipped is not taken up again in this run.
    feed.read = [&] { return next < ids.size() ? 0 : 33; };
    feed.print = [&] {
        const std::string id = ids[next++];
        rv::storage::Table& t = MailQ.table();
        t.clearRecord();
        MQ.MESSAGEID = id;
        if (t.get(MailQ_Fields::MQ_MessageIDKey) != 0 || !sendable()) return;  // gone or sent meanwhile
        rv::office::OutgoingMail mail;
        mail.from = from;
        mail.to = memo(MailQ_Record::ToList);
        mail.cc = memo(MailQ_Record::CCList);
        mail.bcc = memo(MailQ_Record::BCCList);
        mail.subject = MQ.SUBJECT.clip();
        mail.text = memo(MailQ_Record::TextMessage);
        mail.html = memo(MailQ_Record::HtmlMessage);
        std::string paths;
        const rv::Dec guid = MQ.GUID;
        // A failure here or in buildMail comes before any contact with the server, so the row
        // stays in the outbox unchanged.
        if (const std::string why = attachmentsOf(id, mail.attachments, paths); !why.empty()) return failed(why);
        const rv::office::BuiltMail built = rv::office::buildMail(mail);
        if (!built.ok()) return failed(built.error);
        const rv::net::Result sent = rv::net::sendMail(server, built.sender, built.recipients, built.bytes);
        if (!sent.ok) return failed(sent.error);
        // The row moves to the sent folder and its EML file is written in one transaction: the file
        // is carried out after the commit, or by the next start.
        rv::storage::FileSteps files;
        if (files.join(t) != 0 || rv::storage::beginTransaction({&t, files.table()}) != 0)
            return failed("Kan ikke merke meldingen " + id + " som sendt");
        // The row is read again inside the transaction, so the put changes it as it stands now and
        // not as it was before the sending.
        t.clearRecord();
        MQ.MESSAGEID = id;
        if (t.get(MailQ_Fields::MQ_MessageIDKey) != 0) {
            rv::storage::rollbackTransaction();
            return failed("Kan ikke lese meldingen " + id);
        }
        const std::string before = std::string(MailQ_Record::Attachments);
        // Paths already in the row are kept: "AQ/a.pdf" with the new "AQ/b.pdf, AQ/c.pdf" becomes
        // "AQ/a.pdf, AQ/b.pdf, AQ/c.pdf". A message without attachments leaves the field alone.
        if (!paths.empty()) MailQ_Record::Attachments = blank(before) ? paths : before + ", " + paths;
        if (!moveTo(Folder::Sent, true, rv::today(), rv::clockNow()) || t.put() != 0) {
            rv::storage::rollbackTransaction();
            files.abandon();
            return failed("Kan ikke merke meldingen " + id + " som sendt");
        }
        // A copy that cannot be staged is only logged: the message went, and must not go again.
        if (files.write(rv::nativePath(emlPath(guid)), rv::storage::WriteMode::Replace, built.bytes) != 0)
            std::fprintf(stderr, "xmitmail: %s\n", files.failure().c_str());
        // A fault set at this point skips the commit and takes the same way out as a failed one:
        // the row change is rolled back and the staged file given up.
        if (rv::faultAt(kSentCommitFault) != 0 || rv::storage::commitTransaction() != 0) {
            rv::storage::rollbackTransaction();
            files.abandon();
            return failed("Kan ikke merke meldingen " + id + " som sendt");
        }
        (void)files.finish();
        ++outcome.sent;
    };
    rv::report::RunOptions o;
    o.caption = "Sender e-post";
    o.estimate = static_cast<int64_t>(ids.size());
    o.perTick = 1;
    o.pause = "Pause";
    // Counts the messages taken up, whether sent, failed or skipped, so the progress reaches the
    // estimate even when some fail.
    o.progress = [&] { return static_cast<int64_t>(next); };
    // With nothing to send the runner is not started, and the outcome has zero sent and zero
    // failed without being marked as refused.
    if (!ids.empty()) rv::report::run(feed, o);
    return outcome;
}

}  // namespace rvmail
