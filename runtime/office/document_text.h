#pragma once
// The searchable text of an office file, by its type (its extension):
//   - .txt, .htm, .html, .xml, .rtf: read here, UTF-8 when the file is valid UTF-8, else
//     Windows-1252; the markup types lose their tags and have their entities decoded, RTF loses its
//     control words and groups of its own and has its \'xx and \uN characters decoded;
//   - .docx, .dotx, .xlsx, .pptx, .odt, .ods, .odp: the text of their XML parts through the merge's
//     zip and XML readers, the runs of a paragraph joined (a word split over runs is one word);
//   - .pdf: the text of its pages (poppler), also of one encrypted with an owner password only;
//   - .eml: the subject, the addresses and the decoded text parts (GMime);
//   - OLE2 compound files (.doc .dot .xls .ppt .pps .pub .wps .msg): every stream, as Windows-1252
//     and as UTF-16LE (libgsf); a file of those types that is no compound file (a .doc saved as
//     RTF or text) is read as any other;
//   - any other type: its bytes as Windows-1252.
// The text comes folded for a search: Windows-1252, lower case (Æ Ø Å as æ ø å). A file over
// kTextFileLimit bytes, an archive member that would unpack to more or an archive of over
// kArchiveMembersAtMost members, a file that needs a password to be opened, or an unreadable file
// has no text: it is skipped.

#include <cstdint>
#include <string>
#include <string_view>

namespace rv::office {

inline constexpr uint64_t kTextFileLimit = 64ull << 20;
inline constexpr uint64_t kArchiveMembersAtMost = 10000;

struct FileText {
    bool read = false;    // false: skipped (too large, locked by a password, unreadable)
    std::string folded;   // the text, folded
};
FileText searchableText(const std::string& path);

// A UTF-8 text folded as searchableText folds (what a search word is compared in).
std::string foldedText(std::string_view utf8);
// Bytes read as UTF-8 when they are valid UTF-8, else as Windows-1252: the text in UTF-8.
std::string decodedText(std::string_view bytes);
// The text of HTML or XML (UTF-8 in and out): tags, comments and scripts out, entities decoded.
std::string markupText(std::string_view utf8);
// The text of an RTF document (its bytes): UTF-8 (a \uN that is no character U+FFFD).
std::string rtfText(std::string_view rtf);

}  // namespace rv::office
