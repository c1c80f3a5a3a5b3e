#pragma once
// Within this folder: a table's record buffer kept and put back when the keeper goes, so that a
// read of the rules or the store leaves the caller's buffer (a list's selected row, a form's
// display) as it was.

#include <cstring>
#include <string>

#include "runtime/storage/table.h"

namespace rvtimelines::detail {

class KeptBuffer {
public:
    explicit KeptBuffer(rv::storage::Table& t) : t_(t), image_(reinterpret_cast<const char*>(t.record()), t.def().recordSize) {}
    ~KeptBuffer() { std::memcpy(t_.record(), image_.data(), image_.size()); }
    KeptBuffer(const KeptBuffer&) = delete;
    KeptBuffer& operator=(const KeptBuffer&) = delete;

private:
    rv::storage::Table& t_;
    std::string image_;
};

}  // namespace rvtimelines::detail
