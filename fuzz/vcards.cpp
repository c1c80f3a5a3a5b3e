// The vCard files of the contacts folder, as the contacts import reads them.

#include "fuzz/targets.h"
#include "runtime/office/contacts.h"

namespace rvfuzz {

void vcards(std::string_view input) { (void)rv::office::readVCards(input, "kontakter.vcf"); }

}  // namespace rvfuzz
