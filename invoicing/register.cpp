#include "invoicing/register.h"

#include "invoicing/basis/import.h"
#include "invoicing/start/frame.h"
#include "invoicing/start/person.h"
#include "invoicing/start/pickfile.h"
#include "invoicing/start/wizard.h"
#include "runtime/base/procedures.h"

namespace rvfakt {

void registerProcedures() {
    rv::registerProcedure("FAKTMAIN", FAKTMAIN);
    rv::registerProcedure("FAKTSTARTWIN", FAKTSTARTWIN);
    rv::registerProcedure("VEIVISERWIN", VEIVISERWIN);
    rv::registerProcedure("DANN_HJELPEDB", DANN_HJELPEDB);
    rv::registerProcedure("IMPORT_OPPDRAG", IMPORT_OPPDRAG);
    rv::registerProcedure("IMPORT_KUNDE", IMPORT_KUNDE);
}

}  // namespace rvfakt
