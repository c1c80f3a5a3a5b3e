// The demo office's rows of the auxiliaries: the invoice text lines that the activities name, the
// districts, the access lists of a customer and of an assignment, the customer categories with
// their links, the archive's types, locations and objects, the economy's account types with the
// claims and payments of an assignment, the invoices posted on a customer's assignments and its
// open postings in the accounting system's file.

#include <cstring>
#include <string>
#include <tuple>

#include "core/frame/demo/rows.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/decimal.h"

namespace rvframe::demo {

using namespace rvdb;

namespace {

// The accounting system's export file of the firm and, beside it, the open postings of Fjellbakken
// (account 1010 and its supplier account 1012) as the accounting system writes them: CR LF lines
// with their fields at fixed positions.
void addOpenPostings() {
    changeFirm([] {
        OPL.EKSPORTFIL = "EKSPKUND.TXT";
        OPL.FIRMANREASY = 1;
    });
    struct Open {
        long account, invoice, assignment, daysAgo;
        const char* amount;
    };
    std::string text;
    for (const Open& o : {Open{1010, 1, 1002, 40, "2375.00"}, Open{1010, 2, 1001, 30, "2187.50"}, Open{1012, 88, 1001, 20, "-640.00"}}) {
        std::string line(250, ' ');
        auto put = [&](size_t from, size_t width, const std::string& value) { line.replace(from - 1 + width - value.size(), value.size(), value); };
        const rv::Ymd posted = rv::splitDate(rv::today() - static_cast<int32_t>(o.daysAgo));
        const rv::Ymd due = rv::splitDate(rv::today() - static_cast<int32_t>(o.daysAgo) + 14);
        auto ymd = [](const rv::Ymd& d) { return std::to_string(d.year * 10000 + d.month * 100 + d.day); };
        put(5, 6, std::to_string(o.account));
        put(11, 8, ymd(posted));
        put(19, 9, std::to_string(o.invoice));
        put(122, 14, o.amount);
        put(162, 8, ymd(due));
        put(245, 6, std::to_string(o.assignment));
        text += line + "\r\n";
    }
    GLO.BinFil1Navn = "dki1d1.txt";
    openCreating(BinFil1);
    std::memcpy(BinFil1.table().record(), text.data(), text.size());
    BinFil1.table().add(text.size());
    BinFil1.close();
    GLO.BinFil1Navn = "";
}

}  // namespace

void addAuxiliaryRows() {
    // The text lines: those the activities and on-account types name, and a few that nothing
    // names yet (which may be deleted).
    struct Line {
        long nr;
        const char* text;
        long account;
        const char* vat;
        const char* price = "0";
        const char* unit = "";
        int overrides = 0;
    };
    for (const Line& l : {Line{1, "Honorar revisjon", 3000, "Ja", "1150", "t"}, Line{2, "Honorar regnskap", 3010, "Ja", "850", "t"},
                          Line{3, "Honorar rådgivning", 3020, "Ja", "1350", "t"}, Line{9, "Utlegg", 3900, "Nei", "0", "", 1},
                          Line{20, "Kjøregodtgjørelse", 7100, "Nei", "4.03", "km", 1},
                          Line{50, "Fakturagebyr", 3600, "Ja", "65", "stk"},
                          Line{1050, "Årsoppgjør og skattemelding", 3030, "Ja", "9500", "stk"}})
        addRecord(VAREKART, [&] {
            VAR.VARENR = l.nr;
            VAR.VARENAVN = l.text;
            VAR.KTO = l.account;
            VAR.MVAKODE = l.vat;
            VAR.PRIS = *rv::Dec::parse(l.price);
            VAR.BENEVN = l.unit;
            VAR.OVERSTYR = static_cast<uint8_t>(l.overrides);
        });
    for (auto row : {std::pair{"01", "Oslo og Akershus"}, std::pair{"02", "Vestlandet"}, std::pair{"03", "Nord-Norge"}})
        addRecord(Distrikt, [&] {
            const auto& [nr, name] = row;
            DIS.NR = nr;
            DIS.NAVN = name;
        });
    // Ola may open Fjellbakken's card beside Kari, its responsible.
    addRecord(KunUser, [] {
        KUD.ID = 1;
        KUD.KUNDE = 1010;
        KUD.PERSON = 20;
        KUD.TILGANG = 1;
    });
    // Kari may open Nordlys' audit beside Ola, its responsible.
    addRecord(OpdUser, [] {
        OPD.ID = 1;
        OPD.OPPDRAG = 1003;
        OPD.PERSON = 12;
        OPD.TILGANG = 1;
    });
    for (const char* category : {"AKSJESELSKAP", "LANDBRUK", "NØKKELKUNDE", "REVISJONSPLIKTIG"})
        addRecord(Kaku, [&] { KAK.KATEGORI = category; });
    long link = 1;
    for (auto row : {std::pair{1010L, "LANDBRUK"}, std::pair{1020L, "AKSJESELSKAP"},
                                      std::pair{1020L, "REVISJONSPLIKTIG"}, std::pair{1020L, "NØKKELKUNDE"}})
        addRecord(Kakuxref, [&] {
            const auto& [customer, category] = row;
            KKX.ID = link++;
            KKX.KUNDE = customer;
            KKX.KATEGORI = category;
        });
    for (auto row : {std::pair{1L, "Perm"}, std::pair{2L, "Arkivboks"}, std::pair{3L, "Digitalt medium"}})
        addRecord(Arktype, [&] {
            const auto& [type, name] = row;
            AOY.TYPE = type;
            AOY.NAVN = name;
        });
    for (auto row : {std::pair{"A1", "Arkivrom, reol 1"}, std::pair{"A2", "Arkivrom, reol 2"},
                              std::pair{"K1", "Kjeller, skap 1"}})
        addRecord(ArkLok, [&] {
            const auto& [code, text] = row;
            AOL.LOKASJON = code;
            AOL.BESKRIVELSE = text;
        });
    struct Object {
        long id, assignment;
        const char *nr, *name;
        long type;
        const char *location, *lent;
    };
    for (const Object& o : {Object{1, 1001, "P-1001", "Årsoppgjør, bilag", 1, "A1", "1"},
                            Object{2, 1001, "", "Årsoppgjør, avstemminger", 1, "A1", ""},
                            Object{3, 1005, "B-1005", "Revisjon i fjor, arbeidspapirer", 2, "K1", ""}})
        addRecord(Arkobj, [&] {
            AOB.ID = o.id;
            AOB.OPPDRAGNR = o.assignment;
            AOB.NR = o.nr;
            AOB.NAVN = o.name;
            AOB.TYPE = o.type;
            AOB.LOKASJON = o.location;
            AOB.UTLAAN = o.lent;
        });
    // Account type 1 carries the invoiced amount as its claim.
    for (auto row : {std::tuple{1L, 1L, "Fakturert honorar"}, std::tuple{2L, 20L, "Klientmidler"},
                                  std::tuple{3L, 30L, "Gebyrer og avgifter"}})
        addRecord(OK_Konto, [&] {
            const auto& [nr, sort, name] = row;
            OKK.NR = nr;
            OKK.SORT = sort;
            OKK.NAVN = name;
        });
    struct Entry {
        long id, account, daysAgo;
        const char *side, *amount, *text;
    };
    for (const Entry& e : {Entry{1, 2, 90, "D", "25000.00", "Innbetalt til klientkonto"},
                           Entry{2, 2, 60, "K", "12500.00", "Utbetalt kreditor"},
                           Entry{3, 3, 45, "D", "1850.00", "Tinglysingsgebyr"},
                           Entry{4, 1, 20, "K", "8000.00", "Innbetaling a konto"}})
        addRecord(OK_Trans, [&] {
            OKT.ID = e.id;
            OKT.OKK_NR = e.account;
            OKT.OPP_NR = 1001;
            OKT.DATO = rv::today() - e.daysAgo;
            OKT.POST = e.side;
            OKT.BELOP = rv::Dec::parse(e.amount).value_or(rv::Dec(0));
            OKT.TEKST = e.text;
        });
    // Invoice 2 (the history's numbers: rows.h), posted on Fjellbakken's assignment 1001: the claim of
    // account type 1 there.
    struct Posted {
        long id, invoice, assignment, item, daysAgo;
        const char *text, *amount;
    };
    for (const Posted& p : {Posted{2, 2, 1001, 2, 30, "Årsoppgjør, a konto", "8000.00"}, Posted{3, 2, 1001, 9, 30, "Utlegg", "150.00"}})
        addRecord(HistFakt, [&] {
            HIS.ID = p.id;
            HIS.KUNDENR = 1010;
            HIS.KUNDENAVN = "Fjellbakken Regnskap AS";
            HIS.FAKTURANR = p.invoice;
            HIS.JOURNALNR = p.invoice;
            HIS.OPPDRAG = p.assignment;
            HIS.FAKTDATO = rv::Dec(rv::today() - p.daysAgo);
            HIS.FORFALLDATO = rv::Dec(rv::today() - p.daysAgo + 14);
            HIS.VARENR = p.item;
            HIS.BESKRIVELSE = p.text;
            HIS.ANTALL = 1;
            HIS.SATS = rv::Dec::parse(p.amount).value_or(rv::Dec(0));
            HIS.BELOP = rv::Dec(HIS.SATS);
            HIS.MVAKODE = p.item == 9 ? "0" : "250";
            HIS.OVERFREGN = "Ja";
            // The accounting year, period and account, so the journal and its summaries show them.
            const int32_t day = rv::today() - static_cast<int32_t>(p.daysAgo);
            HIS.REGNSKAR = std::to_string(rv::yearOf(day));
            HIS.REGNPER = (rv::monthOf(day) < 10 ? "0" : "") + std::to_string(rv::monthOf(day));
            HIS.KONTO = p.item == 9 ? 3100 : 3000;
        });
    addOpenPostings();
}

}  // namespace rvframe::demo
