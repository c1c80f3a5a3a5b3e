#pragma once
// What the program `revikon` does before MAIN: the data folder, the system INI and the two SQL
// settings, the demo office on request, and the procedure thread that runs MAIN under the Qt
// backend. The program's main() and its test share it.

#include <functional>
#include <string>

namespace rvapp {

struct Options {
    std::string dataFolder;  // "" the working folder
    bool demo = false;       // make the demo office first when the folder has none
};

// Parses the command line; false (with a usage text on stderr) for anything else.
bool parseOptions(int argc, char** argv, Options& options);

// Enters the data folder and sets GLO.SystemINI, GLO.UseSQL, GLO.Use_DBO and GLO.DS_SQL, and the SQL
// Server ODBC driver from [Default] Driver_SQL (blank: "FreeTDS"); makes the demo office when asked
// and prints its users; registers the procedures. Returns an exit code other than 0 when the
// program cannot go on.
int prepare(const Options& options);

// Registers the procedures of every library the program holds, by their names (prepare does it).
void registerProcedures();

// Starts MAIN on a procedure thread and returns its number; `ended(code)` is called (on that
// thread) when it returns (0) or the program halts (the halt's code).
int startMain(std::function<void(int)> ended);

}  // namespace rvapp
