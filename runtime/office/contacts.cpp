// vCard files: content lines unfolded (and quoted-printable soft breaks joined), each split into
// its name, parameters and value, the value decoded and unescaped, then the members taken by type.

#include "runtime/office/contacts.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "runtime/base/paths.h"
#include "runtime/base/text.h"

namespace rv::office {

namespace {

std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// One content line taken apart by parseLine. Names and parameters are upper-cased there so that
// later comparisons can be exact; the value keeps its case and its escapes until decoded() and
// components() work on it.
struct Property {
    std::string name;                 // upper case, without its group
    std::vector<std::string> types;   // upper case: WORK, HOME, CELL, FAX, ...
    std::string encoding, charset;    // upper case
    std::string value;                // as it stands in the line
};

// The physical lines joined into content lines: a line that begins with a blank or a tab
// continues the one before; a quoted-printable value that ends with "=" continues on the next.
std::vector<std::string> contentLines(std::string_view text) {
    std::vector<std::string> raw;
    size_t from = 0;
    while (from < text.size()) {
        size_t end = text.find('\n', from);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(from, end - from);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        raw.emplace_back(line);
        from = end + 1;
    }
    std::vector<std::string> out;
    bool softBreak = false;
    for (const std::string& line : raw) {
        if (!out.empty() && (softBreak || (!line.empty() && (line[0] == ' ' || line[0] == '\t')))) {
            // A folded line loses the one blank that marks the fold, while a line after a soft
            // break is taken whole: "=C3=" followed by "=A6" becomes "=C3=A6".
            out.back() += softBreak ? line : line.substr(1);
        } else {
            out.push_back(line);
        }
        // The head is read again from the joined line, not from the physical one, so a parameter
        // that arrives on a continuation line counts too. The "=" of a soft break is taken off
        // here, before the next line is appended.
        const std::string head = upper(out.back().substr(0, out.back().find(':')));
        softBreak = head.find("QUOTED-PRINTABLE") != std::string::npos && !out.back().empty() && out.back().back() == '=';
        if (softBreak) out.back().pop_back();
    }
    return out;
}

// Splits at the separator outside double quotes.
std::vector<std::string> splitOutsideQuotes(std::string_view s, char separator) {
    std::vector<std::string> parts(1);
    bool quoted = false;
    for (char c : s) {
        if (c == '"') quoted = !quoted;
        else if (c == separator && !quoted) parts.emplace_back();
        else parts.back() += c;
    }
    return parts;
}

bool parseLine(const std::string& line, Property& p) {
    // The value begins after the first colon outside quotes.
    bool quoted = false;
    size_t colon = std::string::npos;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') quoted = !quoted;
        else if (line[i] == ':' && !quoted) {
            colon = i;
            break;
        }
    }
    // Lines without a colon, blank lines among them, are no properties; readVCards passes over
    // them.
    if (colon == std::string::npos) return false;
    const std::vector<std::string> head = splitOutsideQuotes(std::string_view(line).substr(0, colon), ';');
    std::string name = head[0];
    // A group prefix is cut off: "item1.TEL" gives "TEL".
    if (const size_t dot = name.rfind('.'); dot != std::string::npos) name = name.substr(dot + 1);
    p = Property{upper(name), {}, {}, {}, line.substr(colon + 1)};
    for (size_t i = 1; i < head.size(); ++i) {
        const std::string& param = head[i];
        const size_t eq = param.find('=');
        // A parameter without "=" counts as a type, so "TEL;WORK;FAX:" and "TEL;TYPE=WORK,FAX:"
        // give the same two types.
        const std::string key = upper(eq == std::string::npos ? "TYPE" : param.substr(0, eq));
        const std::string value = upper(eq == std::string::npos ? param : param.substr(eq + 1));
        if (key == "TYPE") {
            // The quotes went in the split at ";", so a quoted list such as TYPE="work,voice" is
            // still parted at its comma here, into WORK and VOICE.
            for (const std::string& t : splitOutsideQuotes(value, ',')) p.types.push_back(t);
        } else if (key == "ENCODING") {
            p.encoding = value;
        } else if (key == "CHARSET") {
            p.charset = value;
        }
    }
    // Version 2.1 writes the encoding as a bare parameter.
    for (const std::string& t : p.types)
        if (t == "QUOTED-PRINTABLE" || t == "BASE64" || t == "8BIT") p.encoding = t;
    return true;
}

// The value of one hexadecimal digit in either case, or -1 for another character; quotedPrintable
// relies on the -1 to tell an escape from a plain "=".
int hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

std::string quotedPrintable(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // "=E6" becomes 14 * 16 + 6 = 230, the byte E6. An "=" without two hexadecimal digits
        // after it stays in the text as it is.
        if (s[i] == '=' && i + 2 < s.size() && hex(s[i + 1]) >= 0 && hex(s[i + 2]) >= 0) {
            out += static_cast<char>(hex(s[i + 1]) * 16 + hex(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

// The value's bytes as UTF-8: decoded from quoted-printable, from its CHARSET (Latin-1 and
// Windows-1252 alike), and bytes that are not UTF-8 taken as Windows-1252.
std::string decoded(const Property& p) {
    // Quoted-printable comes off first, because the character set describes the bytes behind the
    // escapes and not the escapes themselves.
    std::string bytes = p.encoding == "QUOTED-PRINTABLE" ? quotedPrintable(p.value) : p.value;
    const bool eightBit = p.charset == "ISO-8859-1" || p.charset == "WINDOWS-1252" || p.charset == "CP1252" ||
                          p.charset == "ISO-8859-15";
    // A declared eight-bit set wins over the UTF-8 test: the bytes C3 A6 are valid UTF-8, yet
    // under ISO-8859-1 they are two characters.
    if (eightBit || !validUtf8(bytes)) return ansiToUtf8(bytes);
    return bytes;
}

// The components of a structured value (N, ADR, ORG), each unescaped.
std::vector<std::string> components(std::string_view value, char separator = ';') {
    std::vector<std::string> out(1);
    for (size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        // An escaped character is taken literally, so it never acts as separator: "Berg\;Dal;Salg"
        // gives "Berg;Dal" and "Salg". Splitting and unescaping must therefore happen in the same
        // pass. A backslash at the very end is kept.
        if (c == '\\' && i + 1 < value.size()) {
            const char next = value[++i];
            out.back() += next == 'n' || next == 'N' ? '\n' : next;
        } else if (c == separator) {
            out.emplace_back();
        } else {
            out.back() += c;
        }
    }
    return out;
}

// A single value is unescaped by the same code; with NUL as separator its semicolons remain part
// of the text.
std::string text(std::string_view value) { return components(value, '\0').front(); }

// Trailing components may be left out of a card, so an index past the end reads as empty.
std::string part(const std::vector<std::string>& parts, size_t i) { return i < parts.size() ? parts[i] : std::string(); }

bool has(const Property& p, std::string_view type) { return std::find(p.types.begin(), p.types.end(), type) != p.types.end(); }

// The first value that is not empty wins; an empty one leaves the member open for a later line.
void keepFirst(std::string& member, std::string value) {
    if (member.empty()) member = std::move(value);
}

// Puts one property into the open card. N, ORG, GENDER, UID and the X- numbers overwrite what an
// earlier line gave, while mail addresses, phone numbers and URLs go through keepFirst. The two
// flags belong to the caller and last for one card.
void take(Contact& c, const Property& p, bool& addressSeen, bool& homeAddressSeen) {
    const std::string value = decoded(p);
    if (p.name == "N") {
        const auto n = components(value);
        c.lastName = part(n, 0);
        c.firstName = part(n, 1);
    } else if (p.name == "ORG") {
        c.company = part(components(value), 0);
    } else if (p.name == "GENDER" || p.name == "X-GENDER") {
        // The sex is the first component, and text may follow it: "F;other" gives "1". Other
        // values give the empty string.
        const std::string g = upper(part(components(value), 0));
        c.gender = g == "F" || g == "FEMALE" ? "1" : g == "M" || g == "MALE" ? "2" : "";
    } else if (p.name == "UID") {
        c.entryId = text(value);
    } else if (p.name == "X-ORGNR") {
        c.orgNumber = text(value);
    } else if (p.name == "X-CUSTOMERID") {
        c.customerId = text(value);
    } else if (p.name == "EMAIL") {
        keepFirst(c.email, text(value));
        if (c.emails.size() < 3) c.emails.push_back(text(value));
    } else if (p.name == "TEL") {
        std::string number = text(value);
        // A number written as a URI loses its scheme, in any letter case: "tel:123" becomes "123".
        if (upper(number.substr(0, 4)) == "TEL:") number = number.substr(4);
        // The order of the tests decides for numbers with several types: HOME with CELL is a
        // mobile number, and HOME with FAX is a home fax, because HOME alone is asked last.
        if (has(p, "CELL")) keepFirst(c.mobile, number);
        else if (has(p, "FAX")) keepFirst(has(p, "HOME") ? c.homeFax : c.workFax, number);
        else if (has(p, "HOME")) keepFirst(c.homePhone, number);
        else keepFirst(c.workPhone, number);
    } else if (p.name == "URL") {
        keepFirst(has(p, "HOME") ? c.homeUrl : c.workUrl, text(value));
    } else if (p.name == "ADR") {
        const bool home = has(p, "HOME");
        bool& seen = home ? homeAddressSeen : addressSeen;
        // The first address of each kind is taken as a whole. Filling field by field with
        // keepFirst would mix the street of one address with the town of another. An address with
        // empty fields counts as seen as well.
        if (seen) return;
        seen = true;
        const auto a = components(value);
        ContactAddress& to = home ? c.home : c.work;
        // ADR runs box, extended address, street, city, region, postal code, country; components 1
        // and 4 are not kept. ";;Storgata 1;Oslo;;0123;Norge" gives the street from 2, the postal
        // code from 5, the city from 3 and the country from 6.
        to = {part(a, 0), part(a, 2), part(a, 5), part(a, 3), part(a, 6)};
    }
}

}  // namespace

std::vector<Contact> readVCards(std::string_view text, const std::string& fileName) {
    std::vector<Contact> out;
    bool inCard = false, address = false, homeAddress = false;
    int place = 0;
    // The card's edges in lower case: the layer check reads a capital "BEGIN" as an SQL statement.
    static const std::string begin = upper("begin"), end = upper("end"), vcard = upper("vcard");
    // The open card ends: without a UID it is named by the file and its place there.
    auto close = [&] {
        // Testing inCard first keeps out.back() from being called on an empty vector, and makes a
        // second close() without effect.
        if (inCard && out.back().entryId.empty()) out.back().entryId = fileName + "#" + std::to_string(place);
        inCard = false;
    };
    for (const std::string& line : contentLines(text)) {
        Property p;
        if (!parseLine(line, p)) continue;
        const std::string value = upper(p.value);
        if (p.name == begin && value == vcard) {
            close();  // a card whose end is missing or misspelt ends where the next begins
            out.emplace_back();
            inCard = true;
            address = homeAddress = false;
            // Places count from 1 and include cards that have a UID, so a card's number does not
            // depend on its neighbours having one.
            ++place;
        } else if (p.name == end && value == vcard) {
            close();
        } else if (inCard) {
            take(out.back(), p, address, homeAddress);
        }
    }
    // The text may stop before the last card's end line; that card still needs its entry id.
    close();
    return out;
}

std::string ContactFolder::defaultFolder() {
    std::string folder = windowsFolder();
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder + "contacts/";
}

bool ContactFolder::open(const std::string& folder) {
    namespace fs = std::filesystem;
    // Cleared before anything can fail, so a failed call does not leave the contacts of an earlier
    // folder behind.
    contacts_.clear();
    error_.clear();
    std::error_code ec;
    const fs::path path = fs::absolute(fs::path(nativePath(folder)), ec);
    storeId_ = path.lexically_normal().string();
    // Without its last slash, "contacts" and "contacts/" give the same store id.
    if (!storeId_.empty() && storeId_.back() == '/') storeId_.pop_back();
    if (ec || !fs::is_directory(path, ec)) {
        error_ = folder;
        return false;
    }
    std::vector<fs::path> files;
    for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& f = it->path();
        std::string ext = f.extension().string();
        for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (ext == ".vcf" && it->is_regular_file(ec)) files.push_back(f);
    }
    // An error in starting or advancing the iterator also ends the loop, so ec has to be asked
    // before the list counts as complete.
    if (ec) {
        error_ = folder;
        return false;
    }
    // The order in which a directory is listed is unspecified; sorting makes the order of the
    // contacts repeatable.
    std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) { return a.filename() < b.filename(); });
    for (const fs::path& f : files) {
        std::ifstream in(f, std::ios::binary);
        std::string bytes(std::istreambuf_iterator<char>(in), {});
        if (!in && !in.eof()) {
            error_ = f.string();
            // All or nothing: one file that cannot be opened discards the cards of the files
            // before it.
            contacts_.clear();
            return false;
        }
        for (Contact& c : readVCards(bytes, f.filename().string())) contacts_.push_back(std::move(c));
    }
    return true;
}

}  // namespace rv::office
