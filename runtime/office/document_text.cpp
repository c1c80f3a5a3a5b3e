/*
 * Turns a file into text for searching: Windows-1252 bytes in lower case, whatever the format was.
 * searchableText reads the file within a size limit, picks a reader by the extension and reports
 * through `read` whether it succeeded. The readers for markup, RTF, zipped documents, PDF and mail
 * first build UTF-8 and hand it to foldedText; OLE2 streams are folded straight from their bytes.
 * Markup, RTF and zipped documents put blanks where a block, paragraph or cell ends, so that
 * neighbouring words do not run together, and leave formatting inside a word without a trace. Mail
 * and OLE2 files are opened again by their path, after the first read has checked type and size.
 */
#include "runtime/office/document_text.h"

#include <expat.h>
#include <fcntl.h>
#include <gsf/gsf.h>
#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-page.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "runtime/base/collation.h"
#include "runtime/base/text.h"
#include "runtime/office/mime.h"
#include "runtime/office/zip_entry.h"

namespace rv::office {

namespace {

std::string lowerExtension(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.rfind('.');
    // A dot in a folder's name is no extension: "/a.b/file" gives the empty string.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string e = path.substr(dot + 1);
    for (char& c : e) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return e;
}

// The whole file, unless it is larger than the limit or cannot be read.
bool readWhole(const std::string& path, std::string& out) {
    // O_NOFOLLOW makes the open fail when the last component of the path is a symbolic link.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    struct stat st {};
    // Size and type come from the open descriptor, so they describe the very file that is read.
    // Directories and devices are refused.
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) <= kTextFileLimit;
    if (ok) {
        out.resize(static_cast<size_t>(st.st_size));
        size_t at = 0;
        while (at < out.size()) {
            // read may return fewer bytes than asked for, hence the loop. If the file has become
            // shorter since fstat, the string is cut to what arrived.
            const ssize_t n = ::read(fd, out.data() + at, out.size() - at);
            if (n <= 0) break;
            at += static_cast<size_t>(n);
        }
        out.resize(at);
    }
    ::close(fd);
    return ok;
}

// Windows-1252 bytes lowered in place.
std::string loweredAnsi(std::string ansi) {
    lowerAnsiInPlace(ansi.data(), ansi.size());
    return ansi;
}

// Either way the result is lowered Windows-1252, so text files in both encodings can be searched
// alike.
std::string foldedBytes(std::string_view bytes) {
    return validUtf8(bytes) ? foldedText(bytes) : loweredAnsi(std::string(bytes));
}

// UTF-16LE code units as Windows-1252, lowered; a character the code page lacks becomes a blank.
std::string foldedUtf16(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() / 2);
    // The bytes 41 00 give "a" in the end. A zero unit becomes a blank too, and an odd last byte
    // is left out.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const char32_t u = static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
        const int b = u < 0x80 ? static_cast<int>(u) : unicodeToAnsi(u);
        out.push_back(b <= 0 ? ' ' : static_cast<char>(b));
    }
    return loweredAnsi(std::move(out));
}

// ---- markup

struct Entity {
    const char* name;
    char32_t cp;
};
// Names are compared with their case, since "aelig" and "AElig" are different letters; hence the
// pairs.
constexpr Entity kEntities[] = {{"amp", '&'},     {"lt", '<'},       {"gt", '>'},       {"quot", '"'},     {"apos", '\''},
                                {"nbsp", ' '},    {"aelig", 0xE6},   {"AElig", 0xC6},   {"oslash", 0xF8},  {"Oslash", 0xD8},
                                {"aring", 0xE5},  {"Aring", 0xC5},   {"eacute", 0xE9},  {"Eacute", 0xC9},  {"auml", 0xE4},
                                {"ouml", 0xF6},   {"uuml", 0xFC},    {"Auml", 0xC4},    {"Ouml", 0xD6},    {"Uuml", 0xDC},
                                {"szlig", 0xDF},  {"laquo", 0xAB},   {"raquo", 0xBB},   {"ndash", 0x2013}, {"mdash", 0x2014},
                                {"euro", 0x20AC}, {"copy", 0xA9},    {"shy", 0xAD}};

// The entity at s[at] ('&'): its character and length, or 0.
size_t entityAt(std::string_view s, size_t at, char32_t& cp) {
    const size_t semi = s.find(';', at);
    // The distance to the semicolon is bounded, so an ampersand in running text does not pair up
    // with a semicolon far behind it.
    if (semi == std::string_view::npos || semi - at > 10) return 0;
    const std::string_view name = s.substr(at + 1, semi - at - 1);
    if (name.size() > 1 && name[0] == '#') {
        const bool hex = name[1] == 'x' || name[1] == 'X';
        const std::string digits(name.substr(hex ? 2 : 1));
        if (digits.empty()) return 0;
        char* end = nullptr;
        const unsigned long v = std::strtoul(digits.c_str(), &end, hex ? 16 : 10);
        // Digits must fill the whole name, and the number must be a code point other than 0.
        // "&#xE6;" gives E6 and the length 6, ampersand and semicolon included.
        if (*end || v == 0 || v > 0x10FFFF) return 0;
        cp = v >= 0xD800 && v <= 0xDFFF ? U'\uFFFD' : static_cast<char32_t>(v);  // a half of UTF-16 is no character
        return semi - at + 1;
    }
    for (const Entity& e : kEntities)
        if (name == e.name) {
            cp = e.cp;
            return semi - at + 1;
        }
    // With 0 the caller keeps the ampersand as ordinary text.
    return 0;
}

// The word must be given in lower case, as only the text is lowered. `at` may not lie beyond the
// end of s, or the unsigned subtraction wraps.
bool startsWithNoCase(std::string_view s, size_t at, std::string_view word) {
    if (s.size() - at < word.size()) return false;
    for (size_t i = 0; i < word.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[at + i])) != word[i]) return false;
    return true;
}

// Takes the tag from its "<" on. "</P>" gives the name "p" and counts as a block; names not in the
// list do as well, and so do comments and declarations, whose name comes out empty.
bool blockTag(std::string_view tag) {
    size_t at = 1;
    if (at < tag.size() && tag[at] == '/') ++at;
    size_t end = at;
    while (end < tag.size() && std::isalnum(static_cast<unsigned char>(tag[end]))) ++end;
    std::string name(tag.substr(at, end - at));
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    static constexpr std::string_view kInline[] = {"a", "b", "i", "u", "em", "strong", "span", "font", "small", "big", "sub", "sup", "abbr", "code", "s", "mark"};
    return std::find(std::begin(kInline), std::end(kInline), name) == std::end(kInline);
}

// ---- zipped documents

// Which parts of an archive hold its text.
bool textPart(std::string_view name) {
    auto starts = [&](std::string_view p) { return name.substr(0, p.size()) == p; };
    auto ends = [&](std::string_view p) { return name.size() >= p.size() && name.substr(name.size() - p.size()) == p; };
    if (!ends(".xml")) return false;
    // Only parts directly under word/ count, such as word/document.xml; the search for a slash
    // from position 5 rules out word/theme/theme1.xml.
    if (starts("word/")) return name.find('/', 5) == std::string_view::npos && !starts("word/styles") && !starts("word/settings") &&
                                !starts("word/fontTable") && !starts("word/webSettings") && !starts("word/numbering");
    if (starts("xl/")) return name == "xl/sharedStrings.xml" || starts("xl/worksheets/sheet");
    if (starts("ppt/")) return starts("ppt/slides/slide") || starts("ppt/notesSlides/");
    // The two parts of an OpenDocument file: the body, and the styles, where headers and footers
    // have their text.
    return name == "content.xml" || name == "styles.xml";
}

// The character data of an XML part, a blank after each paragraph, cell and break; the runs of a
// paragraph are joined as they stand.
class XmlText {
public:
    bool read(std::string_view xml, std::string& out) {
        // The parser is created without namespace handling, so element names arrive with their
        // prefix, as "w:p"; end() cuts it off.
        std::unique_ptr<XML_ParserStruct, void (*)(XML_Parser)> parser(XML_ParserCreate("UTF-8"), XML_ParserFree);
        if (!parser) return false;
        out_ = &out;
        XML_SetUserData(parser.get(), this);
        XML_SetElementHandler(parser.get(), nullptr, [](void* self, const XML_Char* name) { static_cast<XmlText*>(self)->end(name); });
        // Expat may deliver one stretch of text in several calls, so the handler only appends and
        // adds no blank of its own.
        XML_SetCharacterDataHandler(parser.get(), [](void* self, const XML_Char* s, int n) {
            static_cast<XmlText*>(self)->out_->append(s, static_cast<size_t>(n));
        });
        // Text is appended to `out` as parsing goes on, so after a failure it holds what came
        // before the error.
        return XML_Parse(parser.get(), xml.data(), static_cast<int>(xml.size()), 1) != XML_STATUS_ERROR;
    }

private:
    void end(const XML_Char* qualified) {
        const char* colon = std::strrchr(qualified, ':');
        const std::string_view local = colon ? colon + 1 : qualified;
        // Run and text elements are missing here on purpose of the joining: a word split over two
        // runs stays one word, while "one" and "two" in separate paragraphs become "one two".
        static constexpr std::string_view kBreaks[] = {"p", "h", "br", "tab", "s", "line-break", "si", "c", "tc", "table-cell", "v"};
        if (std::find(std::begin(kBreaks), std::end(kBreaks), local) != std::end(kBreaks)) out_->push_back(' ');
    }
    std::string* out_ = nullptr;
};

bool zippedText(std::string_view bytes, std::string& folded) {
    detail::MemoryArchive archive(bytes);
    zip_t* za = archive.open(ZIP_RDONLY);
    if (!za) return false;
    // Declared after the archive, so it is destroyed before it: the handle is given up while the
    // memory behind it still exists. Nothing is written back.
    std::unique_ptr<zip_t, void (*)(zip_t*)> closer(za, zip_discard);
    const zip_int64_t members = zip_get_num_entries(za, 0);
    if (members < 0 || static_cast<uint64_t>(members) > kArchiveMembersAtMost) return false;
    std::string text, xml;
    uint64_t unpacked = 0;
    for (zip_int64_t i = 0; i < members; ++i) {
        const char* name = zip_get_name(za, static_cast<zip_uint64_t>(i), 0);
        if (!name || !textPart(name)) continue;
        // The limit holds for all parts together: each may unpack only to what the earlier ones
        // left over. std::min keeps the unsigned subtraction from wrapping. One part that fails
        // makes the whole file fail.
        if (!detail::readEntry(za, static_cast<zip_uint64_t>(i), xml, kTextFileLimit - std::min(unpacked, kTextFileLimit))) return false;
        unpacked += xml.size();
        if (!XmlText().read(xml, text)) return false;
        // Separates the last word of this part from the first of the next.
        text.push_back(' ');
    }
    folded = foldedText(text);
    return true;
}

// ---- PDF

void quiet(const std::string&, void*) {}

bool pdfText(std::string_view bytes, std::string& folded) {
    static std::once_flag once;
    // The error function is a setting of the whole process, so it is set once, before the first
    // document is loaded.
    std::call_once(once, [] { poppler::set_debug_error_function(quiet, nullptr); });
    // load_from_data wants a vector of its own to take the bytes from, so the view is copied.
    std::vector<char> data(bytes.begin(), bytes.end());
    // Opened with the empty user password, as every reader opens it: a PDF that carries only an
    // owner password (permissions) reads; one that needs a user password stays locked.
    std::unique_ptr<poppler::document> doc(poppler::document::load_from_data(&data));
    if (!doc || doc->is_locked()) return false;
    std::string text;
    for (int p = 0; p < doc->pages(); ++p) {
        std::unique_ptr<poppler::page> page(doc->create_page(p));
        // A page that cannot be created is passed over; the others are still searched.
        if (!page) continue;
        const poppler::byte_array utf8 = page->text().to_utf8();
        text.append(utf8.begin(), utf8.end());
        text.push_back(' ');
    }
    folded = foldedText(text);
    return true;
}

// ---- mail

bool mailText(const std::string& path, std::string& folded) {
    const std::optional<MailMessage> mail = readMailFile(path);
    if (!mail) return false;
    // Subject and addresses are searched along with the body, with blanks between them.
    std::string text = mail->subject + ' ' + mail->from + ' ' + mail->to + ' ' + mail->cc + ' ';
    for (const MailPart& part : mail->parts) {
        // Only text parts of the message itself count. HTML goes through markupText, so tag names
        // do not turn up as words; other text types are used as they stand.
        if (part.attachment || part.contentType.rfind("text/", 0) != 0) continue;
        text += part.contentType == "text/html" ? markupText(part.content) : part.content;
        text.push_back(' ');
    }
    folded = foldedText(text);
    return true;
}

// ---- OLE2 compound files

template <class T>
struct GUnref {
    void operator()(T* p) const {
        if (p) g_object_unref(p);
    }
};

// Walks the storages depth first and appends the text of every stream that is not empty. `total`
// is shared by the whole walk, so the size limit covers the sum of the streams; `depth` bounds the
// nesting.
bool oleStreams(GsfInfile* dir, std::string& folded, uint64_t& total, int depth) {
    if (depth > 32) return false;
    const int n = gsf_infile_num_children(dir);
    for (int i = 0; i < n; ++i) {
        std::unique_ptr<GsfInput, GUnref<GsfInput>> child(gsf_infile_child_by_index(dir, i));
        if (!child) continue;
        // A stream can be an infile object as well; it then reports -1 children, and that tells it
        // from a storage, which may have 0.
        if (GSF_IS_INFILE(child.get()) && gsf_infile_num_children(GSF_INFILE(child.get())) >= 0) {
            if (!oleStreams(GSF_INFILE(child.get()), folded, total, depth + 1)) return false;
            continue;
        }
        const gsf_off_t size = gsf_input_size(child.get());
        if (size <= 0) continue;
        total += static_cast<uint64_t>(size);
        if (total > kTextFileLimit) return false;
        std::string bytes(static_cast<size_t>(size), '\0');
        if (!gsf_input_read(child.get(), static_cast<size_t>(size), reinterpret_cast<guint8*>(bytes.data()))) return false;
        // The streams are not interpreted, so each is folded under both readings. The bytes 68 00
        // 65 00 show "he" only in the second one. The line feeds keep a match from running from
        // one reading or stream into the next.
        folded += loweredAnsi(bytes);
        folded.push_back('\n');
        folded += foldedUtf16(bytes);
        folded.push_back('\n');
    }
    return true;
}

bool oleText(const std::string& path, std::string& folded) {
    static std::once_flag once;
    // libgsf must be initialised before its first use, and once is enough for the process.
    std::call_once(once, [] { gsf_init(); });
    std::unique_ptr<GsfInput, GUnref<GsfInput>> in(gsf_input_stdio_new(path.c_str(), nullptr));
    if (!in) return false;
    std::unique_ptr<GsfInfile, GUnref<GsfInfile>> ole(gsf_infile_msole_new(in.get(), nullptr));
    // Null here means that the file is not a compound file that libgsf can open.
    if (!ole) return false;
    uint64_t total = 0;
    return oleStreams(ole.get(), folded, total, 0);
}

bool isOle(const std::string& e) {
    static constexpr std::string_view kTypes[] = {"doc", "dot", "xls", "ppt", "pps", "pub", "wps", "msg"};
    return std::find(std::begin(kTypes), std::end(kTypes), e) != std::end(kTypes);
}

bool isZipped(const std::string& e) {
    static constexpr std::string_view kTypes[] = {"docx", "dotx", "xlsx", "pptx", "odt", "ods", "odp"};
    return std::find(std::begin(kTypes), std::end(kTypes), e) != std::end(kTypes);
}

}  // namespace

// The conversion comes before the lowering, because lowering works on single bytes of
// Windows-1252; on UTF-8 it would change the lead byte C3 to E3 and spoil the character.
std::string foldedText(std::string_view utf8) { return loweredAnsi(utf8ToAnsi(utf8, ' ')); }

std::string decodedText(std::string_view bytes) { return validUtf8(bytes) ? std::string(bytes) : ansiToUtf8(bytes); }

// Copies the text between the tags and resolves entities: "a<br>b &amp; c" gives "a b & c", and
// "fo<b>o</b>" gives "foo". A tag, comment or script that is never closed takes the rest of the
// input with it.
std::string markupText(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const char c = s[i];
        if (c == '<') {
            size_t end;
            // A comment ends at "-->" and not at the first ">", as it may contain whole tags.
            if (s.compare(i, 4, "<!--") == 0) end = s.find("-->", i + 4), end = end == std::string_view::npos ? s.size() : end + 3;
            else if (startsWithNoCase(s, i, "<script") || startsWithNoCase(s, i, "<style")) {
                const std::string_view close = startsWithNoCase(s, i, "<script") ? "</script" : "</style";
                // The content of script and style is code, not text, and may itself contain "<"
                // and ">"; so the closing tag is looked for by name, and the end is the ">" after
                // it.
                size_t at = i + 1;
                while (at < s.size() && !startsWithNoCase(s, at, close)) ++at;
                end = s.find('>', at);
                end = end == std::string_view::npos ? s.size() : end + 1;
            } else {
                end = s.find('>', i);
                end = end == std::string_view::npos ? s.size() : end + 1;
            }
            // A block ends a word; an inline tag (<b>, <span>) lies inside one.
            if (blockTag(s.substr(i, end - i))) out.push_back(' ');
            i = end;
            continue;
        }
        if (c == '&') {
            char32_t cp = 0;
            if (const size_t n = entityAt(s, i, cp)) {
                // A hard blank written as a number, "&#160;", becomes an ordinary blank, as the
                // named one does in the table.
                appendUtf8(out, cp == 0xA0 ? U' ' : cp);
                i += n;
                continue;
            }
        }
        out.push_back(c);
        ++i;
    }
    return out;
}

std::string rtfText(std::string_view s) {
    // Groups that hold no text of the document: their whole content is skipped.
    static constexpr std::string_view kSkipped[] = {"fonttbl", "colortbl", "stylesheet", "info", "pict", "object",
                                                    "header", "footer", "listtable", "listoverridetable", "themedata",
                                                    "datastore", "latentstyles", "rsidtbl", "generator", "xmlnstbl"};
    std::string ansi;  // Windows-1252 bytes and, for \uN, their UTF-8 kept apart below
    std::string out;
    char32_t high = 0;  // the high half of a UTF-16 pair of \uN, waiting for its low half
    auto endPair = [&] {
        if (high) appendUtf8(out, U'\uFFFD'), high = 0;
    };
    auto flush = [&] {
        // Bytes between two halves break the pair, so the waiting half is written first, ahead of
        // those bytes. With no bytes in between, it goes on waiting.
        if (!ansi.empty()) endPair();
        out += ansiToUtf8(ansi);
        ansi.clear();
    };
    // \uN: a UTF-16 code unit, as a signed 16-bit number or not; a pair of halves is one character,
    // a value beyond 16 bits or a half alone U+FFFD.
    auto unicode = [&](long param) {
        const long unit = param < -32768 || param > 65535 ? -1 : param < 0 ? param + 65536 : param;
        if (unit >= 0xDC00 && unit <= 0xDFFF && high) {
            appendUtf8(out, 0x10000 + ((high - 0xD800) << 10) + static_cast<char32_t>(unit - 0xDC00));
            high = 0;
            return;
        }
        endPair();
        if (unit >= 0xD800 && unit <= 0xDBFF) high = static_cast<char32_t>(unit);
        else appendUtf8(out, unit < 0 || (unit >= 0xDC00 && unit <= 0xDFFF) ? U'\uFFFD' : static_cast<char32_t>(unit));
    };
    struct Group {
        bool skip = false;
        int uc = 1;
    };
    std::vector<Group> groups{Group{}};
    int skipChars = 0;
    for (size_t i = 0; i < s.size();) {
        const char c = s[i];
        Group& g = groups.back();
        if (c == '{') {
            // The copy passes skip and uc on to the inner group. After push_back the reference g
            // may be dangling, so the new group is reached through groups.back().
            groups.push_back(g);
            if (s.compare(i + 1, 2, "\\*") == 0) groups.back().skip = true;
            ++i;
            continue;
        }
        if (c == '}') {
            // The outermost entry stays, so groups.back() is valid even with surplus closing
            // braces.
            if (groups.size() > 1) groups.pop_back();
            ++i;
            continue;
        }
        if (c == '\\' && i + 1 < s.size()) {
            const char n = s[i + 1];
            if (n == '\\' || n == '{' || n == '}') {
                if (!g.skip && skipChars-- <= 0) ansi.push_back(n);
                i += 2;
                continue;
            }
            if (n == '\'') {
                if (i + 3 < s.size() + 0 && !g.skip && skipChars-- <= 0) {
                    const std::string hex(s.substr(i + 2, 2));
                    ansi.push_back(static_cast<char>(std::strtoul(hex.c_str(), nullptr, 16)));
                }
                i += 4;
                continue;
            }
            if (!std::isalpha(static_cast<unsigned char>(n))) {  // a control symbol: \~ a hard blank, others nothing
                if (n == '~' && !g.skip) ansi.push_back(' ');
                i += 2;
                continue;
            }
            size_t at = i + 1;
            while (at < s.size() && std::isalpha(static_cast<unsigned char>(s[at]))) ++at;
            const std::string_view word = s.substr(i + 1, at - i - 1);
            size_t digitsFrom = at;
            if (at < s.size() && (s[at] == '-' || std::isdigit(static_cast<unsigned char>(s[at])))) ++at;
            while (at < s.size() && std::isdigit(static_cast<unsigned char>(s[at]))) ++at;
            const long param = at > digitsFrom ? std::strtol(std::string(s.substr(digitsFrom, at - digitsFrom)).c_str(), nullptr, 10) : 0;
            const bool hasParam = at > digitsFrom;
            // One blank after a control word ends the word and is not text; a second one is.
            if (at < s.size() && s[at] == ' ') ++at;
            i = at;
            // Marks the rest of the current group. Groups opened inside it copy the mark, and the
            // closing brace lifts it.
            if (std::find(std::begin(kSkipped), std::end(kSkipped), word) != std::end(kSkipped)) g.skip = true;
            if (g.skip) continue;
            if (word == "par" || word == "line" || word == "tab" || word == "cell" || word == "row" || word == "sect" || word == "page")
                ansi.push_back(' ');
            else if (word == "uc" && hasParam) g.uc = static_cast<int>(param);
            else if (word == "u" && hasParam) {
                flush();
                unicode(param);
                skipChars = g.uc;
            }
            continue;
        }
        // Line breaks in the RTF source are only layout; those of the text come from words such as
        // \par.
        if (c == '\r' || c == '\n') {
            ++i;
            continue;
        }
        if (!g.skip && skipChars-- <= 0) ansi.push_back(c);
        ++i;
    }
    flush();
    // A high half at the very end, with no bytes after it, is still waiting once flush() is done.
    endPair();
    return out;
}

FileText searchableText(const std::string& path) {
    FileText t;
    const std::string e = lowerExtension(path);
    std::string bytes;
    // The limit and the check for a regular file apply to every format, also to those that are
    // read again by path.
    if (!readWhole(path, bytes)) return t;
    // An OLE2 extension is not enough by itself: the first eight bytes must match as well. A .doc
    // without them falls to the last branch, like an unknown extension, and is searched as plain
    // bytes. Callers must go by `read`, since a reader that failed may have left some text in
    // `folded`.
    if (e == "txt") t.folded = foldedBytes(bytes), t.read = true;
    else if (e == "htm" || e == "html" || e == "xml") t.folded = foldedText(markupText(decodedText(bytes))), t.read = true;
    else if (e == "rtf") t.folded = foldedText(rtfText(bytes)), t.read = true;
    else if (isZipped(e)) t.read = zippedText(bytes, t.folded);
    else if (e == "pdf") t.read = pdfText(bytes, t.folded);
    else if (e == "eml") t.read = mailText(path, t.folded);
    else if (isOle(e) && bytes.compare(0, 8, std::string_view("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)) == 0) t.read = oleText(path, t.folded);
    else t.folded = loweredAnsi(std::move(bytes)), t.read = true;
    return t;
}

}  // namespace rv::office
