// The targets' files: one temporary folder a process, written over for each input; in memory
// (/dev/shm) where the machine has it, as the merge syncs each file it writes.

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "fuzz/targets.h"

namespace rvfuzz {

namespace {

struct Folder {
    std::string path;
    Folder() {
        std::error_code ec;
        const std::filesystem::path memory = "/dev/shm";
        const auto base = std::filesystem::is_directory(memory, ec) ? memory : std::filesystem::temp_directory_path();
        std::string pattern = (base / "rv-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
        path = pattern;
    }
    ~Folder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

}  // namespace

std::string scratchPath(const std::string& name) {
    static const Folder folder;
    return folder.path + "/" + name;
}

std::string inputFile(std::string_view input, const std::string& name) {
    const std::string path = scratchPath(name);
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(input.data(), static_cast<std::streamsize>(input.size()));
    return path;
}

}  // namespace rvfuzz
