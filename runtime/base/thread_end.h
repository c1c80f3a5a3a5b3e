#pragma once
// Work a procedure thread does before it counts as ended: the layers that keep per-thread state
// holding outside resources (the storage layer's tables and database connections) register a hook,
// and the thread layer runs the hooks when a procedure returns, so that whoever waits for the
// thread to end finds those resources let go.

namespace rv {

using ThreadEndHook = void (*)();
void addThreadEndHook(ThreadEndHook hook);  // a hook added twice runs once
void runThreadEndHooks();                   // on the ending thread

}  // namespace rv
