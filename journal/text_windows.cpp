// The library's two ready-made text windows: a grey heading strip with the journal icon and a large
// white heading, and a close button. They fill the frame again after the frame was resized.

#include <string>

#include "core/frame/single_instance.h"
#include "journal/reports.h"
#include "rvdb/globals.h"
#include "runtime/ui/threads.h"
#include "runtime/ui/window.h"

namespace rvjournal {

using namespace rvdb;
using namespace rv::ui;

namespace {

// The row of the single-instance registry that names the window.
const char* const kInstance = "NAVN PÅ PROCEDURE";

constexpr int kGrey = 0xC0C0C0;

// The heading strip: the icon and "Tekst", 12-point bold white on grey.
void heading(Window& w, int height) {
    Container& strip = w.group("").sideBySide();
    strip.setSize(525, height);
    strip.setColors(kNoColor, kGrey);
    strip.image("jour1.ico");
    strip.prompt("Tekst").setFont({"", 12, true}).setColors(0xFFFFFF, kGrey);
}

}  // namespace

void STANDARDVINDU2() {
    GlobalRequest = 0;
    Window w("");
    w.setSize(525, 275);
    heading(w, 17);
    Button& close = w.button("Lukk");
    w.open();
    for (const Event& e : w.events()) {
        if (e.is(EventKind::GainFocus)) w.maximize();  // it follows the frame each time
        else if (e.accepted(close)) break;
    }
    GlobalResponse = 2;
}

void STANDARDVINDU() {
    GlobalRequest = 0;
    const int thread = thisThread();
    Window w("");
    w.setSize(525, 275);
    heading(w, 19);
    Container& left = w.group("");
    left.setColors(kNoColor, kGrey);
    left.setSize(67, 275 - 30);
    Button& close = left.button("&Lukk");
    // The frame's resize time at this window's last resize: only a resize of the frame since then
    // makes it fill the frame again.
    int32_t sized = GLO.Sized_time;
    auto follow = [&] {
        if (GLO.Sized_time == sized) return;
        sized = GLO.Sized_time;
        w.maximize();
    };
    w.open();
    for (const Event& e : w.events()) {
        if (e.user(rvframe::kBringToFront)) w.toFront();
        else if (e.is(EventKind::GainFocus) || e.is(EventKind::LoseFocus)) follow();
        else if (e.accepted(close)) break;
    }
    // Only the row that names this window's thread.
    rvframe::removeInstance(kInstance, thread);
    GlobalResponse = 2;
}

}  // namespace rvjournal
