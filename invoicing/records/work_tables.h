#pragma once
// The work tables of the person invoiced for: a fixed prefix and the person's number in four digits
// with leading zeros (person 7: HODE0007), in the data folder, named by the dictionary's globals.

#include <string>
#include <string_view>

#include "runtime/storage/tableref.h"

namespace rvfakt {

// A work table's name: `prefix` and the number in `personNr` (at most four digits) as four digits.
std::string workTableName(std::string_view prefix, std::string_view personNr);

// Puts the names of the person's ten work tables into their globals (GLO.HOD_Filename ...), and
// the name of the person's posting log (GLO.LOGG_Filename: LoggOpp0007.txt), so that two persons'
// runs never write one log.
void nameWorkTables(std::string_view personNr);

// The name of the person's lease on the work tables ("FAKT" and the four digits).
std::string workTablesLease(std::string_view personNr);

// Closes the calling thread's table and removes the table from the data folder; what fails is not
// told.
void removeWorkTable(const rv::storage::TableRef& table);

}  // namespace rvfakt
