#pragma once
// The entry of the whole system: the login, then the application frame with its menus, toolbar
// and status bar, until the user closes it.

namespace rvframe {

// Expects GLO.SystemINI (and GLO.UseSQL, GLO.Use_DBO) to be set; returns when the frame has closed.
void MAIN();

// The about window, on the caller's thread.
void OMWIN();

// A small start menu of the main modules: a choice closes it and asks the frame to act as if the
// module's menu item had been chosen; losing the focus closes it without a choice.
void START_MENY();

// Events that registers post to the frame's thread, and that the frame acts on.
namespace frame_event {
inline constexpr int FirstMenuPair = 1025, LastMenuPair = 1056;
inline constexpr int FirstChoice = 1201, LastChoice = 1209;
}  // namespace frame_event

}  // namespace rvframe
