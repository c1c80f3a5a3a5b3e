#include "core/frame/staff/register.h"

#include "core/frame/staff/staff.h"
#include "rvdb/dictionary.h"
#include "runtime/base/procedures.h"

namespace rvframe::staff {

void registerProcedures() {
    rv::registerProcedure("TBLKURS", TBLKURS);
    rv::registerProcedure("UPDKURS", UPDKURS);
    rv::registerProcedure("TBLKURSTYPE", TBLKURSTYPE);
    rv::registerProcedure("UPDKURSTYPE", UPDKURSTYPE);
    rv::registerProcedure("UPDCVDET", UPDCVDET);
    rv::registerProcedure("UPD_STC", UPD_STC);
    rv::registerProcedure("VELGANSATT1", VELGANSATT1);
    rv::registerProcedure("VELGANSATT2", VELGANSATT2);
    rv::registerProcedure("CVLISTE", CVLISTE);
    // The employee card's list button: the CV list of the employee in the card's ANSKART buffer.
    rv::registerProcedure("CVLISTEWIN", [] { CVLISTEWIN(rvdb::ANS.ANSATTNR); });
}

}  // namespace rvframe::staff
