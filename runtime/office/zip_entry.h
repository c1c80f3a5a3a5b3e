#pragma once
// Inside the office layer: an entry of an open zip archive read whole.

#include <zip.h>

#include <string>

namespace rv::office::detail {

// The entry's bytes into `out`; false when it cannot be read.
bool readEntry(zip_t* za, zip_uint64_t index, std::string& out);

}  // namespace rv::office::detail
