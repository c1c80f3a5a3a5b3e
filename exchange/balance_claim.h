#pragma once
// RVEASY's claim of the balance program's file (RevSaldo.exe leaves "Oki" + firm + ".txt" in the
// export folder): renamed to "OkInfo" + the clock + ".txt" without ever replacing a file, tried
// again while the file is busy, with the question after each 30 seconds.
//
// Linux has no "file already open" (52): a file counts as busy when a non-blocking flock on it
// fails or when its size or modification time changes within 2 seconds. The rename's errno is
// mapped to 2 (no file), 3 (no folder) or 5 (access denied); EEXIST takes another clock value.

#include <cstdint>
#include <functional>
#include <string>

namespace rvexchange {

struct ClaimClock {
    std::function<int32_t()> now;      // hundredths since midnight
    std::function<void(int)> wait;     // waits that many hundredths
};
// The real clock and waits.
ClaimClock realClock();

struct BalanceClaim {
    int code = 0;           // 0 claimed, 2, 3, 5, 52, or another errno
    std::string claimed;    // the new name when claimed
};

// Claims `file` into its folder; `again` asks whether to go on after 30 busy seconds. Shows the
// messages of a missing file or another error.
BalanceClaim claimBalanceFile(const std::string& file, const ClaimClock& clock, const std::function<bool()>& again);

}  // namespace rvexchange
