#pragma once
// RV-FAKT's start: the hand-over from the frame ([Fakt], single-use), then the program's frame
// FAKTMAIN, which first runs the person choice.

#include "core/handover/start_token.h"

namespace rvfakt {

// The start code (on the program's procedure thread, after the SQL check of the shared start):
// takes the hand-over of [Fakt] (refused: the start message and a halt), then runs FAKTMAIN by
// name; the person's lease is given back when it returns.
void startProgram();

// What the hand-over granted (core/handover), under the names the program's code uses.
using rvhandover::setStartGrant;
using rvhandover::startGrant;

}  // namespace rvfakt
