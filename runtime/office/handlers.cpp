/*
 * Finds the program that belongs to a document handler or file type and starts it with a document,
 * or records the command conversation instead. Every choice passes through choose, which settles
 * on a program, the desktop or a missing program, and started turns that choice into the outcome
 * the caller sees. Callers reach the implementation through handlerPrograms, which reads one
 * shared atomic pointer and falls back on the real handlers when it is null.
 */
#include "runtime/office/handlers.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "runtime/base/errors.h"
#include "runtime/base/ini.h"
#include "runtime/base/launcher.h"
#include "runtime/base/paths.h"
#include "runtime/base/text.h"
#include "runtime/office/files.h"

namespace rv::office {
namespace {

std::string trimmed(std::string_view s) {
    const size_t first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return std::string(s.substr(first, s.find_last_not_of(" \t") - first + 1));
}


// stat follows links, so a link to a program counts as one. The regular-file test is needed
// because folders commonly carry the execute permission too.
bool isExecutableFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// The executable a name or path names on this machine, or "": an absolute path (in the Windows
// spelling too), or a bare name in the absolute folders of PATH; a relative path names nothing.
std::string executable(const std::string& given) {
    if (given.empty()) return {};
    // A bare name is looked up by findOutsideProgram; anything with a folder in it must stand as
    // an absolute path after nativePath.
    if (!hasFolder(given)) return findOutsideProgram(given);
    const std::string path = nativePath(given);
    if (path.empty() || path.front() != '/' || !isExecutableFile(path)) return {};
    return path;
}

// An empty name leaves the default kind, Desktop. A name that was given but resolves to nothing
// becomes Missing and never falls back to the desktop, so a wrong setting is told to the user.
ProgramChoice choose(const std::string& given) {
    ProgramChoice c;
    if (given.empty()) return c;  // Desktop
    c.program = executable(given);
    if (!c.program.empty()) {
        c.kind = ProgramChoice::Kind::Program;
    } else {
        c.kind = ProgramChoice::Kind::Missing;
        c.missing = "Finner ikke " + given;
    }
    return c;
}

// Missing and Desktop return before anything is started; a default Outcome means Started.
Outcome started(const ProgramChoice& program, const std::string& file) {
    if (program.kind == ProgramChoice::Kind::Missing) return {Outcome::Kind::Missing, program.missing};
    if (program.kind == ProgramChoice::Kind::Desktop) return {Outcome::Kind::Desktop, {}};
    const int e = startWithFile(program.program, file);
    if (e != 0) return {Outcome::Kind::StartFailed, program.program + ": " + norwegianReason(e)};
    return {};
}

ProgramHandlers realHandlers;
// Null stands for realHandlers.
std::atomic<HandlerPrograms*> current{nullptr};

}  // namespace

// An entry in the ini file decides alone: if it names no executable the result is Missing, even
// when the record's own path would have worked.
ProgramChoice handlerProgram(const Handler& handler) {
    const std::string code = trimmed(handler.code);
    const std::string entry = code.empty() ? std::string() : trimmed(getIni("Programs", code, "", kProgramsIni));
    if (!entry.empty()) return choose(entry);
    std::string path = trimmed(handler.programPath);
    const std::string file = trimmed(handler.programFile);
    // The program file is added only when the path is an existing folder: "/opt/office" with
    // "writer" becomes "/opt/office/writer". A path that names the program itself is used as it
    // is.
    if (!path.empty() && !file.empty() && folderExists(path)) path = joinPath(path, file);
    return choose(path);
}

// One leading point is removed, so ".doc" and "doc" read the same entry. No extension or no entry
// gives Desktop.
ProgramChoice fileTypeProgram(std::string_view extension) {
    std::string ext = trimmed(extension);
    if (!ext.empty() && ext.front() == '.') ext.erase(0, 1);
    if (ext.empty()) return {};
    return choose(trimmed(getIni("FileTypes", ext, "", kProgramsIni)));
}

int startWithFile(const std::string& program, const std::string& file) {
    // Absolute: a file whose name begins with '-' cannot be taken for an option of the program.
    std::string path = nativePath(file);
    if (!path.empty() && path.front() != '/') path = joinPath(workingFolder(), path);
    const OutsideResult r = runOutsideProgram(program, {path}, 0);
    // ENOENT stands in when the start failed without an errno, since 0 would tell the caller that
    // the program runs.
    return r.started ? 0 : (r.errnoValue != 0 ? r.errnoValue : ENOENT);
}

// Judged after trimming, so " .. " is refused as well. The callers that join the name to a folder
// trim it the same way, so the name joined is the name that was tested.
bool plainFileName(std::string_view name) {
    const std::string n = trimmed(name);
    return !n.empty() && n != "." && n != ".." && !hasFolder(n);
}

// Only the path is checked, not the macro; with the default empty path the result always holds a
// text. For the macro "Open " and the path C:\a.doc, WithFile gives [Open("C:\a.doc")] and
// Appended gives [Open "C:\a.doc"], the blank kept.
std::optional<std::string> commandText(CommandFormat format, std::string_view macro, std::string_view path) {
    if (path.find_first_of("\"]") != std::string_view::npos) return std::nullopt;
    switch (format) {
        case CommandFormat::Plain: return "[" + clipped(macro) + "]";
        case CommandFormat::WithFile: return "[" + clipped(macro) + "(\"" + std::string(path) + "\")]";
        case CommandFormat::Appended: return "[" + std::string(macro) + "\"" + std::string(path) + "\"]";
    }
    return std::nullopt;
}

HandlerPrograms::~HandlerPrograms() = default;

// The name is tested before it is joined to the template folder, and the copy is finished before
// the program starts, so the program finds a complete document. With Desktop the copy is still
// made, and the caller opens it.
Outcome ProgramHandlers::newDocument(const Handler& handler, const std::string& templateName, const std::string& newFile) {
    if (!plainFileName(templateName)) return {Outcome::Kind::Refused, templateName};
    // The program first: a handler without one makes no file.
    const ProgramChoice program = handlerProgram(handler);
    if (program.kind == ProgramChoice::Kind::Missing) return {Outcome::Kind::Missing, program.missing};
    const std::string from = nativePath(joinPath(trimmed(handler.templateFolder), trimmed(templateName)));
    const std::string to = nativePath(newFile);
    // Called without a reservation, so a file already at the new path ends in CopyFailed with the
    // reason for EEXIST.
    if (const int e = copyFile(from, to); e != 0) return {Outcome::Kind::CopyFailed, from + ": " + norwegianReason(e)};
    return started(program, to);
}

// The template name is only tested here, since the document already exists; a name that
// newDocument would refuse is refused here too.
Outcome ProgramHandlers::startNew(const Handler& handler, const std::string& templateName, const std::string& newFile) {
    if (!plainFileName(templateName)) return {Outcome::Kind::Refused, templateName};
    return started(handlerProgram(handler), nativePath(newFile));
}

Outcome ProgramHandlers::openDocument(const Handler& handler, const std::string& file) {
    return started(handlerProgram(handler), nativePath(file));
}

Outcome RecordingHandlers::newDocument(const Handler& handler, const std::string& templateName, const std::string& newFile) {
    if (!plainFileName(templateName)) return {Outcome::Kind::Refused, templateName};
    const std::string templatePath = clipped(handler.templateFolder) + trimmed(templateName);
    const auto restore = commandText(CommandFormat::Plain, handler.restoreMacro);
    const auto fromTemplate = commandText(CommandFormat::WithFile, handler.templateMacro, templatePath);
    const auto save = commandText(CommandFormat::WithFile, handler.saveMacro, newFile);
    // Refused before anything is recorded, so a refusal leaves both lists untouched. `restore`
    // needs no test: it carries no path.
    if (!fromTemplate || !save) return {Outcome::Kind::Refused, !fromTemplate ? templatePath : newFile};
    const std::string service = clipped(handler.code);
    if (!running) {
        conversations.push_back({service, "System", false, {}});
        started.push_back(clipped(handler.programPath));
    }
    conversations.push_back({service, "System", true, {*restore, *fromTemplate, *save}});
    return {};
}

Outcome RecordingHandlers::startNew(const Handler& handler, const std::string& templateName, const std::string& newFile) {
    return newDocument(handler, templateName, newFile);
}

// The format depends on `running`: Appended after a restore command for a running handler,
// WithFile alone for one just started. In both branches the command is built first, so a refused
// path records nothing.
Outcome RecordingHandlers::openDocument(const Handler& handler, const std::string& file) {
    const std::string service = clipped(handler.code);
    if (running) {
        const auto open = commandText(CommandFormat::Appended, handler.openMacro, file);
        if (!open) return {Outcome::Kind::Refused, file};
        conversations.push_back({service, "System", true, {*commandText(CommandFormat::Plain, handler.restoreMacro), *open}});
        return {};
    }
    const auto open = commandText(CommandFormat::WithFile, handler.openMacro, file);
    if (!open) return {Outcome::Kind::Refused, file};
    conversations.push_back({service, "System", false, {}});
    started.push_back(clipped(handler.programPath) + clipped(handler.programFile));
    conversations.push_back({service, "System", true, {*open}});
    return {};
}

HandlerPrograms& handlerPrograms() {
    // Loaded once, so the pointer tested is the pointer used even if another thread replaces it in
    // between.
    HandlerPrograms* p = current.load();
    return p ? *p : realHandlers;
}

// Only the pointer is stored: the object must outlive its use here, so set nullptr or another one
// before destroying it.
void setHandlerPrograms(HandlerPrograms* programs) { current.store(programs); }

}  // namespace rv::office
