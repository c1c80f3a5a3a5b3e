// "Eksport objekter": every object of the register, in id order, appended to a line file in the
// register's own format (line_file.h), written in code page 865 so that the standard imports read
// it back unchanged with their default character set.

#include <string>

#include "core/objects/line_file.h"
#include "core/objects/objects.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "data/integrity/user_files.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/report/run.h"
#include "runtime/ui/window.h"

namespace rvobjects {

using namespace rvdb;

// Asks for a file name in a dialog and streams the Objekt records through the report runner, one
// line per record. The result is false only when the file cannot be opened, which keeps the dialog
// up for another name. Lines that fail to write are counted and told at the end, and the dialog
// still closes.
bool EKSPOBJSTANDARD(const ExportSettings& settings) {
    std::string name = settings.fileName;
    // For "a.txt  " the last non-space is at 4, so the erase starts at 5; a name of spaces alone
    // gives npos, which plus one wraps to 0 and empties it.
    name.erase(name.find_last_not_of(' ') + 1);
    GLO.EXT_Filnavn = name;  // cut to its 150 characters
    if (!rvint::openUserFile(EXTFil.table(), rvint::FileUse::Write)) return false;
    rvint::TableUse use{EXTFil, Objekt};
    if (!use.ok()) return true;
    rv::storage::Table& file = EXTFil.table();
    rv::storage::Table& objects = Objekt.table();
    file.setLineEncoding(rv::storage::LineEncoding::Oem);
    objects.set(Objekt_Fields::IDKey);
    objects.readAhead(100);
    long failed = 0;
    rv::report::RecordFeed feed;
    feed.read = [&] { return objects.next(); };
    feed.readError = [](int) { rvint::STANDARDWARNING(35, "Objekt"); };
    feed.print = [&] {
        EXT.F.setAnsi(objectLine(OBJ));
        // A failed line does not stop the run: the next object is still tried.
        if (file.add() != 0) ++failed;
    };
    rv::report::RunOptions options;
    options.caption = "Processing Records";
    options.startText = "0% Completed";
    options.endText = "Process Completed";
    options.estimate = objects.records();
    options.perTick = 25;
    rv::report::run(feed, options);
    // The encoding stays on the table after the run, so it is set back here; the early returns
    // above come before it is switched.
    file.setLineEncoding(rv::storage::LineEncoding::Ansi);
    tellFailedWrites(failed);
    return true;
}

void EKSPORTOBJWIN() {
    ExportSettings settings;
    // The clock value varies the suggested name from one opening to the next.
    settings.fileName = GLOP.F.USER_KAT.clip() + "objekt" + std::to_string(rv::clockNow()) + ".txt";
    rv::ui::Window w("Eksport objekter");
    auto& entry = w.field("Filnavn: ", settings.fileName, "@s254");
    auto& ok = w.button("OK").isDefault();
    ok.setTip("Starter eksportrutinen");
    auto& cancel = w.button("Avbryt");
    cancel.setTip("Avbryter eksport");
    w.open();
    for (const rv::ui::Event& e : w.events()) {
        if (e.accepted(ok)) {
            if (settings.fileName.find_first_not_of(' ') == std::string::npos) {
                w.select(entry);
                continue;
            }
            if (!EKSPOBJSTANDARD(settings)) {  // told why: another name
                w.select(entry);
                continue;
            }
            w.close();
        } else if (e.accepted(cancel)) {
            w.close();
        }
    }
}

}  // namespace rvobjects
