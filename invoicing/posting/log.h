#pragma once
// The posting log "LoggOpp.txt" in the working folder: one for every workstation and person, the
// latest run only. Lines of at most 120 characters, Windows-1252, each ended by CR LF; a run writes
// them as it goes, each straight into the file, so a run that dies leaves the lines it wrote. The
// log is a line file, outside every transaction: what a rolled-back run logged stays, ending with
// the cause.
//
//   PostingLog log;
//   if (!log.begin()) ...          the log cannot be made: no run
//   log.line("Akt.for hver record start for fakt. " + std::to_string(n));

#include <string>
#include <vector>

namespace rvfakt::posting {

// The clock as the log writes it: hours, minutes and seconds ("09:05:03").
std::string logTime();
// Today as the log writes it: day, month and four-digit year ("01/03/2024").
std::string logDate();

class PostingLog {
public:
    PostingLog() = default;
    ~PostingLog();
    PostingLog(const PostingLog&) = delete;
    PostingLog& operator=(const PostingLog&) = delete;

    // Starts the log of a new run: the old log removed, an empty one made and opened. False (the
    // thread's error state tells why) when that fails.
    bool begin();
    // One line, cut at 120 characters; a failed write is not told (the run goes on).
    void line(const std::string& text);
    // Closes the file (the end of the thread closes it too).
    void end();

private:
    bool open_ = false;
};

// The lines of the log as they are now (each without its line end), read whole and the file closed
// again, so that a reader never stops a run; empty when there is none. False when the file is
// missing or cannot be read.
bool readLog(std::vector<std::string>& lines);

}  // namespace rvfakt::posting
