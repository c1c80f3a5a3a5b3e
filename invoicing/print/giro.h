#pragma once
// The giro part of a printed invoice: what its fields hold for one invoice, computed from the
// invoice's total and head, the payee and the KID settings. Pure: no table, no global.
//
// A credit note voids the form (kroner 0, øre 00, no KID, the payer crossed out with rows of X);
// so does an invoice whose total is below zero, which would otherwise print its amount without
// the sign and a KID for money the customer does not owe. An overriding amount is printed on both.

#include <string>

#include "invoicing/kid/kid.h"
#include "runtime/base/decimal.h"

namespace rvfakt::print {

struct Payee {
    std::string name, attention, address1, address2, postCode, place, account;
};

struct GiroInput {
    std::string title;       // HOD.KREFAKT: "Faktura", anything else a credit note
    rv::Dec total;           // the invoice total with VAT
    bool rounding = false;   // the firm has a rounding account (OPL.KONTOAVR not 0)
    // The payer, from the head.
    long customer = 0;
    std::string name, address1, address2, postCode, place;
    // The overriding amount (HOD.OVRMRK 1).
    bool overriding = false;
    rv::Dec overridingAmount;
    // The payee as the layout's start set it; SG factoring replaces it.
    Payee payee;
    bool sgFactoring = false;
    Payee sgPayee;
    // The "v/" line: "Opp Ansv" with the responsible employee's name, or "Vår ref" (which wins).
    bool responsible = false;
    std::string responsibleName;
    std::string ourRef;
    // The KID: printed when `kidOn` (the switch, or always in one layout) and the invoice has one
    // (rvkid::invoiceKid over the amount the OCR line asks for), the one its export sends.
    bool kidOn = false;
    rvkid::KidSystem kidSystem;
    rvkid::KidNumbers kidNumbers;
};

struct Giro {
    std::string title;       // "Faktura" or "Kreditnota"
    std::string nota;        // "Faktura nr :" or "Kreditnota nr :"
    bool voided = false;     // a credit note, or an invoice below zero
    rv::Dec total;           // TOTAL2: the total after rounding
    rv::Dec rounding;        // OREAVR
    rv::Dec overridingAmount;  // OBEL
    bool showOverriding = false;
    std::string payerNumber, payerName, payerAddress1, payerAddress2, payerPostCode, payerPlace;
    Payee payee;             // BETMOTNAVN, BETVED, BETMOTADR1, BETMOT2, BETMOTPNR, BETMOTSTED, KONTONR
    std::string kroner;      // GIROKR, no sign
    std::string ore;         // GIROORE, two digits
    char control = '0';      // KONTROLLSIFF
    std::string kid;         // "" none
    std::string kidOverflow; // a number that did not fit the KID ("" none)
};

Giro giroValues(const GiroInput& in);

}  // namespace rvfakt::print
