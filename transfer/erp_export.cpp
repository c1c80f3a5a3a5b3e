// The batch input of the outside ERP: the three rows built from the record buffers, the run in
// phases over the customers, the assignments and the journal's invoice lines, and its window.

#include "transfer/erp_export.h"

#include <cstdio>
#include <cstdlib>

#include "data/integrity/helpers.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "runtime/base/dates.h"
#include "runtime/base/errors.h"
#include "runtime/base/faults.h"
#include "runtime/base/text.h"
#include "runtime/storage/schema.h"
#include "runtime/storage/table.h"
#include "runtime/storage/tableref.h"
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

// The count of the ERP's rows that hold a record's values in the named columns.
ErpLookup lookupOf(const char* table, const std::vector<const char*>& columns, std::initializer_list<std::string_view> names) {
    ErpLookup l{"SELECT COUNT(*) AS ID FROM " + std::string(table) + " WHERE ", {}};
    for (const std::string_view name : names) {
        size_t i = 0;
        while (i < columns.size() && columns[i] != name) ++i;
        if (i == columns.size()) std::abort();  // the lists are code
        l.sql += (l.columns.empty() ? "" : " AND ") + std::string(name) + " = ?";
        l.columns.push_back(i);
    }
    return l;
}

const ErpLookup& customerLookup() {
    static const ErpLookup l = lookupOf("acsheaderinput", kCustomerColumns, {"apar_id", "client"});
    return l;
}
const ErpLookup& assignmentLookup() {
    static const ErpLookup l = lookupOf("revikonproject", kAssignmentColumns, {"project", "client"});
    return l;
}
// A line has no id of its own in the row: what the line itself and the client put there. Not the
// department or the tax code, which the employees and the firm's settings give at the time of
// sending, nor the fixed texts and the values that repeat these.
const ErpLookup& invoiceLineLookup() {
    static const ErpLookup l =
        lookupOf("acrbatchinput", kInvoiceLineColumns,
                 {"client", "order_id", "ext_inv_ref", "apar_id", "dim_5", "account", "amount", "period", "trans_date", "due_date"});
    return l;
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
             text(KUN.KUNFORETAK.clip()), text(KUN.KUNPOSTNR.clip())},                               // 63-64
            &customerLookup()};
}

ErpStatement erpAssignmentRow(const std::string& client, const char* status) {
    return {&assignmentInsert(),
            {text(std::to_string(wholeOf(rv::Dec(OPP.OPPDRAGNR)))), number(static_cast<int64_t>(OPP.OPPDRKND)),
             text(OPP.OPPDRAGTXT.clip()), text(status), text("BF"), text(yyyymmdd(rv::today())), text(client)},
            &assignmentLookup()};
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
             text(invoiceDate), kZero, kZero, text("T2"), kBlank},                                           // 74-78
            &invoiceLineLookup()};
}

namespace {

// ---- the sends in flight ----
//
// Why an intent and not a look-up before each insert: the batch-input tables are the ERP's inbox,
// not a register of what we sent, and a row there does not say which send it came of. A customer
// changed since its last send (the form sets KUN:KUNTAG back to 0 so that it goes again) still has
// its earlier row there and would be skipped; of two identical lines of one invoice the second
// would find the first's row and be lost, as a line carries no id of its own (giving it one would
// change what the ERP reads). And an ERP that has read its batch input and emptied the table shows
// nothing either way. So before the insert a row of ERPSEND names the record in flight and how many
// rows like its own the ERP held then; the mark removes it in the same transaction. Only a record
// whose ERPSEND row is still there may have arrived unmarked, and for it alone the ERP is asked
// again: one more row than before means it arrived. When the ERP shows no more (nothing arrived, or the ERP
// has taken its rows in since: the two cannot be told apart) it is sent and listed, so that the
// user can see to it if the ERP had read its batch input in between.

struct SendRecord {
    rv::Byte KIND;
    rv::Decimal<15, 0> NR;       // KUN:KUNDENUMMER, OPP:OPPDRAGNR or HIS:ID
    rv::Decimal<18, 0> VERSION;  // the record's row version when its send began
    rv::Long BEFORE;             // the ERP's rows like its own then
    rv::String<20> KLIENT;       // the client code the row was sent for
};

constexpr int kSendKey = 0;

const rv::storage::TableDef& sendDef() {
    static const rv::storage::TableDef& def = []() -> const rv::storage::TableDef& {
        static rv::storage::TableDef d = rv::storage::TableBuilder("ERPSEND", "ERS")
                                             .diskName("ERPSEND")
                                             .field("KIND", rv::storage::FieldType::Byte)
                                             .decimal("NR", 15, 0)
                                             .decimal("VERSION", 18, 0)
                                             .field("BEFORE", rv::storage::FieldType::Long)
                                             .string("KLIENT", 20)
                                             .key("SendKey", {"KIND", "NR"}, rv::storage::key::Primary)
                                             .build();
        rv::storage::registerTable(d);
        return d;
    }();
    return def;
}

rv::storage::Table& sendTable() { return rv::storage::threadTable(sendDef()); }
SendRecord& sendRecord() { return rv::storage::threadRecord<SendRecord>(sendDef()); }

// The table's row of the record into the buffer: 0, or 35 when it has none.
int findSend(int kind, int64_t nr) {
    rv::storage::Table& t = sendTable();
    t.clearRecord();
    sendRecord().KIND = static_cast<uint8_t>(kind);
    sendRecord().NR = rv::Dec(nr);
    return t.get(kSendKey);
}

// The ERP's text of the last failure, the connection cut out of it.
std::string erpText() {
    std::string why = rv::fileErrorText();
    if (why.empty()) why = rv::errorText();
    return why.empty() ? "feilkode " + std::to_string(rv::errorCode()) : why;
}

}  // namespace

struct ErpExport::Sends {
    Sends() : use(std::vector<const rv::storage::TableDef*>{&sendDef()}) {}
    rvint::TableUse use;
    std::map<Key, Open> open;  // left by earlier runs, until this one meets their records
};

long erpOpenSends() {
    rvint::TableUse use(std::vector<const rv::storage::TableDef*>{&sendDef()});
    return use.ok() ? sendTable().records() : -1;
}

ErpExport::ErpExport(long journal, std::string client) : journal_(journal), client_(std::move(client)) {}

ErpExport::~ErpExport() = default;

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

void ErpExport::refused(const std::string& what) {
    // Counted and listed with the ERP's text, the record left unmarked for the next run.
    ++result_.failed;
    result_.told.push_back(what + ": " + erpText());
}

bool ErpExport::countInErp(const ErpStatement& row, long& rows) {
    std::vector<SqlValue> values;
    values.reserve(row.lookup->columns.size());
    for (const size_t c : row.lookup->columns) values.push_back(row.values[c]);
    rv::storage::Table& erp = Dummyexp.table();
    if (erp.execute(row.lookup->sql, std::move(values)) != 0 || erp.nextResult() != 0) return false;
    rows = DUMMYE.ID;
    return true;
}

int ErpExport::markAndClose(Kind kind, int64_t nr, rv::storage::Table& source, const std::function<void()>& mark) {
    namespace st = rv::storage;
    mark();
    int rc = st::beginTransaction({&source, &sendTable()});
    if (rc != 0) return rc;
    rc = source.put();
    if (rc == 0) rc = findSend(static_cast<int>(kind), nr);
    if (rc == 0) rc = sendTable().erase();
    if (rc == 0 && rv::faultAt("erp.mark") != 0) rc = rv::failWith(rv::err::FileSystemError, "ERPSEND");
    if (rc != 0) {
        const rv::ErrorState why = rv::errorState();
        st::rollbackTransaction();
        rv::restoreErrorState(why);
        return rc;
    }
    return st::commitTransaction();
}

void ErpExport::settled(Kind kind, int64_t nr) {
    const auto open = sends_->open.find({kind, nr});
    if (open == sends_->open.end()) return;
    sends_->open.erase(open);
    if (findSend(static_cast<int>(kind), nr) == 0) (void)sendTable().erase();
    rv::clearError();
}

void ErpExport::sendAndMark(Kind kind, int64_t nr, const std::function<ErpStatement(const std::string&)>& rowOf,
                            const std::string& what, rv::storage::Table& source, const std::function<void()>& mark, long& sent) {
    const auto markFailed = [&] {
        ++result_.failed;
        result_.told.push_back(what + ": sendt, men kunne ikke merkes som overført (feilkode " + std::to_string(rv::errorCode()) +
                               "); merkes neste gang");
    };
    const ErpStatement row = rowOf(client_);
    long before = 0;
    bool counted = false, again = false;
    if (const auto open = sends_->open.find({kind, nr}); open != sends_->open.end()) {
        // An earlier run began this send and did not mark it: the ERP's rows tell whether it arrived.
        const Open was = open->second;
        sends_->open.erase(open);
        long now = 0;
        if (!countInErp(was.client == client_ ? row : rowOf(was.client), now)) return refused(what);
        // A line is posted once, whatever became of it since; a customer or an assignment changed
        // since goes again with its change.
        const bool changed = kind != Kind::Line && source.rowVersion() != was.version;
        if (now > was.before && !changed) {
            if (markAndClose(kind, nr, source, mark) != 0) return markFailed();
            ++sent;
            return;
        }
        again = now <= was.before;
        if (was.client == client_) {
            before = now;
            counted = true;
        }
    }
    if (!counted && !countInErp(row, before)) return refused(what);

    // The intent, committed before the insert: from here on a run that ends finds it.
    const bool exists = findSend(static_cast<int>(kind), nr) == 0;
    if (!exists) {
        sendTable().clearRecord();
        sendRecord().KIND = static_cast<uint8_t>(kind);
        sendRecord().NR = rv::Dec(nr);
    }
    sendRecord().VERSION = rv::Dec(source.rowVersion());
    sendRecord().BEFORE = static_cast<int32_t>(before);
    sendRecord().KLIENT = client_;
    int rc = rv::faultAt("erp.intent") != 0 ? rv::failWith(rv::err::FileSystemError, "ERPSEND") : 0;
    if (rc != 0 || (exists ? sendTable().put() : sendTable().add()) != 0) {
        ++result_.failed;
        result_.told.push_back(what + ": ikke sendt, sendingen kunne ikke noteres (feilkode " + std::to_string(rv::errorCode()) + ")");
        return;
    }

    rc = rv::faultAt("erp.insert") != 0 ? rv::failWith(rv::err::FileSystemError) : 0;
    if (rc == 0) rc = Dummyexp.table().execute(*row.sql, row.values);
    if (rc != 0) {
        // The ERP said no: nothing of it arrived, and the next run sends the record as a new one.
        refused(what);
        if (findSend(static_cast<int>(kind), nr) == 0) (void)sendTable().erase();
        rv::clearError();
        return;
    }
    if (again) result_.resent.push_back(what);
    rc = rv::faultAt("erp.sent") != 0 ? rv::failWith(rv::err::FileSystemError) : 0;
    if (rc != 0 || markAndClose(kind, nr, source, mark) != 0) return markFailed();
    (void)rv::faultAt("erp.marked");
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
        sends_ = std::make_unique<Sends>();
        if (!sends_->use.ok()) {  // the user has been told
            phase_ = ErpPhase::Finished;
            return false;
        }
        rv::storage::Table& t = sendTable();
        t.set();
        while (t.next() == 0) {
            const SendRecord& r = sendRecord();
            sends_->open[{static_cast<Kind>(static_cast<uint8_t>(r.KIND)), rv::Dec(r.NR).toInt()}] =
                Open{rv::Dec(r.VERSION).toInt(), static_cast<long>(r.BEFORE), r.KLIENT.clip()};
        }
        rv::clearError();
        departments_ = readDepartments();
        enter(ErpPhase::Customers);
    }
    for (int n = 0; n < records && phase_ != ErpPhase::Finished; ++n) {
        switch (phase_) {
            case ErpPhase::Customers: {
                rv::storage::Table& t = KUNKART.table();
                if (!advance(t)) return true;
                const int64_t nr = KUN.KUNDENUMMER;
                if (KUN.KUNTAG != 0) settled(Kind::Customer, nr);
                if (KUN.KUNTAG != 0 || KUN.KUNSTATUS.clip() != "Vanlig") break;
                sendAndMark(Kind::Customer, nr, erpCustomerRow, "Kunde " + std::to_string(nr), t, [] { KUN.KUNTAG = 1; },
                            result_.customers);
                break;
            }
            case ErpPhase::Assignments: {
                rv::storage::Table& t = OPPDRAG.table();
                if (!advance(t)) return true;
                const int64_t nr = wholeOf(rv::Dec(OPP.OPPDRAGNR));
                if (OPP.OPPTAG != 0) {
                    settled(Kind::Assignment, nr);
                    break;
                }
                const std::string what = "Oppdrag " + std::to_string(nr);
                const char* status = erpAssignmentStatus(OPP.OPPSTATUS.clip());
                if (!status) {
                    ++result_.notSent;
                    result_.told.push_back(what + ": ukjent status \"" + OPP.OPPSTATUS.clip() + "\", ikke sendt");
                    break;
                }
                sendAndMark(Kind::Assignment, nr, [status](const std::string& client) { return erpAssignmentRow(client, status); }, what,
                            t, [] { OPP.OPPTAG = 1; }, result_.assignments);
                break;
            }
            case ErpPhase::Lines: {
                rv::storage::Table& t = HistFakt.table();
                if (!advance(t)) return false;
                const int64_t nr = wholeOf(rv::Dec(HIS.ID));
                if (HIS.OVERFREGN.clip() != "Nei") {
                    settled(Kind::Line, nr);
                    break;
                }
                const std::string what = "Fakturalinje " + std::to_string(nr) + " (faktura " +
                                         std::to_string(static_cast<long>(HIS.FAKTURANR)) + ")";
                sendAndMark(Kind::Line, nr, [this](const std::string& client) { return erpInvoiceLineRow(client, departments_); }, what,
                            t, [] { HIS.OVERFREGN = "Ja"; }, result_.lines);
                break;
            }
            case ErpPhase::Finished: break;
        }
    }
    return phase_ != ErpPhase::Finished;
}

std::string erpReport(const ErpResult& r) {
    constexpr size_t kShown = 10;
    const auto list = [](std::string& s, const std::vector<std::string>& items) {
        for (size_t i = 0; i < items.size() && i < kShown; ++i) s += "|" + items[i];
        if (items.size() > kShown) s += "|... og " + std::to_string(items.size() - kShown) + " til";
    };
    std::string s;
    if (!r.told.empty()) {
        s = " " + std::to_string(r.failed) + " poster ble ikke overført til det eksterne systemet og " + std::to_string(r.notSent) +
            " oppdrag har ukjent status. De er ikke merket som overført:";
        list(s, r.told);
    }
    if (!r.resent.empty()) {
        s += (s.empty() ? " " : "||") + std::to_string(r.resent.size()) +
             " poster fra en avbrutt overføring ble ikke funnet i det eksterne systemet og er sendt på nytt. Har systemet lest inn "
             "radene sine i mellomtiden, kan de være kommet fram to ganger:";
        list(s, r.resent);
    }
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
