// The workbooks of the customers, assignments and transactions: ExportOppWin, ExportTraWin and
// ExportExcelWin, which fills the workbook and opens it.

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "data/integrity/helpers.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "data/integrity/by_name.h"
#include "runtime/base/collation.h"
#include "runtime/base/dates.h"
#include "runtime/base/paths.h"
#include "runtime/base/picture.h"
#include "runtime/base/strings.h"
#include "runtime/base/text.h"
#include "runtime/office/spreadsheet.h"
#include "runtime/storage/lineformat.h"
#include "runtime/storage/table.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"
#include "transfer/exports.h"
#include "transfer/helpers.h"
#include "transfer/program.h"

namespace rvtm {

using namespace rvdb;
using rv::office::SpreadsheetClass;

namespace {

// ExportExcelWin resets this on entry and fills it in as it goes, and lastWorkbookExport hands out
// a reference to it. A caller that needs one export's result after the next has started must copy
// it first.
WorkbookExport last;  // the program runs one export at a time

// A lookup list: a key's text, read once before the export.
using Lookup = std::map<std::string, std::string>;

// Reads the table from end to end in record order; `row` turns the record buffer just read into a
// key and a text. A key met twice keeps its first text, since `insert` does not overwrite. A table
// that cannot be positioned gives an empty list, so its column stays blank and the export goes on.
Lookup load(rv::storage::TableRef t, const std::function<std::pair<std::string, std::string>()>& row) {
    Lookup out;
    rv::storage::Table& table = t.table();
    table.clearRecord();
    if (table.set(rv::storage::kRecordOrder) != 0) return out;
    table.readAhead(500);
    while (table.next() == 0) out.insert(row());
    return out;
}

// An unknown key gives an empty string, which becomes a blank cell. The list itself is not
// changed, as it would be by indexing a map with a missing key.
std::string found(const Lookup& l, const std::string& key) {
    const auto it = l.find(key);
    return it == l.end() ? std::string() : it->second;
}

// Zero-fills to `n` positions: 42 with n = 10 becomes 0000000042. When zeroFilled gives no value,
// the plain number is used, so the cell still gets its figure.
std::string digits(int64_t value, int n) { return rv::storage::zeroFilled(value, n).value_or(std::to_string(value)); }
// Day 0 means that no date is set and becomes a blank cell.
std::string date(int64_t day) { return day == 0 ? std::string() : rv::format(rv::Dec(day), "@d6."); }
std::string number(int64_t v) { return std::to_string(v); }
std::string amount(const rv::Dec& d) { return d.toFixed(2); }
// Brings a decimal key down to an integer, so that the text key built while loading a list and the
// one built from a record are spelled alike.
int64_t whole(const rv::Dec& d) { return d.toInt(); }
std::string upper(const std::string& term) { return rv::upperText(term); }

// ExportExcelWin reads employees and districts for every kind and the rest only for the kind that
// shows them. A list that was not loaded is empty, and lookups in it give blanks.
struct Lookups {
    Lookup employees, districts, trades, customerTypes, countries, mainGroups, subGroups, types, categories, progress;
};

// One kind's columns: the header texts and the cells of the current record.
struct Kind {
    // Headers and cells are matched by position alone: a column added, moved or removed must
    // change in both places, and in `formatted` where that is used.
    std::vector<std::string> headers;
    // May be left empty; a column beyond its end is written as a plain cell.
    std::vector<bool> formatted;  // the column takes "0.00"
    // Works on the global record buffers, so it must run after the walk has read a record and
    // before the next one is read.
    std::function<std::vector<std::string>(const Lookups&)> cells;
};

// Builds the description of the assignment workbook. The cells take their values from the current
// OPP record, from the lists loaded beforehand, and from single reads by key in the customer,
// activity and object tables.
Kind assignments() {
    // The customer column is headed by the configured term in upper case, so the headers are built
    // anew at each export.
    const std::string customer = upper(rv::shownTerm(GLO.Bekunde.clip()));
    Kind k;
    k.headers = {"NR",       "BESKRIVELSE", "BESKRIVELSE 2", "SORT/SØK", customer,     "ANSVARLIG", "ANSVARLIG 2", "REG",
                 "START",    "FERDIG",      "FRIST",         "STATUS",   "ARKIVNR",    "ALT.NR",    "EKST.REF",    "TIDL.ID",
                 "HOVEDGRP", "UNDERGRP",    "FREMDRIFT",     "DISTRIKT", "TYPE",       "KATEGORI",  "AKTIVITET",   "FRIFELT1",
                 "FRIFELT2", "FRIFELT3",    "HENVIST FRA",   "HENV.F.DATO", "HENVIST TIL", "HENV.T.DATO"};
    k.cells = [](const Lookups& l) {
        // Thirty cells for the thirty headers; cells that no branch below fills stay blank.
        std::vector<std::string> c(30);
        c[0] = digits(whole(OPP.OPPDRAGNR), 10);
        c[1] = OPP.OPPDRAGTXT.str();
        c[2] = OPP.TXT2.str();
        c[3] = OPP.OPPKORT.str();
        // The customer is read by key into its own buffer, which leaves the position of the walk
        // through OPPDRAG alone. A customer that is not found leaves the cell blank and the row is
        // still written.
        KUNKART.clearRecord();
        KUN.KUNDENUMMER = OPP.OPPDRKND;
        if (KUNKART.get(KUN.KUNDENR_KEY) == 0) c[4] = KUN.KUNDENAVN.str();
        c[5] = found(l.employees, number(OPP.OPPANSVAR));
        c[6] = found(l.employees, number(OPP.OPPSAKBEH));
        c[7] = date(OPP.REGDATO);
        c[8] = date(whole(OPP.OPPSTART));
        c[9] = date(whole(OPP.OPPSLUTT));
        c[10] = date(whole(OPP.OPPFRIST));
        // Any status other than these three gives a blank cell.
        const std::string status = OPP.OPPSTATUS.clip();
        c[11] = status == "A" ? "Aktiv" : status == "P" ? "Passiv" : status == "F" ? "Arkivert" : "";
        c[12] = OPP.OPPARKIVNR == 0 ? std::string() : number(OPP.OPPARKIVNR);
        c[13] = OPP.ALT_NR.str();
        c[14] = OPP.OPPEKS_REFNR.str();
        c[15] = OPP.OPPGMLNR.str();
        c[16] = found(l.mainGroups, number(whole(OPP.OPPHGRPNR)));
        // Main and sub group are looked up apart; a record can show the first and lack the second.
        c[17] = found(l.subGroups, number(whole(OPP.OPPHGRPNR)) + "/" + number(whole(OPP.OPPUGRPNR)));
        c[18] = found(l.progress, number(OPP.OST_ID));
        // Keys must be spelled as they were at loading: numeric ids through `number`, text codes
        // through `clip`.
        c[19] = found(l.districts, OPP.DIS_NR.clip());
        c[20] = found(l.types, OPP.OTY_NR.clip());
        c[21] = found(l.categories, OPP.OPPKAT.clip());
        // Number 0 means no activity, and the read is skipped.
        if (OPP.OPPARTNR != 0) {
            ARTKART.clearRecord();
            ART.ARTSNR = OPP.OPPARTNR;
            if (ARTKART.get(ART.ARTNR_KEY) == 0) c[22] = ART.ARTSBESKRIV.str();
        }
        c[23] = OPP.OPPSTIKK1.str();
        c[24] = OPP.OPPSTIKK2.str();
        c[25] = OPP.OPPSTIKK3.str();
        // Both referral columns use the same OBJ buffer, and the second lookup overwrites the
        // first. The name is therefore returned as a string of its own and not left in the buffer.
        // Id 0 and a failed read both give an empty name.
        auto objectName = [](const rv::Dec& id) {
            if (whole(id) == 0) return std::string();
            Objekt.clearRecord();
            OBJ.ID = id;
            return Objekt.get(OBJ.IDKey) == 0 ? OBJ.NAVN.str() : std::string();
        };
        c[26] = objectName(OPP.OBJ_ID_HFRA);
        c[27] = date(OPP.DATOHFRA);
        c[28] = objectName(OPP.OBJ_ID_HTIL);
        c[29] = date(OPP.DATOHTIL);
        return c;
    };
    return k;
}

// Builds the description of the customer workbook. The walk has already read the customer into
// KUN, so the only extra read for each row is the linked object.
Kind customers() {
    Kind k;
    k.headers = {"NR",     "NAVN",  "POSTADRESSE", "BESØKSADRESSE", "ADRESSE 3", "POSTNR",      "POSSTED",  "LAND",     "ATTENTION",
                 "TLF",    "FAX",   "MOBIL",       "E-POST",        "ORG.NR",    "PERS.NR",     "ANSVARLIG", "ANSVARLIG 2", "SORT",
                 "STATUS", "BRANSJE", "TYPE",      "DISTRIKT",      "FRIFELT1",  "FRIFELT2",    "FRIFELT3", "PERSON",   "WEB"};
    k.cells = [](const Lookups& l) {
        // Twenty-seven cells for the twenty-seven headers.
        std::vector<std::string> c(27);
        c[0] = digits(KUN.KUNDENUMMER, 13);
        c[1] = KUN.KUNDENAVN.str();
        c[2] = KUN.KUNADR1.str();
        c[3] = KUN.KUNADR2.str();
        c[4] = KUN.KUNADR3.str();
        c[5] = "'" + KUN.KUNPOSTNR.str();  // kept as text: a leading zero stays
        c[6] = KUN.KUNPOSSTED.str();
        c[7] = found(l.countries, KUN.KUNLAND.clip());
        c[8] = KUN.KUNREVISOR.str();
        c[9] = KUN.KUNTLF.str();
        c[10] = KUN.KUNFAX.str();
        c[11] = KUN.KUNDLMOB.str();
        c[12] = KUN.KUNDLEM.str();
        c[13] = KUN.KUNFORETAK.str();
        c[14] = KUN.KUNPERSNR.str();
        c[15] = found(l.employees, number(KUN.KUNANSVAR));
        c[16] = found(l.employees, number(KUN.KUNREGNSKAPF));
        c[17] = KUN.KUNDESORT.str();
        // The status column comes from KUNKATEGORI. The filter in customerWalk tests another
        // field, KUNSTATUS, so the two must not be mixed up when either is changed.
        const std::string category = KUN.KUNKATEGORI.clip();
        c[18] = category == "A" ? "Aktiv" : category == "P" ? "Passiv" : "";
        c[19] = found(l.trades, number(KUN.KUNBRANSJE));
        c[20] = found(l.customerTypes, number(KUN.KUNTYPE));
        c[21] = found(l.districts, KUN.DIS_NR.clip());
        c[22] = KUN.FRIFELT1.str();
        c[23] = KUN.FRIFELT2.str();
        c[24] = KUN.FRIFELT3.str();
        // Person kind and web address are kept on the linked object. Without a link, or when the
        // object cannot be read, both cells stay blank.
        if (whole(KUN.OBJ_ID) != 0) {
            Objekt.clearRecord();
            OBJ.ID = KUN.OBJ_ID;
            if (Objekt.get(OBJ.IDKey) == 0) {
                const std::string person = OBJ.PERSON.clip();
                c[25] = person == "J" ? "Juridisk" : person == "M" ? "Mann" : person == "K" ? "Kvinne" : "";
                c[26] = OBJ.URL.str();
            }
        }
        return c;
    };
    return k;
}

// Builds the description of the transaction workbook. Its cells need no lists and no other tables:
// everything shown is in the TRA record, and numbers stand where the other workbooks show names.
Kind transactions() {
    Kind k;
    k.headers = {"ÅR",   "PER",  "DATO", upper(rv::shownTerm(GLO.Bekunde.clip())), upper(rv::shownTerm(GLO.Beoppdrag.clip())),
                 "ANSATT", "TYPE", "ART", "ANTALL", "SATS", "KOST", "BELØP", "MERKNAD", "FAKT.NR"};
    k.formatted = std::vector<bool>(14, false);
    // Counted from 0, these are ANTALL, SATS, KOST and BELØP. Moving a column means moving its
    // index here too.
    for (int i : {8, 9, 10, 11}) k.formatted[static_cast<size_t>(i)] = true;
    k.cells = [](const Lookups&) {
        std::vector<std::string> c(14);
        c[0] = digits(TRA.TRAAAR, 4);
        c[1] = number(TRA.TRAPERIODE);
        c[2] = date(TRA.TRADATO);
        c[3] = digits(TRA.TRAKUNDE, 10);
        c[4] = digits(whole(TRA.TRAOPPDRAG), 10);
        c[5] = digits(TRA.TRAANSATTNR, 10);
        // Built once, at the first row, and then reused. A category that is not listed gives a
        // blank cell.
        static const std::map<std::string, std::string> kinds{{"V", "Vanlig"}, {"M", "Mertid"},   {"O", "Overtid"},
                                                              {"A", "Avspas."}, {"F", "Ferie"},   {"S", "Sykdom"},
                                                              {"R", "Syk.ref."}, {"K", "Utlegg"}};
        c[6] = found(kinds, TRA.TRAKAT.clip());
        c[7] = digits(TRA.TRAARBART, 4);
        c[8] = amount(TRA.TRATIMER);
        c[9] = amount(TRA.TRASATS);
        c[10] = amount(TRA.TRASKOST);
        c[11] = amount(TRA.TRABELOP);
        c[12] = TRA.TRATXT.str();
        // Invoice number 0 means not invoiced and is shown as blank.
        c[13] = TRA.TRAFANR == 0 ? std::string() : digits(TRA.TRAFANR, 8);
        return c;
    };
    return k;
}

// The records of a kind in their order: start() positions, next() reads the next one the range
// holds (0), 33 past its end, another code a read error; keep() is its filter.
struct Walk {
    // Left empty for an unknown kind; ExportExcelWin tests it before calling, because calling an
    // empty std::function throws.
    std::function<int()> start;
    std::function<int()> next;
    // A record it refuses is passed over without ending the run or using up a sheet row.
    std::function<bool()> keep;
    // Used only to name the table in the message about a read error.
    const char* table = "";
};

// Reads assignments by number. The assignment range bounds the reading at both ends, while the
// customer range can only be tested record by record.
Walk assignmentWalk() {
    Walk w;
    w.table = "OPPDRAG";
    w.start = [] {
        OPPDRAG.clearRecord();
        // The lower bound is put into the key field before setFrom, which positions by the key's
        // current contents. The first record is then fetched by `next`.
        OPP.OPPDRAGNR = EXPORT.EXPOPPFROM;
        const int rc = OPPDRAG.table().setFrom(OPP.OPPDRAG_KEY);
        OPPDRAG.table().readAhead(200);
        return rc;
    };
    w.next = [] {
        const int rc = OPPDRAG.table().next();
        // With the records in number order, the first one above the upper bound means that none of
        // the rest belongs, so the reading can end there.
        if (rc == 0 && rv::Dec(OPP.OPPDRAGNR) > rv::Dec(EXPORT.EXPOPPTO)) return 33;
        return rc;
    };
    w.keep = [] { return OPP.OPPDRKND >= EXPORT.EXPKUNFROM && OPP.OPPDRKND <= EXPORT.EXPKUNTO; };
    return w;
}

// Reads customers by number between the two bounds. The whole customer range is handled by `start`
// and `next`, which leaves only the status to the filter.
Walk customerWalk() {
    Walk w;
    w.table = "KUNKART";
    w.start = [] {
        KUNKART.clearRecord();
        KUN.KUNDENUMMER = EXPORT.EXPKUNFROM;
        const int rc = KUNKART.table().setFrom(KUN.KUNDENR_KEY);
        KUNKART.table().readAhead(200);
        return rc;
    };
    w.next = [] {
        const int rc = KUNKART.table().next();
        if (rc == 0 && KUN.KUNDENUMMER > EXPORT.EXPKUNTO) return 33;
        return rc;
    };
    // Takes customers with a blank status or "Vanlig" and leaves out those with any other status.
    w.keep = [] {
        const std::string status = KUN.KUNSTATUS.clip();
        return status.empty() || status == "Vanlig";
    };
    return w;
}

// Reads transactions from the first month to the last. Customer, assignment and expense tests are
// left to the filter, so a narrow customer range still reads the whole period.
Walk transactionWalk() {
    Walk w;
    w.table = "TRAKART";
    // Year and month are worked out once and copied into the lambdas, so the period is fixed when
    // the walk is made. The filter reads its ranges from EXPORT at each record.
    const int fromYear = rv::yearOf(EXPORT.EXPDATEFROM), fromMonth = rv::monthOf(EXPORT.EXPDATEFROM);
    const int toYear = rv::yearOf(EXPORT.EXPDATETO), toMonth = rv::monthOf(EXPORT.EXPDATETO);
    w.start = [=] {
        TRAKART.clearRecord();
        TRA.TRAAAR = fromYear;
        TRA.TRAPERIODE = fromMonth;
        const int rc = TRAKART.table().setFrom(TRA.KAT_KEY);
        TRAKART.table().readAhead(500);
        return rc;
    };
    // The period is the year and month of the two dates; their days play no part.
    w.next = [=] {
        const int rc = TRAKART.table().next();
        // The month counts only within the last year. With an end in month 5, period 6 of that
        // year stops the reading, while period 12 of the year before goes on. A range from the
        // 15th of month 3 to the 2nd of month 5 takes months 3, 4 and 5 whole.
        if (rc == 0 && (TRA.TRAAAR > toYear || (TRA.TRAAAR == toYear && TRA.TRAPERIODE > toMonth))) return 33;
        return rc;
    };
    // A transaction must lie in both the customer range and the assignment range, bounds included,
    // before its category is looked at.
    w.keep = [] {
        if (TRA.TRAKUNDE < EXPORT.EXPKUNFROM || TRA.TRAKUNDE > EXPORT.EXPKUNTO) return false;
        const rv::Dec assignment(TRA.TRAOPPDRAG);
        if (assignment < rv::Dec(EXPORT.EXPOPPFROM) || assignment > rv::Dec(EXPORT.EXPOPPTO)) return false;
        const bool expense = TRA.TRAKAT.clip() == "K";
        // "U" takes the expenses alone; any other value takes everything except them. The two
        // choices never overlap.
        return EXPORT.EXPTRAUTLEGG == "U" ? expense : !expense;
    };
    return w;
}

// Date and time down to the second, each part zero-filled so that the length is fixed and names
// sort by time. Two exports of one kind within the same second get the same name.
std::string stamp() {
    const int32_t d = rv::today(), t = rv::clockNow();
    return digits(rv::yearOf(d), 4) + digits(rv::monthOf(d), 2) + digits(rv::dayOf(d), 2) + "_" + digits(rv::hoursOf(t), 2) +
           digits(rv::minutesOf(t), 2) + digits(rv::secondsOf(t), 2);
}

}  // namespace

const WorkbookExport& lastWorkbookExport() { return last; }

// Does all its work while handling the window's opening event: load the lists, choose columns and
// walk, fill the sheet, save, then tell the user. The ranges and options are taken from EXPORT,
// which the calling window must have set.
void ExportExcelWin(const std::string& kind) {
    // Clears the former result first, so that counts start at zero and no old file name remains.
    last = {};
    rvint::TableUse use{ANSKART, Distrikt, BRANSJE, KUNTYP, LAND, OPDHGRP, OPDUGRP, OPPTYPE, OppKat, OPPSTAT, KUNKART, OPPDRAG,
                        TRAKART, ARTKART, Objekt};
    rv::ui::Window w("Eksport til Excel");
    w.keepPlace(kIni, "ExportExcelWin");
    w.setSize(279, 90);
    long shownRow = 0;
    w.prompt("Antall poster behandlet:");
    w.entry(shownRow, "@n9.").setReadOnly();
    w.prompt("Vennligst vent...");
    rv::ui::Control& region = w.image("");
    SysAniClass animation;
    for (const rv::ui::Event& e : w.events()) {
        if (!e.is(rv::ui::EventKind::OpenWindow)) continue;
        rv::ui::BusyCursor busy;
        animation.InitTarget(region);
        if (animation.OpenResource(TRANSDATA_AVI)) animation.Play();
        SpreadsheetClass book;
        book.INIT(1, 0, 0);
        Lookups l;
        auto text = [](auto& field) { return field.str(); };
        l.employees = load(ANSKART, [&] { return std::make_pair(number(ANS.ANSATTNR), text(ANS.ANSATTNAVN)); });
        l.districts = load(Distrikt, [&] { return std::make_pair(DIS.NR.clip(), text(DIS.NAVN)); });
        Kind k;
        Walk walk;
        // Columns and walk are chosen together, since the cells read the buffer that the walk
        // fills. An unknown kind leaves both empty and gives a workbook without header or rows.
        if (kind == "KUN") {
            l.trades = load(BRANSJE, [&] { return std::make_pair(number(BRA.BRANSJENR), text(BRA.BRANSJENAVN)); });
            l.customerTypes = load(KUNTYP, [&] { return std::make_pair(number(KTYP.TYPENR), text(KTYP.TYPEBESKRIVELSE)); });
            l.countries = load(LAND, [&] { return std::make_pair(LAN.LANDKODE.clip(), text(LAN.LANDBESKR)); });
            k = customers();
            walk = customerWalk();
        } else if (kind == "OPP") {
            l.mainGroups = load(OPDHGRP, [&] { return std::make_pair(number(whole(HGR.HGRPNR)), text(HGR.HGRPTEKST)); });
            // A sub group number is unique only within its main group, so the key joins both: main
            // group 3 and sub group 7 give "3/7". The cells in `assignments` build the same form.
            l.subGroups = load(OPDUGRP, [&] {
                return std::make_pair(number(whole(UGR.HGRPNR)) + "/" + number(whole(UGR.UGRPNR)), text(UGR.UGRPTEKST));
            });
            l.types = load(OPPTYPE, [&] { return std::make_pair(OTY.NR.clip(), text(OTY.NAVN)); });
            l.categories = load(OppKat, [&] { return std::make_pair(OKA.NR.clip(), text(OKA.NAVN)); });
            l.progress = load(OPPSTAT, [&] { return std::make_pair(number(OST.ID), text(OST.NAVN)); });
            k = assignments();
            walk = assignmentWalk();
        } else if (kind == "TRA") {
            k = transactions();
            walk = transactionWalk();
        }
        // Screen updating is off while the cells are written one by one, and is turned on again
        // once the sheet is complete.
        book.SETSCREENUPDATING(0);
        book.NEWBOOK();
        // The next free sheet row, counted from 1. A header moves the first record to row 2.
        long row = 1;
        if (EXPORT.XLTITLEROW == 1 && !k.headers.empty()) {
            for (size_t c = 0; c < k.headers.size(); ++c)
                book.PUTCELL(SpreadsheetClass::cellName(static_cast<int>(c) + 1, row), k.headers[c]);
            ++row;
        }
        // Why the rows ended, for the closing message.
        std::string why = " Alle poster i utvalget er med.";
        // Counts sheet rows, not records: a limit of 100 leaves room for 99 records under a header
        // and for 100 without one.
        const long limit = EXPORT.XLMAXROWS;
        if (walk.start) {
            int rc = walk.start();
            while (rc == 0) {
                // Tested before the next read, while `row` is still unwritten. With limit 100, row
                // 100 is filled and the loop ends when `row` has become 101.
                if (limit != 0 && row > limit) {
                    why = " Grensen på " + std::to_string(limit) + " rader er nådd; flere poster ble ikke tatt med.";
                    break;
                }
                rc = walk.next();
                if (rc != 0) break;
                // Goes back to the limit test with `row` unchanged, so refused records leave no
                // gaps in the sheet.
                if (!walk.keep()) continue;
                const std::vector<std::string> cells = k.cells(l);
                for (size_t c = 0; c < cells.size(); ++c) {
                    // Cell names count columns from 1, while the vectors count from 0.
                    const std::string ref = SpreadsheetClass::cellName(static_cast<int>(c) + 1, row);
                    if (c < k.formatted.size() && k.formatted[c]) book.PUTCELLFORMATTED(ref, cells[c], "0.00");
                    else book.PUTCELL(ref, cells[c]);
                }
                ++last.records;
                ++row;
                // The window is redrawn only at every ninth row, which keeps the count moving
                // without a redraw for each record.
                if (row % 9 == 0) {
                    shownRow = row;
                    w.display();
                }
            }
            // Code 33 is the ordinary end and keeps the first message. Any other code, from
            // positioning or from reading, replaces it; the rows written so far stay in the
            // workbook and are saved.
            if (rc != 0 && rc != 33)
                why = " Eksporten stoppet ved en feil under lesing av " + std::string(walk.table) + " (feilkode " + std::to_string(rc) +
                      ").";
        }
        // Done after filling, since the widths depend on what the cells hold.
        for (size_t c = 0; c < k.headers.size(); ++c) book.FITCOLUMN(static_cast<int>(c) + 1);
        book.PICKRANGE("A1");
        book.SETSCREENUPDATING(1);
        // `row` points at the next free row, so one less is the number written, header included.
        last.rows = row - 1;
        // Without a temporary folder for the user, the working folder is used.
        const std::string folder = GLO.UserTmpDir.clip().empty() ? rv::workingFolder() : GLO.UserTmpDir.clip();
        last.file = rv::joinPath(folder, "Eksport_" + kind + "_" + stamp() + ".xlsx");
        const bool saved = book.SAVEBOOK(last.file);
        animation.Kill();
        w.close();
        if (!saved) {
            last.told = " Arbeidsboken " + last.file + " kunne ikke skrives. Ingenting er eksportert.";
            // An empty file name tells readers of lastWorkbookExport that there is no workbook on
            // disk; the message, which still names the path, is composed first.
            last.file.clear();
            rv::ui::message(last.told, "Eksport til Excel", rv::ui::Icon::Stop);
            break;
        }
        last.told = " " + std::to_string(last.rows) + " rader er skrevet til " + last.file + "." + why;
        rv::ui::message(last.told, "Eksport til Excel", rv::ui::Icon::Information);
        book.ACTIVATE();
        book.SETVISIBLE(1);
        rvint::RV_OPENFILE(last.file);
    }
}

// The controls are bound to EXPORT itself, so what the user enters applies at once and is kept for
// the next export in the same run of the program.
void excelOptions(rv::ui::Sheet& sheet) {
    rv::ui::Container& excel = sheet.tab("Excel");
    excel.check("Overskrift kolonne", EXPORT.XLTITLEROW).values("1", "0");
    excel.prompt("Maks. antall rader:");
    // Zero is a valid entry and turns the limit off.
    excel.entry(EXPORT.XLMAXROWS, "@n7.");
}

namespace {

// The selection window of ExportOppWin and ExportTraWin: the ranges, the period and the kind for
// transactions, the format "Excel" and its options.
void selectionWindow(const char* procedure, bool transactions) {
    // Every opening starts from these defaults, overwriting whatever ranges an earlier export
    // window left in the shared EXPORT. The header and row limit options are not reset.
    EXPORT.EXPKUNFROM = 1;
    EXPORT.EXPKUNTO = 999999;
    EXPORT.EXPOPPFROM = rv::Dec(1);
    EXPORT.EXPOPPTO = rv::Dec(9999999999);
    // Dates are day numbers, so the proposed period is the last 365 days up to today.
    EXPORT.EXPDATEFROM = rv::today() - 365;
    EXPORT.EXPDATETO = rv::today();
    EXPORT.EXPTRAUTLEGG = "T";
    EXPORT.FILFORMAT = 2;
    rv::ui::Window w("Eksport " + rv::shownTerm(GLO.Beoppdrag.clip()));
    // The procedure name is the key for the stored window place, so the two windows remember their
    // places separately.
    w.keepPlace(kIni, procedure);
    w.setSize(220, transactions ? 170 : 140);
    rv::ui::Container& heads = w.group("").sideBySide();
    heads.prompt("");
    heads.prompt("Fra:");
    heads.prompt("Til:");
    rv::ui::Container& customers = w.group("").sideBySide();
    customers.prompt(rv::shownTerm(GLO.Bekunde.clip()) + ":");
    customers.entry(EXPORT.EXPKUNFROM, "@n_6");
    customers.entry(EXPORT.EXPKUNTO, "@n_6");
    rv::ui::Container& assignments = w.group("").sideBySide();
    assignments.prompt(rv::shownTerm(GLO.Beoppdrag.clip()) + ":");
    assignments.entry(EXPORT.EXPOPPFROM, "@n_10");
    assignments.entry(EXPORT.EXPOPPTO, "@n_10");
    // Stay null in the assignment window, which has no dates; the event loop tests them before
    // use.
    rv::ui::Button* fromCalendar = nullptr;
    rv::ui::Button* toCalendar = nullptr;
    if (transactions) {
        rv::ui::Container& dates = w.group("").sideBySide();
        dates.prompt("Dato:");
        dates.entry(EXPORT.EXPDATEFROM, "@d6.");
        fromCalendar = &dates.button("...");
        dates.entry(EXPORT.EXPDATETO, "@d6.");
        toCalendar = &dates.button("...");
        rv::ui::Option& kind = w.option("", EXPORT.EXPTRAUTLEGG);
        kind.choice("Timer", "T");
        kind.choice("Utlegg", "U");
    }
    rv::ui::Option& format = w.option("", EXPORT.FILFORMAT);
    format.choice("Excel", "2");
    excelOptions(w.sheet());
    auto& ok = w.button("OK").isDefault();
    auto& cancel = w.button("Avbryt");
    for (const rv::ui::Event& e : w.events()) {
        if (fromCalendar && e.accepted(*fromCalendar)) {
            // The calendar takes and returns its date through GLO.RetVal. The date is copied back
            // only when the call reports success, so otherwise the field keeps its value.
            GLO.RetVal = EXPORT.EXPDATEFROM;
            if (rvint::callByName("CALENDAR")) EXPORT.EXPDATEFROM = GLO.RetVal;
            w.display();
        } else if (toCalendar && e.accepted(*toCalendar)) {
            GLO.RetVal = EXPORT.EXPDATETO;
            if (rvint::callByName("CALENDAR")) EXPORT.EXPDATETO = GLO.RetVal;
            w.display();
        } else if (e.accepted(ok)) {
            // The export runs to its end inside this call, and the selection window is left
            // afterwards whatever the outcome.
            ExportExcelWin(transactions ? "TRA" : "OPP");
            break;
        } else if (e.accepted(cancel)) {
            break;
        }
    }
}

}  // namespace

void ExportOppWin() { selectionWindow("ExportOppWin", false); }
void ExportTraWin() { selectionWindow("ExportTraWin", true); }

}  // namespace rvtm
