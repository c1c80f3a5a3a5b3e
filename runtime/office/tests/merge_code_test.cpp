// The code of a merge name as a command writes it: plain and fill mode, the blank flags, the
// width, and every code found again by the merge.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "runtime/office/merge.h"

namespace rv::office {
namespace {

// Builds merge commands by hand, lets mergeCode write the field for a name, and checks the result
// in two ways. The first test compares the exact spelling and length of a code with literals. The
// second puts the code into a sentence and requires mergeText, given the same command, to replace
// it. A change to how codes are written therefore has to suit the merge that reads them.
MergeCommand command(const char* start, const char* end, bool before = false, bool after = false) {
    MergeCommand c;
    c.start = start;
    c.end = end;
    c.blankBefore = before;
    c.blankAfter = after;
    return c;
}

// Both blank flags stay false here; a case that combines them with fill mode sets them afterwards.
// The fill is text and not a char because ø takes two bytes in UTF-8.
MergeCommand filled(const char* start, const char* end, const char* fill) {
    MergeCommand c = command(start, end);
    c.fill = true;
    c.fillCharacter = fill;
    return c;
}

TEST(MergeCode, PlainAndFillMode) {
    const struct {
        const char* what;
        // nullopt is no command at all, and gives an empty code, not the bare name.
        std::optional<MergeCommand> command;
        std::string name;
        // Counts the name and its fill without the start and end texts: width 10 leaves five fill
        // characters after SNAVN.
        int width;
        std::string code;
    } cases[] = {
        {"a blank before the name", command("{MERGEFIELD", "}", true), "SNAVN", 0, "{MERGEFIELD SNAVN}"},
        {"no flags", command("«", "»"), "SNAVN", 0, "«SNAVN»"},
        {"fill mode to the width", filled("«", "»", "_"), "SNAVN", 10, "«SNAVN_____»"},
        {"no command: no code", std::nullopt, "SNAVN", 10, ""},
        {"the start text's trailing blank is lost", command("{MERGEFIELD ", "}"), "SNAVN", 0, "{MERGEFIELDSNAVN}"},
        {"the name's and the end text's trailing blanks are lost", command("«", "»  "), "SNAVN   ", 0, "«SNAVN»"},
        {"both flags", command("[", "]", true, true), "KNAVN", 0, "[ KNAVN ]"},
        {"the blank after the name without an end text stays", command("{MERGEFIELD", "", true, true), "SNAVN", 0,
         "{MERGEFIELD SNAVN "},
        {"plain mode knows no width", command("«", "»"), "SNAVN", 10, "«SNAVN»"},
        {"fill mode knows no blank flags", [] { MergeCommand c = filled("«", "»", "_"); c.blankBefore = c.blankAfter = true; return c; }(),
         "SNAVN", 7, "«SNAVN__»"},
        {"a blank fill without an end text leaves the name", filled("«", "", " "), "SNAVN", 10, "«SNAVN"},
        {"a blank fill before an end text", filled("«", "»", " "), "SNAVN", 8, "«SNAVN   »"},
        {"a width below the name's length counts as the length", filled("«", "»", "_"), "KA2ADR1", 5, "«KA2ADR1»"},
        {"a new field's width 0", filled("«", "»", "_"), "SNAVN", 0, "«SNAVN»"},
        {"a fill character beyond ASCII", filled("<", ">", "ø"), "KNR", 6, "<KNRøøø>"},
        {"the code stops at 255 characters", filled("<", ">", "_"), "KNR", 255, "<KNR" + std::string(251, '_')},
    };
    for (const auto& c : cases) EXPECT_EQ(mergeCode(c.command, c.name, c.width), c.code) << c.what;

    // The length is not held to the 255 at which the code stops: 1 for the start, 255 for name and
    // fill, 1 for the end.
    EXPECT_EQ(mergeCodeLength(filled("<", ">", "_"), "KNR", 255), 257u);
    // Characters, not bytes: in UTF-8 each angle mark takes two bytes, so this code has 9.
    EXPECT_EQ(mergeCodeLength(command("«", "»"), "SNAVN", 0), 7u);
}

// A code is found again by the merge of a template written with the same command.
TEST(MergeCode, EveryCodeIsFoundByTheMerge) {
    MergeValues values;
    values.set("SNAVN", "Fjellbakken AS");
    const struct {
        MergeCommand command;
        int width;
        // In fill mode the value takes over the whole field, markers included. Width 20 makes a
        // field of 22, so the 14 characters of the value get 8 fill characters; width 3 counts as
        // 5, and the field of 7 cuts the value.
        std::string merged;
    } cases[] = {
        {command("{MERGEFIELD", "}", true), 0, "Fjellbakken AS"},
        {command("{MERGEFIELD", "}", true, true), 0, "Fjellbakken AS"},
        {command("«", "»", false, true), 0, "Fjellbakken AS"},
        {command("{MERGEFIELD ", "}"), 0, "Fjellbakken AS"},
        {filled("«", "»", "_"), 20, "Fjellbakken AS________"},
        {filled("«", "»", "_"), 3, "Fjellba"},
        {[] { MergeCommand c = filled("«", "»", "_"); c.blankBefore = true; return c; }(), 8, "Fjellbakke"},
    };
    for (const auto& c : cases) {
        // The name is in lower case while the value is set under SNAVN, so finding it must not
        // depend on case.
        const std::string code = mergeCode(c.command, "snavn", c.width);
        EXPECT_EQ(mergeText("Til " + code + ".", c.command, values), "Til " + c.merged + ".") << code;
    }
}

}  // namespace
}  // namespace rv::office
