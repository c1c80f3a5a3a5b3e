/*
 * Numbers new draft rows from the last row of an id key, and tests the links between the four
 * draft tables. The row buffers are shared globals, so the lookups of the highest reference and
 * distribution ids copy the buffer first and put it back. The link check reads heads and lines
 * into maps in memory and then tests distribution rows and references against them, so the order
 * of its reads has to stay.
 */
#include "invoicing/records/draft_rules.h"

#include <map>

#include "data/integrity/helpers.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "runtime/storage/table.h"

namespace rvfakt {

using namespace rvdb;
using rv::Dec;

namespace {

// The last row of `t` in the order of `key` read into its buffer: 0, or the read's error (33 on an
// empty table).
int readLast(rv::storage::Table& t, int key) {
    // After set with only a key, one step back lands on the highest entry, so no scan is needed.
    if (const int rc = t.set(key); rc != 0) return rc;
    return t.previous();
}

std::string number(const Dec& d) { return d.toString(); }

}  // namespace

long highestDraftNumber() {
    rvint::TableUse use{Hode};
    if (!use.ok()) return 0;
    return readLast(Hode.table(), Hode_Record::KEY_ORDRE) == 0 ? static_cast<long>(HOD1.ORDRE) : 0;
}

long nextDraftNumber() { return highestDraftNumber() + 1; }

long highestLineId() {
    rvint::TableUse use{Linje};
    if (!use.ok()) return 0;
    return readLast(Linje.table(), Linje_Record::KEY_ID) == 0 ? static_cast<long>(LIN1.LIN_ID) : 0;
}

long nextLineId() { return highestLineId() + 1; }

Dec highestReferenceId() {
    rvint::TableUse use{TRAOPD};
    if (!use.ok()) return 0;
    // The read below overwrites TRD, which addReference's caller has already filled; the copy goes
    // back whether or not a row was found.
    const TRAOPD_Fields kept = TRD;
    const Dec highest = readLast(TRAOPD.table(), TRAOPD_Fields::TRD_IDKey) == 0 ? Dec(TRD.ID) : Dec(0);
    TRD = kept;
    return highest;
}

Dec highestDistributionId() {
    rvint::TableUse use{KontLin};
    if (!use.ok()) return 0;
    const KontLin_Fields kept = KONT;
    const Dec highest = readLast(KontLin.table(), KontLin_Fields::KONT_IDKey) == 0 ? Dec(KONT.KONT_ID) : Dec(0);
    KONT = kept;
    return highest;
}

int addDistributionRow() {
    rvint::TableUse use{KontLin};
    if (!use.ok()) return 1;
    // The lambda sets KONT_ID alone, so the caller's other fields stay as filled when another id
    // is drawn.
    return rvint::addWithFreshId(KontLin.table(), KontLin_Fields::KONT_IDKey,
                                 [] { KONT.KONT_ID = Dec::parse(rvint::SET_GUID()).value_or(Dec(0)); });
}

int addReference() {
    rvint::TableUse use{TRAOPD};
    if (!use.ok()) return 1;
    // Relies on highestReferenceId restoring TRD: only the id changes here. With 41 as the highest
    // id, the row gets 42.
    TRD.ID = highestReferenceId() + Dec(1);
    return TRAOPD.table().add();
}

// Rounding comes once, at the end, so no earlier rounding can shift the last øre. Rate 1250.50,
// quantity 1.5 and discount 10 give 1875.75 × 90 / 100 = 1688.175, stored as 1688.18.
Dec lineAmount(const Dec& rate, const Dec& quantity, const Dec& discountPercent) {
    // rate × quantity × (100 − discount) / 100: the product is exact, the one division by 100 too.
    return (rate * quantity * (Dec(100) - discountPercent) / Dec(100)).rounded(2).withScale(2);
}

namespace {

// The reference in TRAOPD's buffer is one the draft form kept for posting to write off when it
// deleted its line: amount 0 under −the number of an existing draft.
bool writtenOff(const std::map<long, long>& heads) {
    // With draft 12 present, REF −12 at amount 0 passes; REF −12 at 50.00, or REF −13 without a
    // draft 13, does not.
    const long ref = static_cast<long>(TRD.REF);
    return ref < 0 && heads.count(-ref) != 0 && Dec(TRD.BELOP).isZero();
}

}  // namespace

std::vector<BrokenLink> brokenDraftLinks() {
    using Kind = BrokenLink::Kind;
    std::vector<BrokenLink> out;
    rvint::TableUse use{HODEKART, LINJEKAR, KontLin, TRAOPD};
    if (!use.ok()) return out;
    std::map<long, long> heads;  // number: customer
    HODEKART.table().set(HODEKART_Fields::KEY_ORDRE);
    while (HODEKART.next() == 0) heads[static_cast<long>(HOD.ORDRE)] = static_cast<long>(HOD.KUNDE);
    struct Line {
        Dec amount;
        Dec distributed;
        bool distribution = false;
    };
    std::map<long, Line> lines;
    LINJEKAR.table().set(LINJEKAR_Fields::KEY_ID);
    while (LINJEKAR.next() == 0) {
        const long id = static_cast<long>(LIN.LIN_ID);
        const long customer = static_cast<long>(LIN.KUNDE);
        // Indexing creates the entry, so a line whose head link is broken is still known to the
        // distribution and reference checks below.
        lines[id].amount = LIN.BELOP;
        const auto head = heads.find(static_cast<long>(LIN.ORDRE));
        if (head == heads.end())
            out.push_back({Kind::LineWithoutHead, id,
                           "Linje " + std::to_string(id) + ": kladd " + std::to_string(static_cast<long>(LIN.ORDRE)) +
                               " finnes ikke"});
        else if (customer != 0 && customer != head->second)
            out.push_back({Kind::LineOfAnotherCustomer, id,
                           "Linje " + std::to_string(id) + ": kunde " + std::to_string(customer) +
                               ", kladden har kunde " + std::to_string(head->second)});
    }
    KontLin.table().set(KontLin_Fields::KONT_IDKey);
    while (KontLin.next() == 0) {
        const Dec line = KONT.LIN_ID;
        // toInt would drop decimals and could match another line, so an id with decimals counts as
        // naming no line.
        const auto l = line.scale() == 0 ? lines.find(static_cast<long>(line.toInt())) : lines.end();
        if (l == lines.end()) {
            out.push_back({Kind::DistributionWithoutLine, KONT.KONT_ID,
                           "Kontering " + number(KONT.KONT_ID) + ": linje " + number(line) + " finnes ikke"});
            continue;
        }
        // The flag keeps lines without any distribution row out of the sum check. A line of 100.00
        // with rows of 60.00 and 30.00 is reported.
        l->second.distribution = true;
        l->second.distributed += Dec(KONT.BELOP);
    }
    TRAOPD.table().set(TRAOPD_Fields::TRD_IDKey);
    while (TRAOPD.next() == 0)
        if (lines.find(static_cast<long>(TRD.REF)) == lines.end() && !writtenOff(heads))
            out.push_back({Kind::ReferenceWithoutLine, TRD.ID,
                           "Transaksjon " + number(TRD.ID) + ": linje " + std::to_string(static_cast<long>(TRD.REF)) +
                               " finnes ikke"});
    for (const auto& [id, l] : lines)
        if (l.distribution && l.distributed != l.amount)
            out.push_back({Kind::DistributionSum, id,
                           "Linje " + std::to_string(id) + ": konteringen er " + l.distributed.toFixed(2) +
                               ", linjen " + l.amount.toFixed(2)});
    return out;
}

}  // namespace rvfakt
