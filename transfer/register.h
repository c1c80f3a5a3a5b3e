#pragma once
// RVTM's procedures by name: the start's, the frame's and the actions' that this build has.

namespace rvtm {

void registerProcedures();

}  // namespace rvtm
