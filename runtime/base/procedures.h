#pragma once
// Procedures by name: how the frame starts registers and how libraries that would otherwise need
// each other call one another. A library registers its procedures once at start-up; a caller finds
// a procedure by its name and runs it (on its own thread or a new one, as it chooses).

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace rv {

using Procedure = std::function<void()>;

// Registers (or replaces) the procedure of that name. Names compare without regard to case.
void registerProcedure(std::string_view name, Procedure procedure);
void unregisterProcedure(std::string_view name);
// The procedure of that name, or an empty function when none is registered.
Procedure findProcedure(std::string_view name);
std::vector<std::string> procedureNames();

}  // namespace rv
