#pragma once
// The template merge: a new document written as a copy of a template whose merge fields are
// replaced by values. A merge field is a code written between a start and an end text (the merge
// command of the template's file type, "<<KNAVN>>"); the values are plain texts by code, built by
// the caller.
//
// The rule, on the bytes of a text template and on the text of each paragraph of a word
// processor's document alike:
//   - a field runs from a start text through the first end text after it; the whole field ("T"),
//     at most kFieldLength characters, is upper-cased, and its code is what lies between the two
//     texts (in fill mode up to the first fill character, when there is one), without trailing
//     blanks;
//   - a known code is replaced by its value: in fill mode padded with the fill character, or cut,
//     to the field's own width; otherwise the value itself, a single blank for an empty one;
//   - an unknown code leaves the field upper-cased;
//   - a start text without an end text within kFieldLength characters is no field: it stays as it
//     is and the search goes on right after it.
//
// The formats (found by the file's content, not by its name):
//   - a zip archive (signature "PK\3\4") holding word/document.xml is a Word document (.docx): the
//     rule is applied to the text of each paragraph of word/document.xml, word/header*.xml and
//     word/footer*.xml, so that a field that the XML holds as "&lt;&lt;KNAVN&gt;&gt;", split over
//     several runs, is found; one holding content.xml is an OpenDocument text (.odt), with
//     content.xml and styles.xml. The value goes into the run where the field begins (XML-escaped,
//     UTF-8), the field's text leaves the runs after it, and every other entry of the archive is
//     kept unchanged; another archive is copied unchanged;
//   - RTF ("{\rtf", or the extension .rtf): values written in Windows-1252 with '\', '{' and '}'
//     escaped and characters above 127 as \'xx;
//   - HTML (.htm, .html): values with &, <, > and " escaped, in the template's encoding;
//   - any other file is text: values in the template's encoding, UTF-8 when the whole template is
//     valid UTF-8, else Windows-1252.
// A text template is read and written in chunks of kChunkBytes, never held whole in memory.

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace rv::office {

inline constexpr size_t kChunkBytes = 65000;
inline constexpr size_t kFieldLength = 255;

// The value list of one document: codes and their texts (UTF-8). A code is set once (a second set
// of the same code changes nothing); values lose their trailing blanks and are cut to kValueLength
// characters.
class MergeValues {
public:
    static constexpr size_t kCodeLength = 19, kValueLength = 149;
    void set(std::string_view code, std::string_view value);
    const std::string* find(std::string_view code) const;
    size_t size() const { return values_.size(); }

private:
    std::map<std::string, std::string, std::less<>> values_;
};

// How fields are written in templates of one file type. Texts in UTF-8, without trailing blanks; a
// command without a start or an end text finds no field (the template is copied unchanged).
// In plain mode the two blank flags put one blank between the start text and the name, and
// between the name and the end text; in fill mode they play no part.
struct MergeCommand {
    std::string start, end;
    bool fill = false;
    std::string fillCharacter = " ";  // one character
    bool blankBefore = false, blankAfter = false;
};

// The code of the merge name `name` (trailing blanks aside) as `command` writes it into a template,
// empty without a command (std::nullopt):
//   - plain mode: the start text, [a blank], the name, [a blank], the end text, each text without
//     its trailing blanks (a blank in the code comes only from the flags);
//   - fill mode: the start text, the name, fill characters up to `width` characters, the end text;
//     a width below the name's length counts as the name's length (the end text never lies over
//     the name), and the whole code stops at kFieldLength characters.
// The code's trailing blanks are removed in fill mode (a blank fill without an end text leaves the
// name alone) and kept in plain mode (the blank after the name when there is no end text).
std::string mergeCode(const std::optional<MergeCommand>& command, std::string_view name, int width);
// The length in characters of that code before it is cut to kFieldLength.
size_t mergeCodeLength(const MergeCommand& command, std::string_view name, int width);

enum class TemplateFormat { Text, Rtf, Html, WordDocument, OpenDocument, Archive };

// The format of the template at `path` (the Windows spelling allowed); Text when it cannot be read.
TemplateFormat templateFormat(const std::string& path);

// Writes the merged template to `target` through a temporary file beside it that is renamed onto
// it once complete: `target` is a file the caller reserved (created empty) or none. 0, or the errno
// of what failed, with `why` told (the template that cannot be read, a document that is not valid
// XML, a failed write); on failure `target` is left as it was.
int mergeTemplate(const std::string& templatePath, const std::string& target, const MergeCommand& command,
                  const MergeValues& values, std::string* why = nullptr);

// The rule applied to a text held whole (UTF-8 in and out, no escaping): a paragraph's text.
std::string mergeText(std::string_view text, const MergeCommand& command, const MergeValues& values);

}  // namespace rv::office
