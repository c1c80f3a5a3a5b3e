#pragma once
// The runtime's error state, one per thread. Operations report failures by setting it, never by
// throwing; the caller tests errorCode() at once. Code 90 (file system error) carries the driver's
// own code and message in fileCode/fileText.

#include <string>
#include <string_view>

namespace rv {

namespace err {
inline constexpr int None = 0;
inline constexpr int FileNotFound = 2;
inline constexpr int PathNotFound = 3;
inline constexpr int TooManyOpenFiles = 4;
inline constexpr int AccessDenied = 5;
inline constexpr int EntryNotFound = 30;  // queues
inline constexpr int FileLocked = 32;
inline constexpr int FileNotOpen = 37;
inline constexpr int RecordNotAvailable = 33;
inline constexpr int RecordNotFound = 35;
inline constexpr int InvalidFilespec = 36;
inline constexpr int DuplicateKey = 40;
inline constexpr int RecordHeld = 43;
inline constexpr int RebuildKeys = 46;
inline constexpr int InvalidRecordDeclaration = 47;
inline constexpr int TransactionRefused = 48;  // its tables are not all in one database
inline constexpr int FileAlreadyOpen = 52;
inline constexpr int TransactionActive = 56;
inline constexpr int UnsupportedDriverFunction = 80;  // the file's driver has no such operation
inline constexpr int RecordChanged = 89;
inline constexpr int PartialRecord = 85;  // a put or delete of a record read without all its fields
inline constexpr int FileSystemError = 90;
}  // namespace err

struct ErrorState {
    int code = 0;
    std::string text;      // the runtime's message for code
    int fileCode = 0;      // with code 90: the driver's error code
    std::string fileText;  // with code 90: the driver's message
    std::string file;      // the file (table or path) the error concerns
};

// The runtime's message for a code ("File Not Found"); empty for 0, "Unknown Error" for others.
std::string_view standardErrorText(int code);

void setError(int code, std::string_view file = {});
void setFileSystemError(int driverCode, std::string_view driverText, std::string_view file = {});

namespace detail {
// Whether the thread's error state differs from a cleared one: clearError, called after every
// successful operation, then costs one test of a flag (no call, no thread-local wrapper).
extern thread_local constinit bool errorStateSet;
void clearErrorState();
}  // namespace detail
inline void clearError() {
    if (detail::errorStateSet) detail::clearErrorState();
}

int errorCode();
const std::string& errorText();
int fileErrorCode();
const std::string& fileErrorText();
const std::string& errorFile();

const ErrorState& errorState();
void restoreErrorState(const ErrorState& state);

// A failed system call's reason in our words, for the messages a user reads ("disken er full"); an
// error we have no words for keeps the system's text. Logs keep the system's text (strerror).
std::string norwegianReason(int errnoValue);

// For operations that return the code they leave in the error state.
inline int failWith(int code, std::string_view file = {}) {
    setError(code, file);
    return code;
}
inline int succeeded() {
    clearError();
    return 0;
}

}  // namespace rv
