#pragma once
// The mail programs' process tests: the built program run as a real process in the test's data
// folder, with the workstation's settings folder there (REVIKON_WINDIR), what it shows logged to
// ui.log and its message boxes answering themselves (REVIKON_UI_LOG), Qt offscreen.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace rvmail::testing {

// The environment of the program's runs in `folder`; undone with the object.
class ProgramEnvironment {
public:
    explicit ProgramEnvironment(const std::string& folder) {
        ::setenv("REVIKON_WINDIR", folder.c_str(), 1);
        ::setenv("REVIKON_UI_LOG", (std::filesystem::path(folder) / "ui.log").c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    ~ProgramEnvironment() {
        ::unsetenv("REVIKON_WINDIR");
        ::unsetenv("REVIKON_UI_LOG");
    }
    ProgramEnvironment(const ProgramEnvironment&) = delete;
    ProgramEnvironment& operator=(const ProgramEnvironment&) = delete;
};

// Starts `program` with `args`, its standard error into `errors` when named; the pid or -1.
inline pid_t startProgram(const char* program, std::vector<std::string> args = {}, const std::string& errors = "") {
    std::vector<char*> argv{const_cast<char*>(program)};
    for (std::string& s : args) argv.push_back(s.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    if (!errors.empty()) posix_spawn_file_actions_addopen(&files, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, program, &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    return rc == 0 ? pid : -1;
}

// Waits for the process: its exit code, 128 + the signal that ended it, or -1.
inline int waitProgram(pid_t pid) {
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace rvmail::testing
