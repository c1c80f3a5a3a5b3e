#pragma once
// Fault points: named places in a write that spans files and tables, where a test makes the system
// answer as if the disk had failed (EIO, or another errno: ENOSPC), or kills the process there
// (SIGKILL), to show that what the write leaves behind is whole or nothing and that the next run
// finishes it. Process-wide; a program that sets none pays a look-up of an empty table at each
// point.
//
//   rv::setFault("export.install", rv::FaultAction::Kill);   // in a child process of a test
//   if (const int e = rv::faultAt("export.install")) return e;  // in the code

#include <cerrno>
#include <string_view>

namespace rv {

enum class FaultAction : unsigned char { Fail, Kill };

// From the `hit`-th arrival at `point` on (1: the next), faultAt fails there with `error`; Kill
// ends the process at that arrival instead.
void setFault(std::string_view point, FaultAction action, int hit = 1, int error = EIO);
void clearFault(std::string_view point);
void clearFaults();

// At a fault point: 0, or the error a test has made it fail with; never returns when it kills.
int faultAt(std::string_view point);

}  // namespace rv
