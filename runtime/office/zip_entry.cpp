#include "runtime/office/zip_entry.h"

#include <memory>

namespace rv::office::detail {

bool readEntry(zip_t* za, zip_uint64_t index, std::string& out) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(za, index, 0, &st) != 0) return false;
    std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> f(zip_fopen_index(za, index, 0), zip_fclose);
    if (!f) return false;
    out.clear();
    if (st.valid & ZIP_STAT_SIZE) out.reserve(st.size);
    char buffer[65536];
    for (;;) {
        const zip_int64_t n = zip_fread(f.get(), buffer, sizeof buffer);
        if (n < 0) return false;
        if (n == 0) return true;
        out.append(buffer, static_cast<size_t>(n));
    }
}

}  // namespace rv::office::detail
