/*
 * Starts programs by fork and exec, and reports whether the exec itself worked, not just the fork.
 * A command line is split into words, the first is reduced to a bare program name, and the current
 * launcher runs it; the real launcher looks in executableFolder(). Programs from elsewhere take a
 * second path that searches PATH and waits up to a time limit. Both paths learn the exec's outcome
 * through a close-on-exec pipe, and both can be diverted to a substitute launcher held in an
 * atomic pointer.
 */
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
#include <algorithm>
#include <vector>
#include <thread>
#include <cstdlib>
#include <chrono>

namespace rv {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Setting bit 0x20 folds ASCII capitals to small letters, so ".EXE" and ".Exe" match as well.
bool endsWithExe(std::string_view s) {
    if (s.size() < 4) return false;
    const std::string_view tail = s.substr(s.size() - 4);
    return tail[0] == '.' && (tail[1] | 0x20) == 'e' && (tail[2] | 0x20) == 'x' && (tail[3] | 0x20) == 'e';
}

// " Report.EXE " becomes "Report". A bare ".exe" becomes empty, which acceptableName then refuses.
std::string programName(std::string_view word) {
    word = trimBlanks(word);
    if (endsWithExe(word)) word = trimBlanks(word.substr(0, word.size() - 4));
    return std::string(word);
}

// A name that can only mean a program of executableFolder() itself.
bool acceptableName(std::string_view name) { return !name.empty() && name != "." && name != ".." && !hasFolder(name); }

// Null means no substitute is set. The pointers are not owned: a launcher set here must live until
// it is replaced and no call is still using it.
std::atomic<Launcher*> currentLauncher{nullptr};
std::atomic<Launcher*> outsideLauncher{nullptr};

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
    // A blocked mask and ignored signals survive exec, so without this the program would inherit
    // them. SIGKILL and SIGSTOP are left out because their action cannot be changed.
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

// After fork: the child's report through the close-on-exec pipe. End of file means the exec
// succeeded; an int is the errno of its failure. Closes the pipe's end.
bool readExecError(int fd, int& error) {
    // A read may return fewer bytes than asked for or be interrupted, so the loop gathers until
    // the int is complete or the pipe ends.
    size_t got = 0;
    while (got < sizeof error) {
        const ssize_t n = ::read(fd, reinterpret_cast<char*>(&error) + got, sizeof error - got);
        if (n > 0) got += static_cast<size_t>(n);
        else if (n == 0 || errno != EINTR) break;
    }
    ::close(fd);
    return got == sizeof error;
}

// Sets the thread's error state from errno and returns the code that state then holds, so that
// result and state agree.
RunResult failure(int errnoValue, std::string_view program) {
    setSystemError(errnoValue, program);
    return RunResult{errorCode(), 0};
}

// Starts path with args. The exec outcome comes back through a close-on-exec pipe: end of file means
// the exec succeeded, an int is the errno of the failure. Without wait an intermediate child forks
// the program and exits at once; it is reaped here and the program, orphaned, goes to init.
RunResult start(const std::string& path, std::string_view program, const std::vector<std::string>& args,
                bool wait) {
    // The array is built before fork because allocating in the child could deadlock on a lock
    // another thread held at that moment. The two extra places are for the path and the closing
    // null; the entries point into path and args, which outlive the exec.
    std::vector<char*> argv;
    argv.reserve(args.size() + 2);
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    int channel[2];
    if (::pipe2(channel, O_CLOEXEC) != 0) return failure(errno, program);
    const pid_t child = ::fork();
    if (child < 0) {
        // Saved first, as the closes below may change errno.
        const int error = errno;
        ::close(channel[0]);
        ::close(channel[1]);
        return failure(error, program);
    }
    if (child == 0) {
        ::close(channel[0]);
        // The grandchild inherits the pipe's write end, so the parent sees end of file only after
        // the grandchild's exec too, not when the intermediate child exits.
        if (!wait) {
            const pid_t grandchild = ::fork();
            if (grandchild < 0) {
                reportToParent(channel[1], errno);
                ::_exit(127);
            }
            // _exit skips exit handlers and does not flush stdio buffers copied from the parent,
            // which would otherwise be written twice.
            if (grandchild > 0) ::_exit(0);
        }
        resetSignals();
        ::execv(path.c_str(), argv.data());
        reportToParent(channel[1], errno);
        ::_exit(127);
    }

    ::close(channel[1]);
    int execError = 0;
    // The parent's own write end has to be closed before this read, or end of file would never
    // come after a successful exec.
    const bool execFailed = readExecError(channel[0], execError);

    int status = 0;
    pid_t waited;
    RuntimeLock::Yield waiting;  // other procedure threads run while this one waits for the program
    do waited = ::waitpid(child, &status, 0);
    while (waited < 0 && errno == EINTR);

    if (execFailed) return failure(execError, program);
    RunResult result;
    // Without wait, the status belongs to the intermediate child and says nothing about the
    // program, so it is not used. A program ended by signal 9 gives 128 + 9 = 137.
    if (wait && waited == child) {  // (with SIGCHLD ignored the system reaps it and the code is lost)
        if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
        else if (WIFSIGNALED(status)) result.exitCode = 128 + WTERMSIG(status);
    }
    return result;
}

}  // namespace

// Blanks separate words outside quotes, and a doubled quote inside quotes stands for one. The line
// prog "a ""b"" c" "" gives three words: prog, then a "b" c, then an empty one. An unclosed quote
// runs to the end of the line.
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
            // The word may just have been moved from, which leaves its content unspecified;
            // clearing makes it empty for the next one.
            word.clear();
            inWord = false;
        } else {
            if (c == '"') quoted = true;
            else word += c;
            // Set for an opening quote as well, so that "" counts as a word although it adds no
            // character.
            inWord = true;
        }
    }
    if (inWord) words.push_back(std::move(word));
    return words;
}

Launcher::~Launcher() = default;

void setLauncher(Launcher* launcher) { currentLauncher.store(launcher); }
void setOutsideLauncher(Launcher* launcher) { outsideLauncher.store(launcher); }

RunResult runProgram(std::string_view commandLine, bool wait) {
    std::vector<std::string> words = splitCommandLine(commandLine);
    // An empty line goes on as an empty name, which the other overload refuses with FileNotFound.
    if (words.empty()) return runProgram(std::string_view{}, {}, wait);
    const std::vector<std::string> args(std::make_move_iterator(words.begin() + 1),
                                        std::make_move_iterator(words.end()));
    return runProgram(words.front(), args, wait);
}

RunResult runProgram(std::string_view name, const std::vector<std::string>& args, bool wait) {
    const std::string program = programName(name);
    if (!acceptableName(program)) {
        setError(err::FileNotFound, program);
        return RunResult{err::FileNotFound, 0};
    }
    clearError();
    const RunResult result = launcher().run(program, args, wait);
    // A substitute launcher may return an error without setting the thread's state, so it is set
    // here. When the state already holds that code it is kept, with whatever detail the launcher
    // recorded.
    if (result.error != 0 && errorCode() != result.error) setError(result.error, program);
    return result;
}

RunResult ProcessLauncher::run(const std::string& program, const std::vector<std::string>& args, bool wait) {
    // Checked again because run can be called directly on a launcher, without passing through
    // runProgram.
    if (!acceptableName(program)) {
        setError(err::FileNotFound, program);
        return RunResult{err::FileNotFound, 0};
    }
    const std::string folder = executableFolder();
    const std::string path = folder.empty() ? std::string() : nativePath(joinPath(folder, program));
    struct stat st;
    // stat follows symbolic links, so a link to a regular file is accepted, while a folder of that
    // name counts as not found.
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

// Starts nothing: it notes the call and answers with the preset result.
RunResult RecordingLauncher::run(const std::string& program, const std::vector<std::string>& args, bool wait) {
    calls.push_back(Call{program, args, wait});
    return result;
}

// A name with a slash is returned unchecked, leaving exec to report what is wrong with it.
// Otherwise the first executable regular file on PATH wins. Empty and relative entries are
// skipped, so the working folder is not searched through them.
std::string findOutsideProgram(const std::string& name) {
    if (name.empty()) return {};
    if (name.find('/') != std::string::npos) return name;
    const char* env = std::getenv("PATH");
    const std::string_view path = env ? env : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find(':', start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view folder = path.substr(start, end - start);
        if (!folder.empty() && folder.front() == '/') {
            std::string candidate(folder);
            candidate += '/';
            candidate += name;
            struct stat st {};
            if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
                return candidate;
        }
        // After the last entry end equals path.size(), so start passes it and the loop ends.
        start = end + 1;
    }
    return {};
}


// Failures come back in errnoValue; this function does not set the thread's error state itself.
// With a limit of zero or less the child is polled once after its exec and then left running.
OutsideResult runOutsideProgram(const std::string& program, const std::vector<std::string>& args, int waitLimitMs) {
    OutsideResult result;
    if (Launcher* stand = outsideLauncher.load()) {
        const RunResult r = stand->run(program, args, waitLimitMs > 0);
        result.started = r.error == 0;
        // A substitute's error code is not an errno, so each of its failures is reported as
        // ENOENT.
        result.errnoValue = r.error == 0 ? 0 : ENOENT;
        result.exited = result.started && waitLimitMs > 0;
        result.exitCode = r.exitCode;
        return result;
    }
    const std::string path = findOutsideProgram(program);
    if (path.empty()) {
        result.errnoValue = ENOENT;
        return result;
    }
    // Everything the child needs is made before fork: after it only async-signal-safe calls.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const int devNull = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    int channel[2];  // close-on-exec: end of file means the exec succeeded, an int is its errno
    if (::pipe2(channel, O_CLOEXEC) != 0) {
        result.errnoValue = errno;
        if (devNull >= 0) ::close(devNull);
        return result;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        // The program reads end of file instead of taking this process's input. dup2 does not copy
        // the close-on-exec flag to the new descriptor, so it stays open across exec.
        if (devNull >= 0) ::dup2(devNull, STDIN_FILENO);
        resetSignals();
        ::execv(path.c_str(), argv.data());
        reportToParent(channel[1], errno);
        ::_exit(127);
    }
    const int forkError = errno;
    ::close(channel[1]);
    if (devNull >= 0) ::close(devNull);
    if (child < 0) {
        ::close(channel[0]);
        result.errnoValue = forkError;
        return result;
    }
    int execError = 0;
    const bool execFailed = readExecError(channel[0], execError);

    RuntimeLock::Yield waiting;  // other procedure threads run meanwhile
    int status = 0;
    if (execFailed) {
        // The child exits right after its report, so this blocking wait is short and leaves no
        // zombie.
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        result.errnoValue = execError;
        return result;
    }
    result.started = true;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(waitLimitMs, 0));
    for (;;) {
        // Zero means still running. As the deadline is tested between sleeps of 5 ms, a limit of
        // 12 ms is noticed at about 15 ms.
        const pid_t done = ::waitpid(child, &status, WNOHANG);
        if (done == child) {
            result.exited = true;
            if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
            else if (WIFSIGNALED(status)) result.exitCode = 128 + WTERMSIG(status);
            return result;
        }
        if (done < 0 && errno != EINTR) return result;  // reaped elsewhere (SIGCHLD ignored): it did start
        if (std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Still running (a viewer that stays in the foreground): it counts as started; reap it later.
    std::thread([child] {
        // The pid is captured by value because the caller returns at once. The thread collects the
        // exit so that no zombie remains, and the code is dropped.
        int st = 0;
        while (::waitpid(child, &st, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return result;
}

}  // namespace rv
