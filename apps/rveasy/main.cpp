// The exchange program RVEASY (exchange/frame.h).
#include "apps/rveasy/exchange_main.h"

int main(int argc, char** argv) {
    return rvexchange::exchangeMain(argc, argv, rvexchange::Program::Easy, "rveasy", rvprogram::SqlRule::Halt);
}
