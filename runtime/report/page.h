#pragma once
// The page model: what a report run produced, page by page, before it is drawn anywhere. Every
// position is in thousandths of an inch from the top left corner of the page. The preview, the PDF
// writer and the printers draw exactly these items; tests read them.

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace rv::report {

inline constexpr int kNoColor = -1;  // colours are 0xRRGGBB

// Millimetres in the thousandths of an inch the reports count in (a layout declared in mm).
constexpr int mm(int millimetres) { return (millimetres * 10000 + 127) / 254; }

struct Rect {
    int x = 0, y = 0;
    int width = 0, height = 0;  // 0: as the content needs
    bool operator==(const Rect&) const = default;
};

enum class Align { Left, Center, Right };

// A font's family name, its text kept once for the process: a font is copied and compared as a
// pointer, not a string (every text item of a page carries its font). Arial is the name without a
// text of its own.
class FontName {
public:
    FontName() = default;
    FontName(std::string_view name);  // NOLINT: a name is given as its text
    FontName(const char* name) : FontName(std::string_view(name)) {}
    FontName(const std::string& name) : FontName(std::string_view(name)) {}

    const std::string& str() const;
    operator const std::string&() const { return str(); }  // NOLINT
    bool empty() const { return str().empty(); }
    // One text, one name: the same text is the same pointer.
    bool operator==(const FontName& other) const = default;
    bool operator==(const char* text) const { return str() == text; }
    bool operator==(const std::string& text) const { return str() == text; }
    bool operator==(std::string_view text) const { return str() == text; }

private:
    const std::string* text_ = nullptr;  // nullptr: Arial
};
std::ostream& operator<<(std::ostream& out, const FontName& name);

struct Font {
    FontName name;  // Arial; Arial, MS Sans Serif, Times New Roman, Courier New and OCR-B are drawn in installed fonts
    int size = 10;               // points
    bool bold = false, italic = false, underline = false;
    int color = 0x000000;
    bool strikeOut = false;  // struck through
    bool operator==(const Font&) const = default;
};

// One thing drawn on a page. Items are drawn in their order, so a box's fill lies under the texts
// placed after it.
struct Item {
    enum class Kind { Text, Line, Box, Image };
    Kind kind = Kind::Text;
    // Text: the box the text stands in, top-aligned (width 0: as wide as the text, from x).
    // Line: from (x, y) to (x + width, y + height). Box: its outline. Image: where the picture is fitted.
    Rect rect;
    std::string text;   // Text: UTF-8; Image: the picture file
    Font font;          // Text
    Align align = Align::Left;
    int color = 0;      // Line and Box: the line colour (kNoColor: a box without border)
    int fill = kNoColor;  // Box
    int lineWidth = 10;   // Line and Box, thousandths of an inch
};

struct Page {
    int number = 0;  // 1-based
    std::vector<Item> items;

    // The texts of the page in the order they were placed.
    std::vector<std::string> texts() const;
    // The first text item whose text is exactly `text`, or nullptr.
    const Item* findText(std::string_view text) const;
};

struct Paper {
    int width = 0, height = 0;  // thousandths of an inch, upright
    bool operator==(const Paper&) const = default;
};
inline constexpr Paper kA4{8268, 11693};
inline constexpr Paper kLetter{8500, 11000};

enum class Orientation { Portrait, Landscape };

struct Document {
    std::string title;  // the PDF title and the print job's name
    Paper paper = kA4;
    Orientation orientation = Orientation::Portrait;
    std::vector<Page> pages;

    // The page as drawn: the paper turned for landscape.
    int pageWidth() const { return orientation == Orientation::Portrait ? paper.width : paper.height; }
    int pageHeight() const { return orientation == Orientation::Portrait ? paper.height : paper.width; }
};

}  // namespace rv::report
