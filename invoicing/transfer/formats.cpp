// The accounting formats on the journal driver (journal.h): Completo, VismaGlobal, Rubicon,
// Navision ("Nav1"), DI and FACTS. Each is its layouts, its rules and the writers that put a
// posting's or a register record's values into its fields; the selection, grouping, rounding,
// KIDs and marks are the driver's.
//
// Where the formats differ from the letter of their old programs:
// - every format reads only the journal's lines still "Nei" for its customer postings, so that a
//   second run sends nothing again (Navision read all of them);
// - the gross amount takes the exact VAT rate in both steps (FACTS's ledger took a whole percent,
//   and a 12.5 % line unbalanced the file);
// - Completo's year (COX2:AAR) is HIS.REGNSKAR on every posting (today's year on two of them split
//   a December journal sent in January over two years);
// - a number wider than its field refuses the run (Completo cut a 7-digit customer to another one);
// - a separator inside a text ("," and '"' in VismaGlobal and Rubicon, ";" in Navision) becomes a
//   blank, told before anything is written;
// - a customer missing for a posting gives blank texts and zero numbers, told the same way;
// - the KID is the one the invoice's giro printed (rvkid::invoiceKid over the office's settings,
//   by the format's system): VismaGlobal and Rubicon their own row, DI, Navision and FACTS the
//   "FACTS" row (invoice 8, customer 6, MOD11); every format writes it when the amount posted
//   after the rounding is 1.00 or more, as the giro decides on the amount it prints (DI,
//   VismaGlobal and Rubicon tested the total before the rounding, so that a total of 0.50-0.99
//   with a rounding account had a KID on paper only). Under SG factoring the giro prints the
//   factoring company's KID, for the payment to it; the export keeps the system's own. A KID
//   longer than the format's field is left out and told, never cut.

#include <string>

#include "data/integrity/helpers.h"
#include "invoicing/journal/journal.h"
#include "invoicing/records/invoice_kid.h"
#include "invoicing/transfer/transfer.h"
#include "runtime/base/text.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/storage/lineformat.h"

namespace rvfakt {

using namespace rvdb;
using rv::Dec;
using rv::storage::AmountFormat;
using rv::storage::CodePage;
using rv::storage::DateFormat;
using rv::storage::IntegerFormat;
using rv::storage::LayoutField;
using rv::storage::LineBuilder;
using rv::storage::LineLayout;
using rv::storage::TextFormat;
using P = Posting;
using Rounding = JournalRules::Rounding;
using Source = RegisterStep::Source;
using Select = RegisterStep::Select;

namespace {

bool customersToo() {
    std::string t = TRANSFER.TESTNAVN;
    t.erase(t.find_last_not_of(' ') + 1);
    return t == "Ja";
}

// The account a posting is booked on, and whether it is the debit side: a customer posting of a
// total above zero, a rounding or ledger posting of zero or more.
long accountOf(const P& p) {
    return p.kind == P::Customer ? p.line.customer : p.kind == P::Rounding ? roundingAccount() : p.line.account;
}
bool debit(const P& p) { return p.kind == P::Customer ? p.amount.sign() > 0 : p.amount.sign() >= 0; }
int department(const JournalLine& l) { return departmentsInUse() ? l.department : 0; }
int period(const JournalLine& l) { return static_cast<int>(storedNumber(l.period)); }
int year(const JournalLine& l) { return static_cast<int>(storedNumber(l.year)); }

// `n` fields named 1..n, of the widths given for some of them (the quoted texts).
std::vector<LayoutField> numbered(int n, std::initializer_list<std::pair<int, int>> widths) {
    std::vector<LayoutField> f;
    for (int i = 1; i <= n; ++i) f.push_back({std::to_string(i), 0, 0});
    for (auto [no, width] : widths) f[no - 1].width = width;
    return f;
}

// Puts the constants of a delimited line: field number (from 1) and text.
void constants(LineBuilder& b, std::initializer_list<std::pair<int, const char*>> values) {
    for (auto [no, text] : values) b.put(no - 1, text);
}

// ---- VismaGlobal and Rubicon: 46 and 62 ","-separated fields, texts in quotes

const LineLayout kVismaPosting = LineLayout::delimitedBy(
    "VismaGlobal-postering", ',',
    numbered(46, {{3, 6}, {7, 4}, {9, 6}, {10, 6}, {11, 2}, {15, 14}, {21, 6}, {6, 30}, {20, 25}, {23, 30}, {24, 30}, {25, 30}, {26, 6}, {27, 25}, {28, 30}, {29, 15}, {30, 15},
                  {31, 5}, {32, 15}, {33, 15}, {35, 30}, {36, 30}, {37, 30}, {38, 6}, {39, 25}}),
    '"', CodePage::Ansi1252);

void vismaPosting(LineBuilder& b, const P& p) {
    const JournalLine& l = p.line;
    const bool customer = p.kind == P::Customer, ledger = p.kind == P::Ledger;
    const std::string pd = rv::storage::periodDate(period(l), year(l), 2).value_or("");
    b.put(0, "97").put(1, pd);
    b.zeros(2, customer ? l.invoice : l.journal);
    if (ledger)
        b.put(3, pd);
    else
        b.date(3, l.date, DateFormat::DDMMYY);
    constants(b, {{5, "0001"}, {8, "00000"}, {12, "000"}, {13, "000000.0000"}, {14, "00000000000.00"}, {16, "000000"},
                  {18, "0000000000"}, {19, "00000000.00"}, {22, "000000"}, {34, "99999999.99"}, {40, "000"},
                  {41, "0000"}, {42, "0001"}, {43, "00"}, {44, "001"}, {45, "00"}, {46, "01"}});
    b.text(5, customer ? "UTG.FAKT REVIKON" : ledger ? "FRA FAKTURERING REVIKON" : "\xD8RESAVRUND. REVIKON");
    b.zeros(6, department(l));
    b.zeros(8, debit(p) ? accountOf(p) : 0);
    b.zeros(9, debit(p) ? 0 : accountOf(p));
    b.zeros(10, ledger && p.vat ? 1 : 0);
    b.amount(14, p.amount, AmountFormat{'.', 2, true, rv::storage::Align::Right, rv::storage::Fill::Zero});
    if (customer)
        b.date(16, l.due, DateFormat::DDMMYY);
    else
        b.put(16, "000000");
    b.text(19, p.kid);
    b.zeros(20, customer ? l.customer : 0);
    const int texts[] = {22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 34, 35, 36, 37, 38};
    for (int f : texts) b.text(f, "");
    if (customer) {
        b.text(22, cleanText(KUN.KUNDENAVN.ansi()))
            .text(23, cleanText(KUN.KUNADR1.ansi()))
            .text(24, cleanText(KUN.KUNADR2.ansi()))
            .text(25, cleanText(KUN.KUNPOSTNR.ansi()))
            .text(26, cleanText(KUN.KUNPOSSTED.ansi()))
            .text(27, cleanText(KUN.KUNDAGLPERS.ansi()))
            .text(28, cleanText(KUN.KUNTLF.ansi()))
            .text(29, cleanText(KUN.KUNFAX.ansi()))
            .text(30, cleanText(KUN.KUNDESORT.ansi()));
    }
}

const LineLayout kRubiconPosting = LineLayout::delimitedBy(
    "Rubicon-postering", ',',
    numbered(62, {{6, 30}, {20, 25}, {27, 14}, {37, 30}, {38, 30}, {39, 30}, {40, 6}, {41, 25}, {42, 30}, {43, 15},
                  {44, 15}, {45, 15}, {46, 15}, {47, 15}, {48, 15}, {50, 30}, {51, 30}, {52, 30}, {53, 6}, {54, 25}}),
    '"');

void rubiconPosting(LineBuilder& b, const P& p) {
    const JournalLine& l = p.line;
    const bool customer = p.kind == P::Customer, ledger = p.kind == P::Ledger;
    const TextFormat left{true};
    for (int f = 1; f <= 62; ++f) b.put(f - 1, "0");
    b.put(0, "45").put(1, rv::storage::periodDate(period(l), year(l), 2).value_or(""));
    b.integer(2, customer ? l.invoice : l.journal);
    b.date(3, l.date, DateFormat::DDMMYY);
    b.put(4, "150");
    b.text(5, customer ? "UTG.FAKT" : "Fra fakturering", left);
    b.integer(6, department(l));
    b.integer(8, debit(p) ? accountOf(p) : 0);
    b.integer(9, debit(p) ? 0 : accountOf(p));
    b.integer(10, ledger && p.vat ? 1 : 0);
    b.amount(14, p.amount, AmountFormat{'.', 2, true});
    b.date(16, l.due, DateFormat::DDMMYY);
    b.text(19, p.kid, left);
    b.integer(34, customer ? l.customer : 0);
    const int texts[] = {26, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 49, 50, 51, 52, 53};
    for (int f : texts) b.text(f, "", left);
    if (customer) {
        b.text(36, cleanText(KUN.KUNDENAVN.ansi()), left)
            .text(37, cleanText(KUN.KUNADR1.ansi()), left)
            .text(38, cleanText(KUN.KUNADR2.ansi()), left)
            .text(39, cleanText(KUN.KUNPOSTNR.ansi()), left)
            .text(40, cleanText(KUN.KUNPOSSTED.ansi()), left)
            .text(41, cleanText(KUN.KUNREVISOR.ansi()), left)
            .text(42, cleanText(KUN.KUNTLF.ansi()), left)
            .text(43, cleanText(KUN.KUNFAX.ansi()), left)
            .text(44, cleanText(KUN.KUNDESORT.ansi()), left)
            .text(47, cleanText(KUN.KUNFORETAK.ansi()), left)
            .integer(56, KUN.KUNFDAGER);
    }
}

// ---- Navision: ";"-separated, nothing quoted

const IntegerFormat kEmptyZero{rv::storage::Align::Left, rv::storage::Fill::Blank, true};
const AmountFormat kNavAmount{',', 2, false, rv::storage::Align::Right, rv::storage::Fill::Blank,
                              AmountFormat::Zero::Empty};

const LineLayout kNavCustomer = LineLayout::delimitedBy("Navision-kunde", ';', numbered(19, {}));
const LineLayout kNavAssignment = LineLayout::delimitedBy("Navision-oppdrag", ';', numbered(5, {}));
const LineLayout kNavPosting = LineLayout::delimitedBy("Navision-postering", ';', numbered(14, {}));

// The texts of a customer line of DI and Navision, in their order (fields 3-17).
std::vector<std::string_view> customerTexts() {
    return {KUN.KUNDENAVN.ansi(), KUN.KUNDESORT.ansi(),  KUN.KUNADR1.ansi(),  KUN.KUNADR2.ansi(),   KUN.KUNADR3.ansi(),
            KUN.KUNPOSTNR.ansi(), KUN.KUNPOSSTED.ansi(), KUN.KUNLAND.ansi(),  KUN.KUNREVISOR.ansi(), KUN.KUNTLF.ansi(),
            KUN.KUNFAX.ansi(),    KUN.KUNDLMOB.ansi(),   KUN.KUNDLEM.ansi(),  KUN.KUNFORETAK.ansi(), KUN.KUNPERSNR.ansi()};
}

// ---- DI and FACTS: fixed width, the same layouts; Navision writes the same records and fields
// separated (its amounts without padding, its texts without trailing blanks)

const AmountFormat kDiAmount{',', 2, false, rv::storage::Align::Right, rv::storage::Fill::Blank,
                             AmountFormat::Zero::Blank};
const AmountFormat& amountFormat(const LineBuilder& b) { return b.layout().delimited ? kNavAmount : kDiAmount; }

const LineLayout kDiCustomer = LineLayout::fixed(
    "DI-kunde", 438,
    {{"TYPE", 1, 1},         {"KUNDENUMMER", 2, 13}, {"KUNDENAVN", 15, 40},  {"KUNDESORT", 55, 10},
     {"KUNADR1", 65, 40},    {"KUNADR2", 105, 40},   {"KUNADR3", 145, 40},   {"KUNPOSTNR", 185, 10},
     {"KUNPOSSTED", 195, 35}, {"KUNLAND", 230, 3},   {"KUNREVISOR", 233, 40}, {"KUNTLF", 273, 20},
     {"KUNFAX", 293, 20},    {"KUNDLMOB", 313, 20},  {"KUNDLEM", 333, 60},   {"KUNFORETAK", 393, 9},
     {"KUNPERSNR", 402, 11}, {"KUNANSVAR", 413, 13}, {"KUNREGNSKAPF", 426, 13}});
const LineLayout kDiAssignment = LineLayout::fixed(
    "DI-oppdrag", 61,
    {{"TYPE", 1, 1}, {"OPPDRAGNR", 2, 10}, {"OPPDRKND", 12, 6}, {"OPPDRAGTXT", 18, 40}, {"OPPANSVAR", 58, 4}});
const LineLayout kDiPosting = LineLayout::fixed(
    "DI-postering", 89,
    {{"TYPE", 1, 1},      {"JOURNALNR", 2, 7},     {"REGNSKAR", 9, 4}, {"REGNPER", 13, 2}, {"FAKTURANR", 15, 6},
     {"KUNDENR", 21, 6},  {"OPPDRAG", 27, 10},     {"FAKTDATO", 37, 8}, {"FORFALLDATO", 45, 8}, {"BELOP", 53, 11},
     {"KONTO", 64, 6},    {"MVA", 70, 1},          {"AVDELING", 71, 4}, {"KID", 75, 15}});

void diCustomer(LineBuilder& b) {
    b.put(0, "1").integer(1, KUN.KUNDENUMMER, kEmptyZero);
    int f = 2;
    for (std::string_view t : customerTexts()) b.text(f++, cleanText(t));
    b.integer(17, KUN.KUNANSVAR, kEmptyZero).integer(18, KUN.KUNREGNSKAPF, kEmptyZero);
}

void diAssignment(LineBuilder& b) {
    b.put(0, "2")
        .integer(1, wholeNumber(OPP.OPPDRAGNR), kEmptyZero)
        .integer(2, OPP.OPPDRKND, kEmptyZero)
        .text(3, cleanText(OPP.OPPDRAGTXT.ansi()))
        .integer(4, OPP.OPPANSVAR, kEmptyZero);
}

void diPosting(LineBuilder& b, const P& p) {
    const JournalLine& l = p.line;
    const bool customer = p.kind == P::Customer;
    b.put(0, "3").integer(1, l.journal, kEmptyZero).text(2, l.year).text(3, l.period);
    if (customer) b.integer(4, l.invoice, kEmptyZero).integer(5, l.customer, kEmptyZero).integer(6, l.assignment, kEmptyZero);
    b.date(7, l.date).date(8, l.due);
    b.amount(9, p.amount, amountFormat(b));
    b.integer(10, accountOf(p), kEmptyZero);
    if (p.kind == P::Ledger) b.put(11, p.vat ? "1" : "0");
    b.integer(12, department(l), kEmptyZero);
    b.text(13, p.kid);
}

// ---- Completo: customers (COX1), postings (COX2), assignments (COX3), counterparties ("M", "A")

const LineLayout kComCustomer = LineLayout::fixed(
    "COX1", 489,
    {{"TYPE", 1, 1},       {"OPPDAT", 2, 1},     {"RESKNR", 3, 6},     {"KORTNAVN", 9, 15},  {"NAVN", 24, 30},
     {"KUNDEREF", 54, 30}, {"ADRESSE1", 84, 30}, {"ADRESSE2", 114, 30}, {"PNR", 144, 6},     {"PSTED", 150, 23},
     {"PSTED2", 173, 23},  {"TELEFON", 196, 13}, {"TELEFON2", 209, 4}, {"TELEFAX", 222, 13}, {"MOBIL", 235, 13},
     {"EMAIL", 248, 50},   {"DUM1", 366, 2},     {"DUM1ANSVAR", 368, 4}, {"GIRONR", 372, 13}, {"DAGLED", 385, 35},
     {"DUM2", 420, 31},    {"DUM3", 451, 14}});
const LineLayout kComPosting = LineLayout::fixed(
    "COX2", 251,
    {{"SYV", 1, 1},         {"BUNKE", 2, 5},      {"AAR", 7, 4},        {"PERIODE", 11, 2},  {"BILNR", 13, 9},
     {"PNUMMER", 22, 9},    {"DATO", 31, 8},      {"FORFALL", 39, 8},   {"TK", 47, 2},       {"MVAKODE", 49, 1},
     {"RH", 50, 1},         {"KONTONR", 51, 6},   {"STED", 57, 3},      {"BERER", 60, 10},   {"DIMC", 70, 6},
     {"DIMD", 76, 6},       {"MOTKOPPLYSN", 99, 6}, {"BELOP", 105, 14}, {"VALKODE", 119, 5}, {"VALKURS", 124, 8},
     {"VALBELOP", 132, 14}, {"TEKST", 146, 12},   {"INITNULLER", 158, 48}});
const LineLayout kComAssignment =
    LineLayout::fixed("COX3", 499, {{"TYPE", 1, 1}, {"KUNNR", 3, 6}, {"OPPNR", 9, 10}, {"NAVN", 19, 30}});
const LineLayout kComCounterparty = LineLayout::fixed(
    "Motpart", 277,
    {{"TYPE", 1, 1},      {"NUMMER", 2, 6},    {"OPPDRAG", 8, 10},   {"KUNDE", 18, 6},    {"NAVN", 24, 40},
     {"SORT", 64, 7},     {"ORGNR", 71, 15},   {"TELEFON", 86, 11},  {"TELEFAX", 97, 11}, {"MOBTLF", 108, 15},
     {"EMAIL", 123, 40},  {"ADRESSE", 163, 35}, {"ADRESSE1", 198, 35}, {"POSTNRMOT", 233, 10},
     {"POSTSTEDMOT", 243, 35}});
const LineLayout kComLawyer = LineLayout::fixed(
    "Motpartens advokat", 274,
    {{"TYPE", 1, 1},          {"NUMMER", 2, 6},       {"ADVOKATFIRMA", 8, 35}, {"ADVOKAT", 43, 40},
     {"ADVTELEFON", 83, 11},  {"ADVTELEFAX", 94, 11}, {"ADVMOBTLF", 105, 15},  {"ASVEMAIL", 120, 40},
     {"ADVADRESSE", 160, 35}, {"ADVADRESSE1", 195, 35}, {"POSTNRADV", 230, 10}, {"POSTSTEDADV", 240, 35}});

const IntegerFormat kLeft{rv::storage::Align::Left};

using rv::clipped;

// A postal code right-aligned in its positions (cut to them).
std::string rightAligned(std::string text, size_t width) {
    text = text.substr(0, width);
    return std::string(width - text.size(), ' ') + text;
}

void comCustomer(LineBuilder& b) {
    b.put(0, "8").put(1, "J").integer(2, KUN.KUNDENUMMER);
    b.text(3, KUN.KUNDESORT.ansi())
        .text(4, KUN.KUNDENAVN.ansi())
        .text(5, KUN.KUNREVISOR.ansi())
        .text(6, KUN.KUNADR1.ansi())
        .text(7, KUN.KUNADR2.ansi())
        .text(8, KUN.KUNPOSTNR.ansi())
        .text(9, KUN.KUNPOSSTED.ansi())
        .text(10, KUN.KUNLAND.ansi())
        .text(11, KUN.KUNTLF.ansi())
        .integer(12, KUN.KUNANSVAR)
        .text(13, KUN.KUNFAX.ansi())
        .text(14, KUN.KUNDLMOB.ansi())
        .text(15, KUN.KUNDLEM.ansi())
        .put(16, "01")
        .integer(17, KUN.KUNANSVAR)
        .text(19, KUN.KUNDAGLED.ansi())
        .put(20, "0          0   0 0     0J  .000")
        .put(21, "0 0  .00     0");
}

void comPosting(LineBuilder& b, const P& p) {
    const JournalLine& l = p.line;
    const bool customer = p.kind == P::Customer, ledger = p.kind == P::Ledger;
    b.put(0, "7").integer(1, l.journal).textAsInteger(2, l.year).textAsInteger(3, l.period);
    b.integer(4, customer ? l.invoice : ledger ? l.invoice : l.journal);
    if (customer) b.integer(5, l.invoice);
    b.date(6, l.date);
    if (customer) b.date(7, l.due);
    b.integer(8, 3).put(9, ledger && p.vat ? "3" : "0").put(10, customer ? "R" : "H");
    b.integer(11, accountOf(p));
    b.integer(12, ledger ? department(l) : 0);
    b.integer(13, p.kind == P::Rounding ? 0 : l.assignment);
    b.integer(14, 0).integer(15, 0).integer(16, 0);
    b.amount(17, p.amount).text(18, "NOK").put(19, " 100.000").amount(20, p.amount);
    std::string text = customer ? "UTG.FAKT" : ledger ? clipped(KUN.KUNDESORT.ansi()) : "Fra RV-Fakt";
    b.text(21, text).put(22, "     0     0        0      .00     0  0    .00 0");
}

void comAssignment(LineBuilder& b) {
    std::string name = clipped(OPP.OPPKORT.ansi()) + "-" + clipped(OPP.OPPDRAGTXT.ansi());
    b.put(0, "9").integer(1, OPP.OPPDRKND).integer(2, wholeNumber(OPP.OPPDRAGNR)).text(3, name);
}

void comCounterparty(LineBuilder& b) {
    b.put(0, "M")
        .integer(1, wholeNumber(MOT.NUMMER), kLeft)
        .integer(2, wholeNumber(MOT.OPPDRAG), kLeft)
        .integer(3, MOT.KUNDE, kLeft)
        .text(4, MOT.NAVN.ansi())
        .text(5, MOT.SORT.ansi())
        .text(6, MOT.ORGNR.ansi())
        .text(7, MOT.TELEFON.ansi())
        .text(8, MOT.TELEFAX.ansi())
        .text(9, MOT.MOBTLF.ansi())
        .text(10, MOT.EMAIL.ansi())
        .text(11, MOT.ADRESSE.ansi())
        .text(12, MOT.ADRESSE1.ansi())
        .put(13, rightAligned(clipped(MOT.POSTNRMOT.ansi()), 10))
        .text(14, MOT.POSTSTEDMOT.ansi());
}

void comLawyer(LineBuilder& b) {
    const std::string code = clipped(MOT.POSTNRADV.ansi());
    b.put(0, "A")
        .integer(1, wholeNumber(MOT.NUMMER), kLeft)
        .text(2, MOT.ADVOKATFIRMA.ansi())
        .text(3, MOT.ADVOKAT.ansi())
        .text(4, MOT.ADVTELEFON.ansi())
        .text(5, MOT.ADVTELEFAX.ansi())
        .text(6, MOT.ADVMOBTLF.ansi())
        .text(7, MOT.ASVEMAIL.ansi())
        .text(8, MOT.ADVADRESSE.ansi())
        .text(9, MOT.ADVADRESSE1.ansi())
        .put(10, rightAligned(code, 10))
        .text(11, MOT.POSTSTEDADV.ansi());
}

}  // namespace

// ---- the formats' records

const JournalFormat kCompletoJournal{
    "Completo", "Completo", {Rounding::AtClose, false, true, false, false, 0}, &kComPosting, comPosting, "", false,
    "Eksport av faktura til regnskap", "Eksport av hovedboksposter til regnskap", 300};
const JournalFormat kVismaGlobalJournal{
    "VismaGlobal", "VismaGlobal", {Rounding::AtClose, true, false, false, true, 25}, &kVismaPosting, vismaPosting, ",\"",
    true};
const JournalFormat kRubiconJournal{
    "Rubicon", "Rubicon", {Rounding::AtClose, true, false, false, true, 25}, &kRubiconPosting, rubiconPosting, ",\"", true};
const JournalFormat kNavisionJournal{
    "Navision", "Nav1", {Rounding::OnLastLine, false, false, true, true, 0}, &kNavPosting, diPosting, ";"};
const JournalFormat kDiJournal{"DI", "DI", {Rounding::AtClose, false, false, true, true, 15}, &kDiPosting, diPosting};
const JournalFormat kFactsJournal{"FACTS", "FACTS", {Rounding::OnLastLine, false, false, false, true, 15}, &kDiPosting, diPosting};

const JournalFormat* const kJournalFormats[] = {&kCompletoJournal, &kVismaGlobalJournal, &kRubiconJournal,
                                                &kNavisionJournal, &kDiJournal,          &kFactsJournal};
const JournalFormat* journalFormat(const std::string& name) {
    for (const JournalFormat* f : kJournalFormats)
        if (name == f->name) return f;
    return nullptr;
}

namespace {

// The customer postings of a format, each with the KID the invoice's giro printed: the office's, by
// the system the format exports to. With SG factoring the giro asks the customer to pay the factoring
// company with its own KID, which SG matches; the accounting system keeps its own row's KID, as it
// always had.
void customerStep(const JournalFormat& format) {
    TransferRun* run = currentTransfer();
    if (!run || run->dropped || !format.rules.kid) return journalCustomerStep(format);
    OfficeKid office = officeKid(format.system);
    office.system.sgFactoring = false;
    auto kidOf = [&](const JournalLine& l, const Dec& toPay) {
        const std::string invoice = std::to_string(l.invoice);
        const rvkid::Kid k = rvkid::invoiceKid(office.system, toPay, office.numbers(invoice, l.customer));
        if (!k.overflow.empty()) run->note("Faktura " + invoice + " får ingen KID: " + k.overflow);
        const int width = format.rules.kidWidth;
        if (width > 0 && k.text.size() > static_cast<size_t>(width)) {
            run->note("Faktura " + invoice + " får ingen KID: KID-en " + k.text + " har mer enn " + std::to_string(width) +
                      " tegn");
            return std::string();
        }
        return k.text;
    };
    journalCustomerStep(format, kidOf);
}

}  // namespace

// ---- the steps, by their names

void OVERF_COM_KUNDER() {
    if (customersToo())
        registerStep({Source::Customers, Select::Ordinary, -1, &kComCustomer, comCustomer, "", "Eksporterer kundedata...."});
}
void OVERF_COM_FAKTURA() { customerStep(kCompletoJournal); }
void OVERF_COM_HOVEDBOK() { journalLedgerStep(kCompletoJournal); }
void OVERF_COM_OPPDRAG() {
    if (customersToo())
        registerStep({Source::Assignments, Select::All, -1, &kComAssignment, comAssignment, "", "Eksporterer oppdrag/sak...."});
}
void OVERF_COM_MOTPART() {
    if (!customersToo()) return;
    // Two lines a counterparty: the counterparty, then its lawyer.
    registerStep({Source::Counterparties, Select::All, -1, &kComCounterparty, comCounterparty, "", "Eksporterer motpart....",
                  1000, &kComLawyer, comLawyer});
}

void OVERF_GLOB_FAKTURA() { customerStep(kVismaGlobalJournal); }
void OVERF_GLOB_HOVEDBOK() { journalLedgerStep(kVismaGlobalJournal); }
void OVERF_RUB_FAKTURA() { customerStep(kRubiconJournal); }
void OVERF_RUB_HOVEDBOK() { journalLedgerStep(kRubiconJournal); }

void OVERF_NAV_KUNDER() { registerStep({Source::Customers, Select::Untagged, -1, &kNavCustomer, diCustomer, ";", "", 5000}); }
void OVERF_NAV_OPPDRAG() { registerStep({Source::Assignments, Select::Untagged, -1, &kNavAssignment, diAssignment, ";"}); }
void OVERF_NAV_FAKTURA() { customerStep(kNavisionJournal); }
void OVERF_NAV_HOVEDBOK() { journalLedgerStep(kNavisionJournal); }

void OVERF_DI_KUNDER() { registerStep({Source::Customers, Select::Untagged, -1, &kDiCustomer, diCustomer}); }
void OVERF_DI_OPPDRAG() { registerStep({Source::Assignments, Select::Untagged, -1, &kDiAssignment, diAssignment}); }
void OVERF_DI_FAKTURA() { customerStep(kDiJournal); }
void OVERF_DI_HOVEDBOK() { journalLedgerStep(kDiJournal); }

void OVERF_FACTS_KUNDER() {
    registerStep({Source::Customers, Select::Ordinary, KUNKART_Fields::KUNDENR_KEY, &kDiCustomer, diCustomer});
}
void OVERF_FACTS_OPPDRAG() {
    registerStep({Source::Assignments, Select::Ordinary, OPPDRAG_Fields::OPPKUN_KEY, &kDiAssignment, diAssignment});
}
void OVERF_FACTS_FAKTURA() { customerStep(kFactsJournal); }
void OVERF_FACTS_HOVEDBOK() { journalLedgerStep(kFactsJournal); }

}  // namespace rvfakt
