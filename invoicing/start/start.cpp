#include "invoicing/start/start.h"

#include "data/integrity/by_name.h"
#include "invoicing/start/person.h"
#include "rvdb/dictionary.h"

namespace rvfakt {

using namespace rvdb;

namespace {
rvhandover::StartGrant granted;
}

const rvhandover::StartGrant& startGrant() { return granted; }
void setStartGrant(const rvhandover::StartGrant& grant) {
    granted = grant;
    GLO.ReadOnly = grant.readOnly ? 1 : 0;
}

void startProgram() {
    setStartGrant(rvhandover::takeStart("Fakt"));
    rvint::callByName("FAKTMAIN");
    givePersonBack();
}

}  // namespace rvfakt
