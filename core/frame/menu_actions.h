#pragma once
// What each menu item and toolbar button of the frame does, as data: the frame dispatches through
// this table, and the tests read it.

#include <string>
#include <vector>

namespace rvframe {

enum class ActionKind {
    Thread,       // the procedure, by name, on a new thread
    FrameThread,  // the procedure on the frame's thread; the frame waits for it
    Single,       // a single-instance register on a new thread, or the running one to the front
    Run,          // a program of the system by its command line, not waited for
    Post,         // the action of another item
    Special,      // questions or switches of its own (the frame's code says which)
};

// The section written into the workstation's hand-over file before a program starts.
enum class HandOver { None, Time, Fakt, RvFind, MailInbox, Rvrap, Rapp, RvSelv, Rvtm };

struct MenuAction {
    int id;
    ActionKind kind;
    const char* target = nullptr;  // procedure name, or the command line ("{user}" is the user's number)
    const char* single = nullptr;  // Single: the registry name
    int posts = 0;                 // Post: the item whose action it takes
    HandOver handOver = HandOver::None;
    int clearsIds = 0;  // 1: GLO.TMP_ID is cleared first, 2: GLO.TMP_ID and GLO.TMP_ID_1
};

const std::vector<MenuAction>& menuActions();
const MenuAction* menuAction(int id);  // nullptr: the item has no action of its own

// The command line of a Run action for the logged-in user.
std::string commandLine(const MenuAction& a);

}  // namespace rvframe
