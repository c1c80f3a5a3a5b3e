/*
 * Binds the exchange entry points to the text names they can be called by, through the runtime's
 * procedure registry. The table holds the Easy, Uni, Scenario and Visma procedures, and two
 * further calls then let the import and Ulvaro modules register theirs.
 */
#include "exchange/easy/exports.h"
#include "exchange/frame.h"
#include "exchange/scenario/exports.h"
#include "exchange/uni/exports.h"
#include "exchange/visma/exports.h"
#include "exchange/imports/imports.h"
#include "exchange/ulvaro/ulvaro.h"
#include "runtime/base/procedures.h"

namespace rvexchange {

void registerProcedures() {
    // The compiler checks the function in a pair but not the spelling of its name, so a mistyped
    // string still builds and registers under that wrong name. The names are string literals,
    // which outlive this local array.
    const std::pair<const char*, rv::Procedure> procedures[] = {
        {"EASY_OPPSTART", EASY_OPPSTART},         {"SCENARIO_OPPSTART", SCENARIO_OPPSTART},
        {"VISMA_OPPSTART", VISMA_OPPSTART},       {"EASY_OVERFORING", EASY_OVERFORING},
        {"UNI_OVERFORING", UNI_OVERFORING},       {"SCENARIO_OVERFORING", SCENARIO_OVERFORING},
        {"VISMA_OVERFORING", VISMA_OVERFORING},   {"EASY_SAMLEKUNDER", EASY_SAMLEKUNDER},
        {"EASY_JOURNALKUNDER", EASY_JOURNALKUNDER}, {"EASY_KUNDER", EASY_KUNDER},
        {"EASY_OPPDRAG", EASY_OPPDRAG},           {"EASY_FAKTURA", EASY_FAKTURA},
        {"EASY_HOVEDBOK", EASY_HOVEDBOK},
        {"UNI_KUNDER", UNI_KUNDER},               {"UNI_OPPDRAG", UNI_OPPDRAG},
        {"UNI_FAKTURA", UNI_FAKTURA},             {"UNI_HOVEDBOK", UNI_HOVEDBOK},
        {"SCENARIO_KUNDER", SCENARIO_KUNDER},     {"SCENARIO_NYEKUNDER", SCENARIO_NYEKUNDER},
        {"SCENARIO_FAKTURA", SCENARIO_FAKTURA},   {"SCENARIO_HOVEDBOK", SCENARIO_HOVEDBOK},
        {"VISMA_KUNDER", VISMA_KUNDER},           {"VISMA_FAKTURA", VISMA_FAKTURA},
        {"VISMA_HOVEDBOK", VISMA_HOVEDBOK},
    };
    for (const auto& [name, procedure] : procedures) rv::registerProcedure(name, procedure);
    registerImports();
    registerUlvaro();
}

}  // namespace rvexchange
