/*
 * Brings the program from its hand-over to a complete set of shared values. startProgram stores
 * the grant and calls RAPMAIN, whose frame runs RAPSTARTWIN. That function reads the firm's record
 * and the user's login record, and then fills RAP, GLOP and GLO. Each check that fails shows a
 * message and halts before any of these is written.
 */
#include "reports/rvrap/frame/start.h"

#include <cstdio>
#include <string>

#include "data/integrity/by_name.h"
#include "data/integrity/tableuse.h"
#include "reports/rvrap/selection/selection.h"
#include "rvdb/dictionary.h"
#include "runtime/base/dates.h"
#include "runtime/base/errors.h"
#include "runtime/base/paths.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/threads.h"
#include "runtime/ui/window.h"

namespace rvrap {

using namespace rvdb;

void startProgram() {
    // The grant must be stored before RAPMAIN runs, because RAPSTARTWIN takes the user and his
    // level from startGrant().
    setStartGrant(rvhandover::takeStart("Rvrap"));
    rvint::callByName("RAPMAIN");
}

std::string helperTableName(const char* prefix, long user) {
    char digits[16];
    // Pads to four digits and keeps the last four: with the prefix HJP2, user 42 gives HJP20042
    // and user 12345 gives HJP22345.
    std::snprintf(digits, sizeof digits, "%04ld", user % 10000);
    return std::string(prefix) + digits;
}

void RAPSTARTWIN() {
    rvint::TableUse use{CCFFG, Opplysn};
    rv::ui::Window w("");
    w.setSize(155, 25);
    w.prompt("Henter oppstartsinformasjon. Vent litt...");
    w.open();
    rv::ui::BusyCursor busy;

    // Clearing first means that the key set next is the only value left in the record buffer
    // before the read.
    Opplysn.clearRecord();
    OPL.NR = "1";
    if (Opplysn.get(OPL.Nr_Key) != 0) {  // the runtime's stop message with the error's code
        rv::ui::message("Feil " + std::to_string(rv::errorCode()) + ": " + rv::errorText(), "Stop", rv::ui::Icon::Stop);
        rv::ui::halt(1);
    }
    // The user and his level come from the frame's hand-over, not from a file he can edit.
    const long user = startGrant().user;
    if (user == 0) {
        rv::ui::message(" Feil med INI-fil, kontakt systemkonsulent !");
        rv::ui::halt(1);
    }
    CCFFG.clearRecord();
    CCF.ANSATTNR = user;
    if (CCFFG.get(CCF.Ansatt) != 0) {
        rv::ui::message("Feil med validering av passordnivå!");
        rv::ui::halt(1);
    }
    const std::string hjp2 = helperTableName("HJP2", user), hjp5 = helperTableName("HJP5", user),
                      hjp6 = helperTableName("HJP6", user);
    // The selection is filled in a local copy and assigned to RAP in one step below.
    Selection s = startValues(rv::today());
    s.FIRMA = OPL.FIRMA.clip().substr(0, 40);
    s.BEKUNDE = OPL.BEKUNDE.clip();
    s.BEOPPDRAG = OPL.BEOPPDRAG.clip();
    s.BEARKIV = OPL.BEARKIV.clip();
    s.BRUK_BUDSJETT = OPL.BRUK_BUDSJETT.clip();
    s.RAKUNDE_PROMPT = s.BEKUNDE.clip() + ":";
    s.RAOPPDRAG_PROMPT = s.BEOPPDRAG.clip() + ":";
    s.BRUKERNR = user;
    // The level the user logged in with; none counts as the restricted one.
    s.NIVA = startGrant().level == 2 ? 2 : 1;
    {  // the program-wide values (this thread holds the runtime lock)
        RAP = s;
        GLOP.F = OPL;
        GLO.Bekunde = OPL.BEKUNDE;
        GLO.Beoppdrag = OPL.BEOPPDRAG;
        GLO.LogAns = user;
        GLO.UserINI = rv::joinPath(rv::workingFolder(), "RV" + std::to_string(user) + ".INI");
        GLO.HJP2_Filename = hjp2;
        GLO.HJP5_Filename = hjp5;
        GLO.HJP6_Filename = hjp6;
    }
    w.close();
}

}  // namespace rvrap
