/*
 * Binds the register's two procedures and four declarations to text names in one call.
 */
#include "core/employees/register.h"

#include "core/employees/employees.h"
#include "data/forms/declarations.h"
#include "runtime/base/procedures.h"

namespace rvemployees {

void registerProcedures() {
    rv::registerProcedure("TBLANSATT", TBLANSATT);
    rv::registerProcedure("UPDANSATT", UPDANSATT);

    using rvforms::registerDeclaration;
    registerDeclaration("TBLANSATT", employeeBrowse);
    registerDeclaration("UPDANSATT", employeeCard);
    // The card's two tabs have no procedure above, only a declaration under the card's name plus a
    // suffix.
    registerDeclaration("UPDANSATT documents", cardDocuments);
    registerDeclaration("UPDANSATT CV", cardCv);
}

}  // namespace rvemployees
