// The factoring files: the settings row, the range's invoices read from the invoice history, the
// lines built in memory and written through the export unit.

#include "transfer/factoring.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "core/lookups/settings_rows.h"
#include "data/integrity/helpers.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "runtime/base/dates.h"
#include "runtime/base/paths.h"
#include "runtime/base/text.h"
#include "runtime/storage/exportunit.h"
#include "runtime/storage/lineformat.h"
#include "runtime/storage/table.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"
#include "transfer/helpers.h"
#include "transfer/program.h"

namespace rvtm {

using namespace rvdb;
using rv::ui::EventKind;
using rv::ui::Icon;

namespace {

// Without blanks at either end (the bytes as they are).
std::string trimAnsi(std::string_view s) {
    // Only blanks make this search fail, and the result is then an empty string. The position must
    // be tested first, because `substr` throws when given npos.
    const size_t a = s.find_first_not_of(' ');
    return a == std::string_view::npos ? std::string() : rv::clipped(s.substr(a));
}

// SG's element content: escaped, the characters iso-8859-1 lacks as references.
std::string sgContent(std::string_view ansi) {
    // Escaping comes before the numeric references are added; the other way round, the "&" of each
    // reference would itself be escaped.
    const std::string escaped = trimAnsi(XML_ESCAPE(static_cast<long>(ansi.size()), ansi));
    std::string out;
    for (unsigned char c : escaped) {
        // Windows-1252 has printable characters at 0x80 to 0x9F where iso-8859-1 has control
        // codes. The euro sign, byte 0x80, is written as "&#8364;". From 0xA0 up the two sets
        // agree, so those bytes pass unchanged.
        if (c >= 0x80 && c <= 0x9F) out += "&#" + std::to_string(static_cast<uint32_t>(rv::ansiToUnicode(c))) + ";";
        else out += static_cast<char>(c);
    }
    return out;
}
// Only the content is escaped; the tag is written as given, so it must already be a valid element
// name.
std::string element(const std::string& tag, std::string_view ansi) { return "<" + tag + ">" + sgContent(ansi) + "</" + tag + ">"; }

// The semicolon separates the fields of an FP line, so one inside a text would shift every field
// after it. A comma takes its place and the length stays the same.
std::string fpText(std::string_view ansi) {
    std::string s(ansi);
    std::replace(s.begin(), s.end(), ';', ',');
    return s;
}

// Two digits each for year, month and day: day 7 of month 2 in 2031 gives 310207. Date 0 gives an
// empty string.
std::string yymmdd(int32_t date) {
    const rv::Ymd d = rv::splitDate(date);
    if (date == 0) return "";
    char b[16];
    std::snprintf(b, sizeof b, "%02d%02d%02d", d.year % 100, d.month, d.day);
    return b;
}
// The same date in the FP form: day 7 of month 2 in 2031 gives 07.02.31, and date 0 gives an empty
// field.
std::string ddmmyy(int32_t date) {
    const rv::Ymd d = rv::splitDate(date);
    if (date == 0) return "";
    char b[16];
    std::snprintf(b, sizeof b, "%02d.%02d.%02d", d.day, d.month, d.year % 100);
    return b;
}

// Blanks at the end of the line are dropped before encoding. `file` is the number that alsoFile
// returned; 0 is the file the run was created with.
void addLine(rv::storage::ExportRun& run, const std::string& ansi, int file = 0) {
    std::string out;
    rv::storage::encodeLine(rv::clipped(ansi), rv::storage::CodePage::Ansi1252, out);
    run.addEncoded(out, file);
}

// Adds the percentage and rounds to two decimals: 33.33 at 25 becomes 41.6625 and then 41.66. At
// rate 0 the amount is returned untouched, without rounding.
rv::Dec gross(const rv::Dec& amount, const rv::Dec& rate) {
    return rate == rv::Dec(0) ? amount : (amount * (rv::Dec(1) + rate / rv::Dec(100))).rounded(2);
}

// One line of the invoice history as the files use it.
struct Line {
    long invoice, customer;
    int32_t date, due;
    rv::Dec item, quantity, rate, amount, vat;
    std::string text;  // all 50 characters
};

// Copies the range out of the history, bounds included, so that the exports can go through the
// lines more than once without reading again. Both exports group by comparing neighbours, so the
// order by invoice number must be kept. A failed positioning gives an empty list.
std::vector<Line> readRange(long from, long to) {
    std::vector<Line> lines;
    rv::storage::Table& t = HistFakt.table();
    t.clearRecord();
    HIS.FAKTURANR = static_cast<int32_t>(from);
    if (t.setFrom(HIS.Key_FaktNr) != 0) return lines;
    while (t.next() == 0 && HIS.FAKTURANR <= to) {
        // The record buffer is overwritten by the next read, so every value is copied. The VAT
        // code is turned into a rate here, and the exports work with the percentage only.
        lines.push_back({static_cast<long>(HIS.FAKTURANR), static_cast<long>(HIS.KUNDENR), static_cast<int32_t>(rv::Dec(HIS.FAKTDATO).toInt()),
                         static_cast<int32_t>(rv::Dec(HIS.FORFALLDATO).toInt()), rv::Dec(HIS.VARENR), rv::Dec(HIS.ANTALL),
                         rv::Dec(HIS.SATS), rv::Dec(HIS.BELOP), rvint::GET_MVASATS(HIS.MVAKODE.clip()), std::string(HIS.BESKRIVELSE.ansi())});
    }
    return lines;
}

// The customer of that number into KUN; the message that stops the run when it is missing.
std::optional<std::string> readCustomer(long nr) {
    KUNKART.clearRecord();
    KUN.KUNDENUMMER = static_cast<int32_t>(nr);
    const int code = KUNKART.get(KUN.KUNDENR_KEY);
    if (code == 0) return std::nullopt;
    return "Feil ved eksport av " + rv::clipped(GLO.Bekunde.clip()) + " " + std::to_string(nr) + ". Feilkode " + std::to_string(code);
}

// Text that is not a number, and the number 0, both give an empty string, so the element is
// written without content. A number is written afresh, without leading zeros.
std::string numberText(std::string_view ansi) {
    const std::optional<int64_t> n = rv::storage::textNumber(ansi);
    return n && *n != 0 ? std::to_string(*n) : std::string();
}

std::string path(const FactoringSettings& s, const std::string& file) { return rv::joinPath(s.folder, file); }

// The run's files are one unit, written in one transaction: a run killed at any moment leaves all
// of them new or all of them old.
FactoringRun commit(rv::storage::ExportRun& run, FactoringRun r) {
    if (run.commit() != rv::storage::ExportRun::Done) {
        r.told = run.failure();
        return r;
    }
    r.done = true;
    return r;
}

// Goes through the lines one invoice at a time and collects the customers on the way, then writes
// one customer element for each. Both files are built in full before the commit, so an early
// return leaves them unwritten. An empty range still gives the opening and closing elements.
FactoringRun exportSG(const FactoringSettings& s, long from, long to) {
    FactoringRun r;
    const std::vector<Line> lines = readRange(from, to);
    // The invoice file and the customer file are one unit.
    rv::storage::ExportRun unit(path(s, s.invoiceFile));
    unit.replaceWhole();
    // The number returned here must go with every line meant for the customer file; a line added
    // without it ends up in the invoice file.
    const int customers = unit.alsoFile(path(s, s.customerFile), rv::storage::WriteMode::Replace);
    addLine(unit, "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>");
    addLine(unit, "<Fakturaer xmlns=\"urn:SG Factoring-factoring-no:faktura_schema\">");
    const std::string client = rv::utf8ToAnsi(s.client);
    // A set, so a customer with several invoices is written once, and in ascending number order.
    std::set<long> customerList;
    for (size_t i = 0; i < lines.size();) {
        // `j` runs to the first line of the next invoice. The first comparison is a line with
        // itself, so each group has at least one line and the outer loop moves on.
        size_t j = i;
        rv::Dec total;
        while (j < lines.size() && lines[j].invoice == lines[i].invoice) total = total + lines[j++].amount * rv::Dec(100);
        // The group's last line supplies customer, date and due date for the whole invoice.
        const Line& last = lines[j - 1];
        // Lines with invoice number 0 are passed over as a group: no element, no customer and no
        // count.
        if (last.invoice != 0) {
            // The sign of the sum decides: a negative total makes it a credit note, with its own
            // code and element names, and its own date in place of the due date. A total of zero
            // counts as an invoice.
            const bool credit = total < rv::Dec(0);
            addLine(unit, "<Faktura>");
            addLine(unit, element("Transaksjonskode", credit ? "9" : "1"));
            addLine(unit, element("Klientnr", client));
            addLine(unit, element("Kundenr", std::to_string(last.customer)));
            addLine(unit, element(credit ? "Kreditnotanr" : "Fakturanr", std::to_string(last.invoice)));
            addLine(unit, element(credit ? "Kreditnotadato" : "Fakturadato", yymmdd(last.date)));
            addLine(unit, element("Forfallsdato", yymmdd(credit ? last.date : last.due)));
            // The total was summed in hundredths and is written without a sign, since the
            // transaction code already tells the direction: -1250.50 gives -125050 and is written
            // as 125050.
            const int64_t hundredths = total.rounded(0).toInt();
            addLine(unit, element("Belop", std::to_string(hundredths < 0 ? -hundredths : hundredths)));
            addLine(unit, "</Faktura>");
            customerList.insert(last.customer);
            ++r.invoices;
        }
        i = j;
    }
    addLine(unit, "</Fakturaer>");
    addLine(unit, "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>", customers);
    addLine(unit, "<Kunder xmlns=\"urn:SG Factoring-factoring-no:kunde_schema\">", customers);
    for (long nr : customerList) {
        // A customer that cannot be read stops the whole export before the commit, so the invoice
        // file is not written either.
        if (std::optional<std::string> missing = readCustomer(nr)) {
            r.told = *missing;
            return r;
        }
        for (const std::string& l :
             {std::string("<Kunde>"), element("Klientnr", client), element("Kundenr", std::to_string(static_cast<long>(KUN.KUNDENUMMER))),
              std::string("<OrgPersonnr>"), element("Organisasjonsnr", numberText(KUN.KUNFORETAK.ansi())),
              element("Personnr", numberText(KUN.KUNPERSNR.ansi())), std::string("</OrgPersonnr>"), std::string("<Navn>"),
              element("EtternavnFirmanavn", KUN.KUNDENAVN.ansi()), std::string("</Navn>"), std::string("<Adresse>"),
              element("Postadresse", KUN.KUNADR1.ansi()), element("Postnr", KUN.KUNPOSTNR.ansi()),
              element("Poststed", KUN.KUNPOSSTED.ansi()), std::string("</Adresse>"), element("Telefonnr", KUN.KUNDLTLF.ansi()),
              std::string("</Kunde>")})
            addLine(unit, l, customers);
        ++r.customers;
    }
    addLine(unit, "</Kunder>", customers);
    return commit(unit, r);
}

// Writes a semicolon-separated file: an opening line, one L01 for each invoice followed by its L02
// lines, and an L99 with counts and sums. Everything is built first, and a customer that cannot be
// read ends the run before anything is written.
FactoringRun exportFP(const FactoringSettings& s, long from, long to) {
    FactoringRun r;
    const std::vector<Line> lines = readRange(from, to);
    struct Totals {
        rv::Dec net, gross;
    };
    // L01 stands before the lines it sums up, so the totals need a pass of their own.
    std::map<long, Totals> totals;
    for (const Line& l : lines) {
        Totals& t = totals[l.invoice];
        t.net = t.net + l.amount;
        // Each line is rounded before it is added, just as in the L02 lines below, so the invoice
        // total equals the sum of the line amounts to the last decimal.
        t.gross = t.gross + gross(l.amount, l.vat);
    }
    rv::storage::ExportRun run(path(s, s.invoiceFile));
    run.replaceWhole();
    addLine(run, "L00;1.0.1");
    long l01 = 0, l02 = 0;
    rv::Dec sum21, sum11;
    int lineNo = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line& l = lines[i];
        // A new number starts a new invoice. This holds because readRange delivers the lines of
        // one invoice next to each other.
        if (i == 0 || l.invoice != lines[i - 1].invoice) {
            if (std::optional<std::string> missing = readCustomer(l.customer)) {
                r.told = *missing;
                return r;
            }
            const Totals& t = totals[l.invoice];
            std::vector<std::string> f{"L01",
                                       std::to_string(l.invoice),
                                       std::to_string(l.customer),
                                       fpText(trimAnsi(KUN.KUNDENAVN.ansi())),
                                       fpText(trimAnsi(KUN.KUNADR1.ansi())),
                                       fpText(trimAnsi(KUN.KUNPOSTNR.ansi()) + " " + trimAnsi(KUN.KUNPOSSTED.ansi()))};
            // `k` counts field positions: six fields are in place, and these eight empty ones fill
            // positions 7 to 14. The order of all the additions to `f` is the layout of the line.
            for (int k = 7; k <= 14; ++k) f.emplace_back();
            for (const char* v : {"0", "", "0", "", "0"}) f.emplace_back(v);
            // Net, gross, gross again, and the difference between them, which is the VAT of the
            // invoice.
            for (const rv::Dec& v : {t.net, t.gross, t.gross, t.gross - t.net}) f.push_back(plainNumber(v));
            f.push_back(ddmmyy(l.date));
            f.push_back(ddmmyy(l.due));
            f.emplace_back("2");
            f.emplace_back("1");
            std::string text;
            for (size_t k = 0; k < f.size(); ++k) text += (k ? ";" : "") + f[k];
            addLine(run, text);
            ++l01;
            sum21 = sum21 + t.gross;
            // Line numbers start at 1 again for each invoice, as the L02 code increments before
            // writing.
            lineNo = 0;
            ++r.invoices;
        }
        // Unit price and line amount are rounded separately, so quantity times unit price can
        // differ slightly from the amount.
        const rv::Dec unit = gross(l.rate, l.vat), amount = gross(l.amount, l.vat);
        const std::vector<std::string> f{"L02",
                                         std::to_string(l.invoice),
                                         std::to_string(++lineNo),
                                         plainNumber(l.item),
                                         fpText(l.text),
                                         "",
                                         ddmmyy(l.date),
                                         "0",
                                         plainNumber(l.quantity),
                                         plainNumber(unit),
                                         plainNumber(amount),
                                         plainNumber(amount - l.amount)};
        // The separator goes before every field but the first, so empty fields keep their places.
        std::string text;
        for (size_t k = 0; k < f.size(); ++k) text += (k ? ";" : "") + f[k];
        addLine(run, text);
        ++l02;
        sum11 = sum11 + amount;
        ++r.lines;
    }
    // Counts of L01 and L02 lines, then the gross sum taken over the invoices and the one taken
    // over the lines. Both add up the same rounded line amounts, so they agree.
    addLine(run, "L99;" + std::to_string(l01) + ";" + std::to_string(l02) + ";" + plainNumber(sum21) + ";" + plainNumber(sum11));
    return commit(run, r);
}

// The progress procedures take no arguments, so ExportFactoringWin leaves the settings and the
// range here before calling one and finds the outcome in `lastRun` afterwards. Each thread has its
// own set.
thread_local FactoringSettings pendingSettings;
thread_local long pendingFrom = 0, pendingTo = 0;
thread_local FactoringRun lastRun;

// Opens the window, runs `work` once on the pending values and closes again. The title is also the
// key under which the window's place is kept.
void progressWindow(const char* title, FactoringRun (*work)(const FactoringSettings&, long, long)) {
    rv::ui::Window w(title);
    w.keepPlace(kIni, title);
    w.setSize(220, 100);
    rv::Long count = 0;
    w.field("Antall poster behandlet:", count, "@n9.").setReadOnly();
    w.prompt("Vennligst vent...");
    SysAniClass animation;
    animation.InitTarget(w.region());
    auto& go = w.button(".");
    for (const rv::ui::Event& e : w.events()) {
        if (e.is(EventKind::OpenWindow)) {
            // The work is started by a posted press of the button and not in the opening event
            // itself, so it runs as a separate event after the opening one has been handled.
            w.post(EventKind::Accepted, &go);
        } else if (e.accepted(go)) {
            go.hide();
            rv::ui::BusyCursor busy;
            if (animation.OpenResource(TRANSDATA_AVI)) animation.Play();
            rvint::TableUse use{HistFakt, KUNKART};
            // `work` is called only when both tables are open; otherwise a failed result with its
            // message is put in its place. Either way `lastRun` is replaced, so no earlier outcome
            // can be taken for this one.
            lastRun = use.ok() ? work(pendingSettings, pendingFrom, pendingTo) : FactoringRun{false, "Fakturahistorikken kan ikke åpnes"};
            count = lastRun.invoices;
            animation.Kill();
            w.close();
        }
    }
}

}  // namespace

// Returns false both when the table cannot be opened and when the row is not there, and then
// leaves `s` as it was.
bool readFactoringSettings(FactoringSettings& s) {
    rvint::TableUse use{CCTTG};
    if (!use.ok()) return false;
    rvlookup::SettingsRow row(rvlookup::rowkind::Factoring, rvlookup::kSystemWide);
    if (!row.read()) return false;
    s = {rv::clipped(row.text("company")), rv::clipped(row.text("client")), rv::clipped(row.text("folder")),
         rv::clipped(row.text("invoiceFile")), rv::clipped(row.text("customerFile"))};
    return true;
}

// Two decimals at most, with no needless zeros: 12.50 gives 12.5 and 12.00 gives 12.
std::string plainNumber(const rv::Dec& d) {
    std::string s = d.toFixed(2);
    // Zeros are removed only when there is a decimal point; without this test 100 would become 1.
    if (s.find('.') != std::string::npos) {
        s.erase(s.find_last_not_of('0') + 1);
        if (s.back() == '.') s.pop_back();
    }
    // A tiny negative amount is cut from "-0.00" to "-0", and the sign is dropped so that zero has
    // one spelling.
    return s == "-0" ? "0" : s;
}

// Chooses the format by the exact company code. An unknown code returns a result that is not done,
// with a message and without touching any file.
FactoringRun exportFactoring(const FactoringSettings& s, long from, long to) {
    if (s.company == "SG") return exportSG(s, from, to);
    if (s.company == "FP") return exportFP(s, from, to);
    FactoringRun r;
    r.told = " Ukjent factoringselskap \"" + s.company + "\" i Systemopplysninger for Factoring. Ingen fil er skrevet.";
    return r;
}

// Expects the pending settings and range to be set already; called by itself, it would work on
// whatever was left there.
void ExportFactSGWin() { progressWindow("Eksport til SG Factoring", exportSG); }
void ExportFactFPWin() { progressWindow("Eksport til FakturaPartner", exportFP); }

// Reads the settings, asks for the invoice range and checks it, then starts the export that fits
// the company. A failed check on the range or the folder keeps the window open for a new attempt.
void ExportFactoringWin() {
    FactoringSettings s;
    if (!readFactoringSettings(s)) {
        rv::ui::message(" Systemopplysninger for Factoring er ikke angitt.", "MELDING", Icon::Exclamation);
        return;
    }
    rv::Long from = 0, to = 0;
    rv::ui::Window w(s.company == "FP" ? "Eksport FakturaPartner" : s.company == "SG" ? "Eksport SG Factoring" : "Eksport Factoring");
    w.keepPlace(kIni, "ExportFactoringWin");
    w.setSize(220, 140);
    auto& range = w.group("Fakturanr.:");
    auto& fromField = range.field("Fra:", from, "@n_9");
    auto& toField = range.field("Til:", to, "@n_9");
    auto& ok = w.button("OK").isDefault();
    auto& cancel = w.button("Avbryt");
    for (const rv::ui::Event& e : w.events()) {
        if (e.accepted(cancel)) {
            w.close();
        } else if (e.accepted(ok)) {
            // Only both fields at 0 count as not filled in. From 0 to 500 is accepted, while from
            // 500 to 0 is caught by the next test.
            if (from == 0 && to == 0) {
                rv::ui::message(" Ingen fakturanr er angitt.", "MELDING", Icon::Exclamation);
                w.select(fromField);
                continue;
            }
            if (to < from) {
                rv::ui::message(" Til-fakturanr er lavere enn fra-fakturanr.", "MELDING", Icon::Exclamation);
                w.select(toField);
                continue;
            }
            // Tested at each OK and before any line is built, so a folder created in the meantime
            // is accepted without reopening the window.
            if (!rv::folderExists(s.folder)) {
                rv::ui::message(" Mappe angitt under Systemopplysninger finnes ikke.", "MELDING", Icon::Exclamation);
                continue;
            }
            if (s.company != "SG" && s.company != "FP") {
                // Called here only for its message: with neither known code, exportFactoring goes
                // straight to the unknown company text.
                rv::ui::message(exportFactoring(s, from, to).told, "MELDING", Icon::Exclamation);
                w.close();
                continue;
            }
            // These must be set before the progress window opens, since its work runs within the
            // call below.
            pendingSettings = s;
            pendingFrom = from;
            pendingTo = to;
            GLO.EXT_Filnavn = rv::joinPath(s.folder, s.invoiceFile);
            if (s.company == "SG") ExportFactSGWin();
            else ExportFactFPWin();
            // The result is examined after the progress window has closed. The message holds the
            // missing customer, the failed write or the tables that could not be opened.
            if (!lastRun.done) rv::ui::message(lastRun.told, "MELDING", Icon::Exclamation);
            w.close();
        }
    }
}

}  // namespace rvtm
