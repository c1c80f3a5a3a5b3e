/*
 * Checks the error state that runtime calls leave behind: a code, its text, the file concerned
 * and, for system errors, the system's own number and text. The state belongs to a thread, stays
 * until it is replaced or cleared, and can be saved and restored around other work.
 */
#include "runtime/base/errors.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <thread>

namespace rv {
namespace {

TEST(Errors, StateIsPerThreadAndCarriesTheFile) {
    setError(err::FileNotFound, "KUNKART");
    EXPECT_EQ(errorCode(), 2);
    EXPECT_EQ(errorText(), "File Not Found");
    EXPECT_EQ(errorFile(), "KUNKART");

    // A new thread starts with no error, and the error it sets must not replace the one set above.
    std::thread([] {
        EXPECT_EQ(errorCode(), 0);
        setError(err::DuplicateKey);
    }).join();
    EXPECT_EQ(errorCode(), 2);

    // A copy, so the next error cannot change it.
    ErrorState saved = errorState();
    setFileSystemError(13, "Permission denied", "OPPDRAG");
    // 90 stands for any system error; the actual number, 13, is read through fileErrorCode.
    EXPECT_EQ(errorCode(), 90);
    EXPECT_EQ(fileErrorCode(), 13);
    EXPECT_EQ(fileErrorText(), "Permission denied");
    restoreErrorState(saved);
    EXPECT_EQ(errorFile(), "KUNKART");
    clearError();
    EXPECT_EQ(errorCode(), 0);
    EXPECT_EQ(errorText(), "");
    EXPECT_EQ(standardErrorText(89), "Record Changed By Another Station");
}

// The reasons a user reads in a message: ours for the usual errors, the system's for the rest.
TEST(Errors, TheUsualSystemErrorsHaveNorwegianReasons) {
    const struct Case {
        int errnoValue;
        const char* reason;
    } cases[] = {
        {ENOSPC, "disken er full"},
        {EACCES, "ingen tilgang"},
        {EPERM, "ingen tilgang"},
        {ENOENT, "mappen eller filen finnes ikke"},
        {EROFS, "filsystemet er skrivebeskyttet"},
        {EDQUOT, "diskkvoten er brukt opp"},
        {EIO, "lese- eller skrivefeil på disken"},
        {EISDIR, "navnet er en mappe, ikke en fil"},
        {ECONNRESET, std::strerror(ECONNRESET)},
    };
    for (const Case& c : cases) EXPECT_EQ(norwegianReason(c.errnoValue), c.reason) << c.errnoValue;
}

}  // namespace
}  // namespace rv
