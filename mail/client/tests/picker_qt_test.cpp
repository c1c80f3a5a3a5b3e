// The recipient picker over real widgets: a row of the object list pressed and dragged with the
// mouse, dropped on the chosen list, and the list returned by OK.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <atomic>
#include <vector>

#include "data/integrity/tableuse.h"
#include "mail/client/picker.h"
#include "mail/programs/tests/mail_user.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/storage/tests/test_tables.h"
#include "runtime/ui/qt/tests/qt_testing.h"
#include "runtime/ui/threads.h"

namespace rvmail {
namespace {

using namespace rvdb;
using rv::ui::testing::settle;
using rv::ui::testing::topLevel;
using rv::ui::testing::until;

// The drag a list starts (its child QDrag), caught when it is made: the offscreen platform carries
// no drag itself, so the test hands its data to the list it is dropped on, as the window system
// would.
// (The child is told while it is being made, a QObject still: it is cast once the drag is done.)
class DragCatcher : public QObject {
public:
    std::vector<QPointer<QObject>> children;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::ChildAdded) children.emplace_back(static_cast<QChildEvent*>(e)->child());
        return false;
    }
    QDrag* drag() const {
        for (const QPointer<QObject>& c : children)
            if (auto* d = qobject_cast<QDrag*>(c.data())) return d;
        return nullptr;
    }
};

// The window's lists in the order they were declared (objectName "control-<id>"): the object list
// first, the chosen list last.
std::vector<QTreeWidget*> listWidgets(QWidget* top) {
    std::vector<std::pair<int, QTreeWidget*>> lists;
    for (QTreeWidget* l : top->findChildren<QTreeWidget*>())
        if (l->objectName().startsWith(QStringLiteral("control-"))) lists.emplace_back(l->objectName().mid(8).toInt(), l);
    std::sort(lists.begin(), lists.end());
    std::vector<QTreeWidget*> out;
    for (const auto& [id, l] : lists) out.push_back(l);
    return out;
}

void addObject(long id, const char* name, const char* email, const char* sort) {
    rvint::TableUse use{Objekt};
    Objekt.table().clearRecord();
    OBJ.ID = id;
    OBJ.NAVN = name;
    OBJ.EPOST = email;
    OBJ.SORT = sort;
    ASSERT_EQ(Objekt.table().add(), 0);
}

TEST(PickerQt, ARowDraggedFromTheObjectListIsAdded) {
    rv::storage::testing::DataFolder folder;
    testing::logInMailUser(12);
    addObject(1, "Ola Nordmann", "Ola@Example.no", "NORDMANN");
    addObject(2, "Per Hansen", "per@example.no", "HANSEN");
    static std::atomic<bool> done{false};
    static std::string result;
    rv::ui::startThread([] {
        GLO.TMP_ID = 0;
        result = SENDTOWIN("kari@x.no|#0#|");
        rv::storage::closeThreadStorage();
        done = true;
    });
    QWidget* top = nullptr;
    ASSERT_TRUE(until([&] { return (top = topLevel(QStringLiteral("Velg navn"))) != nullptr; }));
    ASSERT_TRUE(settle());
    const std::vector<QTreeWidget*> lists = listWidgets(top);
    ASSERT_GE(lists.size(), 2u);
    QTreeWidget* objects = lists.front();
    QTreeWidget* chosen = lists.back();
    ASSERT_TRUE(until([&] { return objects->topLevelItemCount() == 2 && chosen->topLevelItemCount() == 1; }));
    EXPECT_EQ(objects->topLevelItem(1)->text(0).toStdString(), "Ola Nordmann");

    // The second row pressed and moved further than a drag's start distance.
    DragCatcher catcher;
    objects->installEventFilter(&catcher);
    const QPoint from = objects->visualItemRect(objects->topLevelItem(1)).center();
    QTest::mousePress(objects->viewport(), Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, from + QPoint(QApplication::startDragDistance() + 20, 0),
                     objects->viewport()->mapToGlobal(from + QPoint(QApplication::startDragDistance() + 20, 0)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(objects->viewport(), &move);
    QTest::mouseRelease(objects->viewport(), Qt::LeftButton, {}, from);
    QDrag* drag = catcher.drag();
    ASSERT_NE(drag, nullptr) << "the row was dragged";
    const QMimeData* data = drag->mimeData();
    ASSERT_NE(data, nullptr);

    // Dropped on the chosen list: enter, move and drop as the window system delivers them.
    const QPoint onto = chosen->viewport()->rect().center();
    QDragEnterEvent enter(onto, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(chosen->viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted()) << "the chosen list takes the object list's rows";
    QDragMoveEvent over(onto, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(chosen->viewport(), &over);
    QDropEvent drop(QPointF(onto), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(chosen->viewport(), &drop);
    ASSERT_TRUE(until([&] { return chosen->topLevelItemCount() == 2; }));
    EXPECT_EQ(chosen->topLevelItem(1)->text(0).toStdString(), "Ola Nordmann <ola@example.no>");

    for (QAbstractButton* b : top->findChildren<QAbstractButton*>())
        if (b->isVisible() && b->text() == QStringLiteral("OK")) b->click();
    ASSERT_TRUE(until([&] { return done.load(); }));
    EXPECT_EQ(result, "kari@x.no|#0#|; Ola Nordmann <ola@example.no>|#1#|");
}

}  // namespace
}  // namespace rvmail
