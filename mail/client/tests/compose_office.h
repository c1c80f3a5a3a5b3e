#pragma once
// The compose window's tests: user 12 logged in as far as the mail store goes, in a real data
// folder, with the hand-over INI, the per-user INI, and the registers' rows a request names.

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "core/lookups/settings_rows.h"
#include "data/integrity/tableuse.h"
#include "mail/client/register.h"
#include "mail/programs/tests/mail_user.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/ini.h"
#include "runtime/base/launcher.h"
#include "runtime/base/paths.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/storage/table.h"
#include "runtime/storage/tests/test_tables.h"
#include "runtime/ui/headless.h"
#include "runtime/ui/threads.h"

namespace rvmail::testing {

// A stored message as a test reads it.
struct StoredMail {
    std::string id, type, subject, text, html, to, toIds, cc;
    long opened = 0, customer = 0, assignment = 0, created = 0;
    std::string category, description;
    rv::Dec guid;
};

inline std::vector<StoredMail> storedMails() {
    using namespace rvdb;
    std::vector<StoredMail> out;
    rvint::TableUse use{MailQ};
    MailQ.table().set(MailQ_Fields::MQ_MessageIDKey);
    while (MailQ.table().next() == 0)
        out.push_back({MQ.MESSAGEID.clip(), MQ.MSGTYPE.clip(), MQ.SUBJECT.clip(), MailQ_Record::TextMessage.text(),
                       MailQ_Record::HtmlMessage.text(), MailQ_Record::ToList.text(), MailQ_Record::ToListID.text(),
                       MailQ_Record::CCList.text(), long(MQ.MSGOPENED), long(MQ.DOKKUN), static_cast<long>(rv::Dec(MQ.DOKOPP).toInt()),
                       long(MQ.DOKCREATE), MQ.DOKKAT.clip(), MQ.DOKBESKRIVELSE.clip(), MQ.GUID});
    return out;
}

class ComposeOffice : public ::testing::Test {
protected:
    void SetUp() override {
        logInMailUser(12);
        rvdb::GLO.UserTmpINI = rv::joinPath(rv::workingFolder(), "TMP12.INI");
        rvdb::GLO.UserINI = rv::joinPath(rv::workingFolder(), "RV12.INI");
        rvdb::GLO.SystemINI = rv::joinPath(rv::workingFolder(), "RVSYSTEM.INI");
        rvdb::GLO.Bekunde = "Klient";
        rvdb::GLO.Beoppdrag = "Sak";
        rvdb::GLO.Bearkiv = "Arkiv";
        rv::setLauncher(&launched_);
        registerProcedures();
    }
    void TearDown() override { rv::setLauncher(nullptr); }

    // [CreateMail] as a register writes it: the file anew, then the keys.
    void request(const std::vector<std::pair<std::string, std::string>>& keys) const {
        std::remove(rvdb::GLO.UserTmpINI.clip().c_str());
        for (const auto& [k, v] : keys) rv::putIni("CreateMail", k, v, rvdb::GLO.UserTmpINI.clip());
    }
    static bool requestFileThere() { return rv::fileExists(rvdb::GLO.UserTmpINI.clip()); }

    static void addObject(long id, const std::string& name, const std::string& email) {
        using namespace rvdb;
        rvint::TableUse use{Objekt};
        Objekt.table().clearRecord();
        OBJ.ID = id;
        OBJ.NAVN = name;
        OBJ.EPOST = email;
        ASSERT_EQ(Objekt.table().add(), 0);
    }
    static void addSender(const std::string& name, const std::string& address, const std::string& signature = "") {
        rvint::TableUse use{rvdb::CCTTG};
        rvlookup::SettingsRow out(rvlookup::rowkind::MAILOUT, 12);
        out.set("name", name);
        out.set("address", address);
        ASSERT_EQ(out.save(), 0);
        if (signature.empty()) return;
        rvlookup::SettingsRow sign(rvlookup::rowkind::MAILSIGN, 12);
        sign.set("text", signature);
        ASSERT_EQ(sign.save(), 0);
    }

    rv::storage::testing::DataFolder folder_;
    rv::RecordingLauncher launched_;
    rv::ui::Robot r_;
};

// A stored message of the user's MailQ, made the thread's current record as the mailbox makes it:
// a draft with its id as its GUID, then what `fill` puts in the buffer.
template <class Fill>
void storeMessage(const std::string& id, Fill fill) {
    using namespace rvdb;
    rvint::TableUse use{MailQ};
    MailQ.table().clearRecord();
    MQ.MESSAGEID = id;
    MQ.GUID = rv::Dec::parse(id).value_or(rv::Dec(0));
    MQ.MSGTYPE = "D";
    fill();
    EXPECT_EQ(MailQ.table().add(), 0);
}

// The stored message `id` made the calling thread's current record, as the mailbox makes it before
// it opens a window on it; false when there is none.
inline bool makeCurrent(const std::string& id) {
    using namespace rvdb;
    rvint::TableUse use{MailQ};
    MailQ.table().clearRecord();
    MQ.MESSAGEID = id;
    return MailQ.table().get(MailQ_Fields::MQ_MessageIDKey) == 0;
}

// The window `open` on the stored message `id` on a procedure thread of its own over the real
// widgets, the message made its current record first; `done` once it has ended.
template <class Open>
void startOnMessage(const std::string& id, Open open, std::atomic<bool>& done) {
    rv::ui::startThread([id, open, &done] {
        makeCurrent(id);
        open(id);
        rv::storage::closeThreadStorage();
        done = true;
    });
}

// The window's control after the prompt or of the caption, under the runtime lock.
inline rv::ui::Control* focusOf(const rv::ui::Robot::WindowRef& w) {
    rv::RuntimeLock::Hold lock;
    return w.get()->focus();
}

}  // namespace rvmail::testing
