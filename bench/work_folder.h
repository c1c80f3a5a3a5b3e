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

}  // namespace rvbench
