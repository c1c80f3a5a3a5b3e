// rv-lease-holder <folder> <name>: another program that takes the lease on <name> in the data folder
// <folder>, writes the code of its take as one byte to its standard output, and keeps the lease
// until it is killed (or its standard input ends). Started by the lease tests.

#include <unistd.h>

#include "runtime/storage/lease.h"

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    const unsigned char rc = static_cast<unsigned char>(rv::storage::takeLease(argv[1], argv[2]));
    if (::write(1, &rc, 1) != 1) return 3;
    char c;
    while (::read(0, &c, 1) > 0) {
    }
    return 0;
}
