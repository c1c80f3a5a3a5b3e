#pragma once
// The print preview: a window of the window model (so tests drive it with the Robot) that shows
// one page at a time as a picture, with page turning, zoom, printing and closing.
//
// Controls: the page picture (an Image control whose file is the page drawn as PNG, redrawn into a
// private temporary folder at each change), "Side n av m", the zoom ("100 %"), and the buttons
// "Forrige", "Neste", "Zoom inn", "Zoom ut", "Skriv ut" and "Lukk". "Skriv ut" opens the print
// service's printer dialog and prints all pages on the printer chosen there; a cancelled dialog
// stays in the preview.

#include <string>

#include "runtime/report/page.h"

namespace rv::report {

inline constexpr int kZoomLevels[] = {25, 50, 75, 100, 150, 200};  // percent; 100 % is 96 dots per inch

// Shows the pages until the user prints or closes; true when the pages were printed. They go to
// the print service as its printPages takes them, and may be gone from `doc` after a print.
bool preview(Document&& doc, const std::string& title = "Forhåndsvisning");

}  // namespace rv::report
