// The invoice run: posting as one transaction (numbers, history rows, transactions, long texts,
// on-account rows, settled on-account history, the work tables emptied), a failure at each kind of
// write leaving every table as before, the recheck of the transactions inside the transaction,
// what was printed against what would be posted, the three number sources, the free-number check,
// the checks before a run, the log byte for byte and its bound, a run killed at each step, the lock
// and two processes posting at once, each in a log of his own.

#include "invoicing/posting/posting.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/lookups/counters.h"
#include "core/lookups/settings_rows.h"
#include "invoicing/posting/checks.h"
#include "invoicing/posting/lock.h"
#include "invoicing/posting/log_viewer.h"
#include "invoicing/posting/log.h"
#include "invoicing/posting/numbering.h"
#include "invoicing/posting/print_window.h"
#include "invoicing/records/work_tables.h"
#include "invoicing/tests/fakt_office.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/faults.h"
#include "runtime/report/printer.h"
#include "runtime/report/qt_app.h"
#include "runtime/storage/tests/test_tables.h"

namespace rvfakt::posting {
namespace {

using namespace rvdb;
using namespace rvfakt::testing;
using rv::Dec;
using rvframe::testing::addRow;
using rvframe::testing::storedRecord;

Dec dec(const char* s) { return *Dec::parse(s); }

// Every record of a table, as bytes in record order: what a test compares before and after.
std::string dump(const rv::storage::TableRef& t) {
    rvint::TableUse use{t};
    std::string out;
    t.table().set(rv::storage::kRecordOrder);
    while (t.table().next() == 0)
        out.append(reinterpret_cast<const char*>(t.table().record()), t.def().recordSize).push_back('\n');
    return out;
}

std::string everyTable() {
    std::string out;
    for (rv::storage::TableRef t : {HODEKART, LINJEKAR, KontLin, TRAOPD, TRAUTJ, HistFakt, TRAKART, TRANTEXT, Utjevn,
                                    AKONTO, OPPDRAG, Opplysn, ANSKART, SysCount})
        out += t.def().label + ":" + dump(t);
    return out;
}

struct HisRow {
    long invoice, journal, line_account, department;
    std::string amount, type, vat, text;
};
std::vector<HisRow> history() {
    return rvframe::testing::records<HisRow>(HistFakt, HistFakt_Fields::Key_Fakt, [] {
        return HisRow{HIS.FAKTURANR, HIS.JOURNALNR, HIS.KONTO, HIS.AVDELING, Dec(HIS.BELOP).toFixed(2),
                      HIS.TYPE.clip(), HIS.MVAKODE.clip(), HIS.BESKRIVELSE.clip()};
    });
}

// Of each run in the person's log, the line after its head (its first line of its own).
std::vector<std::string> runsInLog(const char* person) {
    nameWorkTables(person);
    std::vector<std::string> lines, runs;
    EXPECT_TRUE(readLog(lines)) << person;
    nameWorkTables("12");
    for (size_t i = 0; i + 1 < lines.size(); ++i)
        if (lines[i].starts_with("Oppdatering av fakturaer start.")) {
            EXPECT_NE(lines[i].find("Personnr.: " + std::string(person) + " "), std::string::npos) << lines[i];
            runs.push_back(lines[i + 1]);
        }
    return runs;
}

class Posting : public ::testing::Test {
protected:
    Posting() {
        nameWorkTables("12");
        FAKT.FaktPersonNr = "12";
        FAKT.FaktPersonTxt = "12";
        addPerson(12, "Kari Revisor", "KARI", "A", "1", "Partner");
        GLO.Bekunde = "Kunde";
        GLO.Beoppdrag = "Oppdrag";
        firm(1000, 40);
        failWrites(std::nullopt);
    }
    ~Posting() override { failWrites(std::nullopt); }

    static void firm(long lastInvoice, long lastJournal, const char* series = "", const char* departments = "") {
        rvint::TableUse use{Opplysn};
        OPL.NR = "1";
        ASSERT_EQ(Opplysn.get(OPL.Nr_Key), 0);
        OPL.SISTEFAKTNR = static_cast<int32_t>(lastInvoice);
        OPL.SISTEJOURNALNR = static_cast<int32_t>(lastJournal);
        OPL.ANSATTSERIE = series;
        OPL.BRUKAVD = departments;
        ASSERT_EQ(Opplysn.put(), 0);
    }
    static void head(long draft, long customer, const char* status = "", long against = 0, long onAccountType = 0) {
        addRow(HODEKART, [&] {
            HOD.ORDRE = static_cast<int32_t>(draft);
            HOD.KUNDE = static_cast<int32_t>(customer);
            HOD.KUNDENVN = "Kunde " + std::to_string(customer);
            HOD.KUNDEKORTNVN = "K" + std::to_string(customer);
            HOD.STATUS = status;
            HOD.KREFAKT = against ? "Kreditnota" : "Faktura";
            HOD.AVREGNPOSTNR = static_cast<int32_t>(against);
            HOD.AKTOKATEGORI = static_cast<int32_t>(onAccountType);
            HOD.DATO = Dec(rv::makeDate(1, 3, 2024));
            HOD.FORFALL = Dec(rv::makeDate(15, 3, 2024));
        });
    }
    static void line(long draft, long id, const char* amount, long assignment = 0, const char* vat = "25.00",
                     const char* type = "V", long item = 0) {
        addRow(LINJEKAR, [&] {
            LIN.LIN_ID = static_cast<int32_t>(id);
            LIN.ORDRE = static_cast<int32_t>(draft);
            LIN.BESKRIVELSE = "Linje " + std::to_string(id);
            LIN.ANTALL = dec("1.00");
            LIN.SATS = dec(amount);
            LIN.BELOP = dec(amount);
            LIN.MVAPROS = dec(vat);
            LIN.OPPDRAG = Dec(assignment);
            LIN.LINTYPE = type;
            LIN.VARENR = Dec(item);
        });
    }
    static void ref(long id, long lineId, long transaction, const char* amount, const char* text = "") {
        addRow(TRAOPD, [&] {
            TRD.ID = Dec(id);
            TRD.REF = static_cast<int32_t>(lineId);
            TRD.TRANSNR = static_cast<int32_t>(transaction);
            TRD.BELOP = dec(amount);
            TRD.ETEKST = text;
        });
    }
    static void distribution(long id, long lineId, long account, const char* amount, long department = 0) {
        addRow(KontLin, [&] {
            KONT.KONT_ID = Dec(id);
            KONT.LIN_ID = Dec(lineId);
            KONT.KONTO = static_cast<int32_t>(account);
            KONT.BELOP = dec(amount);
            KONT.AVDELING = static_cast<int32_t>(department);
            KONT.ANSATT = static_cast<int32_t>(id);
        });
    }
    static void transaction(long id, long invoice = 0, const char* amount = "100.00", long assignment = 0) {
        addRow(TRAKART, [&] {
            TRA.ID = static_cast<int32_t>(id);
            TRA.TRAFANR = static_cast<int32_t>(invoice);
            TRA.TRABELOP = dec(amount);
            TRA.TRAOPPDRAG = Dec(assignment);
            TRA.TRAKUNDE = 7;
            TRA.TRADATO = rv::makeDate(5, 2, 2024);
        });
    }
    static void earlierHistory(long invoice, long assignment, const char* type, long journal = 30) {
        addRow(HistFakt, [&] {
            HIS.ID = Dec(invoice * 100 + assignment);
            HIS.FAKTURANR = static_cast<int32_t>(invoice);
            HIS.JOURNALNR = static_cast<int32_t>(journal);
            HIS.OPPDRAG = Dec(assignment);
            HIS.TYPE = type;
            HIS.BELOP = dec("10.00");
        });
    }
    static PostResult post(std::vector<print::PrintedDraft> printed = {}, bool check = false) {
        PostRun r;
        r.period = "3";
        r.year = "2024";
        r.printed = std::move(printed);
        r.checkPrinted = check;
        return postInvoices(r);
    }
    static Dec traAmount(long id, long* invoice = nullptr, std::string* text = nullptr) {
        EXPECT_TRUE(storedRecord(TRAKART, TRAKART_Fields::KEY_ID, [&] { TRA.ID = static_cast<int32_t>(id); }));
        if (invoice) *invoice = TRA.TRAFANR;
        if (text) *text = TRA.TRATXT.clip();
        return Dec(TRA.TRABELOP);
    }
    static long firmLock() {
        storedRecord(Opplysn, Opplysn_Fields::Nr_Key, [] { OPL.NR = "1"; });
        return OPL.FRIFELT_LONG_1;
    }
    static long firmNumber(bool journal) {
        storedRecord(Opplysn, Opplysn_Fields::Nr_Key, [] { OPL.NR = "1"; });
        return journal ? static_cast<long>(OPL.SISTEJOURNALNR) : static_cast<long>(OPL.SISTEFAKTNR);
    }

    FaktOffice office_;
};

TEST_F(Posting, DraftsTakeTheNextNumbersInDraftOrderWithEveryRowOfThePart) {
    head(5, 7);
    line(5, 1, "100.00", 0, "25.00");
    head(2, 7);
    line(2, 2, "200.00", 0, "25.00");
    line(2, 3, "300.00", 0, "0.00");
    distribution(1, 3, 3000, "100.00", 4);
    distribution(2, 3, 3010, "150.00", 5);
    distribution(3, 3, 3020, "50.00", 6);
    head(9, 8);
    line(9, 4, "0.00", 0, "25.00", "G");
    line(9, 5, "40.00", 0, "25.00", "G");
    head(11, 8);  // no lines: one row of amount 0
    const PostResult r = post();
    ASSERT_TRUE(r.posted) << r.failure;
    EXPECT_EQ(r.journal, 41);
    EXPECT_EQ(r.firstInvoice, 1001);
    EXPECT_EQ(r.lastInvoice, 1004);
    EXPECT_EQ(firmNumber(false), 1004);
    EXPECT_EQ(firmNumber(true), 41);
    EXPECT_EQ(Dec(FAKT.FraFaktNr), Dec(1001));
    EXPECT_EQ(Dec(FAKT.TilFaktNr), Dec(1004));
    const std::vector<HisRow> rows = history();
    ASSERT_EQ(rows.size(), 8u);
    // Draft 2: 1001, its second line as its three distribution rows.
    std::multiset<std::string> of1001;
    for (const HisRow& h : rows) {
        EXPECT_EQ(h.journal, 41);
        if (h.invoice == 1001) of1001.insert(h.amount + "/" + std::to_string(h.line_account) + "/" + std::to_string(h.department) + "/" + h.vat);
    }
    EXPECT_EQ(of1001, (std::multiset<std::string>{"200.00/0/0/250", "100.00/3000/4/0", "150.00/3010/5/0", "50.00/3020/6/0"}));
    std::multiset<std::string> types;
    for (const HisRow& h : rows) types.insert(std::to_string(h.invoice) + h.type);
    EXPECT_EQ(types, (std::multiset<std::string>{"1001", "1001", "1001", "1001", "1002", "1003T", "1003G", "1004T"}));
    // The work tables are gone with the drafts.
    for (rv::storage::TableRef t : {HODEKART, LINJEKAR, KontLin, TRAOPD}) EXPECT_EQ(dump(t), "") << t.def().label;
    EXPECT_FALSE(unfinishedRun());
}

TEST_F(Posting, TransactionsAreMarkedWithTheirLongTextsAndCreditNotesAddTheirReferences) {
    transaction(501);
    transaction(502, 0, "80.00");
    transaction(503, 777, "300.00");
    addRow(TRANTEXT, [] {
        TTX.TRAID = 502;
        TTX.TEKST = "gammel tekst";
    });
    head(1, 7);
    line(1, 10, "180.00");
    ref(1, 10, 501, "100.00", "ny lang tekst");
    ref(2, 10, 502, "0.00", "");  // set to 0 behind the line: invoiced at 0, its text replaced by blank
    transaction(504, 0, "60.00");
    ref(4, -1, 504, "0.00");  // its line deleted with the work reset: written off on the draft's invoice
    head(2, 7, "", 777);
    line(2, 11, "-50.00");
    ref(3, 11, 503, "-50.00");
    addRow(TRAUTJ, [] {  // a short text changed behind the line, waiting for the posting
        TRJ.TRANSNR = 501;
        TRJ.REF = 10;
        TRJ.TEKST = 1;
        TRJ.TRATXT = "ny kort";
    });
    const PostResult r = post();
    ASSERT_TRUE(r.posted) << r.failure;
    long invoice = 0;
    std::string text;
    EXPECT_EQ(traAmount(501, &invoice, &text), dec("100.00"));
    EXPECT_EQ(invoice, 1001);
    EXPECT_EQ(text, "ny kort");
    EXPECT_EQ(traAmount(502, &invoice), dec("0.00"));
    EXPECT_EQ(invoice, 1001);
    EXPECT_EQ(traAmount(504, &invoice), dec("0.00"));
    EXPECT_EQ(invoice, 1001);
    EXPECT_EQ(traAmount(503, &invoice, &text), dec("250.00"));
    EXPECT_EQ(invoice, 777);  // keeps the invoice it was first invoiced on
    EXPECT_EQ(text, "Kr.nota 1002");
    ASSERT_TRUE(storedRecord(TRANTEXT, TRANTEXT_Fields::TRAID_KEY, [] { TTX.TRAID = 501; }));
    EXPECT_EQ(TTX.TEKST.clip(), "ny lang tekst");
    ASSERT_TRUE(storedRecord(TRANTEXT, TRANTEXT_Fields::TRAID_KEY, [] { TTX.TRAID = 502; }));
    EXPECT_EQ(TTX.TEKST.clip(), "");
    EXPECT_FALSE(storedRecord(TRANTEXT, TRANTEXT_Fields::TRAID_KEY, [] { TTX.TRAID = 503; }));
}

TEST_F(Posting, OnAccountRowsAreDatedAddedAndSettledOnceOnBothPaths) {
    addRow(AkntoTyp, [] {
        AKN.TYPENR = 3;
        AKN.VARENR = Dec(77);
    });
    addRow(AKONTO, [] {
        AKO.ID = Dec(1);
        AKO.OPPDRAG = Dec(40);
    });
    earlierHistory(900, 40, "A");
    earlierHistory(901, 41, "A");
    earlierHistory(902, 41, "");
    head(1, 7, "A", 0, 3);  // on-account: the row of 40 dated, 42 gets a row of its own
    line(1, 1, "100.00", 40);
    line(1, 2, "100.00", 42);
    head(2, 7, "R");  // settlement without distribution (40) and with one (41)
    line(2, 3, "50.00", 40);
    line(2, 4, "60.00", 40);
    line(2, 5, "70.00", 41);
    distribution(1, 5, 3000, "70.00");
    const PostResult r = post();
    ASSERT_TRUE(r.posted) << r.failure;
    std::map<long, std::string> earlier;
    for (const HisRow& h : history())
        if (h.invoice < 1000) earlier[h.invoice] = h.type;
        else if (h.invoice == 1001) EXPECT_EQ(h.type, "A");
        else EXPECT_EQ(h.type, "V");
    EXPECT_EQ(earlier, (std::map<long, std::string>{{900, "R"}, {901, "R"}, {902, ""}}));
    auto rows = rvframe::testing::records<std::string>(AKONTO, AKONTO_Fields::OPPDRAG_KEY, [] {
        return Dec(AKO.OPPDRAG).toString() + "/" + std::to_string(AKO.FAKTDATO) + "/" + std::to_string(AKO.AVREGNDATO) +
               "/" + std::to_string(AKO.ORDRE) + "/" + Dec(AKO.VARENR).toString();
    });
    const std::string date = std::to_string(rv::makeDate(1, 3, 2024));
    EXPECT_EQ(rows, (std::vector<std::string>{"40/" + date + "/" + date + "/0/0", "42/" + date + "/0/2/77"}));
}

// A failure at each kind of write: every table as before, the drafts intact, the cause logged last.
TEST_F(Posting, AFailureAtAnyKindOfWriteLeavesEveryTableAsBefore) {
    addRow(AKONTO, [] {
        AKO.ID = Dec(1);
        AKO.OPPDRAG = Dec(40);
    });
    addRow(OPPDRAG, [] { OPP.OPPDRAGNR = Dec(40); });
    transaction(501);
    earlierHistory(900, 40, "A");
    head(1, 7, "A");
    line(1, 1, "100.00", 40);
    ref(1, 1, 501, "100.00", "tekst");
    head(2, 7, "R");
    line(2, 2, "50.00", 40);
    addRow(TRAUTJ, [] {
        TRJ.TRANSNR = 501;
        TRJ.REF = 1;
        TRJ.TEKST = 1;
        TRJ.TRATXT = "ny kort";
    });
    struct Case {
        Write kind;
        const char* logged;
        const char* told = nullptr;  // the message, when it differs from the log line
    };
    const Case cases[] = {
        {Write::History, "Feil ved ADD til HistFakt, feilkode : 90"},
        {Write::Transaction, "Feil ved PUT Trakart på fakt 1001 Feilkode : 90"},
        {Write::LongText, "Feil ved skriv av langtekst til transaksjon 501 Feilkode : 90"},
        {Write::OnAccount, "Feil ved PUT til Akonto, feilkode : 90"},
        {Write::Assignment, "Feil ved PUT til Oppdrag, feilkode : 90"},
        {Write::Number, "Feil ved skriv av siste journalnummer (Opplysn) Kode 90",
         "Feil ved skriv av siste jornalnummer (Opplysn) Kode 90"},
        {Write::WorkTables, "Feil ved fjerning av arbeidstabellen"},
    };
    const std::string before = everyTable();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logged);
        failWrites(c.kind);
        const PostResult r = post();
        EXPECT_FALSE(r.posted);
        EXPECT_EQ(r.failure.find(c.told ? c.told : c.logged), 0u) << r.failure;
        EXPECT_EQ(everyTable(), before);
        std::vector<std::string> lines;
        ASSERT_TRUE(readLog(lines));
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back().find(c.logged), 0u) << lines.back();
        EXPECT_FALSE(unfinishedRun());
    }
    failWrites(std::nullopt);
    EXPECT_TRUE(post().posted);
}

TEST_F(Posting, ATransactionPostedByAnotherRunSinceTheCheckStopsTheRun) {
    transaction(501);
    head(1, 7);
    line(1, 1, "100.00");
    ref(1, 1, 501, "100.00");
    EXPECT_EQ(doubleInvoicing(), "");
    // Another person's run posts the same transaction, on its own connection.
    rv::storage::testing::Child other(
        [](rv::storage::testing::Child& self) {
            rv::storage::Table& t = rv::storage::threadTable(TRAKART.def());
            t.open();
            TRA.ID = 501;
            if (t.get(TRAKART_Fields::KEY_ID) == 0) {
                TRA.TRAFANR = 4711;
                t.put();
            }
            self.signalParent();
        },
        rv::storage::testing::Child::Station::Thread);
    other.waitForChild();
    other.wait();
    const std::string before = everyTable();
    const PostResult r = post();
    EXPECT_FALSE(r.posted);
    EXPECT_TRUE(r.stop);
    EXPECT_EQ(r.failure, "Det er foretatt fakurering tidligere av transaksjon : 05/02/2024 Kundenr  7 Oppdragnr 0 Beløp :  100 "
                         "Faktura: 4711 SJEKK DETTE !");
    EXPECT_EQ(everyTable(), before);
}

TEST_F(Posting, OnlyWhatWasPrintedIsPosted) {
    head(1, 7);
    line(1, 1, "100.00");
    head(2, 7);
    line(2, 2, "200.00");
    auto printed = [] {
        std::vector<print::PrintedDraft> p;
        for (long d : {1L, 2L}) p.push_back({d, 1000 + d, print::draftFingerprint(d), {}, {}});
        return p;
    };
    const std::vector<print::PrintedDraft> asPrinted = printed();
    {
        // A line changed since the print.
        rvint::TableUse use{LINJEKAR};
        LIN.LIN_ID = 2;
        ASSERT_EQ(LINJEKAR.get(LINJEKAR_Fields::KEY_ID), 0);
        LIN.BELOP = dec("250.00");
        ASSERT_EQ(LINJEKAR.put(), 0);
    }
    PostResult r = post(asPrinted, true);
    EXPECT_FALSE(r.posted);
    EXPECT_EQ(r.failure, "Fakturakladdene er endret etter utskriften.|Skriv ut fakturaene på nytt før oppdatering.");
    // The numbers moved on since the print (another station posted).
    firm(1005, 40);
    const std::string moved = everyTable();
    r = post(printed(), true);
    EXPECT_FALSE(r.posted);
    EXPECT_EQ(r.failure.find("Fakturanumrene er endret siden utskriften (faktura 1001 får nå nummer 1006)"), 0u) << r.failure;
    EXPECT_EQ(everyTable(), moved);
    // As printed now: posted.
    firm(1000, 40);
    r = post(printed(), true);
    EXPECT_TRUE(r.posted) << r.failure;
}

// Runs refused before or while writing: nothing changed, the cause told.
TEST_F(Posting, RefusedRunsChangeNothing) {
    struct Case {
        const char* name;
        std::function<void()> drafts;
        std::string told;
    };
    const Case cases[] = {
        {"a transaction missing at posting",
         [] {
             head(1, 7);
             line(1, 1, "100.00");
             ref(1, 1, 999, "100.00");
         },
         "Transaksjon 999 på kladd 1 finnes ikke.|Ingen faktura er oppdatert."},
        {"two credit notes against one invoice",
         [] {
             head(1, 7, "", 777);
             line(1, 1, "-10.00");
             head(2, 7, "", 777);
             line(2, 2, "-20.00");
         },
         "Kladd 1 og kladd 2 krediterer begge faktura 777.|Bare én kreditnota mot en faktura kan oppdateres i samme "
         "kjøring."},
        {"a draft window open",
         [] {
             head(1, 7);
             line(1, 1, "100.00");
             ++draftWindowsOpen;
         },
         "Fakturakladdene er åpne i et annet vindu (kladd, fordeling, splitt eller kladdeliste).|Lukk det og oppdater "
         "på nytt. Ingen faktura er oppdatert."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (rv::storage::TableRef t : {HODEKART, LINJEKAR, TRAOPD}) {
            rvint::TableUse use{t};
            t.table().empty();
        }
        c.drafts();
        const std::string before = everyTable();
        const PostResult r = post();
        draftWindowsOpen = 0;
        EXPECT_FALSE(r.posted);
        EXPECT_EQ(r.failure, c.told);
        EXPECT_EQ(everyTable(), before);
    }
}

// The three sources of the numbers.
TEST_F(Posting, TheEmployeeSeriesAndTheCompanyCounterGiveTheNumbers) {
    {
        firm(1000, 40, "1");
        rvint::TableUse use{ANSKART};
        ANS.ANSATTNR = 12;
        ASSERT_EQ(ANSKART.get(ANSKART_Fields::ANSATT_KEY), 0);
        ANS.ANSFNR = 500;
        ANS.ANSJNR = 20;
        ASSERT_EQ(ANSKART.put(), 0);
    }
    for (long d : {1L, 2L, 3L}) {
        head(d, 7);
        line(d, d, "10.00");
    }
    FAKT.FraFaktNr = Dec(5);
    FAKT.TilFaktNr = Dec(6);
    PostResult r = post();
    ASSERT_TRUE(r.posted) << r.failure;
    EXPECT_EQ(r.firstInvoice, 501);
    EXPECT_EQ(r.lastInvoice, 503);
    EXPECT_EQ(r.journal, 21);
    ASSERT_TRUE(storedRecord(ANSKART, ANSKART_Fields::ANSATT_KEY, [] { ANS.ANSATTNR = 12; }));
    EXPECT_EQ(ANS.ANSFNR, 503);
    EXPECT_EQ(ANS.ANSJNR, 21);
    EXPECT_EQ(Dec(FAKT.FraFaktNr), Dec(5));
    EXPECT_EQ(Dec(FAKT.TilFaktNr), Dec(6));
    EXPECT_EQ(firmNumber(false), 1000);

    // A company with a type-50 row and no type-60 row.
    firm(1000, 40);
    GLO.CCN_Filename = office_.path("CCNNG");
    FAKT.CCN_ID = 3;
    addRow(SysCount, [] {
        SYC.ID = 1;
        SYC.CTYPE = rvlookup::counter::Invoice;
        SYC.CCN_ID = 3;
        SYC.IDCOUNT = Dec(7000);
    });
    for (long d : {1L, 2L}) {
        head(d, 7);
        line(d, d, "10.00");
    }
    r = post();
    ASSERT_TRUE(r.posted) << r.failure;
    EXPECT_EQ(r.firstInvoice, 7001);
    EXPECT_EQ(r.lastInvoice, 7002);
    EXPECT_EQ(r.journal, 41);
    EXPECT_EQ(rvlookup::GET_SYSCOUNT(rvlookup::counter::Invoice, 3, 0).substr(0, 4), "7002");
    EXPECT_EQ(firmNumber(false), 1000);
    EXPECT_EQ(firmNumber(true), 41);
}

TEST_F(Posting, TheFreeCheckCoversEveryNumberOfTheRunAndTheWholeJournal) {
    earlierHistory(1003, 1, "");           // the third of the run's numbers
    earlierHistory(0, 2, "", 41);          // the next journal, on invoice 0 only
    rvint::TableUse use{HistFakt};
    EXPECT_EQ(checkFree(1001, 2, 50), "");
    EXPECT_EQ(checkFree(1001, 3, 50), "Systemet vil nå tildele fakturanummer som allerede er benyttet.  Dette må rettes !");
    EXPECT_EQ(checkFree(1003, 0, 50), "Systemet vil nå tildele fakturanummer som allerede er benyttet.  Dette må rettes !");
    EXPECT_EQ(checkFree(1004, 5, 41), "Systemet vil nå tildele journalnummer som allerede er benyttet.  Dette må rettes !");
}

TEST_F(Posting, NumbersThatCouldNotBeLookedAtAreNeverFree) {
    earlierHistory(1003, 1, "");
    ASSERT_FALSE(HistFakt.table().isOpen());
    EXPECT_EQ(checkFree(1001, 2, 50), "Feil ved les av HistFakt, feilkode : 37");
    EXPECT_EQ(checkFree(5000, 1, 50), "Feil ved les av HistFakt, feilkode : 37") << "not even where nothing is posted";
}

TEST_F(Posting, TheChecksBeforeARun) {
    head(1, 7);
    line(1, 1, "1000.00");
    distribution(1, 1, 3000, "600.00");
    distribution(2, 1, 3010, "400.00");
    line(1, 2, "55.00");  // no distribution
    EXPECT_EQ(distributionMismatch(), "");
    head(4, 7);
    line(4, 3, "1000.00");
    distribution(3, 3, 3000, "600.00");
    distribution(4, 3, 3010, "399.99");
    EXPECT_EQ(distributionMismatch(), "Linjebeløp stemmer ikke med kont.fordeling på ordre 4. Sjekk dette");

    // Double invoicing: an ordinary draft's transaction invoiced before; a credit note's is expected.
    transaction(601, 4711);
    transaction(602, 4711);
    head(5, 7, "", 4711);
    line(5, 5, "-10.00");
    ref(1, 5, 602, "-10.00");
    long count = 0;
    EXPECT_EQ(doubleInvoicing(&count), "");
    EXPECT_EQ(count, 1);
    ref(2, 1, 601, "10.00");
    EXPECT_NE(doubleInvoicing().find(" Faktura: 4711 SJEKK DETTE !"), std::string::npos);
    // A reference whose transaction is missing is a finding.
    {
        rvint::TableUse use{TRAOPD};
        TRAOPD.table().empty();
    }
    ref(3, 1, 999, "10.00");
    EXPECT_EQ(doubleInvoicing().find("Noter feilmelding, kontakt Revikon: PRO_SjekkOp 35"), 0u);

    EXPECT_EQ(headsWithoutLines(), "");
    head(9, 7);
    EXPECT_EQ(headsWithoutLines().find("Kladd 9 har ingen linjer"), 0u);
}

// A small run's log, byte for byte.
TEST_F(Posting, TheLogOfASmallRun) {
    rv::FixedNow now(rv::makeDate(1, 3, 2024), rv::makeClock(9, 5, 3));
    addRow(AKONTO, [] {
        AKO.ID = Dec(1);
        AKO.OPPDRAG = Dec(40);
    });
    earlierHistory(900, 40, "A");
    transaction(501, 700);
    head(1, 7, "R");
    line(1, 1, "100.00", 40);
    head(2, 7, "", 700);
    line(2, 2, "-10.00");
    ref(1, 2, 501, "-10.00");
    ASSERT_TRUE(post().posted);
    std::ifstream got("LoggOpp0012.txt", std::ios::binary), expected(std::string(FACTORING_TEST_DATA) + "/posting_log.txt", std::ios::binary);
    std::stringstream a, b;
    a << got.rdbuf();
    b << expected.rdbuf();
    EXPECT_EQ(a.str(), b.str());
}

// Runs follow one another in the person's log; when a run begins, the oldest go beyond the bound,
// the latest kept whatever its size.
TEST_F(Posting, TheLogKeepsThePersonsNewestRunsWithinItsBound) {
    rv::FixedNow now(rv::makeDate(1, 3, 2024), rv::makeClock(9, 5, 3));
    auto run = [](int number, int lines, int64_t limit) {
        PostingLog log;
        ASSERT_TRUE(log.begin("12", limit));
        for (int i = 0; i < lines; ++i) log.line("Kjøring " + std::to_string(number));
    };
    // A run of one line: its head of 78 characters and one of 9, each with CR LF.
    const int64_t oneRun = 80 + 11, limit = 3 * oneRun;
    const struct Case {
        int number, lines;
        std::vector<std::string> kept;  // the runs in the log after it
    } cases[] = {
        {1, 1, {"Kjøring 1"}},
        {4, 1, {"Kjøring 1", "Kjøring 2", "Kjøring 3", "Kjøring 4"}},  // three earlier runs fit
        {5, 1, {"Kjøring 2", "Kjøring 3", "Kjøring 4", "Kjøring 5"}},
        {6, 1, {"Kjøring 3", "Kjøring 4", "Kjøring 5", "Kjøring 6"}},
        {7, 30, {"Kjøring 4", "Kjøring 5", "Kjøring 6", "Kjøring 7"}},  // larger than the bound alone
        {8, 1, {"Kjøring 7", "Kjøring 8"}},                               // and still kept
        {9, 1, {"Kjøring 8", "Kjøring 9"}},
    };
    int written = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        while (written < c.number - 1) run(++written, 1, limit);
        run(++written, c.lines, limit);
        EXPECT_EQ(runsInLog("12"), c.kept);
    }
    EXPECT_EQ(std::filesystem::file_size("LoggOpp0012.txt"), 2 * oneRun) << "no line lost or doubled at a cut";
}

// A run killed at each step, in a process of its own: the next print window tells of it exactly
// when it died before its commit, and then the drafts and every table are as before; a run killed
// after its commit has posted and leaves no sign. A commit that fails rolls back cleanly: told,
// and nothing to warn of.
TEST_F(Posting, ARunKilledAtAnyStepIsToldAtTheNextPrintWindowOnlyWhenItDidNotCommit) {
    const struct Case {
        const char* point;
        rv::FaultAction action;
        bool posted, warned;
    } cases[] = {
        {"posting.sign", rv::FaultAction::Kill, false, true},       // the sign set, no transaction yet
        {"posting.head", rv::FaultAction::Kill, false, true},       // one of the two drafts written
        {"posting.commit", rv::FaultAction::Kill, false, true},     // everything written, not committed
        {"posting.commit", rv::FaultAction::Fail, false, false},    // the commit fails: rolled back
        {"posting.committed", rv::FaultAction::Kill, true, false},  // right after the commit
        {"posting.tidied", rv::FaultAction::Kill, true, false},     // the work tables removed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.point) + (c.action == rv::FaultAction::Kill ? " kill" : " fail"));
        for (rv::storage::TableRef t : {HODEKART, LINJEKAR, TRAOPD, HistFakt, TRAKART}) {
            rvint::TableUse use{t};
            t.table().empty();
        }
        firm(1000, 40);
        transaction(501);
        head(1, 7);
        line(1, 1, "100.00");
        ref(1, 1, 501, "100.00");
        head(2, 7);
        line(2, 2, "50.00");
        const std::string before = everyTable();
        rv::storage::closeThreadStorage();
        rv::storage::testing::Child child([&](rv::storage::testing::Child&) {
            rv::setFault(c.point, c.action);
            post();
        });
        EXPECT_EQ(child.wait(), c.action == rv::FaultAction::Kill ? -1 : 0);
        if (c.posted) {
            EXPECT_EQ(history().size(), 2u);
            EXPECT_EQ(firmNumber(false), 1002);
            EXPECT_EQ(dump(HODEKART), "");
        } else {
            EXPECT_EQ(everyTable(), before);
        }
        rv::ui::Robot r;
        r.start(FAKTUTSKRIFTWIN);
        if (c.warned) {
            auto m = r.nextMessage();
            EXPECT_EQ(m.text(), "Det Kan se ut som en tidligere fakturering har gått feil, vil du se logg-filen ?");
            m.answer(rv::ui::button::No);
        } else {
            auto w = r.window("Fakturautskrift");
            ASSERT_TRUE(w.ok()) << (r.messagePending() ? r.nextMessage().text() : "");
            w.press("Lukk");
        }
        r.settle();
        EXPECT_FALSE(r.messagePending());
    }
}

TEST_F(Posting, TheLockGoesToOneAndADeadHoldersLockIsSeen) {
    LockTake t = takeInvoicingLock(12);
    EXPECT_EQ(t.rc, 0);
    LockTake again = takeInvoicingLock(13);
    EXPECT_EQ(again.rc, rv::err::RecordHeld);
    EXPECT_EQ(again.holder, 12);
    EXPECT_TRUE(again.holderAlive);  // a window of this program
    EXPECT_EQ(releaseInvoicingLock(12), 0);
    EXPECT_EQ(takeInvoicingLock(13).rc, 0);
    EXPECT_EQ(releaseInvoicingLock(13), 0);
    // A lock left by a program that died: standing, nobody's lease.
    {
        rvint::TableUse use{Opplysn};
        OPL.NR = "1";
        ASSERT_EQ(Opplysn.get(OPL.Nr_Key), 0);
        OPL.FRIFELT_LONG_1 = 7;
        ASSERT_EQ(Opplysn.put(), 0);
    }
    t = takeInvoicingLock(12);
    EXPECT_EQ(t.rc, rv::err::RecordHeld);
    EXPECT_EQ(t.holder, 7);
    EXPECT_FALSE(t.holderAlive);
    EXPECT_EQ(clearInvoicingLock(7), 0);
    EXPECT_EQ(takeInvoicingLock(12).rc, 0);
    EXPECT_EQ(releaseInvoicingLock(12), 0);
}

TEST_F(Posting, TwoProcessesOpeningAtOnceOneHoldsTheLock) {
    using rv::storage::testing::Child;
    auto station = [](long person) {
        return [person](Child& self) {
            for (;;) {
                if (self.waitForParent() != 'g') return;
                const LockTake t = takeInvoicingLock(person);
                self.signalParent(t.rc == 0 ? '1' : t.rc == rv::err::RecordHeld ? '0' : 'e');
                self.waitForParent();
                if (t.rc == 0) releaseInvoicingLock(person);
                self.signalParent('.');
            }
        };
    };
    Child a(station(12)), b(station(13));
    for (int round = 0; round < 20; ++round) {
        a.signalChild('g');
        b.signalChild('g');
        const char ra = a.waitForChild(), rb = b.waitForChild();
        EXPECT_EQ((ra == '1') + (rb == '1'), 1) << round << ": " << ra << rb;
        a.signalChild();
        b.signalChild();
        a.waitForChild();
        b.waitForChild();
    }
    a.signalChild('q');
    b.signalChild('q');
    a.wait();
    b.wait();
}

// Two persons posting at once (the lock out of the way): every number once, contiguous, the
// stored last number the highest; from the firm record and from the company counter.
TEST_F(Posting, TwoProcessesPostingAtOnceShareOneSeries) {
    using rv::storage::testing::Child;
    for (bool counter : {false, true}) {
        SCOPED_TRACE(counter ? "company counter" : "firm record");
        {
            rvint::TableUse use{HistFakt};
            HistFakt.table().empty();
        }
        firm(1000, 40);
        if (counter) {
            GLO.CCN_Filename = office_.path("CCNNG");
            FAKT.CCN_ID = 3;
            addRow(SysCount, [] {
                SYC.ID = 1;
                SYC.CTYPE = rvlookup::counter::Invoice;
                SYC.CCN_ID = 3;
                SYC.IDCOUNT = Dec(5000);
            });
        }
        auto station = [](const char* person) {
            return [person](Child& self) {
                nameWorkTables(person);
                FAKT.FaktPersonNr = person;
                FAKT.FaktPersonTxt = person;
                for (int round = 0; round < 3; ++round) {
                    for (long d = 1; d <= 4; ++d) {
                        head(d, 7);
                        line(d, d, "10.00");
                    }
                    self.signalParent('r');
                    self.waitForParent();
                    const PostResult r = post();
                    if (!r.posted) std::fprintf(stderr, "not posted: %s\n", r.failure.c_str());
                    self.signalParent(r.posted ? 'p' : 'f');
                }
            };
        };
        Child a(station("12")), b(station("13"));
        for (int round = 0; round < 3; ++round) {
            a.waitForChild();
            b.waitForChild();
            a.signalChild();
            b.signalChild();
            EXPECT_EQ(a.waitForChild(), 'p');
            EXPECT_EQ(b.waitForChild(), 'p');
        }
        a.wait();
        b.wait();
        std::set<long> numbers;
        std::set<long> journals;
        for (const HisRow& h : history()) {
            EXPECT_TRUE(numbers.insert(h.invoice).second) << h.invoice;
            journals.insert(h.journal);
        }
        const long first = counter ? 5001 : 1001;
        ASSERT_EQ(numbers.size(), 24u);
        EXPECT_EQ(*numbers.begin(), first);
        EXPECT_EQ(*numbers.rbegin(), first + 23);
        EXPECT_EQ(journals.size(), 6u);
        if (counter) {
            EXPECT_EQ(rvlookup::GET_SYSCOUNT(rvlookup::counter::Invoice, 3, 0).substr(0, 4), "5024");
            rvint::TableUse use{SysCount};
            SysCount.table().empty();
            GLO.CCN_Filename = "";
            FAKT.CCN_ID = 0;
        } else {
            EXPECT_EQ(firmNumber(false), 1024);
        }
    }
    // Each person's six runs in his own log, appended one after another: every run's first
    // invoice once, in one of the two logs.
    const std::vector<std::string> of12 = runsInLog("12"), of13 = runsInLog("13");
    EXPECT_EQ(of12.size(), 6u);
    EXPECT_EQ(of13.size(), 6u);
    std::set<std::string> runs(of12.begin(), of12.end());
    runs.insert(of13.begin(), of13.end());
    EXPECT_EQ(runs.size(), 12u);
}

// The print window: its opening refused while another holds the lock, a dead holder's lock cleared
// by a user with the system right, and a run that died told at the next opening.
TEST_F(Posting, ThePrintWindowsOpening) {
    {
        rvint::TableUse use{Opplysn};
        OPL.NR = "1";
        ASSERT_EQ(Opplysn.get(OPL.Nr_Key), 0);
        OPL.FRIFELT_LONG_1 = 12;  // the same person: refused like anybody else
        ASSERT_EQ(Opplysn.put(), 0);
    }
    EXPECT_EQ(runProcedure(FAKTUTSKRIFTWIN), std::vector<std::string>{"En annen bruker fakturerer nå.  Dette er person nr : 12"});
    // With the system right the dead program's lock can be cleared.
    addRow(CCFFG, [] {
        CCF.ANSATTNR = 12;
        CCF.TILG_SYST = 1;
    });
    FAKT.LogAns = 12;
    rv::ui::Robot r;
    r.start(FAKTUTSKRIFTWIN);
    auto m = r.nextMessage();
    EXPECT_EQ(m.text().find("En annen bruker fakturerer nå.  Dette er person nr : 12|Det programmet kjører ikke lenger."), 0u);
    m.answer(rv::ui::button::Yes);
    auto w = r.window("Fakturautskrift");
    ASSERT_TRUE(w.ok());
    EXPECT_EQ(firmLock(), 12);
    w.press("Lukk");
    r.settle();
    EXPECT_EQ(firmLock(), 0);
    EXPECT_FALSE(r.messagePending());

    // A run that died: told once, then the window opens again.
    {
        rvint::TableUse use{CCTTG};
        rvlookup::SettingsRow row(rvlookup::rowkind::POSTRUN, 12);
        row.set("person", "12");
        ASSERT_EQ(row.save(), 0);
    }
    ASSERT_TRUE(unfinishedRun());
    r.start(FAKTUTSKRIFTWIN);
    m = r.nextMessage();
    EXPECT_EQ(m.text(), "Det Kan se ut som en tidligere fakturering har gått feil, vil du se logg-filen ?");
    m.answer(rv::ui::button::No);
    r.settle();
    EXPECT_FALSE(unfinishedRun());
    EXPECT_EQ(firmLock(), 0);
}

// The viewer: no log of the person's own (another person's there), an empty and disabled list; the
// person's log read whole, a line of 120 characters shown in full, and the file closed again (a run
// can begin while the window is open).
TEST_F(Posting, TheLogViewerShowsTheLinesAndKeepsNoFileOpen) {
    auto rowsShown = [](rv::ui::Robot& r, bool& enabled) {
        auto w = r.window("Logg av fakturaoppdatering");
        std::vector<std::string> rows;
        if (!w.ok()) return rows;
        rv::RuntimeLock::Hold lock;
        auto* list = static_cast<rv::ui::List*>(w.findKind(rv::ui::ControlKind::List));
        enabled = list->enabled();
        for (const rv::ui::ListRow& row : list->rows()) rows.push_back(row.cells.at(0));
        return rows;
    };
    bool enabled = true;
    nameWorkTables("13");
    {
        PostingLog other;
        ASSERT_TRUE(other.begin("13"));
        other.line("en annens linje");
    }
    nameWorkTables("12");
    {
        rv::ui::Robot r;
        r.start(LOGGFAKTWIN);
        EXPECT_TRUE(rowsShown(r, enabled).empty());
        EXPECT_FALSE(enabled);
        r.window("Logg av fakturaoppdatering").close();
        r.settle();
    }
    const std::string full(120, 'x');
    {
        rv::FixedNow now(rv::makeDate(1, 3, 2024), rv::makeClock(9, 5, 3));
        PostingLog log;
        ASSERT_TRUE(log.begin("12"));
        log.line("første linje");
        log.line(full + "kuttes");
    }
    rv::ui::Robot r;
    r.start(LOGGFAKTWIN);
    for (int i = 0; i < 20 && r.window("Reading File", std::chrono::milliseconds(20)).ok(); ++i) r.advanceClock(2);
    EXPECT_EQ(rowsShown(r, enabled),
              (std::vector<std::string>{"Oppdatering av fakturaer start. Personnr.: 12 Dato : 01/03/2024 Tid : 09:05:03",
                                        "første linje", full}));
    EXPECT_TRUE(enabled);
    PostingLog next;
    EXPECT_TRUE(next.begin("12"));  // the viewer holds no file
    next.end();
    r.window("Logg av fakturaoppdatering").close();
    r.settle();
}

// The window's controls: the client-funds mark shows the client-funds account, "Opp Ansv" empties
// and disables "Vår ref"; both keep their state to the next opening.
TEST_F(Posting, ThePrintWindowsClientMarkAndResponsible) {
    {
        rvint::TableUse use{Opplysn};
        OPL.NR = "1";
        ASSERT_EQ(Opplysn.get(OPL.Nr_Key), 0);
        OPL.GIRONR = "1234.56.78901";
        OPL.GIRONR_KMIDLER = "9999.11.22222";
        ASSERT_EQ(Opplysn.put(), 0);
    }
    FAKT.KLIMID = "";
    FAKT.OPPANSV = "0";
    rv::ui::Robot r;
    r.start(FAKTUTSKRIFTWIN);
    auto w = r.window("Fakturautskrift");
    ASSERT_TRUE(w.ok());
    EXPECT_EQ(w.shown("Giro Nr:"), "1234.56.78901");
    w.tick(FAKT.KLIMID, true);
    EXPECT_EQ(w.shown("Giro Nr:"), "9999.11.22222");
    w.type("Vår ref :", "Kari");
    w.tick(FAKT.OPPANSV, true);
    EXPECT_EQ(w.shown("Vår ref :"), "");
    EXPECT_FALSE(w.enabled("Vår ref :"));
    EXPECT_FALSE(w.enabled("&Oppdater"));
    // "Avbryt" in the distribution check: nothing printed.
    head(1, 7);
    line(1, 1, "100.00");
    w.press("&Start utskrift");
    auto check = r.window("Processing Records");
    ASSERT_TRUE(check.ok());
    check.press("Avbryt");
    w = r.window("Fakturautskrift");
    ASSERT_TRUE(w.ok());
    EXPECT_FALSE(r.window("Forhåndsvisning", std::chrono::milliseconds(100)).ok());
    EXPECT_FALSE(w.enabled("&Oppdater"));
    w.press("Lukk");
    r.settle();
    EXPECT_FALSE(r.messagePending());  // not printed: no warning
    EXPECT_EQ(FAKT.KLIMID.clip(), "1");
    EXPECT_EQ(FAKT.OPPANSV.clip(), "1");
}

// The whole run through the window: printed with the numbers it will get, posted, the window
// closed; printing and closing without posting warns.
TEST_F(Posting, ThePrintWindowPrintsAndPostsWhatItPrinted) {
    rv::report::ensureQtApplication();
    rv::report::RecordingPrintService printer;
    rv::report::setPrintService(&printer);
    {
        rvint::TableUse use{Opplysn};
        OPL.NR = "1";
        ASSERT_EQ(Opplysn.get(OPL.Nr_Key), 0);
        OPL.BLANKETTTYPE = "Uten fortrykk";
        ASSERT_EQ(Opplysn.put(), 0);
    }
    GLOP.F.FIRMA = "Revisor AS";
    transaction(501);
    head(1, 7);
    line(1, 1, "100.00");
    ref(1, 1, 501, "100.00");
    rv::ui::Robot r;
    auto toPreview = [&] {
        for (int i = 0; i < 40 && !r.window("Forhåndsvisning", std::chrono::milliseconds(50)).ok(); ++i) r.advanceClock(2);
        auto preview = r.window("Forhåndsvisning");
        ASSERT_TRUE(preview.ok());
        preview.press("&Lukk");
    };
    // Printed, then closed: the warning.
    r.start(FAKTUTSKRIFTWIN);
    auto w = r.window("Fakturautskrift");
    ASSERT_TRUE(w.ok());
    EXPECT_EQ(firmLock(), 12);
    w.press("&Start utskrift");
    toPreview();
    w = r.window("Fakturautskrift");
    w.press("Lukk");
    auto m = r.nextMessage();
    EXPECT_EQ(m.text().find("Du lukker nå bildet uten å oppdatere."), 0u);
    m.answer(rv::ui::button::Ok);
    r.settle();
    EXPECT_EQ(firmLock(), 0);
    // Printed and posted.
    r.start(FAKTUTSKRIFTWIN);
    w = r.window("Fakturautskrift");
    w.press("&Start utskrift");
    toPreview();
    w = r.window("Fakturautskrift");
    w.press("&Oppdater");
    for (int i = 0; i < 40 && !r.openWindows().empty(); ++i) r.advanceClock(2);
    r.settle();
    EXPECT_FALSE(r.messagePending());
    EXPECT_EQ(firmLock(), 0);
    long invoice = 0;
    traAmount(501, &invoice);
    EXPECT_EQ(invoice, 1001);
    EXPECT_EQ(firmNumber(false), 1001);
    EXPECT_EQ(FAKT.FaktOppdatert, 1);
    EXPECT_EQ(FAKT.Utskrevet.clip(), "Nei");
    rv::report::setPrintService(nullptr);
}

}  // namespace
}  // namespace rvfakt::posting
