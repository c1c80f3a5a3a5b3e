#include "core/templates/register.h"

#include "core/templates/templates.h"
#include "data/forms/declarations.h"
#include "runtime/base/procedures.h"

namespace rvtemplates {

// The clipboard name list is the name register's; the document open history is called by name
// from the document list.
void registerProcedures() {
    rv::registerProcedure("DOKHIST", DOKHIST);
    rvforms::registerDeclaration("DOKHIST", openHistoryBrowse);
}

}  // namespace rvtemplates
