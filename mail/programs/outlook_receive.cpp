/*
 * Brings the inbox rows of MailQ in line with the Inbox of the desktop store in one pass over its
 * items, followed by a clean-up. DesktopStoreRun loads the stored rows and opens the store when
 * constructed, next() takes one item, and finish() removes the inbox rows whose ids were not met.
 * receiveFromDesktopStore drives it in a plain loop, EmailReceiveOutlookWin through the report
 * runner, which shows progress and can be cancelled. An error is kept in the outcome, where it
 * ends the run and blocks the clean-up.
 */
#include "mail/programs/outlook_receive.h"

#include <map>
#include <optional>
#include <set>
#include <vector>

#include "core/lookups/ini_keys.h"
#include "data/integrity/helpers.h"
#include "data/integrity/tableuse.h"
#include "mail/store/store.h"
#include "runtime/base/text.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/collation.h"
#include "runtime/base/errors.h"
#include "runtime/base/paths.h"
#include "runtime/base/procedures.h"
#include "runtime/office/outlook_class.h"
#include "runtime/report/run.h"
#include "runtime/storage/view.h"
#include "runtime/ui/backend.h"

namespace rvmail {

using namespace rvdb;

namespace {

using rv::clipped;


struct StoredRow {
    bool inbox = false;
    rv::Dec guid;
};

// Every row of MailQ by its message id (one walk).
std::map<std::string, StoredRow> storedRows() {
    std::map<std::string, StoredRow> rows;
    rv::storage::View v(MailQ.table());
    MailQ.table().clearRecord();
    v.order(MailQ_Fields::MQ_MessageIDKey).reads({"MESSAGEID", "MSGTYPE", "GUID"});
    if (v.set() != 0) return rows;
    while (v.next() == 0) rows[MQ.MESSAGEID.clip()] = {folderOf(MQ.MSGTYPE.clip()) == Folder::Inbox, MQ.GUID};
    return rows;
}

// The row of the item in hand.
void fillRow(const rv::office::OutlookClass& ol, const rv::Dec& guid, const std::string& exchangeDomain) {
    // MQ still holds the row last read or added; without the clearing, fields not set below would
    // carry over into the new one.
    MailQ.table().clearRecord();
    MQ.MESSAGEID = ol.entryId();
    MQ.GUID = guid;
    const std::string name = clipped(ol.senderName());
    std::string address = clipped(ol.senderAddress());
    // An address without "/O=", in any letter case, is stored as the store gives it.
    if (rv::upperText(address).find("/O=") != std::string::npos) address = rv::office::x500ToSmtp(address, exchangeDomain);
    MQ.FROM_NAME = name;
    MQ.FROM_EMAIL = address;
    MQ.REPLYTO = address;
    MQ.FROM = name + " <" + address + ">";
    MQ.SUBJECT = clipped(ol.subject());
    MQ.SENTDATE = clipped(ol.sentOn());
    const rv::office::MailTime sent = ol.sentTime();
    MQ.SENTDATE_D = sent.date;
    MQ.SENTDATE_T = sent.known() ? sent.clock : 0;
    MQ.MSGBYTES = static_cast<int32_t>(ol.size());
    MQ.MSGTYPE = codeOf(Folder::Inbox);
}

}  // namespace

std::string desktopStoreRoot() {
    const std::string set = clipped(rvlookup::keyValue(rvlookup::userkey::OUTLOOK_MailStore));
    return set.empty() ? rv::office::EmlFolderStore::defaultFolder(long(GLO.LogAns)) : set;
}

namespace {

// One run, item by item (the window shows each).
class DesktopStoreRun {
public:
    DesktopStoreRun(rv::office::OutlookClass& ol, const std::string& root, std::string exchangeDomain)
        : ol_(ol), use_{MailQ, AttachmentQ}, domain_(std::move(exchangeDomain)) {
        if (!use_.ok()) {
            out.error = "Kan ikke åpne e-posttabellene";
            return;
        }
        rows_ = storedRows();
        guids_.emplace(rv::Dec::parse(rvint::SET_GUID()).value_or(rv::Dec(1)));
        // An object the caller has already started keeps its own store; root is then not used
        // here.
        if (!ol_.isRunning()) ol_.init(root, "");
        out.answered = ol_.isRunning() == 1;
        out.inStore = ol_.inboxCount();
    }
    bool more() const { return out.error.empty() && position < out.inStore; }
    // Treats the next item.
    void next() {
        // Positions count from 1, and the step is taken before the read, so an item that cannot be
        // read is passed over and the run still ends.
        ++position;
        if (ol_.getInboxMail(position) != 0) return;
        const std::string id = ol_.entryId();
        // Marked before the lookup, so that stored and newly added items alike are spared by
        // finish().
        seen_.insert(id);
        if (rows_.count(id)) {
            ++out.known;
            return;
        }
        const std::optional<rv::Dec> guid = guids_->next();
        if (!guid) {
            out.error = "Ingen ledig GUID for meldingen";
            return;
        }
        fillRow(ol_, *guid, domain_);
        if (MailQ.table().add() != 0) {
            out.error = "Kan ikke lagre meldingen: " + rv::errorText();
            return;
        }
        // Entered at once, so the same id met again in this run counts as known and is not added
        // twice.
        rows_[id] = {true, *guid};
        ++out.added;
    }
    // The clean-up: only after a whole run over a store that answered.
    void finish() {
        // A cancelled run stops with position below inStore; its unread items would otherwise look
        // deleted. An answering store with an empty Inbox passes, and the inbox rows are then
        // removed.
        if (!out.answered || !out.error.empty() || position < out.inStore) return;
        for (const auto& [id, row] : rows_) {
            if (!row.inbox || seen_.count(id)) continue;
            // A copy of the item the desktop program saved (MSG/<GUID>.MSG) goes with the row.
            std::vector<std::string> msg;
            if (row.guid != rv::Dec(0))
                msg.push_back(rv::nativePath(rv::joinPath(rv::joinPath(GLO.UserTmpDir.clip(), "MSG"), guidDigits(row.guid) + ".MSG")));
            if (removeMessage(id, msg) == 0) ++out.removed;
        }
    }
    OutlookReceiveOutcome out;
    long position = 0;

private:
    rv::office::OutlookClass& ol_;
    rvint::TableUse use_;
    std::string domain_;
    std::map<std::string, StoredRow> rows_;
    std::optional<GuidRun> guids_;
    std::set<std::string> seen_;  // the run's marks: the ids of the items in the store
};

}  // namespace

OutlookReceiveOutcome receiveFromDesktopStore(rv::office::OutlookClass& ol, const std::string& root, const std::string& exchangeDomain,
                                              const std::function<void(long, long)>& shown) {
    DesktopStoreRun run(ol, root, exchangeDomain);
    while (run.more()) {
        run.next();
        if (shown) shown(run.position, run.out.inStore);
    }
    run.finish();
    return run.out;
}

void tellStoreNotAnswering(const std::string& root) {
    rv::ui::message("Kan ikke lese e-postlageret " + root, "MELDING", rv::ui::Icon::Exclamation);
}

void EmailReceiveOutlookWin() {
    const std::string root = desktopStoreRoot();
    rv::office::OutlookClass ol;
    // Constructed before the window opens, so the total is there for the first text, such as "0 av
    // 12".
    DesktopStoreRun run(ol, root, clipped(rvlookup::keyValue(rvlookup::syskey::MAIL_olExchangeDomain)));
    const auto counted = [&] { return std::to_string(run.position) + " av " + std::to_string(run.out.inStore); };
    rv::report::RecordFeed feed;
    feed.read = [&] { return run.more() ? 0 : 33; };
    feed.print = [&] { run.next(); };
    rv::report::RunOptions o;
    o.caption = "Mottar og oppdaterer innkommende e-post";
    o.estimate = 1000;
    o.perTick = 1;
    // Scaled to the estimate of 1000: item 3 of 12 gives 250. An empty Inbox gives 0 instead of a
    // division by zero.
    o.progress = [&] { return run.out.inStore > 0 ? int64_t(1000 * run.position / run.out.inStore) : int64_t(0); };
    o.lineText = counted();
    o.line = counted;
    const bool stopped = rv::report::run(feed, o) == rv::report::RunOutcome::Cancelled;
    if (!stopped) run.finish();
    // The error is tested first because tables that fail to open also leave answered false, and
    // the store would be blamed for it.
    if (!run.out.error.empty()) rv::ui::message(run.out.error, "MELDING", rv::ui::Icon::Exclamation);
    else if (!run.out.answered) tellStoreNotAnswering(root);
}

void registerRecvmailProcedures() { rv::registerProcedure("EmailReceiveOutlookWin", EmailReceiveOutlookWin); }

}  // namespace rvmail
