#pragma once
// The procedures of templates, selections and their lists, by name.

namespace rvtemplates {

// Registers, once at program start, the folder's procedures by their names.
void registerProcedures();

}  // namespace rvtemplates
