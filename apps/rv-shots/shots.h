#pragma once
// A picture of every window: the demo office is made afresh, its first user logs in, the login
// window and the frame are shot, and then every procedure registered by name that opens a window
// is run on a thread of its own, its window shot as a PNG and closed again. Procedures registered
// later are shot without any change here; only procedures that open no window are passed over, each
// with its reason, and a form that needs a record gets one of the demo office's (or opens for a
// new record).
//
// Runs on the GUI thread (the process's main thread, with the QApplication and the QtBackend
// installed), pumping Qt's events while it waits for the procedure threads.

#include <string>
#include <utility>
#include <vector>

namespace rv::ui {
class QtBackend;
}

namespace rvshots {

inline constexpr int kScreenWidth = 1366, kScreenHeight = 768;

// Qt's offscreen platform with one screen of kScreenWidth × kScreenHeight: writes its configuration
// into `folder` and sets QT_QPA_PLATFORM. Call before the QApplication is made.
void useOffscreenScreen(const std::string& folder);

struct Options {
    std::string pictures;  // the folder the PNGs go into (made when missing)
    std::string work;      // the demo office and the workstation's settings folder are made afresh here
    bool all = true;       // every window procedure, or only `procedures`
    std::vector<std::string> procedures;
};

struct Shot {
    std::string name;     // the procedure, or LOGGWIN and MAIN for the login window and the frame
    std::string title;    // the window's title
    std::string file;     // the PNG written; empty when there is none
    int width = 0, height = 0;
    bool blank = false;   // every pixel of one colour
    std::vector<std::string> messages;  // message boxes shown on the way (their texts)
    std::string problem;  // why there is no picture; empty when there is one
};

// Registers the procedures shot: the program's (rvapp::registerProcedures) and RV-FAKT's report
// window with its lists and its settlement window with its run.
void registerProcedures();

// The procedures registered by name that open no window, with the reason they are passed over.
const std::vector<std::pair<std::string, std::string>>& exclusions();

// The procedures registered by name that open a window, in name order (register the procedures
// first: registerProcedures).
std::vector<std::string> windowProcedures();

// The file name of a procedure's picture.
std::string pictureName(const std::string& procedure);

// Logs in, shoots the login window, the frame and the procedures the options name, and closes the
// frame again. The shots come in that order.
std::vector<Shot> takeShots(rv::ui::QtBackend& backend, const Options& options);

}  // namespace rvshots
