// A power cut just after the office was told that its work is saved (runtime/storage/testing:
// every write that no sync put on disk is undone): an invoice run's commit, an accounting transfer
// that returned, a time line's save. With the office's commit sync what was told stays, and the
// next run goes on from it; with NORMAL (each case's second row) the cut takes it back: the drafts
// return and their numbers are given again, the transfer's lines are sent twice, the line's number
// is given again. That the NORMAL rows lose shows that the cut really cuts. On a server, whose commits
// the cut does not reach, the office's rows alone.

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "core/assignments/rules/line_store.h"
#include "invoicing/posting/posting.h"
#include "invoicing/records/work_tables.h"
#include "invoicing/tests/transfer_office.h"
#include "runtime/base/dates.h"
#include "runtime/base/faults.h"
#include "runtime/storage/exportunit.h"
#include "runtime/storage/testing/power_cut.h"
#include "runtime/storage/tests/test_tables.h"

namespace rvfakt {
namespace {

using namespace rvfakt::testing;
using namespace rvdb;
using rv::Dec;
using rv::storage::CommitSync;

// ---- the invoice run

void draft(long number) {
    draftHead(number, 1001, "Ås Bygg AS", rv::makeDate(1, 3, 2024), rv::makeDate(15, 3, 2024));
    addRow(LINJEKAR, [&] {
        LIN.LIN_ID = static_cast<int32_t>(number);
        LIN.ORDRE = static_cast<int32_t>(number);
        LIN.BESKRIVELSE = "Revisjon";
        LIN.ANTALL = *Dec::parse("1.00");
        LIN.SATS = LIN.BELOP = *Dec::parse("1000.00");
        LIN.MVAPROS = *Dec::parse("25.00");
        LIN.LINTYPE = "V";
    });
}

posting::PostResult post() {
    posting::PostRun run;
    run.period = "3";
    run.year = "2024";
    run.checkPrinted = false;
    return posting::postInvoices(run);
}

void fourDrafts(Transfer&) {
    nameWorkTables("12");
    FAKT.FaktPersonNr = "12";
    FAKT.FaktPersonTxt = "12";
    addPerson(12, "Kari Revisor", "KARI");
    lastNumbers(1000, 40);
    for (long d = 1; d <= 4; ++d) draft(d);
}

// The drafts left, the last number stored, the invoices in the history; then a run of two new drafts.
std::string afterPosting(Transfer&) {
    long drafts = 0;
    {
        rvint::TableUse use{HODEKART};
        drafts = HODEKART.table().records();
    }
    rvframe::testing::storedRecord(Opplysn, Opplysn_Fields::Nr_Key, [] { OPL.NR = "1"; });
    const long last = OPL.SISTEFAKTNR;
    std::set<long> invoices;
    rvframe::testing::eachRecord(HistFakt, HistFakt_Fields::Key_Fakt, [&] { invoices.insert(HIS.FAKTURANR); });
    draft(10);
    draft(11);
    const posting::PostResult next = post();
    return "drafts " + std::to_string(drafts) + ", last " + std::to_string(last) + ", invoices " +
           (invoices.empty() ? "none" : std::to_string(*invoices.begin()) + "-" + std::to_string(*invoices.rbegin())) +
           "; the next run " + std::to_string(next.firstInvoice) + "-" + std::to_string(next.lastInvoice);
}

// ---- the transfer to accounting

// The file as runs of the golden office's transfer, the marks as one run leaves them.
std::string afterTransfer(Transfer& office) {
    EXPECT_EQ(rv::storage::finishPendingWrites(""), 0);  // the program's start
    office.start([](const std::string&) { return rv::ui::button::No; });
    const std::string file = readFile(Transfer::target()), run = golden("standard.golden");
    size_t runs = 0;
    while (file.compare(runs * run.size(), run.size(), run) == 0) ++runs;
    const bool marks = office.marks() == "1001:1 1002:1 1003:0 1004:1 5001:1 5002:1 5003:0 5004:1 5005:1 "
                                         "300/10:Ja 301/10:Ja 301/11:Ja 302/10:Ja 303/10:Nei ";
    return "the run's lines " + std::to_string(runs) + (runs * run.size() == file.size() ? " times" : " times and more") +
           ", marks " + (marks ? "of one run" : office.marks());
}

// ---- a time line (RV-TIME's save, the line store's)

void newLine() {
    TRAKART.clearRecord();
    TRA.TRAOPPDRAG = 5001;
    TRA.TRAKUNDE = 1001;
    TRA.TRAAAR = 2024;
    TRA.TRAPERIODE = 3;
    TRA.TRADATO = rv::makeDate(5, 3, 2024);
    TRA.TRAKAT = "V";
    TRA.TRATIMER = Dec(2);
    TRA.TRATXT = "Avstemming";
}

long saveLine() {
    rvint::TableUse use{TRAKART};
    newLine();
    rvtimelines::Refusal refusal;
    return rvtimelines::addLine({"Avstemming av bank", *Dec::parse("0.50")}, refusal) == 0 ? static_cast<long>(TRA.ID) : 0;
}

std::string afterSave(Transfer&) {
    std::string lines;
    rvframe::testing::eachRecord(TRAKART, TRAKART_Fields::KEY_ID, [&] {
        lines += std::to_string(TRA.ID) + ": " + Dec(TRA.TRATIMER).toFixed(2) + " h \"" + rvtimelines::storedLongText(TRA.ID) +
                 "\" " + rvtimelines::storedAdjustment(TRA.ID).toFixed(2) + "; ";
    });
    return (lines.empty() ? "no line; " : lines) + "the next save " + std::to_string(saveLine());
}

TEST(PowerCut, WhatTheOfficeWasToldIsKept) {
    struct Case {
        const char* what;
        std::function<void(Transfer&)> setup;  // here
        std::function<void(Transfer&)> work;   // in the process the power cut ends
        std::function<std::string(Transfer&)> after;
        const char* kept;  // with the office's sync
        const char* lost;  // with NORMAL
    };
    const Case cases[] = {
        {"an invoice run, cut just after its commit", fourDrafts,
         [](Transfer&) {
             rv::setFault("storage.committed", rv::FaultAction::Kill);
             post();
         },
         afterPosting, "drafts 0, last 1004, invoices 1001-1004; the next run 1005-1006",
         "drafts 4, last 1000, invoices none; the next run 1001-1006"},
        {"a transfer to accounting, cut when it has returned", [](Transfer& office) { office.office(); },
         [](Transfer& office) { office.start([](const std::string&) { return rv::ui::button::No; }); }, afterTransfer,
         "the run's lines 1 times, marks of one run", "the run's lines 2 times, marks of one run"},
        {"a time line, cut just after its save's commit", [](Transfer& office) { office.office(); },
         [](Transfer&) {
             rv::setFault("storage.committed", rv::FaultAction::Kill);
             saveLine();
         },
         afterSave, "1: 2.00 h \"Avstemming av bank\" 0.50; the next save 2", "no line; the next save 1"},
    };
    for (const Case& c : cases) {
        for (const bool asTheOffice : {true, false}) {
            // A server keeps its own commits: the sync chosen here is the SQLite file's alone.
            if (!asTheOffice && rv::storage::testing::onPostgres()) continue;
            SCOPED_TRACE(std::string(c.what) + (asTheOffice ? ", the office's sync" : ", NORMAL"));
            FreshOffice office;
            c.setup(office);
            const CommitSync sync = asTheOffice ? rv::storage::kOfficeSync : CommitSync::Normal;
            const rv::storage::testing::PowerCut cut = rv::storage::testing::cutPower([&] { c.work(office); }, sync);
            EXPECT_TRUE(cut.killed);
            EXPECT_EQ(c.after(office), asTheOffice ? c.kept : c.lost) << cut.undone << " steps undone";
        }
    }
}

}  // namespace
}  // namespace rvfakt
