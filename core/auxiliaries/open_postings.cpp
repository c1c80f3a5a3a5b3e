// "ÅPNE POSTER": the open postings of a customer (KUNPMPBROWSE) or of one of its assignments
// (OPPPMPBROWSE) in the accounting system InfoEasy, read from the file that system keeps beside
// its export file. The caller names the file (rvint::openPostingsFile); the window copies the name
// as it starts, so another window setting the shared global meanwhile changes nothing here.
//
// The file is the accounting system's: it is opened for reading only and never made. A file that
// is missing or cannot be read is told with its path, rather than shown as an empty list that
// would read as "nothing owed".

#include "core/auxiliaries/open_postings.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "core/auxiliaries/auxiliaries.h"
#include "data/integrity/access.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/errors.h"
#include "runtime/base/picture.h"
#include "runtime/storage/schema.h"
#include "runtime/storage/table.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"

namespace rvauxiliaries {

using namespace rvdb;

namespace {

constexpr int kReadOnly = 0x40;  // read only, deny none
const char* const kAmount = "@n-15.`2";
const char* const kDate = "@d17B";

// Positions `from` (1-based) to `from + length - 1` of the line, without blanks around them; empty
// where the line ends before.
std::string_view at(std::string_view line, size_t from, size_t length) {
    if (line.size() < from) return {};
    std::string_view s = line.substr(from - 1, length);
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

rv::Dec number(std::string_view text) { return rv::Dec::parse(text).value_or(rv::Dec(0)); }

int32_t date(std::string_view text) {
    if (text.size() != 8 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) return 0;
    const int n = std::stoi(std::string(text));
    const int year = n / 10000, month = n / 100 % 100, day = n % 100;
    return rv::isValidDate(day, month, year) ? rv::makeDate(day, month, year) : 0;
}

long accountOf(std::string_view line) { return static_cast<long>(number(at(line, 5, 6)).toInt()); }

}  // namespace

OpenPosting parseOpenPosting(std::string_view line) {
    OpenPosting p;
    p.account = accountOf(line);
    p.date = date(at(line, 11, 8));
    p.invoice = static_cast<long>(number(at(line, 19, 9)).toInt());
    p.amount = number(at(line, 122, 14)).withScale(2);
    p.due = date(at(line, 162, 8));
    p.assignment = static_cast<long>(number(at(line, 245, 6)).toInt());
    return p;
}

int readOpenPostings(const std::string& file, long customer, std::optional<long> assignment, OpenPostings& out) {
    out = {};
    // A table of its own over the binary-file layout, named by the caller's copy of the name.
    rv::storage::TableDef def = BinFil1.def();
    def.diskName = file;
    def.diskNameGlobal = nullptr;
    rv::storage::Table t(def);
    if (int rc = t.open(kReadOnly)) return rc;
    auto take = [&](std::string_view line) {
        // The account first: most lines are other customers'.
        const long account = accountOf(line);
        if (account != customer && account != customer + 2) return;
        const OpenPosting p = parseOpenPosting(line);
        if (assignment && p.assignment != *assignment) return;
        if (p.amount.isZero()) return;
        if (p.account == customer) {
            out.first.push_back(p);
            out.firstTotal = (out.firstTotal + p.amount).withScale(2);
        } else if (p.account == customer + 2) {
            out.second.push_back(p);
            out.secondTotal = (out.secondTotal + p.amount).withScale(2);
        }
    };
    std::string carried;  // the text after the last CR LF so far, joined to the next block
    t.set();
    int rc;
    while ((rc = t.next()) == 0) {
        carried.append(reinterpret_cast<const char*>(t.record()), t.lastReadBytes());
        const std::string_view text(carried);
        size_t start = 0;
        for (size_t end; (end = text.find("\r\n", start)) != std::string_view::npos; start = end + 2) take(text.substr(start, end - start));
        carried.erase(0, start);
    }
    t.close();
    if (rc != rv::err::RecordNotAvailable) return rc;
    auto byDate = [](const OpenPosting& a, const OpenPosting& b) { return a.date < b.date; };
    std::stable_sort(out.first.begin(), out.first.end(), byDate);
    std::stable_sort(out.second.begin(), out.second.end(), byDate);
    rv::clearError();
    return 0;
}

namespace {

struct HandOver {
    long customer = 0;
    std::optional<long> assignment;
    std::string name;
    bool firstOnly = false;  // OPL:IKKE_NULL_KNR_EASY
    long firm = 0;
    std::string file;
};

// The caller's globals, each cleared once read but the file's name, which is copied.
HandOver takeHandOver(bool ofAssignment) {
    HandOver h;
    h.customer = static_cast<long>(rv::Dec(GLO.TMP_ID).toInt());
    GLO.TMP_ID = 0;
    if (ofAssignment) {
        h.assignment = static_cast<long>(rv::Dec(GLO.TMP_ID_3).toInt());
        GLO.TMP_ID_3 = 0;
    }
    h.name = GLO.TMP_S40.clip();
    GLO.TMP_S40 = "";
    h.firstOnly = rv::Dec(GLO.TMP_ID_1) != rv::Dec(0);
    GLO.TMP_ID_1 = 0;
    h.firm = static_cast<long>(rv::Dec(GLO.TMP_ID_2).toInt());
    GLO.TMP_ID_2 = 0;
    h.file = GLO.BinFil1Navn.clip();
    return h;
}

std::vector<rv::ui::ListRow> rowsOf(const std::vector<OpenPosting>& postings) {
    std::vector<rv::ui::ListRow> rows;
    rows.reserve(postings.size());
    for (const OpenPosting& p : postings)
        rows.push_back({{rv::format(rv::Dec(p.date), kDate), rv::format(rv::Dec(p.invoice), "@n_9"), rv::format(rv::Dec(p.due), kDate),
                         rv::format(p.amount, kAmount)}});
    return rows;
}

rv::ui::List& postingsList(rv::ui::Container& c, const std::vector<OpenPosting>& postings) {
    rv::ui::List& l = c.list();
    l.column("Dato", kDate)
        .column("Fakt Nr", "@n_9", 0, rv::ui::Align::Right)
        .column("Forfallsdato", kDate)
        .column("Restbeløp", kAmount, 0, rv::ui::Align::Right);
    l.setVisibleRows(8);
    l.setRows(rowsOf(postings));
    return l;
}

void openPostingsWindow(bool ofAssignment) {
    GlobalResponse = 2;
    HandOver h = takeHandOver(ofAssignment);
    const rvint::AccessOwner owner = ofAssignment ? rvint::AccessOwner::Assignment : rvint::AccessOwner::Customer;
    const rv::Dec ownerNumber = ofAssignment ? rv::Dec(*h.assignment) : rv::Dec(h.customer);
    long responsible = 0;
    if (rvint::storedResponsible(owner, ownerNumber, responsible) && !rvint::openOrTell(owner, ownerNumber, responsible)) return;

    OpenPostings p;
    int rc;
    {
        rv::ui::BusyCursor busy;
        rc = readOpenPostings(h.file, h.customer, h.assignment, p);
    }
    if (rc == rv::err::FileNotFound || rc == rv::err::PathNotFound) {
        rv::ui::message("Filen med åpne poster finnes ikke:|" + h.file, "MELDING", rv::ui::Icon::Exclamation);
        return;
    }
    if (rc != 0) {
        rv::ui::message("Kan ikke lese filen med åpne poster:|" + h.file + "|" + rv::errorText() + " (" + std::to_string(rc) + ")", "MELDING",
                        rv::ui::Icon::Exclamation);
        return;
    }

    const std::string term = rvint::termOf(rvint::AccessOwner::Assignment);
    std::string upper = term;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const bool clientFunds = upper == "SAK";
    const std::string firstLabel = clientFunds ? "Klientposteringer :" : ofAssignment ? "Kundeposteringer :" : "Kundeposteringer:";
    const std::string secondLabel = clientFunds ? "Klientansvar :" : "Leverandørposteringer:";
    rv::ui::Window w(ofAssignment ? "Poster for " + term + " : " + h.name : "Åpne poster for " + h.name);
    rv::Dec firstTotal = p.firstTotal, secondTotal = p.secondTotal;
    rv::ui::Container& top = w.group("").sideBySide();
    top.prompt(firstLabel);
    top.prompt("Firmanr. InfoEasy: " + std::to_string(h.firm));
    postingsList(w, p.first);
    rv::ui::Container& sum1 = w.group("").sideBySide();
    sum1.prompt("Sum:");
    sum1.entry(firstTotal, kAmount).setReadOnly();
    rv::ui::Container& second = w.group("");
    rv::ui::Control& secondPrompt = second.group("").sideBySide().prompt(secondLabel);
    rv::ui::List& secondList = postingsList(second, p.second);
    rv::ui::Container& sum2 = second.group("").sideBySide();
    rv::ui::Control& sumPrompt = sum2.prompt("Sum:");
    rv::ui::Control& sumEntry = sum2.entry(secondTotal, kAmount).setReadOnly();
    // Only the customer's own account: the second part hidden, each of its controls with it.
    for (rv::ui::Control* c : {static_cast<rv::ui::Control*>(&second), &secondPrompt, static_cast<rv::ui::Control*>(&secondList), &sumPrompt, &sumEntry})
        c->hide(h.firstOnly);
    w.open();
    for (const rv::ui::Event& e : w.events()) (void)e;
}

}  // namespace

void KUNPMPBROWSE() { openPostingsWindow(false); }
void OPPPMPBROWSE() { openPostingsWindow(true); }

}  // namespace rvauxiliaries
