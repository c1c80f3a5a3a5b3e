// The file area's copy of one file with its journal entry (FRMJFI) and the fetch of a folder's
// files (HENTJFI).

#include <string>

#include "data/forms/shared.h"
#include "data/integrity/helpers.h"
#include "docsearch/folders/area.h"
#include "docsearch/folders/folders.h"
#include "docsearch/folders/notices.h"
#include "docsearch/folders/links.h"
#include "rvdb/globals.h"
#include "runtime/base/collation.h"
#include "runtime/base/errors.h"
#include "runtime/base/paths.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"

namespace rvfolders {

using namespace rvdb;
using namespace rv::ui;

// Takes its parameters from globals: the file's path in GLO.BinFil1Navn, the customer in
// GLO.TMP_ID, the assignment in GLO.TMP_ID_1. OK hands the new name and the note to copyWithEntry,
// which makes the copy and its journal entry together. The loop ends on Avbryt or on a finished
// copy; after a refused name or a failed copy the window stays open with what was typed.
void FRMJFI() {
    if (GLO.ReadOnly == 1) {
        rvint::READONLYMESSAGE();
        return;
    }
    const std::string source = GLO.BinFil1Navn.clip();
    const long customer = static_cast<long>(rv::Dec(GLO.TMP_ID).toInt());
    const rv::Dec assignment(GLO.TMP_ID_1);
    // The parameters are in locals from here on, and the globals are emptied before the window
    // opens, so a later call cannot pick up values left by this one.
    GLO.BinFil1Navn = "";
    GLO.TMP_ID = 0;
    GLO.TMP_ID_1 = 0;
    // The folder keeps its closing backslash, so folder and name can be joined again as they
    // stand. X:\HUS\plan.ny.dwg gives the folder X:\HUS\, the type dwg and the suggested name KOPI
    // AV PLAN.NY, since the last dot decides. Without a backslash the folder is empty and the
    // whole text is the file name.
    const size_t cut = source.find_last_of('\\');
    const std::string folder = cut == std::string::npos ? std::string() : source.substr(0, cut + 1);
    const std::string file = source.substr(folder.size());
    const size_t dot = file.rfind('.');
    std::string type = dot == std::string::npos ? std::string() : file.substr(dot + 1);
    std::string name = rv::upperText("Kopi av " + (dot == std::string::npos ? file : file.substr(0, dot)));
    std::string note;
    std::string from = source;

    Window w("Kopier fil");
    w.mdiChild();
    w.field("Kopier fra:", from, "@s255").setReadOnly();
    Container& line = w.group("").sideBySide();
    Field& nameEntry = line.field("Nytt filnavn:", name, "@s100");
    line.entry(type, "@s10").setReadOnly();
    w.prompt("Beskrivelse:");
    w.textBox(note);
    Button& ok = w.button("OK").isDefault();
    Button& cancel = w.button("Avbryt");
    w.open();
    for (const Event& e : w.events()) {
        if (e.is(EventKind::OpenWindow)) w.select(nameEntry);
        if (e.accepted(cancel)) break;
        if (!e.accepted(ok)) continue;
        const std::string n = clipped(name);
        if (n.empty()) {
            tell("Filnavn er ikke angitt!");
            w.select(nameEntry);
            continue;
        }
        if (const char* why = bareNameRefusal(n)) {
            tell(why);
            w.select(nameEntry);
            continue;
        }
        const std::string subject = n + "." + clipped(type);
        // A copy in a sub-folder of the file area is linked by its path below the area.
        const std::string area = fileArea(assignment);
        const bool below = folder.size() > area.size() && rv::sameNameIgnoringCase(folder.substr(0, area.size()), area);
        const std::string link = (below ? rv::upperText(folder.substr(area.size())) : std::string()) + subject;
        // A name without a type is stored without the trailing dot.
        const std::string target = folder + (clipped(type).empty() ? n : subject);
        const FileCopy made = copyWithEntry(source, target, link, subject, customer, assignment, note);
        if (made.result == FileCopy::Exists) {
            tell(" En fil med dette navnet finnes fra før. | Angi et annet navn på den nye filen.");
            w.select(nameEntry);
            continue;
        }
        if (made.result == FileCopy::CopyFailed) {
            tell(" Kan ikke kopiere filen: " + rv::norwegianReason(made.error));
            continue;
        }
        if (made.result == FileCopy::WriteFailed) {
            tell(" Kopien ble ikke journalført, og er fjernet igjen (feil " + std::to_string(made.error) + ").");
            continue;
        }
        break;
    }
}

// Takes the assignment from GLO.TMP_ID_1 and fetches a chosen folder's files into that
// assignment's file area. An empty folder name or a No leaves the window open for another try,
// while a missing root or a folder that cannot be made ends it.
void HENTJFI() {
    if (GLO.ReadOnly == 1) {
        rvint::READONLYMESSAGE();
        return;
    }
    const rv::Dec assignment(GLO.TMP_ID_1);
    GLO.TMP_ID_1 = 0;
    std::string folder;
    Window w("Hent ");
    w.mdiChild();
    Container& line = w.group("").sideBySide();
    Field& entry = line.field("Hent fra mappe:", folder, "@s255");
    Button& pick = line.button("...");
    w.prompt("Denne funksjonen henter alle filer fra angitte mappe");
    Button& ok = w.button("OK").isDefault();
    Button& cancel = w.button("Avbryt");
    w.open();
    for (const Event& e : w.events()) {
        if (e.is(EventKind::OpenWindow)) w.select(entry);
        if (e.accepted(cancel)) break;
        if (e.accepted(pick)) {
            // An abandoned choice gives no value and leaves the typed folder as it was.
            if (auto chosen = rvforms::chooseFileOrFolder(folder, nullptr, true, "Velg mappe")) folder = *chosen;
            continue;
        }
        if (!e.accepted(ok)) continue;
        const std::string f = clipped(folder);
        if (f.empty()) {
            tell("Mappe er ikke angitt!");
            w.select(entry);
            continue;
        }
        if (!ask("Ønsker du å hente filer fra mappen " + f + " |og lage kopi av samtlige filer (også fra undermapper) ?", "MELDING"))
            continue;
        if (root().empty()) {
            tell("Mappe for plassering av 3D dokumenter/filer er ikke |angitt under Systemopplysninger");
            break;
        }
        std::string failed;
        // The assignment's folders are made before the fetch, which is given the file area as its
        // target.
        if (const int err = makeAssignmentFolders(assignment, &failed); err != 0) {
            tell(" Kan ikke opprette mappen " + failed + ": " + rv::norwegianReason(err));
            break;
        }
        std::vector<FetchFailure> failures;
        {
            // The list is declared outside this block so that the busy cursor object is gone
            // before the first failure is told.
            BusyCursor busy;
            failures = fetchFiles(rvforms::withBackslash(f), fileArea(assignment));
        }
        for (const FetchFailure& x : failures) tell(" Filen " + x.target + " " + x.reason + ".| Filen blir derfor ikke hentet.");
        break;
    }
}

}  // namespace rvfolders
