#pragma once
// The posting log of the person invoiced for, in the working folder: "LoggOpp", the person's number
// as four digits and ".txt" (LoggOpp0012.txt, GLO:LOGG_Filename, named with the person's work
// tables), so that two persons posting at once never write or remove each other's log. The
// person's runs follow one another in it, each headed by its line "Oppdatering av fakturaer
// start." with the person, the date and the time. Lines of at most 120 characters, Windows-1252,
// each ended by CR LF; a run appends them as it goes, each straight into the file, so a run that
// dies leaves the lines it wrote. The log is a line file, outside every transaction: what a
// rolled-back run logged stays, ending with the cause.
//
// The log is bounded: when a run begins and the earlier runs take more than kLogLimit bytes, the
// oldest are dropped, keeping the newest runs that fit in the limit (and always the latest, whatever
// its size, as it may be the run that died), so that a log of usual runs keeps a few hundred of them.
//
//   PostingLog log;
//   if (!log.begin(person)) ...    the log cannot be opened: no run
//   log.line("Akt.for hver record start for fakt. " + std::to_string(n));

#include <cstdint>
#include <string>
#include <vector>

namespace rvfakt::posting {

// The earlier runs a log keeps when a run begins, in bytes of the file.
inline constexpr int64_t kLogLimit = 256 * 1024;

// The clock as the log writes it: hours, minutes and seconds ("09:05:03").
std::string logTime();
// Today as the log writes it: day, month and four-digit year ("01/03/2024").
std::string logDate();
// The file name of the person's log ("" before a person is chosen).
std::string logFileName();
// Its path in the working folder.
std::string logPath();

class PostingLog {
public:
    PostingLog() = default;
    ~PostingLog();
    PostingLog(const PostingLog&) = delete;
    PostingLog& operator=(const PostingLog&) = delete;

    // Starts a run in the person's log: the log made when there is none, its oldest runs dropped
    // beyond `limit`, and the run's head line ("Personnr.: " and `person`, the date and the time)
    // appended. False (the thread's error state tells why) when the log cannot be opened.
    bool begin(const std::string& person, int64_t limit = kLogLimit);
    // One line, cut at 120 characters; a failed write is not told (the run goes on).
    void line(const std::string& text);
    // Closes the file (the end of the thread closes it too).
    void end();

private:
    bool open_ = false;
};

// The lines of the person's log as they are now (each without its line end), read whole and the
// file closed again, so that a reader never stops a run; empty when there is none. False when the
// file is missing or cannot be read.
bool readLog(std::vector<std::string>& lines);

}  // namespace rvfakt::posting
