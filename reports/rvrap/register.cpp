#include "reports/rvrap/register.h"

#include "reports/rvrap/frame/frame.h"
#include "reports/rvrap/frame/start.h"
#include "reports/rvrap/invoicing/specifications.h"
#include "reports/rvrap/personnel/hours.h"
#include "runtime/base/procedures.h"

namespace rvrap {

void registerProcedures() {
    rv::registerProcedure("RAPMAIN", RAPMAIN);
    rv::registerProcedure("RAPSTARTWIN", RAPSTARTWIN);
    rv::registerProcedure("RAPOMWIN", RAPOMWIN);
    // The person window's dispatchers call the reports by name.
    rv::registerProcedure("RAPTIMESAMMENDRAG", RAPTIMESAMMENDRAG);
    rv::registerProcedure("RAPTIMELISTE", RAPTIMELISTE);
    // The assignment window's page "Fakturaforslag" calls RAPFAKTFORSLAG; the single-assignment
    // specification is there for the page that has no place in the window.
    rv::registerProcedure("RAPFAKTFORSLAG", RAPFAKTFORSLAG);
    rv::registerProcedure("RAPFAKTSPES", RAPFAKTSPES);
    rv::registerProcedure("RAPFAKTSPESAKTIVITET", RAPFAKTSPESAKTIVITET);
    rv::registerProcedure("RAPFAKTSPESOMRAADE", RAPFAKTSPESOMRAADE);
    rv::registerProcedure("RAPFAKTSPESDATO", RAPFAKTSPESDATO);
    rv::registerProcedure("RAPFAKTSPESOPPDRAG", RAPFAKTSPESOPPDRAG);
    rv::registerProcedure("RAPSALDOLISTE", RAPSALDOLISTE);
}

}  // namespace rvrap
