#pragma once
// The invoicing work that several benchmarks measure: the drafts of an invoice run and the run, a
// journal of posted lines, and a transfer's Start as its window runs it.

#include <atomic>
#include <cstdint>
#include <string>

#include "bench/setup_checks.h"
#include "data/integrity/tableuse.h"
#include "invoicing/posting/posting.h"
#include "invoicing/transfer/transfer.h"
#include "runtime/base/dates.h"
#include "runtime/base/decimal.h"
#include "runtime/storage/exportunit.h"
#include "runtime/storage/table.h"
#include "runtime/ui/headless.h"
#include "rvdb/dictionary.h"

namespace rvbench {

// `drafts` drafts of `lines` lines with `refs` references each, to fresh transactions numbered
// from `nextTransaction` on, in one transaction of the person's work tables (nameWorkTables).
inline void addDrafts(int drafts, int lines, int refs, long& nextTransaction) {
    using namespace rvdb;
    using rv::Dec;
    rvint::TableUse use{HODEKART, LINJEKAR, TRAOPD, KontLin, TRAKART};
    check(use.ok(), "work tables");
    check(rv::storage::beginTransaction(use.tables()) == 0, "begin drafts");
    long line = 0, ref = 0;
    for (int d = 1; d <= drafts; ++d) {
        HODEKART.clearRecord();
        HOD.ORDRE = d;
        HOD.KUNDE = d;
        HOD.KUNDENVN = "Kunde";
        check(HODEKART.table().add() == 0, "head");
        for (int l = 0; l < lines; ++l) {
            LINJEKAR.clearRecord();
            LIN.LIN_ID = static_cast<int32_t>(++line);
            LIN.ORDRE = d;
            LIN.BELOP = Dec::fromUnits(30000, 2);
            LIN.MVAPROS = Dec::fromUnits(2500, 2);
            check(LINJEKAR.table().add() == 0, "line");
            for (int r = 0; r < refs; ++r) {
                TRAKART.clearRecord();
                TRA.ID = static_cast<int32_t>(nextTransaction);
                TRA.TRABELOP = Dec::fromUnits(10000, 2);
                check(TRAKART.table().add() == 0, "transaction");
                TRAOPD.clearRecord();
                TRD.ID = Dec(++ref);
                TRD.REF = static_cast<int32_t>(line);
                TRD.TRANSNR = static_cast<int32_t>(nextTransaction++);
                TRD.BELOP = Dec::fromUnits(10000, 2);
                check(TRAOPD.table().add() == 0, "reference");
            }
        }
    }
    check(rv::storage::commitTransaction() == 0, "commit drafts");
}

// The invoice run of the person's drafts, as a window posts them but for the check against the
// print: every one of `drafts` posted, or the benchmark ends with the run's reason.
inline void postDrafts(int drafts) {
    rvfakt::posting::PostRun run;
    run.period = "3";
    run.year = "2024";
    run.checkPrinted = false;
    const rvfakt::posting::PostResult r = rvfakt::posting::postInvoices(run);
    check(r.posted && r.heads == drafts, ("the invoice run (" + r.failure + ")").c_str());
}

// A journal's posted lines: invoices of `lines` lines, VAT codes "250" and "0" in turn, every
// tenth invoice a credit note, all "Nei", customers without a card.
inline int32_t journalDate() { return rv::makeDate(5, 3, 2024); }
inline int32_t journalDue() { return rv::makeDate(19, 3, 2024); }
inline long long journalAmount(long invoice, int line) {
    return (10000 + (invoice * 37 + line * 101) % 50000) * (invoice % 10 == 0 ? -1 : 1);
}
inline const char* journalCode(int line) { return line % 2 == 0 ? "250" : "0"; }

// Adds journal `journal` of invoices 1 to `invoices` to the history (HistFakt open, inside the
// caller's transaction), its ids from `id` on.
inline void addJournal(int journal, long invoices, int lines, long& id) {
    using namespace rvdb;
    for (long invoice = 1; invoice <= invoices; ++invoice)
        for (int l = 0; l < lines; ++l) {
            HistFakt.table().clearRecord();
            HIS.ID = ++id;
            HIS.JOURNALNR = journal;
            HIS.FAKTURANR = invoice;
            HIS.KUNDENR = invoice % 997 + 1;
            HIS.OPPDRAG = invoice % 500 + 1;
            HIS.VARENR = 10 + l;
            HIS.FAKTDATO = journalDate();
            HIS.FORFALLDATO = journalDue();
            HIS.BELOP = rv::Dec::fromUnits(journalAmount(invoice, l), 2);
            HIS.MVAKODE = journalCode(l);
            HIS.KONTO = 3000;
            HIS.OVERFREGN = "Nei";
            HIS.REGNPER = "03";
            HIS.REGNSKAR = "2024";
            check(HistFakt.table().add() == 0, "add line");
        }
}

// The Start of `format` on a procedure thread (TRANSFER set by the caller), its progress windows
// driven by the robot's clock, every message answered with `answer`: the run's outcome.
inline rv::storage::ExportRun::Outcome startTransfer(const char* format, int answer) {
    rv::ui::Robot r;
    std::atomic<bool> ended = false;
    rv::storage::ExportRun::Outcome outcome = rv::storage::ExportRun::Nothing;
    r.start([&] {
        outcome = rvfakt::runTransfer(*rvfakt::transferFormat(format));
        ended = true;
    });
    while (!ended) {
        if (r.messagePending()) r.nextMessage().answer(answer);
        r.advanceClock(100);
    }
    r.settle();
    return outcome;
}

}  // namespace rvbench
