// The Standard format: the system's own fixed-width transfer file in code page 865. One run writes
// the assignments not sent before (optional), the customers not sent before (optional) and every
// line of the journal not sent before, each line type "1", "2" or "3" in its first position and
// written to its layout's full length (the end of its last field).
//
// What is sent: every assignment and customer whose tag is not 1 (any other tag, 0 or 2-255, is
// "not sent"); with "Alle" every one; only those of ordinary customers (status "Vanlig" or blank),
// an assignment without its customer counting as one of a blank status. Every line of the journal
// still "Nei"; when the journal has lines already sent ("Ja"), the user is asked whether they go
// again, and they keep their mark. KUN.KUNFORETAK is written as a number; KUN.KUNPERSNR as its
// eleven digits, zero-filled, since a birth number's leading zero is part of it (a blank one stays
// blank rather than becoming a number of zeros).

#include <string>

#include "data/integrity/helpers.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "invoicing/journal/journal.h"
#include "invoicing/transfer/transfer.h"
#include "rvdb/dictionary.h"
#include "runtime/report/run.h"
#include "runtime/storage/lineformat.h"
#include "runtime/storage/table.h"
#include "runtime/ui/backend.h"

namespace rvfakt {

using namespace rvdb;
using rv::storage::IntegerFormat;
using rv::storage::LineBuilder;
using rv::storage::LineLayout;

namespace {

const IntegerFormat kBlankZero{rv::storage::Align::Right, rv::storage::Fill::Blank, true};
const IntegerFormat kBirthNumber{rv::storage::Align::Right, rv::storage::Fill::Zero, true};

const LineLayout kAssignmentLine = LineLayout::fixed(
    "Oppdragslinje", 136,
    {{"TYPE", 1, 1}, {"OPPDRAGNR", 2, 10}, {"OPPDRAGTXT", 12, 40}, {"TXT2", 52, 40}, {"OPPDRKND", 92, 10},
     {"OPPANSVAR", 102, 4}, {"OPPSAKBEH", 106, 4}, {"OPPRAM1", 110, 13}, {"OPPRAM2", 123, 13}, {"OPPSTATUS", 136, 1}});

const LineLayout kCustomerLine = LineLayout::fixed(
    "Kundelinje", 391,
    {{"TYPE", 1, 1},          {"KUNDENUMMER", 2, 10},  {"KUNDENAVN", 12, 40},   {"KUNADR1", 52, 40},
     {"KUNADR2", 92, 40},     {"KUNADR3", 132, 40},    {"KUNTLF", 172, 20},     {"KUNFAX", 192, 20},
     {"KUNDESORT", 212, 10},  {"KUNANSVAR", 222, 4},   {"KUNREGNSKAPF", 226, 4}, {"KUNFDAGER", 230, 2},
     {"KUNPOSTNR", 232, 10},  {"KUNPOSSTED", 242, 35}, {"KUNDLMOB", 277, 20},   {"KUNDLEM", 297, 60},
     {"KUNFORETAK", 357, 9},  {"KUNPERSNR", 377, 11},  {"KUNLAND", 388, 3},     {"KUNKATEGORI", 391, 1}});

const LineLayout kInvoiceLine = LineLayout::fixed(
    "Fakturalinje", 103,
    {{"TYPE", 1, 1},        {"JOURNALNR", 2, 10},   {"KUNDENR", 12, 10}, {"FAKTURANR", 22, 10}, {"OPPDRAG", 32, 10},
     {"FAKTDATO", 42, 8},   {"FORFALLDATO", 50, 8}, {"VARENR", 58, 9},   {"BELOP", 67, 13},     {"KONTO", 80, 6},
     {"MVA", 86, 3},        {"AVDELING", 89, 4},    {"REGNPER", 93, 2},  {"REGNSKAR", 95, 4},   {"MVASATS", 99, 5}});

bool isNei() { return lineUnsent(); }
bool isJa() { return lineSent(); }

void assignmentLine(LineBuilder& b) {
    b.clear();
    b.put(0, "1")
        .integer(1, wholeNumber(OPP.OPPDRAGNR), kBlankZero)
        .text(2, OPP.OPPDRAGTXT.ansi())
        .text(3, OPP.TXT2.ansi())
        .integer(4, OPP.OPPDRKND)
        .integer(5, OPP.OPPANSVAR)
        .integer(6, OPP.OPPSAKBEH)
        .amount(7, OPP.OPPRAM1)
        .amount(8, OPP.OPPRAM2)
        .text(9, OPP.OPPSTATUS.ansi());
}

void customerLine(LineBuilder& b) {
    b.clear();
    b.put(0, "2")
        .integer(1, KUN.KUNDENUMMER)
        .text(2, KUN.KUNDENAVN.ansi())
        .text(3, KUN.KUNADR1.ansi())
        .text(4, KUN.KUNADR2.ansi())
        .text(5, KUN.KUNADR3.ansi())
        .text(6, KUN.KUNTLF.ansi())
        .text(7, KUN.KUNFAX.ansi())
        .text(8, KUN.KUNDESORT.ansi())
        .integer(9, KUN.KUNANSVAR, kBlankZero)
        .integer(10, KUN.KUNREGNSKAPF, kBlankZero)
        .integer(11, KUN.KUNFDAGER)
        .text(12, KUN.KUNPOSTNR.ansi())
        .text(13, KUN.KUNPOSSTED.ansi())
        .text(14, KUN.KUNDLMOB.ansi())
        .text(15, KUN.KUNDLEM.ansi())
        .textAsInteger(16, KUN.KUNFORETAK.ansi())
        .textAsInteger(17, KUN.KUNPERSNR.ansi(), kBirthNumber)
        .text(18, KUN.KUNLAND.ansi())
        .text(19, KUN.KUNKATEGORI.ansi());
}

void invoiceLine(LineBuilder& b) {
    const rv::Dec rate = rvint::GET_MVASATS(HIS.MVAKODE.clip());
    b.clear();
    b.put(0, "3")
        .integer(1, HIS.JOURNALNR)
        .integer(2, HIS.KUNDENR)
        .integer(3, HIS.FAKTURANR)
        .integer(4, wholeNumber(HIS.OPPDRAG))
        .date(5, static_cast<int32_t>(wholeNumber(HIS.FAKTDATO)))
        .date(6, static_cast<int32_t>(wholeNumber(HIS.FORFALLDATO)))
        .integer(7, wholeNumber(HIS.VARENR))
        .amount(8, HIS.BELOP)
        .integer(9, HIS.KONTO, kBlankZero)
        .text(10, rate.isZero() ? "Nei" : "Ja")
        .integer(11, HIS.AVDELING)
        .textAsInteger(12, HIS.REGNPER.ansi())
        .textAsInteger(13, HIS.REGNSKAR.ansi())
        .amount(14, rate.truncated(0));  // the whole percent, as the format has it
}

}  // namespace

void OVERF_STD_OPPDRAG() {
    registerStep({RegisterStep::Source::Assignments, RegisterStep::Select::Untagged, -1, &kAssignmentLine, assignmentLine});
}

void OVERF_STD_KUNDER() {
    registerStep({RegisterStep::Source::Customers, RegisterStep::Select::Untagged, -1, &kCustomerLine, customerLine});
}

void OVERF_STD_JOURNAL() {
    TransferRun* run = currentTransfer();
    if (!run || run->dropped) return;
    rvint::TableUse use{HistFakt};
    if (!use.ok()) {
        run->dropped = true;
        return;
    }
    rv::storage::Table& t = HistFakt.table();
    const int32_t journal = TRANSFER.JOURNR;
    auto start = [&] {
        HIS.JOURNALNR = journal;
        HIS.FAKTURANR = 0;
        t.setFrom(HistFakt_Fields::Key_JourFakt);
        t.readAhead(200);
    };
    auto read = [&] {
        const int rc = t.next();
        return rc == 0 && HIS.JOURNALNR != journal ? 33 : rc;
    };

    const bool resend = resendJournal(*run);

    const int kind = run->file.markKind(t, isNei, [] { HIS.OVERFREGN = "Ja"; });
    LineBuilder b(kInvoiceLine);
    rv::report::RecordFeed feed;
    feed.read = read;
    feed.accept = [&] { return isNei() || (resend && isJa()); };
    feed.print = [&] {
        invoiceLine(b);
        run->file.add(b);
        if (isNei()) run->file.mark(kind);  // a line sent again keeps its mark
    };
    start();
    walkRecords(*run, "HistFakt", feed, 1000);
}

}  // namespace rvfakt
