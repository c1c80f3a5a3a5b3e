/*
 * Gives the entry forms their common declaration, their notices and their way into the line store.
 * It works on the shared buffers TRA and OPP and on the TIME globals, so the caller loads the
 * right records first. A write the store refuses is told to the user here and comes back as
 * kAddTold, while other return codes pass through unchanged.
 */
#include "time/entry_common.h"

#include "core/assignments/rules/line_rules.h"
#include "data/integrity/access.h"
#include "rvdb/dictionary.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/control.h"
#include "time/values.h"

namespace rvtime {

using namespace rvdb;
namespace tl = rvtimelines;
using rv::ui::Icon;

void lockedNotice(const std::string& text) { rv::ui::message(text, "MELDING", Icon::Exclamation); }

void takePreviousText() {
    if (TRA.TRATXT.clip() == ",") TRA.TRATXT = TIME.GLO_ForrigeTekst;
    // Runs for each accepted text: with "Reise" remembered, a "," turns into "Reise" and stays
    // remembered, while an empty text empties the memory.
    TIME.GLO_ForrigeTekst = TRA.TRATXT;
}

bool assignmentTakesLines() {
    const char* said = OPP.OPPSTATUS == "P" ? " er satt passivt, og kan ikke benyttes !"
                       : OPP.OPPSTATUS == "F" ? " er arkivert, og kan ikke benyttes !"
                                              : nullptr;
    if (said) {
        rv::ui::message(rv::shownTerm(TIME.BEOPPDRAG) + said, "M E R K !", Icon::Exclamation);
        return false;
    }
    // Access is asked only once the status has passed, so a passive or archived assignment gives
    // one message and not two.
    return rvint::openOrTell(rvint::AccessOwner::Assignment, rv::Dec(OPP.OPPDRAGNR), OPP.OPPANSVAR);
}

rvforms::FormDecl lineFormDecl(const char* name, const char* title) {
    rvforms::FormDecl f(TRAKART, name, title, title);
    f.keys = {{"TRA:KEY_ID", "Etter ID"}};
    f.joins = {{ARTKART, "ART:ARTNR_KEY", {{0, "TRA:TRAARBART"}}}, {KUNKART, "KUN:KUNDENR_KEY", {{0, "TRA:TRAKUNDE"}}}};
    f.ditto = rvforms::DittoScope::Thread;
    f.alsoOpens = {ANSKART, OAMATRIS, OPPART, OPPDRAG, TRANTEXT, TRA_Oppslag, Utjevn, Opplysn, tl::TRASERIE};
    return f;
}

namespace {

int told(tl::Refusal r, const std::function<void()>& focus) {
    if (r == tl::Refusal::ClosedPeriod) {
        rv::ui::beep();
        rv::ui::message(tl::refusalText(r), "MELDING", Icon::Information);
    } else {
        rv::ui::message(tl::refusalText(r), "ADVARSEL", Icon::Exclamation);
    }
    // The delete passes no focus function, and calling an empty std::function would throw.
    if (focus) focus();
    return rvforms::kAddTold;
}

}  // namespace

int addThroughStore(const tl::LineExtras& extras, const std::function<void()>& focus) {
    tl::Refusal refused;
    const int rc = tl::addLine(extras, refused);
    return rc == tl::kRefused ? told(refused, focus) : rc;
}

int updateThroughStore(const tl::LineExtras& extras, const std::function<void()>& focus) {
    tl::Refusal refused;
    const int rc = tl::updateLine(extras, 0, refused);
    return rc == tl::kRefused ? told(refused, focus) : rc;
}

int deleteThroughStore() {
    tl::Refusal refused;
    const int rc = tl::deleteLine(refused);
    return rc == tl::kRefused ? told(refused, nullptr) : rc;
}

}  // namespace rvtime
