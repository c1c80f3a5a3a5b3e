#pragma once
// Small program-wide services of RVTM: text for an SQL literal and for XML content, the language
// hook of the start, and the animation its long-running windows show while they work.

#include <functional>
#include <string>
#include <string_view>

#include "runtime/ui/animation.h"

namespace rvtm {

// The text made fit to stand between apostrophes in an SQL literal: cut to 8000 characters and
// its trailing blanks, every run of apostrophes of odd length given one more (an even run counts
// as doubled already). No statement of this program is built with it: every value is bound.
std::string SQL_QUOTE(std::string_view text);

// The first `length` characters of the text (Windows-1252, one byte a character) without their
// trailing blanks, escaped for XML content: " & ' < > as entities; the control characters that no
// XML document may hold (all below a blank but tab, line feed and carriage return) are dropped.
// It stops once the output has 250 characters or more.
std::string XML_ESCAPE(long length, std::string_view text);

// The language hook of the start: nothing for "ENG", "NOR", "SWE" or any other code.
void SET_LANGUAGE(std::string_view code);

// The animation of RVTM's long-running windows (runtime/ui/animation.h) and the program's two clips.
using rv::ui::SysAniClass;
inline constexpr const char* TRANSDATA_AVI = "transdata.gif";  // the transfers, exports and updates
inline constexpr const char* SCANBASE_AVI = "scanbase.gif";    // the outside register's browse

// The window of a long run that a timer drives (the object update, the ERP batch input): its
// text and "Vennligst vent...", a phase label when asked for, a progress bar, the counts "Antall
// poster å oppdatere:" and "Antall oppdatert:", the animation TRANSDATA_AVI, and a hidden start
// button that the window presses itself once open. Then `start` runs (false: the window closes
// at once); then every hundredth of a second `tick` does a tick's work, fills the progress and
// says whether there is more; at the end the window closes. The busy cursor is on meanwhile.
struct TickProgress {
    long total = 0, done = 0;
    std::string phase;  // the label's text
};
void runTickWindow(const char* title, const char* place, const char* text, bool withPhase, const std::function<bool()>& start,
                   const std::function<bool(TickProgress&)>& tick);

}  // namespace rvtm
