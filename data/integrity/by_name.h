#pragma once
// Procedures and programs that a button, lookup or menu item reaches by name, and what the user
// is told when this build does not have them: one notice, the same everywhere.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/base/launcher.h"
#include "runtime/base/procedures.h"

namespace rvint {

// The notice for a function this version does not have (caption "MELDING", information icon, OK).
inline constexpr const char* kNotAvailable = " Denne funksjonen er ikke tilgjengelig i denne versjonen av Revikon.";
void NOTAVAILABLEMESSAGE();

// The procedure of that name; when this build has none, the notice is shown and the function is
// empty.
rv::Procedure procedureOrTell(std::string_view name);

// Runs the procedure of that name on the caller's thread; false (after the notice) when this build
// has none.
bool callByName(std::string_view name);

// Runs a selection list by name with GlobalRequest 4 and clears the request after it; true when
// the user chose a record (GlobalResponse 1). One this build does not have is told and answers
// cancelled (GlobalResponse 2).
bool selectByName(std::string_view name);

// Starts the procedure of that name on a thread of its own (told when this build has none); the
// thread runs `prepare` first, so that the values it hands over are set on the thread that reads
// them.
void startByName(std::string_view name, std::function<void()> prepare, int stackHint = 0);

// Starts one of the system's own programs by its command line, without waiting (rv::runProgram).
// A program this installation does not have (error 2) is told with the notice; other failures
// are the caller's to report or pass over.
rv::RunResult runSystemProgram(std::string_view commandLine);
// The same with the program and its arguments given apart (an argument holding blanks stays one).
rv::RunResult runSystemProgram(std::string_view program, const std::vector<std::string>& args);

}  // namespace rvint
