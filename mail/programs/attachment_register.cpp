/*
 * Gives received messages their AttachmentQ rows and moves their files to the names those rows
 * hold. UpdateAttachmentQ() first collects the messages that list attachments, then handles them
 * one at a time: it matches names to files, and commits the rows from addAttachmentRows() together
 * with the moves. A message that fails is rolled back and passed over, and the rest go on. The
 * helpers share AttachmentQ's single buffer and overwrite it, so no caller may keep values there
 * across a call.
 */
#include "mail/programs/attachment_register.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "data/integrity/tableuse.h"
#include "mail/store/store.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/errors.h"
#include "runtime/base/faults.h"
#include "runtime/base/paths.h"
#include "runtime/storage/exportunit.h"
#include "runtime/storage/table.h"

namespace rvmail {

using namespace rvdb;

namespace {

// The highest AQ:ID present (0 for none); the buffer is cleared.
rv::Dec highestAttachmentId() {
    rv::storage::Table& t = AttachmentQ.table();
    rv::Dec highest;
    // previous() straight after set() on the key starts from its end, so the first row read has
    // the highest id.
    if (t.set(AttachmentQ_Fields::AQ_IDKey) == 0 && t.previous() == 0) highest = AQ.ID;
    t.clearRecord();
    return highest;
}

std::string trimmed(const std::string& s) {
    const size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

bool hasRows(const std::string& messageId) {
    rv::storage::Table& t = AttachmentQ.table();
    t.clearRecord();
    AQ.MESSAGEID = messageId;
    // setFrom() starts at the given key or the next one above it, so the row read may belong to
    // another message; the comparison settles that.
    return t.setFrom(AttachmentQ_Fields::AQ_MessageIDKey) == 0 && t.next() == 0 && AQ.MESSAGEID.clip() == messageId;
}

}  // namespace

int addAttachmentRows(const std::string& messageId, const std::vector<AttachmentEntry>& entries) {
    rv::storage::Table& t = AttachmentQ.table();
    rv::Dec id = highestAttachmentId();
    for (const AttachmentEntry& e : entries) {
        for (;;) {
            id = id + rv::Dec(1);
            // Cleared for each attempt, so that fields not set here carry nothing over from the
            // row before.
            t.clearRecord();
            AQ.ID = id;
            AQ.MESSAGEID = messageId;
            AQ.NAME = e.name;
            AQ.FILENAME = e.fileName;
            const int rc = t.add();
            if (rc == 0) break;
            // With 41 as the highest id, two entries get 42 and 43. If 42 has been taken and the
            // highest is now 45, the entry is tried again with 46. Other errors end the work at
            // once.
            if (rc != rv::err::DuplicateKey) return rc;
            id = highestAttachmentId();  // another writer's id: above it
        }
    }
    return 0;
}

std::vector<std::string> listedAttachments(const std::string& list) {
    std::vector<std::string> out;
    size_t from = 0;
    for (;;) {
        const size_t comma = list.find(',', from);
        // "a.pdf, ,b.doc" gives "a.pdf" and "b.doc". The comma always separates, so a file name
        // containing one comes out as two entries.
        if (std::string e = trimmed(list.substr(from, comma == std::string::npos ? std::string::npos : comma - from)); !e.empty())
            out.push_back(std::move(e));
        if (comma == std::string::npos) return out;
        from = comma + 1;
    }
}

AttachmentUpdate UpdateAttachmentQ() {
    AttachmentUpdate outcome;
    rvint::TableUse use{MailQ, AttachmentQ};
    if (!use.ok()) return outcome;
    struct Listed {
        std::string messageId;
        rv::Dec guid;
        std::vector<std::string> names;
    };
    // Gathered completely before any row is added, so the reading of MailQ is over when the
    // transactions begin.
    std::vector<Listed> messages;
    {
        rv::storage::Table& t = MailQ.table();
        t.set(MailQ_Fields::MQ_MessageIDKey);
        while (t.next() == 0) {
            std::vector<std::string> names = listedAttachments(MailQ_Record::Attachments);
            if (!names.empty()) messages.push_back({MQ.MESSAGEID.clip(), MQ.GUID, std::move(names)});
        }
    }
    const std::string folder = attachmentFolder();
    for (const Listed& m : messages) {
        // One row is enough to skip the message, which holds because its rows are committed
        // together.
        if (hasRows(m.messageId)) continue;
        std::vector<AttachmentEntry> entries;
        std::vector<std::pair<std::string, std::string>> moves;  // a file saved under its own name, to the message's
        for (const std::string& name : m.names) {
            const std::string stored = attachmentFileName(m.guid, name);
            const std::string target = rv::nativePath(rv::joinPath(folder, stored));
            // Moves are not yet carried out, so a target already planned counts as present.
            // "a.pdf,a.pdf" thus gives one move and two rows, instead of a second move of the same
            // file.
            const bool moving = std::any_of(moves.begin(), moves.end(), [&](const auto& move) { return move.second == target; });
            if (!moving && !rv::fileExists(target)) {
                const std::optional<std::string> own = attachmentPath(rv::safeFileName(name));
                if (!own || !rv::fileExists(*own)) continue;
                moves.emplace_back(rv::nativePath(*own), target);
            }
            entries.push_back({name, stored});
        }
        // Nothing is recorded for a message without files, so the next run looks at it again.
        if (entries.empty()) continue;
        // The moves are carried out once the rows are committed (or by the next start).
        rv::storage::FileSteps files;
        // The file steps join before the transaction begins, so that rows and moves commit or fail
        // as one.
        if (files.join(AttachmentQ.table()) != 0 || rv::storage::beginTransaction({&AttachmentQ.table(), files.table()}) != 0) continue;
        int rc = 0;
        for (size_t i = 0; rc == 0 && i < moves.size(); ++i) rc = files.move(moves[i].first, moves[i].second);
        if (rc == 0) rc = addAttachmentRows(m.messageId, entries);
        if (rc == 0) rc = rv::faultAt(kAttachmentRowsFault);
        // A failed commit takes the same way out as a failed step: the rows are rolled back and
        // the planned moves given up.
        if (rc != 0 || rv::storage::commitTransaction() != 0) {
            rv::storage::rollbackTransaction();
            files.abandon();
            continue;
        }
        (void)files.finish();
        // Counted after the commit, so rolled-back rows are left out.
        outcome.added += static_cast<int>(entries.size());
    }
    // Runs even when nothing was added; a negative result counts as none removed.
    outcome.removed = std::max(0, removeOrphans());
    return outcome;
}

}  // namespace rvmail
