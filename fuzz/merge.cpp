// The templates of the merge: the input as a paragraph's text, as a template file of its own
// (text, RTF, HTML or a zipped document, as its bytes and its name say), and as the body of a Word
// document and of an OpenDocument text made around it.

#include <iterator>

#include "fuzz/targets.h"
#include "runtime/office/merge.h"
#include "runtime/office/tests/zip_files.h"

namespace rvfuzz {

namespace {

using rv::office::MergeCommand;

const rv::office::MergeValues& values() {
    static const rv::office::MergeValues v = [] {
        rv::office::MergeValues v;
        v.set("KNAVN", "Blåbær & Sønn {AS} <Oslo>\\");
        v.set("KPSTED", "Tromsø");
        v.set("TOM", "");
        return v;
    }();
    return v;
}

const MergeCommand kCommands[] = {{"<<", ">>"}, {"[", "]", true, "_"}, {"«", "»", true, "ø"}};

}  // namespace

void merge(std::string_view input) {
    for (const MergeCommand& c : kCommands) (void)rv::office::mergeText(input, c, values());
    // A file with one of the commands (each file a merge of its own).
    const MergeCommand& command = kCommands[input.size() % std::size(kCommands)];
    auto mergeFile = [&](const std::string& templ) { (void)rv::office::mergeTemplate(templ, scratchPath("brev"), command, values()); };
    mergeFile(inputFile(input, input.size() % 2 ? "mal.htm" : "mal.txt"));
    const std::string body(input);
    for (const auto& [name, entries] : {std::pair{"mal.docx", rv::office::testing::wordDocument(body, body)},
                                        std::pair{"mal.odt", rv::office::testing::openDocument(body, body)}})
        if (rv::office::testing::writeZip(scratchPath(name), entries)) mergeFile(scratchPath(name));
}

}  // namespace rvfuzz
