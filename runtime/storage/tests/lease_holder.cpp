// rv-lease-holder <folder> <name>: another program that takes the lease on <name> in the data folder
// <folder>, writes the code of its take as one byte to its standard output, and keeps the lease
// until it is killed (or its standard input ends). Started by the lease tests.
// rv-lease-holder <folder> maintenance <user>: the same with the maintenance lease taken shared, as a
// program does at its start, registered as program "rv-lease-holder" of <user>.

#include <unistd.h>

#include "runtime/storage/lease.h"

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) return 2;
    const unsigned char rc = static_cast<unsigned char>(argc == 4 ? rv::storage::takeMaintenanceShared(argv[1], "rv-lease-holder", argv[3])
                                                                  : rv::storage::takeLease(argv[1], argv[2]));
    if (::write(1, &rc, 1) != 1) return 3;
    char c;
    while (::read(0, &c, 1) > 0) {
    }
    return 0;
}
