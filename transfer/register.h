#pragma once
// RVTM's procedures by name: the start's, the frame's and the actions' that this build has. The
// calendar ("CALENDAR", over GLO.RetVal), the frame library's, is registered by the program.

namespace rvtm {

void registerProcedures();

}  // namespace rvtm
