#pragma once
// RVRAP's start: the hand-over from the frame ([Rvrap], single-use), then the program's frame
// RAPMAIN, which first runs the start-up window RAPSTARTWIN.

#include "core/handover/start_token.h"

namespace rvrap {

// The start code (on the program's procedure thread, after the SQL check of the shared start):
// takes the hand-over of [Rvrap] (refused: the start message and a halt with code 1), then runs
// RAPMAIN by name.
void startProgram();

using rvhandover::setStartGrant;
using rvhandover::startGrant;

// The start-up window: the firm's record and words, the user and his level from the hand-over,
// the names of his helper tables and the selection's start values. Halts (code 1) when the firm's
// record cannot be read, or the user is 0 or has no login record.
void RAPSTARTWIN();

// The name of a per-user helper table: `prefix` and the user's number as four digits.
std::string helperTableName(const char* prefix, long user);

}  // namespace rvrap
