// The hand-over of one document to the legal library program BibJure: a small INI file in the
// user's temporary folder that describes the document, and the program started with "/insert" and
// that file, not waited for.

#include <string>
#include <vector>

#include "core/frame/session.h"
#include "core/templates/templates.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/decimal.h"
#include "runtime/base/errors.h"
#include "runtime/base/ini.h"
#include "runtime/base/launcher.h"
#include "runtime/base/paths.h"
#include "runtime/office/handlers.h"
#include "runtime/ui/backend.h"

namespace rvtemplates {

using namespace rvdb;

namespace {

void inform(const std::string& text) { rv::ui::message(text, "Melding", rv::ui::Icon::Information, rv::ui::button::Ok); }

// The login number as typed, for the file's name; only digits make a name (else the number).
std::string loginName() {
    std::string login = rvframe::LOGANS.clip();
    if (login.empty() || login.find_first_not_of("0123456789") != std::string::npos) login = std::to_string(long(GLO.LogAns));
    return login;
}

// The employee's name, read on the staff register's alias (the caller's ANSKART buffer stays).
bool employeeName(long nr, std::string& name) {
    Tansatt.table().clearRecord();
    TAN.ANSATTNR = nr;
    if (Tansatt.table().get(Tansatt_Record::ANSATT_KEY) != 0) return false;
    name = TAN.ANSATTNAVN.clip();
    return true;
}

}  // namespace

std::string libraryHandOverFile() {
    return rv::joinPath(GLO.UserTmpDir.clip(), "BJ" + loginName() + ".INI");
}

std::vector<LibraryValue> libraryHandOver(const rv::Dec& counter, std::string& missing) {
    missing.clear();
    rvint::TableUse use{DOK_Oppslag, Tansatt};
    if (!use.ok()) {
        missing = "Dokumentregisteret kan ikke åpnes";
        return {};
    }
    std::string user, author;
    if (!employeeName(long(GLO.LogAns), user)) {
        missing = "Finner ikke ansatt " + std::to_string(long(GLO.LogAns));
        return {};
    }
    DOK_Oppslag.table().clearRecord();
    DOK1.TELLER = counter;
    if (DOK_Oppslag.table().get(DOK_Oppslag_Record::KeyTeller) != 0) {
        missing = "Finner ikke dokument " + counter.toString();
        return {};
    }
    const std::string file = DOK1.FILNAVN.clip(), title = DOK1.BESKRIVELSE.clip();
    const int32_t date = static_cast<int32_t>(rv::Dec(DOK1.DATO).toInt());
    const long responsible = DOK1.ANSATT;
    if (!employeeName(responsible, author)) {
        missing = "Finner ikke ansatt " + std::to_string(responsible);
        return {};
    }
    return {{"Generelt", "Brukernavn", user},
            {"Generelt", "Avsender", "Revikon"},
            {"Innførsel", "AntallForfattere", "1"},
            {"Innførsel", "AntallSted", "1"},
            {"Innførsel", "Dokumentnavn", file},
            {"Innførsel", "Tittel", title},
            {"Innførsel", "Utgiverår", date > 0 ? std::to_string(rv::yearOf(date)) : std::string()},
            {"Sted1", "Sted", "Erfaringsarkiv"},
            {"Sted1", "AntallEksemplar", "1"},
            {"Forfatter1", "Navn", author}};
}

void DOK_TIL_ERFA() {
    const rv::Dec counter(GLO.TMP_ID);
    rv::office::Handler bibJure;
    bibJure.code = "BibJure";
    const rv::office::ProgramChoice program = rv::office::handlerProgram(bibJure);
    if (program.kind != rv::office::ProgramChoice::Kind::Program) {
        inform("BibJure ikke funnet");
        return;
    }
    // Every value first: a look-up that fails writes nothing and starts nothing.
    std::string missing;
    const std::vector<LibraryValue> values = libraryHandOver(counter, missing);
    if (!missing.empty()) {
        inform(missing);
        return;
    }
    if (GLO.UserTmpDir.clip().empty()) {
        inform("Brukerens midlertidige mappe er ikke satt");
        return;
    }
    std::string path = rv::nativePath(libraryHandOverFile());
    if (!path.empty() && path.front() != '/') path = rv::joinPath(rv::workingFolder(), path);
    for (const LibraryValue& v : values)
        if (!rv::putIni(v.section, v.key, v.value, path)) {
            inform("Kan ikke skrive " + path + ": " + rv::errorText());
            return;
        }
    // An argument list, never a shell: the path is one argument whatever it holds.
    const rv::OutsideResult started = rv::runOutsideProgram(program.program, {"/insert", path}, 0);
    if (!started.started) inform("BibJure kan ikke startes: " + rv::norwegianReason(started.errnoValue));
}

}  // namespace rvtemplates
