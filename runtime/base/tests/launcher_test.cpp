/*
 * Checks how command lines are split into words, how program names are normalised and refused, and
 * how programs are started. Some tests install a recording launcher and inspect the calls it
 * collected, so nothing starts. The LaunchProbeTest cases start real programs from the folder of
 * the test binary and judge them by exit code, by the file the probe writes and by the children
 * left in /proc. The launcher pointers, error state, working folder and environment belong to the
 * whole process, so what a test changes there must be put back before the next one runs.
 */
#include "runtime/base/launcher.h"

#include "runtime/base/errors.h"
#include "runtime/base/paths.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Owns a fresh folder for one test and deletes it with all its contents at the end of its
// lifetime.
class TempFolderLauncher {
public:
    TempFolderLauncher() {
        static int counter = 0;
        // The process id separates test programs running side by side, the random part avoids
        // leftovers of an earlier run with the same id, and the counter separates objects within
        // one process.
        path_ = (fs::temp_directory_path() / ("rv-launch-" + std::to_string(::getpid()) + "-" +
                                              std::to_string(std::random_device{}()) + "-" +
                                              std::to_string(++counter)))
                    .string();
        fs::create_directories(path_);
    }
    ~TempFolderLauncher() {
        std::error_code ec;
        // The error_code overload does not throw on a file system error, which inside a destructor
        // would end the test program.
        fs::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }
    // Joins as plain text and returns a string, which the stream, the rv functions and fs::exists
    // accept directly.
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// A file that cannot be opened yields an empty string, the same as an empty file.
// childrenOfThisProcess relies on this when a process ends between the listing and the read.
std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Polls until the file exists; bounded so that a failure cannot hang the run.
bool appears(const std::string& path) {
    // 2000 tries with 10 ms pauses give up after about 20 seconds, and the caller then sees false.
    for (int i = 0; i < 2000; ++i) {
        if (fs::exists(path)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// The processes whose parent is this process, zombies included.
std::vector<int> childrenOfThisProcess() {
    std::vector<int> children;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        // Process folders in /proc have purely numeric names; entries such as "self" or "meminfo"
        // are skipped, which also keeps the std::stoi below from throwing.
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const std::string stat = readText(entry.path().string() + "/stat");
        // The command name stands in parentheses and may itself contain blanks or parentheses, so
        // only the last one is a reliable end. In "42 (a) b) S 7" the fields after it are "S 7",
        // giving state S and parent 7.
        const size_t close = stat.rfind(')');
        // An empty text from a process that has just gone ends up here and is passed over.
        if (close == std::string::npos) continue;
        std::istringstream fields(stat.substr(close + 1));
        char state = 0;
        int parent = 0;
        fields >> state >> parent;
        if (parent == ::getpid()) children.push_back(std::stoi(name));
    }
    return children;
}

// Installs a launcher for one scope. The destructor sets null and not the previous launcher, so
// scopes must not be nested. The launcher must be declared before this object so that it outlives
// the installation.
class ScopedLauncher {
public:
    explicit ScopedLauncher(rv::Launcher* launcher) { rv::setLauncher(launcher); }
    ~ScopedLauncher() { rv::setLauncher(nullptr); }
};

// A file beside the test program (where programs are looked up), removed at the end.
class ProgramFile {
public:
    ProgramFile(const std::string& text, fs::perms perms)
        : name_("rv-launch-test-" + std::to_string(::getpid())), path_(rv::joinPath(rv::executableFolder(), name_)) {
        // The temporary stream is closed at the end of this statement. That matters because Linux
        // refuses to execute a file that is still open for writing.
        std::ofstream(path_) << text;
        fs::permissions(path_, perms);
    }
    ~ProgramFile() {
        std::error_code ec;
        fs::remove(path_, ec);
    }
    const std::string& name() const { return name_; }

private:
    // Must stay declared before path_, whose initialiser reads it, since members are initialised
    // in declaration order. The name depends only on the process id, so two objects alive at once
    // would share one file.
    std::string name_;
    std::string path_;
};

}  // namespace

// Blanks and tabs separate words except inside quotes, and quotes may open or close in the middle
// of a word: a"b c"d is the single word "ab cd". A doubled quote inside quotes stands for one
// quote, an empty pair gives an empty word, and an unclosed quote runs to the end of the line.
TEST(LaunchTest, SplitCommandLine) {
    using Words = std::vector<std::string>;
    struct Case {
        const char* line;
        Words words;
    };
    const Case cases[] = {
        {"", {}},
        {"   \t ", {}},
        {"prog", {"prog"}},
        {"  prog   a\tb  ", {"prog", "a", "b"}},
        {"prog \"two words\" x", {"prog", "two words", "x"}},
        {"DSN_DBO=\"My DSN\"", {"DSN_DBO=My DSN"}},
        {"a\"b c\"d", {"ab cd"}},
        {"\"say \"\"hi\"\"\"", {"say \"hi\""}},
        {"\"\" x", {"", "x"}},
        {"\"unclosed rest", {"unclosed rest"}},
        {"C:\\Data\\ \\\"x", {"C:\\Data\\", "\\x"}},  // backslash is ordinary, the quote still opens
    };
    for (const Case& c : cases) EXPECT_EQ(rv::splitCommandLine(c.line), c.words) << c.line;
}

TEST(LaunchTest, RunProgramHandsTheLauncherNormalisedCalls) {
    rv::RecordingLauncher recorder;
    ScopedLauncher scoped(&recorder);

    const rv::RunResult result = rv::runProgram("Export.exe user=12 action=Export DSN_DBO=\"My DSN\"", false);
    EXPECT_EQ(result.error, 0);
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(recorder.calls[0].program, "Export");
    EXPECT_EQ(recorder.calls[0].args, (std::vector<std::string>{"user=12", "action=Export", "DSN_DBO=My DSN"}));
    EXPECT_FALSE(recorder.calls[0].wait);

    struct Name {
        const char* line;
        const char* program;
    };
    // Trailing blanks go first, then one ".exe" in any case. "My Prog.exe  " therefore becomes "My
    // Prog", while "prog.exe.exe" keeps its first ending and "progexe", having no dot, is left
    // alone.
    const Name names[] = {
        {"PROG.EXE", "PROG"},
        {"prog.Exe x", "prog"},
        {"\"My Prog.exe  \" x", "My Prog"},
        {"\"prog   \"", "prog"},
        {"prog.exe.exe", "prog.exe"},
        {"progexe", "progexe"},
    };
    for (const Name& n : names) {
        recorder.calls.clear();
        rv::runProgram(n.line, true);
        // Asserted, because the next lines index calls[0] and must not run on an empty list.
        ASSERT_EQ(recorder.calls.size(), 1u) << n.line;
        EXPECT_EQ(recorder.calls[0].program, n.program) << n.line;
        EXPECT_TRUE(recorder.calls[0].wait);
    }

    // The launcher's answer comes back, and its error lands in the error state.
    recorder.result = rv::RunResult{rv::err::AccessDenied, 0};
    EXPECT_EQ(rv::runProgram("Export", true).error, rv::err::AccessDenied);
    EXPECT_EQ(rv::errorCode(), rv::err::AccessDenied);
    EXPECT_EQ(rv::errorFile(), "Export");
    recorder.result = rv::RunResult{0, 4};
    // An exit code of 4 is a result and not an error: the call also clears the AccessDenied left
    // by the one before.
    EXPECT_EQ(rv::runProgram("Export", true).exitCode, 4);
    EXPECT_EQ(rv::errorCode(), 0);
}

// Either kind of separator, a dot name, or a name that is empty once quotes and ".exe" are removed
// must be turned down before the launcher is asked, hence the empty call list at the end.
TEST(LaunchTest, NamesThatCouldPointElsewhereAreRefused) {
    rv::RecordingLauncher recorder;
    ScopedLauncher scoped(&recorder);
    for (const char* line : {"", "   ", "dir/prog", "..\\prog", "/bin/sh -c x", "\"./prog\"", ".", "..", ".exe", "\"\" x"}) {
        EXPECT_EQ(rv::runProgram(line, true).error, rv::err::FileNotFound) << line;
        EXPECT_EQ(rv::errorCode(), rv::err::FileNotFound) << line;
    }
    EXPECT_TRUE(recorder.calls.empty());
    // The real launcher refuses them too when called directly.
    rv::ProcessLauncher real;
    EXPECT_EQ(real.run("../rv-launch-probe", {}, true).error, rv::err::FileNotFound);
}

// Runs each test inside its own folder with a known RV_LAUNCH_PROBE, both of which a started
// program inherits. TearDown leaves the folder before the member destructor deletes it.
class LaunchProbeTest : public ::testing::Test {
protected:
    void SetUp() override {
        oldFolder_ = fs::current_path();
        fs::current_path(folder.path());
        // Copied into a string because the setenv that follows may invalidate the pointer from
        // getenv.
        if (const char* old = std::getenv("RV_LAUNCH_PROBE")) oldEnv_ = old;
        ::setenv("RV_LAUNCH_PROBE", "inherited", 1);
    }
    void TearDown() override {
        fs::current_path(oldFolder_);
        if (oldEnv_) ::setenv("RV_LAUNCH_PROBE", oldEnv_->c_str(), 1);
        else ::unsetenv("RV_LAUNCH_PROBE");
    }

    TempFolderLauncher folder;

private:
    fs::path oldFolder_;
    // Empty optional means the variable was not set, which is different from set to an empty text
    // and is restored by unsetting it.
    std::optional<std::string> oldEnv_;
};

// The name is written in upper case with an ending and blanks, so finding the probe also depends
// on a lookup that ignores case. The expected folder is made canonical because getcwd reports a
// path with links resolved, and the temporary folder may be reached through one.
TEST_F(LaunchProbeTest, WaitReturnsTheExitCode) {
    const rv::RunResult result =
        rv::runProgram("\"RV-LAUNCH-PROBE.EXE   \" out.txt 7 \"two words\" DSN_DBO=\"My DSN\"", true);
    EXPECT_EQ(result.error, 0);
    EXPECT_EQ(result.exitCode, 7);
    EXPECT_EQ(rv::errorCode(), 0);
    // The program ran in the working folder with the environment of this process.
    EXPECT_EQ(readText(folder / "out.txt"), "cwd=" + fs::canonical(folder.path()).string() +
                                                "\nenv=inherited\narg=out.txt\narg=7\narg=two words\narg=DSN_DBO=My DSN\n");
    EXPECT_TRUE(childrenOfThisProcess().empty());
}

TEST_F(LaunchProbeTest, WithoutWaitReturnsWhileTheProgramRunsAndLeavesNoChild) {
    // The probe waits for "go", which is only created once runProgram has returned.
    const rv::RunResult result = rv::runProgram("rv-launch-probe done.txt 0 --wait-for=go", false);
    EXPECT_EQ(result.error, 0);
    EXPECT_TRUE(childrenOfThisProcess().empty());  // the program is not our child
    // The probe cannot have written yet, as "go" does not exist; this shows that runProgram did
    // not wait.
    EXPECT_FALSE(fs::exists(folder / "done.txt"));
    std::ofstream(folder / "go") << "go";
    ASSERT_TRUE(appears(folder / "done.txt"));
    EXPECT_TRUE(childrenOfThisProcess().empty());
    int status = 0;
    // With WNOHANG a running child would give 0 and a finished one its id. Only a process with no
    // children at all gets -1 with ECHILD.
    EXPECT_EQ(::waitpid(-1, &status, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

// A failed start must reach the caller in both modes, even when the program's end is not waited
// for. The error file carries the normalised name, without ".exe".
TEST_F(LaunchProbeTest, MissingProgramIsError2) {
    for (bool wait : {true, false}) {
        EXPECT_EQ(rv::runProgram("rv-no-such-program.exe x", wait).error, rv::err::FileNotFound);
        EXPECT_EQ(rv::errorCode(), rv::err::FileNotFound);
        EXPECT_EQ(rv::errorFile(), "rv-no-such-program");
    }
    // A program beside the test program, named with its folder, is still refused.
    EXPECT_EQ(rv::runProgram(rv::joinPath(rv::executableFolder(), "rv-launch-probe") + " out.txt 0", true).error,
              rv::err::FileNotFound);
    EXPECT_EQ(rv::runProgram("./rv-launch-probe out.txt 0", true).error, rv::err::FileNotFound);
    EXPECT_FALSE(fs::exists(folder / "out.txt"));
}

TEST_F(LaunchProbeTest, ExecFailuresAreReported) {
    {
        // Kept in its own block so that this file is deleted before the next ProgramFile creates
        // one under the same name.
        const ProgramFile notExecutable("#!/bin/sh\n", fs::perms(0644));
        EXPECT_EQ(rv::runProgram(notExecutable.name(), true).error, rv::err::AccessDenied);
    }
    // Has the execute bit but no format the kernel knows, so exec fails with ENOEXEC. The test
    // expects that error itself and no fallback to a shell.
    const ProgramFile notAProgram("neither a script nor a binary\n", fs::perms(0755));
    for (bool wait : {true, false}) {
        const rv::RunResult result = rv::runProgram(notAProgram.name(), wait);
        EXPECT_EQ(result.error, rv::err::FileSystemError) << wait;
        EXPECT_EQ(rv::errorCode(), rv::err::FileSystemError);
        EXPECT_EQ(rv::fileErrorCode(), ENOEXEC);
        EXPECT_EQ(rv::errorFile(), notAProgram.name());
    }
    EXPECT_TRUE(childrenOfThisProcess().empty());
}

// With a recording launcher set, an outside program is recorded as given, its arguments whole, and
// nothing starts; an answer with an error counts as not started.
TEST(LaunchTest, OutsideProgramsGoToTheOutsideLauncherWhenOneIsSet) {
    rv::RecordingLauncher recorded;
    rv::setOutsideLauncher(&recorded);
    const std::string parameter = "a parameter with blanks; and $(no shell)";
    // The last argument decides the recorded wait flag: 0 is recorded as not waiting and leaves
    // exited false, while 100 in the next call is recorded as waiting.
    const rv::OutsideResult started = rv::runOutsideProgram("/no/such/program", {parameter}, 0);
    EXPECT_TRUE(started.started);
    EXPECT_FALSE(started.exited);
    const rv::OutsideResult waited = rv::runOutsideProgram("viewer", {}, 100);
    EXPECT_TRUE(waited.exited);
    recorded.result.error = rv::err::FileNotFound;
    EXPECT_FALSE(rv::runOutsideProgram("viewer", {}, 0).started);
    // Reset before the assertion below, which can leave the test early, so that no pointer to the
    // local recorder stays installed. The last runOutsideProgram call also needs it, to reach the
    // real start.
    rv::setOutsideLauncher(nullptr);
    ASSERT_EQ(recorded.calls.size(), 3u);
    EXPECT_EQ(recorded.calls[0].program, "/no/such/program");
    EXPECT_EQ(recorded.calls[0].args, std::vector<std::string>{parameter});
    EXPECT_FALSE(recorded.calls[0].wait);
    EXPECT_TRUE(recorded.calls[1].wait);
    EXPECT_FALSE(rv::runOutsideProgram("/no/such/program", {}, 0).started) << "the real start again";
    EXPECT_TRUE(childrenOfThisProcess().empty());
}
