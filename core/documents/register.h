#pragma once
// The document registers' procedures and declarations, by name.

namespace rvdocuments {

void registerProcedures();

}  // namespace rvdocuments
