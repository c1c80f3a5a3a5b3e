#pragma once
// Internal: text measured in the fonts the pages are drawn with (Qt, in render.cpp).

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/report/page.h"

namespace rv::report::detail {

// What a report measures while it runs, kept for it: per font the metrics Qt finds once (finding a
// font's engine anew is most of a short measure), its line height and the advance of each word
// measured, so that a line's width is its words' and blanks' advances added up, without shaping
// the line. The advances are Qt's own (whole 64ths of a point), so the sums are exact: a text's
// lines are those of measuring each line whole, as long as nothing in a paragraph of it may join a
// word with its blanks (a control character, a combining mark, a format character or right-to-left
// text): such a paragraph is measured a line at a time.
class TextMeasure {
public:
    // keepWords false: every line measured whole, nothing kept but the fonts' metrics.
    explicit TextMeasure(bool keepWords = true);
    ~TextMeasure();
    TextMeasure(const TextMeasure&) = delete;
    TextMeasure& operator=(const TextMeasure&) = delete;

    // The text broken into lines at word breaks (and at its own line breaks) so that each fits
    // `width` thousandths of an inch; a word wider than that is broken between characters.
    std::vector<std::string> wrap(const Font& font, int width, std::string_view text);
    // The distance from one line to the next, in thousandths of an inch.
    int lineHeight(const Font& font);
    // The width of one line of text, in thousandths of an inch.
    double width(const Font& font, std::string_view text);

private:
    struct Face;
    Face& face(const Font& font);

    bool keepWords_;
    std::vector<std::unique_ptr<Face>> faces_;
    Face* last_ = nullptr;
};

// As TextMeasure::wrap, each line measured whole.
std::vector<std::string> wrapText(const Font& font, int width, std::string_view text);
// As TextMeasure::lineHeight, kept per font for the thread.
int lineHeight(const Font& font);

}  // namespace rv::report::detail
