/*
 * Checks which accounting systems are offered for a stored code, and in what order.
 */
#include "core/frame/settings/accounting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rvframe {
namespace {

TEST(AccountingSystems, TheListIsSortedByNameAndOffersTheRetiredSystemOnlyWhileStored) {
    auto names = [](const std::vector<AccountingSystem>& rows) {
        std::string s;
        for (const auto& r : rows) s += std::string(r.name) + ";";
        return s;
    };
    EXPECT_EQ(names(accountingChoices("EasyRegn")),
              "Agresso;Axapta;Completo;DI-Systemer;FACTS;InfoEasy;Navision;Rubicon;Scenario;Standard;Uni Micro;"
              "Visma Business;Visma Global;");
    // A stored "Ulvaro" gets its sorted place just before Uni Micro; the whole table thus has 14
    // rows against 13 offered above.
    EXPECT_NE(names(accountingChoices("Ulvaro")).find("Ulvaro;Uni Micro;"), std::string::npos);
    EXPECT_EQ(accountingSystems().size(), 14u);
}

}  // namespace
}  // namespace rvframe
