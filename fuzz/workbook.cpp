// The spreadsheet import's workbooks: the input as a whole .xlsx file, and as the first sheet and
// the shared strings of a workbook made around it (whose parts a mutated archive seldom keeps
// readable).

#include "fuzz/targets.h"
#include "runtime/office/tests/zip_files.h"
#include "runtime/office/workbook.h"

namespace rvfuzz {

namespace {

void read(const std::string& path) {
    rv::office::Workbook book;
    if (!book.open(path)) return;
    for (const char* reference : {"A1", "B2", "XFD1048576", "A0", "1A"}) (void)book.cell(reference);
}

}  // namespace

void workbook(std::string_view input) {
    read(inputFile(input, "bok.xlsx"));
    const std::string xml(input), made = scratchPath("laget.xlsx");
    const char* kBook = R"(<workbook xmlns:r="r"><sheets><sheet name="Ark1" r:id="rId1"/></sheets></workbook>)";
    const char* kRelations =
        R"(<Relationships><Relationship Id="rId1" Type="x/worksheet" Target="worksheets/sheet1.xml"/>)"
        R"(<Relationship Id="rId2" Type="x/sharedStrings" Target="sharedStrings.xml"/></Relationships>)";
    if (rv::office::testing::writeZip(made, {{"xl/workbook.xml", kBook},
                                             {"xl/_rels/workbook.xml.rels", kRelations},
                                             {"xl/worksheets/sheet1.xml", xml},
                                             {"xl/sharedStrings.xml", xml}}))
        read(made);
}

}  // namespace rvfuzz
