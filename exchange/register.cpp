#include "exchange/easy/exports.h"
#include "exchange/frame.h"
#include "exchange/imports/imports.h"
#include "runtime/base/procedures.h"

namespace rvexchange {

void registerProcedures() {
    const std::pair<const char*, rv::Procedure> procedures[] = {
        {"EASY_OPPSTART", EASY_OPPSTART},         {"SCENARIO_OPPSTART", SCENARIO_OPPSTART},
        {"VISMA_OPPSTART", VISMA_OPPSTART},       {"EASY_OVERFORING", EASY_OVERFORING},
        {"UNI_OVERFORING", UNI_OVERFORING},       {"SCENARIO_OVERFORING", SCENARIO_OVERFORING},
        {"VISMA_OVERFORING", VISMA_OVERFORING},   {"EASY_SAMLEKUNDER", EASY_SAMLEKUNDER},
        {"EASY_JOURNALKUNDER", EASY_JOURNALKUNDER}, {"EASY_KUNDER", EASY_KUNDER},
        {"EASY_OPPDRAG", EASY_OPPDRAG},           {"EASY_FAKTURA", EASY_FAKTURA},
        {"EASY_HOVEDBOK", EASY_HOVEDBOK},
    };
    for (const auto& [name, procedure] : procedures) rv::registerProcedure(name, procedure);
    registerImports();
}

}  // namespace rvexchange
