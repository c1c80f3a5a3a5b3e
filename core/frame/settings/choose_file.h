#pragma once
// What the two settings windows share about files: the wallpapers' filter; the file or folder
// dialog behind their "..." buttons is every register's (data/forms/shared.h).

#include "data/forms/shared.h"

namespace rvframe {

inline constexpr const char* kWallpaperFilter =
    "Bakgrunnsbilder (*.bmp;*.gif;*.jpg;*.jpeg;*.pcx;*.wmf)|*.BMP;*.GIF;*.JPG;*.JPEG;*.PCX;*.WMF";

using rvforms::chooseFileOrFolder;
using rvforms::withBackslash;

}  // namespace rvframe
