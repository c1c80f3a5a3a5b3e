#pragma once
// Which tables each class-based program reaches through the layer, and the per-table settings
// that are not in the definitions: the Norwegian key descriptions and the tables whose memos are
// bound by name.

#include <span>
#include <string_view>

namespace rvaccess {

enum class Program { Admin, Rapp, Rvtm, Xmitmail, Recvmail, Rvfind };

// The program's tables by label, in the order their managers are made.
std::span<const char* const> programTables(Program program);
bool declares(Program program, std::string_view label);

// The description of a key ("KUR:NrKey"): a Norwegian text for some, else its own name.
std::string_view keyDescription(std::string_view qualifiedKey);

// Whether opening the table binds its memos under their own names (aliases bind none).
bool bindsMemos(std::string_view label);

}  // namespace rvaccess
