#pragma once
// RVEASY's wait for the balance program's file (RevSaldo.exe leaves "Oki" + firm + ".txt" in the
// export folder): looked at again while the file is busy, with the question after each 30 seconds,
// until the balance program has let go of it. The import claims it then, as every import claims its
// file (invoicing/journal/import_path.h): one claim, which a process that ends before its import
// leaves for the next import to take back.
//
// Linux has no "file already open" (52): a file counts as busy when a non-blocking flock on it
// fails or when its size or modification time changes within 2 seconds. An errno of the file is
// mapped to 2 (no file), 3 (no folder) or 5 (access denied).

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

struct BalanceFile {
    int code = 0;       // 0 ready, 2, 3, 5, 52, or another errno
    std::string path;   // the file as a path of this host
};

// Waits until `file` is free; `again` asks whether to go on after 30 busy seconds. Shows the
// messages of a missing file or another error.
BalanceFile waitForBalanceFile(const std::string& file, const ClaimClock& clock, const std::function<bool()>& again);

}  // namespace rvexchange
