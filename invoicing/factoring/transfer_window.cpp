// "Overføring av fakturadata": the journal range (from the last journal number of the series in
// use), the company (every company marked for use but id 1) and the file; "&Start" runs the export
// and closes the window, or tells a file name that cannot be written and stays on it.

#include <cstdlib>
#include <string>
#include <vector>

#include "data/integrity/tableuse.h"
#include "data/integrity/user_files.h"
#include "invoicing/factoring/factoring_file.h"
#include "invoicing/factoring/transfer.h"
#include "invoicing/start/values.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/storage/table.h"
#include "runtime/ui/window.h"

namespace rvfakt {

using namespace rvdb;

// ANSATTSERIE chooses the series. With "1" the number comes from the employee row whose key is
// FaktPersonNr, and 0 is given when that row cannot be read; with another value the firm's number
// is given without a table read. The lookup uses ANSKART's shared record buffer.
long lastJournalNumber() {
    if (GLOP.F.ANSATTSERIE.clip() == "1") {
        const std::string person = FAKT.FaktPersonNr.clip();
        // strtol gives 0 for blank or non-numeric text, so such a person number looks up employee
        // 0 instead of stopping here.
        ANS.ANSATTNR = static_cast<int32_t>(std::strtol(person.c_str(), nullptr, 10));
        return ANSKART.table().get(ANSKART_Fields::ANSATT_KEY) == 0 ? static_cast<long>(ANS.ANSJNR) : 0;
    }
    return GLOP.F.SISTEJOURNALNR;
}

// The rows are copied out, since each read moves the one buffer FAC. A filter that cannot be set
// gives an empty list, and the window then opens with no company to choose.
std::vector<OfferedCompany> offeredCompanies() {
    std::vector<OfferedCompany> offered;
    rv::storage::Table& t = Factor.table();
    if (t.setFilter("ID <> ? AND VISES = ?", {int64_t{1}, int64_t{1}}) != 0) return offered;
    t.set(Factor_Fields::Key_ID);
    while (t.next() == 0) offered.push_back({FAC.ID, FAC.NAVN.clip(), FAC.FILNAVN.clip()});
    t.setFilter("");
    return offered;
}

// FACTORING is reset first and filled in stages: the range on opening, the company when one is
// chosen, the file name and the edited range on "&Start". DANN_FACTFIL takes no arguments, so
// these values have to be in place before it is called.
void OVERFFACTWIN() {
    rvint::TableUse use{ANSKART, Factor};
    if (!use.ok()) return;
    FactoringValues& run = FACTORING;
    run = {};
    run.fromJournal = run.toJournal = lastJournalNumber();
    const std::vector<OfferedCompany> offered = offeredCompanies();

    rv::Long from = static_cast<int32_t>(run.fromJournal), to = static_cast<int32_t>(run.toJournal);
    std::string chosen;
    std::string fileName;
    rv::ui::Window w("Overføring av fakturadata");
    w.prompt("Denne rutinen vil lese alle fakturaer for valgte journaler");
    w.prompt("og produsere en fil som kan sendes til factoring selskapet.");
    w.field("Fra Journal Nr:", from, "@n_10.0");
    w.field("Til Journal Nr:", to, "@n_10.0");
    w.prompt("Fact.selskap:");
    auto& list = w.dropList(chosen);
    list.setTip("Velg hvilket fact.selskap man skal eksportere til");
    for (const OfferedCompany& c : offered) list.row({c.name}, std::to_string(c.id));
    auto& file = w.field("Path/filnavn:", fileName, "@s255");
    auto& start = w.button("&Start");
    start.setTip("Begynner eksport av fakt.data");
    start.disable();
    auto& close = w.button("&Lukk");
    w.open();
    for (const rv::ui::Event& e : w.events()) {
        if (e.accepted(list) || e.newSelection(list)) {
            for (const OfferedCompany& c : offered)
                if (std::to_string(c.id) == chosen) {
                    run.company = c.id;
                    FAC.ID = static_cast<int32_t>(c.id);
                    // The company is read again, which puts its row in FAC; the name fetched when
                    // the window opened serves only when this read fails.
                    fileName = Factor.table().get(Factor_Fields::Key_ID) == 0 ? FAC.FILNAVN.clip() : c.fileName;
                }
            start.enable(run.company != 0);
            w.display();
        } else if (e.accepted(start)) {
            if (!rvint::fileUsable(fileName, rvint::FileUse::Write)) {  // told: the window asks for another name
                w.select(file);
                continue;
            }
            // The range is copied back here because the user may have changed both fields since
            // the window opened.
            run.fromJournal = from;
            run.toJournal = to;
            run.fileName = fileName;
            DANN_FACTFIL();
            w.close();
        } else if (e.accepted(close)) {
            w.close();
        }
    }
}

}  // namespace rvfakt
