// Stands in for an exchange program of an accounting system (built as RVSCENARIO beside the tests).
// Takes a moment, then writes "exchange-probe.txt" in its working folder with the number of its
// arguments, so that a caller that waited for it finds the file at once.

#include <unistd.h>

#include <cstdio>

int main(int argc, char**) {
    ::usleep(300000);
    std::FILE* f = std::fopen("exchange-probe.part", "wb");
    if (!f) return 1;
    std::fprintf(f, "args=%d\n", argc - 1);
    std::fclose(f);
    return std::rename("exchange-probe.part", "exchange-probe.txt") == 0 ? 0 : 1;
}
