#pragma once
// The procedures of the report program RVRAP by name. The program's start and the shots register
// them alike.

namespace rvrap {
void registerProcedures();
}
