#include "runtime/base/errors.h"

#include <gtest/gtest.h>

#include <thread>

namespace rv {
namespace {

TEST(Errors, StateIsPerThreadAndCarriesTheFile) {
    setError(err::FileNotFound, "KUNKART");
    EXPECT_EQ(errorCode(), 2);
    EXPECT_EQ(errorText(), "File Not Found");
    EXPECT_EQ(errorFile(), "KUNKART");

    std::thread([] {
        EXPECT_EQ(errorCode(), 0);
        setError(err::DuplicateKey);
    }).join();
    EXPECT_EQ(errorCode(), 2);

    ErrorState saved = errorState();
    setFileSystemError(13, "Permission denied", "OPPDRAG");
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

}  // namespace
}  // namespace rv
