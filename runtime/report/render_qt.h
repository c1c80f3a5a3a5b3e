#pragma once
// Internal: drawing a page on any Qt paint device (image, PDF writer, printer).

#include <QFont>
#include <QPageSize>

#include "runtime/report/page.h"

class QPainter;

namespace rv::report {

// Draws the page's items; `dpi` is the device's resolution (one thousandth of an inch is dpi/1000
// device units, from the device's top left corner).
void paintPage(QPainter& p, const Page& page, double dpi);
QFont qtFont(const Font& font);
QPageSize qtPageSize(const Document& doc);

}  // namespace rv::report
