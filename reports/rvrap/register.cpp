#include "reports/rvrap/register.h"

#include "reports/rvrap/frame/frame.h"
#include "reports/rvrap/frame/start.h"
#include "runtime/base/procedures.h"

namespace rvrap {

void registerProcedures() {
    rv::registerProcedure("RAPMAIN", RAPMAIN);
    rv::registerProcedure("RAPSTARTWIN", RAPSTARTWIN);
    rv::registerProcedure("RAPOMWIN", RAPOMWIN);
}

}  // namespace rvrap
