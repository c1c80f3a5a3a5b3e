/*
 * Gives both search windows their common entries, left panel and search run. SearchEntries ties
 * its fields to its own members, and settings() turns those into the finder's settings. runFinder
 * then walks the files on a second thread while the calling thread serves the cancel window. The
 * walk borrows the finder, the settings and the cancel flag by reference, so runFinder must not
 * return before the walk has reported its end.
 */
#include "docsearch/find/search.h"

#include <atomic>

#include "docsearch/find/program.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/base/text.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/threads.h"

namespace rvfind {

using rv::ui::EventKind;

namespace {
constexpr int kWalkEnded = 1;
}

SearchEntries::SearchEntries(rv::ui::Window& w) : w_(w) {
    w.field("Søk etter ord/setning:", text_, "@s200");
    and_ = &w.button("OG");
    or_ = &w.button("ELLER");
    w.field("Dato fra:", from_, "@d6.B");
    w.field("Dato til:", to_, "@d6.B");
    w.check("Søk bare i eksisterende liste", same_);
    w.check("Tøm ikke listen mellom søkene", keep_);
    start_ = &w.button("Start søk");
    start_->setIcon("find.ico");
}

// The text is clipped first so the marker follows the last word directly: "faktura" and "OG" give
// "faktura[+]".
bool SearchEntries::handle(const rv::ui::Event& e) {
    if (!e.accepted(*and_) && !e.accepted(*or_)) return false;
    text_ = rv::clipped(text_) + (e.accepted(*and_) ? "[+]" : "[-]");
    w_.display();
    return true;
}

rv::office::FindSettings SearchEntries::settings(const std::string& folder, const std::string& patterns) {
    rv::office::FindSettings s;
    s.folder = folder;
    s.patterns = patterns;
    s.search = rv::clipped(text_);
    s.dateFrom = from_;
    s.dateTo = to_;
    s.same = same_ == 1;
    s.keep = keep_ == 1;
    lastSearch_ = s.search;
    enableMarkers();
    return s;
}

void SearchEntries::untickSame() {
    same_ = 0;
    w_.display();
}

// Both markers' buttons are off while the last search used a marker.
void SearchEntries::enableMarkers() {
    // Judged by the last search, not by what is being typed: "faktura[+]mars" turns both buttons
    // off, and they come back when a search without a marker is started.
    const bool marked = lastSearch_.find("[+]") != std::string::npos || lastSearch_.find("[-]") != std::string::npos;
    and_->enable(!marked);
    or_->enable(!marked);
}

SearchPanel searchPanel(rv::ui::Window& w, const char* section, const char* own) {
    w.keepPlace(kIni, section);
    w.setSize(527, 302);
    auto& panel = w.group("");
    auto& show = panel.button("&Vis");
    auto& button = panel.button(own);
    auto& clear = panel.button("&Tøm liste");
    return {show, button, clear, panel.button("Søketips")};
}

void runFinder(rv::office::Finder& finder, const rv::office::FindSettings& s, const std::string& waitText) {
    rv::ui::Window w("Søker");
    w.setSize(150, 30);
    w.prompt(waitText);
    auto& cancelButton = w.button("Avbryt");
    w.alertKey(rv::ui::key::Escape);
    w.open();
    rv::ui::BusyCursor busy;
    std::atomic<bool> cancel{false};
    // Taken here because inside the lambda it would be the walk's own number.
    const int caller = rv::ui::thisThread();
    bool ended = false;
    rv::ui::startThread(
        [&finder, &s, &cancel, caller] {
            {
                rv::RuntimeLock::Yield walking;  // the files are read without the runtime lock
                finder.run(s, &cancel);
            }
            // Posted after the inner block, when the runtime lock has been taken back.
            rv::ui::postEvent(caller, kWalkEnded);
        },
        "FINDER");
    for (const rv::ui::Event& e : w.events()) {
        if (e.is(EventKind::User) && e.number() == kWalkEnded) {
            // Set before the close, so that the CloseWindow event that follows is not taken for a
            // cancel and the window held open.
            ended = true;
            w.close();
        } else if (e.accepted(cancelButton) || e.is(EventKind::AlertKey)) {
            // Only raises the flag; the window stays until the walk has seen it and posted
            // kWalkEnded.
            cancel = true;
        } else if (e.is(EventKind::CloseWindow) && !ended) {
            cancel = true;
            w.keepOpen();  // the walk holds the finder until it has ended
        }
    }
}

std::string foundCount(size_t rows, const rv::office::Finder& finder) {
    std::string text = std::to_string(rows);
    if (finder.skipped()) text += "  (hoppet over: " + std::to_string(finder.skipped()) + ")";
    return text;
}

}  // namespace rvfind
