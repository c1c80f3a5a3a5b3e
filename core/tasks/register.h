#pragma once
// The procedures of tasks and methodologies, by name.

namespace rvtasks {

// Registers, once at program start, the folder's procedures by their names.
void registerProcedures();

}  // namespace rvtasks
