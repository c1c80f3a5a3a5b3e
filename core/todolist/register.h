#pragma once

namespace rvtodolist {

// Registers the to-do list's procedures and declarations by name.
void registerProcedures();

}  // namespace rvtodolist
