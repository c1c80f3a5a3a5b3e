/*
 * Lets libzip work on an archive held in memory, and reads single entries out of an open archive.
 * MemoryArchive::open creates a source whose callback hands libzip's requests to the object: reads
 * come from in_, writes gather in out_, and a commit makes the written bytes the archive. The
 * source keeps a pointer to the object, so the object must stay in place and outlive the zip_t
 * that open returns. readEntry depends on none of this and takes any open zip_t.
 */
#include "runtime/office/zip_entry.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace rv::office::detail {

zip_t* MemoryArchive::open(int flags, std::string* why) {
    zip_error_init(&error_);
    zip_error_t error;
    // This error covers only the creation and opening below; error_ belongs to the source and is
    // what ZIP_SOURCE_ERROR later reports.
    zip_error_init(&error);
    zip_source_t* src = zip_source_function_create(&MemoryArchive::callback, this, &error);
    zip_t* za = src ? zip_open_from_source(src, flags, &error) : nullptr;
    if (!za) {
        if (why) *why = std::string("ikke et gyldig zip-arkiv: ") + zip_error_strerror(&error);
        // An archive that opened owns the source and frees it; after a failed opening it is still
        // ours to free.
        if (src) zip_source_free(src);
    }
    zip_error_fini(&error);
    return za;
}

zip_int64_t MemoryArchive::callback(void* self, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    return static_cast<MemoryArchive*>(self)->command(data, length, command);
}

zip_int64_t MemoryArchive::command(void* data, zip_uint64_t length, zip_source_cmd_t command) {
    switch (command) {
        case ZIP_SOURCE_SUPPORTS:
            return ZIP_SOURCE_SUPPORTS_WRITABLE;  // no cloning: zip_close writes the whole archive anew
        case ZIP_SOURCE_OPEN:
            readAt_ = 0;
            return 0;
        case ZIP_SOURCE_READ: {
            // The inner min keeps a position past the end from wrapping the subtraction. With 100
            // bytes, a request for 64 at position 90 gives 10, and at position 120 gives 0, which
            // means end of data.
            const zip_uint64_t n = std::min<zip_uint64_t>(length, in_.size() - std::min<zip_uint64_t>(readAt_, in_.size()));
            if (n) std::memcpy(data, in_.data() + readAt_, n);
            readAt_ += n;
            return static_cast<zip_int64_t>(n);
        }
        case ZIP_SOURCE_CLOSE:
        case ZIP_SOURCE_FREE:
            return 0;
        case ZIP_SOURCE_STAT: {
            // The macro checks that the buffer is large enough for the struct; if not, it sets
            // error_ and gives null.
            auto* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &error_);
            if (!st) return -1;
            zip_stat_init(st);
            st->size = in_.size();
            st->valid |= ZIP_STAT_SIZE;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&error_, data, length);
        case ZIP_SOURCE_SEEK:
        case ZIP_SOURCE_SEEK_WRITE: {
            const bool reading = command == ZIP_SOURCE_SEEK;
            // Reading and writing keep separate positions, each measured against its own string,
            // since libzip reads old entries while it writes the new archive.
            zip_uint64_t& at = reading ? readAt_ : writeAt_;
            const zip_int64_t to = zip_source_seek_compute_offset(at, reading ? in_.size() : out_.size(), data, length, &error_);
            if (to < 0) return -1;
            at = static_cast<zip_uint64_t>(to);
            return 0;
        }
        case ZIP_SOURCE_TELL:
            return static_cast<zip_int64_t>(readAt_);
        case ZIP_SOURCE_TELL_WRITE:
            return static_cast<zip_int64_t>(writeAt_);
        case ZIP_SOURCE_BEGIN_WRITE:
            // in_ stays untouched until the commit, so a rollback only has to drop out_.
            out_.clear();
            writeAt_ = 0;
            return 0;
        case ZIP_SOURCE_WRITE: {
            const char* bytes = static_cast<const char*>(data);
            // A seek may have gone past the end; the gap is filled with zero bytes so that the
            // subtraction below cannot wrap.
            if (writeAt_ > out_.size()) out_.resize(writeAt_, '\0');
            // After a seek back, a write may cover old bytes and run on past them: with 6 bytes
            // written, 5 more at position 4 replace 2 and append 3, for 9 in all.
            const size_t over = std::min<size_t>(length, out_.size() - writeAt_);
            out_.replace(writeAt_, over, bytes, over);
            out_.append(bytes + over, length - over);
            writeAt_ += length;
            return static_cast<zip_int64_t>(length);
        }
        case ZIP_SOURCE_COMMIT_WRITE:
            in_ = out_;  // the archive is what was written now
            return 0;
        case ZIP_SOURCE_ROLLBACK_WRITE:
            out_.clear();
            return 0;
        case ZIP_SOURCE_REMOVE:  // an archive left without entries
            out_.clear();
            in_ = out_;
            return 0;
        default:
            zip_error_set(&error_, ZIP_ER_OPNOTSUPP, 0);
            return -1;
    }
}

bool readEntry(zip_t* za, zip_uint64_t index, std::string& out, zip_uint64_t most) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(za, index, 0, &st) != 0) return false;
    std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> f(zip_fopen_index(za, index, 0), zip_fclose);
    if (!f) return false;
    out.clear();
    // The size the archive's directory gives is its word, not its data: a damaged or hostile
    // archive of a few bytes may claim gigabytes. Past kReservedAtMost the text grows as the
    // data comes.
    constexpr zip_uint64_t kReservedAtMost = 16 << 20;
    // An entry that states a size over the limit is refused before anything is read; the test in
    // the loop holds for the bytes that really come, whatever was stated.
    if ((st.valid & ZIP_STAT_SIZE) && st.size > most) return false;
    if (st.valid & ZIP_STAT_SIZE) out.reserve(static_cast<size_t>(std::min(st.size, kReservedAtMost)));
    char buffer[65536];
    for (;;) {
        const zip_int64_t n = zip_fread(f.get(), buffer, sizeof buffer);
        if (n < 0) return false;
        if (n == 0) return true;
        // Tested before the append, so out never grows past most. On failure here out keeps the
        // part read so far, which callers must not use.
        if (out.size() + static_cast<zip_uint64_t>(n) > most) return false;
        out.append(buffer, static_cast<size_t>(n));
    }
}

}  // namespace rv::office::detail
