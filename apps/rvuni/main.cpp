// The exchange program RVUNI (exchange/frame.h).
#include "apps/rveasy/exchange_main.h"

int main(int argc, char** argv) {
    return rvexchange::exchangeMain(argc, argv, rvexchange::Program::Uni, "rvuni", rvprogram::SqlRule::None);
}
