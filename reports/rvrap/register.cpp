#include "reports/rvrap/register.h"

#include "reports/rvrap/frame/frame.h"
#include "reports/rvrap/frame/start.h"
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
}

}  // namespace rvrap
