#include "invoicing/posting/log.h"

#include "rvdb/dictionary.h"
#include "runtime/base/dates.h"
#include "runtime/base/errors.h"
#include "runtime/base/picture.h"
#include "runtime/storage/table.h"

namespace rvfakt::posting {

using namespace rvdb;

std::string logTime() { return rv::format(rv::Dec(rv::clockNow()), "@T4"); }
std::string logDate() { return rv::format(rv::Dec(rv::today()), "@D6"); }

PostingLog::~PostingLog() { end(); }

bool PostingLog::begin() {
    rv::storage::Table& t = LoggOpp.table();
    if (t.isOpen()) t.close();
    // Removed and made anew (not emptied): the lines then go straight into the file. Another
    // station starting its run at the same moment may remove it between the two steps: again.
    for (int attempt = 0; attempt < 5; ++attempt) {
        t.removeFile();
        if (t.create() == 0 && t.open(0x12) == 0) {
            open_ = true;
            return true;
        }
    }
    return false;
}

void PostingLog::line(const std::string& text) {
    if (!open_) return;
    LOG.STRENG = text;
    LoggOpp.table().add();
}

void PostingLog::end() {
    if (!open_) return;
    open_ = false;
    LoggOpp.table().close();
}

bool readLog(std::vector<std::string>& lines) {
    lines.clear();
    rv::storage::Table& t = LoggOpp.table();
    if (t.isOpen()) return false;  // this thread is writing it
    if (t.open(0x40) != 0) return false;
    t.set();
    while (t.next() == 0) lines.push_back(LOG.STRENG.clip());
    t.close();
    rv::clearError();
    return true;
}

}  // namespace rvfakt::posting
