#include "core/frame/staff/register.h"

#include "core/frame/staff/declarations.h"
#include "core/frame/staff/staff.h"
#include "data/forms/declarations.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/procedures.h"

namespace rvframe::staff {

void registerProcedures() {
    rv::registerProcedure("TBLKURS", TBLKURS);
    rv::registerProcedure("UPDKURS", UPDKURS);
    rv::registerProcedure("TBLKURSTYPE", TBLKURSTYPE);
    rv::registerProcedure("UPDKURSTYPE", UPDKURSTYPE);
    rv::registerProcedure("UPDCVDET", UPDCVDET);
    rv::registerProcedure("UPD_STC", UPD_STC);
    rv::registerProcedure("VELGANS", VELGANS);
    rv::registerProcedure("VELGANSATT1", VELGANSATT1);
    rv::registerProcedure("VELGANSATT2", VELGANSATT2);
    rv::registerProcedure("CVLISTE", CVLISTE);
    // The date picker for the registers that call it by name: from the date in GLO:RetVal (today
    // when 0), the picked date left there.
    rv::registerProcedure("CALENDAR", [] { rvdb::GLO.RetVal = CALENDAR(rvdb::GLO.RetVal); });
    // The same for a date field (GLO:RetVal 0 for an empty one): left without a choice, it stays.
    rv::registerProcedure("KALENDER", [] { rvdb::GLO.RetVal = KALENDER(rvdb::GLO.RetVal); });
    // The employee card's list button: the CV list of the employee in the card's ANSKART buffer.
    rv::registerProcedure("CVLISTEWIN", [] { CVLISTEWIN(rvdb::ANS.ANSATTNR); });

    // The declarations of the browses and forms, by name: each resolved against the dictionary.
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
    registerDeclaration("VELGANS", activeByNumber);
    registerDeclaration("VELGANSATT1", activeEmployees);
    registerDeclaration("VELGANSATT2", allEmployees);
}

}  // namespace rvframe::staff
