#pragma once
// The error manager of the class-based programs: the messages the file and relation managers show,
// in the program's language, with %File, %ErrorText, %Message and %Field filled in. One per thread.

#include <string>
#include <string_view>

namespace rvaccess {

enum class Language { Norwegian, English };

// The message numbers the managers report.
namespace msg {
inline constexpr int AccessDenied = 2;       // write access refused: opened for reading only
inline constexpr int RecordChanged = 7;      // changed by another station
inline constexpr int RecordChangedForm = 8;  // the same, from a form: the stored record is shown
inline constexpr int ConfirmDelete = 11;
inline constexpr int CreateFailed = 12;
inline constexpr int DuplicateKey = 15;      // %Message: the key's description
inline constexpr int FieldNotInList = 17;    // %Field: the field's prompt, %Message: the codes
inline constexpr int TransactionFailed = 24;
inline constexpr int OpenFailed = 26;
inline constexpr int RebuildFailed = 29;
inline constexpr int RebuildKeys = 30;
inline constexpr int RestrictDelete = 33;
inline constexpr int RestrictUpdate = 34;
inline constexpr int DeleteFailed = 36;      // question: try again?
inline constexpr int NotOpened = 42;
inline constexpr int FileError = 90;         // a read or write failed for another reason than those above
}  // namespace msg

// The calling thread's message language (Norwegian until set).
void setMessageLanguage(Language language);
Language messageLanguage();

// The prompt text that names the field of the next message 17 (%Field).
void setMessageField(std::string_view prompt);

// The thread's current error as the messages name it: "File Not Found (2)"; a database error (90)
// by the driver's text and code.
std::string currentErrorText();

// Shows message `id` with its title, icon and buttons and returns the button pressed. %ErrorText is
// `errorText`, or the thread's current error when it is empty. 0 for an unknown id.
int reportMessage(int id, std::string_view file = {}, std::string_view message = {},
                  std::string_view errorText = {});

// The text and title of a message as reportMessage shows it.
std::string messageText(int id, std::string_view file = {}, std::string_view message = {},
                        std::string_view errorText = {});
std::string messageTitle(int id);

}  // namespace rvaccess
