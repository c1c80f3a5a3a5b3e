// The RTF and HTML files of the content search, as it reads them: their text, UTF-8 whatever
// their bytes, and searchable as a file of each type.

#include "fuzz/targets.h"
#include "runtime/base/text.h"
#include "runtime/office/document_text.h"

namespace rvfuzz {

void documents(std::string_view input) {
    promise(rv::validUtf8(rv::office::rtfText(input)), "the text of RTF in UTF-8");
    promise(rv::validUtf8(rv::office::markupText(rv::office::decodedText(input))), "the text of HTML in UTF-8");
    for (const char* name : {"fil.rtf", "fil.htm"}) (void)rv::office::searchableText(inputFile(input, name));
}

}  // namespace rvfuzz
