// The message view "Melding": which tabs and buttons a message shows, the page's inline images
// from the message's own parts only, links opened only through the system's opener, the stored
// HTML kept as received, and the window ending when filing marks the message.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "data/integrity/helpers.h"
#include "mail/client/mail.h"
#include "mail/client/tests/compose_office.h"
#include "mail/client/view.h"
#include "mail/store/store.h"
#include "runtime/base/tests/stand_in.h"
#include "runtime/ui/html_viewer.h"

namespace rvmail::testing {
namespace {

using namespace rvdb;
using rv::ui::ControlKind;
namespace button = rv::ui::button;

// A received message with an HTML body showing an inline image of its own and a remote one.
constexpr const char* kHtml = "<p>Hei!</p><img src=\"cid:logo@firma\"><img src=\"http://127.0.0.1:9/spor.png\">";
// The HTML part is the same text as the stored body, and the image part's Content-ID is the name
// its "cid:" address asks for. The remote image has no part here, so the message itself cannot
// supply it.
const std::string kEml =
    "From: Per <per@firma.no>\r\nTo: deg@kontor.no\r\nSubject: Logo\r\nMIME-Version: 1.0\r\n"
    "Content-Type: multipart/related; boundary=\"b1\"\r\n\r\n"
    "--b1\r\nContent-Type: text/html; charset=utf-8\r\n\r\n" + std::string(kHtml) + "\r\n"
    "--b1\r\nContent-Type: image/png\r\nContent-ID: <logo@firma>\r\nContent-Transfer-Encoding: base64\r\n\r\n"
    "iVBORw0KGgo=\r\n--b1--\r\n";

// Opens the view on a stored message and reads its controls. The window runs on a thread of its
// own, so the helpers hold the runtime lock while they look at a control.
class View : public ComposeOffice {
protected:
    // The view on the stored message `id`, made the current record of the window's thread first.
    rv::ui::Robot::WindowRef open(const std::string& id) {
        // The id is captured by value, since open returns while the window is still running. If
        // the message cannot be made current no window is opened, and the reference returned is
        // not ok.
        r_.start(
            [id] {
                if (makeCurrent(id)) VIEWMAILWIN(id);
            },
            "VIEWMAILWIN");
        return r_.window("Melding");
    }
    static bool usable(rv::ui::Control* c) {
        rv::RuntimeLock::Hold lock;
        return c && c->usable();
    }
    // A control that does not exist counts as hidden, so the tests need not tell a tab left out
    // from one that is there but not shown.
    static bool hidden(rv::ui::Control* c) {
        rv::RuntimeLock::Hold lock;
        return !c || c->hidden();
    }
    // The nth button of that caption (a caption stands on two tabs).
    static rv::ui::Control* nthButton(const rv::ui::Robot::WindowRef& w, const std::string& caption, int nth) {
        rv::RuntimeLock::Hold lock;
        // The count goes down for matching buttons alone, because the kind and the caption are
        // tested before it. With nth 2 the first match leaves 1 and the second reaches 0 and is
        // returned; with fewer matches the result is null.
        for (rv::ui::Control* c : w.get()->allControls())
            if (c->kind() == ControlKind::Button && c->text() == caption && --nth == 0) return c;
        return nullptr;
    }
};

// The tabs follow the message's own fields: text, HTML and the Attachments memo. The file buttons
// follow its type, shown for "I" and not for "S". Every case gets a row in AttachmentQ, so in the
// cases without the memo it is the memo's absence that keeps the tab away.
TEST_F(View, TheMessageChoosesItsTabsAndButtons) {
    const struct {
        const char* type;
        const char* text;
        const char* html;
        const char* attachments;
        bool htmlTab, textTab, attachmentsTab, fileButtons;
    } cases[] = {
        {"I", "Bare tekst", "", "", false, true, false, true},
        {"I", "", "<p>Bare HTML</p>", "a.pdf", true, false, true, true},
        {"S", "Tekst", "<p>Begge</p>", "a.pdf", true, true, true, false},
        {"I", "Tekst", "", "", false, true, false, true},  // rows of AttachmentQ without the memo: no tab
    };
    int n = 400;
    for (const auto& c : cases) {
        const std::string id = std::to_string(++n);
        storeMessage(id, [&] {
            MQ.MSGTYPE = c.type;
            MailQ_Record::TextMessage = c.text;
            MailQ_Record::HtmlMessage = c.html;
            MailQ_Record::Attachments = c.attachments;
        });
        {
            // The block ends the use of the table before the window is opened.
            rvint::TableUse use{AttachmentQ};
            AttachmentQ.table().clearRecord();
            AQ.ID = n;
            AQ.MESSAGEID = id;
            AQ.NAME = "a.pdf";
            ASSERT_EQ(AttachmentQ.table().add(), 0);
        }
        auto w = open(id);
        ASSERT_TRUE(w.ok()) << id;
        EXPECT_EQ(!hidden(w.find("&HTML")), c.htmlTab) << id;
        EXPECT_EQ(!hidden(w.find("&Tekst")), c.textTab) << id;
        EXPECT_EQ(!hidden(w.find("&Vedlegg")), c.attachmentsTab) << id;
        EXPECT_EQ(!hidden(nthButton(w, "&Nytt dok.", 1)), c.fileButtons) << id;
        EXPECT_EQ(!hidden(nthButton(w, "&Tøm", 1)), c.fileButtons) << id;
        // The page only while its tab is the one shown.
        EXPECT_EQ(usable(w.findKind(ControlKind::HtmlViewer)), c.htmlTab) << id;
        if (c.attachmentsTab) {
            w.chooseTab("&Vedlegg");
            EXPECT_EQ(w.cells(w.findKind(ControlKind::List), 1), std::vector<std::string>{"a.pdf"}) << id;
            EXPECT_FALSE(usable(w.findKind(ControlKind::HtmlViewer))) << id;
        }
        // The window is found by its title, so it must be gone before the next round opens another
        // "Melding".
        w.close();
    }
}

TEST_F(View, ThePageShowsItsOwnPartsAndKeepsTheStoredHtml) {
    storeMessage("500", [] {
        MQ.MSGTYPE = "I";
        // The GUID decides which file the view reads the parts from, and it must match the emlPath
        // below.
        MQ.GUID = rv::Dec(500);
        MailQ_Record::HtmlMessage = kHtml;
        // Given values so that the emptying further down has something to remove; the test expects
        // 0 and "" afterwards.
        MQ.DOKCREATE = 1;
        MQ.DOKBESKRIVELSE = "Logo";
    });
    std::ofstream(emlPath(rv::Dec(500)), std::ios::binary) << kEml;
    auto w = open("500");
    ASSERT_TRUE(w.ok());
    rv::ui::Control* page = w.findKind(ControlKind::HtmlViewer);
    EXPECT_EQ(w.shown(page), "Hei!");
    {
        rv::RuntimeLock::Hold lock;
        const auto* viewer = static_cast<rv::ui::HtmlViewer*>(page);
        // The images come in the order the page names them, with true for one that was found. The
        // remote one is listed but stays false.
        const std::vector<std::pair<std::string, bool>> images{{"cid:logo@firma", true}, {"http://127.0.0.1:9/spor.png", false}};
        EXPECT_EQ(viewer->images(), images);
        ASSERT_NE(viewer->resource("cid:logo@firma"), nullptr);
        EXPECT_EQ(viewer->resource("cid:logo@firma")->contentType, "image/png");
    }
    // "&Tøm" of the document information rewrites the record as the window holds it: the HTML
    // stays as it was received.
    w.chooseTab("&Dokumentinfo");
    // The second button of that caption; the first stands on the attachments tab.
    w.press(nthButton(w, "&Tøm", 2));
    auto q = r_.nextMessage();
    EXPECT_EQ(q.text(), "Vil du fjerne all informasjon om nytt dokument?|NB! Dokument som allerede er opprettet blir ikke slettet.");
    // No is the default, so an unthinking Enter removes nothing.
    EXPECT_EQ(q.defaultButton(), button::No);
    q.answer(button::Yes);
    const std::vector<StoredMail> after = storedMails();
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].html, kHtml);
    EXPECT_EQ(after[0].created, 0);
    EXPECT_EQ(after[0].description, "");
    w.close();
}

TEST_F(View, EmptyingAnAttachmentsDocumentInformation) {
    storeMessage("530", [] {
        MQ.MSGTYPE = "I";
        MailQ_Record::TextMessage = "Tekst";
        // The memo is what brings up the attachments tab; the row added below would not do it
        // alone.
        MailQ_Record::Attachments = "avtale.pdf";
    });
    {
        rvint::TableUse use{AttachmentQ};
        AttachmentQ.table().clearRecord();
        AQ.ID = 531;
        AQ.MESSAGEID = "530";
        AQ.NAME = "avtale.pdf";
        AQ.DOKCREATE = 1;
        AQ.DOKBESKRIVELSE = "Avtalen";
        AQ.DOKKAT = "10";
        AQ.DOKKUN = 1010;
        ASSERT_EQ(AttachmentQ.table().add(), 0);
    }
    auto w = open("530");
    w.chooseTab("&Vedlegg");
    rv::ui::Control* list = w.findKind(ControlKind::List);
    EXPECT_EQ(w.cells(list, 2), std::vector<std::string>{"Avtalen"});
    w.press(nthButton(w, "&Tøm", 1));
    auto q = r_.nextMessage();
    EXPECT_EQ(q.text(), "Vil du fjerne all informasjon om nytt dokument for vedlegget?");
    q.answer(button::Yes);
    // The list must show the change at once, without the window being opened again.
    EXPECT_EQ(w.cells(list, 2), std::vector<std::string>{""});
    w.close();
    rvint::TableUse use{AttachmentQ};
    AttachmentQ.table().clearRecord();
    AQ.ID = 531;
    // The clearing alone would leave the fields at zero and blank, so the read has to succeed
    // before the checks below mean anything. The name, still "avtale.pdf", confirms that the row
    // was read and that only its document information was emptied.
    ASSERT_EQ(AttachmentQ.table().get(AttachmentQ_Fields::AQ_IDKey), 0);
    EXPECT_EQ(long(AQ.DOKCREATE), 0);
    EXPECT_EQ(AQ.DOKKAT.clip(), "");
    EXPECT_EQ(long(AQ.DOKKUN), 0);
    EXPECT_EQ(AQ.NAME.clip(), "avtale.pdf");
}

TEST_F(View, ALinkOpensOnlyThroughTheOpener) {
    storeMessage("510", [] {
        MQ.MSGTYPE = "I";
        MailQ_Record::HtmlMessage = "<a href=\"https://revikon.no/\">Revikon</a>";
    });
    // Full paths, so that the script and its output are found whatever folder the opener is run
    // in.
    const std::string opened = (std::filesystem::current_path() / "opened.txt").string();
    const std::string opener = (std::filesystem::current_path() / "opener.sh").string();
    // The script appends, so that every address passed to it leaves a line and a second opening
    // would show.
    std::ofstream(opener) << "#!/bin/sh\necho \"$1\" >> '" << opened << "'\n";
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    rvint::setShellPrograms({opener, "lp", 5000});
    auto w = open("510");
    rv::ui::Control* page = w.findKind(ControlKind::HtmlViewer);
    // The two refused schemes are clicked first. Had either been passed on, its line would stand
    // before the https one in the file.
    for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "https://revikon.no/"}) w.clickLink(page, url);
    w.close();
    rvint::resetShellPrograms();
    std::ifstream in(opened);
    const std::string shown((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(shown, "https://revikon.no/\n");
}

TEST_F(View, FilingThatMarksTheMessageEndsTheView) {
    storeMessage("520", [] {
        MQ.MSGTYPE = "I";
        MailQ_Record::TextMessage = "Tekst";
    });
    std::vector<std::string> filed;
    // Takes the place of the document information window for as long as the object lives, so it is
    // made before the view is opened. It captures the list by reference, which is declared first
    // and so outlives it.
    rv::testing::StandIn info(kDocumentInfoWindow, std::function<DocumentInfoWindow>([&](const std::string& id, long) {
        // The caller is expected to have put "MQ" in TMP_S2 before the call; with the id this
        // gives "MQ520".
        filed.push_back(GLO.TMP_S2.clip() + id);
        // The mark is written through MailQ_Vis and its own buffer MQ1, so the view's record in MQ
        // is not touched here. The view has to learn of the mark from the stored row.
        rvint::TableUse use{MailQ_Vis};
        MailQ_Vis.table().clearRecord();
        MQ1.MESSAGEID = id;
        if (MailQ_Vis.table().get(MailQ_Vis_Record::MQ_MessageIDKey) != 0) return;
        MQ1.DOKCREATE = 2;
        MQ1.DELETEWHENUPDATE = 1;
        MailQ_Vis.table().put();
    }));
    auto w = open("520");
    w.chooseTab("&Dokumentinfo");
    w.press(nthButton(w, "&Nytt dok.", 2));
    EXPECT_EQ(filed, std::vector<std::string>{"MQ520"});
    // The test does not close the window itself: it must have ended on its own once the filing
    // returned.
    EXPECT_TRUE(r_.openWindows().empty());
}

}  // namespace
}  // namespace rvmail::testing
