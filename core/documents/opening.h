#pragma once
// How the registers open templates and documents: in a handler's program, in the program of a file
// type, or with the desktop's program (runtime/office/handlers.h), telling the user what went wrong.

#include <string>
#include <string_view>

#include "runtime/office/handlers.h"

namespace rvdocuments {

// The handler in the thread's PROGFIL buffer, as the office layer takes it.
rv::office::Handler handlerInBuffer();

// A folder setting and a file name joined (the folder's closing separator or not).
std::string inFolder(std::string_view folder, std::string_view name);

// Opens the file in the handler's program (the desktop's program for a handler without one).
void openWithHandler(const rv::office::Handler& handler, const std::string& file);
// Opens the file in the program of the file type (the desktop's program when there is none). A
// program named for the type that is not on this machine is told, or without `tellMissing` starts
// nothing silently.
void openByFileType(std::string_view fileType, const std::string& file, bool tellMissing = true);

// A field that must be filled in: "" when it is, else (after "<label> må fylles ut") the field
// that gets the focus, as the forms' checks answer.
std::string required(std::string_view value, const char* label, const char* field);

}  // namespace rvdocuments
