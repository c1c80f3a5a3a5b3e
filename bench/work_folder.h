#pragma once
// The temporary data folder a benchmark works in: made under /tmp with a name of its own, the
// working folder of the process while it lives (the storage layer finds its database there), and
// removed with everything in it afterwards.

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace rvbench {

class WorkFolder {
public:
    // `name` names the benchmark: the folder is /tmp/rv-<name>-XXXXXX.
    void enter(const std::string& name) {
        std::string templ = "/tmp/rv-" + name + "-XXXXXX";
        if (!mkdtemp(templ.data())) {
            std::fprintf(stderr, "%s: no temporary folder\n", name.c_str());
            std::exit(1);
        }
        path_ = templ;
        old_ = std::filesystem::current_path();
        std::filesystem::current_path(path_);
    }
    void leave() {
        if (path_.empty()) return;
        std::filesystem::current_path(old_);
        std::filesystem::remove_all(path_);
        path_.clear();
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
    std::filesystem::path old_;
};

// A data folder built once and kept between runs ($REVIKON_BENCH_CACHE, else /tmp/rv-bench-cache,
// a folder named by the data's version), the working folder of the process while it lives.
class CacheFolder {
public:
    // Enters the folder; false when its data is still to be built (the folder is then empty).
    bool enter(const std::string& name) {
        const char* cache = std::getenv("REVIKON_BENCH_CACHE");
        path_ = std::filesystem::path(cache && *cache ? cache : "/tmp/rv-bench-cache") / name;
        old_ = std::filesystem::current_path();
        const bool built = std::filesystem::exists(path_ / "complete");
        if (!built) {
            std::filesystem::remove_all(path_);
            std::filesystem::create_directories(path_);
            std::fprintf(stderr, "building the data into %s (once)\n", path_.c_str());
        }
        std::filesystem::current_path(path_);
        return built;
    }
    void built() { std::fclose(std::fopen((path_ / "complete").c_str(), "w")); }
    void leave() { std::filesystem::current_path(old_); }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_, old_;
};

}  // namespace rvbench
