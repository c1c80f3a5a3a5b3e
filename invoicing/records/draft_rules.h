#pragma once
// The rules every writer of a person's invoice drafts follows (the basis import, the on-account
// import, the draft and line forms, the split, the credit-note fetch, posting): how a new draft,
// line, distribution row and reference get their number or id, the one line amount, and the check
// of the links between HODEKART, LINJEKAR, KontLin and TRAOPD that every writer's tests run and the
// checks before an invoice run reuse.
//
//   HOD.ORDRE = nextDraftNumber();               // one above the highest, 1 when there is none
//   LIN.LIN_ID = nextLineId();                   // one above the highest LIN_ID, gaps left alone
//   LIN.BELOP = lineAmount(LIN.SATS, LIN.ANTALL, LIN.RABATT);
//   addDistributionRow();                        // KontLin's buffer, KONT_ID a fresh SET_GUID
//   addReference();                              // TRAOPD's buffer, ID one above the highest
//   for (const BrokenLink& b : brokenDraftLinks()) ...
//
// Ids are never "row count + n": after a delete that collides with a row still there. Each function
// opens the tables it reads through the thread's use counters; the buffers of the tables read are
// the caller's to fill again, except where said.

#include <string>
#include <vector>

#include "runtime/base/decimal.h"

namespace rvfakt {

// The highest HOD:ORDRE of the person's drafts (0 when there is none), read through the second
// declaration Hode: HOD's buffer stays as it is.
long highestDraftNumber();
// A new draft's number: one above the highest; 1 in an empty table.
long nextDraftNumber();

// The highest LIN:LIN_ID (0 when there is none), read through Linje: LIN's buffer stays as it is.
long highestLineId();
// A new line's id: one above the highest; 1 in an empty table. An id freed by a delete below the
// highest is not given again.
long nextLineId();

// The highest TRD:ID of the person's references and KONT:KONT_ID of their distribution rows (0 when
// there is none); the tables' buffers stay as they are. A writer that numbers a whole set of rows
// (an import after emptying the tables) counts on from these.
rv::Dec highestReferenceId();
rv::Dec highestDistributionId();

// Adds KontLin's buffer as a new distribution row whose KONT:KONT_ID is SET_GUID read as a number,
// drawn again while that id is taken. Table::add's result (40 on the row's other unique key, a line
// with a row for that employee already).
int addDistributionRow();

// Adds TRAOPD's buffer as a new reference whose TRD:ID is one above the highest (the buffer's other
// fields as the caller filled them). Table::add's result.
int addReference();

// The amount of a line: rate × quantity × (1 − discount / 100), net of VAT, to two places, a half
// øre away from zero (1.005 gives 1.01, −1.005 gives −1.01). The same rule gives AKO:BELOP.
rv::Dec lineAmount(const rv::Dec& rate, const rv::Dec& quantity, const rv::Dec& discountPercent);

// One link between the draft tables that does not hold.
struct BrokenLink {
    enum class Kind {
        LineWithoutHead,       // LIN:ORDRE names no head
        LineOfAnotherCustomer, // LIN:KUNDE is not its head's HOD:KUNDE (0, a line not tied to one, is not)
        DistributionWithoutLine,  // KONT:LIN_ID names no line
        ReferenceWithoutLine,  // TRD:REF names no line (nor, at amount 0, −a draft: a deleted line's
                               // reference kept for posting to write off)
        DistributionSum,       // a line's KontLin amounts do not add up to its LIN:BELOP
    };
    Kind kind;
    rv::Dec id;  // the row: the line's LIN_ID (for LineWithoutHead, LineOfAnotherCustomer and
                 // DistributionSum), the distribution row's KONT_ID, the reference's TRD:ID
    std::string text;  // what is wrong, in the program's words
    bool operator==(const BrokenLink& o) const { return kind == o.kind && id == o.id; }
};

// Every link of the person's drafts that does not hold, in the order heads' lines, distribution
// rows, references, then the sums (each in key order). Empty when the drafts are sound. The buffers
// of the four tables are left as the last read left them.
std::vector<BrokenLink> brokenDraftLinks();

}  // namespace rvfakt
