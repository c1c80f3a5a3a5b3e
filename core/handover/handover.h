#pragma once
// The hand-over between the frame and the programs it starts. Before it starts a program the frame
// writes the program's section into RVBruker.ini (the workstation's settings folder, readable by its
// owner only) with StartID = today's day number; the program reads its section at start and goes on
// only when StartID is today, so that it runs only when the frame started it. [RV] Bruker, written
// at login, tells the program who the user is.

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace rvhandover {

inline constexpr const char* kFile = "RVBruker.ini";

// Writes the keys of a section (StartID first, when the section has one); false when one of them
// could not be written (the error state says why), the keys after it not tried.
bool writeSection(std::string_view section, std::initializer_list<std::pair<const char*, std::string>> keys);
// Today's day number as the hand-over writes it.
std::string startId();

// The program's side: reads [section] StartID; unless it is today, shows "Programmet skal startes
// via Revikon.| Programmet lukkes." and ends the program. Then sets StartID to 0 and each of
// `clearToZero` to 0 (Event, MQID), and returns.
void acceptStart(std::string_view section, std::initializer_list<const char*> clearToZero = {});

// RV-TIME and RV-FAKT: [section] ReadOnly, which is then cleared.
bool takeReadOnly(std::string_view section);

// [RV] Bruker; 0 shows " Feil med INI-fil, kontakt systemkonsulent !" and ends the program.
long startedUser();

}  // namespace rvhandover
