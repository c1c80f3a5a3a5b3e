#pragma once
// Starting the system's own programs by name.
//
// A command line names a program of the system and its arguments ("Export user=12 DSN_DBO=\"My DSN\"").
// The program is looked up only in executableFolder(), without regard to case and with a ".exe"
// suffix ignored; never through PATH or a shell, and a name holding a folder separator is refused,
// so a command line from outside cannot run anything else. The started program inherits the working
// folder and the environment.

#include <string>
#include <string_view>
#include <vector>

namespace rv {

// Splits at blanks (space, tab). Double quotes group and are removed, also in the middle of a word
// (DSN_DBO="My DSN" gives DSN_DBO=My DSN); "" inside quotes is a literal quote; "" alone is an
// empty argument; an unclosed quote runs to the end. Backslash is an ordinary character.
std::vector<std::string> splitCommandLine(std::string_view commandLine);

struct RunResult {
    int error = 0;     // 0, or the runtime error code (2 program not found, 5 access denied, 90 other)
    int exitCode = 0;  // with wait: the program's exit code (128 + signal when a signal ended it)
};

// Splits the command line; the first word is the program: blanks around it and a trailing ".exe"
// (any case) are removed, a name with '/' or '\\' or an empty name is refused with error 2. Then the
// current launcher runs it. Without wait it returns as soon as the program has started (or failed
// to); the program is not left as a child of this process. Sets the per-thread error state from the
// result (the program name as its file) and clears it on success.
RunResult runProgram(std::string_view commandLine, bool wait);
// The same with the program and its arguments given apart, each argument as it is (nothing split,
// nothing unquoted).
RunResult runProgram(std::string_view program, const std::vector<std::string>& args, bool wait);

// What runProgram hands the work to; replaceable for tests.
class Launcher {
public:
    virtual ~Launcher();
    // program: the name as given on the command line, without ".exe" and without a folder.
    virtual RunResult run(const std::string& program, const std::vector<std::string>& args, bool wait) = 0;
};

// Sets the launcher that runProgram uses; nullptr restores the real one. The caller keeps ownership.
void setLauncher(Launcher* launcher);

// The real launcher: looks the program up in executableFolder() and starts it.
class ProcessLauncher : public Launcher {
public:
    RunResult run(const std::string& program, const std::vector<std::string>& args, bool wait) override;
};

// Records each call and answers `result`. Not synchronised: for tests.
class RecordingLauncher : public Launcher {
public:
    struct Call {
        std::string program;
        std::vector<std::string> args;
        bool wait = false;
    };
    std::vector<Call> calls;
    RunResult result;

    RunResult run(const std::string& program, const std::vector<std::string>& args, bool wait) override;
};

// Outside programs (a viewer, the print spooler): looked up only in the absolute folders of PATH (or
// given as an absolute path), started with an argument list, never through a shell, with standard
// input from /dev/null. The wait for its exit is at most waitLimitMs; a program still running then
// (a viewer that stays open) counts as started and is reaped later. Other procedure threads run
// while this one waits.
struct OutsideResult {
    bool started = false;  // false: the program could not be found or started (errnoValue)
    int errnoValue = 0;
    bool exited = false;   // the program ended within the wait limit
    int exitCode = 0;      // when exited: its exit code (128 + signal when a signal ended it)
};
OutsideResult runOutsideProgram(const std::string& program, const std::vector<std::string>& args, int waitLimitMs);
// What runOutsideProgram hands the work to in place of starting the program (a RecordingLauncher
// of a test: the program as given, its arguments, and whether it is waited for); nullptr restores
// the real start. The caller keeps ownership. An answer with an error counts as not started.
void setOutsideLauncher(Launcher* launcher);
std::string findOutsideProgram(const std::string& name);  // the full path, or "" when not found

}  // namespace rv
