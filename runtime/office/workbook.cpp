// The first worksheet of an .xlsx workbook: the workbook part names its sheets in order and their
// relations name the parts; the shared strings are read first, then the sheet's cells.

#include "runtime/office/workbook.h"

#include <expat.h>
#include <zip.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <vector>

#include "runtime/base/paths.h"
#include "runtime/office/zip_entry.h"

namespace rv::office {

namespace {

using Attributes = const XML_Char**;

// Parse uses a parser without namespace handling, so element names arrive with the prefix the file
// chose: "x:row" and "row" both come out as "row" here.
std::string_view local(const XML_Char* name) {
    std::string_view n(name);
    const size_t colon = n.rfind(':');
    return colon == std::string_view::npos ? n : n.substr(colon + 1);
}

// The name is compared whole, prefix included, since attribute names do not pass through local. An
// absent attribute and an empty one both give "".
std::string attribute(Attributes a, std::string_view name) {
    for (; a && *a; a += 2)
        if (std::string_view(a[0]) == name) return a[1];
    return {};
}

// A part parsed with element and text callbacks (names without their prefix); false when the XML
// does not parse.
struct Parse {
    // A callback may be left unset, as the relations do with end and text; run tests each one
    // before calling it.
    std::function<void(std::string_view name, Attributes a)> start;
    std::function<void(std::string_view name)> end;
    std::function<void(std::string_view text)> text;

    // Expat gets `this` as its user data and the captureless lambdas cast it back, so the object
    // has to stay in place until run returns. Each call makes its own parser, and callbacks have
    // already run for everything before the point where an error is found.
    bool run(const std::string& xml) {
        std::unique_ptr<XML_ParserStruct, void (*)(XML_Parser)> parser(XML_ParserCreate("UTF-8"), XML_ParserFree);
        if (!parser) return false;
        XML_SetUserData(parser.get(), this);
        XML_SetElementHandler(
            parser.get(),
            [](void* self, const XML_Char* n, const XML_Char** a) {
                auto* p = static_cast<Parse*>(self);
                if (p->start) p->start(local(n), a);
            },
            [](void* self, const XML_Char* n) {
                auto* p = static_cast<Parse*>(self);
                if (p->end) p->end(local(n));
            });
        XML_SetCharacterDataHandler(parser.get(), [](void* self, const XML_Char* s, int length) {
            auto* p = static_cast<Parse*>(self);
            if (p->text) p->text(std::string_view(s, static_cast<size_t>(length)));
        });
        return XML_Parse(parser.get(), xml.data(), static_cast<int>(xml.size()), 1) != XML_STATUS_ERROR;
    }
};

// False for an entry that is absent as well as for one that does not read; the caller decides
// whether that matters.
bool entry(zip_t* za, const std::string& name, std::string& out) {
    const zip_int64_t i = zip_name_locate(za, name.c_str(), 0);
    return i >= 0 && detail::readEntry(za, static_cast<zip_uint64_t>(i), out);
}

// A relation's target as a name inside the archive: absolute ("/xl/...") or beside the part
// ("worksheets/sheet1.xml" of "xl/workbook.xml").
std::string resolve(const std::string& target, const std::string& folder) {
    // "worksheets/sheet1.xml" with folder "xl/" becomes "xl/worksheets/sheet1.xml", while
    // "../data/a.xml" becomes "xl/../data/a.xml" and, once ".." has taken "xl" away, "data/a.xml".
    std::string path = target.starts_with('/') ? target.substr(1) : folder + target;
    std::vector<std::string> parts;
    size_t from = 0;
    while (from <= path.size()) {
        // Without a further slash find gives npos, and min turns that into the end of the path;
        // from then becomes size + 1, which ends the loop after the last part.
        const size_t slash = std::min(path.find('/', from), path.size());
        const std::string part = path.substr(from, slash - from);
        if (part == "..") {
            // A ".." above the archive's root is dropped, as entry names have nothing above it.
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        from = slash + 1;
    }
    std::string out;
    for (const std::string& p : parts) out += (out.empty() ? "" : "/") + p;
    return out;
}

// A number as the sheet stores it; a whole number (also one written with an exponent or ".0")
// in plain digits.
std::string numberText(const std::string& stored) {
    char* end = nullptr;
    const double value = std::strtod(stored.c_str(), &end);
    // The whole string has to be one finite number. "12 kg", "" and "inf" go back exactly as they
    // were stored.
    if (end == stored.c_str() || *end != '\0' || !std::isfinite(value)) return stored;
    // Below 1e15 a double holds whole numbers exactly, so the digits printed are the true ones and
    // fit the buffer: "1.5E3" gives "1500" and "42.0" gives "42". Fractions and larger values keep
    // their stored spelling.
    if (value == std::floor(value) && std::fabs(value) < 1e15) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.0f", value);
        // A negative zero prints as "-0" with this format.
        return std::string(buffer) == "-0" ? "0" : buffer;
    }
    return stored;
}

// A reference's column letters and row digits.
bool splitReference(std::string_view ref, std::string_view& letters, long& row) {
    size_t i = 0;
    while (i < ref.size() && std::isalpha(static_cast<unsigned char>(ref[i]))) ++i;
    letters = ref.substr(0, i);
    // Both halves are needed: "AB" has no row and "12" has no column. "AB3" goes on with "AB" and
    // the digit 3.
    if (i == 0 || i == ref.size()) return false;
    row = 0;
    for (; i < ref.size(); ++i) {
        // The bound is tested before the next digit is added, so row stays below about 100 million
        // and cannot overflow a 32-bit long.
        if (!std::isdigit(static_cast<unsigned char>(ref[i])) || row > 10000000) return false;
        row = row * 10 + (ref[i] - '0');
    }
    return row > 0;
}

}  // namespace

// Base 26 with digits from 1 to 26 and no zero: "AB" is 1 * 26 + 2 = 28, and "XFD" is 24 * 676 + 6
// * 26 + 4 = 16384, the last column accepted. The limit of three letters keeps the sum small
// before that test.
int Workbook::columnNumber(std::string_view letters) {
    if (letters.empty() || letters.size() > 3) return 0;
    int n = 0;
    for (char c : letters) {
        if (!std::isalpha(static_cast<unsigned char>(c))) return 0;
        n = n * 26 + (std::toupper(static_cast<unsigned char>(c)) - 'A' + 1);
    }
    return n <= 16384 ? n : 0;
}

std::string Workbook::cell(std::string_view column, long row) const {
    const int c = columnNumber(column);
    if (c == 0 || row <= 0) return {};
    const auto it = cells_.find({row, c});
    return it == cells_.end() ? std::string() : it->second;
}

bool Workbook::isNumber(std::string_view reference) const {
    std::string_view letters;
    long row = 0;
    // Letters that are no column give 0 here, and open stores no cell with column 0, so the lookup
    // then finds nothing.
    return splitReference(reference, letters, row) && numbers_.count({row, columnNumber(letters)}) == 1;
}

// The keys sort by row before column, so the last one carries the highest row. Cells without text
// are not stored and do not count.
long Workbook::lastRow() const { return cells_.empty() ? 0 : cells_.rbegin()->first.first; }

std::string Workbook::cell(std::string_view reference) const {
    std::string_view letters;
    long row = 0;
    return splitReference(reference, letters, row) ? cell(letters, row) : std::string();
}

bool Workbook::open(const std::string& path) {
    cells_.clear();
    numbers_.clear();
    error_ = WorkbookError::None;
    std::string bytes;
    {
        std::ifstream in(nativePath(path), std::ios::binary);
        if (!in) {
            error_ = WorkbookError::Missing;
            return false;
        }
        bytes.assign(std::istreambuf_iterator<char>(in), {});
        if (in.bad()) {
            error_ = WorkbookError::Missing;
            return false;
        }
    }
    // Tested before the zip is opened, so that an old workbook gets its own error and not Damaged.
    if (bytes.starts_with(std::string_view("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8))) {
        error_ = WorkbookError::OldFormat;
        return false;
    }
    // Set ahead of the work: each early return from here on reports Damaged without setting it,
    // and only a complete read puts None back.
    error_ = WorkbookError::Damaged;
    detail::MemoryArchive memory(bytes);
    zip_t* za = memory.open(ZIP_RDONLY);
    if (!za) return false;
    // Declared after memory, so it is destroyed first: the archive still reads through memory
    // until it is discarded.
    std::unique_ptr<zip_t, void (*)(zip_t*)> archive(za, zip_discard);

    // The first sheet's relation id, then its part.
    std::string xml, firstId;
    Parse book;
    book.start = [&](std::string_view name, Attributes a) {
        // Only the first sheet element sets the id. The attribute is asked for with its prefix,
        // since attribute does not strip it.
        if (name == "sheet" && firstId.empty()) firstId = attribute(a, "r:id");
    };
    if (!entry(za, "xl/workbook.xml", xml) || !book.run(xml) || firstId.empty()) return false;
    // The usual name of the shared strings stands unless a relation gives another.
    std::string sheetPart, stringsPart = "xl/sharedStrings.xml";
    Parse rels;
    rels.start = [&](std::string_view name, Attributes a) {
        if (name != "Relationship") return;
        const std::string type = attribute(a, "Type");
        if (attribute(a, "Id") == firstId) sheetPart = resolve(attribute(a, "Target"), "xl/");
        else if (type.ends_with("/sharedStrings")) stringsPart = resolve(attribute(a, "Target"), "xl/");
    };
    if (!entry(za, "xl/_rels/workbook.xml.rels", xml) || !rels.run(xml) || sheetPart.empty()) return false;

    std::vector<std::string> shared;
    // A workbook whose cells are only numbers or inline strings may have no shared strings, so a
    // missing part is no failure; one that is there but does not parse is.
    if (entry(za, stringsPart, xml)) {
        bool inText = false;
        int phonetic = 0;
        Parse strings;
        strings.start = [&](std::string_view name, Attributes) {
            // Every si gets a slot, also an empty one, because cells refer to strings by position.
            // Rich runs inside one si add to the same slot: "Ab" and "c" become "Abc".
            if (name == "si") shared.emplace_back();
            else if (name == "rPh") ++phonetic;
            else if (name == "t") inText = phonetic == 0 && !shared.empty();
        };
        strings.end = [&](std::string_view name) {
            if (name == "rPh") --phonetic;
            else if (name == "t") inText = false;
        };
        strings.text = [&](std::string_view text) {
            // Expat may hand over one text in several pieces, so it is appended, not assigned.
            if (inText) shared.back() += text;
        };
        if (!strings.run(xml)) return false;
    }

    if (!entry(za, sheetPart, xml)) return false;
    long row = 0;
    int column = 0;
    std::string type, value;
    bool inValue = false, inInline = false, inCell = false;
    Parse sheet;
    sheet.start = [&](std::string_view name, Attributes a) {
        if (name == "row") {
            const std::string r = attribute(a, "r");
            // A row without a number follows the one before it, and its cells count from column 1
            // again.
            row = r.empty() ? row + 1 : std::atol(r.c_str());
            column = 0;
        } else if (name == "c") {
            std::string_view letters;
            long r = 0;
            const std::string ref = attribute(a, "r");
            if (!ref.empty() && splitReference(ref, letters, r)) {
                row = r;
                column = columnNumber(letters);
            } else {
                // A cell without a usable reference sits to the right of the last one: after "C5"
                // it becomes column 4 of row 5.
                ++column;
            }
            type = attribute(a, "t");
            value.clear();
            inCell = true;
        } else if (inCell && name == "v") {
            inValue = true;
        } else if (inCell && name == "is") {
            inInline = true;
        } else if (inInline && name == "t") {
            inValue = true;
        }
    };
    sheet.end = [&](std::string_view name) {
        if (name == "v" || name == "t") inValue = false;
        else if (name == "is") inInline = false;
        else if (name == "c" && inCell) {
            inCell = false;
            std::string text;
            if (type == "s") {
                const size_t i = static_cast<size_t>(std::atol(value.c_str()));
                // The value is an index from 0: "3" picks the fourth string. A negative index
                // turns into a huge size_t and fails the same bound as one past the end, leaving
                // the cell empty.
                if (i < shared.size() && !value.empty()) text = shared[i];
            } else if (type == "inlineStr" || type == "str" || type == "e") {
                text = value;
            } else if (type == "b") {
                text = value == "1" ? "1" : "0";
            } else if (!value.empty()) {
                // Reached with no type, with "n" and with any type not named above; text that is
                // no number comes back unchanged from numberText.
                text = numberText(value);
            }
            if (!text.empty() && row > 0 && column > 0) {
                // Only cells without a type or with "n" count as numbers, so digits held in a
                // string do not.
                if (type.empty() || type == "n") numbers_.insert({row, column});
                cells_[{row, column}] = std::move(text);
            }
        }
    };
    sheet.text = [&](std::string_view text) {
        if (inValue) value += text;
    };
    if (!sheet.run(xml)) {
        cells_.clear();
        return false;
    }
    error_ = WorkbookError::None;
    return true;
}

}  // namespace rv::office
