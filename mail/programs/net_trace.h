#pragma once
// The network trace of the mail programs, asked for on their command line: "/nettalklog",
// "/nettalklogerrors", "/neterrors" or "/netall" (in any letter case) turn it on, "/netnolog" keeps
// it off whatever else is given. On, the protocol of each connection (commands, replies, the
// library's notes; rv::net never passes on a password or a message's text) goes to the program's
// standard error as it happens, one line each.

#include <functional>
#include <string_view>

namespace rvmail {

// Reads the switches of argv[1..] into the process's trace setting; false when an argument is not
// one of them (the setting is then left off).
bool readNetSwitches(int argc, char** argv);

// The process's setting; tests set it directly.
void setNetTrace(bool on);
bool netTrace();

// The trace for rv::net: "<program>: <line>" on standard error while the setting is on, else none.
std::function<void(std::string_view)> netTraceFor(const char* program);

}  // namespace rvmail
