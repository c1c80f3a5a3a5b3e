// The windows of the system as a user meets them, on a screen of an office laptop's size: the
// registers inside the frame, their lists and forms, the system settings, the status bar and the
// printer dialog; driven through the Qt backend with real widgets on the offscreen platform.

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPrintDialog>
#include <QRadioButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <vector>

#include "apps/revikon/tests/demo_session.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/procedures.h"
#include "runtime/base/dates.h"
#include "runtime/base/ini.h"
#include "runtime/base/picture.h"

namespace {

using rvapp::testing::DemoOffice;
using rvapp::testing::kScreenHeight;
using rvapp::testing::kScreenWidth;
using rvapp::testing::topLevel;
using rvapp::testing::until;

QString plain(QString text) { return text.remove(QLatin1Char('&')); }

// A menu item of the frame by its captions ("Fil|Kartotek|CV|Kurs...").
QAction* menuItem(QMainWindow* frame, const QString& path) {
    QList<QAction*> actions = frame->menuBar()->actions();
    QAction* found = nullptr;
    for (const QString& caption : path.split(QLatin1Char('|'))) {
        found = nullptr;
        for (QAction* a : actions)
            if (plain(a->text()) == caption) found = a;
        if (!found) return nullptr;
        if (found->menu()) actions = found->menu()->actions();
    }
    return found;
}

QPushButton* buttonOf(QWidget* window, const QString& caption) {
    for (auto* b : window->findChildren<QPushButton*>())
        if (plain(b->text()) == caption && b->isVisible()) return b;
    return nullptr;
}

// The field of a prompt on a form: its buddy, or the first entry or list after it in its row (a row
// can hold several prompts and their fields).
QWidget* promptedField(QMdiSubWindow* form, const QString& label) {
    for (auto* l : form->widget()->findChildren<QLabel*>()) {
        if (l->text() != label || !l->isVisible()) continue;
        if (l->buddy()) return l->buddy();
        bool after = false;
        for (QObject* o : l->parent()->children()) {
            if (o == l) after = true;
            else if (after && (qobject_cast<QLineEdit*>(o) || qobject_cast<QComboBox*>(o))) return static_cast<QWidget*>(o);
        }
    }
    return nullptr;
}

// The message boxes that follow (three at the most), each answered by its first button: their texts.
QStringList answerBoxes() {
    QStringList told;
    for (int i = 0; i < 3; ++i) {
        QMessageBox* box = nullptr;
        if (!until([&] { return (box = rv::ui::testing::messageBox()) != nullptr; }, 500)) break;
        told << box->text();
        QTest::mouseClick(box->buttons().front(), Qt::LeftButton);
        rv::ui::testing::settle();
    }
    return told;
}

// The courses the list test reads: a short number and a type code, a number as wide as its picture.
void addCourses() {
    using namespace rvdb;
    if (Kurs.open() != 0) {
        Kurs.create();
        Kurs.open();
    }
    struct Course {
        int id;
        const char *nr, *type, *name, *place;
        int days;
    };
    for (const Course& c : {Course{1, "k-100", "AU", "Autorisasjonskurs", "Oslo", 2},
                            Course{2, "WWWWWWWWWWWWWWWWWWWW", "MMMMM", "Revisjon av store foretak", "Trondheim", 999}}) {
        Kurs.clearRecord();
        KUR.ID = rv::Dec(c.id);
        KUR.NR = c.nr;
        KUR.KUT_NR = c.type;
        KUR.NAVN = c.name;
        KUR.STED = c.place;
        KUR.DATOFRA = rv::makeDate(1, 2, 2024);
        KUR.DATOTIL = rv::makeDate(28, 12, 2024);
        KUR.DAGER = c.days;
        KUR.TIMER = 14;
        KUR.ASTATUS = "G";
        Kurs.add();
    }
    Kurs.close();
}

// The texts of the visible entries on a form's tab, once the tab is chosen; empty when there is
// no such tab.
QStringList textsOnTab(QMdiSubWindow* form, const QString& caption) {
    QStringList texts;
    auto* tabs = form->widget()->findChild<QTabWidget*>();
    if (!tabs) return texts;
    for (int i = 0; i < tabs->count(); ++i) {
        if (tabs->tabText(i) != caption) continue;
        tabs->setCurrentIndex(i);
        rv::ui::testing::settle();
        for (QLineEdit* e : tabs->widget(i)->findChildren<QLineEdit*>())
            if (e->isVisible()) texts << e->text();
    }
    return texts;
}

class Desk : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(office.dir.isValid());
        ASSERT_EQ(rvapp::prepare(office.options), 0);
        addCourses();
        frame = office.logIn();
        ASSERT_NE(frame, nullptr);
        area = frame->findChild<QMdiArea*>();
        ASSERT_NE(area, nullptr);
        until([] { return false; }, 50);  // the frame lays itself out
    }
    void TearDown() override {
        if (!frame) return;
        frame->close();
        EXPECT_TRUE(until([&] { return office.ended.load() == 0; }, 8000));
    }
    // Chooses the menu item and waits for the window with the title inside the frame.
    QMdiSubWindow* open(const QString& path, const QString& title) {
        QAction* item = menuItem(frame, path);
        if (!item) return nullptr;
        item->trigger();
        return shown(title);
    }
    // Waits for the window with the title inside the frame, and for its procedure to settle.
    QMdiSubWindow* shown(const QString& title) {
        QMdiSubWindow* found = nullptr;
        until([&] {
            for (QMdiSubWindow* sub : area->subWindowList())
                if (sub->isVisible() && sub->widget() && sub->widget()->windowTitle() == title) found = sub;
            return found != nullptr;
        });
        rv::ui::testing::settle();
        return found;
    }
    bool gone(const QString& title) {
        return until([&] {
            for (QMdiSubWindow* sub : area->subWindowList())
                if (sub->widget() && sub->widget()->windowTitle() == title) return false;
            return true;
        });
    }

    DemoOffice office;
    QMainWindow* frame = nullptr;
    QMdiArea* area = nullptr;
};

TEST_F(Desk, TheFrameUsesTheScreenAndKeepsItsPlaceForTheNextRun) {
    EXPECT_TRUE(frame->isMaximized());
    EXPECT_GE(frame->frameGeometry().width(), kScreenWidth * 9 / 10);
    EXPECT_GE(frame->frameGeometry().height(), kScreenHeight * 9 / 10);
    frame->close();
    ASSERT_TRUE(until([&] { return office.ended.load() == 0; }, 8000));
    frame = nullptr;
    EXPECT_FALSE(rv::getIni("Frame", "Geometry", "", rv::joinPath(rv::windowsFolder(), "RVVindu.ini")).empty());
}

TEST_F(Desk, RegistersAndTheirFormsOpenInsideTheFrameWhoseWindowMenuArrangesThem) {
    QMdiSubWindow* types = open(QStringLiteral("Fil|Kartotek|CV|Kurstype..."), QStringLiteral("Kurstype"));
    QMdiSubWindow* courses = open(QStringLiteral("Fil|Kartotek|CV|Kurs..."), QStringLiteral("Kurs"));
    ASSERT_TRUE(types && courses);
    EXPECT_EQ(topLevel(QStringLiteral("Kurs")), nullptr) << "a register is no window of its own";

    // The window menu lists them, and tiles and cascades them.
    QAction* windowMenu = menuItem(frame, QStringLiteral("Vindu"));
    ASSERT_TRUE(windowMenu && windowMenu->menu());
    emit windowMenu->menu()->aboutToShow();
    QStringList listed;
    for (QAction* a : windowMenu->menu()->actions())
        if (a->objectName().startsWith(QStringLiteral("window-list-"))) listed << a->text();
    EXPECT_EQ(listed, (QStringList{QStringLiteral("&1 Kurstype"), QStringLiteral("&2 Kurs")}));
    menuItem(frame, QStringLiteral("Vindu|Side ved side"))->trigger();
    until([] { return false; }, 20);
    EXPECT_FALSE(types->geometry().intersects(courses->geometry()));
    EXPECT_TRUE(area->viewport()->rect().contains(types->geometry()));
    EXPECT_TRUE(area->viewport()->rect().contains(courses->geometry()));
    menuItem(frame, QStringLiteral("Vindu|Overlappe(t)"))->trigger();
    until([] { return false; }, 20);
    EXPECT_TRUE(types->geometry().intersects(courses->geometry()));
    EXPECT_NE(types->geometry().topLeft(), courses->geometry().topLeft());

    // The form of a register opens inside the frame too; Enter presses its OK, Escape its Avbryt.
    auto* list = types->widget()->findChild<QTreeWidget*>();
    ASSERT_NE(list, nullptr);
    rv::ui::testing::settle();
    const int before = list->topLevelItemCount();  // the demo office's own course types
    area->setActiveSubWindow(types);
    QTest::mouseClick(buttonOf(types->widget(), QStringLiteral("Ny")), Qt::LeftButton);
    QMdiSubWindow* form = shown(QStringLiteral("Ny kurstype"));
    ASSERT_NE(form, nullptr);
    auto edits = form->widget()->findChildren<QLineEdit*>();
    ASSERT_EQ(edits.size(), 2);
    edits[0]->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(edits[0], QStringLiteral("AU"));
    edits[1]->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(edits[1], QStringLiteral("Autorisasjon"));
    QTest::keyClick(edits[1], Qt::Key_Return);
    ASSERT_TRUE(gone(QStringLiteral("Ny kurstype")));
    ASSERT_TRUE(until([&] { return list->topLevelItemCount() == before + 1 && list->topLevelItem(0)->text(1) == QStringLiteral("Autorisasjon"); }));

    // Enter on the list presses its default button, Åpne.
    list->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_NE(shown(QStringLiteral("Endre kurstype")), nullptr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_TRUE(gone(QStringLiteral("Endre kurstype")));

    QTest::mouseClick(buttonOf(types->widget(), QStringLiteral("Ny")), Qt::LeftButton);
    ASSERT_NE(shown(QStringLiteral("Ny kurstype")), nullptr);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("XY"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_TRUE(gone(QStringLiteral("Ny kurstype")));
    rv::ui::testing::settle();
    EXPECT_EQ(list->topLevelItemCount(), before + 1) << "Escape saves nothing";
}

TEST_F(Desk, TheCourseListShowsEveryValueWholeWithItsNumbersRight) {
    QMdiSubWindow* courses = open(QStringLiteral("Fil|Kartotek|CV|Kurs..."), QStringLiteral("Kurs"));
    ASSERT_NE(courses, nullptr);
    auto* list = courses->widget()->findChild<QTreeWidget*>();
    ASSERT_NE(list, nullptr);
    // The two courses of the test beside the demo office's own.
    ASSERT_TRUE(until([&] { return list->topLevelItemCount() == 3; }));
    const int margin = 2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
    const QFontMetrics metrics = list->fontMetrics();
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = list->topLevelItem(row);
        for (int col = 0; col < list->columnCount(); ++col) {
            const QString text = item->text(col);
            EXPECT_EQ(text, text.trimmed()) << "row " << row << " column " << col;
            EXPECT_GE(list->columnWidth(col), metrics.horizontalAdvance(text) + margin)
                << "cut: " << text.toStdString() << " in column " << col;
        }
    }
    QTreeWidgetItem* first = list->topLevelItem(0);  // by name: the authorisation course first
    EXPECT_EQ(first->text(0), QStringLiteral("k-100"));
    EXPECT_EQ(first->text(4), QStringLiteral("01.02.2024"));
    EXPECT_EQ(first->text(6), QStringLiteral("AU"));
    EXPECT_EQ(first->text(7), QStringLiteral("2"));
    EXPECT_TRUE(first->textAlignment(7) & Qt::AlignRight) << "numbers stand right";
    EXPECT_TRUE(first->textAlignment(0) & Qt::AlignLeft);

    // The list takes what the window grows by; the sheet of its orders does not.
    auto* tabs = courses->widget()->findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    const int listHeight = list->height(), tabsHeight = tabs->height();
    courses->resize(courses->width(), courses->height() + 120);
    until([] { return false; }, 20);
    EXPECT_GE(list->height(), listHeight + 100);
    EXPECT_EQ(tabs->height(), tabsHeight);
}

TEST_F(Desk, TheSystemSettingsFitTheScreenWithTheirButtonsInSight) {
    QMdiSubWindow* settings = open(QStringLiteral("Fil|Styreinfo|Systemopplysninger..."), QStringLiteral("Systemopplysninger"));
    ASSERT_NE(settings, nullptr);
    EXPECT_LE(frame->frameGeometry().width(), kScreenWidth);
    EXPECT_LE(frame->frameGeometry().height(), kScreenHeight);
    EXPECT_TRUE(area->viewport()->rect().contains(settings->geometry()));
    EXPECT_LE(settings->minimumSizeHint().height(), kScreenHeight / 2) << "it can be made lower";
    QPushButton* ok = buttonOf(settings->widget(), QStringLiteral("OK"));
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(settings->rect().contains(QRect(ok->mapTo(settings, QPoint(0, 0)), ok->size())));
    auto* tabs = settings->widget()->findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    EXPECT_NE(qobject_cast<QScrollArea*>(tabs->currentWidget()), nullptr) << "a tab page scrolls";
    // Lower still, the page scrolls and the buttons stay.
    settings->resize(settings->width(), 400);
    until([] { return false; }, 20);
    EXPECT_TRUE(settings->rect().contains(QRect(ok->mapTo(settings, QPoint(0, 0)), ok->size())));
    QTest::keyClick(settings->widget(), Qt::Key_Escape);  // presses Avbryt
    EXPECT_TRUE(gone(QStringLiteral("Systemopplysninger")));
}

TEST_F(Desk, AReadOnlyEntryIsGreyTabPassesItByAndItsLookupStandsBesideIt) {
    QMdiSubWindow* courses = open(QStringLiteral("Fil|Kartotek|CV|Kurs..."), QStringLiteral("Kurs"));
    ASSERT_NE(courses, nullptr);
    QTest::mouseClick(buttonOf(courses->widget(), QStringLiteral("Ny")), Qt::LeftButton);
    QMdiSubWindow* form = shown(QStringLiteral("Nytt kurs"));
    ASSERT_NE(form, nullptr);
    QLineEdit* organiser = nullptr;
    for (QLineEdit* e : form->widget()->findChildren<QLineEdit*>())
        if (e->isReadOnly() && e->isVisible()) organiser = e;
    ASSERT_NE(organiser, nullptr);
    EXPECT_EQ(organiser->palette().color(QPalette::Base), organiser->palette().color(QPalette::Window)) << "grey";
    QPushButton* lookup = buttonOf(form->widget(), QStringLiteral("..."));
    ASSERT_NE(lookup, nullptr);
    const QRect field(organiser->mapTo(form, QPoint(0, 0)), organiser->size());
    const QRect button(lookup->mapTo(form, QPoint(0, 0)), lookup->size());
    EXPECT_TRUE(button.top() < field.bottom() && field.top() < button.bottom()) << "on the field's line";
    EXPECT_GT(button.left(), field.right()) << "at its end";

    QWidget* first = QApplication::focusWidget();
    ASSERT_NE(first, nullptr);
    std::vector<QWidget*> visited;
    for (int i = 0; i < 25; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited.push_back(QApplication::focusWidget());
    }
    EXPECT_EQ(std::count(visited.begin(), visited.end(), organiser), 0);
    EXPECT_GT(std::count(visited.begin(), visited.end(), lookup), 0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(gone(QStringLiteral("Nytt kurs")));
}

TEST_F(Desk, TheStatusZonesKeepTheirWidthsAndTheClockWhileAMenuMessageShows) {
    auto zone = [&](int n) { return frame->statusBar()->findChild<QLabel*>(QStringLiteral("status-%1").arg(n)); };
    ASSERT_TRUE(until([&] { return zone(4) && !zone(3)->text().isEmpty() && !zone(4)->text().isEmpty(); }));
    const int average = zone(2)->fontMetrics().averageCharWidth();
    EXPECT_EQ(zone(2)->width(), (80 * average + 3) / 4);
    EXPECT_EQ(zone(3)->width(), (120 * average + 3) / 4);
    EXPECT_EQ(zone(4)->width(), (45 * average + 3) / 4);
    const QString date = zone(3)->text(), time = zone(4)->text();
    QStatusTipEvent tip(QStringLiteral("Ajourhold kunder"));
    QApplication::sendEvent(frame->menuBar(), &tip);
    EXPECT_EQ(zone(1)->text(), QStringLiteral("Ajourhold kunder"));
    for (int n = 1; n <= 4; ++n) EXPECT_TRUE(zone(n)->isVisible()) << "zone " << n;
    EXPECT_EQ(zone(3)->text(), date);
    EXPECT_FALSE(zone(4)->text().isEmpty());
    QStatusTipEvent none{QString()};
    QApplication::sendEvent(frame->menuBar(), &none);
    EXPECT_TRUE(zone(1)->text().isEmpty());
    (void)time;
}

// The postal places run on the frame's own thread, in a window of their own; the frame's record
// toolbar pages their list while the rest of the frame waits for them.
TEST_F(Desk, ThePostalPlacesOpenFromTheMenuAndTheRecordToolbarPagesThem) {
    menuItem(frame, QStringLiteral("Fil|Kartotek|Poststeder..."))->trigger();
    QWidget* places = nullptr;
    ASSERT_TRUE(until([&] { return (places = topLevel(QStringLiteral("Poststeder"))) != nullptr; }));
    rv::ui::testing::settle();
    auto* list = places->findChild<QTreeWidget*>();
    ASSERT_NE(list, nullptr);
    auto* records = frame->findChild<QToolBar*>(QStringLiteral("record-toolbar"));
    ASSERT_NE(records, nullptr);
    auto tool = [&](const QString& tip) -> QToolButton* {
        for (auto* b : records->findChildren<QToolButton*>())
            if (b->toolTip() == tip) return b;
        return nullptr;
    };
    QToolButton *nextPage = tool(QStringLiteral("Go to the Next Page")), *firstPage = tool(QStringLiteral("Go to the First Page")),
                *nextRecord = tool(QStringLiteral("Go to the Next Record")), *select = tool(QStringLiteral("Select the Record"));
    ASSERT_TRUE(nextPage && firstPage && nextRecord && select);
    ASSERT_TRUE(until([&] { return nextPage->isEnabled(); })) << "the list offers its steps";
    EXPECT_FALSE(select->isEnabled()) << "Velg is hidden: the list was opened from the menu";
    for (auto* t : frame->findChildren<QToolBar*>()) {
        if (t != records) {
            EXPECT_FALSE(t->isEnabled()) << "the frame's own tools wait for its list";
        }
    }

    // Twelve places by name, ten rows a page: the next page shows the last ten.
    ASSERT_TRUE(until([&] { return list->topLevelItemCount() == 10; }));
    EXPECT_EQ(list->topLevelItem(0)->text(1), QStringLiteral("Bergen"));
    QTest::mouseClick(nextPage, Qt::LeftButton);
    ASSERT_TRUE(until([&] { return list->topLevelItem(0)->text(1) == QStringLiteral("Drammen"); }));
    EXPECT_EQ(list->topLevelItem(9)->text(1), QStringLiteral("Trondheim"));
    QTest::mouseClick(firstPage, Qt::LeftButton);
    ASSERT_TRUE(until([&] { return list->topLevelItem(0)->text(1) == QStringLiteral("Bergen"); }));
    QTest::mouseClick(nextRecord, Qt::LeftButton);
    ASSERT_TRUE(until([&] { return list->currentItem() && list->currentItem()->text(1) == QStringLiteral("Bodø"); }));

    places->close();
    ASSERT_TRUE(until([&] { return topLevel(QStringLiteral("Poststeder")) == nullptr; }));
    rv::ui::testing::settle();
    EXPECT_TRUE(until([&] { return !nextPage->isEnabled(); })) << "the list went, and its offer with it";
}

// The assignment list from the frame's menu, which greys its item while the list is open: the
// user's own assignments of the demo office, the urgent one in red; Enter opens the form, whose
// tab "Opplysninger" shows the assignment's fields; closing it unchanged asks nothing.
TEST_F(Desk, TheAssignmentListAndFormOnTheDemoOffice) {
    QAction* item = menuItem(frame, QStringLiteral("Fil|Kartotek|Oppdrag..."));
    ASSERT_NE(item, nullptr);
    QMdiSubWindow* assignments = open(QStringLiteral("Fil|Kartotek|Oppdrag..."), QStringLiteral("Oversikt Oppdrag"));
    ASSERT_NE(assignments, nullptr);
    EXPECT_TRUE(until([&] { return !item->isEnabled(); })) << "one assignment list at a time";
    auto* list = assignments->widget()->findChild<QTreeWidget*>();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(until([&] { return list->topLevelItemCount() == 2; })) << "the user's own active ones";
    EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("1001"));
    EXPECT_EQ(list->topLevelItem(0)->text(1), QStringLiteral("Årsoppgjør"));
    EXPECT_EQ(list->topLevelItem(0)->foreground(1).color(), QColor(255, 0, 0)) << "due tomorrow";
    EXPECT_NE(list->topLevelItem(1)->foreground(1).color(), QColor(255, 0, 0));

    list->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(list, Qt::Key_Return);
    QMdiSubWindow* form = shown(QStringLiteral("Oppdrag"));
    ASSERT_NE(form, nullptr);
    const QStringList texts = textsOnTab(form, QStringLiteral("Opplysninger"));
    EXPECT_TRUE(texts.contains(QStringLiteral("Årsoppgjør"))) << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("FJELLBAKK"))) << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_LE(form->frameGeometry().height(), area->viewport()->height());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_TRUE(gone(QStringLiteral("Oppdrag"))) << "nothing changed: nothing asked";

    assignments->close();
    ASSERT_TRUE(gone(QStringLiteral("Oversikt Oppdrag")));
    EXPECT_TRUE(until([&] { return item->isEnabled(); }));
}

// A new customer typed into the card through its widgets: the sort name follows the name, the
// country is picked from its list, OK numbers the customer from the office's series (the next
// after the demo's last customer, 3270), and the customer is stored.
TEST_F(Desk, ANewCustomerIsTypedIntoTheCardAndSaved) {
    rv::ui::startThread([] {
        rvdb::KUNKART.clearRecord();
        rvdb::GlobalRequest = 1;
        rv::findProcedure("UPDKUNDE")();
    }, "UPDKUNDE");
    QMdiSubWindow* card = shown(QStringLiteral("Kunder"));
    ASSERT_NE(card, nullptr);
    auto fieldOf = [&](const QString& label) -> QWidget* {
        for (auto* l : card->widget()->findChildren<QLabel*>())
            if (l->text() == label && l->isVisible()) return l->buddy();
        return nullptr;
    };
    auto* name = qobject_cast<QLineEdit*>(fieldOf(QStringLiteral("Navn:")));
    auto* sort = qobject_cast<QLineEdit*>(fieldOf(QStringLiteral("Sort/søkenavn:")));
    auto* phone = qobject_cast<QLineEdit*>(fieldOf(QStringLiteral("Telefon:")));
    auto* country = qobject_cast<QComboBox*>(fieldOf(QStringLiteral("Land:")));
    ASSERT_TRUE(name && sort && phone && country);
    name->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(name, QStringLiteral("Havbris Eiendom AS"));
    sort->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(until([&] { return sort->text() == QStringLiteral("HAVBRIS EI"); })) << sort->text().toStdString();
    phone->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(phone, QStringLiteral("55 10 20 30"));
    country->setFocus(Qt::TabFocusReason);
    const int norway = country->findText(QStringLiteral("Norge"));
    ASSERT_GE(norway, 0);
    while (country->currentIndex() < norway) QTest::keyClick(country, Qt::Key_Down);
    rv::ui::testing::settle();
    QTest::mouseClick(buttonOf(card->widget(), QStringLiteral("OK")), Qt::LeftButton);

    // Each message the save shows is answered, until the card has closed.
    QStringList told;
    auto open = [&] {
        for (QMdiSubWindow* sub : area->subWindowList())
            if (sub->widget() && sub->widget()->windowTitle() == QStringLiteral("Kunder")) return true;
        return false;
    };
    for (int i = 0; i < 5; ++i) {
        QMessageBox* box = nullptr;
        ASSERT_TRUE(until([&] { return (box = rv::ui::testing::messageBox()) != nullptr || !open(); }));
        if (!box) break;
        told << box->text();
        QTest::mouseClick(box->buttons().front(), Qt::LeftButton);
        rv::ui::testing::settle();
    }
    EXPECT_FALSE(open());
    EXPECT_TRUE(told.contains(QStringLiteral("Nummer tildelt : 3271"))) << told.join(QLatin1Char('|')).toStdString();

    using namespace rvdb;
    rvint::TableUse use{KUNKART};
    KUNKART.clearRecord();
    KUN.KUNDENUMMER = 3271;
    ASSERT_EQ(KUNKART.get(KUNKART_Fields::KUNDENR_KEY), 0);
    EXPECT_EQ(KUN.KUNDENAVN.clip(), "Havbris Eiendom AS");
    EXPECT_EQ(KUN.KUNDESORT.clip(), "HAVBRIS EI");
    EXPECT_EQ(KUN.KUNTLF.clip(), "55 10 20 30");
    EXPECT_EQ(KUN.KUNLAND.clip(), "NO");
    EXPECT_EQ(KUN.KUNANSVAR, 12) << "the logged-in employee";
}

// A demo office's company opened in the object form: the header names it and the customer it is
// (the office calls its customers "Kunder"),
// its particulars stand on "Opplysninger", and Avbryt leaves it as it was.
TEST_F(Desk, ADemoObjectOpensInTheObjectForm) {
    rv::ui::startThread([] {
        using namespace rvdb;
        rvint::TableUse use{Objekt};
        Objekt.clearRecord();
        OBJ.ID = 2001;
        Objekt.get(Objekt_Fields::IDKey);
        GlobalRequest = 2;
        rv::findProcedure("UPDOBJEKT")();
    }, "UPDOBJEKT");
    QMdiSubWindow* form = shown(QStringLiteral("Endre navn"));
    ASSERT_NE(form, nullptr);
    QStringList header;
    for (QLineEdit* e : form->widget()->findChildren<QLineEdit*>())
        if (e->isVisible()) header << e->text();
    EXPECT_TRUE(header.contains(QStringLiteral("Fjellbakken Regnskap AS"))) << header.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(header.contains(QStringLiteral("Kunder nr.: 1010"))) << header.join(QLatin1Char('|')).toStdString();
    const QStringList texts = textsOnTab(form, QStringLiteral("Opplysninger"));
    EXPECT_TRUE(texts.contains(QStringLiteral("https://www.fjellbakken.no"))) << texts.join(QLatin1Char('|')).toStdString();
    QTest::mouseClick(buttonOf(form->widget(), QStringLiteral("Avbryt")), Qt::LeftButton);
    ASSERT_TRUE(gone(QStringLiteral("Endre navn")));
}

// A register of the archive from the frame's menu: the archive types of the demo office by name,
// inside the frame; Enter opens the highlighted type's form there too.
TEST_F(Desk, TheArchiveTypesOpenFromTheMenuInsideTheFrame) {
    QMdiSubWindow* types = open(QStringLiteral("Fil|Kartotek|Arkiv|Typer arkivobjekt..."), QStringLiteral("Type Arkivobjekt"));
    ASSERT_NE(types, nullptr);
    EXPECT_EQ(topLevel(QStringLiteral("Type Arkivobjekt")), nullptr) << "a register is no window of its own";
    auto* list = types->widget()->findChild<QTreeWidget*>();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(until([&] { return list->topLevelItemCount() == 3; }));
    QStringList names;
    for (int i = 0; i < list->topLevelItemCount(); ++i) names << list->topLevelItem(i)->text(0);
    EXPECT_EQ(names, (QStringList{QStringLiteral("Arkivboks"), QStringLiteral("Digitalt medium"), QStringLiteral("Perm")}));

    list->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(list, Qt::Key_Return);
    QMdiSubWindow* form = shown(QStringLiteral("Endre"));
    ASSERT_NE(form, nullptr);
    auto* name = form->widget()->findChild<QLineEdit*>();
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), QStringLiteral("Arkivboks"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_TRUE(gone(QStringLiteral("Endre")));
    types->close();
    ASSERT_TRUE(gone(QStringLiteral("Type Arkivobjekt")));
}

// The merge fields from the templates' list: its fields button starts "Velg felt" on a thread of
// its own, inside the frame; the demo office's Word command and the system group give the firm
// name's code, which "Kopier felt" puts on the clipboard.
TEST_F(Desk, TheMergeFieldsOpenFromTheTemplatesAndCopyACode) {
    QMdiSubWindow* templates = open(QStringLiteral("Fil|Styreinfo|Maler..."), QStringLiteral("Maler"));
    ASSERT_NE(templates, nullptr);
    QPushButton* fieldsButton = nullptr;
    for (auto* b : templates->widget()->findChildren<QPushButton*>())
        if (b->toolTip() == QStringLiteral("Vis felter som kan legges inn i maler ved kopier og lim inn")) fieldsButton = b;
    ASSERT_NE(fieldsButton, nullptr);
    QTest::mouseClick(fieldsButton, Qt::LeftButton);
    QMdiSubWindow* fields = shown(QStringLiteral("Velg felt"));
    ASSERT_NE(fields, nullptr);
    auto* commands = fields->widget()->findChild<QComboBox*>();
    auto* list = fields->widget()->findChild<QTreeWidget*>();
    ASSERT_TRUE(commands && list);
    EXPECT_FALSE(list->isEnabled()) << "no command chosen yet";
    const int word = commands->findText(QStringLiteral("Word-felt (odt)"), Qt::MatchStartsWith);
    ASSERT_GE(word, 0);
    commands->setFocus(Qt::MouseFocusReason);
    while (commands->currentIndex() < word) QTest::keyClick(commands, Qt::Key_Down);
    ASSERT_TRUE(until([&] { return list->isEnabled(); }));
    QRadioButton* system = nullptr;
    for (auto* radio : fields->widget()->findChildren<QRadioButton*>())
        if (plain(radio->text()) == QStringLiteral("System")) system = radio;
    ASSERT_NE(system, nullptr);
    system->click();
    int firm = -1;
    ASSERT_TRUE(until([&] {
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->text(1) == QStringLiteral("Firmanavn")) firm = i;
        return firm >= 0;
    })) << "the system group's fields";
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(firm)).center());
    QTest::mouseClick(buttonOf(fields->widget(), QStringLiteral("Kopier felt")), Qt::LeftButton);
    EXPECT_TRUE(until([] { return QGuiApplication::clipboard()->text() == QStringLiteral("{MERGEFIELD SNAVN}"); }))
        << QGuiApplication::clipboard()->text().toStdString();
    fields->close();
    ASSERT_TRUE(gone(QStringLiteral("Velg felt")));
    templates->close();
    ASSERT_TRUE(gone(QStringLiteral("Maler")));
}

TEST_F(Desk, ThePrinterDialogSpeaksNorwegian) {
    menuItem(frame, QStringLiteral("Fil|Skriver oppsett...."))->trigger();
    QPrintDialog* dialog = nullptr;
    ASSERT_TRUE(until([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QPrintDialog*>(w); d && d->isVisible()) dialog = d;
        return dialog != nullptr;
    }));
    QStringList captions;
    for (auto* b : dialog->findChildren<QDialogButtonBox*>())
        for (QAbstractButton* button : b->buttons()) captions << plain(button->text());
    EXPECT_TRUE(captions.contains(QStringLiteral("Avbryt"))) << captions.join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(captions.contains(QStringLiteral("Skriv ut"))) << captions.join(QLatin1Char(',')).toStdString();
    dialog->reject();
    rv::ui::testing::settle();
}

}  // namespace

int main(int argc, char** argv) { return rvapp::testing::runTests(argc, argv); }

// The name list from the frame's menu: the demo office's objects in Sort/søk order inside the
// frame.
TEST_F(Desk, TheNameListOpensFromTheMenuInsideTheFrame) {
    QMdiSubWindow* names = open(QStringLiteral("Fil|Kartotek|Objekt..."), QStringLiteral("Navneliste"));
    ASSERT_NE(names, nullptr);
    auto* list = names->widget()->findChild<QTreeWidget*>();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(until([&] { return list->topLevelItemCount() >= 4; }));
    QStringList shown;
    for (int i = 0; i < list->topLevelItemCount(); ++i) shown << list->topLevelItem(i)->text(3);
    EXPECT_EQ(topLevel(QStringLiteral("Navneliste")), nullptr) << "a register is no window of its own";
    EXPECT_GE(shown.indexOf(QStringLiteral("Per Fjell")), 0);
    EXPECT_LT(shown.indexOf(QStringLiteral("Per Fjell")), shown.indexOf(QStringLiteral("Fjellbakken Regnskap AS")));
    EXPECT_LT(shown.indexOf(QStringLiteral("Havbris Eiendom AS")), shown.indexOf(QStringLiteral("Ingrid Havbris")));
    names->close();
    ASSERT_TRUE(gone(QStringLiteral("Navneliste")));
}

// A task made from the task list of the frame's menu: "Ny" opens the task form, the task's name,
// category, deadline and performer are typed and chosen through its widgets, OK saves it, and the
// list shows it at its deadline, in red (due tomorrow), the task stored with its creator.
TEST_F(Desk, ATaskIsMadeFromTheTaskList) {
    ASSERT_NE(rv::findProcedure("UPDTAS"), nullptr) << "the task form is registered";
    QMdiSubWindow* tasks = open(QStringLiteral("Fil|Kartotek|Oppgave|Oppgaver..."), QStringLiteral("Oppgaver"));
    ASSERT_NE(tasks, nullptr);
    auto* list = tasks->widget()->findChild<QTreeWidget*>();
    ASSERT_NE(list, nullptr);
    rv::ui::testing::settle();
    QTest::mouseClick(buttonOf(tasks->widget(), QStringLiteral("Ny")), Qt::LeftButton);
    QMdiSubWindow* form = shown(QStringLiteral("Ny oppgave"));
    ASSERT_NE(form, nullptr);
    auto fieldOf = [&](const QString& label) { return promptedField(form, label); };
    auto* name = qobject_cast<QLineEdit*>(fieldOf(QStringLiteral("Oppgave:")));
    auto* category = qobject_cast<QComboBox*>(fieldOf(QStringLiteral("Kategori:")));
    auto* deadline = qobject_cast<QLineEdit*>(fieldOf(QStringLiteral("Frist dato:")));
    auto* performer = qobject_cast<QComboBox*>(fieldOf(QStringLiteral("Utføres av:")));
    ASSERT_TRUE(name && category && deadline && performer);
    name->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(name, QStringLiteral("Avstemme bank"));
    category->setFocus(Qt::TabFocusReason);
    ASSERT_GT(category->count(), 0) << "the demo office's task categories";
    QTest::keyClick(category, Qt::Key_Down);
    const int32_t due = rv::today() + 1;
    deadline->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(deadline, QString::fromStdString(rv::format(rv::Dec(due), "@D6")));
    performer->setFocus(Qt::TabFocusReason);
    const int kari = performer->findText(QStringLiteral("Kari Nordmann"));
    ASSERT_GE(kari, 0);
    while (performer->currentIndex() < kari) QTest::keyClick(performer, Qt::Key_Down);
    rv::ui::testing::settle();
    QTest::mouseClick(buttonOf(form->widget(), QStringLiteral("OK")), Qt::LeftButton);
    const QStringList told = answerBoxes();
    ASSERT_TRUE(gone(QStringLiteral("Ny oppgave"))) << told.join(QLatin1Char('|')).toStdString();

    // The list's page was full before (the demo office's methodologies have tasks too): the new
    // task is found among the rows shown, where its deadline puts it.
    QTreeWidgetItem* made = nullptr;
    ASSERT_TRUE(until([&] {
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->text(0) == QStringLiteral("Avstemme bank")) made = list->topLevelItem(i);
        return made != nullptr;
    }));
    EXPECT_EQ(made->text(3), QString::fromStdString(rv::format(rv::Dec(due), "@D6.B")));
    EXPECT_EQ(made->foreground(3).color(), QColor(255, 0, 0)) << "due tomorrow";

    using namespace rvdb;
    rvint::TableUse use{Task};
    bool stored = false;
    Task.table().set(Task_Fields::FristKey);
    while (Task.table().next() == 0)
        if (TAS.NAVN.clip() == "Avstemme bank") {
            stored = true;
            EXPECT_EQ(TAS.FRISTDATO, due);
            EXPECT_EQ(TAS.AKTIVNR, 12);
            EXPECT_EQ(TAS.NYAV, 12) << "the logged-in employee";
            EXPECT_NE(TAS.TKA_ID, 0);
        }
    EXPECT_TRUE(stored);
    tasks->close();
    ASSERT_TRUE(gone(QStringLiteral("Oppgaver")));
}

// The to-do window from the frame's item: its item greyed while it is open, Kari's unfinished
// tasks as performer by deadline on "Oppgaver", one of them marked done through its "Utført"
// (asked, answered Yes), which stores the done stamp and leaves the list.
TEST_F(Desk, ATaskIsMarkedDoneInTheToDoWindow) {
    QAction* item = menuItem(frame, QStringLiteral("Verktøy|Gjøremål..."));
    ASSERT_NE(item, nullptr);
    QMdiSubWindow* todo = open(QStringLiteral("Verktøy|Gjøremål..."), QStringLiteral("Gjøremål for Kari Nordmann"));
    ASSERT_NE(todo, nullptr);
    EXPECT_TRUE(until([&] { return !item->isEnabled(); })) << "one to-do window at a time";
    QTabWidget* tabs = nullptr;
    int tasksTab = -1;
    for (auto* t : todo->widget()->findChildren<QTabWidget*>())
        for (int i = 0; i < t->count(); ++i)
            if (t->tabText(i) == QStringLiteral("Oppgaver")) tabs = t, tasksTab = i;
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(plain(tabs->tabText(tabs->currentIndex())), QStringLiteral("Aktive dokumenter")) << "shown first";
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(tasksTab).center());
    rv::ui::testing::settle();
    ASSERT_TRUE(until([&] { return tabs->currentIndex() == tasksTab; }));
    QWidget* page = tabs->widget(tasksTab);
    auto* list = page->findChild<QTreeWidget*>();
    ASSERT_NE(list, nullptr);
    const QString name = QStringLiteral("Innhente saldobekreftelse");
    // Kari's open tasks: three of her own and two of the audit's methodology, which she performs.
    ASSERT_TRUE(until([&] { return list->topLevelItemCount() == 5; })) << list->topLevelItemCount();
    EXPECT_EQ(list->topLevelItem(0)->text(3), name) << "due tomorrow, first";
    EXPECT_EQ(list->topLevelItem(0)->foreground(2).color(), QColor(255, 0, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(0)).center());
    rv::ui::testing::settle();
    QPushButton* done = buttonOf(page, QStringLiteral("Utført"));
    ASSERT_NE(done, nullptr);
    ASSERT_TRUE(done->isEnabled());
    QTest::mouseClick(done, Qt::LeftButton);
    QMessageBox* box = nullptr;
    ASSERT_TRUE(until([&] { return (box = rv::ui::testing::messageBox()) != nullptr; }));
    EXPECT_EQ(box->text(), QStringLiteral("Skal denne oppgaven settes som utført?"));
    ASSERT_NE(box->button(QMessageBox::Yes), nullptr);
    QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
    rv::ui::testing::settle();
    ASSERT_TRUE(until([&] { return list->topLevelItemCount() == 4; })) << "done, it leaves the unfinished";
    for (int i = 0; i < list->topLevelItemCount(); ++i) EXPECT_NE(list->topLevelItem(i)->text(3), name);

    using namespace rvdb;
    {
        rvint::TableUse use{Task};
        Task.table().clearRecord();
        TAS.ID = 1012;
        ASSERT_EQ(Task.table().get(Task_Fields::ID_Key), 0);
        EXPECT_EQ(TAS.UTFAV, 12) << "the logged-in employee";
        EXPECT_EQ(TAS.UTFDATO, rv::today());
    }
    todo->close();
    ASSERT_TRUE(gone(QStringLiteral("Gjøremål for Kari Nordmann")));
    EXPECT_TRUE(until([&] { return item->isEnabled(); }));
}

// The general methodology of the demo office in the methodology window of the frame's menu: the
// methodology opened by its arrow, a heading chosen by a click, and a task made there through the
// task list's "Ny" and the task form, listed at the heading and stored under it.
TEST_F(Desk, ATaskIsMadeUnderAHeadingOfTheMethodologyTree) {
    QMdiSubWindow* window = open(QStringLiteral("Verktøy|Metodikk.."), QStringLiteral("Metodikk"));
    ASSERT_NE(window, nullptr);
    const QList<QTreeWidget*> lists = window->widget()->findChildren<QTreeWidget*>();
    ASSERT_EQ(lists.size(), 2);
    QTreeWidget* tree = lists[0];
    QTreeWidget* tasks = lists[1];
    auto item = [&](const QString& text) -> QTreeWidgetItem* {
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            if (tree->topLevelItem(i)->text(0).endsWith(text)) return tree->topLevelItem(i);
        return nullptr;
    };
    ASSERT_TRUE(until([&] { return item(QStringLiteral("Årsoppgjør aksjeselskap")) != nullptr; }));
    const int methodologies = tree->topLevelItemCount();
    tree->setFocus();
    tree->setCurrentItem(item(QStringLiteral("Årsoppgjør aksjeselskap")));
    QTest::keyClick(tree, Qt::Key_Right);
    ASSERT_TRUE(until([&] { return tree->topLevelItemCount() == methodologies + 3; }));  // its three level-1 headings
    QTreeWidgetItem* planning = item(QStringLiteral("1 Planlegging - 1 Planlegging"));
    ASSERT_NE(planning, nullptr);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(planning).center());
    ASSERT_TRUE(until([&] { return tasks->topLevelItemCount() == 1; }));  // "Risikovurdering"
    QPushButton* taskNew = nullptr;
    for (auto* b : window->widget()->findChildren<QPushButton*>())
        if (plain(b->text()) == QStringLiteral("Ny") && b->isVisible()) taskNew = b;  // the task list's, the last
    ASSERT_NE(taskNew, nullptr);
    ASSERT_TRUE(until([&] { return taskNew->isEnabled(); })) << "Kari owns the methodology";
    QTest::mouseClick(taskNew, Qt::LeftButton);
    QMdiSubWindow* form = shown(QStringLiteral("Ny oppgave"));
    ASSERT_NE(form, nullptr);
    auto fieldOf = [&](const QString& label) { return promptedField(form, label); };
    auto* name = qobject_cast<QLineEdit*>(fieldOf(QStringLiteral("Oppgave:")));
    auto* category = qobject_cast<QComboBox*>(fieldOf(QStringLiteral("Kategori:")));
    ASSERT_TRUE(name && category);
    name->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(name, QStringLiteral("Vurdere uavhengighet"));
    category->setFocus(Qt::TabFocusReason);
    QTest::keyClick(category, Qt::Key_Down);
    rv::ui::testing::settle();
    QTest::mouseClick(buttonOf(form->widget(), QStringLiteral("OK")), Qt::LeftButton);
    const QStringList told = answerBoxes();
    ASSERT_TRUE(gone(QStringLiteral("Ny oppgave"))) << told.join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(until([&] { return tasks->topLevelItemCount() == 2; }));
    QStringList names;
    for (int i = 0; i < tasks->topLevelItemCount(); ++i) names << tasks->topLevelItem(i)->text(3);
    EXPECT_EQ(names, (QStringList{QStringLiteral("Risikovurdering"), QStringLiteral("Vurdere uavhengighet")}));

    using namespace rvdb;
    rvint::TableUse use{Task};
    bool stored = false;
    Task.table().set(Task_Fields::MET_IDKey);
    while (Task.table().next() == 0)
        if (TAS.NAVN.clip() == "Vurdere uavhengighet") {
            stored = true;
            EXPECT_EQ(rv::Dec(TAS.MET_ID), rv::Dec(2001));
            EXPECT_EQ(rv::Dec(TAS.TN1_ID), rv::Dec(10001));
            EXPECT_EQ(rv::Dec(TAS.TN2_ID), rv::Dec(0));
        }
    EXPECT_TRUE(stored);
    window->close();
    ASSERT_TRUE(gone(QStringLiteral("Metodikk")));
}
