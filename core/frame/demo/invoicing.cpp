// The demo office's rows of invoicing: the factoring companies, the payees of sold invoices (id 1
// the office's own ledger, never offered for a transfer; DNB Factoring with its record format and
// FinansCredit without one, both in use; a company no longer used); the invoicing person Kari's (12)
// drafts: a draft for Fjellbakken (1010) from its first open time lines, its line split over two
// responsible employees with the transactions behind it, a second draft, and the firm's split
// items; invoice 1 (assignment 1002) can be credited from a new draft; the work in progress: this
// year's and last year's balances at 1 January with their adjustments, per customer and per
// assignment, two of them for one customer and assignment; invoice 1 itself posted in journal 1, not yet
// transferred; and the firm's invoicing settings: the accounting system, the form type, the VAT
// rate, the giro account and the due days.

#include <string>

#include "core/frame/demo/rows.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"

namespace rvframe::demo {

using namespace rvdb;
using rv::Dec;

// The office's accounting system: one whose transfer RV-FAKT's own window writes ("Standard"),
// so that the first day's road ends in a file. An EasyRegn office transfers through its exchange
// program instead; the demo switches to it here once that program exists.
constexpr const char* kAccountingSystem = "Standard";

void addInvoicingRows() {
    struct Company {
        long id;
        const char *name, *address, *postCode, *place, *account;
        long client, kidLength;
        const char* file;
        int inUse;
    };
    for (const Company& c : {Company{1, "Egen reskontro", "", "", "", "", 0, 0, "", 1},
                             Company{2, "DNB Factoring", "Postboks 1600 Sentrum", "0021", "OSLO", "1503.12.34567", 37, 9,
                                     "factoring\\dnb.txt", 1},
                             Company{3, "FinansCredit", "Postboks 50", "5804", "BERGEN", "5201.05.55555", 12, 9, "", 1},
                             Company{4, "Gamle Factoring", "Storgata 1", "7011", "TRONDHEIM", "", 5, 7, "", 0}})
        addRecord(Factor, [&] {
            FAC.ID = c.id;
            FAC.NAVN = c.name;
            FAC.ADRESSE1 = c.address;
            FAC.POSTNR = c.postCode;
            FAC.POSTSTED = c.place;
            FAC.BAKKONTO = c.account;
            FAC.KLINR = c.client;
            FAC.LENGDEKID = c.kidLength;
            FAC.FILNAVN = c.file;
            FAC.VISES = static_cast<uint8_t>(c.inUse);
        });
    // The person's work tables by their names (prefix and the person's number in four digits).
    const std::string hod = GLO.HOD_Filename.clip(), lin = GLO.LIN_Filename.clip(), kont = GLO.KONT_Filename.clip(),
                      trd = GLO.TRD_Filename.clip();
    GLO.HOD_Filename = "HODE0012";
    GLO.LIN_Filename = "LIN0012";
    GLO.KONT_Filename = "KONT0012";
    GLO.TRD_Filename = "REF0012";
    const int32_t today = rv::today();
    struct Head {
        long number, customer;
        const char *name, *sort;
    };
    for (const Head& h : {Head{1, 1010, "Fjellbakken Regnskap AS", "FJELLBAKK"}, Head{2, 1020, "Nordlys Regnskap", "NORDLYS"}})
        addRecord(HODEKART, [&] {
            HOD.ORDRE = static_cast<int32_t>(h.number);
            HOD.KUNDE = static_cast<int32_t>(h.customer);
            HOD.KUNDENVN = h.name;
            HOD.KUNDEKORTNVN = h.sort;
            HOD.DATO = Dec(today);
            HOD.FORFALL = Dec(today + kFirmDueDays);
            HOD.KREFAKT = "Faktura";
            HOD.STATUS = " ";
        });
    struct Line {
        long id, draft, customer, item, assignment;
        const char *text, *amount;
    };
    for (const Line& l : {Line{1, 1, 1010, 2, 1001, "Honorar regnskap", "9775"}, Line{2, 1, 1010, 9, 1001, "Utlegg", "100"},
                          Line{3, 2, 1020, 1, 1003, "Honorar revisjon", "12300"}})
        addRecord(LINJEKAR, [&] {
            LIN.LIN_ID = static_cast<int32_t>(l.id);
            LIN.ORDRE = static_cast<int32_t>(l.draft);
            LIN.KUNDE = static_cast<int32_t>(l.customer);
            LIN.VARENR = Dec(l.item);
            LIN.OPPDRAG = Dec(l.assignment);
            LIN.BESKRIVELSE = l.text;
            LIN.BELOP = *Dec::parse(l.amount);
            LIN.MVA = l.item == 9 ? "Nei" : "Ja";
            LIN.MVAPROS = l.item == 9 ? Dec(0) : Dec(25);
        });
    struct Row {
        long id, line, employee;
        const char* amount;
    };
    for (const Row& r : {Row{1, 1, 12, "4025"}, Row{2, 1, 20, "5750"}})
        addRecord(KontLin, [&] {
            KONT.KONT_ID = Dec(r.id);
            KONT.LIN_ID = Dec(r.line);
            KONT.ANSATT = static_cast<int32_t>(r.employee);
            KONT.AVDELING = static_cast<int32_t>(r.employee);
            KONT.KONTO = 3010;
            KONT.BELOP = *Dec::parse(r.amount);
        });
    for (const Row& r : {Row{1, 1, 1, "4025"}, Row{2, 1, 2, "5750"}, Row{3, 2, 3, "100"}, Row{4, 3, 5, "6500"}, Row{5, 3, 6, "5800"}})
        addRecord(TRAOPD, [&] {
            TRD.ID = Dec(r.id);
            TRD.REF = static_cast<int32_t>(r.line);
            TRD.TRANSNR = static_cast<int32_t>(r.employee);
            TRD.BELOP = *Dec::parse(r.amount);
        });
    GLO.HOD_Filename = hod;
    GLO.LIN_Filename = lin;
    GLO.KONT_Filename = kont;
    GLO.TRD_Filename = trd;
    changeFirm([] {
        // The split items: the VAT-free and the VAT-liable text line.
        OPL.SPLITTVAREFRI = Dec(9);
        OPL.SPLITTVAREPLIKTIG = Dec(2);
        OPL.REGNSYST = kAccountingSystem;
        // What the invoices are printed with: plain paper, the VAT rate of the lines imported, the
        // office's bank account on the giro and the due days of a draft.
        OPL.BLANKETTTYPE = "Uten fortrykk";
        OPL.MVAPROSENT = Dec(25);
        OPL.GIRONR = "1503.20.30405";
        OPL.FORFALLSDG = kFirmDueDays;
        // The sender on every invoice, and the OCR reference (KID) on the giro of a system that has
        // one.
        OPL.ADR1 = "Storgata 1";
        OPL.PNR = "0155";
        OPL.PSTED = "OSLO";
        OPL.FORETAKSNR = "987 654 321";
        OPL.EASYKID = "1";
    });
    // Invoice 1: Fjellbakken's bookkeeping on assignment 1002, forty days ago.
    const int32_t invoiced = today - 40;
    addRecord(HistFakt, [&] {
        HIS.ID = Dec(1);
        HIS.FAKTURANR = 1;
        HIS.JOURNALNR = 1;
        HIS.KUNDENR = 1010;
        HIS.KUNDENAVN = "Fjellbakken Regnskap AS";
        HIS.OPPDRAG = Dec(1002);
        HIS.VARENR = Dec(2);
        HIS.BESKRIVELSE = "Bokføring";
        HIS.FAKTDATO = Dec(invoiced);
        HIS.FORFALLDATO = Dec(invoiced + 14);
        HIS.REGNSKAR = std::to_string(rv::yearOf(invoiced));
        const int month = rv::monthOf(invoiced);
        HIS.REGNPER = (month < 10 ? "0" : "") + std::to_string(month);
        HIS.KONTO = 3000;
        HIS.MVAKODE = "250";
        HIS.BELOP = Dec(1900);
        HIS.OVERFREGN = "Nei";
    });
    // The work in progress at 1 January with its adjustments.
    const int year = rv::yearOf(rv::today());
    struct Adjustment {
        long id;
        int year;
        long customer, assignment;
        const char *balance, *adjustment;
    };
    for (const Adjustment& a : {Adjustment{8001, year, 1010, 1001, "42500.00", "-2500.00"},
                                Adjustment{8002, year, 1010, 1001, "1200.00", "0"},
                                Adjustment{8003, year, 1020, 0, "18000.00", "1500.00"},
                                Adjustment{8004, year - 1, 1030, 0, "9600.50", "-600.50"}})
        addRecord(Justkart, [&] {
            JUS.ID = a.id;
            JUS.AAR = a.year;
            JUS.KUNDE = a.customer;
            JUS.OPPDRAG = a.assignment;
            JUS.SALDO11 = *rv::Dec::parse(a.balance);
            JUS.JUST = *rv::Dec::parse(a.adjustment);
        });
}

}  // namespace rvframe::demo
