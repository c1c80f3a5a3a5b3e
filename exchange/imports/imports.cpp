/*
 * Turns the accounting system's text files into database records: expenses and internal
 * transactions become new lines, while balances and client funds go onto existing customer cards.
 * A procedure works out the file's path and calls an import function, which fills an ImportSteps
 * with parse, prepare and write and hands it to rvfakt::importFile. The steps share data through
 * local vectors captured by reference: parse fills them, prepare looks up records and chooses
 * rows, write stores those rows. Lookups go through shared record buffers such as OPP, ART and
 * KUN, so prepare copies out what write needs before the next fetch overwrites it. The outcome
 * travels back in a FileImport, from which the procedure picks its message.
 */
#include "exchange/imports/imports.h"

#include "exchange/imports/balimport.h"

#include <unistd.h>

#include <cstdio>

#include "core/assignments/rules/line_rules.h"
#include "core/assignments/rules/line_store.h"
#include "data/integrity/tableuse.h"
#include "exchange/values.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/errors.h"
#include "runtime/base/paths.h"
#include "runtime/base/procedures.h"
#include "runtime/base/text.h"
#include "runtime/report/run.h"
#include "runtime/ui/backend.h"

namespace rvexchange {

using namespace rvdb;
using rv::Dec;
using rvfakt::ImportEnd;
using rvfakt::ImportOutcome;
using rvfakt::ImportSteps;
using rvfakt::strictAmount;
using rvfakt::strictDate;
using rvfakt::strictWhole;

namespace {

namespace st = rv::storage;

// The bound holds for amounts and quantities alike, since an expense's amount is also stored as
// its rate.
const Dec kMostAmount = *Dec::parse("9999999.99");  // the line's rate, DECIMAL(9,2)

std::string field(const std::string& text, size_t from, size_t width) { return lineField(text, from, width); }
std::string clipped(std::string s) { return clippedText(std::move(s)); }
std::string lineNo(int no) { return "Linje " + std::to_string(no) + ": "; }
// Both signs are checked, so a credit of -9999999.99 still passes while -10000000.00 does not.
bool fits(const Dec& d) { return d <= kMostAmount && d >= -kMostAmount; }

// The firm record as stored (the imports' expense kinds and series rule).
bool readFirm() {
    // The buffer is cleared before the key is set, so nothing from an earlier fetch lingers in
    // OPL. On false the caller must not use OPL's fields and keeps its own defaults.
    Opplysn.clearRecord();
    OPL.NR = "1";
    return Opplysn.table().get(Opplysn_Fields::Nr_Key) == 0;
}

// The prepared rows in a progress window ("Avbryt" cancels): `each(i)` for every i below `count`.
int preparedInWindow(const char* caption, const std::string& text, size_t count, const std::function<int(size_t)>& each) {
    // These two are the whole state of the run: the row to take next and the first nonzero code
    // from `each`.
    size_t next = 0;
    int failed = 0;
    rv::report::RecordFeed feed;
    // A nonzero answer ends the feed, either because the rows are used up or because a row failed.
    // With count 0 the first read already ends it and `each` is not called.
    feed.read = [&] { return next < count && failed == 0 ? 0 : 33; };
    // The index moves on before the result is looked at, so a failing row is not tried again.
    feed.print = [&] { failed = each(next++); };
    rv::report::RunOptions o;
    o.caption = caption;
    o.estimate = static_cast<int64_t>(count);
    o.perTick = 1000;
    o.lineText = text;
    o.endText = "Process Completed";
    // A cancel is reported with its own code, whatever the rows before it gave, so the import can
    // tell it from a failed lookup.
    if (rv::report::run(feed, o) == rv::report::RunOutcome::Cancelled) return rvfakt::kImportCancelled;
    return failed;
}

}  // namespace

std::string lineField(const std::string& text, size_t from, size_t width) {
    // The test comes first because substr throws when its start lies beyond the end. A field cut
    // off by the line's end gives what there is: from 38, width 12, in a line of 40 characters
    // gives two characters.
    return from < text.size() ? text.substr(from, width) : std::string();
}
std::string clippedText(std::string s) {
    // For a string of blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
    // string is erased. Leading blanks stay.
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}
// An empty line counts as blank; a line holding a tab does not.
bool blankLine(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }

std::function<std::vector<std::string>(const std::vector<std::string>&)> eachLine(bool oem, LineReader read) {
    // The reader is moved into the returned function, which therefore outlives this call.
    // Variables the reader itself captured by reference must still live when the parse step runs.
    return [oem, read = std::move(read)](const std::vector<std::string>& lines) {
        std::vector<std::string> bad;
        for (size_t i = 0; i < lines.size(); ++i) {
            if (blankLine(lines[i])) continue;
            // Numbers count from 1 and include blank lines, so they match what a text editor shows
            // for the file.
            const int no = static_cast<int>(i + 1);
            // A bad line does not end the loop, so one run names all the unreadable lines.
            if (const std::string why = read(oem ? rv::oemToAnsi(lines[i]) : lines[i], no); !why.empty())
                bad.push_back(lineNo(no) + why);
        }
        return bad;
    };
}

bool fetchAssignment(int64_t number) {
    // Key lookup in the shared OPP buffer: the caller reads OPPANSVAR and OPPDRKND from it
    // straight afterwards, before another fetch replaces them.
    OPPDRAG.clearRecord();
    OPP.OPPDRAGNR = Dec(number);
    return OPPDRAG.table().get(OPPDRAG_Fields::OPPDRAG_KEY) == 0;
}

int addImportedLine(const ImportedLine& l, const std::optional<std::string>& longText) {
    // The whole record is built in the shared TRA buffer, cleared first so that fields not set
    // here carry nothing over from the previous line. Year and period are taken as given and not
    // checked against the date: expenses bring the file's own, internal transactions derive them
    // from the date.
    TRAKART.clearRecord();
    TRA.TRAAAR = static_cast<int32_t>(l.year);
    TRA.TRAPERIODE = static_cast<int16_t>(l.period);
    TRA.TRADATO = l.date;
    TRA.TRAOPPDRAG = Dec(l.assignment);
    TRA.TRAANSATTNR = static_cast<int32_t>(l.employee);
    TRA.TRAKUNDE = static_cast<int32_t>(l.customer);
    TRA.TRAARBART = static_cast<int16_t>(l.activity);
    TRA.TRAKAT = "K";
    TRA.TRATIMER = l.hours;
    TRA.TRASATS = l.rate;
    TRA.TRABELOP = l.amount;
    TRA.TRASKOST = l.cost;
    TRA.TRATXT = l.text;
    TRA.TRABRUDD = static_cast<uint8_t>(l.area);
    TRA.TRAOVERDATO = l.transferred;
    TRA.TRAFANR = 0;
    rvtimelines::LineExtras extras;
    // Without a long text the optional stays empty, which is different from handing over an empty
    // string.
    extras.longText = longText;
    return rvtimelines::addLineInside(extras);
}

// ---- the layouts ---------------------------------------------------------------------------------

std::string readExpenseLine(const std::string& text, ExpenseLayout layout, ExpenseLine& out) {
    const bool easy = layout == ExpenseLayout::Easy;
    // The layouts agree up to position 28. UNI's assignment number is four characters wider (10
    // against 6), which moves the text from 34 to 38 and the voucher number from 46 to 50.
    const size_t assignmentWidth = easy ? 6 : 10, textAt = easy ? 34 : 38, voucherAt = easy ? 46 : 50;
    // The line must reach the end of the assignment number: 34 characters for Easy, 38 for Uni.
    // Text, voucher number and VAT flag may be missing and then become empty or blank.
    if (text.size() < 28 + assignmentWidth) return "for kort";
    const auto year = strictWhole(field(text, 0, 4));
    const auto period = strictWhole(field(text, 4, 2));
    // The period must be a month from 1 to 12; "202413" at the start of a line is refused here.
    if (!year || !period || *period < 1 || *period > 12) return "året eller perioden er ikke et tall";
    const auto date = strictDate(field(text, 6, 8));
    if (!date) return "datoen \"" + field(text, 6, 8) + "\" er ugyldig";
    const auto amount = strictAmount(field(text, 14, 14));
    if (!amount) return "beløpet \"" + rvfakt::trimmedField(field(text, 14, 14)) + "\" er ikke et tall";
    if (!fits(*amount)) return "beløpet " + amount->toString() + " er for stort";
    const auto assignment = strictWhole(field(text, 28, assignmentWidth));
    if (!assignment) return "oppdragsnummeret \"" + rvfakt::trimmedField(field(text, 28, assignmentWidth)) + "\" er ikke et tall";
    // `out` is filled only after the last check, so a refused line leaves it as the caller had it.
    // Its line number is the caller's to set.
    out.year = static_cast<long>(*year);
    out.period = static_cast<long>(*period);
    out.date = *date;
    out.amount = *amount;
    out.assignment = *assignment;
    // The text loses only its trailing blanks, whereas the voucher number is trimmed as a field.
    out.text = clipped(field(text, textAt, 12));
    out.voucher = rvfakt::trimmedField(field(text, voucherAt, 9));
    // The flag stands right after the voucher number (46 + 9 = 55). An Easy line of 55 characters
    // or fewer, and any Uni line, gives a blank.
    out.vat = easy && text.size() > 55 ? text[55] : ' ';
    return {};
}

std::string readBalanceLine(const std::string& text, BalanceLine& out) {
    // Customer number (6) and balance (14) fill positions 0 to 19, so 21 characters means at least
    // one character of the funds field is there. That field may be shorter than its 14.
    if (text.size() < 21) return "for kort";
    const auto customer = strictWhole(field(text, 0, 6));
    if (!customer) return "kundenummeret \"" + rvfakt::trimmedField(field(text, 0, 6)) + "\" er ikke et tall";
    const auto balance = strictAmount(field(text, 6, 14));
    const auto funds = strictAmount(field(text, 20, 14));
    if (!balance || !funds) return "saldoen eller klientmidlene er ikke et beløp";
    if (!fits(*balance) || !fits(*funds)) return "beløpet er for stort";
    out.customer = static_cast<long>(*customer);
    out.balance = *balance;
    out.funds = *funds;
    return {};
}

// Reads the file as a sequence: a '7' in position 12 starts a voucher with its assignment and
// date, and the '2' lines after it carry activity and quantity. Lines with another mark are passed
// over without a remark. A '2' line before the first '7' belongs to assignment 0, which
// importInternal skips and names.
std::vector<VoucherSum> voucherSums(const std::vector<std::string>& lines, std::vector<std::string>& bad) {
    std::vector<VoucherSum> sums;
    VoucherSum open;
    int counted = 0;
    auto close = [&] {
        // Lines are counted rather than quantities, so a sum of 5 and -5 is kept with quantity 0,
        // while a voucher without '2' lines leaves nothing behind.
        if (counted > 0) sums.push_back(open);
        counted = 0;
        open.quantity = Dec(0);
        // With -1 as the activity, the next voucher's first line starts a new sum even when it has
        // the same activity as the last one.
        open.activity = -1;
    };
    open.activity = -1;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& text = lines[i];
        const int no = static_cast<int>(i + 1);
        if (text.size() < 13) {
            if (!blankLine(text)) bad.push_back(lineNo(no) + "for kort");
            continue;
        }
        if (text[12] == '7') {
            close();
            const auto assignment = strictWhole(field(text, 20, 6));
            // The date is six digits, day, month and two-digit year: "150324" becomes 15 March
            // 2024. A line that ends too early gives fewer than six characters and is refused
            // below.
            const std::string d = field(text, 33, 2) + field(text, 35, 2) + field(text, 37, 2);
            // std::stoi throws on text without digits, so the conversions below depend on this
            // check.
            const bool digits = d.size() == 6 && d.find_first_not_of("0123456789") == std::string::npos;
            const int day = digits ? std::stoi(d.substr(0, 2)) : 0, month = digits ? std::stoi(d.substr(2, 2)) : 0;
            const int year = digits ? 2000 + std::stoi(d.substr(4, 2)) : 0;
            if (!assignment) bad.push_back(lineNo(no) + "oppdragsnummeret er ikke et tall");
            else if (!digits || !rv::isValidDate(day, month, year)) bad.push_back(lineNo(no) + "bilagsdatoen \"" + d + "\" er ugyldig");
            else {
                open.assignment = *assignment;
                open.date = rv::makeDate(day, month, year);
            }
        } else if (text[12] == '2') {
            const auto activity = strictWhole(field(text, 20, 7));
            const auto quantity = strictAmount(field(text, 86, 9));
            if (!activity || !quantity) {
                bad.push_back(lineNo(no) + "aktiviteten eller antallet er ikke et tall");
                continue;
            }
            // Only neighbouring lines of one activity are added together. Within a voucher the
            // activities 10, 10, 20, 10 give three sums, the last with its own first line number.
            if (static_cast<long>(*activity) != open.activity) {
                const VoucherSum voucher = open;
                close();
                open.assignment = voucher.assignment;
                open.date = voucher.date;
                open.activity = static_cast<long>(*activity);
                open.line = no;
            }
            open.quantity += *quantity;
            ++counted;
            // The running sum is tested after each addition, so the line named is the one that
            // took it past the limit, and a later negative quantity does not undo the remark.
            if (!fits(open.quantity)) bad.push_back(lineNo(no) + "antallet er for stort");
        }
    }
    // The last sum has no following line to close it, so it is pushed here; without this the
    // file's final activity would be lost.
    close();
    return sums;
}

std::string internalFolder(const std::string& exportFile) {
    const size_t slash = exportFile.find_last_of('/');
    // At least three characters must precede the slash, or the index slash - 3 below would wrap
    // around.
    if (slash == std::string::npos || slash < 3) return {};
    const std::string name = exportFile.substr(slash + 1);
    const size_t dot = name.find('.');
    // The name must have its first dot after exactly eight characters, and the folder must have a
    // name of exactly two.
    if (dot != 8 || exportFile[slash - 3] != '/') return {};
    // For /data/01/EXPORT01.TXT the last slash is at 8, so the first six characters, /data/, are
    // kept and the result is /data/kf/.
    return exportFile.substr(0, slash - 2) + "kf/";
}

// ---- the imports ---------------------------------------------------------------------------------

FileImport importExpenses(const std::string& native, ExpenseLayout layout) {
    FileImport out;
    const bool easy = layout == ExpenseLayout::Easy;
    std::vector<ExpenseLine> lines;
    struct Row {
        // Points into `lines`, so that vector must be complete before prepare runs and must not
        // grow afterwards.
        const ExpenseLine* line;
        long employee, customer, kind;
    };
    std::vector<Row> rows;
    // Both kinds stay 0 when the firm record cannot be read.
    long kind0 = 0, kindVat = 0;
    int area = 0;
    ImportSteps steps;
    // UNI's file comes in the OEM code page; RVEASY's as it stands.
    steps.parse = eachLine(!easy, [&](const std::string& line, int no) {
        ExpenseLine l;
        l.line = no;
        const std::string why = readExpenseLine(line, layout, l);
        if (why.empty()) lines.push_back(l);
        return why;
    });
    // The line store's own tables, then the three that prepare reads: assignments, activities and
    // the firm record.
    steps.tables = rvtimelines::lineStoreTables();
    for (const st::TableDef* d : {&OPPDRAG.def(), &ARTKART.def(), &Opplysn.def()}) steps.tables.push_back(d);
    steps.prepare = [&] {
        if (readFirm()) {
            kind0 = OPL.UTLEGGART;
            kindVat = OPL.UTLEGGARTMVA;
        }
        ARTKART.clearRecord();
        ART.ARTSNR = static_cast<int32_t>(kind0);
        // One area is looked up for the file, from the plain expense kind, and used for all its
        // rows; it stays 0 when that kind has no record.
        if (ARTKART.table().get(ARTKART_Fields::ARTNR_KEY) == 0) area = ART.ARTBRUDD;
        return preparedInWindow("Importerer utlegg....", "", lines.size(), [&](size_t i) {
            const ExpenseLine& l = lines[i];
            if (l.assignment == 0) {
                out.skipped.push_back(lineNo(l.line) + "Transaksjon med oppdrag/sak 0, avvises");
                // Returning 0 lets the run go on: a skipped line is a remark, not a failure, and
                // the other lines are still imported.
                return 0;
            }
            if (!fetchAssignment(l.assignment)) {
                out.skipped.push_back(lineNo(l.line) + "oppdrag/sak nr " + std::to_string(l.assignment) + " finnes ikke i Revikon");
                return 0;
            }
            // Uni lines take the plain kind. For Easy, flag '0' gives the plain kind, '1' the VAT
            // kind, and anything else, a missing flag included, gives kind 0.
            const long kind = !easy ? kind0 : l.vat == '0' ? kind0 : l.vat == '1' ? kindVat : 0;
            rows.push_back({&l, OPP.OPPANSVAR, OPP.OPPDRKND, kind});
            return 0;
        });
    };
    steps.write = [&] {
        for (const Row& r : rows) {
            const ExpenseLine& l = *r.line;
            // An expense is one unit at its full amount: 250.00 is stored with quantity 1 and with
            // 250.00 as rate, amount and cost. The values are positional and must follow the order
            // of ImportedLine's fields.
            const ImportedLine line{l.date, l.year, l.period, l.assignment, r.employee, r.customer, r.kind,
                                    Dec(1), l.amount, l.amount, l.amount, l.text, area, 0};
            if (const int rc = addImportedLine(line, std::string(easy ? "Bilagsnummer : " : "Bilagsnummer: ") + l.voucher)) return rc;
        }
        return 0;
    };
    out.outcome = rvfakt::importFile(native, ".rv-utlegg-", steps);
    if (out.outcome.end == ImportEnd::Imported) out.written = static_cast<int>(rows.size());
    else out.skipped.clear();
    return out;
}

FileImport importBalances(const std::string& native, const char* caption, const char* text) {
    FileImport out;
    std::vector<BalanceLine> lines;
    // Indexes into `lines`, in file order. A customer listed twice is chosen twice, so the later
    // line's figures stand and `written` counts both.
    std::vector<long> chosen;
    ImportSteps steps;
    steps.values = true;
    steps.parse = eachLine(true, [&](const std::string& line, int no) {
        BalanceLine b;
        b.line = no;
        const std::string why = readBalanceLine(line, b);
        if (why.empty()) lines.push_back(b);
        return why;
    });
    steps.tables = {&KUNKART.def(), &Opplysn.def()};
    steps.prepare = [&] {
        // Read before the window starts, since the choice of customers depends on it; without a
        // firm record the series is empty.
        std::string series = readFirm() ? OPL.ANSATTSERIE.clip() : std::string();
        const long person = EXCHANGE.VALGTANSATT;
        return preparedInWindow(caption, text, lines.size(), [&](size_t i) {
            KUNKART.clearRecord();
            KUN.KUNDENUMMER = static_cast<int32_t>(lines[i].customer);
            // Unlike an unknown assignment in the expense file, an unknown customer is not added
            // to `skipped`.
            if (KUNKART.table().get(KUNKART_Fields::KUNDENR_KEY) != 0) return 0;  // passed over
            // Series "1" takes only customers whose KUNANSVAR is the chosen person; an empty
            // series or "0" takes them all. Any other value chooses nobody, and the import then
            // writes nothing.
            if (series == "1" ? KUN.KUNANSVAR == person : series.empty() || series == "0") chosen.push_back(static_cast<long>(i));
            return 0;
        });
    };
    steps.write = [&] {
        for (const long i : chosen) {
            const BalanceLine& b = lines[static_cast<size_t>(i)];
            // The card is fetched again because the buffer still holds the last customer prepare
            // looked at. Storing without this would put the figures on the wrong card, and the
            // other fields must keep their stored values.
            KUNKART.clearRecord();
            KUN.KUNDENUMMER = static_cast<int32_t>(b.customer);
            int rc = KUNKART.table().get(KUNKART_Fields::KUNDENR_KEY);
            if (rc == 0) {
                KUN.KUNKLISAL = b.balance;
                KUN.KUNKLIMID = b.funds;
                KUN.KUNKLIDATO = rv::today();
                rc = KUNKART.table().put();
            }
            // A card that cannot be fetched or stored ends the step with its code, and later
            // customers are not tried.
            if (rc != 0) return rc;
        }
        return 0;
    };
    out.outcome = rvfakt::importFile(native, ".rv-saldi-", steps);
    if (out.outcome.end == ImportEnd::Imported) out.written = static_cast<int>(chosen.size());
    return out;
}

FileImport importInternal(const std::string& native) {
    FileImport out;
    // Declared outside the steps because the rows keep pointers to its elements; it must not be
    // changed once prepare has begun.
    std::vector<VoucherSum> sums;
    struct Row {
        const VoucherSum* sum;
        long employee, customer;
        Dec price;
        int area;
    };
    std::vector<Row> rows;
    ImportSteps steps;
    steps.parse = [&](const std::vector<std::string>& read) {
        std::vector<std::string> bad;
        std::vector<std::string> ansi;
        // The file is handled as a whole instead of through eachLine, since a sum runs over
        // several lines. All lines are converted, blank ones too, so the numbering still matches
        // the file.
        for (const std::string& l : read) ansi.push_back(rv::oemToAnsi(l));
        sums = voucherSums(ansi, bad);
        return bad;
    };
    steps.tables = rvtimelines::lineStoreTables();
    for (const st::TableDef* d : {&OPPDRAG.def(), &ARTKART.def()}) steps.tables.push_back(d);
    steps.prepare = [&] {
        return preparedInWindow("Importerer transer...", "Importerer intern transaksjoner", sums.size(), [&](size_t i) {
            const VoucherSum& s = sums[i];
            if (s.assignment == 0) {
                // The number is that of the sum's first line, but the remark covers the whole sum.
                out.skipped.push_back(lineNo(s.line) + "Transaksjon med oppdrag/sak 0, avvises");
                return 0;
            }
            ARTKART.clearRecord();
            ART.ARTSNR = static_cast<int32_t>(s.activity);
            if (ARTKART.table().get(ARTKART_Fields::ARTNR_KEY) != 0) {
                out.skipped.push_back(lineNo(s.line) + "aktivitet " + std::to_string(s.activity) + " finnes ikke");
                return 0;
            }
            // Copied out now because the next sum's lookup overwrites the ART buffer, long before
            // write needs the price.
            const Dec price = ART.ARTSPRIS;
            const int area = ART.ARTBRUDD;
            if (!fetchAssignment(s.assignment)) {
                out.skipped.push_back(lineNo(s.line) + "oppdrag/sak nr " + std::to_string(s.assignment) + " finnes ikke i Revikon");
                return 0;
            }
            rows.push_back({&s, OPP.OPPANSVAR, OPP.OPPDRKND, price, area});
            return 0;
        });
    };
    steps.write = [&] {
        for (const Row& r : rows) {
            const VoucherSum& s = *r.sum;
            // The amount is calculated from quantity and price, the cost is 0, and year and period
            // come from the voucher date: 15 March 2024 gives 2024 and 3.
            const ImportedLine line{s.date, rv::yearOf(s.date), rv::monthOf(s.date), s.assignment, r.employee, r.customer,
                                    s.activity, s.quantity, r.price, rvtimelines::lineAmount(s.quantity, Dec(0), r.price),
                                    Dec(0), "Overf.Easy", r.area, 0};
            if (const int rc = addImportedLine(line)) return rc;
        }
        return 0;
    };
    out.outcome = rvfakt::importFile(native, ".rv-transer-", steps);
    if (out.outcome.end == ImportEnd::Imported) out.written = static_cast<int>(rows.size());
    else out.skipped.clear();
    return out;
}

// ---- the procedures ------------------------------------------------------------------------------

namespace {

// What an import that ran tells after it: its failure, or the lines it skipped.
void tell(const FileImport& f, const std::string& what) {
    // A failure text goes before the skipped lines, so at most one message appears; an import with
    // neither shows nothing.
    if (const std::string text = rvfakt::importOutcomeText(f.outcome, what); !text.empty())
        rv::ui::message(text, "ADVARSEL", rv::ui::Icon::Exclamation);
    else if (!f.skipped.empty())
        rv::ui::message(rvfakt::listedLines(" Disse linjene er ikke importert:", f.skipped), "ADVARSEL", rv::ui::Icon::Exclamation);
}

// Trailing blanks are removed first, as they would otherwise become part of the file name.
std::string nativeOf(const std::string& path) { return rv::nativePath(clipped(path)); }

}  // namespace

void EASY_UTLEGG() {
    // For EASYFIRMA 3 the file name is Utl3.txt.
    const std::string native = nativeOf(EXCHANGE.PATHNAVN + "Utl" + std::to_string(EXCHANGE.EASYFIRMA) + ".txt");
    const FileImport f = importExpenses(native, ExpenseLayout::Easy);
    // A missing file gets its own milder message here and does not go through tell.
    if (f.outcome.end == ImportEnd::Missing) rv::ui::message("Ingen utlegg å importere (importfil finnes ikke)", "MERK");
    else tell(f, "utleggsfilen");
}

void UNI_UTLEGG() {
    const FileImport f = importExpenses(nativeOf(GLO.EXT_Filnavn.clip()), ExpenseLayout::Uni);
    if (f.outcome.end == ImportEnd::Missing) rv::ui::message("Ingen utlegg å importere (importfil finnes ikke)", "MERK");
    else tell(f, "utleggsfilen");
}

void EASY_OKINFO() {
    const std::string file = clipped(GLO.OpenFileName.clip());
    // With no file chosen importBalances is not called, and a default FileImport stands in for the
    // result.
    const FileImport f = file.empty() ? FileImport{}
                                      : importBalances(nativeOf(file), "Importerer øk.info...", "Importerer klientsaldi/midler");
    if (f.outcome.end == ImportEnd::Missing) rv::ui::message(" Finner ikke importfilen for klientmidler  ");
    else tell(f, "filen med øk.info");
}

void UNI_SALDI() {
    const FileImport f = importBalances(nativeOf(GLO.EXT_Filnavn.clip()), "Importerer saldi...", "Importerer saldi/midler");
    if (f.outcome.end == ImportEnd::Missing) rv::ui::message("Ingen saldi å importere (importfil finnes ikke)", "MELDING");
    else tell(f, "saldofilen");
}

void EASY_INTERNTRANS() {
    const std::string folder = internalFolder(nativeOf(EXCHANGE.EKSPFILNAVN));
    if (folder.empty()) {
        rv::ui::message(" Eksportfilen ligger ikke i en mappe med to tegn (som ...\\01\\EXPORT01.TXT); finner ikke mappen kf"
                        " med interne transer.", "ADVARSEL");
        return;
    }
    // Files are taken in number order until the first gap: with 01 and 03 present, 03 is not
    // reached.
    for (int n = 1; n < 100; ++n) {
        char name[64];
        // The number is padded to two digits, so firm 3 gives KFT301.TXT, then KFT302.TXT. Even a
        // 20-character firm number needs only 29 characters, well within the buffer.
        std::snprintf(name, sizeof name, "KFT%ld%02d.TXT", static_cast<long>(EXCHANGE.EASYFIRMA), n);
        const std::string native = folder + name;
        if (::access(native.c_str(), F_OK) != 0) {
            // A missing file is the normal end of the series, so it is mentioned only when the
            // very first one is absent.
            if (n == 1) rv::ui::message(" Finner ingen transer å importere  ");
            return;
        }
        const FileImport f = importInternal(native);
        tell(f, std::string("filen ") + name);
        // Anything but a completed import stops the series, so no later file is imported past one
        // that failed or was cancelled. Files before it were imports of their own and stay as they
        // are.
        if (f.outcome.end != ImportEnd::Imported) return;
    }
}

void registerImports() {
    // Ties the name of each procedure to its function, with the three CONCORDE procedures declared
    // in balimport.h among them. A new procedure must be added here to be registered.
    const std::pair<const char*, rv::Procedure> procedures[] = {
        {"EASY_UTLEGG", EASY_UTLEGG}, {"UNI_UTLEGG", UNI_UTLEGG},           {"EASY_OKINFO", EASY_OKINFO},
        {"UNI_SALDI", UNI_SALDI},     {"EASY_INTERNTRANS", EASY_INTERNTRANS}, {"CONCORDE_IMPORTVINDU", CONCORDE_IMPORTVINDU},
        {"CONCORDE_IMPORT", CONCORDE_IMPORT}, {"CONCORDE_LOGG", CONCORDE_LOGG},
    };
    for (const auto& [name, procedure] : procedures) rv::registerProcedure(name, procedure);
}

}  // namespace rvexchange
