#pragma once
// A picture of every window of every program, each as its user meets it: the demo office is made
// afresh, the program is started as the frame starts it (Revikon through its login; RV-TIME and
// RV-FAKT through the frame's single-use hand-over, RV-FAKT's person choice answered for the first
// user), the windows its start shows are shot on the way, and then the procedures named are run
// each on a thread of its own, their windows shot as PNGs and closed again. Procedures registered
// later are shot without any change here; only procedures that open no window are passed over,
// each with its reason, and a form that needs a record gets one of the demo office's (or opens for
// a new record).
//
// What a procedure leaves in the program's globals the next one of its session sees (a library's
// own frame logs in as another user, for one), so a whole run gives each window a session of its
// own: `rv-shots` starts itself once per window (apps/rv-shots/main.cpp), and takeShots is one
// session.
//
// takeShots runs on the GUI thread (the process's main thread, with the QApplication and the
// QtBackend installed), pumping Qt's events while it waits for the procedure threads.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rv::ui {
class QtBackend;
class Window;
}  // namespace rv::ui

namespace rvshots {

inline constexpr int kScreenWidth = 1366, kScreenHeight = 768;

// Qt's offscreen platform with one screen of kScreenWidth × kScreenHeight: writes its configuration
// into `folder` and sets QT_QPA_PLATFORM. Call before the QApplication is made.
void useOffscreenScreen(const std::string& folder);

// A program of the system: "revikon", "rv-time" or "rv-fakt", also the folder of its pictures.
struct Program {
    std::string name;
    // The windows its start shows, in the order they come (Revikon: LOGGWIN and MAIN), shot on
    // the way in every session; the procedures of the same names are not run again.
    std::vector<std::string> start;
};
const std::vector<Program>& programs();
// The program of that name, or nullptr.
const Program* findProgram(std::string_view name);

// Makes the program's procedures the ones registered by name, and only those: two programs may
// register different procedures under one name (each its own UPDPOSTSTED).
void registerProcedures(const Program& program);

// The procedures the program registers that open no window (or are not shot on their own), with
// the reason they are passed over.
const std::vector<std::pair<std::string, std::string>>& exclusions(const Program& program);

// Every window of the program: its start's windows, then the procedures registered by name that
// open one, in name order (register the program's procedures first).
std::vector<std::string> windows(const Program& program);

// The file name of a window's picture.
std::string pictureName(const std::string& window);

// A text a window shows that holds an '&' meant as a hot-key mark, shown as it is.
struct StrayHotKey {
    std::string control;  // which control: "title", "prompt 12", "heading 2 of list 7", ...
    std::string text;
};
// The window's texts that Qt shows as they are (its title, list headings and cells, drop-list rows,
// the values of fields the user cannot type into, status zones) holding an '&' before a character
// other than a blank: the mark of a caption shown raw. Captions that take a hot key (buttons,
// menus, check boxes, options, groups, tabs and the prompts beside their fields) show it as an
// underline, the other prompts without it; hidden controls are skipped.
std::vector<StrayHotKey> strayHotKeys(const rv::ui::Window& window);

struct Shot {
    std::string program;  // the program it is a window of
    std::string name;     // the procedure, or a window of the program's start (LOGGWIN, MAIN, ...)
    std::string title;    // the window's title
    std::string file;     // the PNG written; empty when there is none
    int width = 0, height = 0;  // the picture's
    // What the window's layout asks for: more than the picture when the window had to be made
    // smaller than that to fit the room it opens in, and scrolls.
    int wantedWidth = 0, wantedHeight = 0;
    bool blank = false;   // every pixel of one colour
    std::vector<std::string> messages;  // message boxes shown on the way (their texts)
    std::vector<StrayHotKey> strays;    // what strayHotKeys found in the window
    std::vector<std::string> layout;    // what rv::ui::layoutFindings found, "kind: what"
    std::string scrolls;                // why the window scrolls although its layout is sound; "" it does not
    std::string problem;  // why there is no picture; empty when there is one
};

struct Options {
    std::string program = "revikon";
    std::string pictures;  // the folder the PNGs go into (made when missing)
    std::string work;      // the demo office and the workstation's settings folder are made afresh here
    std::vector<std::string> windows;  // the windows to shoot (see windows(program))
};

// One session: makes the demo office afresh, starts the program as its user meets it, shoots the
// windows named in the order of windows(program), and closes the program's frame again.
std::vector<Shot> takeShots(rv::ui::QtBackend& backend, const Options& options);

// A session's shots written to a file and read back (what a session of its own process hands to
// the run that started it).
void writeShots(const std::string& file, const std::vector<Shot>& shots);
std::vector<Shot> readShots(const std::string& file);

// What fails a shot: its problem, a blank picture, a picture larger than the screen, or a window
// that needs more than the screen's width (one that needs more than its height scrolls, as the Qt
// backend lets a tall body do); "" none.
std::string fault(const Shot& shot);

}  // namespace rvshots
