#include "runtime/ui/record_toolbar.h"

#include <map>
#include <mutex>

#include "runtime/ui/ui_state.h"
#include "runtime/ui/window.h"

namespace rv::ui {
namespace {

struct Offered {
    int thread = 0;
    uint64_t window = 0;
    int target = 0;  // the target's control id
    RecordOffer offer;
};

// The buttons, the offers and the focus. The runtime lock orders the callers; the mutex keeps the
// maps whole for a backend that asks at the same time.
struct Records {
    std::mutex m;
    Window* frame = nullptr;
    std::array<Button*, kRecordActions> buttons{};
    std::array<std::string, kRecordActions> ownTips;
    std::map<uint64_t, Offered> offers;  // by window serial
    uint64_t focused = 0;                // the window that last gained the focus, the frame aside
    bool showing = false;                // the buttons show `shown` (else their own state)
    RecordOffer shown;
};

Records& records() {
    static auto* r = new Records;  // never destroyed: windows of ending threads still tell it
    return *r;
}

// The buttons as the focused window's offer says (disabled with their own tips when it offers
// nothing). Outside the mutex: showing them tells the backend.
void show() {
    Records& r = records();
    Window* frame = nullptr;
    RecordOffer offer;
    std::array<Button*, kRecordActions> buttons{};
    std::array<std::string, kRecordActions> ownTips;
    {
        std::lock_guard lk(r.m);
        if (!r.frame) return;
        auto it = r.offers.find(r.focused);
        if (it != r.offers.end()) offer = it->second.offer;
        if (r.showing && offer == r.shown) return;
        r.showing = true;
        r.shown = offer;
        frame = r.frame;
        buttons = r.buttons;
        ownTips = r.ownTips;
    }
    for (int i = 0; i < kRecordActions; ++i) {
        if (!buttons[i]) continue;
        buttons[i]->enable(offer.enabled[i]);
        buttons[i]->setTip(offer.tips[i].empty() ? ownTips[i] : offer.tips[i]);
    }
    frame->display();
}

}  // namespace

Button& recordButton(Button& b, RecordAction a) {
    Records& r = records();
    {
        std::lock_guard lk(r.m);
        if (r.frame != &b.window()) {
            r.buttons = {};
            r.frame = &b.window();
        }
        r.buttons[static_cast<int>(a)] = &b;
        r.ownTips[static_cast<int>(a)] = b.tip();
        r.showing = false;
    }
    b.disable();
    return b;
}

int recordActionOf(const Control& c) {
    Records& r = records();
    std::lock_guard lk(r.m);
    if (&c.window() != r.frame) return -1;
    for (int i = 0; i < kRecordActions; ++i)
        if (r.buttons[i] == &c) return i;
    return -1;
}

void offerRecords(Window& w, const RecordOffer& offer) {
    Records& r = records();
    {
        std::lock_guard lk(r.m);
        Offered& o = r.offers[w.serial()];
        o.thread = w.thread();
        o.window = w.serial();
        o.target = offer.target ? offer.target->id() : 0;
        o.offer = offer;
        if (r.focused != w.serial()) return;
    }
    show();
}

void withdrawRecords(Window& w) {
    Records& r = records();
    {
        std::lock_guard lk(r.m);
        if (r.offers.erase(w.serial()) == 0 || r.focused != w.serial()) return;
    }
    show();
}

namespace detail {

void recordsFocus(Window& w) {
    if (w.isApplicationFrame()) return;
    {
        std::lock_guard lk(records().m);
        records().focused = w.serial();
    }
    show();
}

bool routeRecordPress(const Control& c) {
    const int action = recordActionOf(c);
    if (action < 0) return false;
    Offered target;
    {
        Records& r = records();
        std::lock_guard lk(r.m);
        auto it = r.offers.find(r.focused);
        if (it == r.offers.end() || !it->second.offer.enabled[action] || !it->second.target) return true;
        target = it->second;
    }
    UiThread* t;
    {
        std::lock_guard lk(mutex());
        t = find(target.thread);
        if (!t || t->state == UiThread::State::Done) return true;
        t->queue.push_back({target.window, EventKind::RecordPress, target.target, action, false});
    }
    t->wake.notify_one();  // a thread stays registered by its number: t stays
    return true;
}

void recordsForget(Window& w) {
    Records& r = records();
    bool wasShown = false;
    {
        std::lock_guard lk(r.m);
        if (r.frame == &w) {
            r.frame = nullptr;
            r.buttons = {};
            r.showing = false;
        }
        r.offers.erase(w.serial());
        wasShown = r.focused == w.serial();
    }
    if (wasShown) show();
}

}  // namespace detail
}  // namespace rv::ui
