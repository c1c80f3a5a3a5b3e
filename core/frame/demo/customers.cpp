// The demo office's customer register beyond the first three: thirty customers in all, of both
// employees, active and passive, in the office's trades and types, with contacts, keywords,
// categories and a few assignments, so that the customer list and the card's tabs show rows.

#include <string>

#include "core/frame/demo/rows.h"
#include "rvdb/dictionary.h"
#include "runtime/base/dates.h"

namespace rvframe::demo {

using namespace rvdb;

// Walks a fixed list of names and derives nearly everything else about a customer from its
// position i, so the rows vary yet come out alike on each run. Every customer gets a card and a
// keyword; a contact and a category link follow only for some positions. The id counters run on
// past the loop into the rows for customers 1010 and 1020, so those blocks must stay after it. The
// assignments come last and name their customers by number.
void addCustomerRows() {
    struct Customer {
        const char *name, *sort, *place, *postalCode;
    };
    // Position decides the customer number: the first is 3010, the 27th 3270. Inserting or moving
    // an entry renumbers those after it, and the assignments below would then belong to other
    // customers.
    const Customer customers[] = {
        {"Aasen Elektro AS", "AASEN", "OSLO", "0150"},           {"Berg & Sønn Tømrer", "BERG", "BERGEN", "5003"},
        {"Bodø Fiskeeksport AS", "BODOFISK", "BODØ", "8006"},    {"Dalen Gårdsdrift", "DALEN", "TRONDHEIM", "7010"},
        {"Drammen Dekk AS", "DRAMMDEKK", "DRAMMEN", "3015"},     {"Eide Arkitekter AS", "EIDE", "STAVANGER", "4006"},
        {"Fjordkraft Service AS", "FJORDKRAFT", "BERGEN", "5003"}, {"Gran Frisør", "GRAN", "OSLO", "0150"},
        {"Hagen Transport AS", "HAGEN", "DRAMMEN", "3015"},      {"Holm Advokatfirma", "HOLM", "OSLO", "0150"},
        {"Iversen Maskin AS", "IVERSEN", "TRONDHEIM", "7010"},   {"Johansen Bakeri", "JOHANSEN", "BODØ", "8006"},
        {"Kvam Idrettslag", "KVAM", "STAVANGER", "4006"},        {"Lie Rørlegger AS", "LIE", "BERGEN", "5003"},
        {"Moe Eiendom AS", "MOE", "OSLO", "0150"},               {"Nilsen Regnskapskontor", "NILSEN", "TROMSØ", "9008"},
        {"Olsen Byggevare AS", "OLSEN", "DRAMMEN", "3015"},      {"Pettersen Consulting", "PETTERSEN", "OSLO", "0150"},
        {"Rasmussen Marine AS", "RASMUSSEN", "TROMSØ", "9008"},  {"Sandvik Hytteutleie", "SANDVIK", "BODØ", "8006"},
        {"Strand Kafé", "STRAND", "STAVANGER", "4006"},          {"Tangen Verksted AS", "TANGEN", "TRONDHEIM", "7010"},
        {"Ulstein Design", "ULSTEIN", "BERGEN", "5003"},         {"Vik Landhandel", "VIK", "TROMSØ", "9008"},
        {"Wold Media AS", "WOLD", "OSLO", "0150"},               {"Ødegård Skog", "ODEGARD", "TRONDHEIM", "7010"},
        {"Åsheim Barnehage", "ASHEIM", "DRAMMEN", "3015"},
    };
    const int trades[] = {10, 20, 30, 40};
    const char* words[] = {"Regnskap", "Revisjon", "Skatt"};
    // The callbacks advance the last three counters themselves, so the ids stay consecutive only
    // while each callback runs once per record.
    long number = 3010, contact = 5101, keyword = 6001, category = 7001;
    int i = 0;
    for (const char* c : {"Storkunde", "Ny kunde", "Frivillig"})
        addRecord(Kaku, [&] { KAK.KATEGORI = c; });
    for (const Customer& c : customers) {
        // Positions 0, 3, 6 and so on go to employee 20, the other two thirds to employee 12.
        const long responsible = i % 3 == 0 ? 20 : 12;
        // The sort name is plain ASCII even where the name is not, so it can serve in an address:
        // Ødegård Skog gives ODEGARD.no.
        const std::string domain = std::string(c.sort) + ".no";
        addRecord(KUNKART, [&] {
            KUN.KUNDENUMMER = number;
            KUN.KUNDENAVN = c.name;
            KUN.KUNDESORT = c.sort;
            KUN.KUNADR1 = "Postboks " + std::to_string(10 + i);
            KUN.KUNADR2 = "Gata " + std::to_string(1 + i);
            KUN.KUNPOSTNR = c.postalCode;
            KUN.KUNPOSSTED = c.place;
            KUN.KUNLAND = "NO";
            // Eight digits throughout: i = 2 gives 51002222, and the last, i = 26, gives 51028886.
            KUN.KUNTLF = "5" + std::to_string(1000000 + i * 1111);
            // Positions 3, 7, 11 and so on have no e-mail address, so the empty case occurs too.
            KUN.KUNDLEM = i % 4 == 3 ? std::string() : "post@" + domain;
            KUN.KUNREVISOR = i % 2 == 0 ? "Daglig leder" : "";
            KUN.KUNANSVAR = responsible;
            KUN.KUNREGNSKAPF = static_cast<int16_t>(i % 2 == 0 ? 12 : 20);
            KUN.KUNBRANSJE = static_cast<int16_t>(trades[i % 4]);
            // Runs in step with the trade above: trade 10 comes with type 1, trade 40 with type 4.
            KUN.KUNTYPE = static_cast<int16_t>(1 + i % 4);
            // Passive are positions 8, 17 and 26, that is customers 3090, 3180 and 3270.
            KUN.KUNKATEGORI = i % 9 == 8 ? "P" : "A";
            KUN.KUNSTATUS = "Vanlig";
            KUN.KUNFDAGER = kFirmDueDays;
        });
        if (i % 2 == 0)
            addRecord(Kontakt, [&] {
                KON.ID = contact++;
                KON.KUNDENUMMER = number;
                KON.NAVN = std::string("Kontakt hos ") + c.sort;
                KON.TELEFON = "9" + std::to_string(2000000 + i);
                KON.EMAIL = "kontakt@" + domain;
            });
        addRecord(STIKKORD, [&] {
            STI.ID = keyword++;
            STI.KUNDE = number;
            STI.STIKKORD = words[i % 3];
        });
        if (i % 5 == 0)
            addRecord(Kakuxref, [&] {
                KKX.ID = category++;
                KKX.KUNDE = number;
                // Within every fifth position, the even ones (0, 10, 20) become Storkunde and the
                // odd ones (5, 15, 25) Ny kunde. Frivillig gets no link here.
                KKX.KATEGORI = i % 10 == 0 ? "Storkunde" : "Ny kunde";
            });
        // Only now, since the callbacks above read i and number by reference and all rows of one
        // customer must see the same values.
        ++i;
        number += 10;
    }
    // The first customers of the demo office have keywords and a category too.
    for (long customer : {1010L, 1020L})
        for (const char* w : {"Regnskap", "Revisjon"})
            addRecord(STIKKORD, [&] {
                // Continues after the loop's 27 keywords, so these four get 6028 to 6031.
                STI.ID = keyword++;
                STI.KUNDE = customer;
                STI.STIKKORD = w;
            });
    addRecord(Kakuxref, [&] {
        KKX.ID = category++;
        KKX.KUNDE = 1010;
        KKX.KATEGORI = "Storkunde";
    });
    // Some of the new customers have assignments, Ola's (numbered apart from the running series).
    const int32_t today = rv::today();
    struct Assignment {
        long number, customer;
        const char* text;
        const char* status;
    };
    // The customer numbers must exist in the list above: 3040 is position 3, Dalen Gårdsdrift.
    const Assignment assignments[] = {{1101, 3010, "Årsoppgjør", "A"},        {1102, 3010, "Løpende regnskap", "A"},
                                      {1103, 3040, "Lovpålagt revisjon", "A"}, {1104, 3070, "Skatterådgivning", "P"},
                                      {1105, 3100, "Årsoppgjør", "A"},        {1106, 3130, "Lønn", "A"}};
    for (const Assignment& a : assignments)
        addRecord(OPPDRAG, [&] {
            OPP.OPPDRAGNR = a.number;
            OPP.OPPDRKND = a.customer;
            OPP.OPPDRAGTXT = a.text;
            OPP.OPPSTATUS = a.status;
            // Agrees with the cards: all five customers named here sit at positions divisible by
            // 3, where employee 20 is responsible.
            OPP.OPPANSVAR = 20;
            OPP.OPPHGRPNR = 2;
            OPP.OPPUGRPNR = 1;
            OPP.OPPSTART = today - 30;
            OPP.OPPSLUTT = today + 60;
            OPP.REGDATO = today - 30;
            OPP.REGAV = 12;
        });
}

}  // namespace rvframe::demo
