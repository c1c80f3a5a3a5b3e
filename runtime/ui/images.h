#pragma once
// Where the picture files that windows name (icons, images, wallpapers) are found. A name is tried
// as given (relative to the data folder, without regard to case), then in the program's image
// folders: `$REVIKON_IMAGES` when set, `images/` beside the executable (the build tree), and the
// installed pictures (share/revikon/images, found from the program's own folder libexec/revikon). A leading '~' (a picture
// built into the program) is dropped, and a name whose file is missing is tried with the picture
// kinds this system ships (.png, .svg) in place of its own extension.
//
// No picture of the icons the windows name is shipped: an icon without a file is shown from the
// freedesktop icon theme, by the theme's name its own name is mapped to (themeIconName). The
// programs' own icons are in the same table under the programs' names ("revikon", "rv-time",
// "rv-fakt").

#include <map>
#include <string>
#include <vector>

namespace rv::ui {

// The file to load for `name`, or "" when none is found.
std::string findImageFile(const std::string& name);

// The folders searched after the data folder, in order.
std::vector<std::string> imageFolders();

// The icon theme that has every theme name of the table (Debian's adwaita-icon-theme); it stands
// in for what the desktop's own theme lacks.
inline constexpr const char* kIconTheme = "Adwaita";

// What an icon name is known by in the table: without folders, '~', extension and trailing blanks,
// in lower case ("~Pil_blaa_left.ico" is "pil_blaa_left").
std::string iconKey(const std::string& name);

// The freedesktop icon that shows the icon `name`, "" for a name nobody mapped.
std::string themeIconName(const std::string& name);

// The whole table: icon key -> freedesktop icon name.
const std::map<std::string, std::string>& themeIcons();

}  // namespace rv::ui
