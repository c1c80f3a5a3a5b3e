#include "time/parties.h"

#include <string>
#include <vector>

#include "core/assignments/rules/kept_buffer.h"
#include "data/forms/shared.h"
#include "data/integrity/access.h"
#include "data/integrity/helpers.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "runtime/base/dates.h"
#include "runtime/base/errors.h"
#include "runtime/storage/table.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"
#include "time/values.h"

namespace rvtime {

using namespace rvdb;
using rvtimelines::detail::KeptBuffer;

namespace {
std::vector<std::string> named;  // every table name of this program run (under the runtime lock)
}

void newPartyTable() {
    // Never the name of the run before, also twice within one hundredth of a second.
    const std::string before = GLO.TmpTilNavn.clip();
    for (int32_t clock = rv::clockNow();; ++clock) {
        GLO.TmpTilNavn = "TTIL" + std::to_string(static_cast<long>(TIME.LogAns)) + std::to_string(clock) + ".TMP";
        if (GLO.TmpTilNavn.clip() != before) break;
    }
    named.push_back(GLO.TmpTilNavn.clip());
}

void ensurePartyTable() {
    if (GLO.TmpTilNavn.blank()) newPartyTable();
}

int buildPartyTable() {
    ensurePartyTable();
    rvint::TableUse use{TMP_TIL, TILKUNDE, OPPDRAG, KUNKART};
    if (TMP_TIL.table().records() > 0) return 0;
    KeptBuffer assignment(OPPDRAG.table()), customer(KUNKART.table());
    rv::ui::BusyCursor busy;
    rv::ui::Window w("Danning grunnlag");
    w.prompt("Danner søkegrunnlag parter");
    w.prompt("Vent litt...");
    w.open();
    int added = 0;
    // The rows in one transaction: the table is this run's own, and nothing inside waits for the user.
    const bool inTransaction = rv::storage::beginTransaction({&TMP_TIL.table()}) == 0;
    // The parties of the assignments the user may open only: the database reads their access
    // lists with the walk. The run is the user's, so the table built once holds for the run.
    const rvint::WalkOnly openable(TILKUNDE.table(), rvint::openableByUser(rvint::AccessOwner::Assignment, TILKUNDE.table(),
                                                                             TILKUNDE.def().fieldIndex("OPPDRAGNR")));
    TILKUNDE.table().clearRecord();
    TIL.KUNDENUMMER = 0;
    if (openable.ok()) TILKUNDE.table().setFrom(TILKUNDE_Fields::Key_Kunde);
    // The walk comes in customer order: a customer's parties follow one another, and its record is
    // read once for them all (it stays in the buffer: nothing else reads KUNKART here).
    long customerRead = -1;
    bool customerFound = false;
    for (;;) {
        const int r = openable.ok() ? TILKUNDE.table().next() : rv::err::FileNotOpen;
        if (r == rv::err::RecordNotAvailable) break;
        if (r != 0) {
            rvint::STANDARDWARNING(35, "TILKUNDE");
            added = -1;
            break;
        }
        if (TIL.OPPDRAGNR == 0) continue;
        OPPDRAG.table().clearRecord();
        OPP.OPPDRAGNR = static_cast<long>(TIL.OPPDRAGNR);
        if (OPPDRAG.table().get(OPPDRAG_Fields::OPPDRAG_KEY) != 0 || OPP.OPPSTATUS != "A") continue;
        if (static_cast<long>(TIL.KUNDENUMMER) != customerRead) {
            customerRead = static_cast<long>(TIL.KUNDENUMMER);
            KUNKART.table().clearRecord();
            KUN.KUNDENUMMER = customerRead;
            customerFound = KUNKART.table().get(KUNKART_Fields::KUNDENR_KEY) == 0;
        }
        if (!customerFound) continue;
        TMP_TIL.table().clearRecord();
        TTIL.TILKUNDE = static_cast<long>(TIL.KUNDENUMMER);
        TTIL.TILOPPDRAG = std::to_string(static_cast<long>(TIL.OPPDRAGNR));
        TTIL.TILSORT = KUN.KUNDESORT.clip();
        TTIL.OPPANSVAR = static_cast<long>(OPP.OPPANSVAR);
        if (rvint::addWithFreshId(TMP_TIL.table(), TMP_TIL_Fields::TTIL_IDKey, [] { TTIL.ID = rvforms::newGuid(); }) == 0)
            ++added;
    }
    if (inTransaction && rv::storage::commitTransaction() != 0) {
        rv::storage::rollbackTransaction();
        added = -1;
    }
    w.close();
    return added;
}

void dropPartyTables() {
    const std::string current = GLO.TmpTilNavn.clip();
    for (const std::string& name : named) {
        GLO.TmpTilNavn = name;
        TMP_TIL.table().close();
        TMP_TIL.table().removeFile();
    }
    named.clear();
    GLO.TmpTilNavn = current;
}

}  // namespace rvtime
