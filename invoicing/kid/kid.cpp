/*
 * Builds the payment reference (KID) of an invoice from a table of formats, each a row of parts
 * with a fixed order and width and one check digit rule. invoiceKid is the full path: it tests the
 * amount, lets kidFormatFor turn the office's settings into a format, and hands that to kidFor,
 * which joins the parts and appends the check digit. Apart from the constant table there is no
 * shared state, so the result depends on the arguments alone.
 */
#include "invoicing/kid/kid.h"

#include <cstdlib>

namespace rvkid {

namespace {

// Anything but a digit counts as 0, yet in both check digit loops it still uses up a weight, so
// letters in a proof text shift the digits before them.
int digitOf(char c) { return c >= '0' && c <= '9' ? c - '0' : 0; }

// Trims blanks only, not tabs, and returns a view into the caller's text, which must outlive it.
std::string_view clipped(std::string_view s) {
    const size_t first = s.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// The number a text holds (leading blanks skipped, digits up to the first other character); 0 for
// a text that is no number ("KLADD").
long numberOf(std::string_view text) {
    text = clipped(text);
    long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        value = value * 10 + (c - '0');
        if (value > 999999999999L) break;
    }
    return value;
}

// The Norwegian noun that opens kidFor's overflow message; a literal has none, since it is never
// measured.
const char* what(KidPart::Source s) {
    switch (s) {
        case KidPart::Source::Invoice: return "fakturanummeret";
        case KidPart::Source::Customer: return "kundenummeret";
        case KidPart::Source::Client: return "klientnummeret";
        case KidPart::Source::EasyFirm: return "firmanummeret";
        case KidPart::Source::EasyGroup: return "gruppenummeret";
        case KidPart::Source::Firm: return "firmanummeret";
        case KidPart::Source::Literal: break;
    }
    return "";
}

using S = KidPart::Source;

}  // namespace

// Weights run 2, 1, 2 from the right, and a two-digit product adds its digits. For "18": 8×2=16
// gives 7, 1×1 gives 1, the sum is 8 and the check digit 2.
char mod10(std::string_view digits) {
    int sum = 0;
    int weight = 2;
    for (size_t i = digits.size(); i-- > 0;) {
        const int product = digitOf(digits[i]) * weight;
        sum += product / 10 + product % 10;
        weight = weight == 2 ? 1 : 2;
    }
    const int check = 10 - sum % 10;
    return static_cast<char>('0' + (check == 10 ? 0 : check));
}

// Weights run 2 to 7 from the right and start over. For "1234": 8+9+8+5=30, remainder 8, check
// digit 3. Remainder 1 gives '-' and remainder 0 gives '0', so the result is not always a digit.
char mod11(std::string_view digits) {
    int sum = 0;
    int weight = 2;
    for (size_t i = digits.size(); i-- > 0;) {
        sum += digitOf(digits[i]) * weight;
        weight = weight == 7 ? 2 : weight + 1;
    }
    const int check = 11 - sum % 11;
    if (check == 10) return '-';
    if (check == 11) return '0';
    return static_cast<char>('0' + check);
}

// Row order matters: kidFormatFor takes the first row whose system matches, so the short EasyRegn
// row must stand before the ordinary one. The table is built on the first call and never changes,
// which keeps kidRow's pointers valid.
const std::vector<KidRow>& kidRows() {
    static const std::vector<KidRow> rows{
        {{}, KidFormat::SgFactoring, false,
         {{S::Literal, 0, "9"}, {S::Client, 4}, {S::Invoice, 8}, {S::Literal, 0, "00"}}, Check::Mod10,
         "SG factoring: 9, client 4, invoice 8, 00"},
        {{"EasyRegn"}, KidFormat::EasyRegnShort, true, {{S::Invoice, 9}, {S::Customer, 6}, {S::EasyFirm, 3}},
         Check::Mod10, "invoice 9, customer 6, firm 3"},
        {{"EasyRegn"}, KidFormat::EasyRegn, false,
         {{S::Invoice, 9}, {S::Customer, 6}, {S::EasyGroup, 2}, {S::EasyFirm, 3}, {S::Literal, 0, "20"}}, Check::Mod10,
         "invoice 9, customer 6, group 2, firm 3, 20"},
        {{"Rubicon"}, KidFormat::Rubicon, false,
         {{S::Literal, 0, "9"}, {S::Firm, 3}, {S::Invoice, 8}, {S::Customer, 9}}, Check::Mod10,
         "9, firm 3, invoice 8, customer 9"},
        // The DI and Navision ("Nav1") exports send the FACTS KID, so their giros print it too.
        {{"FACTS", "DI", "Nav1"}, KidFormat::Facts, false, {{S::Invoice, 8}, {S::Customer, 6}}, Check::Mod11,
         "invoice 8, customer 6"},
        // Zeros, not blanks, before the customer: a bank reads no blank in a KID, and the check
        // digit is the same (a blank counts 0 with its weight).
        {{"Visma"}, KidFormat::Visma, false, {{S::Customer, 6}, {S::Invoice, 5}}, Check::Mod10, "customer 6, invoice 5"},
        {{"Scenario"}, KidFormat::Scenario, false, {{S::Customer, 8}, {S::Invoice, 8}}, Check::Mod10,
         "customer 8, invoice 8"},
        {{"VismaGlobal"}, KidFormat::VismaGlobal, false, {{S::Customer, 0}, {S::Invoice, 0}}, Check::Mod11,
         "customer, invoice, shortest forms"},
    };
    return rows;
}

// Gives nullptr for a format without a row, such as None; kidFor then returns an empty Kid.
const KidRow* kidRow(KidFormat format) {
    for (const KidRow& row : kidRows())
        if (row.format == format) return &row;
    return nullptr;
}

// Factoring wins over any system name, even a blank one. Otherwise the name must match exactly,
// case included, after its trailing blanks are dropped.
KidFormat kidFormatFor(std::string_view system, bool sgFactoring, bool easyShort) {
    if (sgFactoring) return KidFormat::SgFactoring;
    const std::string_view name = system.substr(0, system.find_last_not_of(' ') + 1);
    if (name.empty()) return KidFormat::None;
    for (const KidRow& row : kidRows()) {
        // Skipping the short row lets the same name fall through to the ordinary EasyRegn row.
        if (row.format == KidFormat::EasyRegnShort && !easyShort) continue;
        for (std::string_view system : row.systems)
            if (name == system) return row.format;
    }
    return KidFormat::None;
}

// Facts with invoice 1234 and customer 56 gives "00001234" and "000056", weighted sum 57, check
// digit 9: "000012340000569".
Kid kidFor(KidFormat format, const KidNumbers& n) {
    Kid kid;
    const KidRow* row = kidRow(format);
    if (!row) return kid;
    std::string body;
    for (const KidPart& part : row->parts) {
        if (part.source == S::Literal) {
            body += part.literal;
            continue;
        }
        if (part.source == S::Invoice && part.width == 0) {
            // The invoice as printed: its number, or the proof print's text.
            const std::string_view text = clipped(n.invoice);
            const bool number = !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
            // Leading zeros go ("0042" becomes "42"), an empty text becomes "0", and a text such
            // as "KLADD" goes in as it is.
            body += number ? std::to_string(numberOf(text)) : text.empty() ? std::string("0") : std::string(text);
            continue;
        }
        long value = 0;
        switch (part.source) {
            case S::Invoice: value = numberOf(n.invoice); break;
            case S::Customer: value = n.customer; break;
            case S::Client: value = n.client; break;
            case S::EasyFirm: value = n.easyFirm; break;
            case S::EasyGroup: value = n.easyGroup; break;
            case S::Firm: value = n.firm; break;
            case S::Literal: break;
        }
        const std::string digits = std::to_string(value < 0 ? -value : value);
        // A number too wide for its field is refused, never cut, as a cut one could point to
        // another invoice or customer. The Kid then carries the message and no text.
        if (value < 0 || (part.width > 0 && static_cast<int>(digits.size()) > part.width)) {
            kid.overflow = std::string(what(part.source)) + " " + std::to_string(value) + " har mer enn " +
                           std::to_string(part.width) + " siffer";
            return kid;
        }
        if (part.width > 0) body += std::string(part.width - digits.size(), '0');
        body += digits;
    }
    // The check digit covers the whole body, literals and padding zeros included, so it must come
    // last.
    body += row->check == Check::Mod10 ? mod10(body) : mod11(body);
    kid.text = body;
    return kid;
}

// An amount of 0.99, zero or a credit gets no KID; exactly 1 does.
bool kidDue(const rv::Dec& toPay) { return toPay >= rv::Dec(1); }

Kid invoiceKid(const KidSystem& office, const rv::Dec& toPay, const KidNumbers& numbers) {
    if (!kidDue(toPay)) return {};
    return kidFor(kidFormatFor(office.system, office.sgFactoring, office.easyShort), numbers);
}

}  // namespace rvkid
