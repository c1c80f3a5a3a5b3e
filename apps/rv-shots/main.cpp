// rv-shots: a PNG of every window of Revikon's programs, on Qt's offscreen platform at 1366 × 768.
//
//   rv-shots [--out <folder>] [--jobs <n>] [[<program>/]WINDOW ...]
//
// Without windows every window of every program is shot (rvshots::windows: revikon's login window
// LOGGWIN and frame MAIN, RV-TIME's frame TIMEMAIN and working window TIMEREGWIN, RV-FAKT's person
// choice FAKTSTARTWIN and frame FAKTMAIN, and each program's procedures registered by name that
// open a window); a window named alone is looked for in every program. Each window is shot in a
// session of its own, a process of its own on a demo office made afresh (a program's start windows
// together in one), up to <n> processes at once. The pictures go to <folder>/<program>/WINDOW.png
// (build/shots by default), and a table of their sizes follows, with what rv::ui::layoutFindings
// finds wrong in each window's layout. The exit code is 1 when a window has a layout finding, when a window
// could not be shot, came out blank, or is larger than the screen.
//
//   rv-shots --session <program> --out <folder> --report <file> WINDOW ...
//
// is one session, as each of those processes runs it: its shots go into <file> (rvshots::writeShots),
// and it works in the folder of that name without its extension.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "apps/rv-shots/shots.h"
#include "runtime/ui/qt/qt_backend.h"
#include "runtime/ui/threads.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

int usage() {
    std::fprintf(stderr, "usage: rv-shots [--out <folder>] [--jobs <n>] [[<program>/]WINDOW ...]\n");
    return 2;
}

std::string temporaryFolder() {
    std::string work = (fs::temp_directory_path() / "rv-shots-XXXXXX").string();
    if (!mkdtemp(work.data())) {
        std::perror("rv-shots: temporary folder");
        std::exit(1);
    }
    return work;
}

// One session in this process, working in a folder beside its report (which the run that started
// it removes, also after a session it had to end).
int session(char** argv, const rvshots::Options& options, const std::string& report) {
    const std::string work = fs::path(report).replace_extension("").string();
    rvshots::Options o = options;
    o.work = work + "/session";
    rvshots::useOffscreenScreen(work);
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    rv::ui::QtBackend backend;
    rv::ui::setBackend(&backend);
    rvshots::writeShots(report, rvshots::takeShots(backend, o));
    std::error_code ignored;
    fs::remove_all(work, ignored);
    // Procedure threads still open after a fault must not keep the process: end it here.
    std::_Exit(0);
}

// A session to run in a process of its own: the windows it shoots and where it reports them.
struct Job {
    Job(std::string program, std::vector<std::string> windows) : program(std::move(program)), windows(std::move(windows)) {}
    std::string program;
    std::vector<std::string> windows;
    std::string report, log;
    pid_t pid = 0;
    std::chrono::steady_clock::time_point started;
    std::string ended;  // how the process ended, when it reported nothing
};

constexpr std::chrono::seconds kSessionLimit{180};

void start(Job& job, const std::string& self, const std::string& pictures) {
    std::vector<std::string> args{self, "--session", job.program, "--out", pictures + "/" + job.program, "--report", job.report};
    args.insert(args.end(), job.windows.begin(), job.windows.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, job.log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&files, STDOUT_FILENO, STDERR_FILENO);
    if (posix_spawn(&job.pid, self.c_str(), &files, nullptr, argv.data(), environ) != 0) {
        job.pid = 0;
        job.ended = "could not be started";
    }
    posix_spawn_file_actions_destroy(&files);
    job.started = std::chrono::steady_clock::now();
}

// Runs the jobs, up to `parallel` at once; a session that takes longer than kSessionLimit is ended.
void runAll(std::vector<Job>& jobs, const std::string& self, const std::string& pictures, unsigned parallel) {
    size_t next = 0, running = 0;
    while (next < jobs.size() || running > 0) {
        while (running < parallel && next < jobs.size()) {
            start(jobs[next], self, pictures);
            if (jobs[next++].pid) ++running;
        }
        int status = 0;
        const pid_t pid = waitpid(-1, &status, WNOHANG);
        for (Job& job : jobs) {
            if (!job.pid) continue;
            if (job.pid == pid) {
                if (WIFSIGNALED(status)) job.ended = std::string("ended by signal ") + strsignal(WTERMSIG(status));
                else if (WEXITSTATUS(status) != 0) job.ended = "ended with code " + std::to_string(WEXITSTATUS(status));
                job.pid = 0;
                --running;
            } else if (std::chrono::steady_clock::now() - job.started > kSessionLimit) {
                ::kill(job.pid, SIGKILL);
            }
        }
        if (pid <= 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// The shots a job's session reported, or one for each of its windows saying why there are none.
std::vector<rvshots::Shot> shotsOf(const Job& job) {
    std::vector<rvshots::Shot> shots = rvshots::readShots(job.report);
    if (!shots.empty()) return shots;
    std::vector<std::string> tail;
    std::ifstream log(job.log);
    for (std::string line; std::getline(log, line);) {
        tail.push_back(line);
        if (tail.size() > 5) tail.erase(tail.begin());
    }
    for (const std::string& w : job.windows) {
        rvshots::Shot s;
        s.program = job.program;
        s.name = w;
        s.problem = "its session " + (job.ended.empty() ? std::string("reported nothing") : job.ended);
        s.messages = tail;
        shots.push_back(s);
    }
    return shots;
}

}  // namespace

int main(int argc, char** argv) {
    rvshots::Options options;
    std::string pictures = "build/shots", report;
    unsigned parallel = std::clamp(std::thread::hardware_concurrency() / 2, 1u, 8u);
    std::vector<std::string> names;
    bool inSession = false;
    for (int i = 1; i < argc; ++i) {
        const auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (std::strcmp(argv[i], "--out") == 0) pictures = value();
        else if (std::strcmp(argv[i], "--jobs") == 0) parallel = static_cast<unsigned>(std::max(1, std::atoi(value().c_str())));
        else if (std::strcmp(argv[i], "--session") == 0) {
            inSession = true;
            options.program = value();
        }
        else if (std::strcmp(argv[i], "--report") == 0) report = value();
        else if (argv[i][0] == '-') return usage();
        else names.emplace_back(argv[i]);
    }
    if (pictures.empty()) return usage();
    pictures = fs::absolute(pictures).string();
    if (inSession) {
        if (report.empty()) return usage();
        options.pictures = pictures;
        options.windows = names;
        return session(argv, options, report);
    }

    // The windows asked for, program by program, each in a job of its own but the start's.
    const std::string work = temporaryFolder();
    std::vector<Job> jobs;
    std::vector<std::string> unknown = names;
    for (const rvshots::Program& program : rvshots::programs()) {
        rvshots::registerProcedures(program);
        Job start(program.name, {});
        for (const std::string& w : rvshots::windows(program)) {
            const auto asked = std::find_if(unknown.begin(), unknown.end(), [&](const std::string& n) { return n == w || n == program.name + "/" + w; });
            const bool wanted = names.empty() || asked != unknown.end() ||
                                std::any_of(names.begin(), names.end(), [&](const std::string& n) { return n == w; });
            if (asked != unknown.end()) unknown.erase(asked);
            if (!wanted) continue;
            const bool ofTheStart = std::find(program.start.begin(), program.start.end(), w) != program.start.end();
            if (ofTheStart) start.windows.push_back(w);
            else jobs.emplace_back(program.name, std::vector<std::string>{w});
        }
        if (!start.windows.empty()) jobs.push_back(start);
    }
    for (size_t i = 0; i < jobs.size(); ++i) {
        jobs[i].report = work + "/" + std::to_string(i) + ".shots";
        jobs[i].log = work + "/" + std::to_string(i) + ".log";
    }
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) {
        std::perror("rv-shots: its own program file");
        return 1;
    }
    self[length] = '\0';
    runAll(jobs, self, pictures, parallel);

    // The table, in each program's order of windows.
    std::vector<rvshots::Shot> shots;
    for (const Job& job : jobs)
        for (rvshots::Shot& s : shotsOf(job)) shots.push_back(std::move(s));
    std::vector<std::string> order;
    for (const rvshots::Program& program : rvshots::programs()) {
        rvshots::registerProcedures(program);
        for (const std::string& w : rvshots::windows(program)) order.push_back(program.name + "/" + w);
    }
    const auto rank = [&](const rvshots::Shot& s) { return std::find(order.begin(), order.end(), s.program + "/" + s.name) - order.begin(); };
    std::stable_sort(shots.begin(), shots.end(), [&](const auto& a, const auto& b) { return rank(a) < rank(b); });
    for (const std::string& n : unknown) {
        rvshots::Shot s;
        s.name = n;
        s.problem = "no program has such a window";
        shots.push_back(s);
    }

    int faults = 0, strays = 0, scrolling = 0, findings = 0, laidOut = 0;
    for (const rvshots::Shot& s : shots) {
        const std::string fault = rvshots::fault(s);
        if (!fault.empty()) ++faults;
        if (!s.strays.empty()) ++strays;
        findings += static_cast<int>(s.layout.size());
        if (!s.layout.empty()) ++laidOut;
        if (s.wantedHeight > rvshots::kScreenHeight) ++scrolling;
        const bool scrolls = s.wantedWidth > s.width || s.wantedHeight > s.height;
        const std::string wanted = scrolls ? std::to_string(s.wantedWidth) + " x " + std::to_string(s.wantedHeight) : "";
        std::printf("%-8s %-22s %5d x %-5d %-11s %-34s %s\n", s.program.c_str(), s.name.c_str(), s.width, s.height, wanted.c_str(),
                    s.title.c_str(), fault.empty() ? s.file.c_str() : ("** " + fault).c_str());
        for (std::string m : s.messages) {
            std::replace(m.begin(), m.end(), '\n', '|');
            std::printf("%-31s message: %s\n", "", m.c_str());
        }
        for (const rvshots::StrayHotKey& k : s.strays) std::printf("%-31s stray '&' in %s: %s\n", "", k.control.c_str(), k.text.c_str());
        for (const std::string& f : s.layout) std::printf("%-31s layout %s\n", "", f.c_str());
        if (!s.scrolls.empty()) std::printf("%-31s scrolls: %s\n", "", s.scrolls.c_str());
    }
    std::printf("%zu windows, %d with faults, %d taller than the screen, %d showing a stray '&', %d layout findings in %d windows; pictures in %s/<program>\n",
                shots.size(), faults, scrolling, strays, findings, laidOut, pictures.c_str());
    std::printf("(a second size is what a window needs to be seen whole, where it was made smaller and scrolls)\n");
    std::error_code ignored;
    fs::remove_all(work, ignored);
    return faults == 0 && findings == 0 ? 0 : 1;
}
