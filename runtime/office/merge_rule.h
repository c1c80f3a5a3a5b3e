#pragma once
// Internal to the merge (merge.cpp, documents.cpp): the field rule of merge.h on the bytes of one
// encoding, and the merge of a zipped word-processor document.

#include <string>
#include <string_view>

#include "runtime/office/merge.h"

namespace rv::office::detail {

enum class Encoding { Ansi, Utf8 };
enum class Escape { None, Rtf, Html };

class FieldRule {
public:
    FieldRule(const MergeCommand& command, const MergeValues& values, Encoding encoding, Escape escape);

    // What follows `from` in `b` (`last`: nothing comes after b):
    //   None  no start text: b[from, begin) is plain text (a tail that may begin a start text is
    //         held back unless `last`);
    //   More  a start text at `begin` whose field is not decided before more bytes come;
    //   Text  a start text at [begin, end) that begins no field;
    //   Field a field at [begin, end).
    struct Found {
        enum class Kind { None, More, Text, Field } kind = Kind::None;
        size_t begin = 0, end = 0;
    };
    Found next(std::string_view b, size_t from, bool last) const;
    // What the field becomes, in the text's encoding.
    std::string replacement(std::string_view field) const;
    bool finds() const { return !start_.empty() && !end_.empty(); }

private:
    std::string upper(std::string_view s) const;
    size_t characters(std::string_view s) const;
    std::string written(const std::string& utf8) const;

    const MergeValues& values_;
    Encoding encoding_;
    Escape escape_;
    std::string start_, end_, fill_;  // in the text's encoding
    std::string fillUtf8_;
    bool fillMode_ = false;
    size_t fieldBytes_ = 0;  // the most bytes kFieldLength characters take
};

// Merges a zipped document (held whole in `archive`) into `out`; false with `why` told when an
// entry cannot be read or is not well-formed XML. An archive of neither kind comes back unchanged.
bool mergeDocument(const std::string& archive, const MergeCommand& command, const MergeValues& values, std::string& out,
                   std::string& why);
// What a zip archive's entries make it: WordDocument, OpenDocument or Archive.
TemplateFormat archiveFormat(const std::string& archive);

}  // namespace rv::office::detail
