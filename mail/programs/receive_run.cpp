/*
 * Fetches a user's POP3 mail into the local store and keeps the two in step. EmailReceiveWin loads
 * the stored ids into `rows`, then repeats one small step, `one`, which opens and lists, handles a
 * single message or sends QUIT; a plain loop or the report window drives it. Its lambdas share
 * `rows`, `seen`, `toRemove` and the flags that decide whether another step follows. A new message
 * goes through storeReceived, which writes its files before the transaction that adds its rows.
 * Local rows are removed only after QUIT was answered, so the order of the closing steps matters.
 */
#include "mail/programs/receive_run.h"

#include <cerrno>
#include <cstdio>
#include <map>
#include <optional>
#include <set>

#include "core/lookups/ini_keys.h"
#include "core/lookups/settings_rows.h"
#include "data/integrity/helpers.h"
#include "data/integrity/tableuse.h"
#include "mail/programs/attachment_register.h"
#include "mail/programs/net_trace.h"
#include "mail/programs/receive_fields.h"
#include "data/integrity/new_files.h"
#include "mail/store/store.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/errors.h"
#include "runtime/base/faults.h"
#include "runtime/base/paths.h"
#include "runtime/base/text.h"
#include "runtime/office/mime.h"
#include "runtime/report/run.h"
#include "runtime/storage/exportunit.h"
#include "runtime/storage/view.h"
#include "runtime/ui/backend.h"

namespace rvmail {

using namespace rvdb;

namespace {

constexpr size_t kMessageIdBytes = 255;  // MQ:MESSAGEID

using rv::clipped;

std::string withoutQuotes(std::string_view s) {
    std::string out;
    for (const char c : s)
        if (c != '"') out += c;
    return out;
}

// An inbox row of the table as the run knows it.
struct Row {
    // Rows of other folders are in the map too, with `inbox` false: their ids count as stored, so
    // the message is not fetched again, but the clean-up at the end of a run passes them by.
    bool inbox = false, marked = false;
};

// Every row of MailQ by its message id (one walk of the fields that decide).
std::map<std::string, Row> storedRows() {
    std::map<std::string, Row> rows;
    rv::storage::View v(MailQ.table());
    MailQ.table().clearRecord();
    v.order(MailQ_Fields::MQ_MessageIDKey).reads({"MESSAGEID", "MSGTYPE", "DELETEWHENUPDATE"});
    if (v.set() != 0) return rows;
    while (v.next() == 0) rows[MQ.MESSAGEID.clip()] = {folderOf(MQ.MSGTYPE.clip()) == Folder::Inbox, marked()};
    return rows;
}

// What a row of a fetched message holds (the fields of MailQ's buffer).
void fillRow(const std::string& id, const rv::Dec& guid, const rv::office::MailMessage& mail, const rv::net::Pop3Entry& entry,
             const ReceiveSettings& settings, const ReceiveAccount& account, const std::string& listed) {
    // The buffer is emptied first so that no field keeps a value of the message stored before this
    // one.
    MailQ.table().clearRecord();
    MQ.MESSAGEID = id;
    MQ.GUID = guid;
    // The cut to 80 characters comes before the split, so a long From can lose its ">"; the
    // address is then what is left after the "<".
    const SplitFrom from = splitFrom(rv::firstCharacters(mail.header("From"), 80));
    MQ.FROM = from.from;
    MQ.FROM_NAME = from.name;
    MQ.FROM_EMAIL = from.address;
    MQ.SUBJECT = mail.subject;
    MQ.SENTDATE = mail.header("Date");
    MQ.SENTDATE_D = mailDate(MQ.SENTDATE.clip(), DatePart::Date);
    MQ.SENTDATE_T = mailDate(MQ.SENTDATE.clip(), DatePart::Time);
    MQ.REPLYTO = mail.header("Reply-To");
    MQ.ORGANIZATION = mail.header("Organization");
    MQ.MSGNUMBER = static_cast<int32_t>(entry.number);
    MQ.MSGBYTES = static_cast<int32_t>(entry.size);
    MQ.REFERENCES = mail.header("References");
    MQ.DELIVERYSTATUSORIGINALRECIPIENT = mail.deliveryField("Original-Recipient");
    MQ.DELIVERYSTATUSFINALRECIPIENT = mail.deliveryField("Final-Recipient");
    MQ.DELIVERYSTATUSACTION = mail.deliveryField("Action");
    MQ.DELIVERYSTATUSSTATUS = mail.deliveryField("Status");
    MQ.DELIVERYSTATUSREMOTEMTA = mail.deliveryField("Remote-MTA");
    MQ.DELIVERYSTATUSDIAGNOSTICCODE = mail.deliveryField("Diagnostic-Code");
    MQ.DELIVERYSTATUSLASTATTEMPTDATE = mail.deliveryField("Last-Attempt-Date");
    const rv::office::MailPart* text = mail.firstText("text/plain");
    // An untyped part is used only when there is neither plain text nor HTML. A message with HTML
    // alone keeps an empty TextMessage.
    if (!text && !mail.firstText("text/html")) text = mail.firstText("");  // a part without a type is text
    const rv::office::MailPart* html = mail.firstText("text/html");
    setMemo(MailQ_Record::TextMessage, text ? text->content : "", 30000);
    setMemo(MailQ_Record::HtmlMessage, html ? html->content : "", 30000);
    setMemo(MailQ_Record::ToList, withoutQuotes(mail.header("To")), 8192);
    setMemo(MailQ_Record::CCList, withoutQuotes(mail.header("Cc")), 8192);
    setMemo(MailQ_Record::Attachments, listed, 8192);
    MQ.MSGTYPE = codeOf(Folder::Inbox);
    MQ.SERVER = "DENTPOP3  " + settings.server.substr(0, 70);
    MQ.PORT = static_cast<int32_t>(settings.port);
    MQ.USER = account.user;
}

// Why a NewFile could not be made: a runtime error of its note, or the errno of the file.
std::string reasonOf(int e) { return rv::errorCode() != 0 ? rv::errorText() : rv::norwegianReason(e); }

// The new file written whole and synced, its descriptor closed: 0 or an errno.
int written(rv::storage::NewFile& file, std::string_view bytes) {
    int e = file.write(bytes);
    // The first error is the one returned, and the descriptor is closed in either case. The sync
    // belongs before the transaction, so that a committed row does not name a file whose bytes are
    // still unwritten.
    if (e == 0) e = file.sync();
    file.closeFile();
    return e;
}

}  // namespace

void setMemo(const rv::storage::MemoRef& memo, std::string_view utf8, size_t size) {
    // The size is applied after the conversion because it counts Windows-1252 bytes, one to a
    // character: "é" is two bytes in UTF-8 but one here. Cutting the UTF-8 text instead could
    // split a character.
    memo.set(utf8);
    if (memo.ansi().size() > size) memo.ansi().resize(size);
}

std::string storeReceived(const std::string& id, const std::string& bytes, const rv::net::Pop3Entry& entry,
                          const ReceiveSettings& settings, const ReceiveAccount& account, GuidRun& guids) {
    // A text that readMail cannot read is still stored: the row gets empty header fields, and the
    // EML file holds the bytes as they came.
    const rv::office::MailMessage mail = rv::office::readMail(bytes).value_or(rv::office::MailMessage{});
    // The message's files first, each a new file that the next start removes unless the
    // transaction below, which adds the rows naming them, commits.
    rv::storage::NewFile eml;
    std::optional<rv::Dec> guid;
    // `e` starts as EEXIST only to enter the loop. A file made ends it with 0, a name already
    // taken draws another GUID, and any other error returns.
    for (int e = EEXIST; e == EEXIST;) {  // an EML file made meanwhile by another run: the next GUID
        if (!(guid = guids.next())) return "Ingen ledig GUID for meldingen";
        if ((e = eml.make(MailQ.table(), emlPath(*guid))) != 0 && e != EEXIST)
            return "Kan ikke skrive " + rv::nativePath(emlPath(*guid)) + ": " + reasonOf(e);
    }
    if (const int e = written(eml, bytes)) return "Kan ikke skrive " + eml.path() + ": " + rv::norwegianReason(e);
    // The NewFile objects live until the function returns, so every early return below also gives
    // up the files made so far.
    std::vector<rv::storage::NewFile> copies;
    std::vector<AttachmentEntry> entries;
    std::string listed;
    for (const rv::office::MailPart& p : mail.parts) {
        if (!p.attachment && !p.embedded) continue;
        // The name falls back from the file name to the content id and then to "vedlegg", so that
        // each listed part has a name to show and to store under.
        const std::string name = !p.fileName.empty() ? p.fileName : !p.contentId.empty() ? p.contentId : "vedlegg";
        listed += (listed.empty() ? "" : ", ") + name;
        // The name was added to `listed` above this test, so the row's Attachments memo also names
        // parts that the settings leave unsaved. Only saved parts reach `entries` and get an
        // AttachmentQ row.
        if (p.embedded ? settings.dontSaveEmbeds : settings.dontSaveAttachments) continue;
        rv::storage::NewFile& copy = copies.emplace_back();
        std::string stored;
        if (const int e = makeAttachmentCopy(AttachmentQ.table(), *guid, name, copy, stored))
            return "Kan ikke lagre vedlegget " + name + ": " + reasonOf(e);
        if (const int e = written(copy, p.content)) return "Kan ikke lagre vedlegget " + name + ": " + rv::norwegianReason(e);
        entries.push_back({name, stored});
    }
    if (const int e = rv::faultAt(kReceiveRowFault)) return "Kan ikke lagre meldingen: " + rv::norwegianReason(e);
    std::vector<rv::storage::NewFile*> files{&eml};
    // The pointers are taken only now that `copies` is complete, because emplace_back may move its
    // elements and would leave earlier pointers dangling.
    for (rv::storage::NewFile& copy : copies) files.push_back(&copy);
    const int rc = rvint::registerNewFiles(files, {&MailQ.table(), &AttachmentQ.table()}, [&] {
        fillRow(id, *guid, mail, entry, settings, account, listed);
        int added = MailQ.table().add();
        // Each step runs only while `added` is 0, so the first failure is what the callback
        // returns. The mail row comes first and the attachment rows then refer to its id.
        if (added == 0) added = addAttachmentRows(id, entries);
        // The fault is set as a file system error so that errorText below has a reason to report,
        // as it would after a failed table operation.
        if (added == 0 && (added = rv::faultAt(kReceiveCommitFault)) != 0) rv::setFileSystemError(added, "fault point", "MailQ");
        return added;
    });
    if (rc == 0) return "";
    return "Kan ikke lagre meldingen: " + rv::errorText();  // the files go with their NewFile
}

ReceiveSettings receiveSettings() {
    using namespace rvlookup;
    ReceiveSettings s;
    s.server = clipped(keyValue(syskey::MAIL_MailServerReceive));
    s.port = keyNumber(syskey::MAIL_MailPortReceive);
    // The lookup's own enumeration is translated to that of the POP3 session; a value outside the
    // three cases would leave the Stls default of ReceiveSettings.
    switch (mailReceiveSecurity()) {
        case ReceiveSecurity::None: s.security = rv::net::Pop3Security::None; break;
        case ReceiveSecurity::Stls: s.security = rv::net::Pop3Security::Stls; break;
        case ReceiveSecurity::Implicit: s.security = rv::net::Pop3Security::Implicit; break;
    }
    s.plainPassword = keyOn(syskey::MAIL_MailPlainPassword);
    s.caFile = clipped(keyValue(syskey::MAIL_MailCAFile));
    s.askIfTooBig = keyOn(syskey::MAIL_AskIfTooBig);
    s.deleteAfterDownload = keyOn(syskey::MAIL_DeleteAfterDownload);
    s.maxKBytes = keyNumber(syskey::MAIL_MaxKBytes);
    s.dontSaveAttachments = keyOn(syskey::MAIL_DontSaveAttachments);
    s.dontSaveEmbeds = keyOn(syskey::MAIL_DontSaveEmbeds);
    s.trace = netTraceFor("recvmail");
    return s;
}

ReceiveAccount receiveAccount(long user) {
    rvint::TableUse use{CCTTG};
    rvlookup::SettingsRow row(rvlookup::rowkind::MAILIN, user);
    // A table that does not open or a row that is not there gives an account with an empty user,
    // which EmailReceiveWin refuses with a message.
    if (!use.ok() || !row.read()) return {};
    return {row.text("user"), row.text("password")};
}

// The limit is widened to 64 bits before multiplying, as long has 32 bits on some platforms. With
// a limit of 100, a message of 102400 bytes still passes and one of 102401 is too big. A negative
// limit counts as none.
bool tooBig(int64_t bytes, long maxKBytes) { return maxKBytes > 0 && bytes > int64_t(maxKBytes) * 1024; }

// The prefix takes 5 bytes, so at most 250 bytes of the uid are used and the id fits the 255 of
// the key. The cut must stay the same from run to run, or stored rows would no longer be
// recognised.
std::string madeMessageId(std::string_view uid) { return std::string("UIDL ") + std::string(uid.substr(0, kMessageIdBytes - 5)); }

ReceiveOutcome EmailReceiveWin(const ReceiveSettings& settings, const ReceiveAccount& account, bool unattended) {
    ReceiveOutcome out;
    const auto tell = [&](const std::string& text) {
        if (unattended) std::fprintf(stderr, "recvmail: %s\n", text.c_str());
        else rv::ui::message(text, "MELDING", rv::ui::Icon::Exclamation);
    };
    const auto refuse = [&](const std::string& text) {
        tell(text);
        out.refused = true;
        UpdateAttachmentQ();
        return out;
    };
    std::map<std::string, Row> rows;
    {
        rvint::TableUse use{MailQ};
        if (!use.ok()) return refuse("Kan ikke åpne e-posttabellene");
        rows = storedRows();
    }
    // Taken before the run adds rows of its own. With nothing stored no message can be known
    // already, so the steps below can skip reading headers first.
    const bool hadRows = !rows.empty();
    rv::makeFolder(attachmentFolder());
    // The port's range is checked here because it is narrowed to 16 bits further down, where 70000
    // would turn into 4464.
    if (settings.server.empty() || settings.port <= 0 || settings.port > 65535)
        return refuse("Server og/eller port for innkommende e-post er ikke angitt. Sjekk Systemopplysninger");
    if (account.user.find_first_not_of(' ') == std::string::npos)
        return refuse("Kontonavn innkommende e-post for bruker er ikke angitt. Sjekk Systeminnstillinger");

    rvint::TableUse use{MailQ, AttachmentQ};
    if (!use.ok()) return refuse("Kan ikke åpne e-posttabellene");
    GuidRun guids(rv::Dec::parse(rvint::SET_GUID()).value_or(rv::Dec(1)));
    rv::net::Pop3Server server;
    server.host = settings.server;
    server.port = static_cast<uint16_t>(settings.port);
    server.security = settings.security;
    server.user = account.user;
    server.password = account.password;
    server.allowPlainPassword = settings.plainPassword;
    server.caFile = settings.caFile;
    server.trace = settings.trace;
    rv::net::Pop3Session pop(server);

    std::vector<rv::net::Pop3Entry> entries;
    std::set<std::string> seen;          // the ids found on the server or stored in this run
    std::vector<std::string> toRemove;   // marked rows whose message was given DELE
    bool listed = false, failed = false, stopped = false;
    size_t step = 0;
    std::string status = "Kobler til server. Vennligst vent...";
    // Records the first error and ends the stepping through `failed`. It returns nothing, so that
    // the other lambdas can leave with "return fail(...)".
    const auto fail = [&](const std::string& why) {
        failed = true;
        out.error = why;
        status = "En feil har oppstått";
        tell(why);
    };
    const auto counted = [&] { return " av " + std::to_string(out.onServer); };
    // The id of a message whose headers are `mail` (see the header's comment).
    const auto idOf = [&](const std::optional<rv::office::MailMessage>& mail, const rv::net::Pop3Entry& e) {
        // Without a uid the id is built from the date, sender and subject, and without readable
        // headers from the message number.
        const std::string made = madeMessageId(!e.uid.empty() ? e.uid
                                               : mail ? mail->header("Date") + " " + mail->header("From") + " " + mail->subject
                                                      : std::to_string(e.number));
        // This test must come before the Message-ID. Say two messages share id X and the second
        // was stored as "UIDL u2": if the server now lists the second one first, it is still
        // matched to its own row and X is left for the other.
        if (rows.count(made)) return made;
        const std::string id = mail ? mail->messageId : std::string();
        // The length is measured after conversion to Windows-1252, since that is how the key holds
        // it. A blank id is not usable either.
        const bool usable = !id.empty() && rv::utf8ToAnsi(id).size() <= kMessageIdBytes && id.find_first_not_of(' ') != std::string::npos;
        return usable && !seen.count(id) ? id : made;
    };
    const auto fetch = [&](const rv::net::Pop3Entry& e, std::string id) {
        std::string bytes;
        if (const rv::net::Result r = pop.retrieve(e.number, bytes); !r.ok) return fail(r.error);
        // An empty id means that the headers were not read beforehand, so it is worked out from
        // the whole message.
        if (id.empty()) id = idOf(rv::office::readMail(bytes), e);
        if (const std::string why = storeReceived(id, bytes, e, settings, account, guids); !why.empty()) return fail(why);
        // The new row is entered as an unmarked inbox row and its id as seen; the clean-up at the
        // end would otherwise take it for a message gone from the server.
        rows[id] = {true, false};
        seen.insert(id);
        ++out.fetched;
        status = "Mottatt " + std::to_string(out.fetched) + counted() + " meldinger...";
        // DELE comes only after storeReceived succeeded, so a message that could not be stored
        // stays on the server.
        if (settings.deleteAfterDownload) {
            if (const rv::net::Result r = pop.remove(e.number); !r.ok) return fail(r.error);
        }
    };
    // QUIT, the run's last step, and after a stop too: what was given DELE goes, and only after
    // the "+OK" its rows.
    bool quitTried = false, quitted = false;
    const auto finish = [&] {
        // Set before the call so that a failed QUIT is not tried a second time, neither by the
        // stepping nor by the closing lines.
        quitTried = true;
        if (const rv::net::Result r = pop.quit(); !r.ok) return fail(r.error);
        quitted = true;
        if (!unattended && !stopped) status = "Ferdig. Mottatt " + std::to_string(out.fetched) + counted() + " meldinger. Vennligst vent...";
    };
    const auto one = [&] {
        if (!listed) {
            listed = true;
            status = "Starter mottak...";
            if (const rv::net::Result r = pop.open(); !r.ok) return fail(r.error);
            if (const rv::net::Result r = pop.list(entries); !r.ok) return fail(r.error);
            out.onServer = static_cast<int>(entries.size());
            status = "Det er " + std::to_string(out.onServer) + " meldinger. Mottar...";
            return;
        }
        if (step == entries.size()) return finish();
        // The step is counted as soon as the message is taken, so that every return below moves on
        // to the next one.
        const rv::net::Pop3Entry& e = entries[step++];
        const bool big = tooBig(e.size, settings.maxKBytes);
        // With an empty store, a message within the limit is fetched straight away without TOP.
        // Headers are needed only for a big one that may be asked about.
        if (!hadRows && !(big && settings.askIfTooBig)) {
            if (!big) fetch(e, "");
            return;  // too big and no question: left on the server
        }
        std::string headers;
        if (const rv::net::Result r = pop.top(e.number, headers); !r.ok) return fail(r.error);
        const std::optional<rv::office::MailMessage> mail = rv::office::readMail(headers);
        const std::string id = idOf(mail, e);
        if (const auto row = rows.find(id); row != rows.end()) {
            seen.insert(id);
            if (!row->second.marked) {
                ++out.known;
                // Stored already: with DeleteAfterDownload its DELE of an earlier, broken session is sent again.
                if (settings.deleteAfterDownload && row->second.inbox)
                    if (const rv::net::Result r = pop.remove(e.number); !r.ok) return fail(r.error);
                return;
            }
            if (const rv::net::Result r = pop.remove(e.number); !r.ok) return fail(r.error);
            // The local row stays for now: DELE takes effect at QUIT, and the row must survive if
            // the session breaks before that.
            toRemove.push_back(id);
            ++out.deletedOnServer;
            return;
        }
        if (!big) return fetch(e, id);
        if (!settings.askIfTooBig || unattended) return;
        const rv::office::MailMessage m = mail.value_or(rv::office::MailMessage{});
        // Adding 512 rounds to the nearest KB: 2559 bytes show as 2 and 2560 as 3.
        const std::string question = "Melding " + std::to_string(e.number) + " er " + std::to_string((e.size + 512) / 1024) + " KB lang|" +
                                     "|Til: " + m.header("To") + "|Fra: " + m.header("From") + "|Emne: " + m.subject + "|Dato: " +
                                     m.header("Date") + "||Hva vil du gjøre?";
        switch (rv::ui::message(question, "Stor e-post på mailserver", rv::ui::Icon::Information,
                                {"&Hopp over", "&Hent", "&Slett", "&Avbryt"}, 1)) {
            case 2: return fetch(e, id);
            case 3:
                if (const rv::net::Result r = pop.remove(e.number); !r.ok) return fail(r.error);
                ++out.deletedOnServer;
                return;
            // A stop ends the stepping but not the session: QUIT is still sent below, so deletions
            // already requested are carried out.
            case 4: stopped = true; return;
            default: return;
        }
    };
    const auto more = [&] { return !failed && !stopped && !quitTried; };

    if (unattended) {
        while (more()) one();
    } else {
        rv::report::RecordFeed feed;
        // The feed has no records of its own. `read` only tells whether a step is left and `print`
        // performs it, so the window runs the same steps as the unattended loop.
        feed.read = [&] { return more() ? 0 : 33; };
        feed.print = one;
        rv::report::RunOptions o;
        o.caption = "Mottar og oppdaterer innkommende e-post";
        o.estimate = 1000;
        o.perTick = 1;
        // Scaled to the estimate of 1000: 3 of 12 messages give 250. An empty list is handled
        // apart to avoid dividing by zero.
        o.progress = [&] { return entries.empty() ? int64_t(quitTried ? 1000 : 0) : int64_t(1000 * step / entries.size()); };
        o.lineText = status;
        o.line = [&] { return status; };
        if (rv::report::run(feed, o) == rv::report::RunOutcome::Cancelled) stopped = true;
    }

    // Reached with work to do when the run was stopped or cancelled. After an error no QUIT is
    // sent, so the server drops the deletions requested.
    if (listed && !failed && !quitTried && pop.isOpen()) finish();
    if (quitted)
        for (const std::string& id : toRemove)
            if (removeMessage(id) == 0) ++out.removed;
    // `stopped` is tested as well as `step`, because a stop at the last message leaves `step`
    // equal to the list's size.
    out.complete = quitted && !stopped && step == entries.size();
    if (out.complete) {
        for (const auto& [id, row] : rows)
            if (row.inbox && !seen.count(id) && (!settings.deleteAfterDownload || row.marked) && removeMessage(id) == 0) ++out.removed;
    }
    UpdateAttachmentQ();
    return out;
}

}  // namespace rvmail
