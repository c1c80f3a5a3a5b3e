#include "runtime/ui/qt/qt_backend.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "runtime/base/runtime_lock.h"
#include "runtime/base/strings.h"
#include "runtime/ui/threads.h"
#include "runtime/ui/window.h"

namespace rv::ui {
namespace {

QtBackend* backend = nullptr;  // made in main, on the GUI thread

// Runs the GUI thread's events until `done` holds; false when it never did (a bounded number of
// rounds, not a measured time).
bool until(const std::function<bool()>& done, int rounds = 5000) {
    for (int i = 0; i < rounds; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

QWidget* topLevel(const QString& title) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == title) return w;
    return nullptr;
}

QMessageBox* messageBox() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) return box;
    return nullptr;
}

template <class W>
W* widget(QWidget* top, int controlId) {
    return top ? top->findChild<W*>(QStringLiteral("control-%1").arg(controlId)) : nullptr;
}

std::atomic<int> haltCode{-1};
void haltForTests(int code, const std::string& message) {
    haltCode = code;
    throw Halted{code, message};
}

// ---- a login-like window ----

struct Login {
    String<4> number;
    String<7> password;
    String<40> name;
    bool loggedIn = false;
    bool done = false;
    // Control ids and the window's serial, for finding the widgets.
    int numberId = 0, passwordId = 0, nameId = 0, okId = 0, cancelId = 0;
    uint64_t serial = 0;
};

Login login;  // touched by the procedure, and by the test only under the runtime lock

void loginWindow() {
    {
        Window w("Pålogging");
        w.prompt("Brukernr:");
        auto& nr = w.entry(login.number, "@s4");
        w.prompt("Passord:");
        auto& pw = w.password(login.password, "@s7");
        auto& name = w.entry(login.name, "@s40").setReadOnly();
        auto& ok = w.button("&OK").isDefault();
        auto& cancel = w.button("&Avbryt");
        login.numberId = nr.id();
        login.passwordId = pw.id();
        login.nameId = name.id();
        login.okId = ok.id();
        login.cancelId = cancel.id();
        login.serial = w.serial();
        for (const Event& e : w.events()) {
            if (e.accepted(nr)) {
                login.name = login.number == "12" ? "Kari Nordmann" : "*** UKJENT BRUKER ***";
            } else if (e.accepted(ok)) {
                if (login.number == "12" && login.password == "hemmeli") {
                    login.loggedIn = true;
                    break;
                }
                message(" Feil brukernr eller passord!", "MELDING", Icon::Exclamation);
                login.number = "";
                login.password = "";
                login.name = "";
                w.select(nr);
            } else if (e.accepted(cancel)) {
                halt(1);
            }
        }
    }
    login.done = true;
}

template <class T>
T underLock(const std::function<T()>& f) {
    RuntimeLock::Hold model;
    return f();
}

bool loginDone() {
    return underLock<bool>([] { return login.done; });
}

class QtLogin : public ::testing::Test {
protected:
    void SetUp() override {
        {
            RuntimeLock::Hold model;
            login = Login{};
        }
        haltCode = -1;
        setHaltHandler(haltForTests);
        startThread([] {
            try {
                loginWindow();
            } catch (const Halted&) {
                login.done = true;
                throw;
            }
        });
        ASSERT_TRUE(until([&] { return (top = topLevel(QStringLiteral("Pålogging"))) != nullptr; }));
        top->activateWindow();
        QApplication::setActiveWindow(top);
        {
            RuntimeLock::Hold model;
            ids = login;
        }
        number = widget<QLineEdit>(top, ids.numberId);
        password = widget<QLineEdit>(top, ids.passwordId);
        name = widget<QLineEdit>(top, ids.nameId);
        ok = widget<QPushButton>(top, ids.okId);
        cancel = widget<QPushButton>(top, ids.cancelId);
        ASSERT_TRUE(number && password && name && ok && cancel);
    }
    void TearDown() override {
        // Whatever a test left open, the procedure ends.
        if (!loginDone()) {
            if (QWidget* w = topLevel(QStringLiteral("Pålogging"))) QTest::mouseClick(widget<QPushButton>(w, ids.cancelId), Qt::LeftButton);
            until(loginDone);
        }
        until([] { return topLevel(QStringLiteral("Pålogging")) == nullptr; });
        setHaltHandler(nullptr);
    }

    QWidget* top = nullptr;
    Login ids;
    QLineEdit *number = nullptr, *password = nullptr, *name = nullptr;
    QPushButton *ok = nullptr, *cancel = nullptr;
};

TEST_F(QtLogin, WidgetsFollowTheDeclaredWindow) {
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(name->isReadOnly());
    EXPECT_FALSE(number->isReadOnly());
    EXPECT_EQ(ok->text(), QStringLiteral("&OK"));
    EXPECT_TRUE(ok->isDefault());
    // The prompt's label is the buddy of the entry after it.
    bool labelled = false;
    for (QLabel* l : top->findChildren<QLabel*>())
        if (l->text() == QStringLiteral("Brukernr:") && l->buddy() == number) labelled = true;
    EXPECT_TRUE(labelled);
    EXPECT_TRUE(until([&] { return number->hasFocus(); })) << "the first entry has the focus";
}

TEST_F(QtLogin, TypingAndPressingReachTheProcedureAndAMessageBoxAnswers) {
    number->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(number, "12");
    password->setFocus(Qt::TabFocusReason);  // the number field is left
    ASSERT_TRUE(until([&] { return name->text() == QStringLiteral("Kari Nordmann"); })) << name->text().toStdString();
    EXPECT_EQ(underLock<std::string>([] { return login.number.clip(); }), "12");

    QTest::keyClicks(password, "feil");
    QTest::mouseClick(ok, Qt::LeftButton);
    QMessageBox* box = nullptr;
    ASSERT_TRUE(until([&] { return (box = messageBox()) != nullptr; }));
    EXPECT_EQ(box->text(), QStringLiteral(" Feil brukernr eller passord!"));
    EXPECT_EQ(box->windowTitle(), QStringLiteral("MELDING"));
    EXPECT_EQ(box->icon(), QMessageBox::Warning);
    ASSERT_NE(box->button(QMessageBox::Ok), nullptr);
    QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);

    // The procedure cleared the fields and put the focus back on the number.
    ASSERT_TRUE(until([&] { return messageBox() == nullptr && number->text().isEmpty() && name->text().isEmpty() && number->hasFocus(); }))
        << (messageBox() != nullptr) << " [" << number->text().toStdString() << "] [" << name->text().toStdString() << "] "
        << number->hasFocus() << " focus=" << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
    EXPECT_EQ(underLock<std::string>([] { return login.number.clip(); }), "");
    EXPECT_EQ(password->text(), QString());

    QTest::keyClicks(number, "12");
    password->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(password, "hemmeli");
    QTest::keyClick(password, Qt::Key_Return);  // Enter presses the default button
    ASSERT_TRUE(until(loginDone));
    EXPECT_TRUE(underLock<bool>([] { return login.loggedIn; }));
    EXPECT_TRUE(until([] { return topLevel(QStringLiteral("Pålogging")) == nullptr; }));
}

TEST_F(QtLogin, TheCloseBoxEndsTheAcceptLoopWithoutAHalt) {
    // The close box only posts CloseWindow; the window goes when the procedure's loop ends.
    top->close();
    EXPECT_TRUE(until(loginDone));
    EXPECT_EQ(haltCode.load(), -1);
    EXPECT_FALSE(underLock<bool>([] { return login.loggedIn; }));
}

TEST_F(QtLogin, CancelHaltsWithItsExitCode) {
    QTest::mouseClick(cancel, Qt::LeftButton);
    ASSERT_TRUE(until(loginDone));
    EXPECT_EQ(haltCode.load(), 1);
}

TEST_F(QtLogin, ScreenshotOfTheWindowIsNotBlank) {
    QTest::keyClicks(number, "12");
    password->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(until([&] { return name->text() == QStringLiteral("Kari Nordmann"); }));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("login.png"));
    ASSERT_TRUE(backend->screenshot(ids.serial, path.toStdString()));
    QImage image(path);
    ASSERT_FALSE(image.isNull());
    EXPECT_GE(image.width(), 100);
    EXPECT_GE(image.height(), 50);
    const QRgb first = image.pixel(0, 0);
    bool differs = false;
    for (int y = 0; y < image.height() && !differs; ++y)
        for (int x = 0; x < image.width() && !differs; ++x) differs = image.pixel(x, y) != first;
    EXPECT_TRUE(differs);
    EXPECT_FALSE(backend->screenshot(0, path.toStdString()));
}

// ---- lists, checks, tabs and menus ----

TEST(QtWindow, ListsChecksTabsAndMenusBecomeEvents) {
    struct State {
        std::vector<std::string> seen;
        bool done = false;
        int listId = 0, checkId = 0, sheetId = 0;
        String<1> active = "N";
    };
    static State s;
    {
        RuntimeLock::Hold model;
        s = State{};
    }
    startThread([] {
        Window w("Kunder");
        auto& quit = w.menuBar().menu("&Fil").item("&Avslutt");
        auto& list = w.list().column("Nr").column("Navn");
        auto& active = w.check("Aktiv", s.active).values("J", "N");
        auto& sheet = w.sheet();
        sheet.tab("Generelt").prompt("Første fane");
        sheet.tab("Adresse").prompt("Andre fane");
        list.setRows({{{"1", "Kari"}}, {{"2", "Ola"}}, {{"3", "Per"}}});
        list.select(1);
        s.listId = list.id();
        s.checkId = active.id();
        s.sheetId = sheet.id();
        for (const Event& e : w.events()) {
            if (e.is(EventKind::PageDown, list)) s.seen.push_back("page down");
            else if (e.is(EventKind::ScrollUp, list)) s.seen.push_back("scroll up");
            else if (e.newSelection(list)) s.seen.push_back("row " + std::to_string(list.selected()));
            else if (e.accepted(active)) s.seen.push_back(std::string("active ") + s.active.clip());
            else if (e.newSelection(sheet)) s.seen.push_back("tab " + std::to_string(sheet.selected()));
            else if (e.accepted(quit)) break;
        }
        s.done = true;
    });
    QWidget* top = nullptr;
    ASSERT_TRUE(until([&] { return (top = topLevel(QStringLiteral("Kunder"))) != nullptr; }));
    State ids = underLock<State>([] { return s; });
    auto* tree = widget<QTreeWidget>(top, ids.listId);
    auto* check = widget<QCheckBox>(top, ids.checkId);
    auto* tabs = widget<QTabWidget>(top, ids.sheetId);
    ASSERT_TRUE(tree && check && tabs);
    ASSERT_EQ(tree->topLevelItemCount(), 3);
    EXPECT_EQ(tree->topLevelItem(1)->text(1), QStringLiteral("Ola"));
    EXPECT_EQ(tree->currentItem(), tree->topLevelItem(0));

    auto seen = [] { return underLock<std::vector<std::string>>([] { return s.seen; }); };
    auto seenCount = [&](size_t n) { return until([&] { return seen().size() >= n; }); };
    QTest::keyClick(tree, Qt::Key_Down);
    ASSERT_TRUE(seenCount(1));
    EXPECT_TRUE(until([&] { return tree->currentItem() == tree->topLevelItem(1); }));
    QTest::keyClick(tree, Qt::Key_PageDown);
    ASSERT_TRUE(seenCount(2));
    QTest::keyClick(tree, Qt::Key_Up);  // to row 1
    QTest::keyClick(tree, Qt::Key_Up);  // past the top: the program is asked for earlier rows
    ASSERT_TRUE(seenCount(4));
    check->click();
    ASSERT_TRUE(seenCount(5));
    EXPECT_TRUE(until([&] { return check->isChecked(); }));
    emit tabs->tabBarClicked(1);
    ASSERT_TRUE(seenCount(6));
    EXPECT_TRUE(until([&] { return tabs->currentIndex() == 1; }));
    EXPECT_EQ(seen(), (std::vector<std::string>{"row 2", "page down", "row 1", "scroll up", "active J", "tab 2"}));

    auto* bar = top->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    QAction* quit = nullptr;
    for (QAction* a : bar->findChildren<QAction*>())
        if (a->text() == QStringLiteral("&Avslutt")) quit = a;
    ASSERT_NE(quit, nullptr);
    quit->trigger();
    EXPECT_TRUE(until([] { return underLock<bool>([] { return s.done; }); }));
    EXPECT_TRUE(until([] { return topLevel(QStringLiteral("Kunder")) == nullptr; }));
}

TEST(QtDialogs, MessageButtonsPopupItemsAndTheClipboard) {
    struct State {
        int answer = 0, chosen = -1;
        std::string pasted;
        bool done = false;
    };
    static State s;
    {
        RuntimeLock::Hold model;
        s = State{};
    }
    startThread([] {
        int answer = message("Vil du lagre?|Endringene går tapt ellers.", "ADVARSEL", Icon::Question,
                             button::Yes + button::No + button::Cancel, button::No);
        int chosen = popup("&Ny|-|~&Slett|&Kopier");
        setClipboard("Kari Nordmann");
        std::string pasted = clipboard();
        RuntimeLock::Hold model;
        s = State{answer, chosen, pasted, true};
    });
    QMessageBox* box = nullptr;
    ASSERT_TRUE(until([&] { return (box = messageBox()) != nullptr; }));
    EXPECT_EQ(box->text(), QStringLiteral("Vil du lagre?\nEndringene går tapt ellers."));
    EXPECT_EQ(box->icon(), QMessageBox::Question);
    EXPECT_EQ(box->buttons().size(), 3);
    EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::No));
    QTest::mouseClick(box->button(QMessageBox::Cancel), Qt::LeftButton);

    QMenu* menu = nullptr;
    ASSERT_TRUE(until([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* m = qobject_cast<QMenu*>(w); m && m->isVisible() && m->objectName() == QStringLiteral("popup")) menu = m;
        return menu != nullptr;
    }));
    QList<QAction*> actions = menu->actions();
    ASSERT_EQ(actions.size(), 4);
    EXPECT_TRUE(actions[1]->isSeparator());
    EXPECT_FALSE(actions[2]->isEnabled());
    actions[3]->trigger();  // the third item: separators do not count
    menu->hide();
    ASSERT_TRUE(until([] { return underLock<bool>([] { return s.done; }); }));
    State got = underLock<State>([] { return s; });
    EXPECT_EQ(got.answer, button::Cancel);
    EXPECT_EQ(got.chosen, 3);
    EXPECT_EQ(got.pasted, "Kari Nordmann");
}

TEST(QtDialogs, FiltersTurnIntoQtsForm) {
    EXPECT_EQ(QtBackend::qtFilters("Tekstfiler|*.txt;*.csv|Alle|*.*"), "Tekstfiler (*.txt *.csv);;Alle (*.*)");
}

}  // namespace
}  // namespace rv::ui

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    rv::ui::QtBackend backend;
    rv::ui::backend = &backend;
    rv::ui::setBackend(&backend);
    int result = RUN_ALL_TESTS();
    rv::ui::setBackend(nullptr);
    return result;
}
