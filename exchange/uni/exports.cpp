#include "exchange/uni/exports.h"

#include <string>

#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "exchange/easy/exports.h"
#include "invoicing/journal/journal.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/storage/table.h"

namespace rvexchange {

using namespace rvdb;
using rv::storage::LineBuilder;
using rv::storage::LineLayout;
using rvfakt::JournalFormat;
using rvfakt::Posting;
using rvfakt::RegisterStep;
using rvfakt::TransferRun;

namespace {

TransferRun* running() { return rvfakt::liveTransfer(); }

// The firm record as stored, its first record, into the program's copy; false (the run dropped)
// when it cannot be read.
bool readFirm(TransferRun& run) {
    rvint::TableUse use{Opplysn};
    rv::storage::Table& t = Opplysn.table();
    if (use.ok()) {
        t.set(rv::storage::kRecordOrder);
        if (t.next() == 0) {
            GLOP.F = OPL;
            return true;
        }
    }
    rvint::STANDARDWARNING(35, "Opplysn");
    run.dropped = true;
    return false;
}

// The assignment line: positions 1-42 as RVEASY's, the customer number in 43-48.
const LineLayout& uniAssignmentLayout() {
    static const LineLayout l = [] {
        LineLayout layout = LineLayout::fixed(
            "Oppdragslinje", 700,
            {{"TYPE", 1, 3}, {"OPPDRAGNR", 4, 9}, {"OPPKORT", 13, 8}, {"STREK", 21, 1}, {"TEKST", 22, 21}, {"KUNDENR", 43, 6}});
        layout.trimEnd = true;
        return layout;
    }();
    return l;
}

void assignmentLine(LineBuilder& b) {
    easyAssignmentHead(b);
    b.integer(5, OPP.OPPDRKND);
}

// The fields of EasyExp the lead line fills.
enum Eas { TYPE, OPPDAT, RESKNR, KORTNAVN, NAVN, ADRESSE1 = 6, ADRESSE2 = 7, DUM1 = 16, DUM2 = 19, DUM3 = 20 };

// The lead line, ahead of the first customer line of a run, from the customer in KUN.
thread_local bool leadDue = false;
void customerLine(LineBuilder& b) {
    if (leadDue) {
        leadDue = false;
        LineBuilder lead(easyCustomerLayout());
        lead.put(TYPE, "2").integer(RESKNR, KUN.KUNDENUMMER).text(KORTNAVN, KUN.KUNDESORT.ansi());
        lead.text(NAVN, KUN.KUNDENAVN.ansi()).text(ADRESSE1, KUN.KUNADR1.ansi()).text(ADRESSE2, KUN.KUNADR2.ansi());
        lead.put(DUM1, "0 0     0").put(DUM2, "      0     0 0     0     0").put(DUM3, "           .00                0 0 0");
        rvfakt::currentTransfer()->file.add(lead);
    }
    easyCustomerLine(b);
}

void uniPosting(LineBuilder& b, const Posting& p) { easyPosting(b, p, true); }

}  // namespace

const JournalFormat& uniJournal() {
    static thread_local JournalFormat f{"UNI", "Uni", {}, &easyPostingLayout(), uniPosting};
    exchangeRules(f, GLOP.F.BRUK_DIMB.clip() != "N", true);
    return f;
}

void UNI_KUNDER() {
    TransferRun* run = running();
    if (!run || !readFirm(*run)) return;
    RegisterStep step{RegisterStep::Source::Customers, RegisterStep::Select::UntaggedAny, KUNKART_Fields::KunTag_Key,
                      &easyCustomerLayout(), customerLine, "", "Eksporterer kundedata...."};
    // Of category "A": the first decides the lead line; those of another status than "Vanlig" or
    // blank are neither written nor tagged.
    static thread_local bool first;
    first = true;
    leadDue = false;
    step.accept = [] {
        if (KUN.KUNKATEGORI.clip() != "A" || !(rvfakt::currentTransfer()->allCustomers || KUN.KUNTAG == 0)) return false;
        const std::string status = KUN.KUNSTATUS.clip();
        const bool ordinary = status == "Vanlig" || status.empty();
        if (first) leadDue = ordinary;
        first = false;
        return ordinary;
    };
    rvfakt::registerStep(step);
    leadDue = false;
}

void UNI_OPPDRAG() {
    if (!running()) return;
    RegisterStep step{RegisterStep::Source::Assignments, RegisterStep::Select::UntaggedAny, OPPDRAG_Fields::OppTag_Key,
                      &uniAssignmentLayout(), assignmentLine, "", "Eksporterer...."};
    step.accept = [] {
        return OPP.OPPSTATUS.clip() == "A" && (rvfakt::currentTransfer()->allAssignments || OPP.OPPTAG == 0);
    };
    rvfakt::registerStep(step);
}

void UNI_FAKTURA() {
    TransferRun* run = running();
    if (run && readFirm(*run)) rvfakt::journalCustomerStep(uniJournal());
}
void UNI_HOVEDBOK() {
    TransferRun* run = running();
    if (run && readFirm(*run)) rvfakt::journalLedgerStep(uniJournal());
}

}  // namespace rvexchange
