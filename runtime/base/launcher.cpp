#include "runtime/base/launcher.h"

#include "runtime/base/runtime_lock.h"

#include "runtime/base/errors.h"
#include "runtime/base/paths.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <iterator>

namespace rv {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

bool endsWithExe(std::string_view s) {
    if (s.size() < 4) return false;
    const std::string_view tail = s.substr(s.size() - 4);
    return tail[0] == '.' && (tail[1] | 0x20) == 'e' && (tail[2] | 0x20) == 'x' && (tail[3] | 0x20) == 'e';
}

std::string programName(std::string_view word) {
    word = trimBlanks(word);
    if (endsWithExe(word)) word = trimBlanks(word.substr(0, word.size() - 4));
    return std::string(word);
}

// A name that can only mean a program of executableFolder() itself.
bool acceptableName(std::string_view name) { return !name.empty() && name != "." && name != ".." && !hasFolder(name); }

std::atomic<Launcher*> currentLauncher{nullptr};

Launcher& launcher() {
    static ProcessLauncher real;
    Launcher* chosen = currentLauncher.load();
    return chosen ? *chosen : real;
}

// ---- Between fork and exec: async-signal-safe calls only ------------------------------------------

void reportToParent(int fd, int error) {
    ssize_t n;
    do n = ::write(fd, &error, sizeof error);
    while (n < 0 && errno == EINTR);
}

// The program starts with no signal blocked or ignored, whatever this process does with them.
void resetSignals() {
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    for (int s = 1; s < NSIG; ++s)
        if (s != SIGKILL && s != SIGSTOP) sigaction(s, &byDefault, nullptr);
}

// ----------------------------------------------------------------------------------------------------

RunResult failure(int errnoValue, std::string_view program) {
    setSystemError(errnoValue, program);
    return RunResult{errorCode(), 0};
}

// Starts path with args. The exec outcome comes back through a close-on-exec pipe: end of file means
// the exec succeeded, an int is the errno of the failure. Without wait an intermediate child forks
// the program and exits at once; it is reaped here and the program, orphaned, goes to init.
RunResult start(const std::string& path, std::string_view program, const std::vector<std::string>& args,
                bool wait) {
    std::vector<char*> argv;
    argv.reserve(args.size() + 2);
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    int channel[2];
    if (::pipe2(channel, O_CLOEXEC) != 0) return failure(errno, program);
    const pid_t child = ::fork();
    if (child < 0) {
        const int error = errno;
        ::close(channel[0]);
        ::close(channel[1]);
        return failure(error, program);
    }
    if (child == 0) {
        ::close(channel[0]);
        if (!wait) {
            const pid_t grandchild = ::fork();
            if (grandchild < 0) {
                reportToParent(channel[1], errno);
                ::_exit(127);
            }
            if (grandchild > 0) ::_exit(0);
        }
        resetSignals();
        ::execv(path.c_str(), argv.data());
        reportToParent(channel[1], errno);
        ::_exit(127);
    }

    ::close(channel[1]);
    int execError = 0;
    size_t got = 0;
    while (got < sizeof execError) {
        const ssize_t n = ::read(channel[0], reinterpret_cast<char*>(&execError) + got, sizeof execError - got);
        if (n > 0) got += static_cast<size_t>(n);
        else if (n == 0 || errno != EINTR) break;
    }
    ::close(channel[0]);

    int status = 0;
    pid_t waited;
    RuntimeLock::Yield waiting;  // other procedure threads run while this one waits for the program
    do waited = ::waitpid(child, &status, 0);
    while (waited < 0 && errno == EINTR);

    if (got == sizeof execError) return failure(execError, program);
    RunResult result;
    if (wait && waited == child) {  // (with SIGCHLD ignored the system reaps it and the code is lost)
        if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
        else if (WIFSIGNALED(status)) result.exitCode = 128 + WTERMSIG(status);
    }
    return result;
}

}  // namespace

std::vector<std::string> splitCommandLine(std::string_view commandLine) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    bool quoted = false;
    for (size_t i = 0; i < commandLine.size(); ++i) {
        const char c = commandLine[i];
        if (quoted) {
            if (c != '"') word += c;
            else if (i + 1 < commandLine.size() && commandLine[i + 1] == '"') word += commandLine[i++];
            else quoted = false;
        } else if (isBlank(c)) {
            if (inWord) words.push_back(std::move(word));
            word.clear();
            inWord = false;
        } else {
            if (c == '"') quoted = true;
            else word += c;
            inWord = true;
        }
    }
    if (inWord) words.push_back(std::move(word));
    return words;
}

Launcher::~Launcher() = default;

void setLauncher(Launcher* launcher) { currentLauncher.store(launcher); }

RunResult runProgram(std::string_view commandLine, bool wait) {
    std::vector<std::string> words = splitCommandLine(commandLine);
    const std::string program = words.empty() ? std::string() : programName(words.front());
    if (!acceptableName(program)) {
        setError(err::FileNotFound, program);
        return RunResult{err::FileNotFound, 0};
    }
    const std::vector<std::string> args(std::make_move_iterator(words.begin() + 1),
                                        std::make_move_iterator(words.end()));
    clearError();
    const RunResult result = launcher().run(program, args, wait);
    if (result.error != 0 && errorCode() != result.error) setError(result.error, program);
    return result;
}

RunResult ProcessLauncher::run(const std::string& program, const std::vector<std::string>& args, bool wait) {
    if (!acceptableName(program)) {
        setError(err::FileNotFound, program);
        return RunResult{err::FileNotFound, 0};
    }
    const std::string folder = executableFolder();
    const std::string path = folder.empty() ? std::string() : nativePath(joinPath(folder, program));
    struct stat st;
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        setError(err::FileNotFound, program);
        return RunResult{err::FileNotFound, 0};
    }
    if (::access(path.c_str(), X_OK) != 0) {
        setError(err::AccessDenied, program);
        return RunResult{err::AccessDenied, 0};
    }
    clearError();
    return start(path, program, args, wait);
}

RunResult RecordingLauncher::run(const std::string& program, const std::vector<std::string>& args, bool wait) {
    calls.push_back(Call{program, args, wait});
    return result;
}

}  // namespace rv
