#pragma once
// Inside the office layer: archives held whole in memory, and an entry of an open archive read
// whole.

#include <zip.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace rv::office::detail {

// An archive held in memory, on a zip source of our own: it reads the caller's bytes (which must
// outlive the archive) and what zip_close writes goes into a string of its own. libzip never
// frees, shares or writes the caller's memory, which its own buffer source does when it clones
// the unchanged start of an archive into the new one (freeing the template's bytes twice).
class MemoryArchive {
public:
    explicit MemoryArchive(std::string_view bytes) : in_(bytes) {}
    MemoryArchive(const MemoryArchive&) = delete;
    MemoryArchive& operator=(const MemoryArchive&) = delete;

    // The archive opened with libzip's flags (ZIP_RDONLY, or 0 to change it); nullptr with `why`
    // told. The archive is closed or discarded before this object ends.
    zip_t* open(int flags, std::string* why = nullptr);
    // The archive the last zip_close wrote (empty until then).
    std::string& written() { return out_; }

private:
    static zip_int64_t callback(void* self, void* data, zip_uint64_t length, zip_source_cmd_t command);
    zip_int64_t command(void* data, zip_uint64_t length, zip_source_cmd_t command);

    std::string_view in_;
    std::string out_;
    zip_uint64_t readAt_ = 0, writeAt_ = 0;
    zip_error_t error_{};
};

// The entry's bytes into `out`; false when it cannot be read, or when it unpacks to more than
// `most` bytes (whatever its directory entry claims: reading stops there).
bool readEntry(zip_t* za, zip_uint64_t index, std::string& out, zip_uint64_t most = UINT64_MAX);

}  // namespace rv::office::detail
