// The merge commands: a row of Mfkomm read as the merge takes it and its codes merged again (plain,
// fill and a Word field with the blank flags); the rules a command and a merge field must meet,
// each refusal naming the field at fault; the rules over the tables, the other buffer kept.
#include "core/lookups/merge_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "runtime/storage/tests/test_tables.h"

namespace rvlookup {
namespace {

using namespace rvdb;
using rv::office::MergeCommand;

// One Mfkomm row in plain form, so that the cases can be written as tables; before and after are
// the flags for a blank on each side of the field name.
struct CommandRow {
    const char *fileType, *start, *end;
    bool before, after, fill;
    int fillCode;
};

// Needs Mfkomm in use by the caller. A failed ASSERT leaves only this helper, and the calling test
// goes on.
void addCommand(long id, const CommandRow& r) {
    Mfkomm.table().clearRecord();
    MFK.ID = rv::Dec(id);
    // The rule texts quote this name, so file type TXT shows up as "Kommando TXT" in the expected
    // problems.
    MFK.NAVN = std::string("Kommando ") + r.fileType;
    MFK.FILTYPE = r.fileType;
    MFK.TEKST_F = r.start;
    MFK.TEKST_E = r.end;
    MFK.SPACE_F = r.before ? "1" : "";
    MFK.SPACE_E = r.after ? "1" : "";
    MFK.BRUK_FYLLTEGN = r.fill ? "1" : "";
    MFK.FYLLTEGN = r.fillCode;
    ASSERT_EQ(Mfkomm.table().add(), 0);
}

// The new row stays in the MFE buffer afterwards; the test over the tables relies on that to check
// the field just added.
void addField(long id, const char* group, const char* name, const char* value, int width) {
    Mfelt.table().clearRecord();
    MFE.ID = rv::Dec(id);
    MFE.GRUPPE = group;
    MFE.NAVN = name;
    MFE.VERDI = value;
    MFE.ANT_TEGN = width;
    ASSERT_EQ(Mfelt.table().add(), 0);
}

TEST(MergeCommands, ARowsCodesAreMergedAgain) {
    rv::storage::testing::DataFolder folder;
    // Declared after the folder and so destroyed before it.
    rvint::TableUse use{Mfkomm};
    const struct {
        CommandRow row;
        int width;
        // Width 16 covers name and fill: SNAVN and 11 underscores. With the brackets the code is
        // 18 long, and the merged value is filled to that full length: 14 characters and 4
        // underscores. In the DOC row the start text ends in a blank and the before flag is set,
        // yet the code has just one blank there.
        std::string code, merged;
    } cases[] = {
        {{"RTF", "«", "»", false, false, false, 0}, 0, "«SNAVN»", "Fjellbakken AS"},
        {{"TXT", "[", "]", false, false, true, 95}, 16, "[SNAVN___________]", "Fjellbakken AS____"},
        {{"DOC", "{MERGEFIELD ", "}", true, true, false, 0}, 0, "{MERGEFIELD SNAVN }", "Fjellbakken AS"},
    };
    long id = 1;
    for (const auto& c : cases) addCommand(id++, c.row);
    rv::office::MergeValues values;
    values.set("SNAVN", "Fjellbakken AS");
    for (const auto& c : cases) {
        const std::optional<MergeCommand> command = mergeCommandOf(c.row.fileType);
        // Must stop the test here, as the command is dereferenced below.
        ASSERT_TRUE(command) << c.row.fileType;
        const std::string code = rv::office::mergeCode(command, "SNAVN", c.width);
        EXPECT_EQ(code, c.code);
        // The "<" and ">" around the code show that the text next to it survives the merge.
        EXPECT_EQ(rv::office::mergeText("<" + code + ">", *command, values), "<" + c.merged + ">") << code;
    }
    EXPECT_TRUE(mergeCommandOf("doc")) << "the file type in any letter case";
    EXPECT_FALSE(mergeCommandOf("ODT"));
}

MergeCommand plain(const char* start, const char* end) {
    MergeCommand c;
    c.start = start;
    c.end = end;
    return c;
}
// Sets only the character; the numeric code goes to commandProblem separately, so a case can give
// a blank as character with code 0 and be refused for the code.
MergeCommand filled(const char* start, const char* end, const char* fill) {
    MergeCommand c = plain(start, end);
    c.fill = true;
    c.fillCharacter = fill;
    return c;
}

// Gives "-" for no problem, so that accepted and refused cases compare as plain strings, with the
// field at fault in front of the text.
std::string shown(const std::optional<MergeRuleProblem>& p) { return p ? p->field + ": " + p->text : "-"; }

TEST(MergeCommands, TheRulesOfACommand) {
    // K_NAVN is there for its underscore, which collides with "_" both as fill character and as
    // end text; the same end text passes when SNAVN is the only name.
    const std::vector<MergeName> catalogue{{"SNAVN", 10}, {"K_NAVN", 0}, {"KA2ADR1", 40}};
    const struct {
        MergeCommand command;
        int fillCode;
        std::vector<MergeName> names;
        std::string problem;
    } cases[] = {
        {plain("«", "»"), 0, catalogue, "-"},
        {filled("«", "»", "#"), 35, catalogue, "-"},
        {plain("", "»"), 0, catalogue, "MFK:TEKST_F: Kommando før feltnavn må fylles ut"},
        {plain("«", "  "), 0, catalogue, "MFK:TEKST_E: Kommando etter feltnavn må fylles ut"},
        {plain("<<x>>", ">>"), 0, catalogue, "MFK:TEKST_E: Kommando etter feltnavn kan ikke forekomme i kommando før feltnavn"},
        {filled("«", "»", "\t"), 9, catalogue, "MFK:FYLLTEGN: Fylltegn må være 32 (mellomrom) eller høyere"},
        {filled("«", "»", " "), 0, catalogue, "MFK:FYLLTEGN: Fylltegn må være 32 (mellomrom) eller høyere"},
        {filled("{=", "}", "="), 61, catalogue, "MFK:FYLLTEGN: Fylltegnet kan ikke forekomme i kommando før feltnavn"},
        {filled("«", "»", "_"), 95, catalogue, "MFK:FYLLTEGN: Fylltegnet forekommer i malfeltet K_NAVN"},
        {plain("«", "_"), 0, catalogue, "MFK:TEKST_E: Kommando etter feltnavn forekommer i malfeltet K_NAVN"},
        {plain("«", "_"), 0, {{"SNAVN", 0}}, "-"},
        {filled("«", std::string(20, '>').c_str(), "#"), 35, {{"LANG", 240}},
         "MFK:TEKST_F: Koden for malfeltet LANG blir lengre enn 255 tegn"},
        {filled("«", "»", "#"), 35, {{"LANG", 253}}, "-"},
    };
    // The length limit counts start, width and end in characters: 1 + 240 + 20 = 261 is refused, 1
    // + 253 + 1 = 255 just passes.
    for (const auto& c : cases) EXPECT_EQ(shown(commandProblem(c.command, c.fillCode, c.names)), c.problem) << c.command.start;
}

TEST(MergeCommands, TheRulesOfAField) {
    // One command without fill and one with. Width 254 makes 256 with either pair of marks, yet
    // the problem names Tekst, the second: the width counts only where a command fills.
    const std::vector<NamedMergeCommand> commands{{"RTF-felt", plain("«", "»")}, {"Tekst", filled("[", "]", "_")}};
    const struct {
        MergeName field;
        std::string problem;
    } cases[] = {
        {{"SNAVN", 0}, "-"},
        {{"K_NAVN", 0}, "MFE:VERDI: Verdi kan ikke inneholde fylltegnet i feltkommandoen Tekst"},
        {{"K»NAVN", 0}, "MFE:VERDI: Verdi kan ikke inneholde kommando etter feltnavn i feltkommandoen RTF-felt"},
        {{"SNAVN", 254}, "MFE:ANT_TEGN: Koden for feltet blir lengre enn 255 tegn i feltkommandoen Tekst"},
        {{"SNAVN", 253}, "-"},
    };
    for (const auto& c : cases) EXPECT_EQ(shown(fieldProblem(c.field, commands)), c.problem) << c.field.name;
}

// Over the tables: the record in one buffer against the rows of the other, whose buffer is kept.
TEST(MergeCommands, TheRulesOverTheTables) {
    rv::storage::testing::DataFolder folder;
    rvint::TableUse use{Mfkomm, Mfelt};
    addCommand(1, {"RTF", "«", "»", false, false, false, 0});
    addCommand(2, {"TXT", "[", "]", false, false, true, 95});
    addField(1, "S", "Firmanavn", "SNAVN", 10);
    addField(2, "K", "Kundenavn", "KNAVN", 10);

    // A new field whose name holds the fill character, the command buffer holding another row.
    MFK.NAVN = "Annen";
    // Stored as well as left in the buffer: the field check reads it from MFE, and the command
    // check further down finds it as a row.
    addField(3, "A", "Feil", "K_NAVN", 0);
    EXPECT_EQ(shown(mergeFieldProblem()), "MFE:VERDI: Verdi kan ikke inneholde fylltegnet i feltkommandoen Kommando TXT");
    EXPECT_EQ(MFE.VERDI.clip(), "K_NAVN");
    // "Annen" was never stored, so it is still here only if the check put the command buffer back
    // after going through the rows.
    EXPECT_EQ(MFK.NAVN.clip(), "Annen");

    // A command whose fill character a merge name holds.
    Mfkomm.table().clearRecord();
    // This command is not added; the check takes it from the buffer and compares it with the
    // stored fields.
    MFK.TEKST_F = "<";
    MFK.TEKST_E = ">";
    MFK.BRUK_FYLLTEGN = "1";
    MFK.FYLLTEGN = 95;
    EXPECT_EQ(shown(mergeCommandProblem()), "MFK:FYLLTEGN: Fylltegnet forekommer i malfeltet K_NAVN");
    EXPECT_EQ(MFE.VERDI.clip(), "K_NAVN") << "the field buffer kept";
    // Only the fill code changes. No stored name holds "#", and the longest code is 1 + 10 + 1 =
    // 12, so nothing is left to refuse.
    MFK.FYLLTEGN = 35;
    EXPECT_EQ(shown(mergeCommandProblem()), "-");
}

}  // namespace
}  // namespace rvlookup
