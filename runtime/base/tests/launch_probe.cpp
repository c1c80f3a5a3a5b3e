// rv-launch-probe <output file> <exit code> [--wait-for=<file>] [arguments...]
// Started by the launcher tests. Writes its working folder, $RV_LAUNCH_PROBE and its arguments to
// the output file, one per line, through a temporary file and a rename so that the file appears
// complete, then exits with the given code. With --wait-for it first waits (30 s at most, then exits
// with 103 without writing) until that file exists, so a test can hold it running.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

int main(int argc, char** argv) {
    if (argc < 3) return 100;
    if (argc > 3 && std::string_view(argv[3]).starts_with("--wait-for=")) {
        const std::string go = argv[3] + std::string_view("--wait-for=").size();
        struct stat st;
        int tries = 0;
        while (::stat(go.c_str(), &st) != 0) {
            if (++tries > 3000) return 103;
            ::usleep(10000);
        }
    }
    std::string text;
    char cwd[4096];
    text += "cwd=" + std::string(::getcwd(cwd, sizeof cwd) ? cwd : "") + "\n";
    const char* env = std::getenv("RV_LAUNCH_PROBE");
    text += "env=" + std::string(env ? env : "") + "\n";
    for (int i = 1; i < argc; ++i) text += "arg=" + std::string(argv[i]) + "\n";

    const std::string target = argv[1];
    const std::string part = target + ".part";
    std::FILE* f = std::fopen(part.c_str(), "wb");
    if (!f) return 101;
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    if (std::fclose(f) != 0 || !written || std::rename(part.c_str(), target.c_str()) != 0) return 102;
    return std::atoi(argv[2]);
}
