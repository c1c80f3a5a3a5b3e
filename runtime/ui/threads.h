#pragma once
// Procedure threads. Each procedure that opens a register runs on a thread of its own, with a small
// logical number (the main thread is 1). Procedure threads run one at a time under the runtime lock
// and give it up while they wait; each has its own tables, record buffers and request globals, and
// an event queue that its windows' accept loops read and that other threads post to.

#include <functional>
#include <string>

#include "runtime/ui/event.h"

namespace rv::ui {

// Starts `procedure` on a new thread and returns its number at once. The stack size the old
// system asked for is only a hint: threads get the platform's default.
int startThread(std::function<void()> procedure, std::string name = {}, int stackHint = 0);
// Waits for the threads whose procedure has ended to finish (their thread-local state, the
// libraries' per-thread teardown), so that none is still tearing down when the process ends: after
// a test's last action, at the end of the program, and as each new thread starts (an ended thread
// keeps its stack until it is joined). Threads still running are left as they are.
void joinEndedThreads();
// The calling thread's number (the first thread that asks is registered as number 1).
int thisThread();
bool threadRunning(int number);
// Every procedure thread waits for an event it has not been given yet, waits in a dialog, or has
// ended: what a test checks before it looks at what the procedures did.
bool proceduresSettled();
// Posts a user event (or another kind) to the active window of a thread; false when the thread or
// its window is gone.
bool postToThread(int thread, EventKind kind, int number = 0, int controlId = 0);
inline bool postEvent(int thread, int number, int controlId = 0) { return postToThread(thread, EventKind::User, number, controlId); }
// What a run did, told in the first zone of the application frame's status bar (a window of any
// thread that ends without a word of its own); the caller holds the runtime lock, as procedures
// do. False when no frame is open.
bool tellFrame(const std::string& text);


// Ends the whole process with `code` (not 0 for a fatal halt), from any thread; a message, when
// given, goes to standard error first. Tests replace what happens (setHaltHandler).
[[noreturn]] void halt(int code, const std::string& message = {});
using HaltHandler = void (*)(int code, const std::string& message);
void setHaltHandler(HaltHandler handler);  // nullptr: end the process

// What a halt handler may throw to unwind the halting procedure thread (tests).
struct Halted {
    int code;
    std::string message;
};

}  // namespace rv::ui
