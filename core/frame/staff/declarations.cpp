/*
 * Pairs each browse or form name with the function that returns its declaration, not with the
 * declaration itself. Lists that belong to a form take the form's name and a further word, as in
 * "UPDKURS keywords", which keeps the names distinct.
 */
#include "core/frame/staff/declarations.h"

#include "data/forms/declarations.h"

namespace rvframe::staff {

void registerDeclarations() {
    using rvforms::registerDeclaration;
    registerDeclaration("TBLKURSTYPE", courseTypeBrowse);
    registerDeclaration("UPDKURSTYPE", courseTypeForm);
    registerDeclaration("TBLKURS", courseBrowse);
    registerDeclaration("UPDKURS", courseForm);
    registerDeclaration("UPDKURS keywords", courseKeywords);
    registerDeclaration("UPDKURS participants", courseParticipants);
    registerDeclaration("UPDCVDET", cvDetailForm);
    registerDeclaration("UPDCVDET keywords", cvDetailKeywords);
    registerDeclaration("UPD_STC", keywordForm);
    registerDeclaration("VELGANSATT1", activeEmployees);
    registerDeclaration("VELGANSATT2", allEmployees);
}

}  // namespace rvframe::staff
