/*
 * Takes the program from the granted hand-over to its end and loads the values its other code
 * reads. startProgram() stores the grant first, because OPPSTARTWIN() takes the user number and
 * level from it. OPPSTARTWIN() reads the firm, card, login and rights rows while a waiting window
 * is up, then copies them into TIME, GLO and GLOP in one block. The halts for a zero user and a
 * missing login record come before that block.
 */
#include "time/start.h"

#include <string>

#include "core/lookups/settings_rows.h"
#include "data/integrity/by_name.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "runtime/base/errors.h"
#include "runtime/base/paths.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/threads.h"
#include "runtime/ui/window.h"
#include "time/parties.h"
#include "time/values.h"

namespace rvtime {

using namespace rvdb;
using rvlookup::SettingsRow;
namespace rowkind = rvlookup::rowkind;

void startProgram() {
    setStartGrant(rvhandover::takeStart("Time"));
    rvint::callByName("TIMEMAIN");
    // Runs once TIMEMAIN has returned, so the party tables last for the whole run.
    dropPartyTables();
}

void OPPSTARTWIN() {
    rvint::TableUse use{ANSKART, CCFFG, CCTTG, Opplysn};
    rv::ui::Window w("");
    w.setSize(155, 25);
    w.prompt("Henter oppstartsinformasjon. Vent litt...");
    w.open();
    rv::ui::BusyCursor busy;

    OPL.NR = "1";
    if (Opplysn.get(OPL.Nr_Key) != 0) {  // the stop box: end the program, or go on without the firm
        if (rv::ui::message(rv::errorText() + "|Avslutte programmet?", "Stop", rv::ui::Icon::Stop,
                            rv::ui::button::Yes | rv::ui::button::No) == rv::ui::button::Yes)
            rv::ui::halt(1);
    }
    const long user = startGrant().user;
    if (user == 0) {
        rv::ui::message(" Feil med INI-fil, kontakt systemkonsulent !");
        rv::ui::halt(1);
    }
    // A missing card is no reason to halt: `card` is then false and the name is left empty, unlike
    // the login record below.
    ANSKART.clearRecord();
    ANS.ANSATTNR = user;
    const bool card = ANSKART.get(ANS.ANSATT_KEY) == 0;
    CCFFG.clearRecord();
    CCF.ANSATTNR = user;
    if (CCFFG.get(CCF.Ansatt) != 0) {
        rv::ui::message("Feil med validering av passordnivå!");
        rv::ui::halt(1);
    }
    // Two rows belong to the user; the closing point is a single row shared system-wide.
    SettingsRow time(rowkind::TIMERIGHT, user), rights(rowkind::TRURIGHT, user), closed(rowkind::TRU, rvlookup::kSystemWide);
    time.read();
    rights.read();
    closed.read();
    CCTTG.clearRecord();
    {  // the program-wide values (this thread holds the runtime lock)
        GLOP.F = OPL;
        TIME.BEKUNDE = OPL.BEKUNDE;
        TIME.BEOPPDRAG = OPL.BEOPPDRAG;
        GLO.Bekunde = OPL.BEKUNDE;  // the terms the shared refusals name (an access list's)
        GLO.Beoppdrag = OPL.BEOPPDRAG;
        TIME.LogAns = user;
        TIME.GLO_Ansatt = user;
        TIME.GLO_Bruker = user;
        GLO.LogAns = user;
        // User 12 gets RV12.INI in the working folder.
        GLO.UserINI = rv::joinPath(rv::workingFolder(), "RV" + std::to_string(user) + ".INI");
        TIME.ANSNAVN = card ? ANS.ANSATTNAVN.clip() : std::string();
        TIME.GLO_Niva = startGrant().level;
        TIME.GLO_TimeRett = time.text("own");
        TIME.GLO_TruSaldo = static_cast<uint8_t>(rights.number("balances"));
        TIME.GLO_TruOppgjor = static_cast<uint8_t>(rights.number("settlement"));
        TIME.GLO_TruAar = static_cast<int16_t>(closed.number("year"));
        TIME.GLO_TruPeriode = static_cast<uint8_t>(closed.number("period"));
    }
    w.close();
}

}  // namespace rvtime
