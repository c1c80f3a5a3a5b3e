/*
 * Runs the rows that name new files and the files' notes through one transaction, so that they
 * commit together or not at all. Files are synced before the transaction begins; then rows,
 * confirmations and commit follow in that order, each only if the step before succeeded. A file
 * that no row names can be synced and kept on its own.
 */
#include "data/integrity/new_files.h"

#include <cerrno>
#include <span>

#include "runtime/base/errors.h"
#include "runtime/base/paths.h"
#include "runtime/storage/exportunit.h"
#include "runtime/storage/table.h"

namespace rvint {

int registerNewFile(rv::storage::NewFile* file, std::vector<rv::storage::Table*> tables, const std::function<int()>& rows) {
    return registerNewFiles(file ? std::vector<rv::storage::NewFile*>{file} : std::vector<rv::storage::NewFile*>{}, std::move(tables), rows);
}

int registerNewFiles(const std::vector<rv::storage::NewFile*>& files, std::vector<rv::storage::Table*> tables,
                     const std::function<int()>& rows) {
    std::erase(tables, nullptr);
    for (rv::storage::NewFile* file : files) {
        if (const int e = file->sync()) {
            rv::setSystemError(e, file->path());
            return e;
        }
        tables.push_back(file->table());
    }
    int rc = rv::storage::beginTransaction(std::span<rv::storage::Table* const>(tables.data(), tables.size()));
    if (rc != 0) return rc;
    if (rows) rc = rows();
    for (rv::storage::NewFile* file : files)
        if (rc == 0) rc = file->confirm();
    if (rc == 0) rc = rv::storage::commitTransaction();
    if (rc == 0) return 0;
    // Taken before the rollback, which could overwrite the thread's error; restoring it afterwards
    // lets the caller read the cause of the failure.
    const rv::ErrorState failure = rv::errorState();
    rv::storage::rollbackTransaction();
    rv::restoreErrorState(failure);
    return rc;
}

int keepNewFile(rv::storage::NewFile& file) {
    if (const int e = file.sync()) return e;
    if (file.keep() != 0) {
        // The caller gets an errno only, so the runtime error is cleared.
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
