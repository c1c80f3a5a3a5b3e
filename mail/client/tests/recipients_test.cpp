// The recipient lists: the entries a list text gives, and the working queue that keeps the three
// sending lists a function of the ID lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mail/client/recipients.h"
#include "rvdb/dictionary.h"

namespace rvmail {
namespace {

using namespace rvdb;

TEST(Recipients, TheEntriesOfAList) {
    struct Case {
        const char* what;
        std::string list;
        std::vector<Recipient> compose;  // Unmarked::BlankAddress
        std::string pickerAddressOfFirst;  // Unmarked::WholeText
    };
    const Case cases[] = {
        {"empty", "", {}, ""},
        {"blanks", "   ", {}, ""},
        {"a name and an address", "Ola Hansen <ola@example.no>|#4711#|", {{"TO", "Ola Hansen <ola@example.no>", "ola@example.no", rv::Dec(4711)}},
         "ola@example.no"},
        {"a bare address is the address", "per@example.no|#0#|", {{"TO", "per@example.no", "per@example.no", rv::Dec(0)}}, "per@example.no"},
        {"no marker: id 0, a blank address here", "kari@example.no", {{"TO", "kari@example.no", "", rv::Dec(0)}}, "kari@example.no"},
        {"a trailing separator adds nothing", "a@x.no|#1#|; ", {{"TO", "a@x.no", "a@x.no", rv::Dec(1)}}, "a@x.no"},
        {"the order kept, blanks before an entry ignored",
         "B <b@x.no>|#2#|;   a@x.no|#1#|; C <c@x.no>|#3#|",
         {{"TO", "B <b@x.no>", "b@x.no", rv::Dec(2)}, {"TO", "a@x.no", "a@x.no", rv::Dec(1)}, {"TO", "C <c@x.no>", "c@x.no", rv::Dec(3)}},
         "b@x.no"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(parseRecipients(c.list, "TO", Unmarked::BlankAddress), c.compose);
        const auto picker = parseRecipients(c.list, "TO", Unmarked::WholeText);
        EXPECT_EQ(picker.empty() ? "" : picker[0].email, c.pickerAddressOfFirst);
        if (c.list.find("|#") != std::string::npos) {
            EXPECT_EQ(parseRecipients(joinEntries(c.compose), "TO", Unmarked::BlankAddress), c.compose);
        }
    }
}

// Editing one kind rebuilds all three sending lists from the whole queue, so the other kinds keep
// theirs; a list longer than its memo is refused whole and the old one kept.
TEST(Recipients, TheQueueKeepsTheSendingListsOfEveryKind) {
    MailQ.table().clearRecord();
    MailQ_Record::ToListID = "Ola <ola@x.no>|#1#|; per@x.no|#0#|";
    MailQ_Record::CCListID = "Kari <kari@x.no>|#2#|";
    MailQ_Record::BCCList = "stale@x.no";
    RecipientQueue q;
    q.load();
    EXPECT_EQ(MailQ_Record::ToList.text(), "ola@x.no; per@x.no");
    EXPECT_EQ(MailQ_Record::CCList.text(), "kari@x.no");
    EXPECT_EQ(MailQ_Record::BCCList.text(), "") << "an empty ID list gives an empty sending list";

    EXPECT_EQ(q.send("TO"), "Ola <ola@x.no>|#1#|; per@x.no|#0#|");
    EXPECT_TRUE(q.receive("TO", ""));
    EXPECT_EQ(MailQ_Record::ToList.text(), "");
    EXPECT_EQ(MailQ_Record::ToListID.text(), "");
    EXPECT_EQ(MailQ_Record::CCList.text(), "kari@x.no");

    q.send("CC");
    const std::string tooLong = std::string(kMaxRecipientList - 9, 'x') + "@x.no|#0#|";
    EXPECT_FALSE(q.receive("CC", tooLong));
    EXPECT_TRUE(MailQ_Record::CCListID.text() == "Kari <kari@x.no>|#2#|");
    EXPECT_TRUE(MailQ_Record::CCList.text() == "kari@x.no");
    ASSERT_EQ(q.rows().size(), 1u);
    EXPECT_TRUE(q.rows()[0].text == "Kari <kari@x.no>");
    EXPECT_TRUE(q.receive("CC", std::string(kMaxRecipientList - 10, 'x') + "@x.no|#0#|")) << "8192 characters fit";
}

}  // namespace
}  // namespace rvmail
