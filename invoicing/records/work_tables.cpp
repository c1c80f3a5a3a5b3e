/*
 * Derives the names of a person's work tables, log and lease from one four-digit number, and
 * removes such a table when it is done with. The names must be set in the globals before the
 * tables are opened through them.
 */
#include "invoicing/records/work_tables.h"

#include <cstdio>

#include "rvdb/dictionary.h"
#include "runtime/base/errors.h"

namespace rvfakt {

using namespace rvdb;

namespace {
// Reads leading digits up to the first other character and keeps the last four: "7" gives 7, "12a"
// gives 12, and a blank text gives 0.
long numberOf(std::string_view personNr) {
    long n = 0;
    for (char c : personNr) {
        if (c < '0' || c > '9') break;
        n = n * 10 + (c - '0');
    }
    return n % 10000;
}
}  // namespace

std::string workTableName(std::string_view prefix, std::string_view personNr) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%04ld", numberOf(personNr));
    return std::string(prefix) + digits;
}

void nameWorkTables(std::string_view personNr) {
    GLO.HOD_Filename = workTableName("HODE", personNr);
    GLO.LIN_Filename = workTableName("LIN", personNr);
    GLO.KONT_Filename = workTableName("KONT", personNr);
    GLO.TRD_Filename = workTableName("REF", personNr);
    GLO.TRJ_Filename = workTableName("TRJ", personNr);
    GLO.HJP_Filename = workTableName("HJP", personNr);
    GLO.IMP_Filename = workTableName("IMP", personNr);
    GLO.HJP3_Filename = workTableName("HJP3", personNr);
    GLO.HJP4_Filename = workTableName("ImpK", personNr);
    GLO.HJP1_Filename = workTableName("HJP1", personNr);
    GLO.LOGG_Filename = workTableName("LoggOpp", personNr) + ".txt";
}

std::string workTablesLease(std::string_view personNr) { return workTableName("FAKT", personNr); }

void removeWorkTable(const rv::storage::TableRef& table) {
    rv::storage::Table& t = table.table();
    // Zeroing the use count drops the thread's outstanding uses, since the table is closed here
    // whatever they were.
    t.used = 0;
    if (t.isOpen()) t.close();
    t.removeFile();
    rv::clearError();
}

}  // namespace rvfakt
