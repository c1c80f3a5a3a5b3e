#pragma once
// The numbered message routine: the one way the data layer tells the user of open, save, delete
// and lock problems, and the saved error state that lets a rolled-back transaction report the
// error that caused the rollback rather than the rollback's own result.

#include <string>
#include <string_view>

namespace rvint {

// Shows message `id` (1..38) with its texts, caption, icon and buttons; returns the button pressed
// (0 for an id outside 1..38). Some ids end the program (a halt with an exit code that is not 0).
int STANDARDWARNING(int id, std::string_view text1 = {}, std::string_view text2 = {});

// The saved error state, one per process.
struct SavedErrorState {
    int code = 0;           // SAVEERRORCODE: 0 means nothing is saved
    std::string text;       // SAVEERROR (at most 254 characters)
    int fileCode = 0;       // SAVEFILEERRORCODE
    std::string fileText;   // SAVEFILEERROR
};
SavedErrorState& savedErrorState();

// Keeps the thread's current error in the saved state, then rolls back the thread's transaction.
void SAVEERRORSTATE();

}  // namespace rvint
