#pragma once
// The builder window of RVRAP's helper tables, "Danner hjelpedatabase": "Behandler poster" and the
// counter "Antall poster behandlet:" raised for every row written, without a cancel button (a
// builder runs to its end). The person window's period comparison and the office and assignment
// families' builders all build through it.

#include <cstdint>
#include <functional>

namespace rvrap::kit {

// Reads `read` (0 a row, 33 the end, another code a read error) until its end; `each` handles a
// row and answers whether it wrote one (counted), or fails the build (a write error it told).
enum class Built { Complete, ReadError, WriteError };
struct BuildStep {
    std::function<int()> read;
    std::function<int()> each;  // 1 written, 0 passed over, -1 failed
};
Built buildCounted(const BuildStep& step, int64_t* written = nullptr);

}  // namespace rvrap::kit
