/*
 * Holds the fixed list of accounting systems and derives two things from it or its codes: the
 * sorted rows of a drop list, and the switches that enable controls for one code. The functions
 * keep no state beyond the constant list.
 */
#include "core/frame/settings/accounting.h"

#include <algorithm>

#include "runtime/base/collation.h"

namespace rvframe {

const std::vector<AccountingSystem>& accountingSystems() {
    static const std::vector<AccountingSystem> systems{
        {"Standard", "Standard"}, {"Completo", "Completo"},   {"EasyRegn", "InfoEasy"},
        {"Ulvaro", "Ulvaro"},     {"Rubicon", "Rubicon"},     {"Uni", "Uni Micro"},
        {"FACTS", "FACTS"},       {"Nav1", "Navision"},       {"DI", "DI-Systemer"},
        {"Visma", "Visma Business"}, {"Axapta", "Axapta"},    {"Scenario", "Scenario"},
        {"VismaGlobal", "Visma Global"}, {"Agresso", "Agresso"},
    };
    return systems;
}

std::vector<AccountingSystem> accountingChoices(std::string_view stored) {
    std::vector<AccountingSystem> rows;
    for (const AccountingSystem& s : accountingSystems())
        if (std::string_view(s.code) != kRetiredAccountingSystem || stored == kRetiredAccountingSystem) rows.push_back(s);
    auto weight = [](unsigned char c) { return rv::sortWeight(c); };
    // Sorts by the shown name, not the code, so EasyRegn takes its place as "InfoEasy". Characters
    // are weighed as unsigned bytes, so letters above 127 do not turn negative.
    std::sort(rows.begin(), rows.end(), [&](const AccountingSystem& a, const AccountingSystem& b) {
        const std::string_view x = a.name, y = b.name;
        return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end(),
                                            [&](char p, char q) { return weight(p) < weight(q); });
    });
    return rows;
}

AccountingEnabling enablingFor(std::string_view code) {
    AccountingEnabling e;
    // Switches off six of the thirteen controls that are on by default; the retired system starts
    // from the same six.
    auto completo = [&] {
        e.groupNumber = e.firmNumber = e.ocr = e.seriesPerPerson = e.expenseWithoutVat = e.department = false;
    };
    if (code == "Completo") {
        completo();
    } else if (code == "EasyRegn") {
        e.dimensionB = e.shortKid = e.easyNoZeroShown = true;
    } else if (code == kRetiredAccountingSystem) {
        completo();
        // These seven and the six of completo leave none of the thirteen default-on controls
        // enabled.
        e.formType = e.giro = e.lastInvoice = e.lastJournal = e.vatPercent = e.exportFile = e.dueDays = false;
    } else if (code == "Uni") {
        e.importProgram = true;
    } else if (code == "FACTS") {
        e.parameterLabel = "Filnavn returdata:";
        e.parameter = true;
    } else if (code == "Agresso") {
        e.externalConnection = true;
        e.exportFile = false;
    }
    // A code without a branch above, such as "Visma", comes out with the defaults unchanged.
    return e;
}

}  // namespace rvframe
