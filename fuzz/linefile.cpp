// The line files of the text imports: the input as the file GLO:EXT_Filnavn names, read through
// EXTFil to its end in both code pages, each line taken apart as the object imports take it (the
// register's own format into an object, and into a draft with its cleaned telephone numbers).

#include "core/objects/line_file.h"
#include "fuzz/targets.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"

namespace rvfuzz {

void linefile(std::string_view input) {
    using namespace rvdb;
    using rv::storage::LineEncoding;
    GLO.EXT_Filnavn = inputFile(input, "linjer.txt");
    rv::storage::Table& file = EXTFil.table();
    for (const LineEncoding encoding : {LineEncoding::Ansi, LineEncoding::Oem}) {
        file.setLineEncoding(encoding);
        if (file.open(0x40) != 0) return;  // read only, deny none: as the imports open it
        file.set();
        while (file.next() == 0) {
            // The record padded to 700 characters, as the object imports take it, and the line
            // as long as it was read.
            const std::string_view record = EXT.F.ansi(), line = record.substr(0, file.lastReadBytes());
            rvobjects::fromObjectLine(OIK, record);
            rvobjects::cleanDraftPhones();
            rvobjects::fromObjectLine(OBJ, line);
            (void)rvobjects::wholeNumber(rvobjects::linePart(line, 469, 20));
        }
        file.close();
    }
}

}  // namespace rvfuzz
