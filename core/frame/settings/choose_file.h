#pragma once
// What the two settings windows share about files: the wallpapers' filter, and the file or folder
// dialog behind their "..." buttons.

#include <optional>
#include <string>

namespace rvframe {

inline constexpr const char* kWallpaperFilter =
    "Bakgrunnsbilder (*.bmp;*.gif;*.jpg;*.jpeg;*.pcx;*.wmf)|*.BMP;*.GIF;*.JPG;*.JPEG;*.PCX;*.WMF";

// "Velg fil" (starting at the file `current`, with the filter when one is given) or "Velg mappe"
// (starting in the folder `current`); the chosen name, a folder with "\" appended, or nothing when
// the dialog was cancelled. The process's current folder stays as it was.
std::optional<std::string> chooseFileOrFolder(const std::string& current, const char* filter, bool folder);

// A folder's name ending in "\" (an empty name stays empty).
std::string withBackslash(std::string folder);

}  // namespace rvframe
