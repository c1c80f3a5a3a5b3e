/*
 * Runs the exchange as one fixed sequence, started by a button, by a daily timer or unattended.
 * OVERFOR picks the way in, and each way ends in OVERFORING, which exports the table records,
 * imports the amounts that come back, and then writes and prints the messages gathered on the way.
 * The line builders take no record as an argument: they read the shared record buffers (KUN, OPP,
 * TRA and so on), so a record must be fetched just before its line is built. What a run did and
 * what failed collects in one UlvaroRun. Times come from a replaceable clock, dates from
 * rv::today().
 */
#include "exchange/ulvaro/ulvaro.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>

#include "data/integrity/tableuse.h"
#include "exchange/imports/imports.h"
#include "invoicing/journal/import_path.h"
#include "rvdb/dictionary.h"
#include "runtime/base/dates.h"
#include "runtime/base/errors.h"
#include "runtime/base/ini.h"
#include "runtime/base/paths.h"
#include "runtime/base/picture.h"
#include "runtime/base/procedures.h"
#include "runtime/base/text.h"
#include "runtime/report/printer.h"
#include "runtime/report/render.h"
#include "runtime/report/report.h"
#include "runtime/storage/exportunit.h"
#include "runtime/storage/lineformat.h"
#include "runtime/storage/table.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"

namespace rvexchange {

namespace st = rv::storage;
using namespace rvdb;
using rv::Dec;
using st::Align;
using st::DateFormat;
using st::ExportRun;
using st::IntegerFormat;
using st::LineBuilder;
using st::LineLayout;
using st::TextFormat;

// Returns a reference to a function-local static, so callers may keep it for the life of the
// process. The two closing flags are `transactions` and `activeOnly`, and a value other than
// Kopier gives the CLONERX declaration.
const UlvaroDecl& ulvaroDecl(Variant v) {
    static const UlvaroDecl kopier{Variant::Kopier, "kopier", "Ulvaro - Revikon (Logg-versjon)", "KOPIER.INI", "", true, true};
    static const UlvaroDecl clonerx{Variant::Clonerx, "clonerx", "Ulvaro - Revikon  (Logg-versjon)", "CLONERX.INI",
                                    "Overfører IKKE time/utlegg transer", false, false};
    return v == Variant::Kopier ? kopier : clonerx;
}

UlvaroSettings readUlvaroSettings() {
    // The name is fixed here and not taken from the declaration: `placeIni` of a variant serves
    // the window position alone.
    const std::string ini = rv::joinPath(rv::windowsFolder(), "KOPIER.INI");
    auto key = [&](const char* k) { return rv::getIni("kopierfra", k, "", ini); };
    UlvaroSettings s;
    s.fraulva = key("fraulva");
    s.tilulva = key("tilulva");
    s.dataplass = key("dataplass");
    // Eight characters are the length of "hh:mm:ss", so whatever follows the time in the setting
    // is dropped before ulvaroStart parses it.
    s.start_kopi = key("start_kopi").substr(0, 8);
    s.Autostart = key("Autostart");
    return s;
}

namespace {

// On an empty or all-blank text find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
// text is erased and the result is empty.
std::string clipped(std::string s) {
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

}  // namespace

std::string ulvaroRefusal(const UlvaroSettings& s) {
    const std::pair<const char*, const std::string*> folders[] = {
        {"fraulva", &s.fraulva}, {"tilulva", &s.tilulva}, {"dataplass", &s.dataplass}};
    // A folder of blanks only counts as not set. The first missing one, in the order above, is the
    // one named in the text.
    for (const auto& [key, value] : folders)
        if (clipped(*value).empty())
            return " Mappen " + std::string(key) +
                   " er ikke satt i KOPIER.INI [kopierfra]; uten den ville filene ligge i rotmappen.| Ingenting er overført.";
    return {};
}

std::string ulvaroFile(const std::string& folder, const char* name) { return rv::nativePath(clipped(folder) + "\\" + name); }

// The trailing %c catches a character after the seconds. "06:30" scans 2 items and "06:30:15" 3,
// and both are accepted; "06:30:15x" scans 4, "6" scans 1 and an empty text gives EOF, and these
// fall back to midnight.
int32_t ulvaroStart(const std::string& start_kopi) {
    const std::string t = clipped(start_kopi);
    int h = 0, m = 0, sec = 0;
    char extra = 0;
    const int n = std::sscanf(t.c_str(), "%2d:%2d:%2d%c", &h, &m, &sec, &extra);
    if (n < 2 || n > 3) return rv::makeClock(0, 0);
    const int32_t c = rv::makeClock(h, m, n == 3 ? sec : 0);
    // A clock value of 0 is no time of day, so it is replaced by midnight and the callers get a
    // value they can compare with.
    return c == 0 ? rv::makeClock(0, 0) : c;
}

bool inStartWindow(int32_t start, int32_t now) {
    // Clock values count hundredths of a second from 1, so this cuts `now` to the start of its
    // second. With start 2340001 (06:30:00), now 2341100 becomes 2341001 and is still inside,
    // while 2341101 stays 2341101 and is outside. A `now` of 0 or less becomes 0, below a start of
    // 1 or more.
    const int32_t second = now <= 0 ? 0 : (now - 1) / 100 * 100 + 1;
    return second >= start && second <= start + 1000;
}

namespace {

// Called anew for each message time and each timer tick, while OVERFORING takes one clock from it
// for its whole wait.
ClaimClock (*clockOf)() = realClock;

const IntegerFormat kLeft{Align::Left};

// Builds the layout of a table on first use and keeps it for the rest of the process. Entries are
// matched by the address of the definition, so a definition must stay where it is. Search and
// insertion share one lock, so two threads cannot both add the same layout.
const LineLayout& layoutOf(const st::TableDef& def) {
    static std::deque<std::pair<const st::TableDef*, LineLayout>> layouts;  // references stay valid
    static std::mutex m;
    std::lock_guard lock(m);
    for (const auto& [d, l] : layouts)
        if (d == &def) return l;
    layouts.emplace_back(&def, LineLayout::fromTable(def, st::CodePage::Oem865));
    return layouts.back().second;
}

std::string todayText() { return rv::format(Dec(rv::today()), "@d6"); }
std::string clockText() { return rv::format(Dec(clockOf().now()), "@t1"); }
// Two decimals are kept even where they are zero: 12.5 gives "12.50" and an empty sum "0.00", the
// same form OVERFORING puts in when it takes the sums back.
std::string sumText(const Dec& d) { return d.rounded(2).withScale(2).toFixed(2); }

// The count is left empty on purpose: OVERFORING tells remark lines from counted lines by it when
// it resets the numbers of a failed export.
MessageLine message(const std::string& remark) { return {todayText(), clockText(), "", "", "", "", remark}; }
MessageLine counted(long count, const std::string& remark) {
    MessageLine l = message(remark);
    l.count = std::to_string(count);
    return l;
}

// A text for ulvamel's remark: its pieces at "|" and then at 40 characters each.
std::vector<std::string> remarkPieces(const std::string& text) {
    std::vector<std::string> out;
    size_t from = 0;
    for (;;) {
        const size_t bar = text.find('|', from);
        std::string piece = text.substr(from, bar == std::string::npos ? std::string::npos : bar - from);
        // An all-blank piece is emptied whole here (erase up to npos) and then yields no line, so
        // "A||B" gives just "A" and "B".
        piece.erase(0, piece.find_first_not_of(' '));
        // Cut by characters, not bytes (the text is UTF-8).
        while (!piece.empty()) {
            size_t cut = 0;
            // Each round takes one lead byte and then its continuation bytes (10xxxxxx), so a
            // two-byte "å" counts as one character and is not split. A piece of 90 characters
            // without blanks becomes 40, 40 and 10; the cut does not look for word ends.
            for (int chars = 0; cut < piece.size() && chars < 40; ++chars) {
                ++cut;
                while (cut < piece.size() && (static_cast<unsigned char>(piece[cut]) & 0xC0) == 0x80) ++cut;
            }
            out.push_back(piece.substr(0, cut));
            piece.erase(0, cut);
            // Blanks at a cut would otherwise open the next line, and a remainder of blanks only
            // would make a line of its own.
            piece.erase(0, piece.find_first_not_of(' '));
        }
        if (bar == std::string::npos) break;
        from = bar + 1;
    }
    return out;
}

// The whole text goes to `failures`, its pieces to `messages`. A failure must be told this way
// before ulvamel.txt is written to appear there.
void tellFailure(UlvaroRun& run, const std::string& text) {
    run.failures.push_back(text);
    for (const std::string& p : remarkPieces(text)) run.messages.push_back(message(p));
}

// Appends (or, `replace`, makes the file anew with) the lines: "" or what failed.
std::string writeLines(const std::string& file, const std::vector<LineBuilder>& lines, bool replace) {
    // No lines with `replace` means the file is to be emptied, so an empty text is staged directly
    // instead of going through an ExportRun with nothing added.
    if (replace && lines.empty()) {
        st::StagedWrite empty(file, st::WriteMode::Replace);
        int e = empty.stage("");
        // The staged file is put in place only if staging succeeded; otherwise the first error
        // code is the one reported.
        if (e == 0) e = empty.finish();
        return e == 0 ? std::string() : "Filen " + file + " kunne ikke tømmes: " + std::strerror(e) + ".";
    }
    ExportRun run(file);
    if (replace) run.replaceWhole();
    for (const LineBuilder& b : lines) run.add(b);
    const ExportRun::Outcome o = run.commit();
    // Nothing counts as success, as when there were no lines to append. Any other outcome but
    // Done, Pending included, is returned as a failure text.
    return o == ExportRun::Done || o == ExportRun::Nothing ? std::string() : run.failure();
}

// Message texts are held as UTF-8 while the builder is fed ANSI, as it is with the table fields
// elsewhere, hence the conversion of each column. The column numbers follow the order of ulvamel's
// definition.
LineBuilder messageLine(const MessageLine& m) {
    LineBuilder b(layoutOf(ulvamel.def()));
    b.text(0, rv::utf8ToAnsi(m.date)).text(1, rv::utf8ToAnsi(m.time)).text(2, rv::utf8ToAnsi(m.count)).text(3, rv::utf8ToAnsi(m.hours));
    b.text(4, rv::utf8ToAnsi(m.rates)).text(5, rv::utf8ToAnsi(m.amounts)).text(6, rv::utf8ToAnsi(m.remark));
    return b;
}

// ---- the export lines ------------------------------------------------------------------------

LineBuilder customerLine() {
    LineBuilder b(layoutOf(ulvakun.def()));
    std::string country, trade;
    // The key field must be set in the record buffer before get() reads by that key. The lookup
    // overwrites LAN, as the next one does BRA, but leaves KUN alone.
    LAN.LANDKODE = KUN.KUNLAND;
    if (LAND.table().isOpen() && LAND.table().get(LAND_Fields::Key_Landkode) == 0) country = LAN.LANDBESKR.ansi();
    BRA.BRANSJENR = KUN.KUNBRANSJE;
    if (BRANSJE.table().isOpen() && BRANSJE.table().get(BRANSJE_Fields::Key_Bransje) == 0) trade = BRA.BRANSJENAVN.ansi();
    b.integer(0, KUN.KUNDENUMMER, kLeft).text(1, KUN.KUNDENAVN.ansi()).text(2, KUN.KUNADR1.ansi());
    b.text(3, KUN.KUNADR2.ansi()).text(4, KUN.KUNADR3.ansi()).text(5, KUN.KUNPOSTNR.ansi());
    b.text(6, KUN.KUNPOSSTED.ansi()).text(7, KUN.KUNLAND.ansi()).text(8, country);
    b.integer(9, KUN.KUNBRANSJE, kLeft).text(10, trade).text(11, KUN.KUNDESORT.ansi());
    b.text(12, KUN.KUNDLTLF.ansi()).text(13, KUN.KUNDLFAX.ansi()).text(14, KUN.KUNDLEM.ansi());
    b.text(15, KUN.KUNFORETAK.ansi()).integer(16, KUN.KUNANSVAR, kLeft).text(17, KUN.KUNPERSNR.ansi());
    b.text(18, KUN.KUNKATEGORI.ansi()).text(19, KUN.KUNREVISOR.ansi());
    return b;
}

int32_t dayOf(const Dec& d) { return static_cast<int32_t>(d.toInt()); }

// Works from the assignment now in OPP and needs no lookups, so it depends on no table but
// OPPDRAG.
LineBuilder assignmentLine() {
    LineBuilder b(layoutOf(ulvasak.def()));
    b.integer(0, Dec(OPP.OPPDRAGNR).toInt(), kLeft).text(1, OPP.OPPDRAGTXT.ansi()).integer(2, OPP.OPPDRKND, kLeft);
    b.text(3, OPP.OPPKORT.ansi()).date(4, dayOf(Dec(OPP.OPPSTART)), DateFormat::DDMMYYYY);
    b.date(5, dayOf(Dec(OPP.OPPSLUTT)), DateFormat::DDMMYYYY).date(6, dayOf(Dec(OPP.OPPFRIST)), DateFormat::DDMMYYYY);
    b.integer(7, OPP.OPPANSVAR, kLeft).integer(8, OPP.OPPSAKBEH, kLeft).text(9, OPP.OPPSTATUS.ansi());
    b.text(10, OPP.OPPATTN.ansi()).integer(11, Dec(OPP.OPPHGRPNR).toInt(), kLeft).integer(12, Dec(OPP.OPPUGRPNR).toInt(), kLeft);
    return b;
}

// Works from the record now in TRA. The long text is a separate TRANTEXT record tied to TRA.ID;
// without one, or with that table closed, the last column is blank.
LineBuilder transactionLine() {
    LineBuilder b(layoutOf(ulvatran.def()));
    std::string longText;
    TTX.TRAID = TRA.ID;
    if (TRANTEXT.table().isOpen() && TRANTEXT.table().get(TRANTEXT_Fields::TRAID_KEY) == 0)
        longText = TEKST_TIL_LINJE(std::string(TTX.TEKST.ansi()));
    b.integer(0, TRA.TRAAAR, kLeft).integer(1, Dec(TRA.TRAOPPDRAG).toInt(), kLeft).integer(2, TRA.TRAPERIODE, kLeft);
    b.integer(3, TRA.TRAANSATTNR, kLeft).integer(4, TRA.TRAKUNDE, kLeft).integer(5, TRA.TRAARBART, kLeft);
    b.text(6, TRA.TRAKAT.ansi()).date(7, TRA.TRADATO, DateFormat::DDMMYYYY);
    b.amount(8, Dec(TRA.TRATIMER)).amount(9, Dec(TRA.TRASATS)).amount(10, Dec(TRA.TRABELOP)).amount(11, Dec(TRA.TRASKOST));
    b.text(12, TRA.TRATXT.ansi(), TextFormat{true, false}).text(13, longText);
    return b;
}

// ---- the import -------------------------------------------------------------------------------

struct Amounts {
    int64_t assignment = 0;
    Dec values[5];
};

// The import of ulvaimp.txt: the assignments written, or -1 with the failure told.
long importEconomy(const UlvaroSettings& s, UlvaroRun& run) {
    std::vector<Amounts> lines, found;
    rvfakt::ImportSteps steps;
    steps.again = true;
    // Called for a line at a time; a returned text says what is wrong with the line, an empty one
    // accepts it.
    steps.parse = eachLine(true, [&](const std::string& l, int) -> std::string {
        Amounts a;
        const auto number = rvfakt::strictWhole(lineField(l, 0, 10));
        if (!number) return "saknummeret er ikke et tall";
        a.assignment = *number;
        for (int i = 0; i < 5; ++i) {
            // Fixed columns: 10 characters for the assignment number, then five fields of 12. The
            // third amount (i = 2) starts at offset 10 + 24 = 34.
            const std::string field = lineField(l, 10 + 12 * i, 12);
            if (rvfakt::trimmedField(field).empty()) continue;  // blank: 0
            const auto amount = rvfakt::strictAmount(field);
            if (!amount) return "beløp " + std::to_string(i + 1) + " er ikke et tall";
            a.values[i] = *amount;
        }
        lines.push_back(a);
        return {};
    });
    steps.tables = {&OPPDRAG.def()};
    steps.prepare = [&] {
        // A line for an unknown assignment is left out without an error, so the count returned at
        // the end can be lower than the number of lines in the file.
        for (const Amounts& a : lines)
            if (fetchAssignment(a.assignment)) found.push_back(a);
        return 0;
    };
    steps.write = [&] {
        for (const Amounts& a : found) {
            // Each record is fetched again because put() stores what is in the OPP buffer, and
            // after prepare that holds at most the last one fetched. A record gone since then ends
            // the step with an error code.
            if (!fetchAssignment(a.assignment)) return static_cast<int>(rv::err::RecordNotFound);
            OPP.OPPIMPBEL1 = a.values[0];
            OPP.OPPIMPBEL2 = a.values[1];
            OPP.OPPIMPBEL3 = a.values[2];
            OPP.OPPIMPBEL4 = a.values[3];
            OPP.OPPIMPBEL5 = a.values[4];
            OPP.OPPIMPDATO = rv::today();
            if (const int rc = OPPDRAG.table().put()) return rc;
        }
        return 0;
    };
    const rvfakt::ImportOutcome o = rvfakt::importFile(ulvaroFile(s.fraulva, kUlvaImp), ".rv-ulvaimp-", steps);
    if (o.end == rvfakt::ImportEnd::Imported) return static_cast<long>(found.size());
    // No file to import is an ordinary day and not a failure, so nothing is told.
    if (o.end == rvfakt::ImportEnd::Missing) return 0;
    tellFailure(run, rvfakt::importOutcomeText(o, kUlvaImp));
    return -1;
}

// An empty std::function throws when called, and unattended runs pass none, hence the test.
void report(const std::function<void(const std::string&)>& status, const char* text) {
    if (status) status(text);
}

}  // namespace

// Stages 1 to 10 are logged from within OVERFORING; 20 and 21 frame a whole unattended run.
std::string stageText(int stage) {
    switch (stage) {
        case 1: return " 1 - Før Klargjøring";
        case 2: return " 2 - Før Behandling";
        case 3: return " 3 - Før lukking/åpning oppdrag";
        case 4: return " 4 - Før lukking/åpning sak";
        case 5: return " 5 - Før loop kunde";
        case 6: return " 6 - Før loop oppdrag";
        case 7: return " 7 - Før loop transer";
        case 8: return " 8 - Før loop importfil";
        case 9: return " 9 - Før utskrift";
        case 10: return " 10 - Etter utskrift, før lukk";
        case 20: return " 20 - Før hovedloop /m autostart";
        case 21: return " 21 - Etter hovedloop m/autostart";
        default: return {};
    }
}

// Appends and commits its line on its own, so after a run that stops midway the file still shows
// the last stage reached. A failure to log goes to standard error only and changes neither the run
// nor its exit code.
void LOGG_STEG(const UlvaroSettings& s, int stage) {
    const std::string text = stageText(stage);
    // With a folder setting missing there is no log line at all, so a refused unattended run does
    // not leave its stages 20 and 21 either.
    if (text.empty() || !ulvaroRefusal(s).empty()) return;
    LineBuilder b(layoutOf(ulvafeil.def()));
    b.text(0, rv::utf8ToAnsi(todayText())).text(1, rv::utf8ToAnsi(clockText())).text(2, rv::utf8ToAnsi(text));
    if (const std::string failed = writeLines(ulvaroFile(s.dataplass, kUlvaFeil), {b}, false); !failed.empty())
        std::fprintf(stderr, "ulvaro: %s\n", failed.c_str());
}

// Replaces each carriage return and the character after it by one blank: "Møte\r\nReferat" becomes
// "Møte Referat". A text without a carriage return is only trimmed; the limit of 250 applies to
// joined texts and counts bytes.
std::string TEKST_TIL_LINJE(const std::string& text) {
    auto trimmed = [](std::string t) {
        t.erase(0, t.find_first_not_of(' '));
        t.erase(t.find_last_not_of(' ') + 1);
        return t;
    };
    if (text.find('\r') == std::string::npos) return trimmed(text);
    std::string joined;
    size_t from = 0;
    for (bool first = true;; first = false) {
        const size_t cr = text.find('\r', from);
        if (!first) joined += ' ';
        joined += text.substr(from, cr == std::string::npos ? std::string::npos : cr - from);
        if (cr == std::string::npos) break;
        // A text that ends in a bare carriage return would put `from` one past the end, where
        // substr throws, so it is held to the text's size.
        from = std::min(text.size(), cr + 2);  // the carriage return and the character after it
    }
    return trimmed(joined).substr(0, 250);
}

// ---- the report ---------------------------------------------------------------------------------

std::string SKRIV_MELDING(const UlvaroSettings& s, const std::vector<MessageLine>& lines) {
    using rv::report::mm;
    using rv::report::Rect;
    // The computed fields below capture this by reference and read it when the detail is printed.
    // It is declared before the report so that it outlives it.
    MessageLine current;
    rv::report::Report r;
    r.title("Rapport over overføringer").font({"Arial", 9});
    r.area(Rect{mm(10), mm(30), mm(190), mm(250)});
    auto& h = r.pageHeader(Rect{mm(10), mm(10), mm(190), mm(20)});
    h.label("Rapport over overføringer", Rect{0, 0, mm(120), mm(7)}).font("Arial", 14).bold();
    const char* captions[] = {"Dato", "Tid", "Antall poster", "Sum timer", "Sum sats", "Sum beløp"};
    const int x[] = {0, mm(25), mm(45), mm(80), mm(115), mm(150)};
    for (int i = 0; i < 6; ++i) {
        auto& c = h.label(captions[i], Rect{x[i], mm(12), mm(35), mm(5)}).bold();
        if (i >= 2) c.right();
    }
    h.line(Rect{0, mm(18), mm(190), 0});
    // One detail holds two rows within its 11 mm: the six values, and under them "Merk:" with the
    // remark.
    auto& d = r.detail(mm(11));
    d.computed([&] { return current.date; }, Rect{0, 0, mm(24), mm(5)});
    d.computed([&] { return current.time; }, Rect{mm(25), 0, mm(19), mm(5)});
    d.computed([&] { return current.count; }, Rect{mm(45), 0, mm(35), mm(5)}).bold().right();
    d.computed([&] { return current.hours; }, Rect{mm(80), 0, mm(35), mm(5)}).bold().right();
    d.computed([&] { return current.rates; }, Rect{mm(115), 0, mm(35), mm(5)}).bold().right();
    d.computed([&] { return current.amounts; }, Rect{mm(150), 0, mm(35), mm(5)}).bold().right();
    d.label("Merk:", Rect{0, mm(5), mm(15), mm(5)});
    d.computed([&] { return current.remark; }, Rect{mm(16), mm(5), mm(170), mm(5)});
    r.pageFooter(Rect{mm(10), mm(280), mm(190), mm(6)}).pageNumber(Rect{mm(160), 0, mm(30), mm(5)});
    for (const MessageLine& l : lines) {
        // Must be set before print(), which takes the column values from `current`.
        current = l;
        r.print(d);
    }
    r.end();
    rv::report::PrintService& printer = rv::report::printService();
    // The PDF is the choice for a host with no current printer, not a second try: a print that
    // fails is returned as a failure.
    if (!printer.currentPrinter().empty())
        return printer.print(r.document()) ? std::string() : "Rapporten kunne ikke skrives ut på " + printer.currentPrinter() + ".";
    const std::string pdf = ulvaroFile(s.dataplass, kUlvaPdf);
    return rv::report::writePdf(r.document(), pdf) ? std::string() : "Rapporten kunne ikke skrives til " + pdf + ".";
}

// ---- the run --------------------------------------------------------------------------------------

UlvaroRun OVERFORING(const UlvaroDecl& decl, RunMode mode, const std::function<void(const std::string&)>& status) {
    UlvaroRun run;
    const UlvaroSettings s = readUlvaroSettings();
    run.refusal = ulvaroRefusal(s);
    if (!run.refusal.empty()) return run;
    const bool logged = mode != RunMode::Manual;
    auto stage = [&](int n) {
        if (logged) LOGG_STEG(s, n);
    };
    const ClaimClock clock = clockOf();

    stage(1);
    if (mode == RunMode::Timer) {
        // A timer run starts its work only when the ten-second start window is over. The limit on
        // `waited` allows 23 waits of 50, from 0 up to 1100, a little more than the window.
        const int32_t end = ulvaroStart(s.start_kopi) + 1000;
        report(status, "Klargjør...");
        // At most the window's length: a window that runs past midnight has an end the clock
        // never passes.
        for (int waited = 0; clock.now() <= end && waited <= 1100; waited += 50) clock.wait(50);
    }
    report(status, "Behandler...");
    stage(2);
    stage(3);
    stage(4);
    // Manual runs log no stages; they empty the stage log instead, so afterwards it holds only
    // what later timer and autostart runs add.
    if (mode == RunMode::Manual) {
        if (const std::string failed = writeLines(ulvaroFile(s.dataplass, kUlvaFeil), {}, true); !failed.empty())
            tellFailure(run, failed);
    }

    // The export unit: the two lists replaced, the new time and expense lines appended, and their
    // transfer dates, together or not at all.
    ExportRun unit(ulvaroFile(s.tilulva, kUlvaKun));
    unit.replaceWhole();
    const int assignments = unit.alsoFile(ulvaroFile(s.tilulva, kUlvaSak), st::WriteMode::Replace);
    const int transactions = unit.alsoFile(ulvaroFile(s.tilulva, kUlvaTran), st::WriteMode::Extend);

    struct Source {
        st::TableRef table;
        const char* failed;
    };
    // The order matters: open[0], open[3] and open[4] below stand for KUNKART, OPPDRAG and
    // TRAKART, so a new or moved entry means changing those indexes too.
    const Source sources[] = {{KUNKART, "Feil ved åpning av klienter"}, {LAND, "Feil ved åpning av land"},
                              {BRANSJE, "Feil ved åpning av bransje"}, {OPPDRAG, "Feil ved åpning av saker"},
                              {TRAKART, "Feil ved åpning av trans"}, {TRANTEXT, "Feil ved åpning av transtxt"}};
    std::vector<std::unique_ptr<rvint::TableUse>> uses;
    bool open[6] = {};
    for (int i = 0; i < 6; ++i) {
        // Each table gets a TableUse of its own, so one that cannot be opened is told by name and
        // does not keep the others closed.
        uses.push_back(std::make_unique<rvint::TableUse>(std::initializer_list<st::TableRef>{sources[i].table}));
        open[i] = uses.back()->ok();
        if (!open[i]) {
            run.messages.push_back(message(sources[i].failed));
            run.failures.push_back(sources[i].failed);
        }
    }
    // The files share the transaction of the marks; one kind on the first table open gives them it.
    int kind = -1;
    if (open[4])
        kind = unit.markKind(TRAKART.table(), [] { return TRA.TRAOVERDATO == 0; }, [] { TRA.TRAOVERDATO = rv::today(); });
    else if (open[0])
        (void)unit.markKind(KUNKART.table(), [] { return true; }, [] {});
    else if (open[3])
        (void)unit.markKind(OPPDRAG.table(), [] { return true; }, [] {});

    // Customers.
    stage(5);
    if (open[0]) {
        st::Table& t = KUNKART.table();
        t.set();
        while (t.next() == 0) {
            if (KUN.KUNDENUMMER == 0 || KUN.KUNSTATUS.clip() != "Vanlig") continue;
            if (decl.activeOnly && KUN.KUNKATEGORI.clip() != "A") continue;
            unit.add(customerLine());
            ++run.customers;
        }
    }
    // Messages about tables that failed to open may already stand in the list, so the place of the
    // first counted line is remembered for the reset after a failed commit.
    const size_t firstStepLine = run.messages.size();
    run.messages.push_back(counted(run.customers, "Klienter er overført"));

    // Assignments.
    stage(6);
    if (open[3]) {
        st::Table& t = OPPDRAG.table();
        t.set();
        while (t.next() == 0) {
            if (Dec(OPP.OPPDRAGNR).sign() == 0) continue;
            unit.add(assignmentLine(), assignments);
            ++run.assignments;
        }
    }
    run.messages.push_back(counted(run.assignments, "Saker er overført"));

    // Time and expense lines not sent yet, marked sent.
    stage(7);
    Dec hours, rates, amounts;
    if (decl.transactions && kind >= 0) {
        st::Table& t = TRAKART.table();
        // In the order of this key the records with transfer date 0 come first, so the loop can
        // stop at the first one that has a date instead of reading the whole table.
        t.set(TRAKART_Fields::KEY_Overfdato);
        while (t.next() == 0 && TRA.TRAOVERDATO == 0) {
            // Lines lacking a customer, an assignment or a work type are passed over without a
            // mark, so they come up again in the next run and go out once they are filled in.
            if (TRA.TRAKUNDE == 0 || Dec(TRA.TRAOPPDRAG).sign() == 0 || TRA.TRAARBART == 0) continue;
            // The line must be accepted before its record is marked, or a record could get a
            // transfer date without being in the file. Count and sums likewise cover accepted
            // lines only.
            if (!unit.add(transactionLine(), transactions)) continue;
            unit.mark(kind);
            ++run.transactions;
            hours += Dec(TRA.TRATIMER);
            rates += Dec(TRA.TRASATS);
            amounts += Dec(TRA.TRABELOP);
        }
    }
    MessageLine sums = counted(run.transactions, "Timer/utlegg er overført");
    sums.hours = sumText(hours);
    sums.rates = sumText(rates);
    sums.amounts = sumText(amounts);
    run.messages.push_back(sums);

    // The tables must still be open here, since the commit writes the transfer dates with the
    // files. They are released just after, before the import works on OPPDRAG with its own table
    // list.
    const ExportRun::Outcome sent = unit.commit();
    uses.clear();
    if (sent != ExportRun::Done) {
        // Nothing went (or the files wait for the next start): the lines say so.
        if (sent != ExportRun::Pending) {
            // Takes back the numbers already put in the messages: 12 customers reported before a
            // failed commit become "0", and the three sums "0.00". Remark lines have no count and
            // are skipped. With Pending the numbers stand, as the files are still to come.
            for (size_t i = firstStepLine; i < run.messages.size(); ++i) {
                if (run.messages[i].count.empty()) continue;
                run.messages[i].count = "0";
                if (!run.messages[i].hours.empty()) run.messages[i].hours = run.messages[i].rates = run.messages[i].amounts = "0.00";
            }
            run.customers = run.assignments = run.transactions = 0;
        }
        tellFailure(run, "Overføringsfilene: " + unit.failure());
    }

    // The economic information back.
    stage(8);
    // Runs whatever became of the export, as the two directions do not depend on each other.
    const long imported = importEconomy(s, run);
    // The -1 of a failed import only becomes 0 here; the reason was already told by importEconomy.
    run.imported = imported < 0 ? 0 : imported;
    run.messages.push_back(counted(run.imported, mode == RunMode::Manual ? "Øk. info. er importert til RevikonKontor"
                                                                          : "Øk. info er importert til RevikonKontor"));

    // From here on nothing more is added to the messages, so ulvamel.txt and the printed report
    // show the same lines.
    std::vector<LineBuilder> lines;
    for (const MessageLine& m : run.messages) lines.push_back(messageLine(m));
    if (const std::string failed = writeLines(ulvaroFile(s.dataplass, kUlvaMel), lines, true); !failed.empty())
        run.failures.push_back(failed);

    report(status, "Skriver melding");
    stage(9);
    // A report cannot tell of its own failure, so this goes to `failures` alone and reaches the
    // user through the message box or standard error.
    if (const std::string failed = SKRIV_MELDING(s, run.messages); !failed.empty()) run.failures.push_back(failed);
    stage(10);
    report(status, "Venter...");
    return run;
}

// ---- the window ------------------------------------------------------------------------------------

namespace {

// A missing key reads as "0". The position is applied only if the four numbers make a known place,
// so a first start keeps the window's default.
void restorePlace(rv::ui::Window& w, const std::string& ini) {
    auto value = [&](const char* key) { return std::atoi(rv::getIni("overfor", key, "0", ini).c_str()); };
    rv::ui::Window::Place p{value("XPosit"), value("YPosit"), value("Width"), value("Height")};
    if (p.known()) w.setPlace(p);
    if (value("Maximize") == 1) w.maximize();
}

void storePlace(const rv::ui::Window& w, const std::string& ini) {
    const rv::ui::Window::Place& p = w.place();
    // Without a known place the stored one is left as it was.
    if (!p.known()) return;
    rv::putIni("overfor", "XPosit", std::to_string(p.x), ini);
    rv::putIni("overfor", "YPosit", std::to_string(p.y), ini);
    rv::putIni("overfor", "Width", std::to_string(p.width), ini);
    rv::putIni("overfor", "Height", std::to_string(p.height), ini);
    rv::putIni("overfor", "Maximize", w.maximizeRequests() > 0 ? "1" : "0", ini);
}

// Opens a message box that someone has to answer, so only the run from the button uses it; timer
// runs write to standard error instead.
void tellRun(const UlvaroRun& run) {
    if (!run.refusal.empty()) rv::ui::message(run.refusal, "MELDING");
    else if (!run.failures.empty()) rv::ui::message(" Overføringen hadde feil; se rapporten og " + std::string(kUlvaMel) + ".", "MELDING");
}

}  // namespace

void OVERFOR(const UlvaroDecl& decl) {
    const UlvaroSettings s = readUlvaroSettings();
    if (s.autostart()) {
        (void)ulvaroUnattended(decl);
        return;
    }
    const std::string placeIni = rv::joinPath(rv::windowsFolder(), decl.placeIni);
    // The window fields are bound to these strings: changing one and calling display() is what
    // updates the screen, as the status function below does during a run.
    std::string START = s.start_kopi, KLOKKE = rv::format(Dec(clockOf().now()), "@t4"), STATUS = "Venter....";
    // Read once when the window opens, so a new start_kopi takes effect for the daily timing only
    // after a restart of the window.
    const int32_t start = ulvaroStart(s.start_kopi);
    int32_t lastRun = 0;  // the day of the last timer run

    rv::ui::Window w(decl.title);
    w.field("Start", START, "@s8").setReadOnly();
    w.field("Klokke", KLOKKE, "@s8").setReadOnly();
    if (*decl.extraLabel) w.prompt(decl.extraLabel);
    w.group("Status :").entry(STATUS, "@s20").setReadOnly();
    auto& begin = w.button("Begynn").isDefault();
    auto& close = w.button("Lukk");
    w.prompt("Versjon 3   (Logg)");
    w.setTimer(100);
    restorePlace(w, placeIni);
    auto status = [&](const std::string& text) {
        STATUS = text;
        w.display();
    };
    w.open();
    for (const rv::ui::Event& e : w.events()) {
        if (e.is(rv::ui::EventKind::Timer)) {
            const int32_t now = clockOf().now();
            KLOKKE = rv::format(Dec(now), "@t4");
            w.display();
            if (inStartWindow(start, now) && lastRun != rv::today()) {
                // Set before the run, so a refused or failed one is not tried again the same day,
                // although later ticks may still fall in the start window. The Begynn button does
                // not touch it and can be used at any time.
                lastRun = rv::today();
                const UlvaroRun run = OVERFORING(decl, RunMode::Timer, status);
                if (!run.refusal.empty()) status("Innstilling mangler");
                for (const std::string& f : run.failures) std::fprintf(stderr, "%s: %s\n", decl.program, f.c_str());
            }
        } else if (e.accepted(begin)) {
            const UlvaroRun run = OVERFORING(decl, RunMode::Manual, status);
            tellRun(run);
        } else if (e.accepted(close)) {
            w.close();
        } else if (e.is(rv::ui::EventKind::CloseWindow)) {
            storePlace(w, placeIni);
        }
    }
}

// The settings read here serve the two log lines only, as OVERFORING reads its own. The closing
// line with the four counts is printed after a refusal too, then with zeros.
int ulvaroUnattended(const UlvaroDecl& decl) {
    const UlvaroSettings s = readUlvaroSettings();
    LOGG_STEG(s, 20);
    const UlvaroRun run = OVERFORING(decl, RunMode::Autostart);
    LOGG_STEG(s, 21);
    if (!run.refusal.empty()) std::fprintf(stderr, "%s: %s\n", decl.program, run.refusal.c_str());
    for (const std::string& f : run.failures) std::fprintf(stderr, "%s: %s\n", decl.program, f.c_str());
    std::fprintf(stderr, "%s: %ld klienter, %ld saker, %ld timer/utlegg overført, %ld saker oppdatert\n", decl.program, run.customers,
                 run.assignments, run.transactions, run.imported);
    return run.failed() ? 1 : 0;
}

// Replaces the clock for the whole process. The pointer is read without a lock, so it should be
// changed only while no run is going on.
void setUlvaroClock(ClaimClock (*clock)()) { clockOf = clock ? clock : realClock; }

// The two names differ so that both variants can be called within one process; each passes its own
// declaration to the same OVERFOR.
void registerUlvaro() {
    rv::registerProcedure("OVERFOR", [] { OVERFOR(ulvaroDecl(Variant::Kopier)); });
    rv::registerProcedure("CLONERX_OVERFOR", [] { OVERFOR(ulvaroDecl(Variant::Clonerx)); });
}

}  // namespace rvexchange
