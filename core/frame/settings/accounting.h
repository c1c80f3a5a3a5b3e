#pragma once
// The outside accounting systems the firm record names (OPL.REGNSYST), and what each one turns on
// in the system settings window.

#include <string>
#include <string_view>
#include <vector>

namespace rvframe {

struct AccountingSystem {
    const char* code;  // stored in OPL.REGNSYST
    const char* name;  // shown
};

// A blank OPL.REGNSYST stands for this one.
inline constexpr const char* kDefaultAccountingSystem = "EasyRegn";
// Kept while it is the stored value, never newly chosen.
inline constexpr const char* kRetiredAccountingSystem = "Ulvaro";

// Every system, in the order of the codes.
const std::vector<AccountingSystem>& accountingSystems();
// What the drop list offers with `stored` as the current code: sorted by the shown name, without
// the retired system unless it is the stored one.
std::vector<AccountingSystem> accountingChoices(std::string_view stored);

// The controls of the accounting and invoicing tabs that the system decides, and the label of
// the parameter entry. An unknown code gives the common part only.
struct AccountingEnabling {
    bool externalConnection = false, importProgram = false, parameter = false, dimensionB = false;
    bool shortKid = false, easyNoZeroShown = false;
    bool firmNumber = true, groupNumber = true, ocr = true, seriesPerPerson = true, department = true;
    bool expenseWithoutVat = true, formType = true, giro = true, lastInvoice = true, lastJournal = true;
    bool vatPercent = true, exportFile = true, dueDays = true;
    std::string parameterLabel = "Parameter:";
    bool operator==(const AccountingEnabling&) const = default;
};
AccountingEnabling enablingFor(std::string_view code);

}  // namespace rvframe
