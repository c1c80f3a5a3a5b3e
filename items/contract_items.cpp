// The items of a contract: every item, newest first, to link one to the contract ("&Velg"), a new
// item made on the spot ("&Ny"); and the delete of a link. A link is never changed.

#include <string>

#include "data/forms/browse.h"
#include "data/forms/fieldvalue.h"
#include "data/forms/shared.h"
#include "data/integrity/helpers.h"
#include "data/integrity/messages.h"
#include "data/integrity/ri_routines.h"
#include "data/integrity/tableuse.h"
#include "items/items.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/errors.h"
#include "runtime/ui/backend.h"

namespace rvitems {

using namespace rvdb;
using namespace rvforms;
using namespace rv::ui;

namespace {

// "&Velg" on an empty list: there is no item to link (a link to item 0 would pass the numbering's
// check and print blank).
constexpr const char* kNoItem = "Ingen gjenstand er valgt.";

// The link of the highlighted item, with a fresh id drawn again while another link holds it; false
// when it was refused (told).
bool linkChosen(bool hasRow) {
    if (GLO.ReadOnly == 1) {
        rvint::READONLYMESSAGE();
        return false;
    }
    if (!hasRow || rv::Dec(ITM.ID).isZero()) {
        message(kNoItem, "MELDING", Icon::Information, button::Ok);
        return false;
    }
    ITO.ITM_ID = ITM.ID;
    ITO.REGDATE = rv::today();
    ITO.REGBY = GLO.LogAns;
    rv::storage::Table& t = ITOPP.table();
    const int rc = rvint::addWithFreshId(t, ITOPP_Fields::IDKey, [] { ITO.ID = newGuid(); });
    if (rc == 0) return true;
    if (rc == rv::err::DuplicateKey) {
        // The item is linked to this contract already, unless every id drawn was taken.
        const RecordImage mine = RecordImage::of(t);
        const bool linked = t.get(ITOPP_Fields::UnikKey) == 0;
        mine.restore(t);
        rvint::STANDARDWARNING(24, linked ? "ITO:UnikKey" : "ITO:IDKey");
    } else {
        rvint::STANDARDWARNING(14);
    }
    return false;
}

// The delete of the link in the buffer, confirmed with message 32; a failure asks message 18.
int deleteLink() {
    if (rvint::STANDARDWARNING(32) != button::Ok) return 2;
    for (;;) {
        int rc;
        {
            BusyCursor busy;
            rc = rvint::RIDELETE_ITOPP();
        }
        if (rc == 0) return 1;
        if (rvint::STANDARDWARNING(18) != button::Yes) return 2;
    }
}

}  // namespace

const BrowseDecl& contractItems() {
    static const BrowseDecl d = [] {
        BrowseDecl b(ITEMS, "UPDATEITOPP", "Ny");
        b.tabs = {{"", "ITM:RegDateKey", Locator::None, Stops::Fixed}};
        b.columns = {{"ITM:NR", "Nr/ref", "@s20", 80},
                     {"ITM:NAME", "Beskrivelse", "@s60", 160},
                     {"ITM:REGDATE", "Reg.dato", "@d6.B", 40, Align::Right}};
        b.rowFields = {"ITM:ID", "ITM:REGBY", "ITM:STATUS"};
        b.change = false;
        b.remove = false;
        b.selectFromStart = true;
        b.popupText = [](bool, bool) { return std::string("&Ny"); };
        b.form = UPDATEITEMS;
        b.alsoOpens = {ITOPP};
        return b;
    }();
    return d;
}

void UPDATEITOPP() {
    const int request = GlobalRequest;
    GlobalRequest = 0;
    GlobalResponse = 2;
    if (GLO.ReadOnly == 1 && (request == 1 || request == 3)) {
        rvint::READONLYMESSAGE();
        return;
    }
    rvint::TableUse use{ITEMS, ITOPP};
    if (request == 1) {
        ITO.ITK_ID = static_cast<long>(rv::Dec(GLO.TMP_ID).toInt());
        ITO.OPPNR = GLO.TMP_ID_1;
    }
    GLO.TMP_ID = 0;
    GLO.TMP_ID_1 = 0;
    if (!use.ok()) return;
    int answer = 2;
    if (request == 3) {
        answer = deleteLink();
    } else if (request == 2) {
        rvint::STANDARDWARNING(20);
    } else if (request == 1) {
        const RecordImage atOpen = RecordImage::of(ITOPP.table());
        bool linked = false;
        BrowseDecl d = contractItems();
        d.choose = [&](bool hasRow) { return linked = linkChosen(hasRow); };
        // After a failed link the record differs from the one the window began with.
        d.mayClose = [&] { return linked || atOpen.sameAs(ITOPP.table()) || rvint::STANDARDWARNING(23) != button::No; };
        GlobalRequest = 4;
        runBrowse(d);
        answer = linked ? 1 : 2;
    }
    GlobalRequest = 0;
    GlobalResponse = answer;
}

}  // namespace rvitems
