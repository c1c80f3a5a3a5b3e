// The merge of zipped word-processor documents (.docx, .odt): the field rule on the text of each
// paragraph, the values written into the XML where the fields' text stood, every byte of the
// XML outside the changed texts and every other entry of the archive kept.

#include <expat.h>
#include <zip.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include "runtime/office/merge_rule.h"
#include "runtime/office/zip_entry.h"

namespace rv::office::detail {
namespace {

constexpr char kSeparator = '|';  // between a name's namespace and its local part
constexpr std::string_view kWordMain = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
constexpr std::string_view kWordStrict = "http://purl.oclc.org/ooxml/wordprocessingml/main";
constexpr std::string_view kOpenText = "urn:oasis:names:tc:opendocument:xmlns:text:1.0";
constexpr std::string_view kXmlSpace = "http://www.w3.org/XML/1998/namespace|space";

enum class Flavour { Word, Open };

struct Name {
    std::string_view space, local;
};
Name split(const char* qualified) {
    std::string_view s(qualified);
    const size_t bar = s.rfind(kSeparator);
    if (bar == std::string_view::npos) return {{}, s};
    return {s.substr(0, bar), s.substr(bar + 1)};
}

// The bytes a text written into XML cannot hold as they are: the markup characters, and the
// control characters that are no XML characters (tab, line feed and carriage return are).
constexpr std::array<bool, 256> kNotPlain = [] {
    std::array<bool, 256> t{};
    for (int c = 0; c < 0x20; ++c) t[c] = c != '\t' && c != '\n' && c != '\r';
    t['&'] = t['<'] = t['>'] = true;
    return t;
}();

std::string xmlEscaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // The plain stretches between the bytes that need escaping go over whole.
    size_t plain = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (!kNotPlain[static_cast<unsigned char>(c)]) continue;
        out.append(text, plain, i - plain);
        plain = i + 1;
        if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        // else: not an XML character, left out
    }
    out.append(text, plain);
    return out;
}

bool blankAtAnEdge(const std::string& s) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    return !s.empty() && (blank(s.front()) || blank(s.back()));
}

// One XML part: its paragraphs' texts found with their places in the bytes, and the edits that
// write the merged texts back.
class PartMerge {
public:
    PartMerge(Flavour flavour, const FieldRule& rule) : flavour_(flavour), rule_(rule) {}

    // The merged part into `out` (unchanged when no field was found); false with `why` told when
    // it is not well-formed.
    bool run(std::string_view xml, std::string& out, std::string& why) {
        std::unique_ptr<XML_ParserStruct, void (*)(XML_Parser)> parser(XML_ParserCreateNS(nullptr, kSeparator), XML_ParserFree);
        if (!parser) {
            why = "XML-leseren kunne ikke startes";
            return false;
        }
        XML_Parser p = parser.get();
        parser_ = p;
        XML_SetUserData(p, this);
        XML_SetElementHandler(p, &PartMerge::onStart, &PartMerge::onEnd);
        XML_SetCharacterDataHandler(p, &PartMerge::onText);
        XML_SetCommentHandler(p, [](void* self, const XML_Char*) { static_cast<PartMerge*>(self)->markup(); });
        XML_SetProcessingInstructionHandler(p, [](void* self, const XML_Char*, const XML_Char*) { static_cast<PartMerge*>(self)->markup(); });
        XML_SetCdataSectionHandler(
            p,
            [](void* self) {
                auto* m = static_cast<PartMerge*>(self);
                m->markup();
                m->cdata_ = true;
            },
            [](void* self) {
                auto* m = static_cast<PartMerge*>(self);
                m->markup();
                m->cdata_ = false;
            });
        if (XML_Parse(p, xml.data(), static_cast<int>(xml.size()), 1) == XML_STATUS_ERROR) {
            why = std::string(XML_ErrorString(XML_GetErrorCode(p))) + ", linje " + std::to_string(XML_GetCurrentLineNumber(p));
            return false;
        }
        std::sort(edits_.begin(), edits_.end(), [](const Edit& a, const Edit& b) { return a.begin < b.begin; });
        out.clear();
        out.reserve(xml.size());
        size_t at = 0;
        for (const Edit& e : edits_) {
            out.append(xml, at, e.begin - at);
            out += e.text;
            at = e.end;
        }
        out.append(xml, at);
        return true;
    }

private:
    struct Node {
        size_t begin = 0, end = 0;        // the text's bytes in the part
        std::string text;                 // as the parser read it
        size_t tagClose = std::string::npos;  // Word: the '>' of its w:t start tag
        bool preserve = true;             // Word: that tag keeps leading and trailing blanks
    };
    struct Paragraph {
        std::vector<Node> nodes;
    };
    struct Edit {
        size_t begin, end;
        std::string text;
    };

    static void onStart(void* self, const XML_Char* name, const XML_Char** attributes) {
        static_cast<PartMerge*>(self)->start(name, attributes);
    }
    static void onEnd(void* self, const XML_Char* name) { static_cast<PartMerge*>(self)->end(name); }
    static void onText(void* self, const XML_Char* s, int length) {
        static_cast<PartMerge*>(self)->text(std::string_view(s, static_cast<size_t>(length)));
    }

    bool wordName(const Name& n, std::string_view local) const {
        return flavour_ == Flavour::Word && (n.space == kWordMain || n.space == kWordStrict) && n.local == local;
    }
    bool paragraph(const Name& n) const {
        if (flavour_ == Flavour::Word) return wordName(n, "p");
        return n.space == kOpenText && (n.local == "p" || n.local == "h");
    }

    size_t position() const { return static_cast<size_t>(XML_GetCurrentByteIndex(parser_)); }
    size_t eventEnd() const { return position() + static_cast<size_t>(XML_GetCurrentByteCount(parser_)); }

    // A text being read ends where markup begins.
    void closeText(size_t at) {
        if (!textOpen_) return;
        textOpen_ = false;
        paragraphs_.back().nodes.back().end = at;
    }
    void markup() {
        closeText(position());
        markupEnd_ = std::max(markupEnd_, eventEnd());
    }

    void start(const XML_Char* qualified, const XML_Char** attributes) {
        closeText(position());
        const Name n = split(qualified);
        if (paragraph(n)) paragraphs_.emplace_back();
        if (wordName(n, "t")) {
            ++inWordText_;
            const size_t close = eventEnd() - 1;  // an empty <w:t/> gets no text
            tagClose_ = close;
            preserve_ = false;
            for (const XML_Char** a = attributes; a && *a; a += 2)
                if (std::string_view(a[0]) == kXmlSpace && std::string_view(a[1]) == "preserve") preserve_ = true;
        }
        markupEnd_ = std::max(markupEnd_, eventEnd());
    }

    void end(const XML_Char* qualified) {
        closeText(position());
        const Name n = split(qualified);
        if (wordName(n, "t") && inWordText_ > 0) --inWordText_;
        if (paragraph(n) && !paragraphs_.empty()) {
            merge(paragraphs_.back());
            paragraphs_.pop_back();
        }
        markupEnd_ = std::max(markupEnd_, eventEnd());
    }

    void text(std::string_view s) {
        if (cdata_ || paragraphs_.empty()) return;
        if (flavour_ == Flavour::Word && inWordText_ == 0) return;
        if (!textOpen_) {
            Node node;
            node.begin = markupEnd_;
            if (flavour_ == Flavour::Word) {
                node.tagClose = tagClose_;
                node.preserve = preserve_;
            }
            paragraphs_.back().nodes.push_back(std::move(node));
            textOpen_ = true;
        }
        paragraphs_.back().nodes.back().text.append(s);
    }

    // The rule on the paragraph's whole text; each field's value goes into the text where the field
    // begins, and the field's text leaves every text it covers.
    void merge(const Paragraph& p) {
        if (p.nodes.empty()) return;
        // A paragraph of one text (most are) is searched where it lies, others joined first.
        std::string joined;
        std::vector<size_t> offsets;
        for (const Node& n : p.nodes) {
            offsets.push_back(joined.size());
            if (p.nodes.size() > 1) joined += n.text;
        }
        const std::string_view all = p.nodes.size() > 1 ? std::string_view(joined) : std::string_view(p.nodes.front().text);
        struct Field {
            size_t begin, end;
            std::string value;
        };
        std::vector<Field> fields;
        for (size_t pos = 0;;) {
            const FieldRule::Found f = rule_.next(all, pos, true);
            if (f.kind == FieldRule::Found::Kind::None) break;
            if (f.kind == FieldRule::Found::Kind::Field)
                fields.push_back({f.begin, f.end, rule_.replacement(all.substr(f.begin, f.end - f.begin))});
            pos = f.end;
        }
        if (fields.empty()) return;
        size_t first = 0;
        for (size_t i = 0; i < p.nodes.size(); ++i) {
            const Node& node = p.nodes[i];
            const size_t from = offsets[i], to = from + node.text.size();
            while (first < fields.size() && fields[first].end <= from) ++first;
            if (first >= fields.size() || fields[first].begin >= to) continue;  // no field touches this text
            std::string merged;
            size_t pos = from;
            for (size_t k = first; pos < to;) {
                if (k >= fields.size() || fields[k].begin >= to) {
                    merged.append(all.substr(pos, to - pos));
                    break;
                }
                const Field& f = fields[k];
                if (f.begin > pos) {
                    merged.append(all.substr(pos, f.begin - pos));
                    pos = f.begin;
                }
                if (f.begin >= from) merged += f.value;
                pos = std::min(std::max(pos, f.end), to);
                if (f.end > to) break;
                ++k;
            }
            if (merged == node.text) continue;
            edits_.push_back({node.begin, node.end, xmlEscaped(merged)});
            if (!node.preserve && blankAtAnEdge(merged) && node.tagClose != std::string::npos && preserved_.insert(node.tagClose).second)
                edits_.push_back({node.tagClose, node.tagClose, " xml:space=\"preserve\""});
        }
    }

    Flavour flavour_;
    const FieldRule& rule_;
    XML_Parser parser_ = nullptr;
    std::vector<Paragraph> paragraphs_;  // the open ones, innermost last
    std::vector<Edit> edits_;
    std::set<size_t> preserved_;
    size_t markupEnd_ = 0;
    bool textOpen_ = false, cdata_ = false;
    int inWordText_ = 0;
    size_t tagClose_ = std::string::npos;
    bool preserve_ = true;
};

// The parts whose paragraphs hold fields: the body, headers and footers.
bool mergedPart(std::string_view name, Flavour flavour) {
    if (flavour == Flavour::Open) return name == "content.xml" || name == "styles.xml";
    if (name == "word/document.xml") return true;
    const bool xml = name.size() > 4 && name.substr(name.size() - 4) == ".xml";
    return xml && (name.rfind("word/header", 0) == 0 || name.rfind("word/footer", 0) == 0);
}

bool utf16(std::string_view xml) {
    return xml.size() >= 2 && ((xml[0] == '\xFF' && xml[1] == '\xFE') || (xml[0] == '\xFE' && xml[1] == '\xFF'));
}

TemplateFormat formatOf(zip_t* za) {
    if (zip_name_locate(za, "word/document.xml", 0) >= 0) return TemplateFormat::WordDocument;
    if (zip_name_locate(za, "content.xml", 0) >= 0) return TemplateFormat::OpenDocument;
    return TemplateFormat::Archive;
}

}  // namespace

TemplateFormat archiveFormat(const std::string& archive) {
    MemoryArchive memory(archive);
    zip_t* za = memory.open(ZIP_RDONLY);
    if (!za) return TemplateFormat::Archive;
    const TemplateFormat f = formatOf(za);
    zip_discard(za);
    return f;
}

bool mergeDocument(const std::string& archive, const MergeCommand& command, const MergeValues& values, std::string& out,
                   std::string& why) {
    MemoryArchive memory(archive);
    zip_t* za = memory.open(0, &why);
    if (!za) return false;
    std::unique_ptr<zip_t, void (*)(zip_t*)> open(za, zip_discard);  // until zip_close takes it
    const TemplateFormat format = formatOf(za);
    if (format == TemplateFormat::Archive) {
        out = archive;
        return true;
    }
    const Flavour flavour = format == TemplateFormat::WordDocument ? Flavour::Word : Flavour::Open;
    const FieldRule rule(command, values, Encoding::Utf8, Escape::None);
    bool changed = false;
    const zip_int64_t entries = zip_get_num_entries(za, 0);
    for (zip_int64_t i = 0; i < entries && rule.finds(); ++i) {
        const char* name = zip_get_name(za, static_cast<zip_uint64_t>(i), 0);
        if (!name || !mergedPart(name, flavour)) continue;
        std::string xml, result;
        if (!readEntry(za, static_cast<zip_uint64_t>(i), xml)) {
            why = std::string(name) + ": " + zip_strerror(za);
            return false;
        }
        if (utf16(xml)) continue;  // a part in UTF-16 keeps its fields
        PartMerge part(flavour, rule);
        if (!part.run(xml, result, why)) {
            why = std::string(name) + ": " + why;
            return false;
        }
        if (result == xml) continue;
        // The new part in memory that libzip owns (malloc'd, freed by it with the archive).
        void* copy = std::malloc(result.size() ? result.size() : 1);
        if (!copy) {
            why = "for lite minne";
            return false;
        }
        std::memcpy(copy, result.data(), result.size());
        zip_source_t* s = zip_source_buffer(za, copy, result.size(), 1);
        if (!s) std::free(copy);
        if (!s || zip_file_replace(za, static_cast<zip_uint64_t>(i), s, 0) != 0) {
            if (s) zip_source_free(s);
            why = std::string(name) + ": " + zip_strerror(za);
            return false;
        }
        changed = true;
    }
    if (!changed) {
        out = archive;
        return true;
    }
    if (zip_close(za) != 0) {
        why = zip_strerror(za);
        return false;  // still open: discarded
    }
    open.release();
    out = std::move(memory.written());
    return true;
}

}  // namespace rv::office::detail
