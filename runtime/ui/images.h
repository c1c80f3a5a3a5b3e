#pragma once
// Where the picture files that windows name (icons, images, wallpapers) are found. A name is tried
// as given (relative to the data folder, without regard to case), then in the program's image
// folders: `images/` beside the executable and `$REVIKON_IMAGES` when set. A leading '~' (a picture
// built into the program) is dropped, and a name whose file is missing is tried with the picture
// kinds this system ships (.png, .svg) in place of its own extension.

#include <string>
#include <vector>

namespace rv::ui {

// The file to load for `name`, or "" when none is found.
std::string findImageFile(const std::string& name);

// The folders searched after the data folder, in order.
std::vector<std::string> imageFolders();

}  // namespace rv::ui
