// The open history of one document: who opened it and when, the latest opening first (one row per
// person, the log keeps each person's latest opening).

#include <cstdint>
#include <string>
#include <vector>

#include "core/templates/templates.h"
#include "data/forms/browse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"

namespace rvtemplates {

using namespace rvdb;
using namespace rvforms;

namespace {

// The document whose openings the window shows, taken from GLO:TMP_ID as it starts.
thread_local rv::Dec activeDocument;

}  // namespace

const BrowseDecl& openHistoryBrowse() {
    static const BrowseDecl d = [] {
        BrowseDecl b(DOKOPEN, "DOKHIST", "Dokument oversikt");
        b.tabs = {BrowseTab("", "DOP:HistorikkKey", Locator::None, Stops::Number)};
        // The condition is what keeps the other documents' openings out: without it, nothing.
        b.where = "\"DOKTELLER\" = ?";
        b.whereParams = [] { return std::vector<rv::storage::SqlValue>{int64_t{activeDocument.toInt()}}; };
        b.emptyWithoutCondition = true;
        b.joins = {{Tansatt, "TAN:ANSATT_KEY", {{0, "DOP:ENDRETAV"}}, false}};
        b.columns = {{"DOP:ENDRETDATO", "Dato", "@d6.B", 44, rv::ui::Align::Right},
                     {"DOP:ENDRETKL", "Kl.", "@t1", 24, rv::ui::Align::Right},
                     {"TAN:ANSATTNAVN", "Av", "@s40", 160}};
        b.showOnly();
        return b;
    }();
    return d;
}

void DOKHIST() {
    activeDocument = rv::Dec(GLO.TMP_ID);
    GLO.TMP_ID = rv::Dec(0);
    GlobalRequest = 0;
    runBrowse(openHistoryBrowse());
    GlobalResponse = 2;
}

}  // namespace rvtemplates
