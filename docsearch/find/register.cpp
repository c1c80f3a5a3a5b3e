/*
 * Enters the program's windows under the names that startProgram and startWindow look them up by,
 * so it has to run before either.
 */
#include "docsearch/find/register.h"

#include "docsearch/find/program.h"
#include "docsearch/find/windows.h"
#include "runtime/base/procedures.h"

namespace rvfind {

void registerProcedures() {
    rv::registerProcedure("Main_Find", Main_Find);
    rv::registerProcedure("InitWin", InitWin);
    rv::registerProcedure("TipsWin", TipsWin);
    rv::registerProcedure("FindDocWin", FindDocWin);
    rv::registerProcedure("FindFileWin", FindFileWin);
}

}  // namespace rvfind
