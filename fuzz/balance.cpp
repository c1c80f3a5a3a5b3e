// The balance file that FACTS sends back, as the balance import reads it.

#include <sstream>

#include "fuzz/targets.h"
#include "invoicing/transfer/transfer.h"

namespace rvfuzz {

void balance(std::string_view input) {
    std::istringstream in{std::string(input)};
    (void)rvfakt::readBalanceLines(in);
}

}  // namespace rvfuzz
