#pragma once
// Drawing the page model: PDF files and page pictures (Qt's QPdfWriter and QPainter).
// A Qt application object must exist (qt_app.h). Fonts: Arial and MS Sans Serif are drawn in Liberation Sans, Times
// New Roman in Liberation Serif, Courier New in Liberation Mono (same metrics), OCR-B in OCR B.

#include <string>

#include "runtime/report/page.h"

namespace rv::report {

// The whole document as one PDF file; false when it cannot be written.
bool writePdf(const Document& doc, const std::string& path);
// One page (0-based) as a PNG picture at `dpi` dots per inch; false when it cannot be written.
// `fast` compresses it lightly (a picture only shown and then removed: the preview's), which
// leaves the same picture in a larger file written in a fraction of the time.
bool writePng(const Document& doc, int pageIndex, const std::string& path, int dpi = 96, bool fast = false);
// The family a report font name is drawn with ("Arial" gives "Liberation Sans").
std::string drawnFamily(const std::string& name);

}  // namespace rv::report
