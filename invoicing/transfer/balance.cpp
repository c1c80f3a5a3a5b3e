// The balances that FACTS sends back: "Hent økonomisk informasjon fra FACTS" (HENTFACTSWIN) and the
// import of the file named by [OKO] UniSPara (HENTSALDI_FACTS). Each "2" line gives one
// assignment's balance and its date; a customer's balance is the sum of its assignments' lines.
//
// The import goes the one import path of the accounting files (invoicing/journal/import_path.h,
// importFile), whole or nothing:
// - the file is claimed first, so that no other station reads it at the same time and a new export
//   under the same name is never lost; a claim whose process ended before its commit is taken back
//   by the next run and imported then (or superseded by a newer export there: the balances are
//   values); one whose process ended after it is removed by the step its transaction left;
// - every "2" line is read strictly (the assignment a whole number, the balance digits with "." or
//   "," and an optional "-", the date a valid DDMMYYYY); one bad line imports nothing and gives the
//   file back, and the user is shown the bad lines;
// - a file whose contents were imported before is refused, naming that import;
// - an assignment or customer that does not exist is skipped and named, never written elsewhere;
// - the customer's total is the sum over the whole file of its assignments' lines (by the
//   assignment's customer, not by the number the line repeats);
// - assignments, customers, the file's IMPFILER row and the removal of the claimed file are one
//   transaction; the file is removed only after it committed, and given back when it did not.

#include <istream>
#include <map>
#include <string>
#include <vector>

#include "core/lookups/ini_keys.h"
#include "invoicing/journal/import_path.h"
#include "invoicing/transfer/transfer.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/errors.h"
#include "runtime/base/paths.h"
#include "runtime/base/text.h"
#include "runtime/storage/lineformat.h"
#include "runtime/storage/table.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"

namespace rvfakt {

using namespace rvdb;

namespace {

constexpr size_t kPathChars = 150;  // the line table's file name

// What the import has to tell, in order: shown once it has ended.
using Told = std::vector<std::string>;

using rvfakt::listedLines;

// The "2" line `text` (number `no`), or why it cannot be read.
std::string parse(const std::string& text, int no, BalanceLine& b) {
    b.line = no;
    if (text.size() < 59) return "for kort";
    const auto assignment = rv::storage::textNumber(text.substr(21, 10));
    if (!assignment || trimmedField(text.substr(21, 10)).empty()) return "oppdragsnummeret er ikke et tall";
    b.assignment = *assignment;
    const auto amount = strictAmount(text.substr(31, 20));
    if (!amount) return "saldoen \"" + rv::ansiToUtf8(trimmedField(text.substr(31, 20))) + "\" er ikke et beløp";
    b.amount = *amount;
    const std::string d = text.substr(51, 8);
    if (d.find_first_not_of("0123456789") != std::string::npos) return "datoen \"" + rv::ansiToUtf8(d) + "\" er ugyldig";
    const int day = std::stoi(d.substr(0, 2)), month = std::stoi(d.substr(2, 2)), year = std::stoi(d.substr(4, 4));
    if (!rv::isValidDate(day, month, year)) return "datoen \"" + d + "\" er ugyldig";
    b.date = rv::makeDate(day, month, year);
    return {};
}

// The balances of the lines found, and each customer's sum, to write in the import's transaction.
struct Found {
    struct Total {
        rv::Dec amount;
        int32_t date = 0;
    };
    std::vector<BalanceLine> lines;
    std::map<int32_t, Total> totals;
};

// The lines whose assignment and customer exist (the others named in `skipped`), the tables open.
Found lookUp(const std::vector<BalanceLine>& balances, std::vector<std::string>& skipped) {
    rv::storage::Table& assignments = OPPDRAG.table();
    rv::storage::Table& customers = KUNKART.table();
    Found found;
    for (const BalanceLine& b : balances) {
        assignments.clearRecord();
        OPP.OPPDRAGNR = rv::Dec(b.assignment);
        if (assignments.get(OPPDRAG_Fields::OPPDRAG_KEY) != 0) {
            skipped.push_back("Linje " + std::to_string(b.line) + ": oppdrag " + std::to_string(b.assignment) + " finnes ikke");
            continue;
        }
        const int32_t customer = OPP.OPPDRKND;
        KUN.KUNDENUMMER = customer;
        if (customers.get(KUNKART_Fields::KUNDENR_KEY) != 0) {
            skipped.push_back("Linje " + std::to_string(b.line) + ": kunde " + std::to_string(customer) + " til oppdrag " +
                              std::to_string(b.assignment) + " finnes ikke");
            continue;
        }
        Found::Total& t = found.totals[customer];
        t.amount += b.amount;
        t.date = b.date;
        found.lines.push_back(b);
    }
    rv::clearError();
    return found;
}

// Inside the import's transaction: the assignments' balances, then the customers' sums; 0, or the
// failure's code with what failed in `failure`.
int writeBalances(const Found& found, std::string& failure) {
    rv::storage::Table& assignments = OPPDRAG.table();
    rv::storage::Table& customers = KUNKART.table();
    for (const BalanceLine& b : found.lines) {
        OPP.OPPDRAGNR = rv::Dec(b.assignment);
        int rc = assignments.get(OPPDRAG_Fields::OPPDRAG_KEY);
        if (rc == 0) {
            OPP.OPPIMPBEL2 = b.amount;
            OPP.OPPIMPDATO = b.date;
            rc = assignments.put();
        }
        if (rc != 0) {
            failure = "oppdrag " + std::to_string(b.assignment) + " kunne ikke lagres (feilkode " + std::to_string(rc) + ")";
            return rc;
        }
    }
    for (const auto& [customer, total] : found.totals) {
        KUN.KUNDENUMMER = customer;
        int rc = customers.get(KUNKART_Fields::KUNDENR_KEY);
        if (rc == 0) {
            KUN.KUNKLISAL = total.amount;
            KUN.KUNKLIDATO = total.date;
            rc = customers.put();
        }
        if (rc != 0) {
            failure = "kunde " + std::to_string(customer) + " kunne ikke lagres (feilkode " + std::to_string(rc) + ")";
            return rc;
        }
    }
    return 0;
}

constexpr const char* kClaimMarker = ".rv-saldi-";

}  // namespace

BalanceLines readBalanceLines(const std::vector<std::string>& lines) {
    BalanceLines out;
    int no = 0;
    for (const std::string& text : lines) {
        ++no;
        if (text.empty() || text[0] != '2') continue;
        BalanceLine b;
        if (const std::string why = parse(text, no, b); !why.empty())
            out.bad.push_back("Linje " + std::to_string(no) + ": " + why);
        else
            out.balances.push_back(b);
    }
    return out;
}

BalanceLines readBalanceLines(std::istream& in) {
    std::vector<std::string> lines;
    for (std::string text; std::getline(in, text);) {
        if (!text.empty() && text.back() == '\r') text.pop_back();
        lines.push_back(std::move(text));
    }
    return readBalanceLines(lines);
}

BalanceImport importBalanceFile() {
    BalanceImport out;
    Told& told = out.told;
    std::string path = rvlookup::keyValue(rvlookup::syskey::OKO_UniSPara);
    path.erase(path.find_last_not_of(' ') + 1);
    if (rv::utf8ToAnsi(path).size() > kPathChars) {
        told.push_back(" Filnavnet til saldofilen er lengre enn " + std::to_string(kPathChars) + " tegn:|" + path +
                       "|Ingenting er importert.");
        return out;
    }
    const std::string missing = " Finner ikke filen " + path + ". | Sjekk om filen er eksportert fra FACTS.";
    if (path.empty()) {
        told.push_back(missing);
        return out;
    }
    BalanceLines read;
    Found found;
    std::vector<std::string> skipped;
    std::string failure;
    ImportSteps steps;
    steps.parse = [&](const std::vector<std::string>& lines) {
        read = readBalanceLines(lines);
        return read.bad;
    };
    steps.values = true;
    steps.tables = {&OPPDRAG.def(), &KUNKART.def()};
    steps.prepare = [&] {
        found = lookUp(read.balances, skipped);
        return 0;
    };
    steps.write = [&] { return writeBalances(found, failure); };
    const ImportOutcome o = importFile(rv::nativePath(path), kClaimMarker, steps);
    if (!o.keptAs.empty()) told.push_back(" Saldofilen kunne ikke få tilbake navnet " + path + " og ligger som " + o.keptAs + ".");
    switch (o.end) {
        case ImportEnd::Imported:
            out.done = true;
            out.imported = static_cast<int>(found.lines.size());
            if (!skipped.empty()) told.push_back(listedLines(" Disse linjene er hoppet over:", skipped));
            break;
        case ImportEnd::Missing: told.push_back(missing); break;
        case ImportEnd::NotClaimed:
        case ImportEnd::Unreadable: told.push_back(" Kan ikke åpne importfilen for saldi"); break;
        case ImportEnd::BadLines:
            told.push_back(listedLines(" Saldofilen har linjer som ikke kan leses. Ingenting er importert:", o.bad));
            break;
        case ImportEnd::Repeated: {
            ImportOutcome repeated = o;
            repeated.keptAs.clear();  // told above
            told.push_back(importOutcomeText(repeated, "Saldofilen"));
            break;
        }
        case ImportEnd::Cancelled:
        case ImportEnd::Failed:
            told.push_back(" Saldiene " + (failure.empty() ? "kunne ikke lagres (feilkode " + std::to_string(o.code) + ")" : failure) +
                           ". Ingenting er importert.");
            break;
    }
    return out;
}

void HENTSALDI_FACTS() {
    rv::ui::Window w("Importerer saldi");
    w.prompt("Import pågår. Vent litt...");
    rv::ui::Control& count = w.prompt("Antall :      0");
    w.open();
    const BalanceImport done = importBalanceFile();
    if (done.done) {
        char shown[32];
        std::snprintf(shown, sizeof shown, "Antall : %6d", done.imported);
        count.setText(shown);
        w.display();
    }
    for (const std::string& text : done.told) rv::ui::message(text, "MELDING", rv::ui::Icon::Exclamation);
    w.close();
}

void HENTFACTSWIN() {
    rv::ui::Window w("Hent økonomisk informasjon fra FACTS");
    auto& text = w.prompt("Henter saldi fra KUNDE og OPPDRAG");
    auto& start = w.button("&Start").isDefault();
    auto& cancel = w.button("Avbryt");
    text.setText("Henter saldi fra " + rv::shownTerm(GLO.Bekunde) + " og " + rv::shownTerm(GLO.Beoppdrag));
    w.open();
    for (const rv::ui::Event& e : w.events()) {
        if (e.accepted(start)) {
            HENTSALDI_FACTS();
            w.display();
            w.close();
        } else if (e.accepted(cancel)) {
            w.close();
        }
    }
}

}  // namespace rvfakt
