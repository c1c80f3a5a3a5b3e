#pragma once
// The merge commands (Mfkomm) as the merge and the code builder take them, and the rules a
// command and a merge field (Mfelt) must meet for the codes they make to be found again when a
// document is made from a template: the registers of the two tables check them on save.

#include <optional>
#include <string>
#include <vector>

#include "runtime/office/merge.h"

namespace rvlookup {

// The command the Mfkomm buffer holds: texts without trailing blanks, the blank flags, fill mode
// and its character (code 0 is a blank).
rv::office::MergeCommand mergeCommandFromBuffer();
// The command of a file type (MFK:FiltypeKey, any letter case), read into the Mfkomm buffer; none
// when the file type has none (the buffer cleared).
std::optional<rv::office::MergeCommand> mergeCommandOf(const std::string& fileType);

// What a rule finds wrong: the field at fault ("MFK:TEKST_E") and the message to show.
struct MergeRuleProblem {
    std::string field, text;
};

// A field of the catalogue as the rules see it: its merge name (MFE:VERDI) and width (MFE:ANT_TEGN).
struct MergeName {
    std::string name;
    int width = 0;
};
// A command with its description (MFK:NAVN), for the messages.
struct NamedMergeCommand {
    std::string description;
    rv::office::MergeCommand command;
};

// The first rule `command` breaks against the catalogue `names`, or none:
//   - a start and an end text (without them no code is found);
//   - the end text not inside the start text;
//   - in fill mode a fill code of 32 or more (`fillCode`, MFK:FYLLTEGN), and the fill character in
//     neither the start text nor any merge name;
//   - no merge name holding the end text;
//   - no code longer than 255 characters.
std::optional<MergeRuleProblem> commandProblem(const rv::office::MergeCommand& command, int fillCode,
                                               const std::vector<MergeName>& names);
// The first rule the field `field` breaks against `commands`, or none: its merge name holding no
// fill-mode command's fill character nor any command's end text, and no code of it longer than
// 255 characters.
std::optional<MergeRuleProblem> fieldProblem(const MergeName& field, const std::vector<NamedMergeCommand>& commands);

// The same for the record in the Mfkomm buffer against every row of Mfelt, and for the record in
// the Mfelt buffer against every row of Mfkomm; the other table's buffer is left as it was. A read
// error is told (message 35 naming the table) and answered as a problem with no field.
std::optional<MergeRuleProblem> mergeCommandProblem();
std::optional<MergeRuleProblem> mergeFieldProblem();

}  // namespace rvlookup
