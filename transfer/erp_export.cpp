// The batch input of the outside ERP: the three rows built from the record buffers, the run in
// phases over the customers, the assignments and the journal's invoice lines, and its window.

#include "transfer/erp_export.h"

#include <cstdio>

#include "data/integrity/helpers.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "runtime/base/dates.h"
#include "runtime/base/errors.h"
#include "runtime/base/faults.h"
#include "runtime/base/text.h"
#include "runtime/storage/table.h"
#include "runtime/ui/backend.h"
#include "transfer/helpers.h"
#include "transfer/program.h"

namespace rvtm {

using namespace rvdb;
using rv::storage::SqlValue;
using rv::ui::Icon;

namespace {

const std::vector<const char*> kCustomerColumns{
    "address",      "address_type", "apar_gr_id",   "apar_id",      "apar_id_ref",   "apar_name",    "apar_type",
    "bank_account", "bonus_gr",     "cash_delay",   "cc_name",      "change_status", "clearing_code", "client",
    "collect_flag", "comp_reg_no",  "control",      "country_code", "credit_limit",  "currency",     "currency_set",
    "description",  "disc_code",    "e_mail",       "ean",          "ext_apar_ref",  "factor_short", "foreign_acc",
    "full_record",  "intrule_id",   "invoice_code", "language",     "main_apar_id",  "message_text", "old_rel_value",
    "pay_delay",    "pay_method",   "pay_temp_id",  "place",        "pos_title",     "postal_acc",   "priority_no",
    "province",     "reference_1",  "rel_attr_id",  "rel_value",    "sequence_no",   "short_name",   "status",
    "swift",        "tax_set",      "tax_system",   "telephone_1",  "telephone_2",   "telephone_3",  "telephone_4",
    "telephone_5",  "telephone_6",  "telephone_7",  "terms_id",     "terms_set",     "to_name",      "vat_reg_no",
    "zip_code"};

const std::vector<const char*> kAssignmentColumns{"project", "customer_id", "description", "status",
                                                  "attribute_id", "last_update", "client"};

const std::vector<const char*> kInvoiceLineColumns{
    "account",       "account2",     "address",      "allocation_key", "amount",       "apar_id",      "apar_name",
    "apar_type",     "arrive_id",    "ba_country_code", "bank_account", "base_amount", "base_curr",    "batch_id",
    "clearing_code", "client",       "client_ref",   "collection",     "commitment",   "complaint",    "country_code",
    "cur_amount",    "curr_doc",     "curr_licence", "currency",       "dc_flag",      "description",  "dim_1",
    "dim_2",         "dim_3",        "dim_4",        "dim_5",          "dim_6",        "dim_7",        "disc_date",
    "discount",      "due_date",     "error_flag",   "exch_rate",      "exch_rate2",   "exch_rate3",   "ext_inv_ref",
    "factor_short",  "foreign_bank", "interface",    "intrule_id",     "kid",          "number_1",     "order_id",
    "pay_flag",      "pay_method",   "pay_temp_id",  "pay_transfer",   "period",       "period_no",    "place",
    "province",      "rem_level",    "remitt_id",    "responsible",    "sequence_no",  "sequence_ref", "status",
    "swift",         "tax_code",     "tax_id",       "tax_system",     "trans_date",   "trans_type",   "value_1",
    "value_2",       "value_3",      "vat_reg_no",   "voucher_date",   "voucher_no",   "voucher_ref",  "voucher_type",
    "zip_code"};

std::string insertOf(const char* table, const std::vector<const char*>& columns) {
    std::string names, marks;
    for (const char* c : columns) {
        names += (names.empty() ? "" : ", ") + std::string(c);
        marks += marks.empty() ? "?" : ", ?";
    }
    return "INSERT INTO " + std::string(table) + " (" + names + ") VALUES (" + marks + ")";
}

const std::string& customerInsert() {
    static const std::string s = insertOf("acsheaderinput", kCustomerColumns);
    return s;
}
const std::string& assignmentInsert() {
    static const std::string s = insertOf("revikonproject", kAssignmentColumns);
    return s;
}
const std::string& invoiceLineInsert() {
    static const std::string s = insertOf("acrbatchinput", kInvoiceLineColumns);
    return s;
}

// The values as the rows hold them: a text, a number, a single blank.
SqlValue text(std::string s) { return SqlValue(std::move(s)); }
SqlValue number(int64_t n) { return SqlValue(n); }
const SqlValue kBlank = SqlValue(std::string(" "));
const SqlValue kZero = SqlValue(int64_t(0));

std::string yyyymmdd(int32_t date) {
    if (date == 0) return "";
    const rv::Ymd d = rv::splitDate(date);
    char b[16];
    std::snprintf(b, sizeof b, "%04d%02d%02d", d.year, d.month, d.day);
    return b;
}

int64_t wholeOf(const rv::Dec& d) { return d.rounded(0).toInt(); }

// The trimmed year and period run together as one number (0 when that is not a number).
int64_t periodOf() {
    const std::string s = HIS.REGNSKAR.clip() + HIS.REGNPER.clip();
    if (s.empty() || s.size() > 18 || s.find_first_not_of("0123456789") != std::string::npos) return 0;
    return std::stoll(s);
}

std::string departmentOf(const DepartmentMap& departments) {
    if (GLOP.F.BRUKAVD.clip() != "1") return "0";
    const long avd = HIS.AVDELING;
    if (avd != 0) {
        const auto it = departments.find(avd);
        if (it != departments.end() && it->second != 0) return std::to_string(it->second);
    }
    return std::to_string(avd);
}

// The account right-aligned in six positions; six blanks for none.
std::string accountOf(long konto) {
    if (konto == 0) return std::string(6, ' ');
    std::string s = std::to_string(konto);
    return s.size() < 6 ? std::string(6 - s.size(), ' ') + s : s;
}

std::string journalText(long journal) { return std::to_string(journal); }

}  // namespace

const std::vector<const char*>& erpCustomerColumns() { return kCustomerColumns; }
const std::vector<const char*>& erpAssignmentColumns() { return kAssignmentColumns; }
const std::vector<const char*>& erpInvoiceLineColumns() { return kInvoiceLineColumns; }

DepartmentMap readDepartments() {
    DepartmentMap map;
    rv::storage::Table& t = ANSKART.table();
    t.clearRecord();
    if (t.set() != 0) return map;
    while (t.next() == 0)
        if (ANS.ANSATTNR != 0) map.emplace(static_cast<long>(ANS.ANSATTNR), static_cast<long>(ANS.AVDELING));
    return map;
}

const char* erpAssignmentStatus(const std::string& oppStatus) {
    if (oppStatus == "A") return "N";
    if (oppStatus == "P") return "P";
    if (oppStatus == "F") return "C";
    return nullptr;
}

ErpStatement erpCustomerRow(const std::string& client) {
    const int64_t nr = KUN.KUNDENUMMER;
    const std::string status = KUN.KUNKATEGORI.clip() == "A" ? "N" : "P";
    return {&customerInsert(),
            {text(KUN.KUNADR1.clip()), text("1"), text("1"), number(nr), kZero,                      // 1-5
             text(KUN.KUNDENAVN.clip()), text("R"), kBlank, kBlank, kZero,                           // 6-10
             kBlank, text("U"), kBlank, text(client), kZero,                                         // 11-15
             text(KUN.KUNFORETAK.clip()), text("0"), text(KUN.KUNLAND.clip()), kZero, kBlank,         // 16-20
             kZero, kBlank, kBlank, text(KUN.KUNDLEM.clip()), kBlank,                                // 21-25
             text("*"), kBlank, kBlank, kZero, kBlank,                                               // 26-30
             kBlank, text("NO"), number(nr), kBlank, kBlank,                                         // 31-35
             kZero, text("IP"), kBlank, text(KUN.KUNPOSSTED.clip()), kBlank,                          // 36-40
             kBlank, kZero, kBlank, kBlank, kBlank,                                                  // 41-45
             kBlank, kZero, text(KUN.KUNDESORT.clip()), text(status), kBlank,                        // 46-50
             kZero, kBlank, text(KUN.KUNTLF.clip()), text(KUN.KUNFAX.clip()), kBlank,                 // 51-55
             text(KUN.KUNDLMOB.clip()), kBlank, kBlank, kBlank,                                      // 56-59
             text(std::to_string(static_cast<int>(KUN.KUNFDAGER))), kZero, kBlank,                    // 60-62
             text(KUN.KUNFORETAK.clip()), text(KUN.KUNPOSTNR.clip())}};                              // 63-64
}

ErpStatement erpAssignmentRow(const std::string& client, const char* status) {
    return {&assignmentInsert(),
            {text(std::to_string(wholeOf(rv::Dec(OPP.OPPDRAGNR)))), number(static_cast<int64_t>(OPP.OPPDRKND)),
             text(OPP.OPPDRAGTXT.clip()), text(status), text("BF"), text(yyyymmdd(rv::today())), text(client)}};
}

ErpStatement erpInvoiceLineRow(const std::string& client, const DepartmentMap& departments) {
    const rv::Dec belop(HIS.BELOP);
    const int64_t hundredths = wholeOf(belop * rv::Dec(100));
    const std::string customer = std::to_string(static_cast<long>(HIS.KUNDENR));
    const std::string assignment = std::to_string(wholeOf(rv::Dec(HIS.OPPDRAG)));
    const std::string invoice = std::to_string(static_cast<long>(HIS.FAKTURANR));
    const long journal = HIS.JOURNALNR;
    // The line carries VAT when the rate its code stands for is not zero ("JA": the firm's rate).
    const bool vat = rvint::GET_MVASATS(HIS.MVAKODE.clip()) != rv::Dec(0);
    const std::string invoiceDate = yyyymmdd(static_cast<int32_t>(wholeOf(rv::Dec(HIS.FAKTDATO))));
    return {&invoiceLineInsert(),
            {text(accountOf(HIS.KONTO)), kBlank, kBlank, kZero, number(hundredths),                          // 1-5
             number(static_cast<int64_t>(HIS.KUNDENR)), kBlank, text("R"), kZero, kBlank,                    // 6-10
             kBlank, kZero, kZero, text("A" + client + journalText(journal)), kBlank,                        // 11-15
             text(client), kBlank, kZero, kBlank, kBlank,                                                    // 16-20
             kBlank, number(hundredths), kBlank, kBlank, text("NOK"),                                        // 21-25
             number(belop < rv::Dec(0) ? -1 : 1), text("Fra Revikon"), text(client), text(customer),         // 26-29
             text(departmentOf(departments)), kBlank, text(assignment), kBlank, kBlank,                      // 30-34
             kBlank, kZero, text(yyyymmdd(static_cast<int32_t>(wholeOf(rv::Dec(HIS.FORFALLDATO))))), kZero,   // 35-38
             kZero, kZero, kZero, text(invoice), kBlank,                                                     // 39-43
             kBlank, text("T2"), text("T2"), text("123"), kZero,                                             // 44-48
             number(journal), kZero, kBlank, kBlank, kBlank,                                                 // 49-53
             number(periodOf()), kZero, kBlank, kBlank, kBlank,                                              // 54-58
             kZero, kBlank, kZero, kZero, text("N"),                                                         // 59-63
             kBlank, text(vat ? "4N" : "6 "), kZero, kBlank, text(invoiceDate),                              // 64-68
             text("AR"), kZero, kZero, kZero, kBlank,                                                        // 69-73
             text(invoiceDate), kZero, kZero, text("T2"), kBlank}};                                          // 74-78
}

ErpExport::ErpExport(long journal, std::string client) : journal_(journal), client_(std::move(client)) {}

void ErpExport::enter(ErpPhase phase) {
    phase_ = phase;
    read_ = 0;
    total_ = 0;
    rv::storage::Table* t = nullptr;
    int key = 0;
    switch (phase) {
        case ErpPhase::Customers:
            t = &KUNKART.table();
            t->clearRecord();
            key = KUN.KUNDENR_KEY;
            break;
        case ErpPhase::Assignments:
            t = &OPPDRAG.table();
            t->clearRecord();
            key = OPP.OPPDRAG_KEY;
            break;
        case ErpPhase::Lines:
            t = &HistFakt.table();
            t->clearRecord();
            HIS.JOURNALNR = static_cast<int32_t>(journal_);
            HIS.FAKTURANR = 0;
            key = HIS.Key_JourFakt;
            break;
        case ErpPhase::Finished: return;
    }
    const int records = t->records();
    total_ = records < 0 ? 0 : records;
    if ((phase == ErpPhase::Lines ? t->setFrom(key) : t->set(key)) != 0) enter(static_cast<ErpPhase>(static_cast<int>(phase) + 1));
}

void ErpExport::sendAndMark(const ErpStatement& row, const std::string& what, rv::storage::Table& source,
                            const std::function<void()>& mark, long& sent) {
    if (Dummyexp.table().execute(*row.sql, row.values) != 0) {
        // Refused: counted and listed with the ERP's text (the connection cut out of it), the
        // record left unmarked for the next run.
        ++result_.failed;
        std::string why = rv::fileErrorText();
        if (why.empty()) why = rv::errorText();
        result_.told.push_back(what + ": " + (why.empty() ? "feilkode " + std::to_string(rv::errorCode()) : why));
        return;
    }
    // The mark is committed by itself right after its insert: a run ended between the two sends
    // this one record again.
    mark();
    if (rv::faultAt("erp.sent") != 0 || source.put() != 0) {
        ++result_.failed;
        result_.told.push_back(what + ": sendt, men kunne ikke merkes som overført (feilkode " + std::to_string(rv::errorCode()) +
                               "); sendes på nytt neste gang");
        return;
    }
    ++sent;
}

bool ErpExport::advance(rv::storage::Table& walk) {
    if (walk.next() == 0 && (phase_ != ErpPhase::Lines || HIS.JOURNALNR == journal_)) {
        ++read_;
        return true;
    }
    enter(static_cast<ErpPhase>(static_cast<int>(phase_) + 1));
    return false;
}

bool ErpExport::step(int records) {
    if (!entered_) {
        entered_ = true;
        departments_ = readDepartments();
        enter(ErpPhase::Customers);
    }
    for (int n = 0; n < records && phase_ != ErpPhase::Finished; ++n) {
        switch (phase_) {
            case ErpPhase::Customers: {
                rv::storage::Table& t = KUNKART.table();
                if (!advance(t)) return true;
                if (KUN.KUNTAG != 0 || KUN.KUNSTATUS.clip() != "Vanlig") break;
                sendAndMark(erpCustomerRow(client_), "Kunde " + std::to_string(static_cast<long>(KUN.KUNDENUMMER)), t,
                            [] { KUN.KUNTAG = 1; }, result_.customers);
                break;
            }
            case ErpPhase::Assignments: {
                rv::storage::Table& t = OPPDRAG.table();
                if (!advance(t)) return true;
                if (OPP.OPPTAG != 0) break;
                const std::string what = "Oppdrag " + std::to_string(wholeOf(rv::Dec(OPP.OPPDRAGNR)));
                const char* status = erpAssignmentStatus(OPP.OPPSTATUS.clip());
                if (!status) {
                    ++result_.notSent;
                    result_.told.push_back(what + ": ukjent status \"" + OPP.OPPSTATUS.clip() + "\", ikke sendt");
                    break;
                }
                sendAndMark(erpAssignmentRow(client_, status), what, t, [] { OPP.OPPTAG = 1; }, result_.assignments);
                break;
            }
            case ErpPhase::Lines: {
                rv::storage::Table& t = HistFakt.table();
                if (!advance(t)) return false;
                if (HIS.OVERFREGN.clip() != "Nei") break;
                const std::string what = "Fakturalinje " + std::to_string(wholeOf(rv::Dec(HIS.ID))) + " (faktura " +
                                         std::to_string(static_cast<long>(HIS.FAKTURANR)) + ")";
                sendAndMark(erpInvoiceLineRow(client_, departments_), what, t, [] { HIS.OVERFREGN = "Ja"; }, result_.lines);
                break;
            }
            case ErpPhase::Finished: break;
        }
    }
    return phase_ != ErpPhase::Finished;
}

std::string erpReport(const ErpResult& r) {
    if (r.told.empty()) return "";
    constexpr size_t kShown = 10;
    std::string s = " " + std::to_string(r.failed) + " poster ble ikke overført til det eksterne systemet og " +
                    std::to_string(r.notSent) + " oppdrag har ukjent status. De er ikke merket som overført:";
    for (size_t i = 0; i < r.told.size() && i < kShown; ++i) s += "|" + r.told[i];
    if (r.told.size() > kShown) s += "|... og " + std::to_string(r.told.size() - kShown) + " til";
    return s;
}

namespace {

long journalArgument() {
    const std::string j = argument("journal");
    if (j.empty() || j.size() > 9 || j.find_first_not_of("0123456789") != std::string::npos) return 0;
    return std::stol(j);
}

}  // namespace

void ExpAgrWin() {
    const long journal = journalArgument();
    if (GLO.DS_EXP.blank() || GLO.TBL_EXP.blank() || GLO.DS_IMP.blank() || GLO.TBL_IMP.blank()) {
        rv::ui::message(" Ekstern tilkobling ikke angitt riktig. Overføring avsluttes.", "MELDING", Icon::Stop);
        return;
    }
    rvint::TableUse use{KUNKART, OPPDRAG, HistFakt, ANSKART};
    if (!use.ok()) return;
    rv::storage::Table& out = Dummyexp.table();
    rv::storage::Table& in = Dummyimp.table();
    if (out.open() != 0 || in.open(0x40) != 0) {
        // The error text has the connection and its password cut out.
        const std::string why = rv::fileErrorText().empty() ? rv::errorText() : rv::fileErrorText();
        out.close();
        in.close();
        rv::ui::message(" Tilkobling til eksterne tabeller mislykket: " + why + "| Overføring avsluttes.", "MELDING", Icon::Stop);
        return;
    }
    ErpExport run(journal, start().klient);
    runTickWindow(
        "Eksporterer informasjon til eksterne tabeller", "ExpAgrWin", "Alle aktuelle poster eksporteres til eksterne tabeller.", true,
        [] { return true; },
        [&](TickProgress& p) {
            const bool more = run.step(25);
            p.total = run.total();
            p.done = run.read();
            if (run.phase() == ErpPhase::Customers) p.phase = "Behandler " + rv::clipped(GLO.Bekunde.clip());
            else if (run.phase() == ErpPhase::Assignments) p.phase = "Behandler " + rv::clipped(GLO.Beoppdrag.clip());
            else if (run.phase() == ErpPhase::Lines) p.phase = "Behandler Faktura";
            return more;
        });
    out.close();
    in.close();
    const std::string told = erpReport(run.result());
    if (!told.empty()) rv::ui::message(told, "MELDING", Icon::Exclamation);
}

}  // namespace rvtm
