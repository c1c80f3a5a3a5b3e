// The formats of the transfer window and the Start button's run: the steps called by name into one
// export unit, then the file and marks written together.

#include <algorithm>
#include <string>
#include <vector>

#include "data/integrity/by_name.h"
#include "data/integrity/helpers.h"
#include "invoicing/transfer/transfer.h"
#include "rvdb/globals.h"
#include "runtime/base/paths.h"
#include "runtime/ui/backend.h"

namespace rvfakt {

using rv::storage::ExportRun;

namespace {

// Turns an accounting system name into a finished transfer: transferFormat finds the format's row,
// runTransfer walks the steps that stepsOf lists for it, and transferSummary words the outcome for
// the status line. The choices come from the shared TRANSFER values, which are read when the run
// starts. Steps take no arguments and return nothing, so they share one TransferRun, and its
// dropped flag is how a failure in one stops those after it. finishTransfer settles the run only
// once the steps are over.
enum class When : uint8_t { Always, Assignments, Customers };
struct Step {
    const char* name;
    When when;
};

// The two flags are assignmentCheck and customerOption, in that order. The first name is the key
// and the second is what the user sees, so "Nav1" is shown as "Navision".
const TransferFormat kFormats[] = {
    {"Standard", "Standard", true, true},  {"Completo", "Completo", false, true},
    {"Rubicon", "Rubicon", false, false},  {"VismaGlobal", "VismaGlobal", false, false},
    {"FACTS", "FACTS", true, true},        {"DI", "DI", true, true},
    {"Nav1", "Navision", true, true},
};

std::vector<Step> stepsOf(const std::string& system) {
    using W = When;
    if (system == "Standard") return {{"OVERF_STD_OPPDRAG", W::Assignments}, {"OVERF_STD_KUNDER", W::Customers}, {"OVERF_STD_JOURNAL", W::Always}};
    if (system == "Completo")
        return {{"OVERF_COM_KUNDER", W::Always}, {"OVERF_COM_FAKTURA", W::Always}, {"OVERF_COM_HOVEDBOK", W::Always},
                {"OVERF_COM_OPPDRAG", W::Always}, {"OVERF_COM_MOTPART", W::Always}};
    if (system == "Rubicon") return {{"OVERF_RUB_FAKTURA", W::Always}, {"OVERF_RUB_HOVEDBOK", W::Always}};
    if (system == "VismaGlobal") return {{"OVERF_GLOB_FAKTURA", W::Always}, {"OVERF_GLOB_HOVEDBOK", W::Always}};
    // Any name not matched above ends up with the FACTS steps, so a new format needs its own
    // branch here as well as a row in kFormats.
    const char* prefix = system == "Nav1" ? "OVERF_NAV_" : system == "DI" ? "OVERF_DI_" : "OVERF_FACTS_";
    const std::string p = prefix;
    // Step holds bare pointers, so the joined names must outlive this call. They stay valid until
    // the next call on the same thread that gets this far, which replaces them.
    static thread_local std::vector<std::string> names;
    names = {p + "KUNDER", p + "OPPDRAG", p + "FAKTURA", p + "HOVEDBOK"};
    return {{names[0].c_str(), W::Customers}, {names[1].c_str(), W::Assignments}, {names[2].c_str(), W::Always},
            {names[3].c_str(), W::Always}};
}

void tell(const std::string& text) { rv::ui::message(text, "Overføring Regnskap", rv::ui::Icon::Stop); }

}  // namespace

const std::vector<NamedStep>& transferSteps() {
    // Built on the first call and kept, so the returned reference stays valid. Each name stepsOf
    // can give has its entry here, spelled the same.
    static const std::vector<NamedStep> steps{
        {"OVERF_STD_OPPDRAG", OVERF_STD_OPPDRAG},     {"OVERF_STD_KUNDER", OVERF_STD_KUNDER},
        {"OVERF_STD_JOURNAL", OVERF_STD_JOURNAL},     {"OVERF_COM_KUNDER", OVERF_COM_KUNDER},
        {"OVERF_COM_FAKTURA", OVERF_COM_FAKTURA},     {"OVERF_COM_HOVEDBOK", OVERF_COM_HOVEDBOK},
        {"OVERF_COM_OPPDRAG", OVERF_COM_OPPDRAG},     {"OVERF_COM_MOTPART", OVERF_COM_MOTPART},
        {"OVERF_GLOB_FAKTURA", OVERF_GLOB_FAKTURA},   {"OVERF_GLOB_HOVEDBOK", OVERF_GLOB_HOVEDBOK},
        {"OVERF_RUB_FAKTURA", OVERF_RUB_FAKTURA},     {"OVERF_RUB_HOVEDBOK", OVERF_RUB_HOVEDBOK},
        {"OVERF_NAV_KUNDER", OVERF_NAV_KUNDER},       {"OVERF_NAV_OPPDRAG", OVERF_NAV_OPPDRAG},
        {"OVERF_NAV_FAKTURA", OVERF_NAV_FAKTURA},     {"OVERF_NAV_HOVEDBOK", OVERF_NAV_HOVEDBOK},
        {"OVERF_DI_KUNDER", OVERF_DI_KUNDER},         {"OVERF_DI_OPPDRAG", OVERF_DI_OPPDRAG},
        {"OVERF_DI_FAKTURA", OVERF_DI_FAKTURA},       {"OVERF_DI_HOVEDBOK", OVERF_DI_HOVEDBOK},
        {"OVERF_FACTS_KUNDER", OVERF_FACTS_KUNDER},   {"OVERF_FACTS_OPPDRAG", OVERF_FACTS_OPPDRAG},
        {"OVERF_FACTS_FAKTURA", OVERF_FACTS_FAKTURA}, {"OVERF_FACTS_HOVEDBOK", OVERF_FACTS_HOVEDBOK},
    };
    return steps;
}

const TransferFormat* transferFormat(const std::string& system) {
    std::string name = system;
    // Drops trailing blanks, so "DI  " finds "DI". For a blank name find_last_not_of gives npos,
    // npos + 1 wraps to 0 and the whole text is erased, which matches no format.
    name.erase(name.find_last_not_of(' ') + 1);
    for (const TransferFormat& f : kFormats)
        if (name == f.system) return &f;
    return nullptr;
}

std::string transferSummary(ExportRun::Outcome outcome, size_t lines, const std::string& file) {
    if (outcome == ExportRun::Nothing) return "Ingen linjer skrevet";
    if (outcome != ExportRun::Done) return {};
    return std::to_string(lines) + (lines == 1 ? " linje" : " linjer") + " skrevet til " + rv::nameOf(file);
}

ExportRun::Outcome runTransfer(const TransferFormat& format, size_t* written) {
    // Zeroed first, so every outcome other than Done leaves the caller with 0.
    if (written) *written = 0;
    if (rvdb::GLO.ReadOnly == 1) {
        rvint::READONLYMESSAGE();
        return ExportRun::Refused;
    }
    TransferRun run(TRANSFER.FILNAVN, TRANSFER.JOURNR, TRANSFER.OVERFALLE == 1, TRANSFER.OVERFALLE == 1);
    // Checked before any step runs, so a refused name costs no reading of records.
    if (const std::string why = ExportRun::refuseName(run.file.path()); !why.empty()) {
        tell(why + " Ingenting er overført.");
        return ExportRun::Refused;
    }
    if (std::string(format.system) == "Nav1") TRANSFER.Skilletegn = ";";
    std::string customers = TRANSFER.TESTNAVN;
    customers.erase(customers.find_last_not_of(' ') + 1);
    {
        // The block ends the run's time as current transfer before finishTransfer is called.
        const CurrentTransfer running(run);
        for (const Step& step : stepsOf(format.system)) {
            if (run.dropped) break;
            if (step.when == When::Assignments && TRANSFER.OVERFBER != 1) continue;
            if (step.when == When::Customers && customers != "Ja") continue;
            if (rv::Procedure p = rvint::procedureOrTell(step.name)) {
                p();
            } else {
                // A step that cannot be found drops the whole run, rather than leaving its lines
                // out of the file.
                run.dropped = true;
            }
        }
    }
    const ExportRun::Outcome outcome = finishTransfer(run, "Overføring Regnskap");
    if (written && outcome == ExportRun::Done) *written = run.file.lines();
    return outcome;
}

}  // namespace rvfakt
