/*
 * Stores the hand-over's grant before FAKTMAIN runs, because code such as the wizard reads it
 * later through startGrant.
 */
#include "invoicing/start/start.h"

#include "data/integrity/by_name.h"
#include "invoicing/start/person.h"
#include "rvdb/dictionary.h"

namespace rvfakt {

using namespace rvdb;

void startProgram() {
    setStartGrant(rvhandover::takeStart("Fakt"));
    rvint::callByName("FAKTMAIN");
    givePersonBack();
}

}  // namespace rvfakt
