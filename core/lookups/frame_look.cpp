/*
 * Starts a frame's procedures by name, sets its wallpaper from the user's or the system's INI
 * keys, and opens the first help document that will open; the wallpaper keys come from ini_keys.
 */
#include "core/lookups/frame_look.h"

#include <string>

#include "core/lookups/ini_keys.h"
#include "data/integrity/by_name.h"
#include "data/integrity/helpers.h"
#include "rvdb/dictionary.h"
#include "runtime/base/paths.h"
#include "runtime/ui/threads.h"
#include "runtime/ui/window.h"

namespace rvlookup {

using rv::ui::Window;

void startFrameProcedure(const char* name, bool here, int stack) {
    rv::Procedure p = rvint::procedureOrTell(name);
    // procedureOrTell has already told the user when the name is unknown.
    if (!p) return;
    if (here) p();
    else rv::ui::startThread(p, name, stack);
}

void applyFrameWallpaper(Window& w) {
    if (keyOn(syskey::Default_Hide_Wallpaper)) {
        w.setWallpaper("");
        return;
    }
    std::string file = keyValue(userkey::Display_WPMain);
    std::string how = keyValue(userkey::Display_WPMainDsp);
    // Picture and display mode change over together: when the user's file is missing, the system's
    // mode goes with the system's picture and the user's is dropped.
    if (file.empty() || !rv::fileExists(rv::nativePath(file))) {
        file = keyValue(syskey::Default_WPMain);
        how = keyValue(syskey::Default_WPMainDsp);
        if (file.empty() || !rv::fileExists(rv::nativePath(file))) return;
    }
    w.setWallpaper(rv::nativePath(file), how == "C"   ? Window::WallpaperMode::Centered
                                         : how == "T" ? Window::WallpaperMode::Tiled
                                                      : Window::WallpaperMode::Stretched);
}

void openDocumentation() {
    for (const char* file : {"SystemdokumentasjonZQ3.pdf", "rk_hlp.chm", "rvinnhold.htm"}) {
        rvdb::GLO.RetVal = rvint::RV_OPENFILE(rv::joinPath(rv::joinPath(rv::workingFolder(), "hlptxt"), file));
        // Result 1 ends the search.
        if (rvdb::GLO.RetVal == 1) break;
    }
}

}  // namespace rvlookup
