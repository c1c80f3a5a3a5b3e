#pragma once
// Check digits and KID numbers: the one implementation that the printed giro, the accounting
// exports, the transfer and the exchange programs use. Pure functions over digit strings and amounts.
//
//   mod10("123450") == '9'                  // the Luhn digit
//   mod11("45107") == '-'                   // remainder 1
//   KidNumbers n{.invoice = "123", .customer = 45};
//   Kid k = invoiceKid({"VismaGlobal"}, rv::Dec(1250), n);   // k.text == "451231"
//
// An invoice has one KID, the one its giro prints and every accounting export sends, so that a
// payment made with the printed KID is matched by the system that received the export: invoiceKid.
// It is built by the one row of the office's accounting system (kidRows(), compared with the
// stored name as a whole, trailing blanks ignored); a blank or unknown system has no row and no
// KID. A number with more digits than its position gives no KID and says which number did not fit;
// it is never cut.

#include <string>
#include <string_view>
#include <vector>

#include "runtime/base/decimal.h"

namespace rvkid {

// The MOD10 (Luhn) check digit: from the rightmost character leftwards weights 2, 1, 2, 1, ...,
// the digits of every product added up; 10 minus the last digit of the sum, 0 for 10. A blank or
// any other non-digit counts 0 and keeps its weight.
char mod10(std::string_view digits);

// The MOD11 check character: from the rightmost character leftwards weights 2, 3, 4, 5, 6, 7, 2,
// ...; 11 minus the sum modulo 11, where 10 is written '-' and 11 '0'. A non-digit counts 0.
char mod11(std::string_view digits);

enum class Check { Mod10, Mod11 };

// What a KID is made of.
enum class KidFormat {
    None,
    SgFactoring,    // "9", client 4, invoice 8, "00"; MOD10 (whatever the system)
    EasyRegnShort,  // invoice 9, customer 6, firm 3; MOD10
    EasyRegn,       // invoice 9, customer 6, group 2, firm 3, "20"; MOD10
    Rubicon,        // "9", firm 3, invoice 8, customer 9; MOD10
    Facts,          // invoice 8, customer 6; MOD11 ("FACTS", "DI" and "Nav1")
    Visma,          // customer 6, invoice 5; MOD10
    Scenario,       // customer 8, invoice 8; MOD10
    VismaGlobal,    // customer, invoice, each in its shortest form; MOD11
};

// The numbers a KID may take.
struct KidNumbers {
    std::string_view invoice;  // the invoice number as printed ("KLADD" in a proof print)
    long customer = 0;
    long client = 0;      // the factoring client number
    long easyFirm = 0;    // the EasyRegn firm and group numbers (the firm's or the person's)
    long easyGroup = 0;
    long firm = 0;        // the firm's own EasyRegn firm number (Rubicon)
};

struct Kid {
    std::string text;      // the KID, "" for none
    std::string overflow;  // what did not fit ("kundenummeret 1234567 har mer enn 6 siffer"), "" when all did
};

// One part of a KID body.
struct KidPart {
    enum class Source { Literal, Invoice, Customer, Client, EasyFirm, EasyGroup, Firm };
    Source source = Source::Literal;
    int width = 0;  // positions, leading zeros; 0 the number's shortest form as it is
    const char* literal = "";
};

// One row of the table: which systems (with what switches) build which KID. A system with its
// switches has one row at most, for its printed giro and its export alike.
struct KidRow {
    std::vector<std::string_view> systems;  // OPL.REGNSYST names; none for the SG factoring row, which
                                            // applies whatever the system
    KidFormat format;
    bool shortForm;      // the EasyRegn row that the short-KID setting selects
    std::vector<KidPart> parts;
    Check check;
    const char* note;    // what the row says in words
};

// The table, tried top down by kidFormatFor.
const std::vector<KidRow>& kidRows();
const KidRow* kidRow(KidFormat format);

// The format for the stored accounting system: SG factoring first, whatever the system; then the
// system's row ("EasyRegn" short or long by `easyShort`). None when no row applies (a blank system).
KidFormat kidFormatFor(std::string_view system, bool sgFactoring = false, bool easyShort = false);

// The KID of a format over the numbers, with its check character; None gives "". The readers of
// an invoice ask invoiceKid, which also knows whether the invoice has one.
Kid kidFor(KidFormat format, const KidNumbers& numbers);

// The office's accounting system and its two switches: what picks the row of its KIDs.
struct KidSystem {
    std::string system;        // OPL.REGNSYST as stored
    bool sgFactoring = false;  // factoring through SG (OPL.FACTOR "1", company "SG"): the SG row
    bool easyShort = false;    // [FAKTURA] EasyKidKort 1: the short EasyRegn row
};

// Whether an invoice gets a KID: when the amount it asks to be paid, after the rounding to whole
// kroner, is one krone or more. The giro tests the amount its OCR line prints, an export the
// amount it posts for the invoice; a credit note or a total below one krone gets none.
bool kidDue(const rv::Dec& toPay);

// THE KID of an invoice: what its giro prints and what every accounting export sends. "" when
// `toPay` asks for none (kidDue) or the office's system has no row.
Kid invoiceKid(const KidSystem& office, const rv::Dec& toPay, const KidNumbers& numbers);

}  // namespace rvkid
