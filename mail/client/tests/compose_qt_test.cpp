// The compose window over real widgets: a stored HTML draft edited in the editor (bold, a link
// through its dialog, undo), typed into, and stored with "&Lagre": MQ:HtmlMessage holds the edits.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>

#include <atomic>

#include "data/integrity/tableuse.h"
#include "mail/client/compose.h"
#include "mail/client/tests/compose_office.h"
#include "mail/programs/tests/mail_user.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/storage/tests/test_tables.h"
#include "runtime/ui/qt/qt_backend.h"
#include "runtime/ui/qt/tests/qt_testing.h"
#include "runtime/ui/threads.h"

namespace rvmail {
namespace {

using namespace rvdb;
using rv::ui::testing::settle;
using rv::ui::testing::topLevel;
using rv::ui::testing::until;

// Searches the whole widget tree under top. Matching the tooltip as well as the text finds tool
// buttons such as "Fet" by their tip, while a caption must include its mnemonic sign, as in
// "&Lagre". Hidden buttons are passed over, and nullptr means that no visible one matched.
QAbstractButton* buttonOf(QWidget* top, const QString& textOrTip) {
    for (QAbstractButton* b : top->findChildren<QAbstractButton*>())
        if (b->isVisible() && (b->text() == textOrTip || b->toolTip() == textOrTip)) return b;
    return nullptr;
}

// Reads message 42 back by its id key, so it shows what the table holds and not what the editor
// shows. The record is cleared before the key is set, and a failed get gives an empty string.
std::string storedHtml() {
    rvint::TableUse use{MailQ};
    MailQ.table().clearRecord();
    MQ.MESSAGEID = "42";
    return MailQ.table().get(MailQ_Fields::MQ_MessageIDKey) == 0 ? MailQ_Record::HtmlMessage.text() : "";
}

TEST(ComposeQt, HtmlEditedThroughTheWidgetsIsStored) {
    rv::storage::testing::DataFolder folder;
    testing::logInMailUser(12);
    testing::storeMessage("42", [] {
        MQ.SUBJECT = "Utkast";
        MailQ_Record::HtmlMessage = "<html><body><p>Hei verden</p></body></html>";
    });
    // Static, so the flag outlives the test body if an ASSERT returns early while the window is
    // still open.
    static std::atomic<bool> done{false};
    testing::startOnMessage("42", [](const std::string& id) { EDITMAILWIN(id); }, done);
    QWidget* top = nullptr;
    ASSERT_TRUE(until([&] { return (top = topLevel(QStringLiteral("Rediger e-post"))) != nullptr; }));
    ASSERT_TRUE(settle());
    QTextEdit* edit = top->findChild<QTextEdit*>();
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(until([&] { return edit->isVisible() && edit->toPlainText() == QStringLiteral("Hei verden"); }))
        << edit->isVisible() << " " << edit->toPlainText().toStdString() << " " << top->findChildren<QTextEdit*>().size() << " "
        << edit->objectName().toStdString() << " " << (edit->parentWidget() ? edit->parentWidget()->isVisible() : 0) << " " << edit->isHidden();

    // "verden" selected, then bold.
    QTextCursor cursor = edit->document()->find(QStringLiteral("verden"));
    ASSERT_FALSE(cursor.isNull());
    edit->setTextCursor(cursor);
    buttonOf(top, "Fet")->click();
    // With a selection, charFormat describes the character before the cursor, here the last letter
    // of "verden".
    ASSERT_TRUE(until([&] { return edit->textCursor().charFormat().fontWeight() == QFont::Bold; }));

    // A link through the dialog, then undone.
    buttonOf(top, "Sett inn hyperkobling")->click();
    QWidget* dialog = nullptr;
    ASSERT_TRUE(until([&] { return (dialog = topLevel(QStringLiteral("Sett inn hyperkobling"))) != nullptr; }));
    auto* address = dialog->findChild<QLineEdit*>();
    ASSERT_NE(address, nullptr);
    address->setFocus();
    // Selected first so that the typed address replaces whatever the field already holds.
    address->selectAll();
    QTest::keyClicks(address, "https://revikon.no");
    buttonOf(dialog, "&OK")->click();
    // The link must be seen in the editor before it is undone, otherwise the wait for its absence
    // below could succeed at once.
    ASSERT_TRUE(until([&] { return edit->toHtml().contains(QStringLiteral("https://revikon.no")); }));
    buttonOf(top, "Angre")->click();
    ASSERT_TRUE(until([&] { return !edit->toHtml().contains(QStringLiteral("https://revikon.no")); }));

    // Typed at the end, then stored.
    edit->setFocus();
    // Moving to the end also drops any selection, so the typing appends instead of replacing
    // "verden".
    edit->moveCursor(QTextCursor::End);
    QTest::keyClicks(edit, " og vel");
    ASSERT_TRUE(settle());
    EXPECT_EQ(storedHtml(), "<html><body><p>Hei verden</p></body></html>") << "nothing stored before \"&Lagre\"";
    buttonOf(top, "&Lagre")->click();
    ASSERT_TRUE(settle());
    const std::string html = storedHtml();
    // Only fragments are compared, since the markup around them is the editor's own. Bold must
    // survive, which shows that the undo took back the link alone.
    EXPECT_NE(html.find("font-weight"), std::string::npos) << html;
    EXPECT_NE(html.find("verden"), std::string::npos) << html;
    EXPECT_NE(html.find(" og vel"), std::string::npos) << html;
    EXPECT_EQ(html.find("revikon.no"), std::string::npos) << html;
    top->close();
    // Waited for before the test returns, because the data folder is destroyed with the test body.
    ASSERT_TRUE(until([&] { return done.load(); }));
}

}  // namespace
}  // namespace rvmail

int main(int argc, char** argv) {
    // Must be set before QApplication is constructed, which is when Qt picks its platform plugin;
    // "offscreen" needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir settings;
    qputenv("REVIKON_WINDIR", settings.path().toUtf8());
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    rv::ui::QtBackend backend;
    rv::ui::setBackend(&backend);
    const int result = RUN_ALL_TESTS();
    // Unset while the local backend still exists, so no pointer to it is left behind when main
    // returns.
    rv::ui::setBackend(nullptr);
    return result;
}
