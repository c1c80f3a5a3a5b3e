// rv-layers <root>: the layer check over a source tree; each violation on a line of its own, and
// the exit code 1 when there is one.

#include <cstdio>

#include "tools/layers/layers.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: rv-layers <source root>\n");
        return 2;
    }
    const auto found = rvlayers::checkTree(argv[1]);
    for (const auto& v : found) std::printf("%s:%d: %s\n", v.file.c_str(), v.line, v.what.c_str());
    if (found.empty())
        std::printf("layers: every include goes down, no SQL is outside runtime/storage, no file is written directly outside "
                    "the storage layer and the allowed places, no double under invoicing/ or time/, every picture shows figures "
                    "and dates as a Norwegian reads them\n");
    return found.empty() ? 0 : 1;
}
