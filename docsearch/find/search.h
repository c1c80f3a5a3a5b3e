#pragma once
// What the document search and the file search share: the entries of a search ("Søk etter
// ord/setning:" with "OG" and "ELLER", the dates, the two check boxes, "Start søk"), and the run of
// the finder off the window's thread, under a small window whose "Avbryt" (or Esc) cancels it.

#include <string>

#include "runtime/office/finder.h"
#include "runtime/ui/window.h"

namespace rvfind {

class SearchEntries {
public:
    // Adds the entries to `w`, after the window's own ones.
    explicit SearchEntries(rv::ui::Window& w);

    // Handles the event when it is one of the entries' ("OG", "ELLER"); true when it was.
    bool handle(const rv::ui::Event& e);
    bool startPressed(const rv::ui::Event& e) const { return e.accepted(*start_); }
    // The settings of a search over `folder` with `patterns` (the text clipped). Also remembers the
    // text for the markers' buttons.
    rv::office::FindSettings settings(const std::string& folder, const std::string& patterns);
    // "Søk bare i eksisterende liste" unticked ("&Tøm liste").
    void untickSame();
    bool same() const { return same_ == 1; }

private:
    void enableMarkers();
    rv::ui::Window& w_;
    std::string text_, lastSearch_;
    int32_t from_ = 0, to_ = 0;
    int same_ = 0, keep_ = 0;
    rv::ui::Button *and_ = nullptr, *or_ = nullptr, *start_ = nullptr;
};

// A search window's place (kept in RVFIND.INI under `section`), size, and its left panel: "&Vis",
// the window's own button `own`, "&Tøm liste" and "Søketips".
struct SearchPanel {
    rv::ui::Button &show, &own, &clear, &tips;
};
SearchPanel searchPanel(rv::ui::Window& w, const char* section, const char* own);

// Runs the finder on a thread of its own with the runtime lock given up, while a small window shows
// `waitText` and "Avbryt"; returns when the walk has ended (cancelled: the rows found so far).
void runFinder(rv::office::Finder& finder, const rv::office::FindSettings& s, const std::string& waitText);

// The count shown under a list: the number of rows, and the files the last search passed over.
std::string foundCount(size_t rows, const rv::office::Finder& finder);

}  // namespace rvfind
