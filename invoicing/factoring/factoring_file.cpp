#include "invoicing/factoring/factoring_file.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "data/integrity/helpers.h"
#include "data/integrity/tableuse.h"
#include "invoicing/factoring/transfer_report.h"
#include "data/forms/count_window.h"
#include "invoicing/records/invoice_totals.h"
#include "rvdb/dictionary.h"
#include "runtime/base/dates.h"
#include "runtime/base/paths.h"
#include "runtime/storage/exportunit.h"
#include "runtime/storage/lineformat.h"
#include "runtime/storage/table.h"
#include "runtime/ui/backend.h"

namespace rvfakt {

using namespace rvdb;

namespace {

constexpr long kSevenDigits = 9999999;
constexpr long kFourDigits = 9999;

using rv::storage::LineBuilder;
using rv::storage::LineLayout;

// The two record formats of company 2, in Windows-1252 at their full 255 characters.
const LineLayout kBundle = LineLayout::fixed(
    "N54", 255,
    {{"TYPE", 1, 3}, {"KLIENT", 4, 4}, {"NULL", 8, 2}, {"DATO", 10, 6}, {"BUNT", 16, 3}, {"NOM", 19, 3},
     {"FAKTURA", 22, 13}, {"KREDIT", 35, 13}},
    rv::storage::CodePage::Ansi1252);
const LineLayout kInvoice = LineLayout::fixed(
    "N55", 255,
    {{"TYPE", 1, 3}, {"KUNDE", 5, 7}, {"KLIENT", 12, 4}, {"NULL", 16, 2}, {"DATO", 18, 6}, {"BUNT", 24, 3},
     {"NOM", 27, 3}, {"FAKTDATO", 30, 6}, {"FAKTURANR", 36, 7}, {"BELOP", 43, 11}, {"KODE", 54, 5}, {"FORFALL", 59, 6}},
    rv::storage::CodePage::Ansi1252);

// An amount in øre, zero-filled with the minus first.
int64_t ore(const rv::Dec& amount) { return amount.withScale(2).units(); }
bool fits(const rv::Dec& amount, int width) { return rv::storage::zeroFilled(ore(amount), width).has_value(); }

void fail(const std::string& text) { rv::ui::message(text, "FEIL!", rv::ui::Icon::Stop); }

// One walk over the chosen journals in HIS:Key_JourFakt order: each complete invoice goes to
// `take` (false stops the walk). 0, or the code of the read error that ended it.
int walkInvoices(rv::storage::Table& history, long from, long to, const std::function<bool(const FactoringInvoice&)>& take,
                 rvforms::CountWindow& shown) {
    long lines = 0;
    shown.show(0);
    HIS.JOURNALNR = static_cast<int32_t>(from);
    HIS.FAKTURANR = 0;
    if (int rc = history.setFrom(HistFakt_Fields::Key_JourFakt)) return rc;
    history.readAhead(200);
    std::optional<FactoringInvoice> open;
    for (;;) {
        const int rc = history.next();
        if (rc == 33) break;
        if (rc != 0) return rc;
        if (HIS.JOURNALNR > to) break;
        shown.show(++lines);
        if (open && open->number != HIS.FAKTURANR) {
            if (!take(*open)) return 0;
            open.reset();
        }
        if (!open) {
            open = FactoringInvoice{HIS.KUNDENR, HIS.FAKTURANR, static_cast<long>(HIS.FAKTDATO.value().toInt()),
                                    static_cast<long>(HIS.FORFALLDATO.value().toInt()), rv::Dec::fromUnits(0, 2)};
        }
        open->total += lineTotal(HIS.BELOP, rvint::GET_MVASATS(HIS.MVAKODE.clip()));
    }
    if (open) take(*open);
    return 0;
}

// Why the invoice cannot be written in its record's fields, or "" when it can.
std::string tooLong(const FactoringInvoice& invoice) {
    const std::string named = "Faktura " + std::to_string(invoice.number) + ": ";
    if (invoice.number < 0 || invoice.number > kSevenDigits)
        return named + "fakturanummeret har mer enn 7 siffer.";
    if (invoice.customer < 0 || invoice.customer > kSevenDigits)
        return named + "kundenummeret " + std::to_string(invoice.customer) + " har mer enn 7 siffer.";
    if (!fits(invoice.total, 11))
        return named + "beløpet " + invoice.total.toFixed(2) + " får ikke plass i feltet.";
    return {};
}

// The folder of the file as an absolute path, and whether it is the data folder.
bool inDataFolder(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path file = std::filesystem::absolute(path, ec);
    const std::filesystem::path folder = std::filesystem::weakly_canonical(file.parent_path(), ec);
    const std::filesystem::path data = std::filesystem::weakly_canonical(rv::workingFolder(), ec);
    return !ec && folder == data;
}

int systemCode(int error) {
    if (error == ENOENT || error == ENOTDIR) return 2;
    if (error == EACCES || error == EPERM || error == EROFS) return 5;
    return 90;
}

// A value wider than its field leaves the record's refusal; DANN_FACTFIL checks every value first.
void fillBundle(LineBuilder& b, long client, long exportDate, const rv::Dec& invoiceSum, const rv::Dec& creditSum) {
    b.clear();
    b.put(0, "N54").zeros(1, client).put(2, "00").date(3, static_cast<int32_t>(exportDate), rv::storage::DateFormat::DDMMYY);
    b.put(4, "001").put(5, "NOM").zeros(6, ore(invoiceSum)).zeros(7, ore(creditSum));
}

void fillInvoice(LineBuilder& b, long client, long exportDate, const FactoringInvoice& invoice) {
    using rv::storage::DateFormat;
    b.clear();
    b.put(0, invoice.total.sign() < 0 ? "N56" : "N55").zeros(1, invoice.customer).zeros(2, client).put(3, "00");
    b.date(4, static_cast<int32_t>(exportDate), DateFormat::DDMMYY).put(5, "001").put(6, "NOM");
    b.date(7, static_cast<int32_t>(invoice.invoiceDate), DateFormat::DDMMYY).zeros(8, invoice.number);
    b.zeros(9, ore(invoice.total)).put(10, "9170V").date(11, static_cast<int32_t>(invoice.dueDate), DateFormat::DDMMYY);
}

}  // namespace

std::string bundleRecord(long client, long exportDate, const rv::Dec& invoiceSum, const rv::Dec& creditSum) {
    LineBuilder b(kBundle);
    fillBundle(b, client, exportDate, invoiceSum, creditSum);
    return b.text();
}

std::string invoiceRecord(long client, long exportDate, const FactoringInvoice& invoice) {
    LineBuilder b(kInvoice);
    fillInvoice(b, client, exportDate, invoice);
    return b.text();
}

void DANN_FACTFIL() {
    FactoringValues& run = FACTORING;
    run.written = false;
    run.invoiceSum = rv::Dec::fromUnits(0, 2);
    run.creditSum = rv::Dec::fromUnits(0, 2);
    rvint::TableUse use{HistFakt, Factor};
    if (!use.ok()) return;
    rvforms::CountWindow shown("Eksport av faktura til factoringselskap");

    FAC.ID = static_cast<int32_t>(run.company);
    if (run.company == 0 || Factor.get(Factor_Fields::Key_ID) != 0) {
        rv::ui::message("Ingen gyldige factoringselskaper er valgt");
        return;
    }
    const std::string companyName = FAC.NAVN.clip();
    shown.window().setTitle("Eksport av faktura til " + companyName);
    const long client = FAC.KLINR;
    rv::storage::Table& history = HistFakt.table();
    // A company without a record format: the bundle's message, FinansCredit's twice for each of the
    // journals' invoices (as it is taken and where its record would be written), and no file, no
    // completion message and no report.
    if (FAC.ID != 2) {
        if (FAC.ID != 3) {
            rv::ui::message("Ingen gyldige factoringselskaper er valgt");
            return;
        }
        rv::ui::message("Kan ikke danne bunt. Format for FinansCredit er ikke definert");
        walkInvoices(history, run.fromJournal, run.toJournal, [](const FactoringInvoice&) {
            for (int i = 0; i < 2; ++i) rv::ui::message("Kan ikke danne poster. Format for FinansCredit er ikke definert");
            return true;
        }, shown);
        return;
    }
    if (client < 0 || client > kFourDigits) {
        fail("Klientnummeret " + std::to_string(client) + " hos " + companyName +
             " har mer enn 4 siffer. Filen er ikke dannet.");
        return;
    }

    // The target: not blank, not in the data folder, an existing file replaced only when the user
    // says so.
    std::string name = run.fileName;
    name.erase(name.find_last_not_of(' ') + 1);
    if (name.find_first_not_of(' ') == std::string::npos) {
        fail("Feil ved danning av filen, feilkode : 36");
        return;
    }
    const std::string target = rv::nativePath(name);
    if (inDataFolder(target)) {
        fail("Filen kan ikke legges i datamappen: " + name);
        return;
    }
    std::error_code ec;
    if (std::filesystem::exists(target, ec) &&
        rv::ui::message("Filen " + name + " finnes fra før.|Vil du erstatte den?", "Melding", rv::ui::Icon::Question,
                        rv::ui::button::Yes | rv::ui::button::No) != rv::ui::button::Yes)
        return;

    // First pass: the sums, and every value checked against its field before anything is written.
    std::string refused;
    int rc = walkInvoices(history, run.fromJournal, run.toJournal, [&](const FactoringInvoice& invoice) {
        refused = tooLong(invoice);
        if (!refused.empty()) return false;
        (invoice.total.sign() < 0 ? run.creditSum : run.invoiceSum) += invoice.total;
        return true;
    }, shown);
    if (rc != 0) {
        fail("Feil ved lesing av fakturahistorikken, feilkode : " + std::to_string(rc) + ". Filen er ikke dannet.");
        return;
    }
    if (!refused.empty()) {
        fail(refused + " Filen er ikke dannet.");
        return;
    }
    if (!fits(run.invoiceSum, 13) || !fits(run.creditSum, 13)) {
        fail("Summen av fakturaene får ikke plass i feltet. Filen er ikke dannet.");
        return;
    }

    // The file, written whole through the export unit: a temporary file in the target's folder,
    // renamed over the target at the end.
    rv::storage::ExportRun file(target);
    file.replaceWhole();
    const long exportDate = rv::today();
    LineBuilder bundle(kBundle), record(kInvoice);
    fillBundle(bundle, client, exportDate, run.invoiceSum, run.creditSum);
    file.add(bundle);
    rc = walkInvoices(history, run.fromJournal, run.toJournal, [&](const FactoringInvoice& invoice) {
        fillInvoice(record, client, exportDate, invoice);
        return file.add(record);
    }, shown);
    if (rc != 0) {
        fail("Feil ved lesing av fakturahistorikken, feilkode : " + std::to_string(rc) + ". Filen er ikke dannet.");
        return;
    }
    if (file.outcome() == rv::storage::ExportRun::Refused) {
        fail(file.refusal() + ". Filen er ikke dannet.");
        return;
    }
    if (file.commit() != rv::storage::ExportRun::Done) {
        fail("Feil ved danning av filen, feilkode : " + std::to_string(systemCode(file.systemError())));
        return;
    }
    run.written = true;
    rv::ui::message("Eksport av faktura til " + companyName + " er ferdig", "Melding");
    printTransferReport(run, name);
}

}  // namespace rvfakt
