// The libFuzzer program of one target, the one RVFUZZ_TARGET names when it is compiled.

#include <cstddef>
#include <cstdint>

#include "fuzz/targets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    rvfuzz::RVFUZZ_TARGET(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
