#pragma once
// TMP_TIL, the work table of the parties of active assignments that the assignment list of the
// time entry finds by a party's sort name: one table per registration run, named in a value of
// its own (GLO.TmpTilNavn), built once from TILKUNDE, and dropped when the program ends.

namespace rvtime {

// A new registration run (a day list opened): a fresh table name for it.
void newPartyTable();
// The run's table name, made at first use when no day list has named one yet.
void ensurePartyTable();
// Fills the run's table from TILKUNDE unless it holds rows already (then nothing is read), under
// the window "Danning grunnlag": one row per party of an active assignment whose customer exists.
// The rows added (0 when it was filled already); -1 after a read error (told with message 35).
int buildPartyTable();
// Drops every table this program named (the program's end).
void dropPartyTables();

}  // namespace rvtime
