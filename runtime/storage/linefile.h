#pragma once
// The drivers of plain files: line files (driver Ascii) and binary files (driver Dos). A Table whose
// definition names one of these drivers hands its file operations to a FileDriver; procedures use
// them through the ordinary Table calls (open, create, close, set(kRecordOrder), next, add, records,
// empty, removeFile). These files are plain files, never tables of the database.
//
// The file is named by the definition's disk name, read at every open, create and remove, without
// trailing blanks and through nativePath (backslashes, any letter case); a name without a folder is
// in the working folder. No extension is added.
//
// Line files: one record is one line of text, the record's bytes side by side as the fields are
// declared. add() writes the record buffer without its trailing blanks, followed by CR LF;
// add(bytes) writes only the first `bytes` bytes (again without trailing blanks) as the line. With
// fixed-length lines set, a line keeps its trailing blanks: add() writes exactly the record's
// length, add(bytes) exactly `bytes` characters (at most the record's). Reading takes LF and CR LF
// as line ends; a last line without an end counts as a line. A line shorter than the record reads
// with blanks after it; a longer one is cut at the record's length, and then lastLineCut() is true.
// Text in the record buffer is Windows-1252; a file set to LineEncoding::Oem is in code page 865
// and is converted on every write and read (characters the other code page lacks become '?').
// add() to a file whose last line has no line end ends that line first.
//
// A STRING field declared by a display picture holds the picture's text of its number in the
// buffer (the record struct's PictureString and storeNumber put it there, strings.h and bytes.h),
// so its line has it at the field's position and length; numberAt reads it back through the
// picture. The driver writes and reads these bytes as they are, like any other.
//
// Binary files: the file is a sequence of blocks of the record's length; next() reads the next
// block (the last one may be short; lastReadBytes() tells how many bytes came, the rest of the
// buffer is blank), add(bytes) appends exactly that many bytes of the buffer (add() the whole
// record), without padding or trimming. records() is the number of blocks, the short one included.
//
// create() makes an empty file when it is missing, with newFileMode() whatever the umask (0660, or
// 0600 in a user's own folder: paths.h), and leaves an existing one as it is; it does not open it. open() needs the file (2 when it is missing); the access nibble of the open mode decides
// whether add and empty are allowed (0: read only, 5 on a write); the share nibble is not enforced.
// Adds to a file opened and not emptied go straight to the file (appended, one write per record),
// so what another thread or process reads sees every record added so far: logs stay appended to.
// empty() begins writing the file as a whole: from then on the records go into a temporary file
// beside it (with the file's mode), which close() (or the end of the Table) renames over the file;
// until then others read the old file, and a program that ends before it leaves the old file as it
// was. In a folder where no file may be made, empty() empties the file itself.
//
// Codes: 2 missing, 5 access denied, 33 end of the file or no set() before next(), 36 an empty disk
// name, 37 not open, 52 already open (and remove while open), 80 an operation these drivers do not
// have (keys, get, put, erase, previous, positions, filters, rename and copy), 90 any other system
// error with its errno and message (also a failed rename at close).

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/types.h>

#include "runtime/base/replacement.h"
#include "runtime/storage/schema.h"

namespace rv::storage {

enum class LineEncoding : uint8_t {
    Ansi,  // Windows-1252, as the record buffer (the default)
    Oem,   // code page 865
};

class FileDriver {
public:
    FileDriver(const TableDef& def, unsigned char* record);
    ~FileDriver();
    FileDriver(const FileDriver&) = delete;
    FileDriver& operator=(const FileDriver&) = delete;

    // True for the drivers this class serves.
    static bool handles(Driver driver) { return driver == Driver::Ascii || driver == Driver::Dos; }

    int open(int mode);
    int create();
    int close();
    bool isOpen() const { return fd_ >= 0; }
    const std::string& openName() const { return openName_; }
    int records();  // -1 on failure
    int empty();    // truncates the file
    int removeFile();
    int set();  // the walk to the start of the file
    int next();
    int add(size_t bytes);
    // A file open for writing: its length in bytes (-1 on failure), its data written through to
    // the disk, and a cut back to a length it had (what was appended after it goes).
    int64_t size();
    int flush();
    int cutTo(int64_t length);
    // Sets error 80 ("Unsupported File Driver Function") and returns it.
    int unsupported() const;

    // Line files only; kept across close and open.
    void setEncoding(LineEncoding encoding) { encoding_ = encoding; }
    LineEncoding encoding() const { return encoding_; }
    void setFixedLength(bool fixed) { fixedLength_ = fixed; }
    bool fixedLength() const { return fixedLength_; }
    // Of the last successful next(): the bytes that came into the buffer (a line's length up to the
    // record's, a block's size), and for line files whether the line was longer than the record.
    size_t lastReadBytes() const { return lastBytes_; }
    bool lastLineCut() const { return lastCut_; }

private:
    bool lines() const { return def_.driver == Driver::Ascii; }
    int resolve(std::string& name, std::string& path) const;
    int failSystem(int errnoValue, const std::string& name) const;
    int requireOpen() const;
    int nextLine();
    int nextBlock();
    bool fill();  // the read buffer holds the byte at the walk's position, unless that is the end
    int peek();   // that byte, -1 at the end of the file, -2 on an error (set)
    bool lastFileByte(int& byte);  // -1 for an empty file

    const TableDef& def_;
    unsigned char* record_;
    int fd_ = -1;  // the file, or the replacement's temporary file
    bool writable_ = false;
    std::string openName_;
    std::string path_;  // of the open file
    FileReplacement replacement_;  // active from empty() to close()
    LineEncoding encoding_ = LineEncoding::Ansi;
    bool fixedLength_ = false;
    bool walking_ = false;      // set() was called since open
    off_t offset_ = 0;          // the file offset of the walk's next byte
    bool afterOpenEnd_ = false;  // the last line read had no line end: one that appears later is not a line
    std::string buffer_;        // bytes of the file from bufferStart_ on
    off_t bufferStart_ = 0;
    size_t bufferLength_ = 0;
    std::string scratch_;
    size_t lastBytes_ = 0;
    bool lastCut_ = false;
};

}  // namespace rv::storage
