// The balances that FACTS sends back: "Hent økonomisk informasjon fra FACTS" (HENTFACTSWIN) and the
// import of the file named by [OKO] UniSPara (HENTSALDI_FACTS). Each "2" line gives one
// assignment's balance and its date; a customer's balance is the sum of its assignments' lines.
//
// The import is whole or nothing:
// - the file is claimed first (renamed to a name of this process's own, never over another file),
//   so that no other station reads it at the same time and a new export under the same name is
//   never lost; a claim whose process ended before it finished is taken back first (the newest,
//   when several; a new file under the name supersedes them all), so a killed import is done again
//   by the next run, and doing it again writes the same balances;
// - every "2" line is read strictly (the assignment a whole number, the balance digits with "." or
//   "," and an optional "-", the date a valid DDMMYYYY); one bad line imports nothing and gives the
//   file back, and the user is shown the bad lines;
// - an assignment or customer that does not exist is skipped and named, never written elsewhere;
// - the customer's total is the sum over the whole file of its assignments' lines (by the
//   assignment's customer, not by the number the line repeats);
// - assignments and customers are written in one transaction; the file is removed only after it
//   committed, and given back when it did not.

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include <cerrno>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/lookups/ini_keys.h"
#include "data/integrity/tableuse.h"
#include "invoicing/journal/import_path.h"
#include "invoicing/transfer/transfer.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/disk.h"
#include "runtime/base/errors.h"
#include "runtime/base/faults.h"
#include "runtime/base/paths.h"
#include "runtime/base/replacement.h"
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

// Gives the claimed file back its name; told when a new file has taken the name meanwhile.
void giveBack(const std::string& claimed, const std::string& native, const std::string& shown, Told& told) {
    if (rv::disk::renameWithoutReplacing(claimed, native) != 0)
        told.push_back(" Saldofilen kunne ikke få tilbake navnet " + shown + " og ligger som " + claimed + ".");
}

// The import once the file is claimed: 0 when it committed.
bool importClaimed(const std::string& claimed, const std::string& native, const std::string& shown, int& count,
                   std::vector<std::string>& skipped, Told& told) {
    std::ifstream in(claimed, std::ios::binary);
    if (!in) {
        giveBack(claimed, native, shown, told);
        told.push_back(" Kan ikke åpne importfilen for saldi");
        return false;
    }
    const BalanceLines read = readBalanceLines(in);
    in.close();
    if (!read.bad.empty()) {
        giveBack(claimed, native, shown, told);
        told.push_back(listedLines(" Saldofilen har linjer som ikke kan leses. Ingenting er importert:", read.bad));
        return false;
    }

    rvint::TableUse use{OPPDRAG, KUNKART};
    if (!use.ok()) {
        giveBack(claimed, native, shown, told);
        return false;
    }
    rv::storage::Table& assignments = OPPDRAG.table();
    rv::storage::Table& customers = KUNKART.table();
    struct Total {
        rv::Dec amount;
        int32_t date = 0;
    };
    std::map<int32_t, Total> totals;
    std::vector<BalanceLine> found;
    for (const BalanceLine& b : read.balances) {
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
        Total& t = totals[customer];
        t.amount += b.amount;
        t.date = b.date;
        found.push_back(b);
    }

    std::string failure;
    if (const int rc = rv::storage::beginTransaction({&assignments, &customers})) {
        failure = "kunne ikke starte en transaksjon (feilkode " + std::to_string(rc) + ")";
    } else {
        for (const BalanceLine& b : found) {
            OPP.OPPDRAGNR = rv::Dec(b.assignment);
            int rc = assignments.get(OPPDRAG_Fields::OPPDRAG_KEY);
            if (rc == 0) {
                OPP.OPPIMPBEL2 = b.amount;
                OPP.OPPIMPDATO = b.date;
                rc = assignments.put();
            }
            if (rc != 0) {
                failure = "oppdrag " + std::to_string(b.assignment) + " kunne ikke lagres (feilkode " + std::to_string(rc) + ")";
                break;
            }
        }
        for (auto it = totals.begin(); failure.empty() && it != totals.end(); ++it) {
            KUN.KUNDENUMMER = it->first;
            int rc = customers.get(KUNKART_Fields::KUNDENR_KEY);
            if (rc == 0) {
                KUN.KUNKLISAL = it->second.amount;
                KUN.KUNKLIDATO = it->second.date;
                rc = customers.put();
            }
            if (rc != 0)
                failure = "kunde " + std::to_string(it->first) + " kunne ikke lagres (feilkode " + std::to_string(rc) + ")";
        }
        if (failure.empty()) {
            int rc = rv::faultAt("balance.commit") ? rv::err::FileSystemError : 0;
            if (rc == 0) rc = rv::storage::commitTransaction();
            if (rc != 0) failure = "kunne ikke lagres (feilkode " + std::to_string(rc) + ")";
        }
        if (!failure.empty()) rv::storage::rollbackTransaction();
    }
    if (!failure.empty()) {
        giveBack(claimed, native, shown, told);
        told.push_back(" Saldiene " + failure + ". Ingenting er importert.");
        return false;
    }
    (void)rv::faultAt("balance.committed");
    ::unlink(claimed.c_str());
    count = static_cast<int>(found.size());
    return true;
}

constexpr const char* kClaimMarker = ".rv-saldi-";

}  // namespace

BalanceLines readBalanceLines(std::istream& in) {
    BalanceLines out;
    int no = 0;
    for (std::string text; std::getline(in, text);) {
        ++no;
        if (!text.empty() && text.back() == '\r') text.pop_back();
        if (text.empty() || text[0] != '2') continue;
        BalanceLine b;
        if (const std::string why = parse(text, no, b); !why.empty())
            out.bad.push_back("Linje " + std::to_string(no) + ": " + why);
        else
            out.balances.push_back(b);
    }
    return out;
}

BalanceImport importBalanceFile() {
    BalanceImport out;
    Told& told = out.told;
    std::string path = rvlookup::keyValue(rvlookup::syskey::OKO_UniSPara);
    path.erase(path.find_last_not_of(' ') + 1);
    const std::string native = path.empty() ? std::string() : rv::nativePath(path);
    if (!native.empty()) takeBackLeftClaims(native, kClaimMarker);
    std::vector<std::string> skipped;
    if (rv::utf8ToAnsi(path).size() > kPathChars) {
        told.push_back(" Filnavnet til saldofilen er lengre enn " + std::to_string(kPathChars) + " tegn:|" + path +
                       "|Ingenting er importert.");
    } else if (path.empty() || ::access(native.c_str(), F_OK) != 0) {
        told.push_back(" Finner ikke filen " + path + ". | Sjekk om filen er eksportert fra FACTS.");
    } else {
        const std::string claimed = native + kClaimMarker + std::to_string(::getpid());
        int rc = rv::faultAt("balance.claim");
        if (rc == 0) rc = rv::disk::renameWithoutReplacing(native, claimed);
        if (rc == ENOENT)
            told.push_back(" Finner ikke filen " + path + ". | Sjekk om filen er eksportert fra FACTS.");
        else if (rc != 0)
            told.push_back(" Kan ikke åpne importfilen for saldi");
        else if (importClaimed(claimed, native, path, out.imported, skipped, told)) {
            out.done = true;
            if (!skipped.empty()) told.push_back(listedLines(" Disse linjene er hoppet over:", skipped));
        }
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
