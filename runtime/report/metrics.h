#pragma once
// Internal: text measured in the fonts the pages are drawn with (Qt, in render.cpp).

#include <string>
#include <string_view>
#include <vector>

#include "runtime/report/page.h"

namespace rv::report::detail {

// The text broken into lines at word breaks (and at its own line breaks) so that each fits `width`
// thousandths of an inch; a word wider than that is broken between characters.
std::vector<std::string> wrapText(const Font& font, int width, std::string_view text);
// The distance from one line to the next, in thousandths of an inch.
int lineHeight(const Font& font);

}  // namespace rv::report::detail
