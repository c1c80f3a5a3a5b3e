// The import of standing on-account lines into the person's drafts (DANN_AKONTOKLADD): one draft
// per picked assignment, from the assignment's first on-account line (AKO:OPPDRAG_KEY, then the
// order the lines were added in), with the opening text line, the on-account line and the fee line,
// gathered in memory and written by the basis's draft writer in one transaction: a failure leaves
// the person's old drafts. A pick whose first line is not its own, or whose customer or assignment
// is missing, is passed over and named. The picks reached leave the pick list with the write; those
// a cancelled run did not reach stay for the next one.

#include <string>
#include <vector>

#include "data/integrity/tableuse.h"
#include "invoicing/onaccount/onaccount.h"
#include "invoicing/start/values.h"
#include "rvdb/dictionary.h"
#include "runtime/base/dates.h"
#include "runtime/base/errors.h"
#include "runtime/base/text.h"
#include "runtime/storage/table.h"

namespace rvfakt {

using namespace rvdb;
using rv::Dec;
using rv::storage::Table;

namespace {

// The assignment's first on-account line, its assignment and its customer into the buffers; false
// when one of them is missing.
bool readPick(const Dec& assignment) {
    AKONTO.clearRecord();
    AKO.OPPDRAG = assignment;
    if (AKONTO.table().setFrom(AKONTO_Fields::OPPDRAG_KEY) != 0) return false;
    if (AKONTO.next() != 0 || Dec(AKO.OPPDRAG) != assignment) return false;
    OPPDRAG.clearRecord();
    OPP.OPPDRAGNR = assignment;
    if (OPPDRAG.get(OPPDRAG_Fields::OPPDRAG_KEY) != 0) return false;
    KUNKART.clearRecord();
    KUN.KUNDENUMMER = AKO.KUNDE;
    return KUNKART.table().getKept(KUNKART_Fields::KUNDENR_KEY) == 0;  // a customer has many assignments
}

// The draft of the line in AKONTO's buffer, with its assignment and customer in theirs.
GatheredDraft draftOf(const OnAccountRun& run, const RunSettings& settings) {
    GatheredDraft d;
    HODEKART_Fields& h = d.head;
    const Dec date = run.invoiceDate.isZero() ? Dec(static_cast<long>(rv::today())) : run.invoiceDate;
    h.KUNDE = AKO.KUNDE;
    h.DATO = date;
    h.KUNDENVN = KUN.KUNDENAVN.clip();
    h.KUNDEKORTNVN = AKO.KUNDEKORT.clip();
    h.FORFALL = !run.dueDate.isZero() ? run.dueDate : date + Dec(static_cast<long>(KUN.KUNFDAGER));
    h.MERKET = rv::firstCharacters(Dec(OPP.OPPDRAGNR).toString() + " " + OPP.OPPDRAGTXT.clip(), 45);
    h.ATTN = !AKO.ATTN.clip().empty() ? AKO.ATTN.clip() : OPP.OPPATTN.clip();
    h.KREFAKT = "Faktura";
    h.STATUS = "A";
    const auto invoicePostCode = Dec::parse(OPP.OPPFAPONR.clip());
    if (invoicePostCode && !invoicePostCode->isZero()) {
        assignmentAddress(h);
    } else {
        customerAddress(h, run.fAdr);
        h.MERKET = rv::firstCharacters(run.mark, 45);
    }
    d.opening = !rv::firstCharacters(run.firstLine, 50).empty();
    GatheredLine g;
    LINJEKAR_Fields& l = g.line;
    l.KUNDE = h.KUNDE;
    l.VARENR = AKO.VARENR;
    l.BESKRIVELSE = AKO.BESKRIVELSE.clip();
    l.ANTALL = AKO.ANTALL;
    l.SATS = AKO.SATS;
    l.RABATT = AKO.RABATT;
    l.BELOP = AKO.BELOP;
    l.MVA = AKO.MVA.clip();
    l.MVAPROS = AKO.MVA.clip() == "Ja" ? settings.vatPercent : Dec(0);
    l.OPPDRAG = AKO.OPPDRAG;
    d.lines.push_back(std::move(g));
    if (settings.fee == 2) d.feeSum = (Dec(AKO.BELOP) * settings.feePercent / Dec(100)).rounded(2);
    return d;
}

}  // namespace

OnAccountResult importOnAccount(const OnAccountRun& run, const RunSettings& settings, const Driver& drive) {
    GuardCount busy(workFilesInUse);
    OnAccountResult result;
    rvint::TableUse use{Imphjp, AKONTO, KUNKART, OPPDRAG, VAREKART};
    if (!use.ok()) {
        result.failed = "Errorkoden er : " + std::to_string(rv::errorCode());
        return result;
    }
    std::vector<Dec> picks;
    Table& imp = Imphjp.table();
    imp.set(Imphjp_Fields::Oppdrag_Key);
    int rc;
    while ((rc = imp.next()) == 0) picks.push_back(Dec(IMP.OPPDRAGNR));
    if (rc != rv::err::RecordNotAvailable) {
        result.failed = "Errorkoden er : Imphjp " + std::to_string(rc);
        return result;
    }
    RunChoice choice;
    choice.onAccount = true;
    choice.firstLine = run.firstLine;
    DraftSet set(choice, settings);
    std::vector<Dec> reached;
    (drive ? drive : Driver(everyItem))(static_cast<long>(picks.size()), [&](long i) {
        reached.push_back(picks[i]);
        if (!readPick(picks[i])) {
            result.passedOver.push_back(static_cast<long>(picks[i].toInt()));
            return;
        }
        set.add(draftOf(run, settings));
        ++result.drafts;
    });
    AlsoWrite also;
    also.tables = {&imp};
    also.write = [&] {
        // Every pick reached: the list goes whole, in one statement.
        if (reached.size() == picks.size()) return imp.empty();
        for (const Dec& a : reached) {
            Imphjp.clearRecord();
            IMP.OPPDRAGNR = a;
            if (const int code = imp.get(Imphjp_Fields::Oppdrag_Key); code != 0) return code;
            if (const int code = imp.erase(); code != 0) return code;
        }
        return 0;
    };
    result.failed = writeDrafts(set, settings, {}, also);
    if (!result.failed.empty()) result.drafts = 0;
    return result;
}

}  // namespace rvfakt
