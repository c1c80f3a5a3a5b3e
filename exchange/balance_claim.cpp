/*
 * Polls a file until it is neither locked nor changing, and tells the user when it is missing or
 * fails otherwise. waitForBalanceFile converts the path once and then loops: busy probes the file,
 * mapped reduces an errno to a few codes, and the code decides between another round, the question
 * and the end. Time and waits both go through ClaimClock, so the caller's clock sets the pace.
 */
#include "exchange/balance_claim.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "runtime/base/dates.h"
#include "runtime/base/paths.h"
#include "runtime/ui/backend.h"

namespace rvexchange {

namespace {

constexpr int kBusy = 52;

// 0, or why the file cannot be taken now: kBusy (held or still written), or an errno of the file.
int busy(const std::string& path, const ClaimClock& clock) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    struct stat before {};
    // The lock is just a probe: the close below releases it, so the caller holds no claim on the
    // file afterwards. A held file is reported without the two-second comparison.
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::fstat(fd, &before);
    ::close(fd);
    if (held) return kBusy;
    clock.wait(200);
    struct stat after {};
    if (::stat(path.c_str(), &after) != 0) return errno;
    if (after.st_size != before.st_size || after.st_mtim.tv_sec != before.st_mtim.tv_sec ||
        after.st_mtim.tv_nsec != before.st_mtim.tv_nsec)
        return kBusy;
    return 0;
}

int mapped(int error, const std::string& path) {
    if (error == ENOENT) {
        const size_t slash = path.find_last_of('/');
        const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
        // For a missing /a/b.txt this gives 2 when /a exists and 3 when it does not.
        return ::access(folder.c_str(), F_OK) == 0 ? 2 : 3;
    }
    if (error == ENOTDIR) return 3;
    if (error == EACCES || error == EPERM || error == EBUSY || error == ETXTBSY) return 5;
    return error;
}

}  // namespace

ClaimClock realClock() {
    return {[] { return rv::clockNow(); },
            [](int hundredths) { std::this_thread::sleep_for(std::chrono::milliseconds(hundredths * 10)); }};
}

BalanceFile waitForBalanceFile(const std::string& file, const ClaimClock& clock, const std::function<bool()>& again) {
    BalanceFile out;
    const std::string path = rv::nativePath(file);
    out.path = path;
    int32_t since = clock.now();
    for (;;) {
        int code = busy(path, clock);
        if (code == 0) return out;
        code = code == kBusy ? kBusy : mapped(code, path);
        out.code = code;
        if (code == 5 || code == kBusy) {
            int32_t elapsed = clock.now() - since;
            if (elapsed < 0) elapsed += rv::kLastClock + 1;  // past midnight
            clock.wait(10);  // again at once, without spinning
            if (elapsed < 3000) continue;
            if (!again()) return out;
            // A yes restarts the count, so the next question comes after another 3000 busy
            // hundredths. A no has returned 5 or 52 with no message.
            since = clock.now();
            continue;
        }
        if (code == 2 || code == 3)
            rv::ui::message("Feil ved fil. Fil/path finnes ikke. Koden er : " + std::to_string(code));
        else
            rv::ui::message("Uspesifisert feil.  Koden er : " + std::to_string(code));
        return out;
    }
}

}  // namespace rvexchange
