/*
 * Copies a template while replacing its merge fields with values, and builds the field codes that
 * such templates contain. mergeTemplate() opens the template, finds its format, and sends archives
 * to detail::mergeDocument and other files through mergeStream() in chunks. FieldRule does the
 * matching for text: next() finds the next field from a position and replacement() gives the text
 * for it, so the caller's loop only copies what lies between. mergeText() runs the same loop over
 * a text held whole. Output goes to a FileReplacement that is committed only after everything was
 * written.
 */
#include "runtime/office/merge.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "runtime/base/collation.h"
#include "runtime/base/errors.h"
#include "runtime/base/disk.h"
#include "runtime/base/paths.h"
#include "runtime/base/replacement.h"
#include "runtime/base/text.h"
#include "runtime/office/merge_rule.h"

namespace rv::office {

using detail::Encoding;
using detail::Escape;
using detail::FieldRule;

namespace {

std::string withoutTrailingBlanks(std::string_view s) {
    // Only the space character counts as a blank; tabs and line ends stay. A text of nothing but
    // blanks becomes empty.
    const size_t end = s.find_last_not_of(' ');
    return std::string(end == std::string_view::npos ? std::string_view{} : s.substr(0, end + 1));
}

// The first `n` characters of a UTF-8 text.
std::string firstCharacters(std::string_view s, size_t n) {
    size_t pos = 0;
    for (size_t i = 0; i < n && pos < s.size(); ++i) nextCodePoint(s, pos);
    return std::string(s.substr(0, pos));
}

size_t utf8Characters(std::string_view s) {
    size_t n = 0;
    // Counts the bytes that are not continuation bytes (10xxxxxx), so "Kåre", five bytes long,
    // counts as four characters.
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

// Expects Windows-1252 bytes, since \'xx names a single byte: "å" is 0xE5 and becomes \'e5.
// Carriage returns are dropped, so a CR LF pair gives one \line.
std::string rtfEscaped(std::string_view ansi) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(ansi.size());
    for (unsigned char c : ansi) {
        if (c == '\\' || c == '{' || c == '}') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += "\\line ";
        } else if (c == '\r') {
            // a line ends with its line feed
        } else if (c > 127) {
            out += "\\'";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string htmlEscaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // One pass over the text, so the ampersand of an entity just written is not escaped again.
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

// Checks UTF-8 validity over a stream given in pieces.
class Utf8Check {
public:
    // The state lives in the members, so a character may be split between two calls. Once a byte
    // is wrong, the rest is ignored.
    void feed(std::string_view s) {
        for (unsigned char c : s) {
            if (!valid_) return;
            if (need_ == 0) {
                if (c < 0x80) continue;
                // C0 and C1 could only start overlong forms and are refused. The limits set below
                // for the second byte shut out overlong forms (after E0 and F0), surrogates (after
                // ED) and code points above U+10FFFF (after F4).
                if (c >= 0xC2 && c <= 0xDF) need_ = 1;
                else if (c >= 0xE0 && c <= 0xEF) need_ = 2, low_ = c == 0xE0 ? 0xA0 : 0x80, high_ = c == 0xED ? 0x9F : 0xBF;
                else if (c >= 0xF0 && c <= 0xF4) need_ = 3, low_ = c == 0xF0 ? 0x90 : 0x80, high_ = c == 0xF4 ? 0x8F : 0xBF;
                else valid_ = false;
                if (need_ == 1) low_ = 0x80, high_ = 0xBF;
                continue;
            }
            if (c < low_ || c > high_) {
                valid_ = false;
                return;
            }
            // The narrow limits hold only for the second byte; later ones may be anything from 80
            // to BF.
            low_ = 0x80;
            high_ = 0xBF;
            --need_;
        }
    }
    // A text that ends in the middle of a character is not valid. An empty one is.
    bool valid() const { return valid_ && need_ == 0; }

private:
    bool valid_ = true;
    // Continuation bytes still due for the current character; 0 between characters.
    int need_ = 0;
    // The range allowed for the next continuation byte.
    unsigned char low_ = 0x80, high_ = 0xBF;
};

bool endsWithIgnoringCase(const std::string& name, std::string_view ending) {
    if (name.size() < ending.size()) return false;
    // Only the name is folded, so `ending` must be passed in folded form already, as ".rtf" is.
    return foldCase(name.substr(name.size() - ending.size())) == ending;
}

// Reads from the descriptor's current position to the end and appends, so the caller must not have
// moved the position before.
bool readAll(int fd, std::string& out) {
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) return true;
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        out.append(buffer, static_cast<size_t>(n));
    }
}

// A read of up to `want` bytes appended to `buf`: the bytes read, 0 at the end, -1 on an error.
ssize_t readSome(int fd, std::string& buf, size_t want) {
    const size_t had = buf.size();
    buf.resize(had + want);
    ssize_t n;
    do n = ::read(fd, buf.data() + had, want);
    while (n < 0 && errno == EINTR);
    // Cuts the buffer back to what was really read; after an error or at the end it is as it was
    // before the call.
    buf.resize(had + (n > 0 ? static_cast<size_t>(n) : 0));
    return n;
}

struct Opened {
    int fd = -1;
    ~Opened() {
        if (fd >= 0) ::close(fd);
    }
};

std::string failure(const std::string& what, const std::string& file, int e) { return what + file + ": " + norwegianReason(e); }

// The text template streamed through the rule into `out`: 0 or an errno.
int mergeStream(int in, int out, const FieldRule& rule) {
    std::string buf, written;
    bool last = false;
    for (;;) {
        // What the last round kept stands at the front of the buffer and counts towards the chunk.
        // The loop is needed because a read may give fewer bytes than asked for, and only a read
        // of 0 marks the end.
        while (!last && buf.size() < kChunkBytes) {
            const ssize_t n = readSome(in, buf, kChunkBytes - buf.size());
            if (n < 0) return errno;
            if (n == 0) last = true;
        }
        size_t pos = 0;
        for (;;) {
            const FieldRule::Found f = rule.next(buf, pos, last);
            // Copies the plain text before the match. For None and More, begin is where the
            // undecided bytes start, so these stay in the buffer.
            written.append(buf, pos, f.begin - pos);
            pos = f.begin;
            using K = FieldRule::Found::Kind;
            if (f.kind == K::None || f.kind == K::More) break;
            written += f.kind == K::Text ? buf.substr(f.begin, f.end - f.begin) : rule.replacement(std::string_view(buf).substr(f.begin, f.end - f.begin));
            pos = f.end;
        }
        // The kept bytes are the possible beginning of a start text or a field not yet whole. The
        // next round must be able to add to them, so a start text plus fieldBytes_ has to stay
        // well below kChunkBytes.
        buf.erase(0, pos);
        if (const int e = disk::write(out, written)) return e;
        written.clear();
        // In the last round next() holds nothing back, so the buffer is empty here and the loop
        // ends.
        if (last && buf.empty()) return 0;
    }
}

}  // namespace

// ---- the value list -----------------------------------------------------------------------------

void MergeValues::set(std::string_view code, std::string_view value) {
    // emplace leaves an existing code alone. The code is stored as given, while
    // FieldRule::replacement() looks up an upper-cased name without trailing blanks, so codes must
    // be set in that form to be found.
    values_.emplace(std::string(code), firstCharacters(withoutTrailingBlanks(value), kValueLength));
}

const std::string* MergeValues::find(std::string_view code) const {
    // The map's transparent comparison allows the search without building a string.
    auto it = values_.find(code);
    return it == values_.end() ? nullptr : &it->second;
}

// ---- the code of a merge name ---------------------------------------------------------------------

namespace {

// The code whole, before it is cut.
std::string wholeCode(const MergeCommand& command, std::string_view name, int width) {
    const std::string start = withoutTrailingBlanks(command.start), end = withoutTrailingBlanks(command.end);
    const std::string v = withoutTrailingBlanks(name);
    std::string code = start;
    if (!command.fill) {
        if (command.blankBefore) code += ' ';
        code += v;
        // Blanks are taken off before one is added, so an empty name with both flags gives "<< >>"
        // with one blank, not two.
        if (command.blankAfter) code = withoutTrailingBlanks(code) + ' ';
        return code + end;
    }
    const size_t n = utf8Characters(v);
    // The width covers the name alone, not the start and end texts: KNAVN with width 8 and the
    // fill "." gives "<<KNAVN...>>". A negative width counts as 0, which leaves the name unpadded.
    const size_t w = std::max<size_t>(n, static_cast<size_t>(std::max(width, 0)));
    std::string work = v;
    const std::string fill = firstCharacters(command.fillCharacter.empty() ? std::string(" ") : command.fillCharacter, 1);
    for (size_t i = n; i < w; ++i) work += fill;
    work += end;
    return code + withoutTrailingBlanks(work);
}

}  // namespace

std::string mergeCode(const std::optional<MergeCommand>& command, std::string_view name, int width) {
    if (!command) return {};
    const std::string code = firstCharacters(wholeCode(*command, name, width), kFieldLength);
    // The cut can lay bare new trailing blanks. With "<<", KNAVN, a blank fill and width 300, the
    // first 255 characters hold only blanks after the name, and "<<KNAVN" is left.
    return command->fill ? withoutTrailingBlanks(code) : code;
}

size_t mergeCodeLength(const MergeCommand& command, std::string_view name, int width) {
    return utf8Characters(wholeCode(command, name, width));
}

// ---- the rule -----------------------------------------------------------------------------------

namespace detail {

FieldRule::FieldRule(const MergeCommand& command, const MergeValues& values, Encoding encoding, Escape escape)
    : values_(values), encoding_(encoding), escape_(escape) {
    auto encoded = [&](const std::string& utf8) { return encoding == Encoding::Ansi ? utf8ToAnsi(utf8) : utf8; };
    // The blank the flag writes after the start text belongs to it (the name follows it).
    // The blank the flag writes after the start text belongs to it (the name follows it); no start
    // text stays none.
    start_ = encoded(withoutTrailingBlanks(command.start));
    // Without the check for an empty start text, the flag alone would make a single blank the
    // start text, and fields would be looked for at every blank.
    if (!start_.empty() && !command.fill && command.blankBefore) start_ += ' ';
    // The blank of blankAfter is not made part of the end text; replacement() takes it off as a
    // trailing blank of the name.
    end_ = encoded(withoutTrailingBlanks(command.end));
    fillMode_ = command.fill;
    fillUtf8_ = firstCharacters(command.fillCharacter.empty() ? std::string(" ") : command.fillCharacter, 1);
    // The fill is kept twice: in the template's encoding to find it in a field, and in UTF-8 to
    // pad a value before written() converts it.
    fill_ = encoded(fillUtf8_);
    // The most bytes that kFieldLength characters can take: 255 in Windows-1252, 1020 in UTF-8 at
    // four bytes each.
    fieldBytes_ = kFieldLength * (encoding == Encoding::Utf8 ? 4 : 1);
}

std::string FieldRule::upper(std::string_view s) const {
    if (encoding_ == Encoding::Utf8) return upperText(s);
    std::string out(s);
    upperAnsiInPlace(out.data(), out.size());
    return out;
}

size_t FieldRule::characters(std::string_view s) const { return encoding_ == Encoding::Utf8 ? utf8Characters(s) : s.size(); }

std::string FieldRule::written(const std::string& utf8) const {
    // HTML is escaped before the conversion and RTF after it, because the RTF form is made from
    // the converted bytes.
    const std::string text = escape_ == Escape::Html ? htmlEscaped(utf8) : utf8;
    if (encoding_ == Encoding::Utf8) return text;
    const std::string ansi = utf8ToAnsi(text);
    return escape_ == Escape::Rtf ? rtfEscaped(ansi) : ansi;
}

FieldRule::Found FieldRule::next(std::string_view b, size_t from, bool last) const {
    using K = Found::Kind;
    // None at the end of the text makes the caller copy everything unchanged.
    if (!finds()) return {K::None, b.size(), b.size()};
    const size_t p = b.find(start_, from);
    if (p == std::string_view::npos) {
        // A start text may begin in the last bytes and end in the next chunk.
        const size_t keep = last ? 0 : std::min(start_.size() - 1, b.size() - from);
        // With the start text "<<" one byte is held back, so a "<" at the end of a chunk can still
        // meet its partner in the next.
        return {K::None, b.size() - keep, b.size() - keep};
    }
    const size_t after = p + start_.size();
    // The end text may lie in bytes not read yet, so no decision is made until a field of full
    // length would fit in the buffer. In the last piece what is there has to do.
    if (!last && b.size() - p < start_.size() + fieldBytes_) return {K::More, p, p};
    const std::string_view window = b.substr(after, fieldBytes_);
    const size_t e = window.find(end_);
    // In "Hei <<KNAVN>>!" p is 4, after is 6 and e is 5, so the field runs from 4 up to 13. The
    // window is measured in bytes, so the length in characters, with both texts, is checked
    // separately. When it fails, only the start text is passed over and the search goes on behind
    // it.
    if (e == std::string_view::npos || characters(b.substr(p, after + e + end_.size() - p)) > kFieldLength)
        return {K::Text, p, after};
    return {K::Field, p, after + e + end_.size()};
}

std::string FieldRule::replacement(std::string_view field) const {
    std::string name(field.substr(start_.size(), field.size() - start_.size() - end_.size()));
    // In fill mode the name ends at the first fill character, so a name that contains that
    // character is cut there.
    if (fillMode_)
        if (const size_t f = name.find(fill_); f != std::string::npos) name.erase(f);
    name = withoutTrailingBlanks(upper(name));
    // The value list is in UTF-8, so a name from a Windows-1252 template is converted for the
    // lookup.
    const std::string* value = values_.find(encoding_ == Encoding::Ansi ? ansiToUtf8(name) : name);
    // The field is the template's own text, already encoded and escaped, so it does not go through
    // written().
    if (!value) return upper(field);
    if (!fillMode_) return written(value->empty() ? std::string(" ") : *value);
    // The width is that of the whole field with its start and end texts: "<<KNAVN...>>" has 12
    // characters, so "Ola" gets nine fill characters. Padding comes before escaping, so an escaped
    // character still counts as one.
    const size_t width = characters(field);
    std::string text = firstCharacters(*value, width);
    for (size_t n = utf8Characters(text); n < width; ++n) text += fillUtf8_;
    return written(text);
}

}  // namespace detail

// ---- the merge ----------------------------------------------------------------------------------

std::string mergeText(std::string_view text, const MergeCommand& command, const MergeValues& values) {
    const FieldRule rule(command, values, Encoding::Utf8, Escape::None);
    std::string out;
    size_t pos = 0;
    for (;;) {
        // The text is whole, so `last` is true; next() then never answers More, and None is the
        // only way out of the loop.
        const FieldRule::Found f = rule.next(text, pos, true);
        out.append(text, pos, f.begin - pos);
        if (f.kind == FieldRule::Found::Kind::None) return out;
        out += f.kind == FieldRule::Found::Kind::Text ? std::string(text.substr(f.begin, f.end - f.begin))
                                                      : rule.replacement(text.substr(f.begin, f.end - f.begin));
        pos = f.end;
    }
}

namespace {

TemplateFormat formatOf(const std::string& path, int fd, std::string* archive) {
    char head[5] = {};
    // pread leaves the file position at 0, which readAll() below and mergeStream() later start
    // from.
    const ssize_t n = ::pread(fd, head, sizeof head, 0);
    if (n >= 4 && std::memcmp(head, "PK\x03\x04", 4) == 0) {
        std::string bytes;
        if (!readAll(fd, bytes)) return TemplateFormat::Archive;
        const TemplateFormat f = detail::archiveFormat(bytes);
        // Reading moved the file position to the end, so the bytes are handed over for the merge
        // instead of being read again. A caller that wants only the format passes null.
        if (archive) *archive = std::move(bytes);
        return f;
    }
    // The content is tested before the extension, so an RTF file under another name is still
    // merged as RTF.
    if (n == 5 && std::memcmp(head, "{\\rtf", 5) == 0) return TemplateFormat::Rtf;
    if (endsWithIgnoringCase(path, ".rtf")) return TemplateFormat::Rtf;
    if (endsWithIgnoringCase(path, ".htm") || endsWithIgnoringCase(path, ".html")) return TemplateFormat::Html;
    return TemplateFormat::Text;
}

}  // namespace

TemplateFormat templateFormat(const std::string& path) {
    const std::string native = nativePath(path);
    Opened in{::open(native.c_str(), O_RDONLY | O_CLOEXEC)};
    if (in.fd < 0) return TemplateFormat::Text;
    return formatOf(native, in.fd, nullptr);
}

int mergeTemplate(const std::string& templatePath, const std::string& target, const MergeCommand& command,
                  const MergeValues& values, std::string* why) {
    std::string reason;
    auto fail = [&](int e, std::string text) {
        reason = std::move(text);
        if (why) *why = reason;
        return e;
    };
    const std::string from = nativePath(templatePath);
    Opened in{::open(from.c_str(), O_RDONLY | O_CLOEXEC)};
    if (in.fd < 0) return fail(errno, failure("Kan ikke lese malen ", templatePath, errno));
    std::string archive;
    const TemplateFormat format = formatOf(from, in.fd, &archive);
    const std::string to = nativePath(target);
    FileReplacement out;  // the office's file, whatever the umask
    // Begun only after the template was opened and its format found, so a template that cannot be
    // opened never gets as far as the target.
    if (const int e = out.begin(to, nullptr, kOfficeFileMode); e != 0) return fail(e, failure("Kan ikke skrive ", target, e));

    int rc = 0;
    if (format == TemplateFormat::WordDocument || format == TemplateFormat::OpenDocument || format == TemplateFormat::Archive) {
        std::string merged;
        if (!detail::mergeDocument(archive, command, values, merged, reason)) return fail(EINVAL, templatePath + ": " + reason);
        rc = disk::write(out.fd(), merged);
    } else {
        Encoding encoding = Encoding::Ansi;
        // The encoding must be known before the first value is written, so the whole template is
        // checked in a pass of its own. RTF skips this and stays Windows-1252. A template of plain
        // ASCII is valid UTF-8, so its values are written as UTF-8.
        if (format != TemplateFormat::Rtf) {
            Utf8Check check;
            std::string buf;
            for (off_t at = 0;;) {
                buf.resize(kChunkBytes);
                const ssize_t n = ::pread(in.fd, buf.data(), buf.size(), at);
                if (n < 0 && errno == EINTR) continue;
                if (n < 0) return fail(errno, failure("Kan ikke lese malen ", templatePath, errno));
                if (n == 0) break;
                check.feed(std::string_view(buf).substr(0, static_cast<size_t>(n)));
                // Advances by what was read, not by the buffer size, since a read may be short.
                at += n;
            }
            if (check.valid()) encoding = Encoding::Utf8;
        }
        const FieldRule rule(command, values, encoding, format == TemplateFormat::Rtf ? Escape::Rtf
                                                        : format == TemplateFormat::Html ? Escape::Html
                                                                                         : Escape::None);
        // mergeStream() reads from the file position, so that has to be the start of the template.
        if (::lseek(in.fd, 0, SEEK_SET) != 0) return fail(errno, failure("Kan ikke lese malen ", templatePath, errno));
        rc = mergeStream(in.fd, out.fd(), rule);
    }
    // The target is replaced only when every write succeeded; otherwise the temporary file is
    // given up and the first error is the one returned.
    if (rc == 0) rc = out.commit();
    else out.abandon();
    if (rc != 0) return fail(rc, failure("Kan ikke skrive ", target, rc));
    return 0;
}

}  // namespace rv::office
