#include "data/integrity/new_files.h"

#include <cerrno>

#include "runtime/base/errors.h"
#include "runtime/storage/exportunit.h"

namespace rvint {

int keepNewFile(rv::storage::NewFile& file) {
    if (const int e = file.sync()) return e;
    if (file.keep() != 0) {
        rv::clearError();
        return EIO;
    }
    return 0;
}

int copyToNewFile(const std::string& from, const std::string& to) {
    rv::storage::NewFile file;
    int e = file.makeIn("", to);
    if (e == 0) e = file.copyFrom(from);
    if (e == 0) e = keepNewFile(file);
    return e;
}

}  // namespace rvint
