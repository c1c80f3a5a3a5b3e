// The exchange program RVSCENARIO (exchange/frame.h).
#include "apps/rveasy/exchange_main.h"

int main(int argc, char** argv) {
    return rvexchange::exchangeMain(argc, argv, rvexchange::Program::Scenario, "rvscenario", rvprogram::SqlRule::Halt);
}
