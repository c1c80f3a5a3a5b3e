// The two text windows: they open with their heading and close button, fill the frame again after
// a resize of the frame (STANDARDVINDU only then, STANDARDVINDU2 each time it gains the focus),
// and STANDARDVINDU's close removes only the registry row that names its own thread.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/frame/single_instance.h"
#include "journal/reports.h"
#include "journal/tests/journal_office.h"
#include "runtime/base/runtime_lock.h"

namespace rvjournal::testing {
namespace {

using rv::ui::Robot;
using V = std::vector<std::string>;

int maximized(Robot::WindowRef& w) {
    rv::RuntimeLock::Hold lock;
    return w.get()->maximizeRequests();
}

V registry() {
    V out;
    rv::RuntimeLock::Hold lock;
    auto& q = GLO.Thread_QUE;
    for (int i = 1; i <= q.count(); ++i)
        if (q.get(i)) out.push_back(q.entry.TQUE_PROCEDURE.clip() + "/" + std::to_string(static_cast<int>(q.entry.TQUE_THREAD)));
    return out;
}

TEST(TextWindows, TheyFollowAResizeOfTheFrame) {
    JournalOffice office;
    const struct Case {
        void (*window)();
        const char* close;
        int onFocusWithoutResize;  // maximised on gaining the focus without a resize of the frame
    } cases[] = {{STANDARDVINDU, "&Lukk", 0}, {STANDARDVINDU2, "Lukk", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.close);
        GLO.Sized_time = 100;
        Robot r;
        r.start(c.window);
        auto w = r.window("");
        ASSERT_TRUE(w.ok()) << r.lastError();
        EXPECT_TRUE(w.visible("Tekst"));
        const int opened = maximized(w);
        // The focus goes to a window of another thread, and comes back.
        auto away = [&] {
            {
                rv::RuntimeLock::Hold lock;
                w.get()->postFocus(false);
            }
            r.settle();
        };
        away();
        w.activate();
        EXPECT_EQ(maximized(w), opened + c.onFocusWithoutResize);
        away();
        GLO.Sized_time = 200;  // the frame was resized while the window was behind
        w.activate();
        EXPECT_EQ(maximized(w), opened + c.onFocusWithoutResize + 1);
        w.press(c.close);
        r.settle();
        EXPECT_TRUE(r.openWindows().empty()) << ::testing::PrintToString(r.openWindows());
    }
}

TEST(TextWindows, ClosingRemovesOnlyTheRowOfItsOwnThread) {
    JournalOffice office;
    const struct Case {
        bool own;  // the row "NAVN PÅ PROCEDURE" names the window's thread
        V after;
    } cases[] = {{true, {"TBLJournal/7"}}, {false, {"TBLJournal/7", "NAVN PÅ PROCEDURE/9"}}};
    for (const Case& c : cases) {
        GLO.Thread_QUE.clear();
        Robot r;
        const int thread = r.start(STANDARDVINDU);
        auto w = r.window("");
        ASSERT_TRUE(w.ok());
        {
            rv::RuntimeLock::Hold lock;
            rvframe::addInstance("TBLJournal", 7);
            rvframe::addInstance("NAVN PÅ PROCEDURE", c.own ? thread : 9);
        }
        const int front = [&] {
            rv::RuntimeLock::Hold lock;
            return w.get()->frontRequests();
        }();
        w.postUser(rvframe::kBringToFront);
        {
            rv::RuntimeLock::Hold lock;
            EXPECT_EQ(w.get()->frontRequests(), front + 1);
        }
        w.press("&Lukk");
        r.settle();
        EXPECT_EQ(registry(), c.after);
    }
    GLO.Thread_QUE.clear();
}

}  // namespace
}  // namespace rvjournal::testing
