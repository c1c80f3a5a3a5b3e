/*
 * Starts programs on templates and documents and turns the result into what the user sees.
 * openWithHandler hands its outcome to opened, which does nothing, falls back on the desktop's
 * program or shows a message, while openByFileType makes the same choice itself from the program
 * found for the type. handlerInBuffer and inFolder prepare what those two take: a handler copied
 * out of the PRO buffer and a full path.
 */
#include "core/documents/opening.h"

#include "data/integrity/helpers.h"
#include "rvdb/dictionary.h"
#include "runtime/base/paths.h"
#include "runtime/ui/backend.h"

namespace rvdocuments {

using namespace rvdb;
using rv::office::Outcome;
using rv::ui::Icon;

namespace {

void tell(const std::string& text) { rv::ui::message(text, "MELDING", Icon::Exclamation, rv::ui::button::Ok); }

void opened(const Outcome& o, const std::string& file) {
    switch (o.kind) {
        case Outcome::Kind::Started: break;
        case Outcome::Kind::Desktop: rvint::RV_OPENFILE(file); break;
        case Outcome::Kind::Missing: tell(o.text); break;
        case Outcome::Kind::Refused:
        case Outcome::Kind::CopyFailed:
        // The outcome's own text is shown when it has one, else the file's path, so the message
        // names something in either case.
        case Outcome::Kind::StartFailed: tell(" Kan ikke åpne filen|" + (o.text.empty() ? file : o.text)); break;
    }
}

}  // namespace

// Nothing is read from the table here: the caller must have the wanted PROGFIL record in PRO
// first.
rv::office::Handler handlerInBuffer() {
    rv::office::Handler h;
    h.code = PRO.PROG.clip();
    h.programPath = PRO.PROGPATH.clip();
    h.programFile = PRO.PROGRAMFIL.clip();
    h.restoreMacro = PRO.MAKROGJENNOPPRETT.str();
    h.openMacro = PRO.MAKROAPNE.str();
    h.templateMacro = PRO.MAKROMAL.str();
    h.saveMacro = PRO.MAKROLAGRE.str();
    h.templateFolder = PRO.MALPATH.clip();
    h.documentFolder = PRO.DOKPATH.clip();
    return h;
}

std::string inFolder(std::string_view folder, std::string_view name) { return rv::joinPath(folder, name); }

void openWithHandler(const rv::office::Handler& handler, const std::string& file) {
    opened(rv::office::handlerPrograms().openDocument(handler, file), file);
}

void openByFileType(std::string_view fileType, const std::string& file, bool tellMissing) {
    const rv::office::ProgramChoice p = rv::office::fileTypeProgram(fileType);
    if (p.kind == rv::office::ProgramChoice::Kind::Desktop) {
        rvint::RV_OPENFILE(file);
    } else if (p.kind == rv::office::ProgramChoice::Kind::Missing) {
        if (tellMissing) tell(p.missing);
    } else if (rv::office::startWithFile(p.program, file) != 0) {
        tell(" Kan ikke åpne filen|" + file);
    }
}

std::string required(std::string_view value, const char* label, const char* field) {
    // A value of spaces alone counts as empty: "   " gives the message and the field's name, " a"
    // gives "".
    if (value.find_first_not_of(' ') != std::string_view::npos) return {};
    tell(std::string(label) + " må fylles ut");
    return field;
}

}  // namespace rvdocuments
