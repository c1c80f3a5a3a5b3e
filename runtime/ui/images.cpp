#include "runtime/ui/images.h"

#include <cstdlib>

#include "runtime/base/paths.h"

namespace rv::ui {

std::vector<std::string> imageFolders() {
    std::vector<std::string> folders;
    if (const char* own = std::getenv("REVIKON_IMAGES"); own && *own) folders.emplace_back(own);
    folders.push_back(joinPath(executableFolder(), "images"));
    return folders;
}

namespace {

std::string existing(const std::string& path) {
    std::string found = nativePath(path);
    return fileExists(found) ? found : std::string();
}

// `name` itself, then with each shipped picture kind in place of its extension.
std::vector<std::string> spellings(const std::string& name) {
    std::vector<std::string> out{name};
    const size_t slash = name.find_last_of("/\\");
    const size_t dot = name.rfind('.');
    const std::string stem = dot != std::string::npos && (slash == std::string::npos || dot > slash) ? name.substr(0, dot) : name;
    for (const char* kind : {".png", ".svg"})
        if (stem + kind != name) out.push_back(stem + kind);
    return out;
}

}  // namespace

std::string findImageFile(const std::string& given) {
    std::string name = given;
    while (!name.empty() && name.back() == ' ') name.pop_back();
    if (name.empty()) return {};
    const bool builtIn = name.front() == '~';
    if (builtIn) name.erase(0, 1);
    if (!builtIn)
        if (std::string f = existing(name); !f.empty()) return f;
    for (const std::string& folder : imageFolders())
        for (const std::string& spelling : spellings(name))
            if (std::string f = existing(joinPath(folder, spelling)); !f.empty()) return f;
    return {};
}

}  // namespace rv::ui
