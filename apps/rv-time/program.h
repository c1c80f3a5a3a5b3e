#pragma once
// The procedures of the program RV-TIME by name: the time library's, and the working window's
// calendar, which is the frame library's. The program's start and the shots register them alike.

namespace rvtimeapp {
void registerProcedures();
}
