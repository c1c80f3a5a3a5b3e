#pragma once
// RV-TIME's start: the hand-over from the frame, then the program's frame. The frame's start-up
// window fills the program-wide values (values.h) from the firm record, the user's card, login
// record and rights rows.

#include "core/handover/start_token.h"

namespace rvtime {

// The start code (on the program's procedure thread, after the SQL check of the shared start):
// takes the hand-over of [Time] (refused: the start message and a halt), then runs TIMEMAIN by name.
void startProgram();

// What the hand-over granted (core/handover), under the names the program's code uses.
using rvhandover::setStartGrant;
using rvhandover::startGrant;

// The start-up window: the firm record into GLOP.F and the firm's words, the user and his INI, his
// name, level and rights, and the closing point of withdrawals. Halts when the user is 0 or has
// no login record.
void OPPSTARTWIN();

}  // namespace rvtime
