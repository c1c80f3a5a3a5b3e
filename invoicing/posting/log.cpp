#include "invoicing/posting/log.h"

#include <string_view>

#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/errors.h"
#include "runtime/base/paths.h"
#include "runtime/base/picture.h"
#include "runtime/base/replacement.h"
#include "runtime/storage/table.h"

namespace rvfakt::posting {

using namespace rvdb;

namespace {

// The first line of every run: where the log is cut when its oldest runs go.
constexpr std::string_view kRunHead = "Oppdatering av fakturaer start.";

constexpr int kOpenToWrite = 0x12;

// Drops the oldest runs of the open log beyond `limit` bytes, the latest kept whatever its size.
// The kept lines are written anew into a temporary file that the close renames over the log, so
// that a reader sees the old log or the new one, and a process that dies meanwhile leaves the old
// log (its temporary file goes with the next cut). The log is opened again to be appended to; a
// write that fails here (a full disk) leaves it cut short, as the log is the run's account, never
// what the run depends on.
void keepNewestRuns(rv::storage::Table& t, int64_t limit) {
    rv::removeLeftReplacements(logPath());
    std::vector<std::string> lines;  // as the file has them (Windows-1252)
    std::vector<size_t> heads;
    t.set();
    while (t.next() == 0) {
        lines.emplace_back(LOG.STRENG.ansi().substr(0, static_cast<size_t>(LOG.STRENG.length())));
        if (lines.back().starts_with(kRunHead)) heads.push_back(lines.size() - 1);
    }
    rv::clearError();
    size_t from = lines.size();  // the first line kept
    int64_t kept = 0;
    for (auto head = heads.rbegin(); head != heads.rend(); ++head) {
        int64_t bytes = 0;
        for (size_t i = *head; i < from; ++i) bytes += static_cast<int64_t>(lines[i].size()) + 2;
        if (from != lines.size() && kept + bytes > limit) break;
        kept += bytes;
        from = *head;
    }
    if (from == 0) return;
    if (t.empty() == 0)
        for (size_t i = from; i < lines.size(); ++i) {
            LOG.STRENG.setAnsi(lines[i]);
            if (t.add() != 0) break;
        }
    t.close();
    t.open(kOpenToWrite);
}

}  // namespace

std::string logTime() { return rv::format(rv::Dec(rv::clockNow()), "@T4"); }
std::string logDate() { return rv::format(rv::Dec(rv::today()), "@D6"); }
std::string logFileName() { return GLO.LOGG_Filename.clip(); }
std::string logPath() { return rv::nativePath(rv::joinPath(rv::workingFolder(), logFileName())); }

PostingLog::~PostingLog() { end(); }

bool PostingLog::begin(const std::string& person, int64_t limit) {
    rv::storage::Table& t = LoggOpp.table();
    if (t.isOpen()) t.close();
    if (t.create() != 0 || t.open(kOpenToWrite) != 0) return false;
    if (t.fileSize() > limit) keepNewestRuns(t, limit);
    if (!t.isOpen()) return false;
    open_ = true;
    line(std::string(kRunHead) + " Personnr.: " + person + " Dato : " + logDate() + " Tid : " + logTime());
    return true;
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
