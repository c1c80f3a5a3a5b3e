#pragma once
// Processes doing one piece of work at once, for the tests of what stations do together: each
// forked child runs `child`, which builds its work and then calls `ready()`, which returns once
// every child is ready; what `child` returns is its exit code. The children's exit codes, sorted
// (-1 for one that did not exit by itself). The calling thread's tables should be closed first, so
// that each child opens its own connections.
//
//   const std::vector<int> codes = inTwoProcesses([&](const std::function<void()>& ready) {
//       ExportRun run(file); ... build ...; ready();
//       return run.commit() == ExportRun::Done ? 0 : 1;
//   });

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "runtime/storage/table.h"

namespace rv::storage::testing {

inline std::vector<int> inProcesses(int count, const std::function<int(const std::function<void()>& ready)>& child) {
    int ready[2], go[2];
    if (::pipe(ready) != 0 || ::pipe(go) != 0) return {};
    std::vector<pid_t> children;
    for (int p = 0; p < count; ++p) {
        const pid_t pid = ::fork();
        if (pid < 0) break;
        if (pid == 0) {
            const int code = child([&] {
                char c = 'r';
                (void)!::write(ready[1], &c, 1);
                (void)!::read(go[0], &c, 1);
            });
            closeThreadStorage();
            ::_exit(code);
        }
        children.push_back(pid);
    }
    char c;
    for (size_t p = 0; p < children.size(); ++p) (void)!::read(ready[0], &c, 1);
    const std::string word(children.size(), 'g');
    (void)!::write(go[1], word.data(), word.size());
    std::vector<int> codes;
    for (pid_t pid : children) {
        int status = 0;
        const bool exited = ::waitpid(pid, &status, 0) == pid && WIFEXITED(status);
        codes.push_back(exited ? WEXITSTATUS(status) : -1);
    }
    for (int fd : {ready[0], ready[1], go[0], go[1]}) ::close(fd);
    std::sort(codes.begin(), codes.end());
    return codes;
}

inline std::vector<int> inTwoProcesses(const std::function<int(const std::function<void()>& ready)>& child) {
    return inProcesses(2, child);
}

}  // namespace rv::storage::testing
