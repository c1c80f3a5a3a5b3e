/*
 * Enters the folder procedures in the runtime's registry under their own names, so that they can
 * be called by name.
 */
#include "docsearch/folders/folders.h"
#include "runtime/base/procedures.h"

namespace rvfolders {

void registerProcedures() {
    rv::registerProcedure("DDOWIN", DDOWIN);
    rv::registerProcedure("FRMDDO", FRMDDO);
    rv::registerProcedure("UPDATEDDO", UPDATEDDO);
    rv::registerProcedure("FRMJFI", FRMJFI);
    rv::registerProcedure("HENTJFI", HENTJFI);
}

}  // namespace rvfolders
