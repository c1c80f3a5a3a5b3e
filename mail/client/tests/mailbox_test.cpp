// The mailbox "E-post": its tabs, the switch of marked messages, the row colours and icons, the
// count, where each action goes, its questions and the read-only refusals.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/frame/single_instance.h"
#include "core/handover/start_token.h"
#include "mail/client/mail.h"
#include "mail/client/mailbox.h"
#include "mail/client/tests/compose_office.h"
#include "mail/store/store.h"
#include "runtime/base/picture.h"
#include "runtime/base/tests/stand_in.h"
#include "runtime/ui/control.h"
#include "runtime/ui/record_toolbar.h"
#include "runtime/ui/window.h"

namespace rvmail::testing {
namespace {

using namespace rvdb;
using rv::ui::ControlKind;
using rv::ui::Icon;
namespace button = rv::ui::button;

// The programs the mailbox starts: each call recorded, and what the program would leave in the
// store done by `does` (the start handed over taken as the program takes it).
struct Programs : rv::RecordingLauncher {
    // Empty unless a test sets it, so by default a start is only recorded and the store stays as
    // it was.
    std::function<void(const std::string& program)> does;
    // The call is recorded before `does` runs, and `does` ends before this returns. A mailbox that
    // waits for the program therefore finds the new messages in the store when it reads its list
    // again. The result is the base launcher's, whatever `does` did.
    rv::RunResult run(const std::string& program, const std::vector<std::string>& args, bool wait) override {
        rv::RunResult r = RecordingLauncher::run(program, args, wait);
        if (does) does(program);
        return r;
    }
};

// One message to put in the store, written as a brace list in field order. The fields after the
// date default to a read, unmarked message without document or attachments, so a row names them
// only as far as it departs from that: {"101", "I", "Ulest", 80000, 0} is an unread one.
struct Mail {
    const char* id;
    // The folder: "I" is listed under Innboks, "D" under Kladd, "O" under Utboks and "S" under
    // Sendt.
    const char* type;
    const char* subject;
    int32_t date;
    // dokCreate 2 is a filed message: it is marked without a question and "Nytt dok." refuses it.
    // With 1 the list shows another document icon and filing is still open; with 0 there is no
    // icon.
    long opened = 1, marked = 0, dokCreate = 0;
    const char* attachments = "";
};

// The compose tests' office with a recording launcher in place of real programs. Tests fill the
// store first, then call open(), which sets the list that subjects(), rows(), heading() and
// choose() read; none of these may be called before it.
class Mailbox : public ComposeOffice {
protected:
    // The launcher is set after the base's set-up, so this one is in force when the test body
    // starts.
    void SetUp() override {
        ComposeOffice::SetUp();
        rv::setLauncher(&programs_);
    }

    // Writes the messages straight to the store, without any window. Sender and recipients are
    // made from the id, so a cell such as "Avsender 102" tells which message a row shows.
    static void store(const std::vector<Mail>& mails) {
        for (const Mail& m : mails)
            storeMessage(m.id, [&] {
                MQ.MSGTYPE = m.type;
                MQ.SUBJECT = m.subject;
                MQ.FROM_NAME = std::string("Avsender ") + m.id;
                MailQ_Record::ToList = std::string("Mottaker ") + m.id;
                MQ.SENTDATE_D = m.date;
                // The same time for every message: within a folder only the date decides the
                // order.
                MQ.SENTDATE_T = 100;
                MQ.MSGOPENED = m.opened;
                MQ.DELETEWHENUPDATE = m.marked;
                MQ.DOKCREATE = m.dokCreate;
                MailQ_Record::Attachments = m.attachments;
            });
    }
    // Empty when no message has that id, which is how the tests see that one was removed and not
    // just marked.
    static std::optional<StoredMail> stored(const std::string& id) {
        for (const StoredMail& m : storedMails())
            if (m.id == id) return m;
        return std::nullopt;
    }
    // Reads the mark by the message id key. The record is cleared first so that nothing left from
    // an earlier read remains in it. A message that is not found gives -1, which can't be taken
    // for an unmarked one (0).
    static long markOf(const std::string& id) {
        rvint::TableUse use{MailQ};
        MailQ.table().clearRecord();
        MQ.MESSAGEID = id;
        return MailQ.table().get(MailQ_Fields::MQ_MessageIDKey) == 0 ? long(MQ.DELETEWHENUPDATE) : -1;
    }

    // Runs the mailbox through the robot and keeps its first list control. The control belongs to
    // this window, so list_ has to be set anew for each window opened.
    rv::ui::Robot::WindowRef open() {
        r_.start(MAILBOXWIN, "MAILBOXWIN");
        auto w = r_.window("E-post");
        list_ = w.findKind(ControlKind::List);
        return w;
    }
    // Columns count from 0: 3 holds the sender or recipients, 4 the subject and 5 the date.
    std::vector<std::string> subjects(const rv::ui::Robot::WindowRef& w) const { return w.cells(list_, 4); }
    // Returned as a copy made under the runtime lock, so a test can look at the rows after the
    // window has gone on.
    std::vector<rv::ui::ListRow> rows() const {
        rv::RuntimeLock::Hold lock;
        return static_cast<rv::ui::List*>(list_)->rows();
    }
    // The count text: the window's one entry.
    static std::string count(const rv::ui::Robot::WindowRef& w) { return w.shown(w.findKind(ControlKind::Entry)); }
    // A button that the user can reach: shown, on the tab shown.
    static bool usable(const rv::ui::Robot::WindowRef& w, const char* caption) {
        // Null when no control has the caption; that counts as not usable and is not an error.
        rv::ui::Control* c = w.find(caption);
        rv::RuntimeLock::Hold lock;
        return c && c->usable();
    }
    // The index isn't checked: `column` must be one the list has.
    std::string heading(size_t column) const {
        rv::RuntimeLock::Hold lock;
        return static_cast<rv::ui::List*>(list_)->columns()[column].heading;
    }
    // The row of that subject chosen.
    void choose(rv::ui::Robot::WindowRef& w, const std::string& subject) {
        // Takes the first row with the subject, so subjects within a folder should differ. Rows
        // are chosen from 1 while the vector counts from 0: "Ulest" in {"Lest", "Ulest"} is at
        // index 1 and becomes row 2. A failed ASSERT here leaves only this helper; the test itself
        // goes on.
        const std::vector<std::string> s = subjects(w);
        const auto at = std::find(s.begin(), s.end(), subject);
        ASSERT_NE(at, s.end()) << subject;
        w.chooseRow(list_, static_cast<int>(at - s.begin()) + 1);
    }

    Programs programs_;
    rv::ui::Control* list_ = nullptr;
};

// Three inbox messages, one unread, one read and one marked, and a single message in each other
// folder. Their dates put "Merket" (80002) before "Lest" (80001) and "Ulest" (80000). Several
// tests rely on these dates, on the total of six and on the first row being the one selected.
const std::vector<Mail> kOffice{
    {"101", "I", "Ulest", 80000, 0},
    {"102", "I", "Lest", 80001, 1, 0, 1, "vedlegg.pdf"},
    {"103", "I", "Merket", 80002, 1, 1, 2},
    {"104", "D", "Kladden", 0},
    {"105", "O", "Venter", 0, 0},
    {"106", "S", "Gikk", 79000, 1, 0, 2},
};

TEST_F(Mailbox, TabsShowTheirFolderNewestFirstWithTheirHeadingAndButtons) {
    store(kOffice);
    auto w = open();
    const struct {
        const char* tab;
        std::vector<std::string> subjects;
        const char* heading;
        const char* who;  // the first row's sender or recipients
        bool reply, send;
    } tabs[] = {{"Innboks", {"Lest", "Ulest"}, "Fra", "Avsender 102", true, false},
                {"Kladd", {"Kladden"}, "Til", "Mottaker 104", false, false},
                {"Utboks", {"Venter"}, "Til", "Mottaker 105", false, true},
                {"Sendt", {"Gikk"}, "Til", "Mottaker 106", false, false},
                {"Innboks", {"Lest", "Ulest"}, "Fra", "Avsender 102", true, false}};
    // Innboks is visited again at the end, to show that the heading and the reply button come back
    // after tabs that change them.
    for (const auto& t : tabs) {
        w.chooseTab(t.tab);
        EXPECT_EQ(subjects(w), t.subjects) << t.tab;
        EXPECT_EQ(heading(3), t.heading) << t.tab;
        EXPECT_EQ(w.cells(list_, 3)[0], t.who) << t.tab;
        EXPECT_EQ(usable(w, "Sva&r"), t.reply) << t.tab;
        EXPECT_EQ(usable(w, "S&end"), t.send) << t.tab;
        // Every message of the store, whatever the tab and the mark.
        EXPECT_EQ(count(w), "Antall meldinger: 6") << t.tab;
    }
    w.chooseTab("Innboks");
    // The top row is "Lest", so the date cell must be 80001 as the picture formats it.
    EXPECT_EQ(w.cells(list_, 5)[0], rv::format(rv::Dec(80001), "@d6."));
    w.close();
}

TEST_F(Mailbox, TheSwitchShowsMarkedMessagesInRedUnreadInBlue) {
    store(kOffice);
    auto w = open();
    w.press("Vis sle&ttede");
    EXPECT_EQ(subjects(w), (std::vector<std::string>{"Merket", "Lest", "Ulest"}));
    EXPECT_TRUE(w.visible("Skjul sle&ttede"));
    const std::vector<rv::ui::ListRow> shown = rows();
    // Rows 0 to 2 are indexed below, so another number of rows has to stop the test here.
    ASSERT_EQ(shown.size(), 3u);
    // Marked red, unread blue, else the list's colour; the icons: read or not, attachments, document.
    EXPECT_EQ(shown[0].cellBg, std::vector<int>{0xFF0000});
    EXPECT_EQ(shown[1].cellBg, std::vector<int>{rv::ui::kNoColor});
    EXPECT_EQ(shown[2].cellBg, std::vector<int>{0x0000FF});
    // "Merket" is read (2), has no attachment (0) and is filed (5). "Lest" has an attachment (3)
    // and DOKCREATE 1 (4), and "Ulest" is unread (1) with neither.
    EXPECT_EQ(shown[0].cellIcons, (std::vector<int>{2, 0, 5}));
    EXPECT_EQ(shown[1].cellIcons, (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(shown[2].cellIcons, (std::vector<int>{1, 0, 0}));
    w.press("Skjul sle&ttede");
    EXPECT_EQ(subjects(w), (std::vector<std::string>{"Lest", "Ulest"}));
    w.close();
}

TEST_F(Mailbox, OpenGoesByFolderAndMarksAnUnreadMessageRead) {
    store(kOffice);
    // Received and sent messages open in the reading window, drafts and waiting ones in the
    // compose window.
    const struct {
        const char* tab;
        const char* subject;
        const char* window;
    } cases[] = {{"Innboks", "Ulest", "Melding"}, {"Kladd", "Kladden", "Rediger e-post"},
                 {"Utboks", "Venter", "Rediger e-post"}, {"Sendt", "Gikk", "Melding"}};
    auto w = open();
    for (const auto& c : cases) {
        w.chooseTab(c.tab);
        choose(w, c.subject);
        w.press("Å&pne");
        auto opened = r_.window(c.window);
        ASSERT_TRUE(opened.ok()) << c.subject;
        opened.close();
        if (r_.messagePending()) r_.nextMessage().answer(button::No);  // the compose window's question on closing
    }
    // "Ulest" was stored with opened 0, so the 1 can only come from opening it.
    EXPECT_EQ(stored("101")->opened, 1);
    w.close();
}

TEST_F(Mailbox, DeletionAsksAndMarksOrRemoves) {
    store(kOffice);
    auto w = open();
    // An undocumented message after the question (Yes preselected), a filed one at once.
    choose(w, "Ulest");
    w.press("&Slett");
    auto q = r_.nextMessage();
    EXPECT_EQ(q.text(), " Dokument er ikke opprettet. Vil du likevel slette?");
    EXPECT_EQ(q.caption(), "MELDING");
    EXPECT_EQ(q.defaultButton(), button::Yes);
    q.answer(button::No);
    EXPECT_EQ(markOf("101"), 0);
    // The answer No leaves the row selected, so the same message is asked about again.
    w.press("&Slett");
    r_.nextMessage().answer(button::Yes);
    EXPECT_EQ(markOf("101"), 1);
    // The switch is off, so the message just marked leaves the list although it is still in the
    // store.
    EXPECT_EQ(subjects(w), std::vector<std::string>{"Lest"});
    // With the switch on, a marked message is unmarked and turns back to its colour.
    w.press("Vis sle&ttede");
    choose(w, "Merket");
    w.press("&Slett");
    EXPECT_FALSE(r_.messagePending());
    EXPECT_EQ(markOf("103"), 0);
    // "Merket" has the newest date and so is row 0.
    EXPECT_EQ(rows()[0].cellBg, std::vector<int>{rv::ui::kNoColor});
    w.press("&Slett");
    EXPECT_EQ(markOf("103"), 1);  // filed (DOKCREATE 2): marked without a question
    // A draft is removed after its own question.
    w.chooseTab("Kladd");
    // No row is chosen here: the folder's only draft is the selected one.
    w.press("&Slett");
    auto d = r_.nextMessage();
    EXPECT_EQ(d.text(), " Vil du slette kladd?");
    d.answer(button::Yes);
    EXPECT_FALSE(stored("104"));
    EXPECT_TRUE(subjects(w).empty());
    // The count falls from 6 to 5 for the removed draft alone; marked messages still count.
    EXPECT_EQ(count(w), "Antall meldinger: 5");
    w.close();
}

TEST_F(Mailbox, AReadOnlyUserIsRefusedDeleteAndUpdateOnly) {
    store(kOffice);
    GLO.ReadOnly = 1;
    // Takes the place of the filing window and does nothing, so "Nytt dok." can be pressed without
    // a real one opening.
    rv::testing::StandIn info(kDocumentInfoWindow, std::function<DocumentInfoWindow>([](const std::string&, long) {}));
    auto w = open();
    for (const char* refused : {"&Slett", "&Oppdater"}) {
        w.press(refused);
        auto m = r_.nextMessage();
        ASSERT_TRUE(m.ok()) << refused;
        EXPECT_EQ(m.text(), " Du kan benytte Revikon til oppslag, men ikke til å opprette eller endre poster.") << refused;
        m.answer(button::Ok);
        EXPECT_FALSE(r_.messagePending()) << refused;
    }
    // "Lest" is the row selected on opening, the one a delete would have marked.
    EXPECT_EQ(markOf("102"), 0);
    EXPECT_TRUE(programs_.calls.empty());
    // Opening and filing are the windows' own business.
    w.press("Å&pne");
    auto view = r_.window("Melding");
    EXPECT_TRUE(view.ok());
    view.close();
    w.press("Nytt &dok.");
    EXPECT_FALSE(r_.messagePending());
    w.close();
}

TEST_F(Mailbox, TheButtonsHandOverAndCallTheirWindows) {
    store(kOffice);
    std::vector<std::string> filed;
    // The filing window gets the id in two parts, a prefix in GLO.TMP_S2 and the number as
    // argument. Joined with the second argument, message 102 is recorded as "MQ102:0".
    rv::testing::StandIn info(kDocumentInfoWindow, std::function<DocumentInfoWindow>([&](const std::string& id, long zero) {
        filed.push_back(GLO.TMP_S2.clip() + id + ":" + std::to_string(zero));
    }));
    auto w = open();
    // "Nytt dok." of a filed message is told, of another calls the filing window.
    choose(w, "Lest");
    w.press("Nytt &dok.");
    EXPECT_EQ(filed, std::vector<std::string>{"MQ102:0"});
    w.press("Vis sle&ttede");
    choose(w, "Merket");
    w.press("Nytt &dok.");
    auto told = r_.nextMessage();
    EXPECT_EQ(told.text(), " Dokument er allerede opprettet.");
    EXPECT_EQ(told.icon(), Icon::Exclamation);
    told.answer(button::Ok);
    // A reply: the request written anew with Action "Reply".
    rv::putIni("CreateMail", "Subject", "Gammel", GLO.UserTmpINI.clip());
    choose(w, "Lest");
    w.press("Sva&r");
    auto reply = r_.window("Rediger e-post");
    ASSERT_TRUE(reply.ok());
    EXPECT_EQ(reply.shown(" Emne:"), "SV: Lest");
    reply.close();
    if (r_.messagePending()) r_.nextMessage().answer(button::No);
    // "S&end": xmitmail for the one message, waited for, then the filing window whatever came of it.
    w.chooseTab("Utboks");
    w.press("S&end");
    ASSERT_EQ(programs_.calls.size(), 1u);
    EXPECT_EQ(programs_.calls[0].program, "xmitmail");
    EXPECT_TRUE(programs_.calls[0].wait);
    EXPECT_EQ(filed.back(), "MQ105:0");
    w.close();
    // Closing the window also gives up its entry as the running instance.
    EXPECT_EQ(rvframe::runningInstance("MailBoxWin"), 0);
}

TEST_F(Mailbox, UpdateOfEachFolder) {
    store({{"201", "I", "Inne", 80000}, {"202", "O", "Ut merket", 0, 0, 1}, {"203", "S", "Sendt merket", 79000, 1, 1},
           {"204", "S", "Sendt", 79001}, {"205", "D", "Kladd", 0}});
    // A mail file for the marked sent message, so that its removal along with the message can be
    // seen.
    std::ofstream(emlPath(rv::Dec(203))) << "mail";
    std::vector<rvhandover::StartGrant> grants;
    // Acts as recvmail would: it takes the start handed over, then leaves one new message in the
    // inbox. Other programs do nothing here.
    programs_.does = [&](const std::string& program) {
        if (program != "recvmail") return;
        grants.push_back(rvhandover::takeStart("Recvmail"));
        storeMessage("299", [] {
            MQ.MSGTYPE = "I";
            MQ.SUBJECT = "Ny post";
            MQ.SENTDATE_D = 90000;
        });
    };
    auto w = open();
    const struct {
        const char* tab;
        const char* question;
    } asked[] = {{"Innboks", " Vil du oppdatere Innboks?"}, {"Utboks", " Vil du oppdatere Utboks?"}, {"Sendt", " Vil du oppdatere Sendt?"}};
    // No changes nothing.
    for (const auto& a : asked) {
        w.chooseTab(a.tab);
        w.press("&Oppdater");
        auto q = r_.nextMessage();
        EXPECT_EQ(q.text(), a.question);
        q.answer(button::No);
    }
    EXPECT_TRUE(programs_.calls.empty());
    EXPECT_EQ(storedMails().size(), 5u);
    // The inbox: recvmail by the handed-over start, waited for; its message shown.
    w.chooseTab("Innboks");
    w.press("&Oppdater");
    r_.nextMessage().answer(button::Yes);
    ASSERT_EQ(programs_.calls.size(), 1u);
    EXPECT_EQ(programs_.calls[0].program, "recvmail");
    EXPECT_TRUE(programs_.calls[0].wait);
    ASSERT_EQ(grants.size(), 1u);
    EXPECT_EQ(grants[0].user, 12);
    EXPECT_EQ(grants[0].event, "MailReceiv");  // the row keeps the event's first 10 characters
    // Dated 90000, the new message comes above "Inne" (80000).
    EXPECT_EQ(subjects(w), (std::vector<std::string>{"Ny post", "Inne"}));
    EXPECT_EQ(count(w), "Antall meldinger: 6");
    // The outbox with only marked messages: they go, and no program starts.
    w.chooseTab("Utboks");
    w.press("&Oppdater");
    r_.nextMessage().answer(button::Yes);
    EXPECT_FALSE(stored("202"));
    // Still the one call from the inbox: with "202" gone nothing was left to send.
    EXPECT_EQ(programs_.calls.size(), 1u);
    // The sent folder: its marked messages with their files.
    w.chooseTab("Sendt");
    w.press("&Oppdater");
    r_.nextMessage().answer(button::Yes);
    EXPECT_FALSE(stored("203"));
    EXPECT_FALSE(rv::fileExists(emlPath(rv::Dec(203))));
    EXPECT_TRUE(stored("204"));
    // The drafts: nothing but the list read again.
    w.chooseTab("Kladd");
    w.press("&Oppdater");
    EXPECT_FALSE(r_.messagePending());
    EXPECT_TRUE(stored("205"));
    w.close();
}

TEST_F(Mailbox, UpdateOfTheOutboxSendsWhatIsLeft) {
    // One marked message and one to send, so both halves of the outbox's update are needed.
    store({{"301", "O", "Merket", 0, 0, 1}, {"302", "O", "Klar", 0}});
    auto w = open();
    w.chooseTab("Utboks");
    w.press("&Oppdater");
    r_.nextMessage().answer(button::Yes);
    EXPECT_FALSE(stored("301"));
    ASSERT_EQ(programs_.calls.size(), 1u);
    EXPECT_EQ(programs_.calls[0].program, "xmitmail");
    // `does` isn't set, so nothing moves "Klar" out of the outbox and it is still listed after the
    // start.
    EXPECT_EQ(subjects(w), std::vector<std::string>{"Klar"});
    w.close();
}

TEST_F(Mailbox, OnAnEmptyListTheRowActionsDoNothing) {
    std::vector<std::string> filed;
    rv::testing::StandIn info(kDocumentInfoWindow, std::function<DocumentInfoWindow>([&](const std::string& id, long) { filed.push_back(id); }));
    auto w = open();
    EXPECT_TRUE(subjects(w).empty());
    EXPECT_EQ(count(w), "Antall meldinger: 0");
    for (const char* caption : {"Å&pne", "&Slett", "Nytt &dok.", "Sva&r"}) {
        w.press(caption);
        EXPECT_FALSE(r_.messagePending()) << caption;
        EXPECT_EQ(r_.openWindows(), std::vector<std::string>{"E-post"}) << caption;
    }
    // "S&end" can be reached on this tab only.
    w.chooseTab("Utboks");
    w.press("S&end");
    EXPECT_TRUE(programs_.calls.empty());
    EXPECT_TRUE(filed.empty());
    w.close();
}

// A frame with the thirteen record buttons, in the order of RecordAction.
void frameWindow() {
    rv::ui::Window w("Ramme");
    w.applicationFrame();
    // The buttons are made in enumerator order, so the button of action `a` is number a + 1 when
    // found by kind.
    for (int a = 0; a < rv::ui::kRecordActions; ++a) rv::ui::recordButton(w.toolbar().button(""), static_cast<rv::ui::RecordAction>(a));
    // The loop keeps the frame open until it is closed; the events themselves aren't used.
    for (const auto& e : w.events()) (void)e;
}

TEST_F(Mailbox, TheFramesToolbarPagesAndStepsOnly) {
    using rv::ui::RecordAction;
    store(kOffice);
    // The frame is opened before the mailbox, whose record actions its toolbar is to carry.
    r_.start(frameWindow);
    auto frame = r_.window("Ramme");
    auto w = open();
    const auto button = [&](RecordAction a) { return frame.findKind(ControlKind::Button, static_cast<int>(a) + 1); };
    const auto enabled = [&](RecordAction a) {
        rv::RuntimeLock::Hold lock;
        return button(a)->enabled();
    };
    for (int a = 0; a < rv::ui::kRecordActions; ++a) {
        const auto action = static_cast<RecordAction>(a);
        // The range test relies on the enumerators from LastPage to Locate being consecutive.
        const bool steps = action >= RecordAction::LastPage && action <= RecordAction::Locate;  // 2004 to 2010
        EXPECT_EQ(enabled(action), steps) << a;
    }
    {
        rv::RuntimeLock::Hold lock;
        EXPECT_EQ(button(RecordAction::LastPage)->tip(), "Go to the Last Page");
        EXPECT_EQ(button(RecordAction::PriorRecord)->tip(), "Go to the Prior Record");
    }
    // "Lest" is selected on opening, so one step gives "Ulest" and the first page goes back to
    // "Lest".
    frame.press(button(RecordAction::NextRecord));
    EXPECT_EQ(w.selectedCell(list_, 4), "Ulest");
    frame.press(button(RecordAction::FirstPage));
    EXPECT_EQ(w.selectedCell(list_, 4), "Lest");
    w.close();
    frame.close();
}

TEST_F(Mailbox, ASecondRequestBringsItToTheFront) {
    store(kOffice);
    auto w = open();
    // Moves the window away from its opening state: had the request reset it, the list would show
    // two rows and not three.
    w.press("Vis sle&ttede");
    w.postUser(rvframe::kBringToFront);
    EXPECT_TRUE(w.visible("Skjul sle&ttede"));  // nothing else changes
    EXPECT_EQ(subjects(w).size(), 3u);
    w.close();
}

}  // namespace
}  // namespace rvmail::testing
