#pragma once
// What every program of the system does around its own start: the data folder, the system INI and
// its SQL settings, the halt handler, Qt on the process's main thread and the procedure thread that
// runs the program's main procedure. `revikon`, `rv-time` (and the next programs) call it.

#include <functional>
#include <string>

namespace rvprogram {

// Enters `folder` ("": the folder $REVIKON_DATA names when it is set, so that a program started
// from the desktop's menu finds the office; else it stays in the working folder), making it first
// when `make`. An exit code other than 0 (with the reason on stderr, prefixed by `program`) when it
// cannot.
int enterDataFolder(const std::string& folder, bool make, const char* program);

// Sets GLO.SystemINI (RVSYSTEM.INI of the working folder), GLO.UseSQL, GLO.Use_DBO, GLO.DS_SQL and the
// SQL Server ODBC driver from [Default] Driver_SQL (blank: "FreeTDS").
void readSystemSettings();

// What a program does when the office is on SQL (`UseSQL` 1) without a data source (`DS_SQL`):
// "No SQL Data Source" (caption "WARNING") and a halt with code 1, the same message and on (a
// program that sets the data source itself), or nothing (a program that never reaches SQL).
enum class SqlRule { Halt, Warn, None };

// Starts `body` on a procedure thread (named `name`) and returns its number. The thread first
// applies `sql` (above). `ended(code)` is called on that thread when the body returns (0) or the
// program halts.
int startMain(std::function<void()> body, const char* name, std::function<void(int)> ended, SqlRule sql = SqlRule::Halt);

// A program's main(): Qt's application on this thread with the Qt backend and the program's icon
// (the one its name names, runtime/ui/images.h), `body` on its procedure thread; returns the
// program's exit code once the body has ended and its windows are closed.
// With REVIKON_UI_LOG set, what the program shows is logged there and its message boxes answer
// themselves (apps/start/ui_log.h).
int runWithQt(int argc, char** argv, const char* program, std::function<void()> body, SqlRule sql = SqlRule::Halt);

}  // namespace rvprogram
