// "Overføring Regnskap": the accounting system of the firm record, the proposed journal number
// and export file, and the Start button of the system's format. Each Start runs once per opening
// (it disables itself after its run); a system without a format shows no Start, only "Lukk". A file
// name that cannot be written (rvint::fileUsable) is told and Start waits for another.

#include <cstdlib>
#include <string>
#include <vector>

#include "core/lookups/counters.h"
#include "data/integrity/tableuse.h"
#include "data/integrity/user_files.h"
#include "invoicing/start/values.h"
#include "invoicing/transfer/transfer.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/storage/lineformat.h"
#include "runtime/ui/window.h"

namespace rvfakt {

using namespace rvdb;

namespace {

long asNumber(const std::string& text) { return std::strtol(text.c_str(), nullptr, 10); }

// JOURNR and FILNAVN as the opening proposes them.
void propose() {
    TRANSFER.FILNAVN = GLOP.F.EKSPORTFIL.clip().substr(0, 250);
    TRANSFER.OverfAar = rv::yearOf(rv::today());
    if (asNumber(GLOP.F.ANSATTSERIE.clip()) == 1) {
        ANS.ANSATTNR = static_cast<int32_t>(asNumber(FAKT.FaktPersonNr.clip()));
        const bool found = ANSKART.table().get(ANSKART_Fields::ANSATT_KEY) == 0;
        TRANSFER.JOURNR = found ? static_cast<int32_t>(ANS.ANSJNR) : 0;
        if (found && !ANS.ANSEXPFIL.blank()) TRANSFER.FILNAVN = ANS.ANSEXPFIL.clip();
        return;
    }
    OPL.NR = "1";
    Opplysn.table().get(Opplysn_Fields::Nr_Key);
    if (!GLO.CCN_Filename.clip().empty()) {
        std::string counter = rvlookup::GET_SYSCOUNT(rvlookup::counter::Journal, FAKT.CCN_ID, 0);
        counter.erase(counter.find_last_not_of(' ') + 1);
        if (counter != "x") {
            TRANSFER.JOURNR = static_cast<int32_t>(asNumber(counter));
            return;
        }
    }
    TRANSFER.JOURNR = OPL.SISTEJOURNALNR;
}

}  // namespace

void OVERFREGNSKAPWIN() {
    rvint::TableUse use{ANSKART, Opplysn};
    if (!use.ok()) return;
    propose();
    TransferValues& v = TRANSFER;
    const std::string system = GLOP.F.REGNSYST.clip();
    const TransferFormat* format = transferFormat(system);
    std::string formatName = format ? format->shownName : system;

    rv::ui::Window w("Overføring Regnskap");
    w.prompt("Overføring til");
    w.entry(formatName, "@s20").setReadOnly();
    auto& customers = w.option("Overf. " + rv::shownTerm(GLO.Bekunde) + " også ?", v.TESTNAVN);
    auto& yes = customers.choice("Ja", "Ja");
    customers.choice("Nei", "Nei");
    auto& assignments = w.check("Ovefør saker", v.OVERFBER);
    assignments.hide();
    w.prompt("Journalnr :");
    w.spin(v.JOURNR, "@n_6", rv::Dec(0), rv::Dec(9999999));
    auto& file = w.field("Fil Navn:", v.FILNAVN, "@s250");
    auto& all = w.check("Alle", v.OVERFALLE);
    // One Start button per format, all hidden; the firm's format shows its own.
    const char* starts[] = {"Standard", "Completo", "Rubicon", "VismaGlobal", "FACTS", "DI", "Nav1"};
    std::vector<rv::ui::Button*> buttons;
    for (const char* s : starts) {
        auto& b = w.button("&Start");
        b.setTip(std::string("Overfør til ") + transferFormat(s)->shownName);
        b.hide();
        buttons.push_back(&b);
    }
    auto& close = w.button("Lukk");
    rv::ui::Button* start = nullptr;
    if (format) {
        for (size_t i = 0; i < buttons.size(); ++i)
            if (std::string(starts[i]) == format->system) start = buttons[i];
        start->unhide();
        if (format->assignmentCheck) {
            assignments.setText("Overfør " + rv::shownTerm(GLO.Beoppdrag));
            assignments.unhide();
            v.OVERFBER = 1;
        }
        if (!format->customerOption) {
            customers.hide();
            all.hide();
        }
    }
    w.setStatusZones({0});  // what a Start did
    w.open();
    w.select(yes);
    for (const rv::ui::Event& e : w.events()) {
        if (start && e.accepted(*start)) {
            // Told before the run, which would fail only at its end; Start stays for another name.
            if (!rvint::fileUsable(v.FILNAVN, rvint::FileUse::Write)) {
                w.select(file);
                continue;
            }
            start->disable();  // one run per opening, for every format
            size_t written = 0;
            const auto outcome = runTransfer(*format, &written);
            w.setStatus(1, transferSummary(outcome, written, v.FILNAVN));
            w.display();
        } else if (e.accepted(close)) {
            w.close();
        }
    }
    GlobalResponse = 2;  // cancelled
}

}  // namespace rvfakt
