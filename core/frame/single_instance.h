#pragma once
// The single-instance registers (the selection lists, the document folders, the journal and the
// mailbox): GLO.Thread_QUE holds the name and thread of each one that is open. The frame looks a
// name up before it starts the register and adds it after; the register removes its own entry
// when its window closes. An entry whose thread has ended (a register that ended without removing
// it) counts as absent and is dropped, so that the register can be opened again.

#include <string_view>

namespace rvframe {

int runningInstance(std::string_view name);  // the thread, 0 when none is open
void addInstance(std::string_view name, int thread);
void removeInstance(std::string_view name);
// The name's entry only while it names that thread: a second window of the same register that is
// not the recorded one (started for one assignment) leaves the recorded one's entry.
void removeInstance(std::string_view name, int thread);

// Event posted to a running single-instance register: bring your window to the front.
inline constexpr int kBringToFront = 1057;

}  // namespace rvframe
