#pragma once
// A mail store in memory, for the tests of what takes mails from the store (the office's own and
// the modules'): items added with their time, subject and attachments; saves written as the real
// store writes them (files.h), a save or delete made to fail by the item's identity; what was
// deleted remembered.
//
//   rv::office::testing::FakeMailStore store;
//   const std::string id = store.add(MailFolder::Inbox, {date, clock}, "Tilbud", {{"a.pdf", "%PDF"}});
//   store.failSave.insert(id);

#include <algorithm>
#include <cerrno>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "runtime/office/files.h"
#include "runtime/office/mail_store.h"

namespace rv::office::testing {

struct FakeAttachment {
    std::string name, bytes;
};

class FakeMailStore : public MailStore {
public:
    // The item's identity ("m1", "m2", ...), stored after the items there.
    std::string add(MailFolder folder, MailTime time, std::string subject, std::vector<FakeAttachment> attachments = {}) {
        Mail m;
        m.item.folder = folder;
        m.item.id = "m" + std::to_string(++added_);
        m.item.time = time;
        m.item.subject = std::move(subject);
        for (const FakeAttachment& a : attachments) m.item.attachments.push_back(a.name);
        m.attachments = std::move(attachments);
        mails_.push_back(std::move(m));
        return mails_.back().item.id;
    }
    // The mail's text as saved: its subject and the identity.
    static std::string text(const MailItem& item) { return "Subject: " + item.subject + "\r\nX-Id: " + item.id + "\r\n\r\n"; }

    bool list(MailFolder folder, std::vector<MailItem>& items) override {
        items.clear();
        ++listed;
        if (failList) {
            error_ = "fake";
            return false;
        }
        for (const Mail& m : mails_)
            if (m.item.folder == folder) items.push_back(m.item);
        return true;
    }
    int saveMail(const MailItem& item, const std::string& path, bool reserved) override {
        const Mail* m = find(item);
        if (!m) return ENOENT;
        if (failSave.count(item.id)) return EIO;
        return writeFile(text(m->item), path, reserved);
    }
    int saveAttachment(const MailItem& item, size_t index, const std::string& path, bool reserved) override {
        const Mail* m = find(item);
        if (!m || index >= m->attachments.size()) return ENOENT;
        if (failAttachment.count(item.id)) return EIO;
        return writeFile(m->attachments[index].bytes, path, reserved);
    }
    int remove(const MailItem& item) override {
        const auto at = std::find_if(mails_.begin(), mails_.end(), [&](const Mail& m) { return same(m.item, item); });
        if (at == mails_.end()) return ENOENT;
        if (failRemove.count(item.id)) return EIO;
        removed.push_back(item.id);
        mails_.erase(at);
        return 0;
    }

    // The identities of the items left in a folder, in order.
    std::vector<std::string> ids(MailFolder folder) const {
        std::vector<std::string> out;
        for (const Mail& m : mails_)
            if (m.item.folder == folder) out.push_back(m.item.id);
        return out;
    }

    std::set<std::string> failSave, failAttachment, failRemove;  // by identity
    bool failList = false;
    int listed = 0;
    std::vector<std::string> removed;

private:
    struct Mail {
        MailItem item;
        std::vector<FakeAttachment> attachments;
    };
    static bool same(const MailItem& a, const MailItem& b) { return a.folder == b.folder && a.id == b.id; }
    const Mail* find(const MailItem& item) const {
        for (const Mail& m : mails_)
            if (same(m.item, item)) return &m;
        return nullptr;
    }
    std::vector<Mail> mails_;
    int added_ = 0;
};

}  // namespace rv::office::testing
