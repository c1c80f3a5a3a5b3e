/*
 * Drives the Qt backend with synthetic keys, clicks and close calls on the GUI thread, against
 * windows that procedures declare and loop over on threads of their own. A typical test starts
 * such a procedure, which stores its control ids or window serial in shared state and then enters
 * its event loop. The test polls with until for the widget, acts on it, waits for the effect in
 * the widget or the shared state, and closes the window. Shared state is read under the runtime
 * lock or held in atomics, and is reset before the thread starts because it is static and outlives
 * a test. main makes the QApplication, then the backend, and registers it before the tests run; a
 * few tests call static helpers or Qt directly and open no window.
 */
#include "runtime/ui/qt/qt_backend.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <atomic>
#include <optional>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "runtime/base/runtime_lock.h"
#include "runtime/base/strings.h"
#include "runtime/ui/images.h"
#include "runtime/ui/threads.h"
#include "runtime/ui/window.h"
#include "runtime/ui/qt/layout_audit.h"
#include "runtime/ui/qt/tests/qt_testing.h"
#include "runtime/ui/tests/sample_login.h"
#include "runtime/ui/tests/sample_register.h"

namespace rv::ui {
namespace {

// Points at the object on main's stack, so it is valid for as long as the tests run. Procedure
// threads read it too (the frame test calls setFrame from one), which is why main sets it before
// any test can start a thread.
QtBackend* backend = nullptr;  // made in main, on the GUI thread

using testing::messageBox;
using testing::settle;
using testing::topLevel;
using testing::until;

// Finds a control's widget by the object name the backend gives it: id 7 is looked up as
// "control-7", at any depth below top. The class is part of the search, so a control shown as
// another widget class gives nullptr just as an unknown id does. A null top also gives nullptr,
// which lets callers pass the result of a lookup straight in and assert once.
template <class W>
W* widget(QWidget* top, int controlId) {
    return top ? top->findChild<W*>(QStringLiteral("control-%1").arg(controlId)) : nullptr;
}

// The code of the last halt, -1 while none has happened. It is atomic because the handler runs on
// the procedure's thread while the test reads it on the GUI thread.
std::atomic<int> haltCode{-1};
// Stores the code before throwing, so whoever sees the procedure end can already read it. The
// throw unwinds the procedure's thread up to the catch in QtLogin::SetUp, which marks the login as
// done.
void haltForTests(int code, const std::string& message) {
    haltCode = code;
    throw Halted{code, message};
}

// ---- a login-like window ----

using samples::Login;
using samples::login;
using samples::loginWindow;

// Runs f while holding the runtime lock and hands its result back by value; the result is built
// before Hold is released, so the caller can use the copy freely afterwards. T has to be written
// out at the call, as it cannot be deduced from a lambda through std::function. Return a copy, not
// a pointer or reference into the shared state, or the protection ends with the call.
template <class T>
T underLock(const std::function<T()>& f) {
    RuntimeLock::Hold model;
    return f();
}

// Takes the lock anew at each call, so it can be passed to until as a condition without keeping
// the lock between polls.
bool loginDone() {
    return underLock<bool>([] { return login.done; });
}

// Runs the sample login window on a procedure thread for each test and finds its widgets by the
// ids the procedure published. The procedure must have ended and its window must be gone before
// the next test, since both the shared login state and the window title are reused.
class QtLogin : public ::testing::Test {
protected:
    // The order matters: shared state and halt code are reset, the halt handler is installed, and
    // after that the thread starts. A fatal failure in here makes the test framework skip the test
    // body, but TearDown still runs.
    void SetUp() override {
        {
            // Without this reset, done would still be true from the test before, and waits on
            // loginDone would succeed at once.
            RuntimeLock::Hold model;
            login = Login{};
        }
        // Back to the value that means no halt; the close box test relies on finding -1 here
        // afterwards.
        haltCode = -1;
        setHaltHandler(haltForTests);
        // A login that returns normally leaves done to the sample itself; one that halts leaves by
        // exception instead.
        startThread([] {
            try {
                loginWindow();
            } catch (const Halted&) {
                // A halt cuts loginWindow short, so done is set here for the tests waiting on it.
                // The exception is then passed on to whatever runs the thread, so the halt is not
                // swallowed.
                login.done = true;
                throw;
            }
        });
        // The condition both looks for the window and keeps the pointer, so top is set as soon as
        // the wait succeeds. Waiting is needed because the window is declared on another thread
        // and its widget is made later on this one.
        ASSERT_TRUE(until([&] { return (top = topLevel(QStringLiteral("Pålogging"))) != nullptr; }));
        // hasFocus is true only in the active window, so the focus checks and focus-driven commits
        // of the tests need the window activated first.
        top->activateWindow();
        QApplication::setActiveWindow(top);
        {
            // The ids are copied once the window is seen, because the procedure has filled them in
            // by then. The copy is a snapshot: ids stay right, but values such as the typed number
            // must be read from login itself.
            RuntimeLock::Hold model;
            ids = login;
        }
        // The pointers belong to the window's widgets and dangle once the window closes, so a test
        // must not use them after the login has ended.
        number = widget<QLineEdit>(top, ids.numberId);
        password = widget<QLineEdit>(top, ids.passwordId);
        name = widget<QLineEdit>(top, ids.nameId);
        ok = widget<QPushButton>(top, ids.okId);
        cancel = widget<QPushButton>(top, ids.cancelId);
        // One missing or differently typed widget ends the set-up here, before a test could
        // dereference a null pointer.
        ASSERT_TRUE(number && password && name && ok && cancel);
    }
    // Ends the procedure by the Cancel button if the test has not done so, then waits for the
    // window to go, and takes the halt handler away last. Cancel halts, so the handler has to be
    // in place until the procedure is done.
    void TearDown() override {
        // Whatever a test left open, the procedure ends.
        if (!loginDone()) {
            // The window is looked up afresh rather than through top and cancel, so nothing is
            // clicked through a stale pointer when it has closed meanwhile.
            if (QWidget* w = topLevel(QStringLiteral("Pålogging"))) QTest::mouseClick(widget<QPushButton>(w, ids.cancelId), Qt::LeftButton);
            until(loginDone);
        }
        // done is set before the widget disappears. Without this wait the next SetUp could find
        // the old window under the same title and take its widgets.
        until([] { return topLevel(QStringLiteral("Pålogging")) == nullptr; });
        setHaltHandler(nullptr);
    }

    QWidget* top = nullptr;
    // A snapshot taken in SetUp; it can be read without the runtime lock because no other thread
    // touches it.
    Login ids;
    QLineEdit *number = nullptr, *password = nullptr, *name = nullptr;
    QPushButton *ok = nullptr, *cancel = nullptr;
};

// Compares the freshly opened window with what the procedure declared, before any input has
// changed it.
TEST_F(QtLogin, WidgetsFollowTheDeclaredWindow) {
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(name->isReadOnly());
    EXPECT_FALSE(number->isReadOnly());
    EXPECT_EQ(ok->text(), QStringLiteral("&OK"));
    EXPECT_TRUE(ok->isDefault());
    // The prompt's label is the buddy of the entry after it.
    bool labelled = false;
    // Label and buddy are checked together over all labels in the window: a label with the right
    // text but no link to the number field would not count.
    for (QLabel* l : top->findChildren<QLabel*>())
        if (l->text() == QStringLiteral("Brukernr:") && l->buddy() == number) labelled = true;
    EXPECT_TRUE(labelled);
    // Focus is given through the GUI thread's event queue, so it may arrive a little after the
    // window is visible; hence the wait.
    EXPECT_TRUE(until([&] { return number->hasFocus(); })) << "the first entry has the focus";
}

// Follows one whole login: a number that brings up a name, a wrong password answered by a message
// box, the fields cleared, and a second try that succeeds. Each step waits for the visible result
// of the step before, because the procedure answers on its own thread.
TEST_F(QtLogin, TypingAndPressingReachTheProcedureAndAMessageBoxAnswers) {
    number->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(number, "12");
    password->setFocus(Qt::TabFocusReason);  // the number field is left
    ASSERT_TRUE(until([&] { return name->text() == QStringLiteral("Kari Nordmann"); })) << name->text().toStdString();
    // The widget showing a name proves only that the procedure answered; this checks that the
    // typed text itself reached the program's variable.
    EXPECT_EQ(underLock<std::string>([] { return login.number.clip(); }), "12");

    QTest::keyClicks(password, "feil");
    QTest::mouseClick(ok, Qt::LeftButton);
    QMessageBox* box = nullptr;
    // The procedure thread is now waiting inside its message call, while this thread keeps
    // processing events and can look for the box.
    ASSERT_TRUE(until([&] { return (box = messageBox()) != nullptr; }));
    // The blank at the start of the text must come through unchanged, so the backend may not trim
    // message texts.
    EXPECT_EQ(box->text(), QStringLiteral(" Feil brukernr eller passord!"));
    EXPECT_EQ(box->windowTitle(), QStringLiteral("MELDING"));
    EXPECT_EQ(box->icon(), QMessageBox::Warning);
    ASSERT_NE(box->button(QMessageBox::Ok), nullptr);
    // The press gives the waiting procedure its answer; it does not run on until then.
    QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);

    // The procedure cleared the fields and put the focus back on the number.
    ASSERT_TRUE(until([&] { return messageBox() == nullptr && number->text().isEmpty() && name->text().isEmpty() && number->hasFocus(); }))
        << (messageBox() != nullptr) << " [" << number->text().toStdString() << "] [" << name->text().toStdString() << "] "
        << number->hasFocus() << " focus=" << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
    // The program's variable must be empty as well as the field, otherwise the old number would
    // come back with the next refresh.
    EXPECT_EQ(underLock<std::string>([] { return login.number.clip(); }), "");
    EXPECT_EQ(password->text(), QString());

    // The second try types into the emptied fields; had the clearing not reached the widget, the
    // number would now read 1212.
    QTest::keyClicks(number, "12");
    password->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(password, "hemmeli");
    QTest::keyClick(password, Qt::Key_Return);  // Enter presses the default button
    ASSERT_TRUE(until(loginDone));
    // done alone could also mean a cancelled or closed window, so the success flag is checked on
    // its own.
    EXPECT_TRUE(underLock<bool>([] { return login.loggedIn; }));
    EXPECT_TRUE(until([] { return topLevel(QStringLiteral("Pålogging")) == nullptr; }));
}

// Distinguishes the two ways out of the window: the close box ends the loop normally, while Cancel
// halts with a code.
TEST_F(QtLogin, TheCloseBoxEndsTheAcceptLoopWithoutAHalt) {
    // The close box only posts CloseWindow; the window goes when the procedure's loop ends.
    top->close();
    EXPECT_TRUE(until(loginDone));
    // Still the value SetUp stored, so the halt handler did not run.
    EXPECT_EQ(haltCode.load(), -1);
    EXPECT_FALSE(underLock<bool>([] { return login.loggedIn; }));
}

// The halt handler stores the code before it throws, and done is set in the catch after that; once
// loginDone holds, the code can be read without a further wait.
TEST_F(QtLogin, CancelHaltsWithItsExitCode) {
    QTest::mouseClick(cancel, Qt::LeftButton);
    ASSERT_TRUE(until(loginDone));
    EXPECT_EQ(haltCode.load(), 1);
}

// Waits for the looked-up name first, so the picture is of a window that has been through a full
// round trip to its procedure.
TEST_F(QtLogin, ScreenshotOfTheWindowIsNotBlank) {
    QTest::keyClicks(number, "12");
    password->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(until([&] { return name->text() == QStringLiteral("Kari Nordmann"); }));
    // The folder and the picture in it are removed when dir goes out of scope, also when an
    // assertion leaves the test early.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("login.png"));
    // The serial comes from the snapshot, so no runtime lock is held here; screenshot may not be
    // called by a thread that holds it.
    ASSERT_TRUE(backend->screenshot(ids.serial, path.toStdString()));
    QImage image(path);
    ASSERT_FALSE(image.isNull());
    EXPECT_GE(image.width(), 100);
    EXPECT_GE(image.height(), 50);
    // A blank picture has one colour throughout, so a single pixel unlike the top left one is
    // enough. Both loops stop at the first such pixel.
    const QRgb first = image.pixel(0, 0);
    bool differs = false;
    for (int y = 0; y < image.height() && !differs; ++y)
        for (int x = 0; x < image.width() && !differs; ++x) differs = image.pixel(x, y) != first;
    EXPECT_TRUE(differs);
    // No window has serial 0 here, so the call must report false instead of writing a picture.
    EXPECT_FALSE(backend->screenshot(0, path.toStdString()));
}

// ---- lists, checks, tabs and menus ----

TEST(QtWindow, ListsChecksTabsAndMenusBecomeEvents) {
    // Shared between the procedure and the test. It is static, so the thread's lambda can use it
    // without capturing, and the controls bound to it do not depend on the test function's stack.
    struct State {
        std::vector<std::string> seen;
        bool done = false;
        int listId = 0, checkId = 0, sheetId = 0;
        // Bound to the check box with "J" for on and "N" for off, so the box opens unchecked and
        // one click makes it "J".
        String<1> active = "N";
    };
    static State s;
    {
        // A static is initialised just once, so a repeated run of the test would otherwise start
        // with the events and flags of the last one.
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
        // Rows are counted from 1 in the program and from 0 in the widget: row 1 here is
        // topLevelItem(0) in the checks below.
        list.select(1);
        // The ids are stored before the event loop starts and shows the window, so a test that has
        // found the window also finds the ids.
        s.listId = list.id();
        s.checkId = active.id();
        s.sheetId = sheet.id();
        // Turns each event of interest into one line of text, so the test can check both what
        // arrived and in which order. The branches exclude each other, so an event gives at most
        // one line.
        for (const Event& e : w.events()) {
            if (e.is(EventKind::PageDown, list)) s.seen.push_back("page down");
            else if (e.is(EventKind::ScrollDrag, list)) {
                s.seen.push_back("drag " + std::to_string(e.number()));
                // The drag is a request to the program. The thumb comes to rest at 40 because the
                // program sets it there with this call.
                list.setThumb(e.number());
            } else if (e.is(EventKind::ScrollBottom, list)) {
                s.seen.push_back("bottom");
                // Going to the bottom carries no position the program can copy, so it puts the
                // thumb at the far end itself.
                list.setThumb(100);
            }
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
    // Copied after the window is seen. The ids are final by then, whereas seen goes on growing and
    // is read through its own lambda below.
    State ids = underLock<State>([] { return s; });
    auto* tree = widget<QTreeWidget>(top, ids.listId);
    auto* check = widget<QCheckBox>(top, ids.checkId);
    auto* tabs = widget<QTabWidget>(top, ids.sheetId);
    ASSERT_TRUE(tree && check && tabs);
    ASSERT_EQ(tree->topLevelItemCount(), 3);
    EXPECT_EQ(tree->topLevelItem(1)->text(1), QStringLiteral("Ola"));
    EXPECT_EQ(tree->currentItem(), tree->topLevelItem(0));

    auto seen = [] { return underLock<std::vector<std::string>>([] { return s.seen; }); };
    // The count is a running total since the window opened, so each wait names the total expected
    // after the latest action, not the number of new events.
    auto seenCount = [&](size_t n) { return until([&] { return seen().size() >= n; }); };
    QTest::keyClick(tree, Qt::Key_Down);
    ASSERT_TRUE(seenCount(1));
    // The event being recorded does not mean the widget has been brought up to date, so the
    // current row is waited for separately.
    EXPECT_TRUE(until([&] { return tree->currentItem() == tree->topLevelItem(1); }));
    // This procedure notes the request but supplies no new rows. Row 2 therefore stays current,
    // and the next Up leads to row 1.
    QTest::keyClick(tree, Qt::Key_PageDown);
    ASSERT_TRUE(seenCount(2));
    QTest::keyClick(tree, Qt::Key_Up);  // to row 1
    QTest::keyClick(tree, Qt::Key_Up);  // past the top: the program is asked for earlier rows
    // Two keys, two events: the first Up selects row 1, the second finds no row above and becomes
    // a scroll request. That brings the total from 2 to 4.
    ASSERT_TRUE(seenCount(4));
    check->click();
    ASSERT_TRUE(seenCount(5));
    EXPECT_TRUE(until([&] { return check->isChecked(); }));
    // Emitting the signal does not turn the page by itself, so the index reaching 1 afterwards
    // shows that the click went round through the backend. Tab index 1 is the program's tab 2.
    emit tabs->tabBarClicked(1);
    ASSERT_TRUE(seenCount(6));
    EXPECT_TRUE(until([&] { return tabs->currentIndex() == 1; }));
    // Compares the full list, so an extra or doubled event fails here although the counted waits
    // above accept more than they ask for.
    EXPECT_EQ(seen(), (std::vector<std::string>{"row 2", "page down", "row 1", "scroll up", "active J", "tab 2"}));

    // The scroll bar asks the program, and its thumb stands where the program puts it.
    auto* thumb = tree->findChild<QScrollBar*>(QStringLiteral("thumb"));
    ASSERT_NE(thumb, nullptr);
    thumb->triggerAction(QAbstractSlider::SliderToMaximum);
    ASSERT_TRUE(seenCount(7));
    EXPECT_TRUE(until([&] { return thumb->value() == 100; }));
    // Pressing, moving and releasing the slider imitates a mouse drag. The checks expect it to end
    // in one event carrying the final position, 40.
    thumb->setSliderDown(true);
    thumb->setSliderPosition(40);
    thumb->setSliderDown(false);
    ASSERT_TRUE(seenCount(8));
    EXPECT_EQ(seen().back(), "drag 40");
    EXPECT_TRUE(until([&] { return thumb->value() == 40; }));

    auto* bar = top->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    QAction* quit = nullptr;
    // The menu's item is found by its caption, with the ampersand that marks the shortcut letter
    // still in it.
    for (QAction* a : bar->findChildren<QAction*>())
        if (a->text() == QStringLiteral("&Avslutt")) quit = a;
    ASSERT_NE(quit, nullptr);
    // The item breaks the procedure's loop; the window then closes as the Window object goes out
    // of scope.
    quit->trigger();
    EXPECT_TRUE(until([] { return underLock<bool>([] { return s.done; }); }));
    EXPECT_TRUE(until([] { return topLevel(QStringLiteral("Kunder")) == nullptr; }));
}

// ---- wallpaper ----

TEST(QtWindow, AWallpaperIsPaintedBehindTheControls) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString picture = dir.filePath(QStringLiteral("vegg.png"));
    // Plain red is a colour the prompt and the button do not need, so finding it in the picture
    // points to the wallpaper.
    QImage red(8, 8, QImage::Format_RGB32);
    red.fill(QColor(255, 0, 0));
    ASSERT_TRUE(red.save(picture, "PNG"));
    // Atomics take the place of the runtime lock here: the procedure writes them on its thread and
    // the test polls them on this one.
    static std::atomic<uint64_t> serial{0};
    static std::atomic<bool> done{false};
    serial = 0;
    done = false;
    // The path is copied into the thread's lambda, which must not depend on the local QString.
    const std::string file = picture.toStdString();
    startThread([file] {
        Window w("Bakgrunn");
        w.setWallpaper(file, Window::WallpaperMode::Tiled);
        w.prompt("Tekst på veggen");
        auto& ok = w.button("OK");
        serial = w.serial();
        for (const Event& e : w.events())
            if (e.accepted(ok)) break;
        done = true;
    });
    QWidget* top = nullptr;
    ASSERT_TRUE(until([&] { return (top = topLevel(QStringLiteral("Bakgrunn"))) != nullptr && serial != 0; }));
    const QString shot = dir.filePath(QStringLiteral("bakgrunn.png"));
    // Kept outside the polled condition, so the search ends as soon as one picture has shown the
    // colour.
    bool red_seen = false;
    // A picture may be taken before the window has been painted, or fail while it is not shown, so
    // picture and search are repeated until red appears.
    ASSERT_TRUE(until([&] {
        if (!backend->screenshot(serial, shot.toStdString())) return false;
        QImage image(shot);
        // Looking at every second pixel each way is enough: a tile is 8 pixels square and cannot
        // slip through a grid of 2.
        for (int y = 0; y < image.height() && !red_seen; y += 2)
            for (int x = 0; x < image.width() && !red_seen; x += 2)
                red_seen = image.pixelColor(x, y) == QColor(255, 0, 0);
        return red_seen;
    }, 200));
    top->close();  // the close box
    EXPECT_TRUE(until([] { return done.load(); }));
}

// Checks that sizes given in dialog units scale with the control's own font: a horizontal unit is
// a quarter of the average character width, a vertical one an eighth of the font height.
TEST(QtWindow, SizesInDialogUnitsGoThroughTheFont) {
    static std::atomic<int> id{0};
    static std::atomic<bool> done{false};
    id = 0;
    done = false;
    static String<10> text;
    startThread([] {
        Window w("Størrelse");
        auto& field = w.entry(text, "@s10");
        field.setSize(160, 20);
        id = field.id();
        // The body needs no code: the close box ends the loop without the procedure handling any
        // event.
        for (const Event& e : w.events()) (void)e;
        done = true;
    });
    QWidget* top = nullptr;
    ASSERT_TRUE(until([&] { return (top = topLevel(QStringLiteral("Størrelse"))) != nullptr && id != 0; }));
    auto* edit = widget<QLineEdit>(top, id);
    ASSERT_NE(edit, nullptr);
    const QFontMetrics m = edit->fontMetrics();
    // The added 3 and 7 make the whole-number divisions round up. With a font 15 pixels high, 20
    // units are 300 / 8 = 37.5, and (300 + 7) / 8 gives 38.
    EXPECT_EQ(edit->minimumWidth(), (160 * m.averageCharWidth() + 3) / 4);
    EXPECT_EQ(edit->minimumHeight(), (20 * m.height() + 7) / 8);
    // The size asked for is a lower limit; the layout may make the field wider.
    EXPECT_GE(edit->width(), edit->minimumWidth());
    top->close();
    EXPECT_TRUE(until([] { return done.load(); }));
}

// A window opens at the place its program gives it, and where the user moves and sizes it is what
// the model's place() says afterwards (what a program stores at the close).
TEST(QtWindow, AWindowOpensAtItsPlaceAndItsMovesAreTold) {
    static std::atomic<bool> done{false};
    // Points at the procedure's own Window, which lives on that thread's stack. It is set before
    // the loop and cleared after it, before the window is destroyed.
    static std::atomic<Window*> opened{nullptr};
    done = false;
    opened = nullptr;
    startThread([] {
        Window w("Plassert");
        w.prompt("Her");
        w.setPlace({120, 90, 420, 260});
        opened = &w;
        for (const Event& e : w.events()) (void)e;
        // Must come before the lambda returns and destroys w; from here on placeOf gives an empty
        // place instead of reading the window.
        opened = nullptr;
        done = true;
    });
    QWidget* top = nullptr;
    ASSERT_TRUE(until([&] { return (top = topLevel(QStringLiteral("Plassert"))) != nullptr; }));
    // geometry is the area inside the window frame, so the place given by the program is that of
    // the contents, not of the title bar and borders.
    EXPECT_EQ(top->geometry(), QRect(120, 90, 420, 260));
    // Stands in for the user moving and sizing the window.
    top->setGeometry(150, 110, 500, 300);
    // Reads the model, not the widget, and so holds the runtime lock while it uses the window. A
    // window that has ended gives a default place, which does not match the expected one.
    const auto placeOf = [] {
        RuntimeLock::Hold lock;
        Window* w = opened.load();
        return w ? w->place() : Window::Place{};
    };
    // The new place has to travel from the widget's move and resize events into the model, hence
    // the wait.
    EXPECT_TRUE(until([&] { return placeOf() == Window::Place{150, 110, 500, 300}; }));
    top->close();
    EXPECT_TRUE(until([] { return done.load(); }));
}

// A combo that sets its rows shown open gets that many on its widget; one that sets none keeps Qt's.
TEST(QtWindow, AComboShowsTheRowsItSetsOpen) {
    static std::atomic<int> set{0}, unset{0};
    static std::atomic<bool> done{false};
    // Both are cleared before the thread starts; the test takes a non-zero unset as the sign that
    // the ids are there.
    set = unset = 0;
    done = false;
    static std::string chosen, other;
    startThread([] {
        Window w("Nedtrekk");
        auto& a = w.combo(chosen).setDropRows(12);
        auto& b = w.combo(other);
        // Twenty rows in each list, more than the twelve to be shown, so the limit is a real one.
        for (int i = 1; i <= 20; ++i) a.row(std::to_string(i)), b.row(std::to_string(i));
        set = a.id();
        // Stored last, so a test that sees it set can also rely on the other id.
        unset = b.id();
        for (const Event& e : w.events()) (void)e;
        done = true;
    });
    QWidget* top = nullptr;
    ASSERT_TRUE(until([&] { return (top = topLevel(QStringLiteral("Nedtrekk"))) != nullptr && unset != 0; }));
    auto* a = widget<QComboBox>(top, set);
    auto* b = widget<QComboBox>(top, unset);
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(until([&] { return a->count() == 20; }));
    EXPECT_EQ(a->maxVisibleItems(), 12);
    // The expected value is read from a fresh combo box, so the check follows Qt's own default
    // rather than a number written here.
    EXPECT_EQ(b->maxVisibleItems(), QComboBox().maxVisibleItems());
    top->close();
    EXPECT_TRUE(until([] { return done.load(); }));
}

// A group declared side by side lays its groups out left to right, at one height.
TEST(QtWindow, ASideBySideGroupLaysItsControlsLeftToRight) {
    static std::atomic<int> left{0}, right{0};
    static std::atomic<bool> done{false};
    left = right = 0;
    done = false;
    startThread([] {
        Window w("Side om side");
        // The outer group has no caption and serves to set its two inner groups beside each other.
        Container& sides = w.group("").sideBySide();
        Container& a = sides.group("Venstre");
        a.list().column("Nr");
        Container& b = sides.group("Høyre");
        b.list().column("Nr");
        left = a.id();
        // The right-hand id is stored last and is the one the test waits for.
        right = b.id();
        for (const Event& e : w.events()) (void)e;
        done = true;
    });
    QWidget* top = nullptr;
    ASSERT_TRUE(until([&] { return (top = topLevel(QStringLiteral("Side om side"))) != nullptr && right != 0; }));
    auto* a = widget<QGroupBox>(top, left);
    auto* b = widget<QGroupBox>(top, right);
    ASSERT_TRUE(a && b);
    // Both positions are mapped to the window's coordinates, as x and y by themselves are relative
    // to each widget's own parent. The right edge of the left group must not pass the left edge of
    // the right one.
    EXPECT_TRUE(until([&] { return a->mapTo(top, QPoint()).x() + a->width() <= b->mapTo(top, QPoint()).x(); }));
    // Equal tops rule out a layout that moved the second group to a new line further right.
    EXPECT_EQ(a->mapTo(top, QPoint()).y(), b->mapTo(top, QPoint()).y());
    top->close();
    EXPECT_TRUE(until([] { return done.load(); }));
}

// What the layout audit finds in a shown window, one line each, and why it scrolls if it does.
static std::string findingsOf(const QWidget& top) {
    // One line per finding, as "kind: what", with the reason for scrolling added last. A window
    // that keeps the rules gives the empty string, so a failed comparison prints what was found.
    std::string findings;
    for (const LayoutFinding& f : layoutFindings(top)) findings += f.kind + ": " + f.what + "\n";
    return findings + scrollReason(top);
}

// The layer's layout rules, over a window that breaks each of them unless the layer keeps them: a
// panel of two buttons beside a wide list and a sheet of many tabs, a column of groups holding a
// button each, a drop list with a long entry, a form row whose field is hidden and a group whose
// every control is. The layout audit finds nothing, and each rule is seen in the geometry.
TEST(QtWindow, EachControlHasTheRoomItNeedsAndHiddenOnesTakeNone) {
    static std::atomic<int> panelId{0}, listId{0}, columnGroupId{0}, dropId{0}, hiddenPromptId{0}, emptiedId{0}, sheetId{0};
    static std::atomic<bool> done{false};
    done = false;
    startThread([] {
        // Declared before the window, so they are destroyed after it and outlive the controls
        // bound to them.
        std::string value, other, chosen = "1";
        Window w("Rom");
        Container& sides = w.group("").sideBySide();
        Container& panel = sides.group("");
        panel.button("&Skriv");
        panel.button("&Lagre");
        Container& column = sides.group("");
        Container& first = column.group("Metodikk");
        first.button("&Kopier");
        column.group("Nivå").button("K&opier");
        List& list = sides.list();
        // Five headings make the list wide enough to compete with the two narrow button panels for
        // the row's width.
        for (const char* heading : {"Prioritet", "Sortering", "Navn", "Frist", "Utført"}) list.column(heading);
        Sheet& sheet = w.sheet();
        for (const char* tab : {"Transaksjoner", "Fakturaforslag", "Statistikk", "Avvik saldo", "Fakturert", "Diverse"})
            sheet.tab(tab).prompt(tab);
        DropList& drop = w.dropList(chosen);
        drop.row({"1"}, "1");
        // The entry that decides the width is not the chosen one, so the drop list has to be
        // measured by all its rows, not by the text it currently shows.
        drop.row({"Kunder/Oppdrag/Person/periode - medgått tid"}, "2");
        // Hiding is called on the field alone; its prompt is a separate control and has to follow
        // by the layout's rule.
        w.field("Skjult:", value, "@s20").hide();
        Container& emptied = w.group("Kategori");
        emptied.field("Kategori:", other, "@s10").hide();
        panelId = panel.id();
        listId = list.id();
        columnGroupId = first.id();
        dropId = drop.id();
        emptiedId = emptied.id();
        sheetId = sheet.id();
        // The prompt of the hidden field was made by the field call, so it is found among the
        // window's controls by kind and text.
        for (Control* c : w.allControls())
            if (c->kind() == ControlKind::Prompt && c->text() == "Skjult:") hiddenPromptId = c->id();
        for (const Event& e : w.events()) (void)e;
        done = true;
    });
    QWidget* top = nullptr;
    ASSERT_TRUE(until([&] { return (top = topLevel(QStringLiteral("Rom"))) != nullptr && sheetId != 0; }));
    // Lets the queued layout work finish, since the audit measures the geometry as it is at that
    // moment.
    settle();
    EXPECT_TRUE(until([&] { return top->isVisible(); }));
    EXPECT_EQ(findingsOf(*top), "");
    auto* panel = widget<QGroupBox>(top, panelId);
    auto* list = widget<QTreeWidget>(top, listId);
    auto* group = widget<QGroupBox>(top, columnGroupId);
    auto* drop = widget<QComboBox>(top, dropId);
    auto* tabs = widget<QTabWidget>(top, sheetId);
    ASSERT_TRUE(panel && list && group && drop && tabs);
    // The size hint is the width the contents ask for; 10 pixels of slack allow for rounding and
    // margins while still catching a stretched panel.
    EXPECT_LE(panel->width(), panel->sizeHint().width() + 10) << "a panel of buttons keeps its own width";
    // The header's length is the sum of the column widths. If it fits the viewport, the list shows
    // all columns without scrolling sideways.
    EXPECT_LE(list->header()->length(), list->viewport()->width()) << "the list gets the room of its columns";
    EXPECT_LE(group->height(), group->sizeHint().height() + 10) << "a group of one button is not stretched down";
    EXPECT_GE(drop->width(), drop->sizeHint().width());
    EXPECT_GE(tabs->tabBar()->width(), tabs->tabBar()->sizeHint().width()) << "every tab shows";
    auto* prompt = top->findChild<QLabel*>(QStringLiteral("control-%1").arg(hiddenPromptId.load()));
    ASSERT_TRUE(prompt);
    // isVisibleTo asks whether the prompt would show if the window did, so the answer does not
    // depend on the state of the window itself.
    EXPECT_FALSE(prompt->isVisibleTo(top)) << "the prompt goes with its hidden field";
    auto* emptied = widget<QGroupBox>(top, emptiedId);
    ASSERT_TRUE(emptied);
    // The group was not hidden by the program: its one field was, and that must be enough to take
    // the frame and caption away.
    EXPECT_FALSE(emptied->isVisibleTo(top)) << "a group left with nothing to show goes";
    top->close();
    EXPECT_TRUE(until([] { return done.load(); }));
}

// A tab's page of more rows than the screen is high stands in columns, in reading order, and the
// window fits the screen; a field hidden afterwards still takes its row, prompt and all.
TEST(QtWindow, APageTallerThanTheScreenStandsInColumns) {
    static std::atomic<int> firstId{0}, lastId{0}, hiddenPromptId{0}, sheetId{0};
    static std::atomic<bool> done{false}, hideNow{false};
    done = hideNow = false;
    startThread([] {
        // Sized once and not changed afterwards, because each field is bound to an element;
        // growing the vector would move the elements away from under the fields.
        std::vector<std::string> values(40);
        Window w("Kolonner");
        Sheet& sheet = w.sheet();
        Container& page = sheet.tab("Opplysninger");
        // The controls belong to the window, so these pointers hold for as long as w does, which
        // includes the loop below.
        std::vector<Field*> fields;
        for (size_t i = 0; i < values.size(); ++i) fields.push_back(&page.field("Felt " + std::to_string(i + 1) + ":", values[i], "@s20"));
        sheet.tab("Annet").prompt("Annet");
        auto& hide = w.button("&Skjul");
        firstId = fields.front()->id();
        lastId = fields.back()->id();
        // Index 20 is the field captioned "Felt 21:", somewhere in the middle, so hiding it tests
        // a row that is neither first nor last in the form.
        hiddenPromptId = fields[20]->label()->id();
        sheetId = sheet.id();
        for (const Event& e : w.events())
            if (e.accepted(hide)) fields[20]->hide();
        done = true;
    });
    QWidget* top = nullptr;
    ASSERT_TRUE(until([&] { return (top = topLevel(QStringLiteral("Kolonner"))) != nullptr && sheetId != 0; }));
    settle();
    auto* first = widget<QLineEdit>(top, firstId);
    auto* last = widget<QLineEdit>(top, lastId);
    ASSERT_TRUE(first && last);
    // Comparing with the first field's right edge, and not just its left, makes sure the last
    // field stands in a column beside it.
    EXPECT_GT(last->mapTo(top, QPoint()).x(), first->mapTo(top, QPoint()).x() + first->width()) << "the last row stands in a later column";
    EXPECT_LE(top->height(), top->screen()->availableGeometry().height());
    EXPECT_EQ(findingsOf(*top), "");
    auto* prompt = top->findChild<QLabel*>(QStringLiteral("control-%1").arg(hiddenPromptId.load()));
    ASSERT_TRUE(prompt);
    // Checked before the click, so that the prompt's disappearance afterwards can be put down to
    // the hidden field.
    EXPECT_TRUE(prompt->isVisibleTo(top));
    // The window declares a single push button, so the first one found is the one that hides the
    // field.
    QTest::mouseClick(top->findChild<QPushButton*>(), Qt::LeftButton);
    EXPECT_TRUE(until([&] { return !prompt->isVisibleTo(top); })) << "the prompt goes with its field in the column's form";
    top->close();
    EXPECT_TRUE(until([] { return done.load(); }));
}

// A window flows into columns only where it would scroll at its controls' smallest: a window whose
// list can shrink keeps its single column; a tall group flows within its body; where the body
// holds a sheet, its options lay their choices in a row. Each then fits the screen without a
// finding.
TEST(QtWindow, OnlyAWindowShortOfRoomFlowsAndThenWhatLowersIt) {
    static std::atomic<int> fromId{0}, toId{0}, firstId{0}, lastId{0}, firstChoiceId{0};
    // Zero marks an id that has not been stored yet. The waits for the first two windows and the
    // search for the first radio button depend on it.
    fromId = toId = firstId = lastId = firstChoiceId = 0;
    static std::atomic<bool> done{false};
    done = false;
    startThread([] {
        std::vector<std::string> values(30);
        std::string a, b, memo, answers[7];
        {
            // The three windows follow one another on one thread. Each of the first two lives in a
            // block of its own, so it is closed and destroyed before the next is declared, and the
            // test moves on by closing them in turn.
            Window w("Liste");
            List& list = w.list();
            for (int i = 0; i < 12; ++i) list.column("Kolonne " + std::to_string(i + 1));
            fromId = w.field("Fra:", a, "@s20").id();
            toId = w.field("Til:", b, "@s20").id();
            for (const Event& e : w.events()) (void)e;
        }
        {
            Window w("Import");
            Container& map = w.group("Kolonner");
            std::vector<Field*> fields;
            // Thirty rows make the group too tall for the screen in one column, while the
            // two-character entries keep each column narrow.
            for (size_t i = 0; i < values.size(); ++i) fields.push_back(&map.field("Kolonne " + std::to_string(i + 1) + ":", values[i], "@s2"));
            w.textBox(memo);
            firstId = fields.front()->id();
            lastId = fields.back()->id();
            for (const Event& e : w.events()) (void)e;
        }
        Window w("Valg");
        w.sheet().tab("Side").prompt("Side");
        // Seven options of four choices stacked would be 28 lines; with the choices side by side
        // each option needs a single line of them.
        for (std::string& answer : answers) {
            Option& option = w.option("Ta med", answer);
            for (const char* choice : {"Alle", "Timer", "Utlegg", "Ingen"}) option.choice(choice, choice);
        }
        // Takes the first radio button in the window's order, the first choice of the first
        // option. The test on firstChoiceId makes the later ones pass by.
        for (Control* c : w.allControls())
            if (c->kind() == ControlKind::Radio && firstChoiceId == 0) firstChoiceId = c->id();
        for (const Event& e : w.events()) (void)e;
        done = true;
    });
    QWidget* top = nullptr;
    ASSERT_TRUE(until([&] { return (top = topLevel(QStringLiteral("Liste"))) != nullptr && toId != 0; }));
    settle();
    auto* from = widget<QLineEdit>(top, fromId);
    auto* to = widget<QLineEdit>(top, toId);
    ASSERT_TRUE(from && to);
    // Equal left edges mean the two fields are in the same column.
    EXPECT_EQ(from->mapTo(top, QPoint()).x(), to->mapTo(top, QPoint()).x()) << "a window that fits keeps its rows one below the other";
    // Ends the first loop; the procedure then goes on to declare the next window, which the wait
    // below finds by its title.
    top->close();

    ASSERT_TRUE(until([&] { return (top = topLevel(QStringLiteral("Import"))) != nullptr && lastId != 0; }));
    settle();
    auto* first = widget<QLineEdit>(top, firstId);
    auto* last = widget<QLineEdit>(top, lastId);
    ASSERT_TRUE(first && last);
    EXPECT_GT(last->mapTo(top, QPoint()).x(), first->mapTo(top, QPoint()).x() + first->width()) << "the group's last row stands in a later column";
    // frameGeometry includes the title bar and borders, so the window as a whole must fit, not
    // just its contents.
    EXPECT_LE(top->frameGeometry().height(), top->screen()->availableGeometry().height());
    EXPECT_EQ(findingsOf(*top), "");
    top->close();

    ASSERT_TRUE(until([&] { return (top = topLevel(QStringLiteral("Valg"))) != nullptr; }));
    settle();
    auto* all = widget<QRadioButton>(top, firstChoiceId);
    ASSERT_TRUE(all);
    // A choice's parent widget is the group box of its option, which gives access to the other
    // choices without their ids.
    auto* option = qobject_cast<QGroupBox*>(all->parentWidget());
    ASSERT_TRUE(option);
    const QList<QRadioButton*> choices = option->findChildren<QRadioButton*>();
    ASSERT_EQ(choices.size(), 4);
    // The y values share the group box as parent, so they can be compared without mapping.
    for (QRadioButton* c : choices) EXPECT_EQ(c->y(), all->y()) << "the first option's choices stand in a row";
    EXPECT_LE(top->frameGeometry().height(), top->screen()->availableGeometry().height());
    EXPECT_EQ(findingsOf(*top), "");
    top->close();
    EXPECT_TRUE(until([] { return done.load(); }));
}

// Two groups side by side, each as tall as the other: neither flowed alone lowers the window,
// both together do, and the window then fits without a finding.
TEST(QtWindow, TwoColumnsAsTallAsEachOtherFlowTogether) {
    static std::atomic<int> firsts[2], lasts[2];
    static std::atomic<bool> done{false};
    done = false;
    // Only this one needs clearing, as the wait below uses it as its sign that the procedure has
    // come to the second group.
    lasts[1] = 0;
    startThread([] {
        // One variable for each check box, declared before the window so that they outlive the
        // controls bound to them.
        std::string marks[2][30];
        Window w("Par");
        for (int g = 0; g < 2; ++g) {
            Container& group = w.group(g == 0 ? "Med" : "Uten");
            for (int i = 0; i < 30; ++i) {
                const int id = group.check("Valg " + std::to_string(i + 1), marks[g][i]).id();
                // The first id is kept and the last one is overwritten at each step, so after the
                // loop they name the first and thirtieth check box of the group.
                if (i == 0) firsts[g] = id;
                lasts[g] = id;
            }
        }
        for (const Event& e : w.events()) (void)e;
        done = true;
    });
    QWidget* top = nullptr;
    ASSERT_TRUE(until([&] { return (top = topLevel(QStringLiteral("Par"))) != nullptr && lasts[1] != 0; }));
    settle();
    for (int g = 0; g < 2; ++g) {
        auto* first = widget<QCheckBox>(top, firsts[g]);
        auto* last = widget<QCheckBox>(top, lasts[g]);
        ASSERT_TRUE(first && last);
        // In a single column all check boxes share one left edge, so a last box further right than
        // the first means the group has been split.
        EXPECT_GT(last->mapTo(top, QPoint()).x(), first->mapTo(top, QPoint()).x()) << "group " << g << " stands in two columns";
    }
    EXPECT_EQ(findingsOf(*top), "");
    top->close();
    EXPECT_TRUE(until([] { return done.load(); }));
}

// Lines of ranges stand as a grid: their row prompts in one column, the "Fra" entries one below the
// other under their head and the "Til" entries under theirs, look-ups or not. A prompt before a
// group of lines stands above it, and a line whose stretched control is hidden keeps its button's
// own width.
TEST(QtWindow, RangeLinesStandAsAGridUnderTheirHeads) {
    static std::atomic<int> fromHead{0}, toHead{0}, ids[6], panelPromptId{0}, panelId{0}, clearId{0};
    static std::atomic<bool> done{false};
    clearId = 0;
    done = false;
    startThread([] {
        std::string v[6], kind;
        Window w("Utvalg");
        fromHead = w.prompt("Fra").id();
        toHead = w.prompt("Til").id();
        const char* captions[] = {"Kundenr :", "Ansvarlig :", "Dato:"};
        for (int r = 0; r < 3; ++r) {
            Container& line = w.group("").sideBySide();
            line.prompt(captions[r]);
            ids[2 * r] = line.entry(v[2 * r], "@s6").id();
            // The third line has a button after each entry and the others have none. This would
            // push its right-hand entry out of line if each line were laid out by itself.
            if (r == 2) line.button("...");
            ids[2 * r + 1] = line.entry(v[2 * r + 1], "@s10").id();
            if (r == 2) line.button("...");
        }
        panelPromptId = w.prompt("Valg").id();
        Container& panel = w.group("");
        panelId = panel.id();
        panel.check("Med arkiverte", kind);
        panel.check("Med passive", kind);
        Container& category = w.group("").sideBySide();
        // The line is left with its button alone once prompt and drop list are hidden; the drop
        // list is what would have taken the spare width.
        category.prompt("Kategori:").hide();
        category.dropList(kind).hide();
        // The last id to be stored, and so the one the test waits for.
        clearId = category.button("X").id();
        for (const Event& e : w.events()) (void)e;
        done = true;
    });
    QWidget* top = nullptr;
    ASSERT_TRUE(until([&] { return (top = topLevel(QStringLiteral("Utvalg"))) != nullptr && clearId != 0; }));
    settle();
    // Looks the control up as a plain QWidget, since heads and entries are of different classes,
    // and gives its left edge in window coordinates.
    const auto x = [&](int id) {
        QWidget* w = top->findChild<QWidget*>(QStringLiteral("control-%1").arg(id));
        return w ? w->mapTo(top, QPoint()).x() : -1;
    };
    for (int column = 0; column < 2; ++column) {
        // The first line's entry sets the mark for the column. The other two lines and the head
        // are all compared with it, so an error in the first line shows up as well.
        const int at = x(ids[column]);
        for (int r = 1; r < 3; ++r) EXPECT_EQ(x(ids[2 * r + column]), at) << "line " << r << ", column " << column;
        EXPECT_EQ(x(column == 0 ? fromHead : toHead), at) << "the head over its column";
    }
    auto* prompt = top->findChild<QLabel*>(QStringLiteral("control-%1").arg(panelPromptId.load()));
    auto* panel = widget<QGroupBox>(top, panelId);
    auto* clear = widget<QPushButton>(top, clearId);
    ASSERT_TRUE(prompt && panel && clear);
    // The prompt's lower edge must not reach below the panel's top, which would mean they stand
    // beside each other.
    EXPECT_LE(prompt->mapTo(top, QPoint()).y() + prompt->height(), panel->mapTo(top, QPoint()).y()) << "the prompt stands above the panel";
    EXPECT_LE(clear->width(), clear->sizeHint().width() + 10);
    top->close();
    EXPECT_TRUE(until([] { return done.load(); }));
}

// A wizard's pages turn only when the program says: no tab bar to click, and Ctrl+Tab does nothing.
TEST(QtWindow, AWizardSheetShowsOnePageAtATimeAndOnlyTheProgramTurnsIt) {
    static std::atomic<int> sheetId{0}, nextId{0};
    static std::atomic<bool> done{false};
    sheetId = nextId = 0;
    done = false;
    startThread([] {
        Window w("Veiviser");
        Sheet& pages = w.sheet().wizard();
        pages.tab("1. Velkommen").prompt("Første side");
        pages.tab("2. Angi kilde").prompt("Andre side");
        auto& next = w.button("&Neste>");
        sheetId = pages.id();
        // Stored after the sheet's id, so one wait covers both.
        nextId = next.id();
        for (const Event& e : w.events())
            if (e.accepted(next)) pages.select(pages.selected() + 1);
        done = true;
    });
    QWidget* top = nullptr;
    ASSERT_TRUE(until([&] { return (top = topLevel(QStringLiteral("Veiviser"))) != nullptr && nextId != 0; }));
    auto* tabs = widget<QTabWidget>(top, sheetId);
    auto* next = widget<QPushButton>(top, nextId);
    ASSERT_TRUE(tabs && next);
    EXPECT_TRUE(until([&] { return tabs->tabBar()->isHidden(); }));
    EXPECT_EQ(tabs->currentIndex(), 0);
    // The usual shortcut for turning a tab widget's page; it has to be caught even though the tab
    // bar is hidden.
    QTest::keyClick(tabs, Qt::Key_Tab, Qt::ControlModifier);
    // The check that follows expects no change, so time is given for an unwanted turn to show
    // itself.
    settle();
    EXPECT_EQ(tabs->currentIndex(), 0) << "Ctrl+Tab does not turn a wizard's page";
    // The program's own select call has to get through although clicks and keys do not.
    next->click();
    EXPECT_TRUE(until([&] { return tabs->currentIndex() == 1; }));
    top->close();
    EXPECT_TRUE(until([] { return done.load(); }));
}

// ---- timers ----

TEST(QtWindow, AWindowTimerPostsTimerEventsUntilItStops) {
    // The tick count is written by the procedure and read by the test through underLock; the timer
    // itself lives on the GUI thread.
    struct State {
        int ticks = 0;
        bool done = false;
        uint64_t serial = 0;
    };
    static State s;
    {
        RuntimeLock::Hold model;
        s = State{};
    }
    startThread([] {
        Window w("Klokke");
        w.prompt("Tikker");
        // The unit is a hundredth of a second: 10 becomes the 100 milliseconds checked on the
        // QTimer below.
        w.setTimer(10);
        s.serial = w.serial();
        for (const Event& e : w.events()) {
            // The kind is tested first, so the count goes up for timer events alone. The third one
            // asks for the timer to stop.
            if (e.is(EventKind::Timer) && ++s.ticks == 3) w.setTimer(0);  // the backend's timer stops
        }
        s.done = true;
    });
    QWidget* top = nullptr;
    ASSERT_TRUE(until([&] { return (top = topLevel(QStringLiteral("Klokke"))) != nullptr; }));
    // A QPointer becomes null when its object is deleted, which lets the last check prove that the
    // timer went with the window.
    QPointer<QTimer> timer;
    ASSERT_TRUE(until([&] { return (timer = top->findChild<QTimer*>(QStringLiteral("timer"))) != nullptr; }));
    EXPECT_EQ(timer->interval(), 100);
    // At least three rather than exactly: a further tick may already have been queued when the
    // program asked for the stop.
    ASSERT_TRUE(until([] { return underLock<int>([] { return s.ticks; }) >= 3; }));
    EXPECT_TRUE(until([&] { return !timer->isActive(); })) << "setTimer(0) reaches the backend";
        top->close();  // the close box ends the loop
    ASSERT_TRUE(until([] { return underLock<bool>([] { return s.done; }); }));
    EXPECT_TRUE(until([&] { return topLevel(QStringLiteral("Klokke")) == nullptr && timer.isNull(); }));
}

// ---- spins ----

TEST(QtWindow, SpinsStepAndCommitLikeEntries) {
    struct State {
        int copies = 3;
        // 100 units with two decimals, the starting value for the two quarter steps taken below.
        Dec rate = Dec::fromUnits(100, 2);  // 1.00
        String<10> note;
        std::vector<std::string> seen;
        bool done = false;
        int copiesId = 0, rateId = 0, noteId = 0, okId = 0;
    };
    static State s;
    {
        RuntimeLock::Hold model;
        s = State{};
    }
    startThread([] {
        Window w("Utskrift");
        w.prompt("Kopier:");
        auto& copies = w.spin(s.copies, "@n3", 1, 9);
        w.prompt("Sats:");
        // The step is 25 units with two decimals, 0.25. The picture gives the two decimals the
        // widget shows.
        auto& rate = w.spin(s.rate, "@n-6`2", Dec(0), Dec(5), Dec::fromUnits(25, 2));
        w.prompt("Merknad:");
        auto& note = w.entry(s.note, "@s10");
        auto& ok = w.button("OK");
        s.copiesId = copies.id();
        s.rateId = rate.id();
        s.noteId = note.id();
        s.okId = ok.id();
        for (const Event& e : w.events()) {
            // Each committed value is noted with what the program's variable holds at that moment,
            // so the event must come after the variable has been set.
            if (e.accepted(copies)) s.seen.push_back("copies " + std::to_string(s.copies));
            else if (e.accepted(rate)) s.seen.push_back("rate " + s.rate.toString());
            else if (e.accepted(ok)) break;
        }
        s.done = true;
    });
    QWidget* top = nullptr;
    ASSERT_TRUE(until([&] { return (top = topLevel(QStringLiteral("Utskrift"))) != nullptr; }));
    top->activateWindow();
    QApplication::setActiveWindow(top);
    State ids = underLock<State>([] { return s; });
    // The widget's class follows the variable: the int becomes a QSpinBox and the decimal number a
    // QDoubleSpinBox.
    auto* copies = widget<QSpinBox>(top, ids.copiesId);
    auto* rate = widget<QDoubleSpinBox>(top, ids.rateId);
    auto* note = widget<QLineEdit>(top, ids.noteId);
    auto* ok = widget<QPushButton>(top, ids.okId);
    ASSERT_TRUE(copies && rate && note && ok);
    // Later checks build on this value: two steps up from 3 give the 5 that is expected back.
    EXPECT_TRUE(until([&] { return copies->value() == 3; }));
    EXPECT_EQ(copies->minimum(), 1);
    EXPECT_EQ(copies->maximum(), 9);
    EXPECT_EQ(rate->decimals(), 2);
    EXPECT_DOUBLE_EQ(rate->singleStep(), 0.25);
    EXPECT_DOUBLE_EQ(rate->maximum(), 5.0);

    auto seen = [] { return underLock<std::vector<std::string>>([] { return s.seen; }); };
    copies->setFocus(Qt::OtherFocusReason);
    // Two steps make a single "copies 5": the steps change the widget alone, and the value is sent
    // when the focus leaves.
    copies->stepUp();
    copies->stepUp();
    note->setFocus(Qt::TabFocusReason);  // leaving the spin reads it back
    ASSERT_TRUE(until([&] { return seen().size() >= 1; }));
    EXPECT_EQ(underLock<int>([] { return s.copies; }), 5);

    rate->setFocus(Qt::OtherFocusReason);
    rate->stepUp();
    rate->stepUp();
    // The decimal comma comes from the Norwegian number format, and 1.00 with two steps of 0.25 is
    // 1.50.
    EXPECT_EQ(rate->text(), QStringLiteral("1,50"));
    // The rate still has the focus with its new value uncommitted. It must be accepted before the
    // button is, because the button ends the loop.
    QTest::mouseClick(ok, Qt::LeftButton);  // a press reads back what was not left yet
    ASSERT_TRUE(until([] { return underLock<bool>([] { return s.done; }); }));
    // The program's text form drops the trailing zero that the widget shows.
    EXPECT_EQ(underLock<std::string>([] { return s.rate.toString(); }), "1.5");
    // The order proves that the rate was read back ahead of the OK press; a rate event after it
    // would not have been seen.
    EXPECT_EQ(seen(), (std::vector<std::string>{"copies 5", "rate 1.5"}));
    EXPECT_TRUE(until([] { return topLevel(QStringLiteral("Utskrift")) == nullptr; }));
}

// The cases vary what must not matter: upper or lower case, a minus or an underscore before the
// width, a trailing B, and a missing @. A picture without decimals, one for text and an empty one
// all give 0.
TEST(QtDialogs, PictureDecimalsComeFromTheNumericPicture) {
    EXPECT_EQ(QtBackend::pictureDecimals("@n-13.2"), 2);
    EXPECT_EQ(QtBackend::pictureDecimals("@N-10`3B"), 3);
    EXPECT_EQ(QtBackend::pictureDecimals("@N15.`2B"), 2);
    EXPECT_EQ(QtBackend::pictureDecimals("@N_6.0"), 0);
    EXPECT_EQ(QtBackend::pictureDecimals("@n5"), 0);
    EXPECT_EQ(QtBackend::pictureDecimals("n7.1"), 1);
    EXPECT_EQ(QtBackend::pictureDecimals("@s10"), 0);
    EXPECT_EQ(QtBackend::pictureDecimals(""), 0);
}

// ---- the application frame ----

TEST(QtFrame, MdiChildrenOfOtherThreadsOpenInsideTheFrame) {
    struct State {
        // The serials serve to ask the backend for each window's widget and picture; 0 means the
        // procedure has not got that far.
        uint64_t frame = 0, first = 0, second = 0;
        int firstThread = 0, secondThread = 0;
        bool frameDone = false, firstDone = false, secondDone = false;
        String<20> name1 = "Kari", name2 = "Ola";
    };
    static State s;
    {
        RuntimeLock::Hold model;
        s = State{};
    }
    startThread([] {
        Window f("Revikon");
        // The frame is named by its serial before the event loop opens the window, because the
        // backend has to know when it opens that this one becomes a main window.
        backend->setFrame(f.serial());
        auto& quit = f.menuBar().menu("&Fil").item("&Avslutt");
        f.toolbar().button("Ny");
        f.setStatusZones({20, 40});
        // Zones are counted from 1; the text turns up in the label named "status-1".
        f.setStatus(1, "Klar");
        s.frame = f.serial();
        for (const Event& e : f.events())
            if (e.accepted(quit)) break;
        s.frameDone = true;
    });
    QWidget* frameTop = nullptr;
    ASSERT_TRUE(until([&] { return (frameTop = topLevel(QStringLiteral("Revikon"))) != nullptr; }));
    auto* frame = qobject_cast<QMainWindow*>(frameTop);
    ASSERT_NE(frame, nullptr);
    auto* area = frame->findChild<QMdiArea*>();
    ASSERT_NE(area, nullptr);
    ASSERT_NE(frame->findChild<QToolBar*>(), nullptr);
    EXPECT_NE(frame->findChild<QToolBar*>()->findChild<QToolButton*>(), nullptr);
    ASSERT_NE(frame->menuBar(), nullptr);
    EXPECT_EQ(frame->menuBar()->actions().size(), 1);
    // The status text is waited for, since it may reach the main window after the window itself is
    // visible.
    EXPECT_TRUE(until([&] {
        auto* label = frame->statusBar()->findChild<QLabel*>(QStringLiteral("status-1"));
        return label && label->text() == QStringLiteral("Klar");
    }));

    // Makes the procedure for one child window. The lambda it returns copies the pointers, which
    // lead into the static state, so they stay valid on the new thread after this call has
    // returned.
    auto child = [](const char* title, String<20>* name, uint64_t* serial, bool* done) {
        return [title, name, serial, done] {
            Window w(title);
            w.mdiChild();
            w.prompt("Navn:");
            w.entry(*name, "@s20");
            w.button("OK");
            *serial = w.serial();
            for (const Event& e : w.events()) (void)e;
            *done = true;
        };
    };
    // The two procedures run at the same time, so either window may be the first to open. Nothing
    // below may depend on which.
    const int t1 = startThread(child("Kunde 1", &s.name1, &s.first, &s.firstDone));
    const int t2 = startThread(child("Kunde 2", &s.name2, &s.second, &s.secondDone));
    EXPECT_NE(t1, t2);
    ASSERT_TRUE(until([&] {
        const auto subs = area->subWindowList();
        return subs.size() == 2 && subs[0]->isVisible() && subs[1]->isVisible();
    }));
    State ids = underLock<State>([] { return s; });
    // widgetOf belongs to the GUI thread. The serials come from the snapshot, so the runtime lock
    // is not held during the call.
    QWidget* first = backend->widgetOf(ids.first);
    QWidget* second = backend->widgetOf(ids.second);
    ASSERT_TRUE(first && second);
    QStringList titles;
    for (QMdiSubWindow* sub : area->subWindowList()) {
        // The backend's widget for a child is the contents of the subwindow, not the QMdiSubWindow
        // around it.
        EXPECT_TRUE(sub->widget() == first || sub->widget() == second);
        titles << sub->widget()->windowTitle();
    }
    // The subwindows come in the order they opened, which differs from run to run, so the titles
    // are sorted before they are compared.
    titles.sort();
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Kunde 1"), QStringLiteral("Kunde 2")}));
    EXPECT_EQ(topLevel(QStringLiteral("Kunde 1")), nullptr) << "a child is no window of its own";

    // A picture of the frame with its two children.
    area->tileSubWindows();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("frame.png"));
    ASSERT_TRUE(backend->screenshot(ids.frame, path.toStdString()));
    QImage image(path);
    ASSERT_FALSE(image.isNull());
    EXPECT_GE(image.width(), 400);
    EXPECT_GE(image.height(), 300);
    const QRgb corner = image.pixel(0, 0);
    bool differs = false;
    for (int y = 0; y < image.height() && !differs; ++y)
        for (int x = 0; x < image.width() && !differs; ++x) differs = image.pixel(x, y) != corner;
    EXPECT_TRUE(differs);

    // A child's close box ends its own loop only; when the frame closes, the children close with it.
    area->subWindowList()[0]->close();
    ASSERT_TRUE(until([&] { return area->subWindowList().size() == 1; }));
    // The sum is 1 whichever of the two was closed, and it also shows that the other child's
    // procedure is still running.
    EXPECT_EQ(underLock<int>([] { return int(s.firstDone) + int(s.secondDone); }), 1);
    // From here the children are not closed by the test: the frame's closing has to ask the
    // remaining one to close as well.
    frame->close();
    EXPECT_TRUE(until([] { return underLock<bool>([] { return s.frameDone && s.firstDone && s.secondDone; }); }));
    EXPECT_TRUE(until([] {
        return topLevel(QStringLiteral("Revikon")) == nullptr && topLevel(QStringLiteral("Kunde 1")) == nullptr &&
               topLevel(QStringLiteral("Kunde 2")) == nullptr;
    }));
    // Undoes the registration, so that later tests start without a named frame.
    backend->setFrame(0);
}

// A register's message box stands over the frame and blocks only that register; the frame and the
// other registers go on taking input.
TEST(QtFrame, AMessageBlocksOnlyTheWindowsOfItsOwnThread) {
    // Three windows on three threads: the frame, the one that asks and one that must not be
    // affected.
    struct State {
        uint64_t frame = 0, asking = 0, other = 0;
        int askId = 0, answer = 0;
        bool frameDone = false;
    };
    static State s;
    {
        RuntimeLock::Hold model;
        s = State{};
    }
    startThread([] {
        Window f("Kontoret");
        // Here the window declares itself the frame; no setFrame call is involved.
        f.applicationFrame();
        auto& quit = f.menuBar().menu("&Fil").item("&Avslutt");
        s.frame = f.serial();
        for (const Event& e : f.events())
            if (e.accepted(quit)) break;
        s.frameDone = true;
    });
    QMainWindow* frame = nullptr;
    ASSERT_TRUE(until([&] { return (frame = qobject_cast<QMainWindow*>(topLevel(QStringLiteral("Kontoret")))) != nullptr; }));
    auto* area = frame->findChild<QMdiArea*>();
    ASSERT_NE(area, nullptr);
    startThread([] {
        Window w("Spørsmål");  // no placement declared: inside the frame, as a window of another thread
        auto& ask = w.button("Spør");
        s.asking = w.serial();
        s.askId = ask.id();
        // message does not return until the box is answered, so this thread's event loop stands
        // still meanwhile and answer stays 0.
        for (const Event& e : w.events())
            if (e.accepted(ask)) s.answer = message("Er du sikker?", "MELDING", Icon::Question, button::Yes + button::No);
    });
    startThread([] {
        Window w("Annet");
        s.other = w.serial();
        for (const Event& e : w.events()) (void)e;
    });
    // Two subwindows show that both windows opened inside the frame without having asked for it.
    ASSERT_TRUE(until([&] { return area->subWindowList().size() == 2; }));
    settle();
    const State ids = underLock<State>([] { return s; });
    QWidget* asking = backend->widgetOf(ids.asking);
    QWidget* other = backend->widgetOf(ids.other);
    ASSERT_TRUE(asking && other);
    QTest::mouseClick(widget<QPushButton>(asking, ids.askId), Qt::LeftButton);
    QMessageBox* box = nullptr;
    ASSERT_TRUE(until([&] { return (box = messageBox()) != nullptr; }));
    EXPECT_EQ(box->parentWidget(), frame);
    // The box itself blocks nothing. The blocking consists of the asking window being disabled,
    // which is why each window's state is checked below.
    EXPECT_EQ(box->windowModality(), Qt::NonModal);
    EXPECT_FALSE(asking->isEnabled());
    EXPECT_TRUE(other->isEnabled());
    EXPECT_TRUE(frame->menuBar()->isEnabled());
    QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
    // The answer arriving and the window being enabled again happen on different threads, so both
    // are waited for together.
    EXPECT_TRUE(until([&] { return underLock<int>([] { return s.answer; }) == button::Yes && asking->isEnabled(); }));
    frame->close();
    EXPECT_TRUE(until([] { return underLock<bool>([] { return s.frameDone; }) && topLevel(QStringLiteral("Kontoret")) == nullptr; }));
    // The two registers set no flag when they end, so their end is awaited through the runtime's
    // own count of procedures.
    EXPECT_TRUE(until([&] { return proceduresSettled(); }));
}

// A window the user opens comes to the front with the focus, and when it closes the window that
// opened it comes back to the front: a form opened on its list's thread, and a window started on a
// thread of its own (whose opener moves its own focus once it is shown), inside the frame and as
// windows of their own, while another window opened earlier stands beside them.
TEST(QtFrame, AnOpenedWindowIsInFrontAndItsOpenerComesBackWhenItCloses) {
    struct State {
        // The form and the window with its own thread have separate fields, so a serial that is
        // not 0 tells which of them has opened in this round.
        uint64_t list = 0, form = 0, own = 0, other = 0;
        int formId = 0, ownId = 0, formOk = 0, ownOk = 0, listThread = 0;
        bool listDone = false, otherDone = false, frameDone = false;
    };
    static State s;
    static String<20> name;
    // The whole scene is played twice, because being in front means something else for a subwindow
    // than for a window of its own.
    for (const bool framed : {true, false}) {
        SCOPED_TRACE(framed ? "inside the frame" : "windows of their own");
        {
            RuntimeLock::Hold model;
            s = State{};
        }
        QMainWindow* frame = nullptr;
        // The ids of the threads the test must end itself at the close of the round, by a user
        // event to each.
        std::vector<int> threads;
        if (framed) {
            threads.push_back(startThread([] {
                Window f("Kontor");
                f.applicationFrame();
                for (const Event& e : f.events())
                    if (e.is(EventKind::User)) break;
                s.frameDone = true;
            }));
            ASSERT_TRUE(until([&] { return (frame = qobject_cast<QMainWindow*>(topLevel(QStringLiteral("Kontor")))) != nullptr; }));
        }
        // A window that closes with its OK; shown, it tells its opener's thread, if any.
        auto closedByOk = [](const char* title, uint64_t* serial, int* ok, int opener) {
            // Used in two ways: called directly it runs nested on the list's thread, and started
            // with startThread it runs on one of its own. The pointers receive the serial and the
            // button's id before the window opens.
            Window w(title);
            w.entry(name, "@s20");
            auto& button = w.button("OK");
            *serial = w.serial();
            *ok = button.id();
            // Opened explicitly, so that the opener is told when the window is already open. That
            // gives the opener's own focus change a chance to compete with the new window.
            w.open();
            // The number tells two messages apart: 2 asks the list to move its focus, 1 asks a
            // window to end. An opener of 0 means there is nobody to tell.
            if (opener) postEvent(opener, 2);
            for (const Event& e : w.events())
                if (e.accepted(button)) break;
        };
        threads.push_back(startThread([] {
            Window w("Annet");
            w.entry(name, "@s20");
            s.other = w.serial();
            for (const Event& e : w.events())
                if (e.is(EventKind::User)) break;
            s.otherDone = true;
        }));
        // The bystander has to be on screen before the list is started, so that the list is the
        // later of the two to open.
        ASSERT_TRUE(until([] {
            const uint64_t other = underLock<uint64_t>([] { return s.other; });
            return other && backend->widgetOf(other) && backend->widgetOf(other)->isVisible();
        }));
        threads.push_back(startThread([closedByOk] {
            Window w("Liste");
            w.entry(name, "@s20");
            auto& field = w.entry(name, "@s20");
            auto& change = w.button("Endre");
            auto& own = w.button("Egen");
            s.list = w.serial();
            s.listThread = thisThread();
            s.formId = change.id();
            s.ownId = own.id();
            for (const Event& e : w.events()) {
                // Called as a plain function, so the list's loop waits until the form has closed.
                if (e.accepted(change)) closedByOk("Skjema", &s.form, &s.formOk, 0);
                else if (e.accepted(own)) startThread([closedByOk] { closedByOk("Registrering", &s.own, &s.ownOk, s.listThread); });
                else if (e.is(EventKind::User) && e.number() == 2) w.select(field);
                else if (e.is(EventKind::User)) break;
            }
            s.listDone = true;
        }));
        ASSERT_TRUE(until([] { return underLock<bool>([] { return s.list != 0; }); }));
        settle();
        // The window in front: the frame's current child while the frame is active, else the active window.
        auto inFront = [&](uint64_t serial) {
            // Answers false for a window that has no widget, so a window that closed unexpectedly
            // fails the check instead of crashing the test.
            QWidget* w = backend->widgetOf(serial);
            if (!w) return false;
            QWidget* focus = QApplication::focusWidget();
            // The focus normally sits in a control, so a focused descendant counts as well as the
            // window itself.
            const bool focused = focus && (w == focus || w->isAncestorOf(focus));
            if (!framed) return QApplication::activeWindow() == w && focused;
            QMdiArea* area = frame->findChild<QMdiArea*>();
            // Inside a frame the active window is the frame, so the child in front is the area's
            // current subwindow; the focus must also be in that child.
            return QApplication::activeWindow() == frame && area->currentSubWindow() && area->currentSubWindow()->widget() == w && focused;
        };
        // A button that is not found ends this lambda alone, with a failure recorded; the test
        // goes on.
        auto click = [&](uint64_t serial, int id) {
            QPushButton* b = widget<QPushButton>(backend->widgetOf(serial), id);
            ASSERT_NE(b, nullptr);
            QTest::mouseClick(b, Qt::LeftButton);
        };
        // The list's serial and button ids are final by now. Those of the windows it opens are
        // not, so they are read under the lock when needed.
        const State ids = underLock<State>([] { return s; });
        // The list was opened before the other window: the user brings it to the front.
        QApplication::setActiveWindow(framed ? frame : backend->widgetOf(ids.list));
        // The child's widget sits directly in its QMdiSubWindow, so its parent is what the area
        // must activate.
        if (framed) frame->findChild<QMdiArea*>()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(backend->widgetOf(ids.list)->parentWidget()));
        ASSERT_TRUE(settle());

        // Both ways of opening a window are tried from the same list, one after the other, and the
        // list must be in front again before the second begins.
        for (const bool ownThread : {false, true}) {
            SCOPED_TRACE(ownThread ? "on a thread of its own" : "on the list's thread");
            click(ids.list, ownThread ? ids.ownId : ids.formId);
            uint64_t opened = 0;
            ASSERT_TRUE(until([&] {
                opened = underLock<uint64_t>([&] { return ownThread ? s.own : s.form; });
                return opened && backend->widgetOf(opened) && backend->widgetOf(opened)->isVisible();
            }));
            settle();
            // On the second pass the list has moved its own focus in the meantime; that must not
            // bring it in front of the window just opened.
            EXPECT_TRUE(inFront(opened));
            const int ok = underLock<int>([&] { return ownThread ? s.ownOk : s.formOk; });
            click(opened, ok);
            // Waits for the widget to go as well as for the procedures, because the front window
            // is not decided until both are done.
            EXPECT_TRUE(until([&] { return !backend->widgetOf(opened) && proceduresSettled(); }));
            settle();
            EXPECT_TRUE(inFront(ids.list));
        }

        // Each window's thread is told to end.
        for (int thread : threads) postEvent(thread, 1);
        // Without a frame nobody sets frameDone, so it counts only in the round that has one.
        EXPECT_TRUE(until([&] { return underLock<bool>([&] { return s.listDone && s.otherDone && (s.frameDone || !framed); }); }));
        EXPECT_TRUE(until([] { return proceduresSettled(); }));
    }
}

// One procedure asks three things in a row, each holding up its thread until the GUI thread has
// answered. The test answers them in the same order and then checks the results together.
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
        // Taken after the questions, not around them: the GUI thread needs the runtime lock while
        // it shows and answers them.
        RuntimeLock::Hold model;
        // Results and done flag are stored in one step under the lock, so a test that sees done
        // also sees all the answers.
        s = State{answer, chosen, pasted, true};
    });
    QMessageBox* box = nullptr;
    ASSERT_TRUE(until([&] { return (box = messageBox()) != nullptr; }));
    // The bar in the message text becomes a line break.
    EXPECT_EQ(box->text(), QStringLiteral("Vil du lagre?\nEndringene går tapt ellers."));
    EXPECT_EQ(box->icon(), QMessageBox::Question);
    EXPECT_EQ(box->buttons().size(), 3);
    // The default was given as No, so the box must not fall back on its first button.
    EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::No));
    EXPECT_EQ(box->button(QMessageBox::Yes)->text(), QStringLiteral("Ja"));
    EXPECT_EQ(box->button(QMessageBox::No)->text(), QStringLiteral("Nei"));
    EXPECT_EQ(box->button(QMessageBox::Cancel)->text(), QStringLiteral("Avbryt"));
    QTest::mouseClick(box->button(QMessageBox::Cancel), Qt::LeftButton);

    QMenu* menu = nullptr;
    ASSERT_TRUE(until([&] {
        // The menu is a top-level widget, recognised by class, visibility and the object name
        // "popup".
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* m = qobject_cast<QMenu*>(w); m && m->isVisible() && m->objectName() == QStringLiteral("popup")) menu = m;
        return menu != nullptr;
    }));
    QList<QAction*> actions = menu->actions();
    // "&Ny|-|~&Slett|&Kopier" gives four actions: an item, a separator for the "-", an item
    // disabled by its "~", and another item.
    ASSERT_EQ(actions.size(), 4);
    EXPECT_TRUE(actions[1]->isSeparator());
    EXPECT_FALSE(actions[2]->isEnabled());
    actions[3]->trigger();  // the third item: separators do not count
    // Triggering an action from code leaves the menu open, unlike a real click, so it is closed by
    // hand.
    menu->hide();
    ASSERT_TRUE(until([] { return underLock<bool>([] { return s.done; }); }));
    State got = underLock<State>([] { return s; });
    EXPECT_EQ(got.answer, button::Cancel);
    // The disabled item counts although it cannot be chosen: Ny is 1, Slett 2 and Kopier 3.
    EXPECT_EQ(got.chosen, 3);
    EXPECT_EQ(got.pasted, "Kari Nordmann");
}

// ---- the samples the headless tests drive, driven here by keys and clicks ----

TEST(QtSamples, AnEntryRejectsWhatItsPictureCannotHoldAndShowsItsValueAgain) {
    {
        RuntimeLock::Hold model;
        samples::amounts = {};
    }
    // A local that the thread uses by reference, so the test must not leave before it has turned
    // true.
    std::atomic<bool> done{false};
    startThread([&] {
        samples::amountWindow();
        done = true;
    });
    QWidget* top = nullptr;
    ASSERT_TRUE(until([&] { return (top = topLevel(QStringLiteral("Beløp"))) != nullptr; }));
    top->activateWindow();
    QApplication::setActiveWindow(top);
    const samples::Amounts ids = underLock<samples::Amounts>([] { return samples::amounts; });
    auto* amount = widget<QLineEdit>(top, ids.amountId);
    auto* date = widget<QLineEdit>(top, ids.dateId);
    ASSERT_TRUE(amount && date);
    // Replaces the field's text and moves the focus on, which is what commits an entry. Selecting
    // everything first makes the typed text replace the old value instead of being added to it.
    auto typeAndLeave = [&](QLineEdit* e, const QString& text, QLineEdit* next) {
        e->setFocus(Qt::MouseFocusReason);
        e->selectAll();
        QTest::keyClicks(e, text);
        next->setFocus(Qt::TabFocusReason);  // leaving the field reads it back
        settle();
    };
    auto seen = [] { return underLock<std::vector<std::string>>([] { return samples::amounts.seen; }); };
    typeAndLeave(amount, QStringLiteral("12a"), date);
    // One event for one rejected text; the values typed further down build on this count.
    ASSERT_TRUE(until([&] { return seen().size() == 1; }));
    // The value again, without the blanks its picture pads it with.
    EXPECT_TRUE(until([&] { return amount->text() == QStringLiteral("5"); })) << amount->text().toStdString();
    // Too many digits for the picture, so this one is refused for its length where the first was
    // refused for its letter.
    typeAndLeave(amount, QStringLiteral("1234567"), date);
    typeAndLeave(amount, QStringLiteral("42"), date);
    typeAndLeave(date, QStringLiteral("04.03.2003"), amount);
    // Three entries for four commits: the sample notes what happens to the amount, while the date
    // shows in its own variable.
    ASSERT_TRUE(until([&] { return seen().size() == 3 && underLock<int>([] { return samples::amounts.date; }) != 0; }));
    EXPECT_EQ(seen(), (std::vector<std::string>{"rejected", "rejected", "accepted 42"}));
    // The date typed as 04.03.2003 reaches the program as the number 73845, and the next check
    // sees it turned back into the same text.
    EXPECT_EQ(underLock<int>([] { return samples::amounts.date; }), 73845);
    EXPECT_TRUE(until([&] { return date->text() == QStringLiteral("04.03.2003"); }));
    // A text picture of five: the keyboard stops at the fifth character.
    auto* note = widget<QLineEdit>(top, ids.noteId);
    ASSERT_TRUE(note);
    typeAndLeave(note, QStringLiteral("abcdefgh"), amount);
    // Already true in the widget, before the program has had a say; the next line checks that the
    // program holds the same five characters.
    EXPECT_EQ(note->text().toStdString(), "abcde");
    EXPECT_TRUE(until([&] { return underLock<std::string>([] { return samples::amounts.note.clip(); }) == "abcde"; }));
    top->close();
    EXPECT_TRUE(until([&] { return done.load(); }));
}

// The list widget holds ten of the fifty rows at a time. Moving past its edges becomes a request
// to the program, which answers with other rows, so the test follows the name in the first row.
TEST(QtSamples, TheRegisterScrollsByRequestAndItsFormChangesTheRow) {
    {
        RuntimeLock::Hold model;
        samples::fillRegister(50);
    }
    std::atomic<bool> done{false};
    startThread([&] {
        samples::registerBrowse();
        done = true;
    });
    QWidget* top = nullptr;
    ASSERT_TRUE(until([&] { return (top = topLevel(QStringLiteral("Register"))) != nullptr; }));
    top->activateWindow();
    QApplication::setActiveWindow(top);
    const samples::Register ids = underLock<samples::Register>([] { return samples::reg; });
    auto* tree = widget<QTreeWidget>(top, ids.listId);
    auto* change = widget<QPushButton>(top, ids.changeId);
    ASSERT_TRUE(tree && change);
    auto* thumb = tree->findChild<QScrollBar*>(QStringLiteral("thumb"));
    ASSERT_NE(thumb, nullptr);
    // Waits until the first row shown has this name in its second column. The check for a row
    // guards against looking while the rows are being replaced.
    auto firstShown = [&](const char* name) { return until([&] { return tree->topLevelItemCount() > 0 && tree->topLevelItem(0)->text(1) == QString::fromUtf8(name); }); };
    EXPECT_EQ(tree->topLevelItemCount(), 10);
    EXPECT_TRUE(firstShown("Kunde 1"));
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_PageDown);
    // One page is the ten rows shown, so row 1 gives way to row 11.
    EXPECT_TRUE(firstShown("Kunde 11"));
    QTest::keyClick(tree, Qt::Key_End);   // to the last row shown
    QTest::keyClick(tree, Qt::Key_Down);  // past it: one row further
    EXPECT_TRUE(firstShown("Kunde 12"));
    // The end of the data, not of the rows shown: 41 to 50 are the last ten.
    QTest::keyClick(tree, Qt::Key_End, Qt::ControlModifier);
    EXPECT_TRUE(firstShown("Kunde 41"));
    EXPECT_TRUE(until([&] { return thumb->value() == 100; }));
    thumb->setSliderDown(true);
    thumb->setSliderPosition(50);
    thumb->setSliderDown(false);
    // Of 50 rows with 10 shown there are 40 to scroll through. Half of that is 20, so row 21 comes
    // first.
    EXPECT_TRUE(firstShown("Kunde 21"));

    // The form opened from the list blocks the list, and the change reaches the row.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(tree->topLevelItem(2)).center());
    ASSERT_TRUE(until([] { return underLock<bool>([] { return !samples::reg.names.empty(); }); }));
    QTest::mouseClick(change, Qt::LeftButton);
    QWidget* form = nullptr;
    ASSERT_TRUE(until([&] { return (form = topLevel(QStringLiteral("Endre navn"))) != nullptr; }));
    // The form runs on the list's own thread, so the list is disabled while the form is open.
    EXPECT_TRUE(until([&] { return !top->isEnabled(); }));
    auto* name = form->findChild<QLineEdit*>();
    ASSERT_NE(name, nullptr);
    // The text is trimmed, since the program's string may be padded with blanks.
    EXPECT_EQ(name->text().trimmed(), QStringLiteral("Kunde 23"));
    name->setFocus(Qt::MouseFocusReason);
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("Ny kunde"));
    QPushButton* ok = nullptr;
    for (auto* b : form->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("OK")) ok = b;
    ASSERT_NE(ok, nullptr);
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_TRUE(until([] { return topLevel(QStringLiteral("Endre navn")) == nullptr; }));
    // The list must show the new name in place, without having scrolled away from the rows 21 to
    // 30.
    EXPECT_TRUE(until([&] { return tree->topLevelItem(2)->text(1) == QStringLiteral("Ny kunde"); }));
    // Index 22 in the program's data is row 23, the one picked on the screen.
    EXPECT_EQ(underLock<std::string>([] { return samples::reg.names[22]; }), "Ny kunde");
    // The list becomes usable again when the form has closed; the close box below depends on that.
    EXPECT_TRUE(until([&] { return top->isEnabled(); }));
    top->close();
    EXPECT_TRUE(until([&] { return done.load(); }));
}

// ---- keys the program hears of ----

TEST(QtWindow, LocatorKeysOfAListAndTheDittoKeysOfFieldsReachTheProgram) {
    struct Seen {
        std::vector<int> keys;
        std::vector<int> from;  // the control of each ditto key
        int listId = 0, entryId = 0, dayId = 0, checkId = 0, optionId = 0, radioId = 0;
        bool done = false;
    };
    static Seen seen;
    static String<10> text;
    static String<1> flag, choice;
    {
        RuntimeLock::Hold model;
        seen = Seen{};
    }
    startThread([] {
        Window w("Taster");
        auto& entry = w.entry(text, "@s10");
        auto& list = w.list().column("Navn");
        list.setRows({{{"Kari"}}, {{"Ola"}}});
        list.showScrollBar(false);
        seen.listId = list.id();
        seen.entryId = entry.id();
        seen.dayId = w.button("17").id();
        seen.checkId = w.check("Aktiv", flag).id();
        auto& option = w.option("Type", choice);
        seen.optionId = option.id();
        seen.radioId = option.choice("Antall", "A").id();
        for (const Event& e : w.events())
            if (e.is(EventKind::AlertKey)) {
                // All alert keys go into one list, so the expected value further down is the exact
                // order of the key presses.
                seen.keys.push_back(e.number());
                // For the ditto keys the control matters as well, since the program has to know
                // which field to fill. 0 stands for an event without a control.
                if (e.number() == key::CtrlQuote || e.number() == key::CtrlH) seen.from.push_back(e.control() ? e.control()->id() : 0);
            }
        seen.done = true;
    });
    QWidget* top = nullptr;
    ASSERT_TRUE(until([&] { return (top = topLevel(QStringLiteral("Taster"))) != nullptr; }));
    const Seen ids = underLock<Seen>([] { return seen; });
    auto* tree = widget<QTreeWidget>(top, ids.listId);
    auto* entry = widget<QLineEdit>(top, ids.entryId);
    ASSERT_TRUE(tree && entry);
    // The scroll bar widget still exists when the program turns it off; it is hidden, not removed.
    EXPECT_TRUE(until([&] { return tree->findChild<QScrollBar*>(QStringLiteral("thumb"))->isHidden(); }));
    tree->setFocus();
    // Pressed without Shift, so the program hears the small letter k.
    QTest::keyClick(tree, Qt::Key_K);
    QTest::keyClick(tree, Qt::Key_Backspace);
    QTest::keyClick(tree, Qt::Key_Space);
    // A right click on a list arrives from the window system as a context menu event; it is built
    // by hand and sent to the viewport, where a real one would go.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(5, 5), tree->viewport()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(tree->viewport(), &menu);
    entry->setFocus();
    QTest::keyClick(entry, Qt::Key_Apostrophe, Qt::ControlModifier);
    QTest::keyClick(entry, Qt::Key_H, Qt::ControlModifier);
    auto* check = widget<QCheckBox>(top, ids.checkId);
    auto* radio = widget<QRadioButton>(top, ids.radioId);
    ASSERT_TRUE(check && radio);
    // Check boxes and radio buttons take no text, yet the ditto keys must be reported from them
    // too.
    QTest::keyClick(check, Qt::Key_Apostrophe, Qt::ControlModifier);
    QTest::keyClick(radio, Qt::Key_H, Qt::ControlModifier);
    auto* day = widget<QPushButton>(top, ids.dayId);  // a button takes the arrows, pages and Escape
    ASSERT_NE(day, nullptr);
    day->setFocus();
    QTest::keyClick(day, Qt::Key_Left);
    QTest::keyClick(day, Qt::Key_PageDown);
    QTest::keyClick(day, Qt::Key_Escape);
    QTest::mouseClick(day, Qt::RightButton);
    settle();
    // Twelve keys in the order they were sent: four from the list, two from the entry, one each
    // from check box and radio button, and four from the button.
    EXPECT_EQ(underLock<std::vector<int>>([] { return seen.keys; }),
              (std::vector<int>{'k', key::Backspace, key::Space, key::RightClick, key::CtrlQuote, key::CtrlH, key::CtrlQuote,
                                key::CtrlH, key::Left, key::PageDown, key::Escape, key::RightClick}));
    // A radio button's key is its option group's.
    EXPECT_EQ(underLock<std::vector<int>>([] { return seen.from; }), (std::vector<int>{ids.entryId, ids.entryId, ids.checkId, ids.optionId}));
    top->close();
    EXPECT_TRUE(until([] { return underLock<bool>([] { return seen.done; }); }));
}

// A tree list: Right and Left ask to open and close the current row, Ctrl+Right and Ctrl+Left reach
// the program as keys; a flat list leaves the plain arrows to Qt.
TEST(QtWindow, TheArrowsOfATreeListAskToOpenAndCloseItsRow) {
    struct Seen {
        // The strings tell three sources apart: the request to open, the request to close, and the
        // two Ctrl keys that arrive as plain alert keys.
        std::vector<std::string> events;
        int listId = 0;
        bool done = false;
    };
    static Seen seen;
    {
        RuntimeLock::Hold model;
        seen = Seen{};
    }
    startThread([] {
        Window w("Tre");
        auto& list = w.list().column("Navn");
        ListRow closed{{"Klienter"}}, open{{"Maler"}}, leaf{{"Brev"}};
        // The sign of the level gives the state: -1 is a closed row on level 1, and 1 an open one
        // on the same level. The row on level 2 lies below the open row.
        closed.level = -1;
        open.level = 1;
        leaf.level = 2;
        list.setRows({closed, open, leaf});
        list.setTree();
        seen.listId = list.id();
        for (const Event& e : w.events()) {
            if (e.is(EventKind::Expand)) seen.events.push_back("open " + std::to_string(e.number()));
            if (e.is(EventKind::Contract)) seen.events.push_back("close " + std::to_string(e.number()));
            if (e.is(EventKind::AlertKey) && (e.number() == key::CtrlRight || e.number() == key::CtrlLeft))
                seen.events.push_back(e.number() == key::CtrlRight ? "ctrl open" : "ctrl close");
        }
        seen.done = true;
    });
    QWidget* top = nullptr;
    ASSERT_TRUE(until([&] { return (top = topLevel(QStringLiteral("Tre"))) != nullptr; }));
    auto* tree = widget<QTreeWidget>(top, underLock<int>([] { return seen.listId; }));
    ASSERT_NE(tree, nullptr);
    ASSERT_TRUE(until([&] { return tree->topLevelItemCount() == 3; }));
    // The closed row is marked with a plus sign in the text of the first column.
    EXPECT_EQ(tree->topLevelItem(0)->text(0), QStringLiteral("+ Klienter"));
    tree->setFocus();
    // The number that comes with the events is the current row counted from 1, so the first item
    // gives 1.
    tree->setCurrentItem(tree->topLevelItem(0));
    QTest::keyClick(tree, Qt::Key_Right);
    QTest::keyClick(tree, Qt::Key_Left);
    QTest::keyClick(tree, Qt::Key_Right, Qt::ControlModifier);
    QTest::keyClick(tree, Qt::Key_Left, Qt::ControlModifier);
    settle();
    // The keys only ask. This program changes nothing, so the row stays closed and current, and
    // Left is reported for the same row 1.
    EXPECT_EQ(underLock<std::vector<std::string>>([] { return seen.events; }),
              (std::vector<std::string>{"open 1", "close 1", "ctrl open", "ctrl close"}));
    top->close();
    EXPECT_TRUE(until([] { return underLock<bool>([] { return seen.done; }); }));
}

// ---- standard actions ----

TEST(QtWindow, StandardMenuActionsWorkOnTheFocusedFieldWithoutTheProcedure) {
    struct Seen {
        int accepted = 0, fromId = 0, toId = 0, copyId = 0, pasteId = 0;
        bool done = false;
    };
    static Seen seen;
    static String<10> from, to;
    {
        RuntimeLock::Hold model;
        seen = Seen{};
        // The source field starts with text and the target empty, so what ends up in the target
        // can only have come through the clipboard.
        from = "kopi";
        to = "";
    }
    startThread([] {
        Window w("Rediger");
        auto& rediger = w.menuBar().menu("&Rediger");
        auto& copy = rediger.item("&Kopier");
        copy.setStandard(StandardAction::Copy);
        auto& paste = rediger.item("&Lim inn");
        paste.setStandard(StandardAction::Paste);
        seen.copyId = copy.id();
        seen.pasteId = paste.id();
        seen.fromId = w.entry(from, "@s10").id();
        seen.toId = w.entry(to, "@s10").id();
        for (const Event& e : w.events())
            if (e.is(EventKind::Accepted) && e.control() && e.control()->kind() == ControlKind::MenuItem) ++seen.accepted;
        seen.done = true;
    });
    QWidget* top = nullptr;
    ASSERT_TRUE(until([&] { return (top = topLevel(QStringLiteral("Rediger"))) != nullptr; }));
    top->activateWindow();
    QApplication::setActiveWindow(top);
    const Seen ids = underLock<Seen>([] { return seen; });
    auto* fromEdit = widget<QLineEdit>(top, ids.fromId);
    auto* toEdit = widget<QLineEdit>(top, ids.toId);
    ASSERT_TRUE(fromEdit && toEdit);
    QAction *copy = nullptr, *paste = nullptr;
    // A menu item is a QAction, not a widget, but it carries the same kind of object name, built
    // from its id.
    for (QAction* a : top->findChildren<QAction*>()) {
        if (a->objectName() == QStringLiteral("control-%1").arg(ids.copyId)) copy = a;
        if (a->objectName() == QStringLiteral("control-%1").arg(ids.pasteId)) paste = a;
    }
    ASSERT_TRUE(copy && paste);
    fromEdit->setFocus();
    // Copy takes the selected text of the field with the focus, so both focus and selection must
    // be set before the action is triggered.
    fromEdit->selectAll();
    copy->trigger();
    // No wait is needed: the action works at once on this thread.
    EXPECT_EQ(QApplication::clipboard()->text().trimmed(), QStringLiteral("kopi"));
    toEdit->setFocus();
    paste->trigger();
    fromEdit->setFocus(Qt::TabFocusReason);  // leaving the field reads it back
    settle();
    // The paste changed the widget; the program's variable follows when the field is left.
    EXPECT_EQ(underLock<std::string>([] { return to.clip(); }), "kopi");
    EXPECT_EQ(underLock<int>([] { return seen.accepted; }), 0);  // the procedure heard nothing
    top->close();
    EXPECT_TRUE(until([] { return underLock<bool>([] { return seen.done; }); }));
}

// ---- sizes the program asks for ----

// A scrolling picture (the preview's page) opens as wide as the picture where the screen or the
// frame has the room, and scrolls down what it has no room for.
TEST(QtWindow, AListIsTallEnoughForItsPageAndALargePictureScrolls) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Wider than most windows and much taller than the test screen, so its width should be shown
    // in full and its height must scroll.
    QImage page(700, 2200, QImage::Format_RGB32);
    page.fill(Qt::white);
    // Static because the procedure reads it on its own thread; it is set before any thread is
    // started.
    static std::string file;
    file = dir.filePath(QStringLiteral("side1.png")).toStdString();
    ASSERT_TRUE(page.save(QString::fromStdString(file)));
    struct Ids {
        uint64_t serial = 0;
        int listId = 0, pictureId = 0;
        bool done = false, frameDone = false;
    };
    static Ids ids;
    for (const bool framed : {false, true}) {
        SCOPED_TRACE(framed ? "inside the frame" : "a window of its own");
        {
            RuntimeLock::Hold model;
            ids = Ids{};
        }
        // The frame's thread id, used to end it by a user event; it stays 0 in the round without a
        // frame.
        int frame = 0;
        if (framed) {
            frame = startThread([] {
                Window f("Ramme");
                f.applicationFrame();
                for (const Event& e : f.events())
                    if (e.is(EventKind::User)) break;
                ids.frameDone = true;
            });
            ASSERT_TRUE(until([] { return topLevel(QStringLiteral("Ramme")) != nullptr; }));
        }
        startThread([] {
            Window w("Sider");
            auto& list = w.list().column("Navn");
            list.setVisibleRows(12);
            auto& picture = w.image(file);
            picture.setScrollable();
            // Stores all three together; the two flags not named go back to false.
            ids = {w.serial(), list.id(), picture.id()};
            for (const Event& e : w.events()) (void)e;
            ids.done = true;
        });
        QWidget* top = nullptr;
        // The widget is found through the backend because the title lookup finds windows of their
        // own, and in the second round this one is a child of the frame.
        ASSERT_TRUE(until([&] {
            top = backend->widgetOf(underLock<uint64_t>([] { return ids.serial; }));
            return top && top->isVisible();
        }));
        settle();
        const Ids got = underLock<Ids>([] { return ids; });
        auto* tree = widget<QTreeWidget>(top, got.listId);
        auto* area = widget<QScrollArea>(top, got.pictureId);
        ASSERT_TRUE(tree && area);
        // A lower limit: twelve lines of text, without counting the header or the spacing between
        // rows.
        EXPECT_GE(tree->minimumHeight(), 12 * tree->fontMetrics().height());
        auto* label = qobject_cast<QLabel*>(area->widget());
        ASSERT_NE(label, nullptr);
        // The picture keeps its real width instead of being shrunk to fit the view.
        EXPECT_EQ(label->pixmap().width(), 700);
        EXPECT_GE(area->viewport()->width(), 700);  // the screen is 800 wide
        EXPECT_LT(area->height(), 2200);            // the window does not grow to the page: the page scrolls
        top->close();
        EXPECT_TRUE(until([] { return underLock<bool>([] { return ids.done; }); }));
        if (framed) {
            // The frame is still open after its child has closed, so it is asked to end, and its
            // end is awaited before the test returns.
            postEvent(frame, 1);
            EXPECT_TRUE(until([] { return underLock<bool>([] { return ids.frameDone; }); }));
        }
    }
}

// ---- fonts, colours and icons ----

TEST(QtWindow, FontsColoursAndIconsReachTheWidgets) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A plain green picture, so an icon made from this file can be told from a picture of the
    // theme by its colour.
    QImage green(16, 16, QImage::Format_RGB32);
    green.fill(Qt::green);
    ASSERT_TRUE(green.save(dir.filePath(QStringLiteral("kunde1.png"))));
    // Set before the window is declared, so the program's pictures are looked for in this folder;
    // it is unset at the end so that other tests do not find them.
    qputenv("REVIKON_IMAGES", dir.path().toUtf8());
    struct Ids {
        int promptId = 0, entryId = 0, saveId = 0, customerId = 0, plainId = 0, listId = 0;
        bool done = false;
    };
    static Ids ids;
    static String<10> text = "abc";
    {
        RuntimeLock::Hold model;
        ids = Ids{};
    }
    startThread([] {
        Window w("Utseende");
        w.setIcon("~revikon.ico");  // no file: the theme's icon of the program
        auto& heading = w.prompt("Overskrift").setFont({"", 14, true, false});
        auto& entry = w.entry(text, "@s10").setColors(0xFF0000, 0xFFFF00);
        auto& save = w.button("&Lagre").setIcon("save1.ico");       // no file: the theme's picture
        auto& customer = w.button("&Kunde").setIcon("kunde1.ico");  // found as kunde1.png
        auto& plain = w.button("&Vanlig");
        auto& list = w.list().column("Navn").setIcons({"~kunde1.ico"});
        list.column("Nr");
        // Text colour is set for one cell of the row by its column index, counted from 0, so {1}
        // means the second column.
        ListRow second{{"Ola", "2"}};
        second.colourCells(0xFF0000, {1});  // the number only
        second.selectedFg = 0xFF0000;       // and red when selected too, on the usual highlight
        // The first row names its icon by number: 1 is the first in the list given to setIcons.
        // The second row names none and must stay without.
        list.setRows({{{"Kari"}, 0x0000FF, kNoColor, 1}, second});
        ids = {heading.id(), entry.id(), save.id(), customer.id(), plain.id(), list.id()};
        for (const Event& e : w.events()) (void)e;
        ids.done = true;
    });
    QWidget* top = nullptr;
    ASSERT_TRUE(until([&] { return (top = topLevel(QStringLiteral("Utseende"))) != nullptr; }));
    const Ids got = underLock<Ids>([] { return ids; });
    auto* heading = widget<QLabel>(top, got.promptId);
    auto* entry = widget<QLineEdit>(top, got.entryId);
    auto* save = widget<QPushButton>(top, got.saveId);
    auto* customer = widget<QPushButton>(top, got.customerId);
    auto* plain = widget<QPushButton>(top, got.plainId);
    auto* tree = widget<QTreeWidget>(top, got.listId);
    ASSERT_TRUE(heading && entry && save && customer && plain && tree);
    EXPECT_TRUE(heading->font().bold());
    EXPECT_EQ(heading->font().pointSize(), 14);
    // Colours are given as 0xRRGGBB: red text on a yellow ground.
    EXPECT_EQ(entry->palette().color(QPalette::Text), QColor(0xFF0000));
    EXPECT_EQ(entry->palette().color(QPalette::Base), QColor(0xFFFF00));
    EXPECT_FALSE(entry->font().bold());
    EXPECT_FALSE(save->icon().isNull());
    EXPECT_FALSE(top->windowIcon().isNull());
    ASSERT_FALSE(customer->icon().isNull());
    // The middle pixel proves that the program's own file was used: "kunde1.ico" was asked for,
    // and kunde1.png in the folder was found.
    EXPECT_EQ(customer->icon().pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::green));
    EXPECT_TRUE(plain->icon().isNull());
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_FALSE(tree->topLevelItem(0)->icon(0).isNull());
    EXPECT_TRUE(tree->topLevelItem(1)->icon(0).isNull());
    EXPECT_EQ(tree->topLevelItem(0)->foreground(0).color(), QColor(0x0000FF));
    // The name cell must not take on the colour meant for the number beside it.
    EXPECT_NE(tree->topLevelItem(1)->foreground(0).color(), QColor(0xFF0000));
    EXPECT_EQ(tree->topLevelItem(1)->foreground(1).color(), QColor(0xFF0000));
    // The colours of a selected row travel as item data: Qt::UserRole + 2 holds the text colour
    // and Qt::UserRole + 1 the background.
    EXPECT_EQ(tree->topLevelItem(1)->data(1, Qt::UserRole + 2).value<QColor>(), QColor(0xFF0000));
    EXPECT_FALSE(tree->topLevelItem(1)->data(1, Qt::UserRole + 1).isValid()) << "the highlight stays the usual one";
    EXPECT_FALSE(tree->topLevelItem(1)->data(0, Qt::UserRole + 2).isValid()) << "the name keeps the usual colours";
    top->close();
    EXPECT_TRUE(until([] { return underLock<bool>([] { return ids.done; }); }));
    qunsetenv("REVIKON_IMAGES");
}

// Every icon of the table is in the shipped theme: a tool button or a push button without a caption
// shows its picture and keeps its tip as a tip; only an icon nobody mapped shows its tip as text.
TEST(QtWindow, MappedIconsShowTheThemesPicturesAndOnlyUnmappedOnesTheirTips) {
    struct Ids {
        // Two entries for each icon of the table, one for the toolbar and one for the group, each
        // with the theme name that failures are reported under.
        std::vector<std::pair<int, std::string>> mapped;  // button -> its icon's theme name
        std::vector<int> unmapped;
        bool done = false;
    };
    static Ids ids;
    {
        RuntimeLock::Hold model;
        ids = Ids{};
    }
    startThread([] {
        Window w("Ikoner");
        auto& strip = w.group("").sideBySide();
        for (const auto& [key, theme] : themeIcons()) {
            // The icon name is given with a leading "~" here and without it on the next line; both
            // forms must lead to the same theme picture.
            ids.mapped.emplace_back(w.toolbar().button("").setIcon("~" + key + ".ico").setTip(key).id(), theme);
            ids.mapped.emplace_back(strip.button("").setIcon(key + ".ico").setTip(key).id(), theme);
        }
        ids.unmapped = {w.toolbar().button("").setIcon("~mangler.ico").setTip("Mangler").id(),
                        strip.button("").setIcon("mangler.ico").setTip("Mangler").id()};
        for (const Event& e : w.events()) (void)e;
        ids.done = true;
    });
    QWidget* top = nullptr;
    ASSERT_TRUE(until([&] { return (top = topLevel(QStringLiteral("Ikoner"))) != nullptr; }));
    ASSERT_TRUE(settle());
    const Ids got = underLock<Ids>([] { return ids; });
    // Guards the loop below: with an empty or half-filled list it would pass without having
    // checked much.
    ASSERT_EQ(got.mapped.size(), 2 * themeIcons().size());
    for (const auto& [id, theme] : got.mapped) {
        // The common base class finds the toolbar's tool buttons and the group's push buttons
        // alike.
        auto* button = widget<QAbstractButton>(top, id);
        ASSERT_NE(button, nullptr) << theme;
        EXPECT_TRUE(QIcon::hasThemeIcon(QString::fromStdString(theme))) << theme;
        EXPECT_FALSE(button->icon().isNull()) << theme;
        EXPECT_EQ(button->text(), QString()) << theme;
        // The tip must still be there as a tip, since the button shows no text to explain its
        // picture.
        EXPECT_FALSE(button->toolTip().isEmpty()) << theme;
        if (auto* tool = qobject_cast<QToolButton*>(button)) {
            EXPECT_EQ(tool->toolButtonStyle(), Qt::ToolButtonIconOnly) << theme;
        }
    }
    for (int id : got.unmapped) {
        auto* button = widget<QAbstractButton>(top, id);
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->icon().isNull());
        // With neither picture nor caption the button would be empty, so the tip takes the place
        // of the text.
        EXPECT_EQ(button->text(), QStringLiteral("Mangler"));
    }
    top->close();
    EXPECT_TRUE(until([] { return underLock<bool>([] { return ids.done; }); }));
}

// ---- what the window system tells: activation and size ----

TEST(QtWindow, ActivationAndResizingBecomeFocusAndSizedEvents) {
    struct Seen {
        std::vector<std::string> events;
        int done = 0;
    };
    static Seen seen;
    {
        RuntimeLock::Hold model;
        seen = Seen{};
    }
    // Runs as the procedure of both windows and notes events under the window's title. The threads
    // refer to this local by reference, so the test must wait for both to finish before it
    // returns.
    auto window = [](std::string title) {
        Window w(title);
        w.prompt(title);
        for (const Event& e : w.events())
            if (e.is(EventKind::GainFocus) || e.is(EventKind::LoseFocus) || e.is(EventKind::Sized))
                seen.events.push_back(title + " " + eventName(e.kind()));
        // Counts finished windows, so one number tells when both are done.
        ++seen.done;
    };
    startThread([&] { window("En"); });
    QWidget* first = nullptr;
    ASSERT_TRUE(until([&] { return (first = topLevel(QStringLiteral("En"))) != nullptr; }));
    startThread([&] { window("To"); });
    QWidget* second = nullptr;
    ASSERT_TRUE(until([&] { return (second = topLevel(QStringLiteral("To"))) != nullptr; }));
    auto events = [] { return underLock<std::vector<std::string>>([] { return seen.events; }); };
    // What the windows heard after `before` events, in sorted order (two threads tell apart).
    auto heardSince = [&](size_t before, size_t count) {
        // Waits until count new events have come, then returns everything after the first `before`
        // ones. If too few arrive it returns those, and the comparison shows which are missing.
        // Sorting is needed because two threads write to the list in no fixed order.
        std::vector<std::string> all;
        until([&] { return (all = events()).size() >= before + count; });
        std::vector<std::string> since(all.begin() + static_cast<long>(std::min(before, all.size())), all.end());
        std::sort(since.begin(), since.end());
        return since;
    };
    // Brings about a known starting point; the events of opening the windows are counted into
    // `before` and so left out of the comparisons.
    QApplication::setActiveWindow(second);
    settle();
    size_t before = events().size();
    QApplication::setActiveWindow(first);
    // One change of activation gives two events, one to each window.
    EXPECT_EQ(heardSince(before, 2), (std::vector<std::string>{"En GainFocus", "To LoseFocus"}));
    before = events().size();
    QApplication::setActiveWindow(second);
    EXPECT_EQ(heardSince(before, 2), (std::vector<std::string>{"En LoseFocus", "To GainFocus"}));
    // Activating the active window again tells nobody anything.
    before = events().size();
    QApplication::setActiveWindow(second);
    settle();
    EXPECT_EQ(events().size(), before);

    // Both calls are made before control returns to the event loop, so the backend can gather them
    // into one event.
    first->resize(first->width() + 40, first->height() + 30);
    first->resize(first->width() + 10, first->height() + 10);
    EXPECT_EQ(heardSince(before, 1), (std::vector<std::string>{"En Sized"}));  // two resizes, one event
    settle();
    // A second Sized event that came late would show up here after the wait.
    EXPECT_EQ(events().size(), before + 1);
    first->close();
    second->close();
    EXPECT_TRUE(until([] { return underLock<int>([] { return seen.done; }) == 2; }));
}

// Qt's own dialogs speak the program's Norwegian: its translation is loaded (Bokmål where there is
// one, else Nynorsk, which say these alike) and its formats are Norwegian.
TEST(QtDialogs, QtsOwnTextsAreNorwegian) {
    // Asks for texts under Qt's own contexts, so the answers come from Qt's translation file and
    // not from the program's texts.
    EXPECT_EQ(QCoreApplication::translate("QPrintDialog", "Print"), QStringLiteral("Skriv ut"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Avbryt"));
    EXPECT_EQ(QCoreApplication::translate("QPageSetupWidget", "Paper"), QStringLiteral("Papir"));
    // QLocale() is the default locale of the process, so these hold on a machine set up for
    // another language as well.
    EXPECT_EQ(QLocale().language(), QLocale::NorwegianBokmal);
    EXPECT_EQ(QLocale().measurementSystem(), QLocale::MetricSystem);
}

// The dialog of several files: it starts in the folder asked, lists under "*.PDF" the files that end
// in .pdf in any letter case, hands back every file picked, and leaves the working folder as it was.
TEST(QtDialogs, SeveralFilesArePickedInOneDialogAndTheFilterIgnoresCase) {
    QTemporaryDir folder;
    // Two names differ in the case of their ending and one has another ending, so the filter has
    // something to find either way and something to leave out.
    for (const char* name : {"brev.pdf", "NOTAT.PDF", "avtale.doc"}) {
        QFile f(folder.filePath(QString::fromUtf8(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    // A file dialog can change the process's working folder; it is remembered here and compared at
    // the end.
    const QString before = QDir::currentPath();
    struct State {
        std::optional<std::vector<std::string>> files;
        bool done = false;
    };
    static State s;
    {
        RuntimeLock::Hold model;
        s = State{};
    }
    static std::string start;
    start = folder.path().toStdString();
    startThread([] {
        auto files = chooseFiles({"Velg filer", "Alle|*.*|Adobe Acrobat|*.PDF", start, "", false, false});
        // The lock is taken after chooseFiles has returned, because the GUI thread must be free to
        // run the dialog meanwhile.
        RuntimeLock::Hold model;
        s = State{files, true};
    });
    QFileDialog* dialog = nullptr;
    // The dialog may be a window of its own or embedded in another one, so the top-level widgets
    // are searched first and all widgets after that.
    ASSERT_TRUE(until([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) dialog = d;
        if (!dialog)
            for (QWidget* w : QApplication::allWidgets())
                if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) dialog = d;
        return dialog != nullptr;
    }));
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFiles);
    // Canonical paths are compared because the temporary folder may be reached through a symbolic
    // link.
    EXPECT_EQ(QDir(dialog->directory()).canonicalPath(), QDir(folder.path()).canonicalPath());
    // The filter's name in the form Qt uses, made from "Adobe Acrobat|*.PDF".
    dialog->selectNameFilter(QStringLiteral("Adobe Acrobat (*.PDF)"));
    // The dialog's own file model shows what the filter lets through, without reading it off the
    // screen.
    auto* model = dialog->findChild<QFileSystemModel*>();
    ASSERT_NE(model, nullptr);
    const QModelIndex root = model->index(folder.path());
    // Reads the rows anew at each call, as the model fills in the folder in the background.
    // Sorting puts capitals before small letters, so NOTAT.PDF comes ahead of brev.pdf.
    auto shown = [&] {
        QStringList names;
        for (int i = 0; i < model->rowCount(root); ++i) names << model->index(i, 0, root).data().toString();
        names.sort();
        return names;
    };
    EXPECT_TRUE(until([&] { return shown() == QStringList({QStringLiteral("NOTAT.PDF"), QStringLiteral("brev.pdf")}); }))
        << shown().join(QLatin1Char(',')).toStdString();
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    // Several files are typed as quoted names with a blank between them, the form the dialog
    // itself writes for a multiple selection.
    name->setText(QStringLiteral("\"brev.pdf\" \"NOTAT.PDF\""));
    // accept is not public in QFileDialog, so it is called by name through Qt's meta-object
    // system.
    QMetaObject::invokeMethod(dialog, "accept");
    ASSERT_TRUE(until([] { return underLock<bool>([] { return s.done; }); }));
    State got = underLock<State>([] { return s; });
    ASSERT_TRUE(got.files.has_value());
    std::vector<std::string> names;
    // The paths are cut down to file names, so the comparison does not depend on how the folder is
    // written.
    for (const std::string& f : *got.files) names.push_back(QFileInfo(QString::fromStdString(f)).fileName().toStdString());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"NOTAT.PDF", "brev.pdf"}));
    EXPECT_EQ(QDir::currentPath(), before);
}

// Patterns are separated by a semicolon in the program's form and by a blank in Qt's, while the
// pairs of name and patterns are joined by ";;".
TEST(QtDialogs, FiltersTurnIntoQtsForm) {
    EXPECT_EQ(QtBackend::qtFilters("Tekstfiler|*.txt;*.csv|Alle|*.*"), "Tekstfiler (*.txt *.csv);;Alle (*.*)");
}

}  // namespace
}  // namespace rv::ui

// The order is part of the set-up: the environment first, then the application, the backend and
// its registration. Destruction runs the other way round, so the backend goes before the
// QApplication and the settings folder goes last.
int main(int argc, char** argv) {
    // Has to be set before the QApplication is made, which is when Qt picks its platform; the
    // tests then need no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // A settings folder of the test's own: the frame keeps its place there.
    QTemporaryDir settings;
    // The folder is new at each run, so a place saved for the frame by an earlier run cannot
    // influence the tests.
    qputenv("REVIKON_WINDIR", settings.path().toUtf8());
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    rv::ui::QtBackend backend;
    // Gives the tests direct access to the backend's own functions; the next line is what makes
    // the runtime send its windows there.
    rv::ui::backend = &backend;
    rv::ui::setBackend(&backend);
    int result = RUN_ALL_TESTS();
    // Unregistered while the object still exists, so the runtime does not keep a pointer to it
    // when main returns.
    rv::ui::setBackend(nullptr);
    return result;
}
