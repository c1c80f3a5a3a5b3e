#include "runtime/ui/window.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <unistd.h>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "runtime/base/fields.h"
#include "runtime/base/ini.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/base/strings.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/headless.h"
#include "runtime/ui/tests/sample_login.h"
#include "runtime/ui/tests/sample_register.h"
#include "runtime/ui/threads.h"
#include "runtime/ui/ui_state.h"

namespace rv::ui {
namespace {

// ---- a login-like window: a check on OK ----

using samples::Login;
using samples::login;
using samples::loginWindow;

TEST(Window, CaptionsAndTipsReadWithoutTheirHotKeyMarks) {
    const std::pair<const char*, const char*> cases[] = {
        {"&Kunder", "Kunder"}, {"Grupper &Oppdrag...", "Grupper Oppdrag..."}, {"A&&B", "A&B"}, {"&&&Lagre", "&Lagre"},
        {"Skatt & avgift", "Skatt & avgift"}, {"Slutt&", "Slutt&"}, {"", ""},
    };
    Window w("Vindu");
    for (const auto& [caption, plain] : cases) {
        EXPECT_EQ(withoutHotKey(caption), plain) << caption;
        EXPECT_EQ(w.button("").setTip(caption).tip(), plain) << caption;
    }
}

// A window that keeps its place opens where it was left, and stores where the user moved it as it
// closes; one that was never placed stores nothing.
TEST(Window, APlaceKeptInAnIniFileIsRestoredAtOpenAndStoredAtClose) {
    const std::string ini = (std::filesystem::temp_directory_path() / ("rv-place-" + std::to_string(::getpid()) + ".ini")).string();
    std::filesystem::remove(ini);
    Robot r;
    auto run = [&] {
        r.start([&] {
            Window w("Plass");
            w.keepPlace(ini, "Vindu");
            w.prompt("Her");
            for (const Event& e : w.events()) (void)e;
        });
        return r.window("Plass");
    };
    auto w = run();
    EXPECT_FALSE(w.place().known());
    w.close();
    r.settle();
    EXPECT_EQ(rv::getIni("Vindu", "Place", "none", ini), "none");
    w = run();
    w.moveTo({10, 20, 300, 200});
    w.close();
    r.settle();
    EXPECT_EQ(rv::getIni("Vindu", "Place", "", ini), "10,20,300,200");
    w = run();
    EXPECT_EQ(w.place(), (Window::Place{10, 20, 300, 200}));
    w.close();
    r.settle();
    std::filesystem::remove(ini);
    std::filesystem::remove(ini + ".lock");  // the INI writer's lock file, kept beside it
}

TEST(Window, LoginChecksOnOkAndTriesAgain) {
    login = Login{};
    Robot r;
    r.start(loginWindow);
    auto w = r.window("Pålogging");
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.type(login.number, "12");
    EXPECT_EQ(w.shown(login.name), "Kari Nordmann");
    w.type("Passord:", "feil").press("OK");
    auto m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.text(), " Feil brukernr eller passord!");
    EXPECT_EQ(m.caption(), "MELDING");
    EXPECT_EQ(m.icon(), Icon::Exclamation);
    m.answer(button::Ok);
    EXPECT_EQ(w.shown(login.number), "");
    EXPECT_EQ(w.get()->focus(), w.find(login.number));
    auto* number = static_cast<Field*>(w.find(login.number));
    EXPECT_EQ(w.find("Brukernr:"), number);
    {
        RuntimeLock::Hold hold;
        ASSERT_TRUE(number->label());  // declared as a labelled field: its prompt comes first
        EXPECT_EQ(number->label()->text(), "Brukernr:");
    }

    w.type("Brukernr:", "12").type(login.password, "hemmeli").pressDefault();
    EXPECT_TRUE(login.loggedIn);
    EXPECT_TRUE(r.openWindows().empty());
}

TEST(Window, CancelHaltsWithAnExitCode) {
    login = Login{};
    Robot r;
    r.start(loginWindow);
    r.window("Pålogging").press("Avbryt");
    EXPECT_EQ(r.haltCode(), 1);
    EXPECT_TRUE(r.openWindows().empty());
}

// ---- pictures reject what does not fit ----

TEST(Window, EntryRejectsAValueThatDoesNotFitAndKeepsTheFocus) {
    Robot r;
    samples::amounts = {};
    r.start(samples::amountWindow);
    auto w = r.window("Beløp");
    auto& amount = samples::amounts.amount;
    auto& date = samples::amounts.date;
    w.type(amount, "12a");
    EXPECT_EQ(amount, 5);
    EXPECT_EQ(w.shown(amount), "     5");  // shown again as it was
    w.type(amount, "1234567");             // more digits than the picture holds
    w.type(amount, "42");
    w.type(date, "04.03.2003");
    EXPECT_EQ(samples::amounts.seen, (std::vector<std::string>{"rejected", "rejected", "accepted 42"}));
    EXPECT_EQ(date, 73845);
    EXPECT_EQ(w.shown(date), "04.03.2003");
    w.close();
    EXPECT_TRUE(r.openWindows().empty());
}

TEST(Window, TypingStopsAtWhatATextPictureHolds) {
    Robot r;
    samples::amounts = {};
    r.start(samples::amountWindow);
    auto w = r.window("Beløp");
    auto& note = samples::amounts.note;
    {
        RuntimeLock::Hold gui;
        EXPECT_EQ(static_cast<Field*>(w.find(note))->typedLimit(), 5);
        EXPECT_EQ(static_cast<Field*>(w.find(samples::amounts.amount))->typedLimit(), 0);  // a number rejects instead
    }
    w.type(note, "abcdefgh");
    EXPECT_EQ(note.clip(), "abcde");
    EXPECT_EQ(w.shown(note), "abcde");
    w.close();
}

// ---- a list of 50 rows shown 10 at a time, and a form on the same thread ----

TEST(Window, ListShowsAPageAndScrollRequestsReachTheProgram) {
    samples::fillRegister(50);
    auto& reg = samples::reg;
    Robot r;
    r.start(samples::registerBrowse);
    auto w = r.window("Register");
    auto* list = static_cast<List*>(w.findKind(ControlKind::List));
    ASSERT_NE(list, nullptr);
    auto firstCell = [&] {
        RuntimeLock::Hold gui;
        return list->rows().front().cells[1];
    };
    EXPECT_EQ(list->rows().size(), 10u);
    EXPECT_EQ(firstCell(), "Kunde 1");
    w.scroll(list, EventKind::PageDown);
    EXPECT_EQ(firstCell(), "Kunde 11");
    w.scroll(list, EventKind::ScrollDown);
    EXPECT_EQ(firstCell(), "Kunde 12");
    w.scroll(list, EventKind::ScrollBottom);
    EXPECT_EQ(firstCell(), "Kunde 41");
    EXPECT_EQ(list->thumb(), 100);
    w.scroll(list, EventKind::ScrollDrag, 50);
    EXPECT_EQ(firstCell(), "Kunde 21");

    // The form opened from the list blocks the list, and the change reaches the row.
    w.chooseRow(list, 3).press("Endre");
    auto form = r.window("Endre navn");
    ASSERT_TRUE(form.ok()) << r.lastError();
    w.scroll(list, EventKind::PageDown);
    EXPECT_NE(r.lastError().find("blocked"), std::string::npos);
    EXPECT_EQ(firstCell(), "Kunde 21");
    form.type(form.findKind(ControlKind::Entry), "Ny kunde").press("OK");
    EXPECT_EQ(r.lastError(), "");
    EXPECT_EQ(reg.names[22], "Ny kunde");
    {
        RuntimeLock::Hold gui;
        EXPECT_EQ(list->rows()[2].cells[1], "Ny kunde");
    }
    w.close();
}

// ---- a row of one list dragged onto another ----

TEST(Window, ARowDroppedOnAListThatTakesItsDragsReachesTheProgramWithItsSource) {
    Robot r;
    std::vector<std::string> dropped;
    r.start([&] {
        Window w("Plukk");
        List& left = w.list();
        left.column("Nr");
        List& right = w.list();
        right.column("Nr");
        List& other = w.list();  // takes no drops
        other.column("Nr");
        right.acceptDropsFrom(left);
        right.acceptDropsFrom(left);  // once is enough
        left.setRows({{{"10"}}, {{"20"}}, {{"30"}}});
        for (const Event& e : w.events())
            if (e.is(EventKind::Dropped)) {
                dropped.push_back(left.rows()[static_cast<size_t>(e.number() - 1)].cells[0] + (e.dropped(right, left) ? " from left" : " ?"));
                right.setRows({{{left.rows()[static_cast<size_t>(e.number() - 1)].cells[0]}}});
            }
    });
    auto w = r.window("Plukk");
    Control* left = w.findKind(ControlKind::List, 1);
    Control* right = w.findKind(ControlKind::List, 2);
    Control* other = w.findKind(ControlKind::List, 3);
    {
        RuntimeLock::Hold gui;
        EXPECT_EQ(static_cast<List*>(right)->dropSources().size(), 1u);
    }
    w.drop(left, 2, right);
    EXPECT_EQ(r.lastError(), "");
    EXPECT_EQ(w.cells(right, 0), std::vector<std::string>{"20"});
    // Not onto a list that takes no drops from it, not back, not a row the list does not show.
    w.drop(left, 1, other);
    EXPECT_NE(r.lastError().find("no drops"), std::string::npos);
    w.drop(right, 1, left);
    EXPECT_NE(r.lastError().find("no drops"), std::string::npos);
    w.drop(left, 4, right);
    EXPECT_NE(r.lastError().find("no such row"), std::string::npos);
    EXPECT_EQ(dropped, std::vector<std::string>{"20 from left"});
    w.close();
}

// ---- a second procedure on its own thread posts a user event to the first ----

TEST(Window, AnotherThreadPostsAUserEvent) {
    Robot r;
    std::atomic<int> first{0};
    String<20> status;
    first = r.start([&] {
        Window w("Hoved");
        w.entry(status, "@s20").setReadOnly();
        auto& other = w.button("Start");
        for (const Event& e : w.events()) {
            if (e.user(1057)) status = "aktivert";
            if (e.accepted(other)) {
                int me = thisThread();
                startThread([me] {
                    Window second("Andre");
                    for (const Event& e2 : second.events()) {
                        if (e2.is(EventKind::OpenWindow)) postEvent(me, 1057);
                    }
                });
            }
        }
    });
    auto w = r.window("Hoved");
    w.press("Start");
    ASSERT_TRUE(r.window("Andre").ok());
    EXPECT_EQ(w.shown(status), "aktivert");
    EXPECT_EQ(r.openWindows(), (std::vector<std::string>{"Hoved", "Andre"}));
    r.window("Andre").close();
    w.close();
    EXPECT_TRUE(r.openWindows().empty());
}

// ---- the runtime lock: one procedure thread at a time; waiting ones do not block ----

TEST(Window, ProcedureThreadsRunOneAtATimeAndAWaitingOneBlocksNobody) {
    Robot r;
    std::atomic<int> inside{0};
    std::atomic<bool> overlap{false};
    std::atomic<int> done{0};
    auto work = [&] {
        for (int i = 0; i < 20000; ++i) {
            if (++inside > 1) overlap = true;
            --inside;
        }
        ++done;
    };
    // One thread sits in its accept loop the whole time.
    r.start([&] {
        Window w("Venter");
        for (const Event& e : w.events()) {
            if (e.user(1)) work();
        }
    });
    auto waiting = r.window("Venter");
    for (int t = 0; t < 4; ++t) startThread(work);
    waiting.postUser(1);
    ASSERT_TRUE(r.settle());
    EXPECT_EQ(done, 5);
    EXPECT_FALSE(overlap);
    waiting.close();
}

// Threads that have ended are not looked at again: what settling costs does not grow with every
// procedure a long session has run.
TEST(Window, EndedThreadsLeaveTheThreadsThatAreLookedAt) {
    Robot r;
    auto live = [] {
        std::lock_guard lk(detail::mutex());
        return detail::threads().size();
    };
    const size_t before = live();
    std::vector<int> numbers;
    for (int i = 0; i < 3; ++i) numbers.push_back(r.start([] {}));
    ASSERT_TRUE(r.settle());
    EXPECT_EQ(live(), before);
    for (int n : numbers) {
        EXPECT_FALSE(threadRunning(n));
        EXPECT_FALSE(postToThread(n, EventKind::User, 1));
    }
}

// A procedure thread's thread-local state (its tables, the libraries' own) is torn down after the
// thread counts as ended: when the robot is gone, that has happened, so that the process can end
// with no thread still tearing down beneath it.
struct SlowTeardown {
    std::atomic<int>* done = nullptr;
    ~SlowTeardown() {
        if (!done) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        done->fetch_add(1);
    }
};

TEST(Window, NoEndedProcedureThreadIsStillTearingDownWhenTheRobotIsGone) {
    std::atomic<int> tornDown{0};
    {
        Robot r;
        for (int i = 0; i < 3; ++i)
            r.start([&tornDown] {
                thread_local SlowTeardown t;
                t.done = &tornDown;
            });
    }
    EXPECT_EQ(tornDown.load(), 3);
}

TEST(Window, ControlsOnHiddenTabsOrDisabledCannotBeReached) {
    Robot r;
    String<10> a, b;
    Byte flag = 0;
    r.start([&] {
        Window w("Ark");
        Sheet& s = w.sheet();
        Container& one = s.tab("Første");
        one.entry(a, "@s10");
        Container& two = s.tab("Andre");
        two.entry(b, "@s10");
        auto& c = w.check("Aktiv", flag);
        c.disable();
        for (const Event& e : w.events()) {
            if (e.newSelection(s)) c.enable();
        }
    });
    auto w = r.window("Ark");
    w.type(b, "x");
    EXPECT_NE(r.lastError().find("cannot be reached"), std::string::npos);
    w.tick(flag, true);
    EXPECT_EQ(flag, 0);
    w.chooseTab("Andre").type(b, "x").tick(flag, true);
    EXPECT_EQ(b, "x");
    EXPECT_EQ(flag, 1);
    w.close();
}

// A wizard's tabs are turned by the program alone: the user's choice of a tab is refused, and the
// controls of the other pages stay out of reach until the program shows them.
TEST(Window, AWizardSheetTurnsOnlyWhenTheProgramChoosesATab) {
    Robot r;
    String<10> a, b;
    r.start([&] {
        Window w("Veiviser");
        Sheet& s = w.sheet().wizard();
        s.tab("1. Velkommen").entry(a, "@s10");
        s.tab("2. Angi kilde").entry(b, "@s10");
        auto& next = w.button("&Neste>");
        for (const Event& e : w.events())
            if (e.accepted(next)) s.select(2);
    });
    auto w = r.window("Veiviser");
    w.chooseTab("2. Angi kilde");
    EXPECT_NE(r.lastError().find("wizard"), std::string::npos) << r.lastError();
    EXPECT_EQ(w.shown(w.findKind(ControlKind::Sheet)), "1. Velkommen");
    w.type(b, "x");
    EXPECT_NE(r.lastError().find("cannot be reached"), std::string::npos);
    w.press("&Neste>").type(b, "x");
    EXPECT_EQ(w.shown(w.findKind(ControlKind::Sheet)), "2. Angi kilde");
    EXPECT_EQ(b, "x");
    w.type(a, "y");
    EXPECT_NE(r.lastError().find("cannot be reached"), std::string::npos) << "the first page is out of reach now";
    w.close();
}

TEST(Window, TimersAndAcceptAll) {
    Robot r;
    int ticks = 0;
    String<5> x = "a", y = "b";
    std::vector<std::string> order;
    r.start([&] {
        Window w("Klokke");
        w.setTimer(100);
        auto& ex = w.entry(x, "@s5");
        auto& ey = w.entry(y, "@s5");
        auto& ok = w.button("OK");
        for (const Event& e : w.events()) {
            if (e.is(EventKind::Timer)) ++ticks;
            if (e.accepted(ok)) w.acceptAll();
            if (e.accepted(ex)) order.push_back("x");
            if (e.accepted(ey)) {
                order.push_back("y");
                if (y == "stop") w.select(ey);
            }
            if (e.is(EventKind::Completed)) order.push_back("done");
        }
    });
    auto w = r.window("Klokke");
    r.advanceClock(250);
    EXPECT_EQ(ticks, 2);
    w.press("OK");
    EXPECT_EQ(order, (std::vector<std::string>{"x", "y", "done"}));
    order.clear();
    w.type(y, "stop");
    order.clear();
    w.press("OK");
    EXPECT_EQ(order, (std::vector<std::string>{"x", "y"}));  // stopped before Completed
    w.close();
}

// Windows' colour numbers (blue, green, red from the high byte down) read as the controls' RGB.
TEST(WindowsColour, TheBytesTurnAround) {
    const struct {
        long windows;
        int rgb;
    } cases[] = {{255, 0xFF0000},          {12632256, 0xC0C0C0}, {0, 0x000000},  {0xFF0000, 0x0000FF},
                 {0x00FF00, 0x00FF00},     {0x123456, 0x563412}, {0xFFFFFF, 0xFFFFFF}, {-1, kNoColor},
                 {-2147483647L, kNoColor}, {0x7F123456, 0x563412}};
    for (const auto& c : cases) EXPECT_EQ(windowsColour(c.windows), c.rgb) << c.windows;
    static_assert(windowsColour(255) == 0xFF0000);
}

}  // namespace
}  // namespace rv::ui
