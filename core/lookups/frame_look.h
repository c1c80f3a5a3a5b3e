#pragma once
// What every program's application frame does alike: its wallpaper from the settings, and the
// documentation from the help folder.

namespace rv::ui {
class Window;
}

namespace rvlookup {

// [Default] Hide_Wallpaper 1: no wallpaper at all. Otherwise the user's [Display] WPMain with its
// WPMainDsp, else (that file missing) the system INI's [Default] WPMain and WPMainDsp: "C" centred,
// "T" tiled, anything else stretched. When neither file exists the window keeps the wallpaper it has.
void applyFrameWallpaper(rv::ui::Window& frame);

// Opens the first of "SystemdokumentasjonZQ3.pdf", "rk_hlp.chm", "rvinnhold.htm" in the folder
// hlptxt of the working folder that opens (GLO.RetVal the last result).
void openDocumentation();

}  // namespace rvlookup
