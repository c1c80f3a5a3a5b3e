// The mailbox brought up to date with the desktop mail program's store through its window: two
// runs in a row (the second adds nothing), the rows' fields and attachment rows, a marked row that
// goes from the mailbox and the store, a store that cannot be read, Cancel.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "mail/client/desktop_receive.h"
#include "mail/client/tests/compose_office.h"
#include "mail/store/store.h"
#include "runtime/base/faults.h"
#include "runtime/base/ini.h"
#include "runtime/office/testing/mail_fixtures.h"
#include "runtime/ui/headless.h"

namespace rvmail {
namespace {

using namespace rvdb;
using testing::ComposeOffice;
namespace fs = std::filesystem;
namespace button = rv::ui::button;

class DesktopUpdateWindow : public ComposeOffice {
protected:
    void SetUp() override {
        ComposeOffice::SetUp();
        store_ = rv::office::testing::writeDesktopStore(fs::current_path() / "desk");
        rv::putIni("OUTLOOK", "MailStore", store_.mail, GLO.UserINI.clip());
    }
    // Opens the window, presses OK `runs` times (answering a message with OK), then Cancel.
    static std::vector<std::string> pressOk(int runs) {
        std::vector<std::string> told;
        rv::ui::Robot r;
        long response = -1;
        r.start([&response] {
            GlobalRequest = 5;
            QN_OUTLOOKRECEIVEWIN();
            response = GlobalResponse;
        });
        auto w = r.window("Receive and update mail from Outlook");
        EXPECT_TRUE(w.ok());
        for (int i = 0; i < runs; ++i) {
            w.press("OK");
            while (r.messagePending()) {
                auto m = r.nextMessage();
                told.push_back(m.text());
                m.answer(button::Ok);
            }
            r.settle();
        }
        w.press("Cancel");
        EXPECT_TRUE(r.settle());
        EXPECT_TRUE(r.openWindows().empty());
        EXPECT_EQ(response, 2);
        return told;
    }
    static std::vector<std::string> attachmentRows() {
        std::vector<std::string> out;
        rvint::TableUse use{AttachmentQ};
        AttachmentQ.table().set(AttachmentQ_Fields::AQ_IDKey);
        while (AttachmentQ.table().next() == 0) out.push_back(AQ.MESSAGEID.clip() + ">" + AQ.NAME.clip() + ":" + AQ.FILENAME.clip());
        return out;
    }
    rv::office::testing::DesktopStore store_;
};

TEST_F(DesktopUpdateWindow, TwoRunsAddEachItemOnce) {
    EXPECT_TRUE(pressOk(2).empty());
    const auto rows = testing::storedMails();
    ASSERT_EQ(rows.size(), 3u);
    std::set<std::string> guids;
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(rows[i].id, rv::office::testing::kInboxIds[i]);
        EXPECT_EQ(rows[i].type, "I");  // in the inbox, with a GUID of its own
        EXPECT_NE(rows[i].guid, rv::Dec(0));
        guids.insert(guidDigits(rows[i].guid));
    }
    EXPECT_EQ(guids.size(), 3u);
    EXPECT_EQ(rows[0].subject, "Tilbud på blåbær");
    EXPECT_EQ(rows[2].to, "Per Hansen <per@kontor.no>, kari@kontor.no, Lise Berg <lise@kontor.no>");  // copy recipients too
    EXPECT_EQ(rows[2].cc, "Lise Berg <lise@kontor.no>");
    EXPECT_EQ(rows[2].text, "Vi møtes kl. 10.");
    EXPECT_EQ(rows[2].html, "<p>Vi møtes kl. 10.</p>");
    EXPECT_EQ(attachmentRows(), (std::vector<std::string>{"1001.M1.host>Tilbud blåbær.pdf:", "1001.M1.host>../../ond.txt:",
                                                          "1002.M2.host>notat.txt:", "1002.M2.host>notat.txt:"}));
}

TEST_F(DesktopUpdateWindow, AMarkedRowGoesFromTheMailboxAndTheStore) {
    ASSERT_EQ(updateMailboxFromDesktopStore(store_.mail).added, 3);
    {
        rvint::TableUse use{MailQ};
        MailQ.table().set(MailQ_Fields::MQ_MessageIDKey);
        while (MailQ.table().next() == 0)
            if (MQ.MESSAGEID.clip() == "1001.M1.host") {
                MQ.DELETEWHENUPDATE = 1;
                ASSERT_EQ(MailQ.table().put(), 0);
            }
    }
    EXPECT_TRUE(pressOk(1).empty());
    const auto rows = testing::storedMails();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].id, "1002.M2.host");
    EXPECT_FALSE(fs::exists(fs::path(store_.mail) / "Inbox" / "new" / "1001.M1.host"));
    EXPECT_EQ(attachmentRows().size(), 2u);  // its attachment rows went with it
    EXPECT_EQ(updateMailboxFromDesktopStore(store_.mail).added, 0);  // not added again
}

// A row whose attachment rows cannot follow is not added either; the next run adds it whole.
TEST_F(DesktopUpdateWindow, ARowAndItsAttachmentRowsAreAddedTogether) {
    rv::setFault(kDesktopRowFault, rv::FaultAction::Fail);
    const DesktopUpdate broken = updateMailboxFromDesktopStore(store_.mail);
    rv::clearFaults();
    EXPECT_EQ(broken.added, 0);
    EXPECT_NE(broken.error.find("Kan ikke lagre meldingen"), std::string::npos) << broken.error;
    EXPECT_TRUE(testing::storedMails().empty());
    EXPECT_TRUE(attachmentRows().empty());
    EXPECT_EQ(updateMailboxFromDesktopStore(store_.mail).added, 3);
    EXPECT_EQ(attachmentRows().size(), 4u);
}

TEST_F(DesktopUpdateWindow, AStoreThatCannotBeReadIsToldAndChangesNothing) {
    rv::putIni("OUTLOOK", "MailStore", (fs::current_path() / "ingen").string(), GLO.UserINI.clip());
    const auto told = pressOk(1);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("Kan ikke lese e-postlageret"), std::string::npos) << told[0];
    EXPECT_TRUE(testing::storedMails().empty());
}

}  // namespace
}  // namespace rvmail
