// The frame's record toolbar: its buttons show the offer of the window that has the focus and
// send their presses to that window's thread, also while the frame's own thread is busy in it.
#include "runtime/ui/record_toolbar.h"

#include <gtest/gtest.h>

#include <mutex>
#include <utility>
#include <string>
#include <vector>

#include "runtime/base/runtime_lock.h"
#include "runtime/ui/headless.h"
#include "runtime/ui/threads.h"
#include "runtime/ui/window.h"

namespace rv::ui {
namespace {

// What the list windows heard from the toolbar: "<title> <action>".
struct Heard {
    std::mutex m;
    std::vector<std::string> presses;
    void add(const std::string& s) {
        std::lock_guard lk(m);
        presses.push_back(s);
    }
    std::vector<std::string> take() {
        std::lock_guard lk(m);
        return std::exchange(presses, {});
    }
};
Heard heard;

constexpr int kOpenListHere = 7001;
const char* const kNames[] = {"Insert", "Change", "Delete", "Select", "LastPage", "FirstPage", "NextPage",
                              "PriorPage", "NextRecord", "PriorRecord", "Locate", "History", "Help"};

// A list window that offers the record steps, with Insert while its Ny is enabled; "Av" disables
// Ny and offers again.
void listWindow(const std::string& title) {
    Window w(title);
    List& list = w.list();
    Button& ny = w.button("&Ny");
    Button& off = w.button("Av");
    auto offer = [&] {
        RecordOffer o;
        o.target = &list;
        o.on(RecordAction::NextRecord) = o.on(RecordAction::PriorRecord) = true;
        o.on(RecordAction::Insert) = ny.enabled();
        o.tip(RecordAction::NextRecord) = "Neste i " + title;
        offerRecords(w, o);
    };
    for (const Event& e : w.events()) {
        if (e.is(EventKind::OpenWindow)) offer();
        else if (e.accepted(off)) {
            ny.disable();
            offer();
        } else if (e.is(EventKind::RecordPress, list)) {
            heard.add(title + " " + kNames[e.number()]);
        }
    }
}

// The frame: a record toolbar of two buttons; a user event opens a list on its own thread.
void frameWindow() {
    Window w("Ramme");
    w.applicationFrame();
    for (auto [action, tip] : {std::pair{RecordAction::NextRecord, "Neste post"}, std::pair{RecordAction::Insert, "Ny post"}}) {
        Button& b = w.toolbar().button("");
        b.setTip(tip);
        recordButton(b, action);
    }
    for (const Event& e : w.events())
        if (e.user(kOpenListHere)) listWindow("Rammens liste");
}

struct Toolbar {
    Robot::WindowRef frame;
    Control* next;
    Control* insert;

    bool enabled(Control* c) const {
        RuntimeLock::Hold lock;
        return c->enabled();
    }
    std::string tip(Control* c) const {
        RuntimeLock::Hold lock;
        return c->tip();
    }
};

Toolbar frameOf(Robot& r) {
    r.start(frameWindow);
    auto f = r.window("Ramme");
    return Toolbar{f, f.findKind(ControlKind::Button, 1), f.findKind(ControlKind::Button, 2)};
}

TEST(RecordToolbar, FollowsTheFocusFromWindowToWindowAcrossThreads) {
    heard.take();
    Robot r;
    Toolbar t = frameOf(r);
    ASSERT_TRUE(t.frame.ok()) << r.lastError();
    EXPECT_FALSE(t.enabled(t.next)) << "nothing offers yet";
    EXPECT_EQ(t.tip(t.next), "Neste post");

    r.start([] { listWindow("Liste A"); });
    auto a = r.window("Liste A");
    EXPECT_TRUE(t.enabled(t.next));
    EXPECT_TRUE(t.enabled(t.insert));
    EXPECT_EQ(t.tip(t.next), "Neste i Liste A");
    EXPECT_EQ(t.tip(t.insert), "Ny post") << "an offer without a tip keeps the button's own";
    t.frame.press(t.next).press(t.insert);
    EXPECT_EQ(heard.take(), (std::vector<std::string>{"Liste A NextRecord", "Liste A Insert"}));

    r.start([] { listWindow("Liste B"); });  // opened last: it has the focus
    auto b = r.window("Liste B");
    b.press("Av");
    EXPECT_FALSE(t.enabled(t.insert)) << "the state follows the offer as it changes";
    t.frame.press(t.next);
    t.frame.press(t.insert);
    EXPECT_FALSE(r.lastError().empty()) << "a disabled button takes no press";
    EXPECT_EQ(heard.take(), (std::vector<std::string>{"Liste B NextRecord"}));

    a.activate();
    EXPECT_TRUE(t.enabled(t.insert));
    EXPECT_EQ(t.tip(t.next), "Neste i Liste A");
    t.frame.activate();  // the frame taking the focus (a click on its toolbar) leaves the target as it was
    t.frame.press(t.next);
    EXPECT_EQ(heard.take(), (std::vector<std::string>{"Liste A NextRecord"}));

    a.close();
    r.settle();
    EXPECT_FALSE(t.enabled(t.next)) << "the focused window went, and its offer with it";
    EXPECT_EQ(t.tip(t.next), "Neste post");
    b.activate();
    EXPECT_TRUE(t.enabled(t.next));
    b.close();
    t.frame.close();
    r.settle();
}

TEST(RecordToolbar, DrivesAListThatCoversTheFrameOnTheFramesOwnThread) {
    heard.take();
    Robot r;
    Toolbar t = frameOf(r);
    t.frame.postUser(kOpenListHere);
    auto list = r.window("Rammens liste");
    ASSERT_TRUE(list.ok()) << r.lastError();
    EXPECT_FALSE(t.frame.get()->active()) << "the frame waits for its list";
    t.frame.press(t.next);
    EXPECT_TRUE(r.lastError().empty()) << r.lastError();
    EXPECT_EQ(heard.take(), (std::vector<std::string>{"Rammens liste NextRecord"}));
    list.close();
    r.settle();
    EXPECT_FALSE(t.enabled(t.next));
    t.frame.close();
    r.settle();
}

}  // namespace
}  // namespace rv::ui
