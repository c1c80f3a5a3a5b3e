// The imports of RVEASY and RVUNI: each layout's lines read strictly; expenses, balances and
// internal transactions written through the one import path (claimed, one transaction, removed
// after the commit, refused when imported before); "Avbryt" and a failure at the commit leave the
// tables and the file as they were; two processes claiming one file.

#include <sys/wait.h>
#include <unistd.h>

#include "core/assignments/rules/line_store.h"
#include "core/handover/start_token.h"
#include "exchange/balance_claim.h"
#include "exchange/imports/imports.h"
#include "exchange/tests/exchange_office.h"
#include "invoicing/journal/import_path.h"
#include "runtime/base/ini.h"
#include "runtime/base/launcher.h"
#include "runtime/base/paths.h"
#include "runtime/base/picture.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/storage/exportunit.h"
#include "runtime/storage/folderfile.h"
#include "runtime/storage/tests/test_tables.h"

namespace rvexchange::testing {
namespace {

using rvfakt::ImportEnd;

// An RVEASY expense line: year, period, date, amount (14, right-aligned), assignment (6), text
// (12), voucher (9), VAT flag.
std::string easyLine(const char* date, const char* amount, const char* assignment, const char* text, const char* voucher,
                     const char* vat) {
    char line[80];
    std::snprintf(line, sizeof line, "%.4s%.2s%-8s%14s%-6s%-12s%-9s%s", date, date + 4, date, amount, assignment, text, voucher, vat);
    return line;
}
std::string uniLine(const char* date, const char* amount, const char* assignment, const char* text, const char* voucher) {
    char line[80];
    std::snprintf(line, sizeof line, "%.4s%.2s%-8s%14s%-10s%-12s%-9s", date, date + 4, date, amount, assignment, text, voucher);
    return line;
}

// An amount with its two decimals.
std::string shown(const rv::Dec& d) { return rvfakt::trimmedField(rv::format(d, "@n-_14.2")); }

class Imports : public Exchange {
public:
    Imports() {
        office();
        addRow(ARTKART, [] {
            ART.ARTSNR = 90;
            ART.ARTBRUDD = 3;
        });
        addRow(ARTKART, [] {
            ART.ARTSNR = 91;
            ART.ARTBRUDD = 4;
        });
        addRow(ARTKART, [] {
            ART.ARTSNR = 10;
            ART.ARTBRUDD = 2;
            ART.ARTSPRIS = *rv::Dec::parse("800.00");
        });
        {
            rvint::TableUse use{OPPDRAG};
            OPPDRAG.clearRecord();
            OPP.OPPDRAGNR = rv::Dec(5001);
            EXPECT_EQ(OPPDRAG.table().get(OPPDRAG_Fields::OPPDRAG_KEY), 0);
            OPP.OPPANSVAR = 12;
            EXPECT_EQ(OPPDRAG.table().put(), 0);
        }
        firm([] {
            OPL.UTLEGGART = 90;
            OPL.UTLEGGARTMVA = 91;
        });
        EXCHANGE.PATHNAVN = fs::absolute("ut").string() + "/";
    }
    static std::string file(const std::string& name) { return fs::absolute("ut/" + name).string(); }
    static void write(const std::string& name, const std::vector<std::string>& lines) {
        std::ofstream out(file(name), std::ios::binary);
        for (const std::string& l : lines) out << l << "\r\n";
    }
    // The lines as stored: "assignment/employee/customer/kind/area/hours/amount/text|long text".
    static std::vector<std::string> lines() {
        std::vector<std::string> out;
        rvint::TableUse use{TRAKART, TRANTEXT};
        TRAKART.table().set(TRAKART_Fields::KEY_ID);
        while (TRAKART.table().next() == 0)
            out.push_back(TRA.TRAOPPDRAG.value().toString() + "/" + std::to_string(TRA.TRAANSATTNR) + "/" +
                          std::to_string(TRA.TRAKUNDE) + "/" + std::to_string(TRA.TRAARBART) + "/" +
                          std::to_string(TRA.TRABRUDD) + "/" + shown(TRA.TRATIMER) + "/" +
                          shown(TRA.TRABELOP) + "/" + TRA.TRATXT.clip() + "|" +
                          rvtimelines::storedLongText(TRA.ID));
        return out;
    }
    FileImport expenses(const std::string& name, ExpenseLayout layout) {
        FileImport f;
        run([&] { f = importExpenses(file(name), layout); });
        return f;
    }
};

TEST(ImportLayouts, ExpenseLinesAreReadStrictly) {
    const struct Case {
        std::string line;
        ExpenseLayout layout;
        const char* why;  // "" read
        const char* amount;
        int64_t assignment;
        char vat;
    } cases[] = {
        {easyLine("20240315", "1250.50", "5001", "Reise", "V1", "0"), ExpenseLayout::Easy, "", "1250.50", 5001, '0'},
        {easyLine("20240315", "-12,5", "5001", "Reise", "V1", "1"), ExpenseLayout::Easy, "", "-12.50", 5001, '1'},
        {easyLine("20240315", "12.5a", "5001", "Reise", "V1", "0"), ExpenseLayout::Easy, "beløpet \"12.5a\" er ikke et tall", "", 0, ' '},
        {easyLine("20240315", "1 250", "5001", "Reise", "V1", "0"), ExpenseLayout::Easy, "beløpet \"1 250\" er ikke et tall", "", 0, ' '},
        {easyLine("2024031 ", "10.00", "5001", "Reise", "V1", "0"), ExpenseLayout::Easy, "datoen \"2024031 \" er ugyldig", "", 0, ' '},
        {easyLine("20240230", "10.00", "5001", "Reise", "V1", "0"), ExpenseLayout::Easy, "datoen \"20240230\" er ugyldig", "", 0, ' '},
        {easyLine("20240315", "10.00", "50x1", "Reise", "V1", "0"), ExpenseLayout::Easy, "oppdragsnummeret \"50x1\" er ikke et tall", "", 0, ' '},
        {easyLine("20240315", "10.00", "0", "Reise", "V1", "2"), ExpenseLayout::Easy, "", "10.00", 0, '2'},
        {"2024031520240315", ExpenseLayout::Easy, "for kort", "", 0, ' '},
        {uniLine("20240315", "99.90", "123456789", "Porto", "U7"), ExpenseLayout::Uni, "", "99.90", 123456789, ' '},
        {uniLine("20240315", "99.901", "5001", "Porto", "U7"), ExpenseLayout::Uni, "beløpet \"99.901\" er ikke et tall", "", 0, ' '},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ExpenseLine l;
        EXPECT_EQ(readExpenseLine(c.line, c.layout, l), c.why);
        if (*c.why == 0) {
            EXPECT_EQ(l.amount, *rv::Dec::parse(c.amount));
            EXPECT_EQ(l.assignment, c.assignment);
            EXPECT_EQ(l.vat, c.vat);
            EXPECT_EQ(l.date, rv::makeDate(15, 3, 2024));
            EXPECT_EQ(l.period, 3);
        }
    }
    ExpenseLine l;
    ASSERT_EQ(readExpenseLine(uniLine("20240315", "99.90", "5001", "Porto", "U7"), ExpenseLayout::Uni, l), "");
    EXPECT_EQ(l.text, "Porto");
    EXPECT_EQ(l.voucher, "U7");
}

TEST(ImportLayouts, BalanceLinesAreReadStrictly) {
    const struct Case {
        const char* line;
        const char* why;
        long customer;
        const char* balance;
        const char* funds;
    } cases[] = {
        {"  1001       1500.00        -20.50", "", 1001, "1500.00", "-20.50"},
        {"1001         1500.00           0,5", "", 1001, "1500.00", "0.50"},
        {"  10a1       1500.00        -20.50", "kundenummeret \"10a1\" er ikke et tall", 0, "", ""},
        {"  1001       15OO.00        -20.50", "saldoen eller klientmidlene er ikke et beløp", 0, "", ""},
        {"  1001       1500.00              ", "saldoen eller klientmidlene er ikke et beløp", 0, "", ""},
        {"  1001", "for kort", 0, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        BalanceLine b;
        EXPECT_EQ(readBalanceLine(c.line, b), c.why);
        if (*c.why == 0) {
            EXPECT_EQ(b.customer, c.customer);
            EXPECT_EQ(b.balance, *rv::Dec::parse(c.balance));
            EXPECT_EQ(b.funds, *rv::Dec::parse(c.funds));
        }
    }
}

// A type-7 voucher head (assignment 21-26, day, month, year at 34-39) and type-2 lines (activity
// 21-27, quantity 87-95).
std::string head(const char* assignment, const char* ddmmyy) {
    std::string l(40, ' ');
    l[12] = '7';
    l.replace(20, 6, std::string(assignment) + std::string(6 - std::strlen(assignment), ' '));
    l.replace(33, 6, ddmmyy);
    return l;
}
std::string quantity(const char* activity, const char* q) {
    std::string l(95, ' ');
    l[12] = '2';
    l.replace(20, std::strlen(activity), activity);
    l.replace(95 - std::strlen(q), std::strlen(q), q);
    return l;
}

// Three lines of activity 10 (1, 2 and 0.5) under one voucher give one sum of 3.5; a voucher head
// between them splits them; another activity closes the sum.
TEST(ImportLayouts, VoucherQuantitiesAreSummedPerActivity) {
    std::vector<std::string> bad;
    const std::vector<VoucherSum> one =
        voucherSums({head("5001", "150324"), quantity("10", "1"), quantity("10", "2"), quantity("10", "0.5")}, bad);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].quantity, *rv::Dec::parse("3.5"));
    EXPECT_EQ(one[0].activity, 10);
    EXPECT_EQ(one[0].assignment, 5001);
    EXPECT_EQ(one[0].date, rv::makeDate(15, 3, 2024));
    const std::vector<VoucherSum> split = voucherSums({head("5001", "150324"), quantity("10", "1"), head("5002", "160324"),
                                                       quantity("10", "2"), quantity("11", "0.5"), quantity("10", "4")},
                                                      bad);
    ASSERT_EQ(split.size(), 4u);
    EXPECT_EQ(split[0].quantity, rv::Dec(1));
    EXPECT_EQ(split[1].quantity, rv::Dec(2));
    EXPECT_EQ(split[1].assignment, 5002);
    EXPECT_EQ(split[2].activity, 11);
    EXPECT_EQ(split[3].quantity, rv::Dec(4));
    EXPECT_TRUE(bad.empty());
    voucherSums({head("5001", "310224"), quantity("1x", "1")}, bad);
    EXPECT_EQ(bad, (std::vector<std::string>{"Linje 1: bilagsdatoen \"310224\" er ugyldig",
                                             "Linje 2: aktiviteten eller antallet er ikke et tall"}));
}

TEST(ImportLayouts, TheInternalFolderIsTheExportFoldersNeighbourKf) {
    EXPECT_EQ(internalFolder("/srv/easy/01/EXPORT01.TXT"), "/srv/easy/kf/");
    EXPECT_EQ(internalFolder("/srv/easy/001/EXPORT01.TXT"), "");
    EXPECT_EQ(internalFolder("/srv/easy/01/EXPORT1.TXT"), "");
}

// VAT flags 0, 1 and 2, an assignment that does not exist and assignment 0: three lines written
// through the line store with their voucher in the long text, two skipped and named; the file is
// removed and its second delivery refused, naming the first.
TEST_F(Imports, RveasysExpensesAreWrittenOnceAndTheRestNamed) {
    const std::vector<std::string> content{
        easyLine("20240315", "100.00", "5001", "Reise", "V1", "0"), easyLine("20240316", "200.00", "5001", "Hotell", "V2", "1"),
        easyLine("20240317", "300.00", "5001", "Annet", "V3", "2"), easyLine("20240318", "400.00", "5999", "Borte", "V4", "0"),
        easyLine("20240319", "500.00", "0", "Null", "V5", "0")};
    write("Utl12.txt", content);
    const FileImport f = expenses("Utl12.txt", ExpenseLayout::Easy);
    EXPECT_EQ(f.outcome.end, ImportEnd::Imported);
    EXPECT_EQ(f.written, 3);
    EXPECT_EQ(f.skipped, (std::vector<std::string>{"Linje 4: oppdrag/sak nr 5999 finnes ikke i Revikon",
                                                    "Linje 5: Transaksjon med oppdrag/sak 0, avvises"}));
    EXPECT_EQ(lines(), (std::vector<std::string>{"5001/12/1001/90/3/1.00/100.00/Reise|Bilagsnummer : V1",
                                                  "5001/12/1001/91/3/1.00/200.00/Hotell|Bilagsnummer : V2",
                                                  "5001/12/1001/0/3/1.00/300.00/Annet|Bilagsnummer : V3"}));
    EXPECT_FALSE(fs::exists(file("Utl12.txt")));
    // The same file once more: refused, naming the first import, and given back.
    write("Utl12.txt", content);
    const FileImport again = expenses("Utl12.txt", ExpenseLayout::Easy);
    EXPECT_EQ(again.outcome.end, ImportEnd::Repeated);
    EXPECT_EQ(again.outcome.earlier.rfind("Utl12.txt ", 0), 0u) << again.outcome.earlier;
    EXPECT_EQ(lines().size(), 3u);
    EXPECT_TRUE(fs::exists(file("Utl12.txt")));
    // The procedure tells it.
    const std::vector<std::string> told = run(EASY_UTLEGG);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("er importert før (Utl12.txt "), std::string::npos) << told[0];
}

// One bad line, "Avbryt", a failure at the commit: nothing written, the file as it was, and a
// missing file told.
TEST_F(Imports, NothingIsWrittenUnlessTheWholeFileCommits) {
    const std::vector<std::string> good{uniLine("20240315", "99.90", "5001", "Porto", "U7"),
                                        uniLine("20240316", "10.00", "5001", "Kopi", "U8")};
    std::vector<std::string> bad = good;
    bad.push_back(uniLine("20240316", "1O.00", "5001", "Kopi", "U9"));
    write("utlegg_tmp.txt", bad);
    const std::string before = readFile(file("utlegg_tmp.txt"));
    FileImport f = expenses("utlegg_tmp.txt", ExpenseLayout::Uni);
    EXPECT_EQ(f.outcome.end, ImportEnd::BadLines);
    EXPECT_EQ(f.outcome.bad, (std::vector<std::string>{"Linje 3: beløpet \"1O.00\" er ikke et tall"}));
    EXPECT_TRUE(lines().empty());
    EXPECT_EQ(readFile(file("utlegg_tmp.txt")), before);

    write("utlegg_tmp.txt", good);
    const std::string goodBytes = readFile(file("utlegg_tmp.txt"));
    rv::setFault("import.commit", rv::FaultAction::Fail);
    f = expenses("utlegg_tmp.txt", ExpenseLayout::Uni);
    rv::clearFaults();
    EXPECT_EQ(f.outcome.end, ImportEnd::Failed);
    EXPECT_TRUE(lines().empty());
    EXPECT_EQ(readFile(file("utlegg_tmp.txt")), goodBytes);
    {
        rvint::TableUse use{rvtimelines::TRASERIE, rvfakt::IMPFILER};
        EXPECT_EQ(rvfakt::IMPFILER.records(), 0);
    }

    {
        rv::ui::Robot r;
        std::atomic<bool> ended = false;
        r.start([&] {
            f = importExpenses(file("utlegg_tmp.txt"), ExpenseLayout::Uni);
            ended = true;
        });
        auto progress = r.window("Importerer utlegg....");
        ASSERT_TRUE(progress.ok()) << r.lastError();
        progress.press("Avbryt");
        for (int i = 0; i < 100 && !ended; ++i) r.advanceClock(10);
        r.settle();
        ASSERT_TRUE(ended);
    }
    EXPECT_EQ(f.outcome.end, ImportEnd::Cancelled);
    EXPECT_TRUE(lines().empty());
    EXPECT_EQ(readFile(file("utlegg_tmp.txt")), goodBytes);

    GLO.EXT_Filnavn = file("utlegg_tmp.txt");
    EXPECT_TRUE(run(UNI_UTLEGG).empty());
    EXPECT_EQ(lines(), (std::vector<std::string>{"5001/12/1001/90/3/1.00/99.90/Porto|Bilagsnummer: U7",
                                                  "5001/12/1001/90/3/1.00/10.00/Kopi|Bilagsnummer: U8"}));
    EXPECT_FALSE(fs::exists(file("utlegg_tmp.txt")));
    EXPECT_EQ(run(UNI_UTLEGG), (std::vector<std::string>{"Ingen utlegg å importere (importfil finnes ikke)"}));
}

// An expense file whose import was killed, before or after its commit, with a new file under its
// name before the next run (the accounting system found the name free): the lines of both are
// written, each once, the killed one's claim never superseded by the new file (its lines add, they
// are in no other file); the next run without a new file finds nothing. No claimed file and no
// pending step is left, and the database is sound. A claim of another host's process is left to
// that host, untouched.
TEST_F(Imports, AnExpenseFileKilledInItsImportIsImportedOnceBesideANewOne) {
    const std::string otherHost = file("Utl12.txt") + ".rv-utlegg-annen-maskin." + std::to_string(999999);
    std::ofstream(otherHost, std::ios::binary) << easyLine("20240301", "1.00", "5001", "Annen", "X1", "0") << "\r\n";
    const struct Case {
        const char* point;
        bool committed;
    } cases[] = {{"import.read", false}, {"import.rows", false}, {"import.commit", false},
                 {"storage.committed", true}, {"import.committed", true}, {"steps.remove", true}};
    std::vector<std::string> written;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.point);
        const std::string amount = std::to_string(100 + ++n) + ".00", voucher = "V" + std::to_string(n);
        write("Utl12.txt", {easyLine("20240315", amount.c_str(), "5001", "Killed", voucher.c_str(), "0")});
        rv::storage::closeThreadStorage();
        rv::storage::testing::Child child([&](rv::storage::testing::Child&) {
            rv::setFault(c.point, rv::FaultAction::Kill);
            expenses("Utl12.txt", ExpenseLayout::Easy);
        });
        EXPECT_EQ(child.wait(), -1) << "killed";
        if (c.committed) written.push_back("5001/12/1001/90/3/1.00/" + amount + "/Killed|Bilagsnummer : " + voucher);
        EXPECT_EQ(lines(), written) << "whole or nothing";

        write("Utl12.txt", {easyLine("20240316", amount.c_str(), "5001", "New", voucher.c_str(), "0")});
        EXPECT_EQ(expenses("Utl12.txt", ExpenseLayout::Easy).outcome.end, ImportEnd::Imported);
        written.push_back("5001/12/1001/90/3/1.00/" + amount + "/New|Bilagsnummer : " + voucher);
        EXPECT_EQ(lines(), written);
        // The killed import's claim waited for the name to be free: the next run brings it.
        const FileImport next = expenses("Utl12.txt", ExpenseLayout::Easy);
        EXPECT_EQ(next.outcome.end, c.committed ? ImportEnd::Missing : ImportEnd::Imported);
        if (!c.committed) written.push_back("5001/12/1001/90/3/1.00/" + amount + "/Killed|Bilagsnummer : " + voucher);
        EXPECT_EQ(lines(), written);
        EXPECT_EQ(expenses("Utl12.txt", ExpenseLayout::Easy).outcome.end, ImportEnd::Missing);

        EXPECT_EQ(rv::storage::finishPendingWrites(""), 0);
        EXPECT_EQ(rv::storage::pendingFileSteps(""), 0);
        for (const auto& e : fs::directory_iterator("ut")) {
            if (e.path().filename() != fs::path(otherHost).filename()) {
                EXPECT_NE(e.path().filename().string().rfind("Utl12.txt", 0), 0u) << "left: " << e.path();
            }
        }
        rv::storage::closeThreadStorage();
        if (!rv::storage::testing::onPostgres()) {
            std::string problem;
            EXPECT_EQ(rv::storage::checkDatabaseFile(rv::storage::kDatabaseFile, problem), 0) << problem;
        }
    }
    EXPECT_EQ(readFile(otherHost), easyLine("20240301", "1.00", "5001", "Annen", "X1", "0") + "\r\n");
}

// Two processes claim one file at once: exactly one gets it.
TEST(ImportClaim, OfTwoProcessesOneGetsTheFile) {
    const std::string native = fs::absolute("claimed.txt").string();
    for (int round = 0; round < 5; ++round) {
        std::ofstream(native) << "x\n";
        int go[2];
        ASSERT_EQ(::pipe(go), 0);
        pid_t children[2];
        for (pid_t& child : children) {
            child = ::fork();
            if (child == 0) {
                char c;
                ::close(go[1]);
                if (::read(go[0], &c, 1) != 1) ::_exit(3);
                std::string claimed;
                ::_exit(rvfakt::claimFile(native, ".rv-test-", claimed) == 0 ? 0 : 1);
            }
        }
        ::close(go[0]);
        EXPECT_EQ(::write(go[1], "gg", 2), 2);  // both children go at once
        ::close(go[1]);
        int got = 0;
        for (const pid_t child : children) {
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status));
            if (WEXITSTATUS(status) == 0) ++got;
        }
        EXPECT_EQ(got, 1);
        EXPECT_FALSE(fs::exists(native));
        for (const pid_t child : children) fs::remove(native + rvfakt::claimMarker(".rv-test-") + std::to_string(child));
        for (const auto& e : fs::directory_iterator(fs::path(native).parent_path()))
            EXPECT_NE(e.path().filename().string().rfind("claimed.txt", 0), 0u) << "left: " << e.path();
    }
}

// Balances onto the customer card: in an office with one series per employee only the chosen
// person's customers; a customer that does not exist passed over.
TEST_F(Imports, BalancesReachTheChosenPersonsCustomers) {
    {
        rvint::TableUse use{KUNKART};
        KUNKART.clearRecord();
        KUN.KUNDENUMMER = 1002;
        ASSERT_EQ(KUNKART.table().get(KUNKART_Fields::KUNDENR_KEY), 0);
        KUN.KUNANSVAR = 13;
        ASSERT_EQ(KUNKART.table().put(), 0);
    }
    const std::vector<std::string> content{"  1001       1500.00        -20.50", "  1002        700.00         30.00",
                                           "  9999          1.00          1.00"};
    auto balances = [] {
        std::string out;
        rvint::TableUse use{KUNKART};
        for (long n : {1001, 1002}) {
            KUNKART.clearRecord();
            KUN.KUNDENUMMER = static_cast<int32_t>(n);
            EXPECT_EQ(KUNKART.table().get(KUNKART_Fields::KUNDENR_KEY), 0);
            out += std::to_string(n) + ":" + shown(KUN.KUNKLISAL) + "/" + shown(KUN.KUNKLIMID) + "/" +
                   (KUN.KUNKLIDATO == rv::today() ? "i dag" : "før") + " ";
        }
        return out;
    };
    firm([] { OPL.ANSATTSERIE = "1"; });
    EXCHANGE.VALGTANSATT = 12;
    write("oki_tmp.txt", content);
    GLO.EXT_Filnavn = file("oki_tmp.txt");
    EXPECT_TRUE(run(UNI_SALDI).empty());
    EXPECT_EQ(balances(), "1001:1500.00/-20.50/i dag 1002:0.00/0.00/før ");
    EXPECT_FALSE(fs::exists(file("oki_tmp.txt")));

    firm([] { OPL.ANSATTSERIE = "0"; });
    write("OkInfo1.txt", {content[1]});
    GLO.OpenFileName = file("OkInfo1.txt");
    EXPECT_TRUE(run(EASY_OKINFO).empty());
    EXPECT_EQ(balances(), "1001:1500.00/-20.50/i dag 1002:700.00/30.00/i dag ");
    GLO.OpenFileName = "";
    EXPECT_EQ(run(EASY_OKINFO), (std::vector<std::string>{" Finner ikke importfilen for klientmidler  "}));
}

// RevSaldo.exe as the tests start it: it leaves `contents` as the firm's balance file; with `kill`,
// the import that follows is killed at that fault point (armed only now: the Start commits before).
struct BalanceProgram : rv::Launcher {
    std::string contents;
    const char* kill = nullptr;
    rv::RunResult run(const std::string&, const std::vector<std::string>& args, bool) override {
        std::ofstream(Imports::file("Oki" + args.at(0) + ".txt"), std::ios::binary) << contents;
        if (kill) rv::setFault(kill, rv::FaultAction::Kill);
        return {};
    }
};

std::atomic<int32_t> claimClockNow{1};
ClaimClock steppedClaimClock() {
    return {[] { return claimClockNow.load(); }, [](int hundredths) { claimClockNow += hundredths; }};
}

// RVEASY started as from RV-FAKT, only "Hent inn øk.info" on and "&Start" pressed once: the
// balance program leaves `contents`, the frame waits for it to let go of the file, and EASY_OKINFO
// imports it. The messages shown.
std::vector<std::string> startBalances(const std::string& contents, const char* kill = nullptr) {
    rv::putIni("Programs", "RevSaldo.exe", "/opt/easy/RevSaldo", rv::joinPath(rv::windowsFolder(), "programs.ini"));
    BalanceProgram program;
    program.contents = contents;
    program.kill = kill;
    rv::setOutsideLauncher(&program);
    setClaimClock(steppedClaimClock);
    const std::vector<std::string> told = startAndRun(Program::Easy, [](rv::ui::Robot::WindowRef& w) {
        w.tick(EXCHANGE.OVKUN, false).tick(EXCHANGE.OVOPPDR, false).tick(EXCHANGE.FAKTINFO, false);
        rv::RuntimeLock::Hold lock;
        EXCHANGE.VELGOKINFO = 1;  // RVEASY's window hides its check
    });
    setClaimClock(nullptr);
    rv::setOutsideLauncher(nullptr);
    return told;
}

// RVEASY's balance step killed at each step of its import, then (or not) the start of a program,
// and the next Start, whose balance program leaves newer balances: the balances are the killed
// import's or as before (whole or nothing), then the newer ones; the balance program's file is
// claimed once, by the import, so no claimed file is left, nor a pending step, and the database is
// sound.
TEST_F(Imports, RveasysBalanceStepKilledAtAnyStepLeavesNoClaimBehind) {
    auto balance = [] {
        rvint::TableUse use{KUNKART};
        KUNKART.clearRecord();
        KUN.KUNDENUMMER = 1001;
        EXPECT_EQ(KUNKART.table().get(KUNKART_Fields::KUNDENR_KEY), 0);
        return shown(KUN.KUNKLISAL);
    };
    auto contents = [](int amount) {
        char line[40];
        std::snprintf(line, sizeof line, "  1001%11d.00%14s\r\n", amount, "0.00");
        return std::string(line);
    };
    const char* const points[] = {"import.claim",      "import.read",      "import.rows",  "steps.row",     "import.commit",
                                  "storage.committed", "import.committed", "steps.remove", "export.carried"};
    int amount = 100;
    for (const bool byStart : {false, true}) {
        bool committed = false;
        for (const char* point : points) {
            SCOPED_TRACE(std::string(point) + (byStart ? ", then the start" : ", then the next Start"));
            committed = committed || std::string_view(point) == "storage.committed";
            const std::string before = balance();
            const int killed = ++amount, next = ++amount;
            rv::storage::closeThreadStorage();
            rv::storage::testing::Child child([&](rv::storage::testing::Child&) { startBalances(contents(killed), point); });
            EXPECT_EQ(child.wait(), -1) << "killed";
            EXPECT_EQ(balance(), committed ? std::to_string(killed) + ".00" : before) << "whole or nothing";
            if (byStart) {
                EXPECT_EQ(rv::storage::finishPendingWrites(""), 0);
            }
            EXPECT_EQ(startBalances(contents(next)), std::vector<std::string>{});
            EXPECT_EQ(balance(), std::to_string(next) + ".00");
            for (const auto& e : fs::directory_iterator("ut"))
                EXPECT_EQ(e.path().filename().string().rfind("Ok", 0), std::string::npos) << "left: " << e.path();
            EXPECT_EQ(rv::storage::finishPendingWrites(""), 0);
            EXPECT_EQ(rv::storage::pendingFileSteps(""), 0);
            rv::storage::closeThreadStorage();
            if (!rv::storage::testing::onPostgres()) {
                std::string problem;
                EXPECT_EQ(rv::storage::checkDatabaseFile(rv::storage::kDatabaseFile, problem), 0) << problem;
            }
        }
    }
}

// RVUNI started as from RV-FAKT, no export, its expenses and balances ticked, "&Start" pressed
// once and "&Fortsett" answered to the wait for UNI's program (in `folder`): the other messages.
std::vector<std::string> startUni(const std::string& folder) {
    rv::putIni("OKO", "UniMExecute", folder + "/UniM", GLO.SystemINI.clip());
    rv::RecordingLauncher launcher;
    rv::setOutsideLauncher(&launcher);
    const std::vector<std::string> told = startAndRun(
        Program::Uni,
        [](rv::ui::Robot::WindowRef& w) {
            w.tick(EXCHANGE.OVKUN, false).tick(EXCHANGE.OVOPPDR, false).tick(EXCHANGE.FAKTINFO, false);
            w.tick(EXCHANGE.VELGUTLEGG, true).tick(EXCHANGE.VELGOKINFO, true);
        },
        [](const std::string& text) { return text.rfind("Fortsett", 0) == 0 ? 1 : -1; });
    rv::setOutsideLauncher(nullptr);
    return told;
}

// The files UNI's program leaves are imported where they lie, each claimed by its import and
// removed with its rows; a Start killed after the claim of the expenses, before they were read,
// leaves that claim, and the next Start takes it back and imports it although UNI left no new
// file. Nothing is left in UNI's folder.
TEST_F(Imports, UnisFilesAreClaimedByTheirImportsWhereUnisProgramLeavesThem) {
    const std::string uni = fs::absolute("uni").string();
    fs::create_directories(uni);
    auto put = [&](const char* name, const std::vector<std::string>& lines) {
        std::ofstream out(uni + "/" + name, std::ios::binary);
        for (const std::string& l : lines) out << l << "\r\n";
    };
    auto balance = [] {
        rvint::TableUse use{KUNKART};
        KUNKART.clearRecord();
        KUN.KUNDENUMMER = 1001;
        EXPECT_EQ(KUNKART.table().get(KUNKART_Fields::KUNDENR_KEY), 0);
        return shown(KUN.KUNKLISAL);
    };
    put("UTLFFF.TXT", {uniLine("20240315", "99.90", "5001", "Porto", "U7")});
    put("OKIFFF.TXT", {"  1001        250.00          0.00"});
    EXPECT_EQ(startUni(uni), std::vector<std::string>{});
    EXPECT_EQ(lines(), (std::vector<std::string>{"5001/12/1001/90/3/1.00/99.90/Porto|Bilagsnummer: U7"}));
    EXPECT_EQ(balance(), "250.00");
    EXPECT_TRUE(fs::is_empty(uni));

    put("UTLFFF.TXT", {uniLine("20240316", "10.00", "5001", "Kopi", "U8")});
    rv::storage::closeThreadStorage();
    rv::storage::testing::Child child([&](rv::storage::testing::Child&) {
        rv::setFault("import.read", rv::FaultAction::Kill);
        startUni(uni);
    });
    EXPECT_EQ(child.wait(), -1) << "killed";
    EXPECT_EQ(lines().size(), 1u);
    EXPECT_EQ(startUni(uni), std::vector<std::string>{"Ingen saldi å importere (importfil finnes ikke)"});
    EXPECT_EQ(lines(), (std::vector<std::string>{"5001/12/1001/90/3/1.00/99.90/Porto|Bilagsnummer: U7",
                                                  "5001/12/1001/90/3/1.00/10.00/Kopi|Bilagsnummer: U8"}));
    EXPECT_TRUE(fs::is_empty(uni));
    EXPECT_EQ(startUni(uni), (std::vector<std::string>{"Ingen utlegg å importere (importfil finnes ikke)",
                                                        "Ingen saldi å importere (importfil finnes ikke)"}));
}

// The internal transactions of kf/KFT1201.TXT and 02: priced time lines per voucher and activity;
// each file removed after its commit.
TEST_F(Imports, InternalTransactionsBecomePricedTimeLines) {
    fs::create_directories("kf");
    fs::create_directories("01");
    EXCHANGE.EKSPFILNAVN = fs::absolute("01/EXPORT01.TXT").string();
    EXPECT_EQ(run(EASY_INTERNTRANS), (std::vector<std::string>{" Finner ingen transer å importere  "}));
    auto put = [](const char* name, const std::vector<std::string>& lines) {
        std::ofstream out(fs::absolute(std::string("kf/") + name).string(), std::ios::binary);
        for (const std::string& l : lines) out << l << "\r\n";
    };
    put("KFT1201.TXT", {head("5001", "150324"), quantity("10", "1"), quantity("10", "2"), quantity("10", "0.5")});
    put("KFT1202.TXT", {head("5002", "160324"), quantity("10", "1"), head("5999", "160324"), quantity("10", "1")});
    const std::vector<std::string> told = run(EASY_INTERNTRANS);
    EXPECT_EQ(told, (std::vector<std::string>{" Disse linjene er ikke importert:|Linje 4: oppdrag/sak nr 5999 finnes ikke i Revikon"}));
    EXPECT_EQ(lines(), (std::vector<std::string>{"5001/12/1001/10/2/3.50/2800.00/Overf.Easy|",
                                                  "5002/0/1001/10/2/1.00/800.00/Overf.Easy|"}));
    EXPECT_FALSE(fs::exists("kf/KFT1201.TXT"));
    EXPECT_FALSE(fs::exists("kf/KFT1202.TXT"));
    EXCHANGE.EKSPFILNAVN = fs::absolute("abc/EXPORT01.TXT").string();
    EXPECT_EQ(run(EASY_INTERNTRANS).size(), 1u);  // "abc" is not a folder of two characters
}

}  // namespace
}  // namespace rvexchange::testing
