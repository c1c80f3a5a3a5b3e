#pragma once
// RAPP's procedures by name: the program's start and the shots register them alike.

namespace rapp {
void registerProcedures();
}
