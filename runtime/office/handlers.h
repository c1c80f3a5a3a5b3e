#pragma once
// Document handlers: the outside programs (a word processor, a spreadsheet) that open the office's
// templates and documents, each named by a code ("Word") that templates and documents carry.
//
// The handler's record is handed over as plain values (Handler). Which program it is comes from the
// workstation first, then from the record:
//   - programs.ini in the workstation's settings folder (rv::windowsFolder()):
//       [Programs]   handler code = program       ("Word=/usr/bin/libreoffice")
//       [FileTypes]  extension = program          ("doc=/usr/bin/libreoffice", without the point)
//   - else the handler's program path, when it names an executable on this machine (an absolute
//     path, or a name found in the absolute folders of PATH; a folder with the program file after
//     it);
//   - a blank program path, or a file type without an entry, opens with the desktop's program for
//     the file (Desktop: the caller opens it as every file is opened); any other path that names no
//     executable is Missing, told as "Finner ikke " and the path.
// A program is always started with an argument vector (the file as its one argument), never through
// a shell, and never waited for.
//
// The old handlers were driven by commands sent to the running program. What those conversations
// achieved is done directly here (HandlerPrograms): a new document from a template is a copy of the
// template opened in the program, opening a document is starting the program with it. The command
// texts are kept (commandText), and RecordingHandlers records the conversation they made, so that
// the protocol stays checkable.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rv::office {

struct Handler {
    std::string code;         // "Word"
    std::string programPath;  // the program, or the folder it lies in (then with programFile)
    std::string programFile;
    // The commands as stored, trailing blanks included (the third format sends them whole).
    std::string restoreMacro, openMacro, templateMacro, saveMacro;
    std::string templateFolder, documentFolder;  // each with its closing separator
};

inline constexpr const char* kProgramsIni = "programs.ini";

struct ProgramChoice {
    enum class Kind { Program, Desktop, Missing };
    Kind kind = Kind::Desktop;
    std::string program;  // Program: the executable's path
    std::string missing;  // Missing: "Finner ikke " and the path that names no program
};

// The handler's program; the program for files of an extension ("doc", ".doc").
ProgramChoice handlerProgram(const Handler& handler);
ProgramChoice fileTypeProgram(std::string_view extension);

// Starts the program with the file (made absolute, in its spelling on disk) as its one argument,
// without waiting: 0, or the errno that kept it from starting.
int startWithFile(const std::string& program, const std::string& file);

// A file name without a folder: no folder separator ('/', '\'), not "." or "..", not empty. A
// template's name is joined to a folder, and supplier templates come from outside.
bool plainFileName(std::string_view name);

// The three command texts of a conversation:
//   Plain     "[" macro "]"
//   WithFile  "[" macro "(\"" path "\")]"
//   Appended  "[" macro "\"" path "\"]", the macro as given (the stored field, blanks and all)
// Plain and WithFile send the macro without trailing blanks. Nothing for a path holding '"' or ']',
// which would end the command and let a command of the path's own follow.
enum class CommandFormat { Plain = 1, WithFile = 2, Appended = 3 };
std::optional<std::string> commandText(CommandFormat format, std::string_view macro, std::string_view path = {});

struct Outcome {
    enum class Kind {
        Started,      // the program was started with the file
        Desktop,      // nothing started: the caller opens the file with the desktop's program
        Missing,      // no program: `text` is "Finner ikke " and its path
        Refused,      // a template name with a folder, or a path that no command can hold
        CopyFailed,   // the template could not be copied: nothing is left at the new path
        StartFailed,  // the program did not start (`text` says why); a copied document stays
    };
    Kind kind = Kind::Started;
    std::string text;
};

class HandlerPrograms {
public:
    virtual ~HandlerPrograms();
    // A new document from the handler's template: the template (`templateFolder` and the name) is
    // copied to `newFile` and opened in the handler's program. A file at `newFile` is never replaced.
    virtual Outcome newDocument(const Handler& handler, const std::string& templateName, const std::string& newFile) = 0;
    // The same for a document the caller has already made from the template at `newFile`
    // (copyFile, files.h): only its opening in the handler's program.
    virtual Outcome startNew(const Handler& handler, const std::string& templateName, const std::string& newFile) = 0;
    // The document (a full path) opened in the handler's program.
    virtual Outcome openDocument(const Handler& handler, const std::string& file) = 0;
};

// The real one: copies through a temporary file beside the new one, renamed onto it when it is
// complete, and starts the program as handlerProgram finds it.
class ProgramHandlers : public HandlerPrograms {
public:
    Outcome newDocument(const Handler& handler, const std::string& templateName, const std::string& newFile) override;
    Outcome startNew(const Handler& handler, const std::string& templateName, const std::string& newFile) override;
    Outcome openDocument(const Handler& handler, const std::string& file) override;
};

// Records the conversations the old system held, instead of doing anything: with the handler
// `running`, one conversation with service = its code and topic "System"; otherwise a first
// connection that no one answers, the start of its program path, and a second connection at once.
// A new document sends restore (Plain), template (WithFile, the template's path) and save
// (WithFile, the new file) on the answered connection; opening sends, to a running handler, restore
// and open (Appended), otherwise open (WithFile) alone. Not synchronised: for tests.
class RecordingHandlers : public HandlerPrograms {
public:
    struct Conversation {
        std::string service, topic;
        bool answered = false;
        std::vector<std::string> commands;
    };
    bool running = true;
    std::vector<Conversation> conversations;
    std::vector<std::string> started;  // the programs started, as their paths were given

    Outcome newDocument(const Handler& handler, const std::string& templateName, const std::string& newFile) override;
    Outcome startNew(const Handler& handler, const std::string& templateName, const std::string& newFile) override;
    Outcome openDocument(const Handler& handler, const std::string& file) override;
};

// What the registers talk to; replaceable for tests (nullptr restores the real one). The caller
// keeps ownership.
HandlerPrograms& handlerPrograms();
void setHandlerPrograms(HandlerPrograms* programs);

}  // namespace rv::office
