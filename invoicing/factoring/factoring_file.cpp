#include "invoicing/factoring/factoring_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "data/integrity/tableuse.h"
#include "invoicing/factoring/transfer_report.h"
#include "invoicing/records/invoice_totals.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/paths.h"
#include "runtime/storage/table.h"
#include "runtime/ui/backend.h"

namespace rvfakt {

using namespace rvdb;

namespace {

constexpr int kRecordLength = 255;
constexpr long kSevenDigits = 9999999;
constexpr long kFourDigits = 9999;

// The value right-aligned in `width` characters, zero-filled, a minus in the first position;
// nothing when it does not fit.
std::optional<std::string> numberField(int64_t value, int width) {
    const bool negative = value < 0;
    const std::string digits = std::to_string(negative ? -value : value);
    const int room = width - (negative ? 1 : 0);
    if (static_cast<int>(digits.size()) > room) return std::nullopt;
    return std::string(negative ? "-" : "") + std::string(room - digits.size(), '0') + digits;
}

std::optional<std::string> amountField(const rv::Dec& amount, int width) {
    return numberField(amount.withScale(2).units(), width);
}

std::string dateField(long date) {
    const rv::Ymd d = rv::splitDate(static_cast<int32_t>(date));
    char text[16];
    std::snprintf(text, sizeof text, "%02d%02d%02d", d.day % 100, d.month % 100, d.year % 100);
    return text;
}

// Puts `text` at the 1-based position `from` of the record.
void place(std::string& record, int from, const std::string& text) { record.replace(from - 1, text.size(), text); }

std::string field(std::optional<std::string> text, int width) { return text ? *text : std::string(width, '*'); }

void fail(const std::string& text) { rv::ui::message(text, "FEIL!", rv::ui::Icon::Stop); }

// One walk over the chosen journals in HIS:Key_JourFakt order: each complete invoice goes to
// `take` (false stops the walk). 0, or the code of the read error that ended it.
int walkInvoices(rv::storage::Table& history, long from, long to, const rv::Dec& firmRate,
                 const std::function<bool(const FactoringInvoice&)>& take) {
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
        if (open && open->number != HIS.FAKTURANR) {
            if (!take(*open)) return 0;
            open.reset();
        }
        if (!open) {
            open = FactoringInvoice{HIS.KUNDENR, HIS.FAKTURANR, static_cast<long>(HIS.FAKTDATO.value().toInt()),
                                    static_cast<long>(HIS.FORFALLDATO.value().toInt()), rv::Dec::fromUnits(0, 2)};
        }
        open->total += lineTotal(HIS.BELOP, lineVatRate(HIS.MVAKODE.clip(), firmRate));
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
    if (!amountField(invoice.total, 11))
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

}  // namespace

std::string bundleRecord(long client, long exportDate, const rv::Dec& invoiceSum, const rv::Dec& creditSum) {
    std::string r(kRecordLength, ' ');
    place(r, 1, "N54");
    place(r, 4, field(numberField(client, 4), 4));
    place(r, 8, "00");
    place(r, 10, dateField(exportDate));
    place(r, 16, "001");
    place(r, 19, "NOM");
    place(r, 22, field(amountField(invoiceSum, 13), 13));
    place(r, 35, field(amountField(creditSum, 13), 13));
    return r;
}

std::string invoiceRecord(long client, long exportDate, const FactoringInvoice& invoice) {
    std::string r(kRecordLength, ' ');
    place(r, 1, invoice.total.sign() < 0 ? "N56" : "N55");
    place(r, 5, field(numberField(invoice.customer, 7), 7));
    place(r, 12, field(numberField(client, 4), 4));
    place(r, 16, "00");
    place(r, 18, dateField(exportDate));
    place(r, 24, "001");
    place(r, 27, "NOM");
    place(r, 30, dateField(invoice.invoiceDate));
    place(r, 36, field(numberField(invoice.number, 7), 7));
    place(r, 43, field(amountField(invoice.total, 11), 11));
    place(r, 54, "9170V");
    place(r, 59, dateField(invoice.dueDate));
    return r;
}

void DANN_FACTFIL() {
    FactoringValues& run = FACTORING;
    run.written = false;
    run.invoiceSum = rv::Dec::fromUnits(0, 2);
    run.creditSum = rv::Dec::fromUnits(0, 2);
    rvint::TableUse use{HistFakt, Factor};
    if (!use.ok()) return;

    FAC.ID = static_cast<int32_t>(run.company);
    if (run.company == 0 || Factor.get(Factor_Fields::Key_ID) != 0) {
        rv::ui::message("Ingen gyldige factoringselskaper er valgt");
        return;
    }
    const std::string companyName = FAC.NAVN.clip();
    const long client = FAC.KLINR;
    if (FAC.ID == 3) {
        rv::ui::message("Kan ikke danne bunt. Format for FinansCredit er ikke definert");
        rv::ui::message("Kan ikke danne poster. Format for FinansCredit er ikke definert");
        return;
    }
    if (FAC.ID != 2) {
        rv::ui::message("Ingen gyldige factoringselskaper er valgt");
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
    rv::storage::Table& history = HistFakt.table();
    const rv::Dec firmRate = GLOP.F.MVAPROSENT;
    std::string refused;
    int rc = walkInvoices(history, run.fromJournal, run.toJournal, firmRate, [&](const FactoringInvoice& invoice) {
        refused = tooLong(invoice);
        if (!refused.empty()) return false;
        (invoice.total.sign() < 0 ? run.creditSum : run.invoiceSum) += invoice.total;
        return true;
    });
    if (rc != 0) {
        fail("Feil ved lesing av fakturahistorikken, feilkode : " + std::to_string(rc) + ". Filen er ikke dannet.");
        return;
    }
    if (!refused.empty()) {
        fail(refused + " Filen er ikke dannet.");
        return;
    }
    if (!amountField(run.invoiceSum, 13) || !amountField(run.creditSum, 13)) {
        fail("Summen av fakturaene får ikke plass i feltet. Filen er ikke dannet.");
        return;
    }

    // The file: a temporary file in the target's folder, renamed over the target at the end.
    std::string temp = (std::filesystem::path(target).parent_path() / ".factfil-XXXXXX").string();
    if (std::filesystem::path(target).parent_path().empty()) temp = ".factfil-XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        fail("Feil ved danning av filen, feilkode : " + std::to_string(systemCode(errno)));
        return;
    }
    // The mode a file made anew would have (mkstemp makes it the owner's alone), or the replaced
    // file's.
    struct stat old {};
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, ::stat(target.c_str(), &old) == 0 ? (old.st_mode & 07777) : (0666 & ~mask));
    ::close(fd);
    GLO.OpenFileName = temp;
    rv::storage::Table& file = FactFil.table();
    const long exportDate = rv::today();
    std::string failed;
    if (int open = file.open(0x22); open != 0) {
        failed = "Feil ved danning av filen, feilkode : " + std::to_string(open);
    } else {
        file.setFixedLineLength(true);
        auto write = [&](const std::string& record) {
            FAC1.STRENG.setAnsi(record);
            if (int add = file.add(); add != 0) {
                failed = "Feil ved skriving til filen, feilkode : " + std::to_string(add);
                return false;
            }
            return true;
        };
        if (write(bundleRecord(client, exportDate, run.invoiceSum, run.creditSum))) {
            rc = walkInvoices(history, run.fromJournal, run.toJournal, firmRate, [&](const FactoringInvoice& invoice) {
                return write(invoiceRecord(client, exportDate, invoice));
            });
            if (rc != 0 && failed.empty())
                failed = "Feil ved lesing av fakturahistorikken, feilkode : " + std::to_string(rc);
        }
        file.setFixedLineLength(false);
        if (int closed = file.close(); closed != 0 && failed.empty())
            failed = "Feil ved skriving til filen, feilkode : " + std::to_string(closed);
    }
    if (failed.empty() && std::rename(temp.c_str(), target.c_str()) != 0)
        failed = "Feil ved danning av filen, feilkode : " + std::to_string(systemCode(errno));
    GLO.OpenFileName = name;
    if (!failed.empty()) {
        ::unlink(temp.c_str());
        fail(failed + ". Filen er ikke dannet.");
        return;
    }
    run.written = true;
    rv::ui::message("Eksport av faktura til " + companyName + " er ferdig", "Melding");
    printTransferReport(run, name);
}

}  // namespace rvfakt
