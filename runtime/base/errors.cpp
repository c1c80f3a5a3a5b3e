/*
 * Keeps one error state per thread, which a failing operation overwrites as a whole and a
 * succeeding one clears. A flag beside the state tells whether there is anything to clear, so the
 * functions that change the state also keep the flag in step. The texts come from two switches:
 * fixed English ones for the runtime's codes, Norwegian ones for errno values.
 */
#include "runtime/base/errors.h"

#include <cerrno>
#include <cstring>

namespace rv {
namespace {
thread_local ErrorState current;
}

namespace detail {
thread_local constinit bool errorStateSet = false;

void clearErrorState() {
    current = ErrorState{};
    errorStateSet = false;
}
}  // namespace detail

// The views refer to string literals, so they stay valid for the life of the program.
std::string_view standardErrorText(int code) {
    switch (code) {
        case err::None: return "";
        case err::FileNotFound: return "File Not Found";
        case err::PathNotFound: return "Path Not Found";
        case err::TooManyOpenFiles: return "Too Many Open Files";
        case err::AccessDenied: return "Access Denied";
        case err::EntryNotFound: return "Entry Not Found";
        case err::FileLocked: return "File Is Already Locked";
        case err::InvalidFilespec: return "Invalid Filespec";
        case err::FileNotOpen: return "File Not Open";
        case err::RecordNotAvailable: return "Record Not Available";
        case err::RecordNotFound: return "Record Not Found";
        case err::DuplicateKey: return "Creates Duplicate Key";
        case err::RecordHeld: return "Record Is Already Held";
        case err::RebuildKeys: return "Key File Must Be Rebuilt";
        case err::InvalidRecordDeclaration: return "Invalid Record Declaration";
        case err::TransactionRefused: return "Transaction Refused: Tables Not In One Database";
        case err::FileAlreadyOpen: return "File Already Open";
        case err::TransactionActive: return "LOGOUT Already Active";
        case err::UnsupportedDriverFunction: return "Unsupported File Driver Function";
        case err::RecordChanged: return "Record Changed By Another Station";
        case err::PartialRecord: return "Record Read Without All Its Fields";
        case err::FileSystemError: return "File System Error";
        default: return "Unknown Error";
    }
}

void setError(int code, std::string_view file) {
    // Set even for err::None, since `file` may still leave a name in the state that the next
    // clearError has to wipe.
    detail::errorStateSet = true;
    current.code = code;
    current.text = standardErrorText(code);
    // Driver details from an earlier code 90 must not linger beside a new code such as 40.
    current.fileCode = 0;
    current.fileText.clear();
    current.file = file;
}

void setFileSystemError(int driverCode, std::string_view driverText, std::string_view file) {
    // Has to come first: setError empties fileCode and fileText, which are filled in afterwards.
    setError(err::FileSystemError, file);
    current.fileCode = driverCode;
    current.fileText = driverText;
}


int errorCode() { return current.code; }
// A reference into the calling thread's live state: the next error set or cleared on this thread
// changes what it shows, so a caller that needs the text longer copies it.
const std::string& errorText() { return current.text; }
int fileErrorCode() { return current.fileCode; }
const std::string& fileErrorText() { return current.fileText; }
const std::string& errorFile() { return current.file; }
// To put a state back later, copy it before running the operations that may change it; the
// reference alone would follow their changes.
const ErrorState& errorState() { return current; }
void restoreErrorState(const ErrorState& state) {
    current = state;
    // Worked out from the fields, not just set to true, so that restoring an empty state keeps
    // clearError on its cheap path. A state with code 0 but a file name still counts as set.
    detail::errorStateSet = state.code != 0 || state.fileCode != 0 || !state.text.empty() || !state.fileText.empty() || !state.file.empty();
}

std::string norwegianReason(int errnoValue) {
    switch (errnoValue) {
        case ENOSPC: return "disken er full";
        case EDQUOT: return "diskkvoten er brukt opp";
        case EACCES:
        case EPERM: return "ingen tilgang";
        case ENOENT: return "mappen eller filen finnes ikke";
        case ENOTDIR: return "en del av navnet er ikke en mappe";
        case EISDIR: return "navnet er en mappe, ikke en fil";
        case EEXIST: return "filen finnes allerede";
        case EROFS: return "filsystemet er skrivebeskyttet";
        case EIO: return "lese- eller skrivefeil på disken";
        case EMFILE:
        case ENFILE: return "for mange åpne filer";
        case ENAMETOOLONG: return "navnet er for langt";
        case EFBIG: return "filen er for stor";
        case EBUSY:
        case ETXTBSY: return "filen er i bruk";
        case ELOOP: return "for mange symbolske lenker i navnet";
        case ENOEXEC: return "programfilen kan ikke kjøres";
        case ENOMEM: return "ikke nok minne";
        // strerror's text is copied into the returned string, so a later strerror call cannot
        // change it.
        default: return std::strerror(errnoValue);
    }
}

}  // namespace rv
