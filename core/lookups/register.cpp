/*
 * Fills the library's two sets of names: procedures that can be run by name, and the list and form
 * declarations that belong to them. Procedures are registered as calls without arguments, so those
 * that need arguments are wrapped in a lambda that supplies them.
 */
#include "core/lookups/register.h"

#include "core/lookups/files.h"
#include "core/lookups/pickers.h"
#include "core/lookups/places.h"
#include "core/lookups/selection_lines.h"
#include "core/lookups/settings_rows.h"
#include "core/lookups/settings_windows.h"
#include "data/forms/declarations.h"
#include "rvdb/globals.h"
#include "runtime/base/procedures.h"

namespace rvlookup {

void registerProcedures() {
    rv::registerProcedure("CCT_MAILSIGNATURWIN", [] { CCT_MAILSIGNATURWIN("MAILSIGN", ""); });
    rv::registerProcedure("CCT_SQLWIN", CCT_SQLWIN);
    rv::registerProcedure("CCT_SMSWIN", CCT_SMSWIN);
    rv::registerProcedure("CCT_FACTORINGWIN", CCT_FACTORINGWIN);
    rv::registerProcedure("SELECTDOKWIN", SELECTDOKWIN);
    rv::registerProcedure("SELECTDOKWIN1", SELECTDOKWIN1);
    // The path is read from GLO.TMP_CS255 when the procedure runs, not at registration, so the
    // caller must set it before each call by name.
    rv::registerProcedure("FILERENAMEWIN", [] { FILERENAMEWIN(rvdb::GLO.TMP_CS255.str()); });
    rv::registerProcedure("DIR_FILES", [] { DIR_FILES(rvdb::GLO.TMP_CS255.str()); });
    rv::registerProcedure("DIR_FILES1", [] { DIR_FILES1(rvdb::GLO.TMP_CS255.str()); });
    rv::registerProcedure("DIR_FILES2", [] { DIR_FILES2(rvdb::GLO.TMP_CS255.str()); });
    rv::registerProcedure("SELECTOBJ2", SELECTOBJ2);
    rv::registerProcedure("SELECTOPPWIN", SELECTOPPWIN);
    rv::registerProcedure("BROWSEPOSTSTED", BROWSEPOSTSTED);
    rv::registerProcedure("UPDATEPOSTSTED", UPDATEPOSTSTED);
    rv::registerProcedure("BROWSEKOMMUNE", BROWSEKOMMUNE);
    rv::registerProcedure("UPDATEKOMMUNE", UPDATEKOMMUNE);
    rv::registerProcedure("UTVLINJE_LEGGTIL", UTVLINJE_LEGGTIL);

    using rvforms::registerDeclaration;
    registerDeclaration("SELECTDOKWIN", documentPickList);
    registerDeclaration("SELECTOBJ2", objectPicker);
    registerDeclaration("SELECTOPPWIN", assignmentPickList);
    // The customer list that drives SELECTOPPWIN's assignments has no procedure registered above,
    // so its declaration gets a name of its own.
    registerDeclaration("SELECTOPPWIN_KUNDE", customerPickList);
    registerDeclaration("BROWSEPOSTSTED", postalPlaces);
    registerDeclaration("UPDATEPOSTSTED", postalPlace);
    registerDeclaration("BROWSEKOMMUNE", municipalities);
    registerDeclaration("UPDATEKOMMUNE", municipality);
}

}  // namespace rvlookup
