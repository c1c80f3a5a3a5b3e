// The merge commands read from Mfkomm, and the rules that keep their codes findable.

#include "core/lookups/merge_commands.h"

#include "data/forms/fieldvalue.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "runtime/base/errors.h"
#include "runtime/base/text.h"
#include "rvdb/dictionary.h"

namespace rvlookup {

using namespace rvdb;
using rv::office::MergeCommand;

namespace {

constexpr size_t kLongestCode = rv::office::kFieldLength;

// Cuts trailing blanks: "ab  " keeps two characters, and a blank text becomes empty because npos +
// 1 wraps to 0.
std::string clipped(std::string_view s) { return std::string(s.substr(0, s.find_last_not_of(' ') + 1)); }

// An empty part counts as not found, although find() would report it at position 0.
bool holds(const std::string& text, const std::string& part) { return !part.empty() && text.find(part) != std::string::npos; }

std::optional<MergeRuleProblem> problem(const char* field, std::string text) { return MergeRuleProblem{field, std::move(text)}; }

// Every row of `table` by `key`, each handed to `each` in the buffer, the caller's buffer kept;
// false after message 35 naming `name`.
template <class Each>
bool eachRow(const rv::storage::TableRef& table, int key, const char* name, Each each) {
    rvint::TableUse use{table};
    if (!use.ok()) return false;  // told by the open
    rv::storage::Table& t = table.table();
    // The caller may be a form with unsaved values in this same buffer, so the record is set aside
    // before the walk overwrites it and put back whether the walk succeeds or fails.
    const rvforms::RecordImage callers = rvforms::RecordImage::of(t);
    t.set(key);
    int rc;
    while ((rc = t.next()) == 0) each();
    callers.restore(t);
    // The loop stops on any nonzero code, but only the end of the records means that every row was
    // seen.
    if (rc == rv::err::RecordNotAvailable) return true;
    rvint::STANDARDWARNING(35, name);
    return false;
}

}  // namespace

MergeCommand mergeCommandFromBuffer() {
    MergeCommand c;
    c.start = MFK.TEKST_F.clip();
    c.end = MFK.TEKST_E.clip();
    c.fill = !MFK.BRUK_FYLLTEGN.clip().empty();
    const auto fill = static_cast<unsigned char>(MFK.FYLLTEGN);
    // The stored fill is one ANSI byte, converted so that it can be searched for in UTF-8 text: ø,
    // byte 0xF8, becomes two bytes. Code 0 leaves fillCharacter at its default.
    if (fill != 0) c.fillCharacter = rv::ansiToUtf8(std::string(1, static_cast<char>(fill)));
    c.blankBefore = !MFK.SPACE_F.clip().empty();
    c.blankAfter = !MFK.SPACE_E.clip().empty();
    return c;
}

std::optional<MergeCommand> mergeCommandOf(const std::string& fileType) {
    rvint::TableUse use{Mfkomm};
    rv::storage::Table& t = Mfkomm.table();
    // Cleared before the open is checked, so a caller reading MFK after a failure finds no old
    // command there.
    t.clearRecord();
    if (!use.ok()) return std::nullopt;
    MFK.FILTYPE = fileType;
    if (t.get(Mfkomm_Fields::FiltypeKey) == 0) return mergeCommandFromBuffer();
    // Clears the file type set for the lookup; after a hit the found record stays in the buffer.
    t.clearRecord();
    return std::nullopt;
}

// Returns the first broken rule, so the order decides which message is shown. The two codes are
// checked before the names, and the fill rules apply only when fill is on.
std::optional<MergeRuleProblem> commandProblem(const MergeCommand& command, int fillCode, const std::vector<MergeName>& names) {
    const std::string start = clipped(command.start), end = clipped(command.end);
    if (start.empty()) return problem("MFK:TEKST_F", "Kommando før feltnavn må fylles ut");
    if (end.empty()) return problem("MFK:TEKST_E", "Kommando etter feltnavn må fylles ut");
    if (holds(start, end)) return problem("MFK:TEKST_E", "Kommando etter feltnavn kan ikke forekomme i kommando før feltnavn");
    if (command.fill) {
        // Code 9 is refused and 32, a blank, accepted. With a blank as fill, the name "Navn 2" is
        // refused below, while trailing blanks don't count since names are clipped first.
        if (fillCode < 32) return problem("MFK:FYLLTEGN", "Fylltegn må være 32 (mellomrom) eller høyere");
        if (holds(start, command.fillCharacter)) return problem("MFK:FYLLTEGN", "Fylltegnet kan ikke forekomme i kommando før feltnavn");
    }
    for (const MergeName& n : names) {
        const std::string name = clipped(n.name);
        if (command.fill && holds(name, command.fillCharacter))
            return problem("MFK:FYLLTEGN", "Fylltegnet forekommer i malfeltet " + name);
        // With the end code ">>", a name such as "A>>B" would seem to end after the A.
        if (holds(name, end)) return problem("MFK:TEKST_E", "Kommando etter feltnavn forekommer i malfeltet " + name);
        // A code of exactly kLongestCode still passes.
        if (rv::office::mergeCodeLength(command, name, n.width) > kLongestCode)
            return problem("MFK:TEKST_F", "Koden for malfeltet " + name + " blir lengre enn 255 tegn");
    }
    return std::nullopt;
}

// The same rules seen from the field: one name against every command, with the command's
// description in the message so the user knows which one objects.
std::optional<MergeRuleProblem> fieldProblem(const MergeName& field, const std::vector<NamedMergeCommand>& commands) {
    const std::string name = clipped(field.name);
    for (const NamedMergeCommand& c : commands) {
        const std::string which = " i feltkommandoen " + clipped(c.description);
        if (c.command.fill && holds(name, c.command.fillCharacter))
            return problem("MFE:VERDI", "Verdi kan ikke inneholde fylltegnet" + which);
        if (holds(name, clipped(c.command.end)))
            return problem("MFE:VERDI", "Verdi kan ikke inneholde kommando etter feltnavn" + which);
        // The length error points at the width when the command fills, otherwise at the name.
        if (rv::office::mergeCodeLength(c.command, name, field.width) > kLongestCode)
            return problem(c.command.fill ? "MFE:ANT_TEGN" : "MFE:VERDI", "Koden for feltet blir lengre enn 255 tegn" + which);
    }
    return std::nullopt;
}

std::optional<MergeRuleProblem> mergeCommandProblem() {
    const MergeCommand command = mergeCommandFromBuffer();
    const int fillCode = static_cast<unsigned char>(MFK.FYLLTEGN);
    std::vector<MergeName> names;
    // An empty problem still counts as one: the caller must stop, but eachRow() or the open has
    // already told the user, so there is no text to show.
    if (!eachRow(Mfelt, Mfelt_Fields::IDKey, "Mfelt", [&] { names.push_back({MFE.VERDI.clip(), int(MFE.ANT_TEGN)}); }))
        return MergeRuleProblem{};
    return commandProblem(command, fillCode, names);
}

std::optional<MergeRuleProblem> mergeFieldProblem() {
    const MergeName field{MFE.VERDI.clip(), int(MFE.ANT_TEGN)};
    std::vector<NamedMergeCommand> commands;
    // The walk goes through the MFK buffer, which mergeCommandFromBuffer() reads row by row;
    // eachRow() then puts back what the caller had there.
    if (!eachRow(Mfkomm, Mfkomm_Fields::IDKey, "Mfkomm", [&] { commands.push_back({MFK.NAVN.clip(), mergeCommandFromBuffer()}); }))
        return MergeRuleProblem{};
    return fieldProblem(field, commands);
}

}  // namespace rvlookup
