// A generation run as a process of its own: rvselv_generate <data folder> <year> <deadline>.
// Prints the counts ("added refreshed skipped failure").

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "runtime/ui/backend.h"
#include "runtime/ui/headless.h"
#include "taxreturn/taxreturn.h"

int main(int argc, char** argv) {
    if (argc != 4 || chdir(argv[1]) != 0) return 2;
    rv::ui::HeadlessBackend backend;
    rv::ui::setBackend(&backend);
    const rvselv::Generated g = rvselv::generateYear(std::atoi(argv[2]), std::atoi(argv[3]));
    std::printf("%ld %ld %ld %d\n", g.added, g.refreshed, g.skipped, g.failure);
    rv::ui::setBackend(nullptr);
    return g.failure == 0 ? 0 : 1;
}
