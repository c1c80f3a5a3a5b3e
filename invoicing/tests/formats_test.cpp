// The accounting formats on the journal driver: per format a run over one office, byte for byte
// against golden files written from the formats' record tables (with and without a rounding
// account and departments, with and without the registers); a second run that sends nothing and a
// resend that repeats the postings; the notes told before writing; a number too wide for its
// field; the formats' rules as one table; the postings balancing over random journals; the example
// lines of the formats.

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "invoicing/kid/kid.h"
#include "invoicing/tests/transfer_office.h"
#include "invoicing/journal/journal.h"
#include "runtime/base/faults.h"
#include "runtime/base/dates.h"
#include "runtime/storage/lineformat.h"

namespace rvfakt {
namespace {

using namespace rvfakt::testing;
using rv::Dec;

// The start of the question that lists the notes; the answer functions and the tests tell it from
// the resend question by this.
const char* kNotes = "Merk før overføringen:";

// The office of the golden files: the Standard office with a customer whose name holds ",", and
// ";", a counterparty, and journal 7 with a rounding case each way (1250.40, 1249.60, 112.50
// rounding up a half), a credit note marked "NEI", a 0.40 invoice at 12.5 %, a zero line, a line
// sent before and a second period; journal 8 is not sent.
struct FormatOffice : FreshOffice {
    // These settings are global and outlive the office. The tests build a new office for each
    // case, so without this one case's rounding, departments or firm number would reach the next.
    ~FormatOffice() override {
        GLOP.F.KONTOAVR = 0;
        GLOP.F.BRUKAVD = "";
        GLOP.F.FIRMANREASY = 0;
    }
    // Call this before firm() and before any rows of a test's own. Assignment 5005 belongs to
    // customer 9999, who is not in the register.
    void build() {
        customers({{1001, "Ås Bygg AS", "Vanlig", 0, "987654321"},
                   {1002, "Kari Nordmann", "", 2, "", "01017012345"},
                   {1003, "Kontakt Person", "Kontakt", 0},
                   {1004, "Sendt Før AS", "Vanlig", 1},
                   {45, "Berg, Dahl; Partnere", "Vanlig", 0}});
        assignments({{5001, 1001, "Årsoppgjør 2024", 0, 12, 7, 15000, 0},
                     {5002, 1002, "Skattemelding", 2, 12, 0, 0, 2500},
                     {5003, 1003, "Kontaktsak", 0, 12, 0, 0, 0},
                     {5004, 1004, "Sendt sak", 1, 12, 0, 0, 0},
                     {5005, 9999, "Uten kunde", 0, 3, 0, 0, 0},
                     {5006, 45, "Rådgivning", 0, 5, 0, 0, 0}});
        // With VAT, invoice 301 is 1250.00 + 0.40 + 0.00 = 1250.40, 303 is 999.68 * 1.25 =
        // 1249.60, 304 is 0.45 and 305 is 112.50. Invoice 300 is the line already marked as sent.
        history({{7, 300, 1001, 5001, 10, "100.00", "250", 3000, "Ja"},
                 {7, 301, 1001, 5001, 10, "1000.00", "250", 3000, "Nei"},
                 {7, 301, 1001, 5001, 11, "0.40", "NEI", 2950, "Nei"},
                 {7, 301, 1001, 5001, 12, "0.00", "250", 2900, "Nei"},
                 {7, 302, 1002, 5002, 10, "-500.00", "0", 3000, "NEI"},
                 {7, 303, 45, 5006, 10, "999.68", "250", 3000, "Nei"},
                 {7, 304, 1002, 5002, 10, "0.40", "125", 3000, "Nei"},
                 {7, 305, 1001, 5001, 10, "100.00", "125", 3000, "Nei", "04"},
                 {8, 306, 1001, 5001, 10, "50.00", "250", 3000, "Nei"}});
        rvframe::testing::addRow(MOTPART, [] {
            MOT.NUMMER = 1;
            MOT.OPPDRAG = 5001;
            MOT.KUNDE = 1001;
            MOT.NAVN = "Motpart AS";
            MOT.SORT = "MOTPART";
            MOT.ORGNR = "912345678";
            MOT.TELEFON = "22 00 00 00";
            MOT.EMAIL = "post@motpart.no";
            MOT.ADRESSE = "Gata 1";
            MOT.POSTNRMOT = "0150";
            MOT.POSTSTEDMOT = "Oslo";
            MOT.ADVOKATFIRMA = "Advokat & Co";
            MOT.ADVOKAT = "Ola Advokat";
            MOT.POSTNRADV = "0151";
            MOT.POSTSTEDADV = "Oslo";
        });
    }
    // The firm's switches and the window's choices of one run.
    void firm(const char* system, bool rounding, bool registers) {
        // The parameter hides the member of the same name, hence `this->`.
        this->system = system;
        GLOP.F.KONTOAVR = rounding ? 7740 : 0;
        // Departments follow the rounding switch, so each golden file has both or neither.
        GLOP.F.BRUKAVD = rounding ? "1" : "0";
        // One digit, so a KID with room for three digits of firm number can be made; the test of
        // the notes puts in 1234 instead.
        GLOP.F.FIRMANREASY = 7;
        TRANSFER.TESTNAVN = registers ? "Ja" : "Nei";
        TRANSFER.OVERFBER = registers ? 1 : 0;
    }
};

// No to the resend question, yes to the notes.
int resendNo(const std::string& text) {
    return text.rfind(kNotes, 0) == 0 ? rv::ui::button::Yes : rv::ui::button::No;
}
// Says yes to the notes as well, so a resend in a format that has notes goes through.
int resendYes(const std::string&) { return rv::ui::button::Yes; }

// Splits at LF only, so a CR stays at the end of each line. A final line end adds no empty line.
std::vector<std::string> linesOf(const std::string& bytes) {
    std::vector<std::string> out;
    std::istringstream in(bytes);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

struct GoldenCase {
    const char* system;
    const char* golden;
    bool rounding;   // rounding account 7740 and departments on
    bool registers;  // customers and assignments too
    const char* note;  // what the notes name ("" none)
};
// The notes follow the separators of the format. The name of customer 45 holds both "," and ";":
// VismaGlobal and Rubicon note it on invoice 303, Navision only when the customer register is
// sent, and formats without separators not at all.
const GoldenCase kGolden[] = {
    {"Completo", "completo.golden", true, true, ""},
    {"Completo", "completo_plain.golden", false, false, ""},
    {"VismaGlobal", "vismaglobal.golden", true, false, "Faktura 303: \"Berg, Dahl; Partnere\" skrives med blank for skilletegnet"},
    {"VismaGlobal", "vismaglobal_plain.golden", false, false, "Faktura 303: \"Berg, Dahl; Partnere\""},
    {"Rubicon", "rubicon.golden", true, false, "Faktura 303: \"Berg, Dahl; Partnere\""},
    {"Rubicon", "rubicon_plain.golden", false, false, "Faktura 303: \"Berg, Dahl; Partnere\""},
    {"Nav1", "navision.golden", true, true, "Kunde 45: \"Berg, Dahl; Partnere\" skrives med blank for skilletegnet"},
    {"Nav1", "navision_plain.golden", false, false, ""},
    {"DI", "di.golden", true, true, ""},
    {"DI", "di_plain.golden", false, false, ""},
    {"FACTS", "facts.golden", true, true, ""},
    {"FACTS", "facts_plain.golden", false, false, ""},
};

TEST_F(Transfer, EveryFormatEqualsItsGoldenFileAndASecondRunSendsNoPosting) {
    for (const GoldenCase& c : kGolden) {
        SCOPED_TRACE(c.golden);
        // A new office for each case, so the marks and the file of one format do not reach the
        // next.
        FormatOffice office;
        office.build();
        office.firm(c.system, c.rounding, c.registers);
        ExportRun::Outcome outcome;
        const std::vector<std::string> shown = office.start(resendNo, &outcome);
        EXPECT_EQ(outcome, ExportRun::Done);
        ASSERT_GE(shown.size(), 1u);
        // Just invoice 300 is marked before the first run, hence one line and the singular text.
        EXPECT_EQ(shown[0], "Journal 7 har 1 linje som er overført før.|Vil du sende den på nytt?");
        if (*c.note) {
            ASSERT_EQ(shown.size(), 2u);
            // The notes come second, after the resend question.
            EXPECT_EQ(shown[1].rfind(kNotes, 0), 0u) << shown[1];
            EXPECT_NE(shown[1].find(c.note), std::string::npos) << shown[1];
        } else {
            EXPECT_EQ(shown.size(), 1u) << shown.back();
        }
        const std::string first = golden(c.golden);
        // An ASSERT, since the rest of the case takes these bytes as the start of the file after
        // the second run.
        ASSERT_EQ(readFile(target()), first);
        // The zero line stays "Nei" where zero lines are skipped (DI, Navision), else "Ja".
        const bool zeroSkipped = std::string(c.system) == "DI" || std::string(c.system) == "Nav1";
        const std::string marks = office.marks();
        EXPECT_NE(marks.find(std::string("301/12:") + (zeroSkipped ? "Nei" : "Ja")), std::string::npos) << marks;
        // Invoice 302 was marked "NEI" in capitals and must count as not sent. Invoice 306 belongs
        // to journal 8 and keeps its "Nei".
        EXPECT_NE(marks.find("302/10:Ja 303/10:Ja 304/10:Ja 305/10:Ja 306/10:Nei"), std::string::npos) << marks;

        // Again: no posting; the registers go again where they carry no tag (Completo, FACTS).
        office.start(resendNo, &outcome);
        // A run adds to the end of the file, so what follows the first run's bytes is the second
        // run's output.
        const std::string again = readFile(target()).substr(first.size());
        for (const std::string& line : linesOf(again)) {
            const char type = line.empty() ? ' ' : line[0];
            // These are the first characters allowed for register lines. A posting of DI or
            // Navision starts with "3" and would fail here, as would an empty line, which is read
            // as a blank.
            EXPECT_TRUE(type == '8' || type == '9' || type == 'M' || type == 'A' || type == '1' || type == '2') << line;
        }
        // Here the flag serves a second purpose: the two systems that skip zero lines, DI and
        // Navision, are also the two whose registers are not sent again.
        if (!c.registers || zeroSkipped) {
            EXPECT_EQ(outcome, ExportRun::Nothing);
        }
    }
}

TEST_F(Transfer, AResendRepeatsTheCustomerPostingsAndKeepsTheMarks) {
    FormatOffice office;
    office.build();
    office.firm("VismaGlobal", true, false);
    office.start(resendNo);
    const std::string first = readFile(target());
    const std::string marks = office.marks();
    ExportRun::Outcome outcome;
    const std::vector<std::string> shown = office.start(resendYes, &outcome);
    EXPECT_EQ(outcome, ExportRun::Done);
    ASSERT_FALSE(shown.empty());
    // The first run marked seven lines, the zero line among them because VismaGlobal does not skip
    // it. With invoice 300 that makes eight.
    EXPECT_EQ(shown[0], "Journal 7 har 8 linjer som er overført før.|Vil du sende dem på nytt?");
    const std::vector<std::string> resent = linesOf(readFile(target()).substr(first.size()));
    // A set, because the order is not compared. The resend also holds invoice 300, which the first
    // run left out, so it may have lines that are not in the first.
    const std::set<std::string> have(resent.begin(), resent.end());
    for (const std::string& line : linesOf(first))
        if (line.find("\"UTG.FAKT REVIKON") != std::string::npos) {
            EXPECT_TRUE(have.count(line)) << line;
        }
    // All eight lines were marked already, so sending them again changes no mark.
    EXPECT_EQ(office.marks(), marks);
}

TEST_F(Transfer, TheNotesLetTheUserStopBeforeAnythingIsWritten) {
    struct Case {
        const char* system;
        std::function<void(FormatOffice&)> add;
        // Everything between the heading and the closing question, with "|" before each note. The
        // whole text is compared, so the order of the notes counts too.
        const char* notes;
    };
    const Case cases[] = {
        {"VismaGlobal",
         [](FormatOffice& o) { o.history({{7, 307, 8888, 5001, 10, "10.00", "0", 3000, "Nei"}}); },
         "|Faktura 303: \"Berg, Dahl; Partnere\" skrives med blank for skilletegnet"
         "|Kunde 8888 finnes ikke (faktura 307): navn og adresse blir blanke"},
        {"Rubicon", [](FormatOffice&) { GLOP.F.FIRMANREASY = 1234; },
         "|Faktura 301 får ingen KID: firmanummeret 1234 har mer enn 3 siffer"
         "|Faktura 303 får ingen KID: firmanummeret 1234 har mer enn 3 siffer"
         "|Faktura 305 får ingen KID: firmanummeret 1234 har mer enn 3 siffer"
         "|Faktura 303: \"Berg, Dahl; Partnere\" skrives med blank for skilletegnet"},
    };
    for (const Case& c : cases) {
        FormatOffice office;
        office.build();
        office.firm(c.system, false, false);
        // Comes after firm(), which sets the firm number to 7 and would undo the 1234 of the
        // Rubicon case.
        c.add(office);
        const std::string before = office.marks();
        ExportRun::Outcome outcome;
        // "OK" is not the "Yes" that the notes ask for, so the run stops there; on the resend
        // question it leaves invoice 300 out.
        const std::vector<std::string> shown = office.start(nullptr, &outcome);  // every question answered "OK"
        EXPECT_EQ(outcome, ExportRun::Nothing) << c.system;
        ASSERT_EQ(shown.size(), 2u) << c.system;
        EXPECT_EQ(shown[1], std::string(kNotes) + c.notes + "|Vil du overføre likevel?");
        // The file must not exist at all; an empty one would mean that writing had begun.
        EXPECT_FALSE(fs::exists(target()));
        EXPECT_EQ(office.marks(), before);
    }
}

TEST_F(Transfer, ANumberWiderThanItsFieldRefusesTheRun) {
    struct Case {
        const char* system;
        long customer;
        const char* told;
    };
    // Both fields hold 6 characters and the number has 7. Completo is refused already in the
    // customer register, VismaGlobal in a posting.
    const Case cases[] = {
        {"Completo", 1234567, "COX1, felt RESKNR: tallet 1234567 får ikke plass i 6 tegn. Ingenting er overført."},
        {"VismaGlobal", 1234567, "VismaGlobal-postering, felt 3: tallet 1234567 får ikke plass i 6 tegn. Ingenting er overført."},
    };
    for (const Case& c : cases) {
        FormatOffice office;
        office.build();
        office.customers({{c.customer, "Syv Siffer AS", "Vanlig", 0}});
        // The invoice gets the same wide number as the customer, because field 3 of a VismaGlobal
        // posting is the invoice number.
        office.history({{7, static_cast<long>(c.customer), c.customer, 5001, 10, "10.00", "0", 3000, "Nei"}});
        // The registers are on, so that Completo writes the customer record that has the narrow
        // field.
        office.firm(c.system, false, true);
        const std::string before = office.marks();
        ExportRun::Outcome outcome;
        const std::vector<std::string> shown = office.start(resendNo, &outcome);
        EXPECT_EQ(outcome, ExportRun::Refused) << c.system;
        ASSERT_FALSE(shown.empty());
        // The refusal is the last message; the resend question and any notes were answered before
        // it.
        EXPECT_EQ(shown.back(), c.told);
        EXPECT_FALSE(fs::exists(target()));
        EXPECT_EQ(office.marks(), before);
    }
}

TEST_F(Transfer, AFailureOrAvbrytInAFormatLeavesFileAndMarks) {
    FormatOffice office;
    office.build();
    office.firm("DI", true, true);
    const std::string old = "en tidligere overføring\r\n";
    const std::string before = office.marks();
    // A file with earlier contents, since a run adds to it: a failed or cancelled run must leave
    // exactly these bytes.
    writeFile(target(), old);
    // Makes the commit fail, which is after the lines are built, so this shows that neither the
    // file nor the marks change before the commit has succeeded.
    rv::setFault("export.commit", rv::FaultAction::Fail);
    ExportRun::Outcome outcome;
    const std::vector<std::string> shown = office.start(resendNo, &outcome);
    // Faults stay set until they are cleared, and the second half of the test must be stopped by
    // "Avbryt" alone.
    rv::clearFaults();
    EXPECT_EQ(outcome, ExportRun::Failed);
    EXPECT_NE(shown.back().find("Ingenting er overført."), std::string::npos) << shown.back();
    EXPECT_EQ(readFile(target()), old);
    EXPECT_EQ(office.marks(), before);

    // "Avbryt" in the customer postings step: nothing of the registers written before it either.
    rv::ui::Robot r;
    std::atomic<bool> ended = false;
    r.start([&] {
        runTransfer(*transferFormat("DI"));
        ended = true;
    });
    // The clock is moved in small steps until the resend question appears. The register steps run
    // before it, so their lines already exist when the run is cancelled.
    for (int i = 0; i < 1000 && !r.messagePending(); ++i) r.advanceClock(10);
    auto question = r.nextMessage();  // the resend question, as the step begins
    ASSERT_TRUE(question.ok());
    question.answer(rv::ui::button::No);
    auto progress = r.window("Processing Records");
    ASSERT_TRUE(progress.ok());
    // Pressed while the step is under way, after the question has been answered.
    progress.press("Avbryt");
    for (int i = 0; i < 100 && !ended; ++i) r.advanceClock(10);
    r.settle();
    EXPECT_TRUE(ended);
    EXPECT_EQ(readFile(target()), old);
    EXPECT_EQ(office.marks(), before);
}

// ---- the driver without tables

TEST(JournalRules, EachFormatHasTheRulesOfItsLayout) {
    using R = JournalRules::Rounding;
    using K = rvkid::KidFormat;
    // The values expected of each format. `name` finds the format and `system` is the code the
    // firm record holds; they differ for Navision, which is "Nav1".
    struct Case {
        const char* name;
        const char* system;
        R rounding;
        bool zeroInvoices, perLine, skipZero;
        bool kid;
        // The width the KID is filled to; 0 where it is written without filling or where the
        // format has none.
        int kidWidth;
        K kidRow;  // the row of the system's KIDs, the one its giro prints
        const char* separators;
    };
    const Case cases[] = {
        {"Completo", "Completo", R::AtClose, false, true, false, false, 0, K::None, ""},
        {"VismaGlobal", "VismaGlobal", R::AtClose, true, false, false, true, 25, K::VismaGlobal, ",\""},
        {"Rubicon", "Rubicon", R::AtClose, true, false, false, true, 25, K::Rubicon, ",\""},
        {"Navision", "Nav1", R::OnLastLine, false, false, true, true, 0, K::Facts, ";"},
        {"DI", "DI", R::AtClose, false, false, true, true, 15, K::Facts, ""},
        {"FACTS", "FACTS", R::OnLastLine, false, false, false, true, 15, K::Facts, ""},
    };
    for (const Case& c : cases) {
        const JournalFormat* f = journalFormat(c.name);
        // An ASSERT, as the pointer is dereferenced on the lines that follow.
        ASSERT_NE(f, nullptr) << c.name;
        EXPECT_EQ(f->rules.rounding, c.rounding) << c.name;
        EXPECT_EQ(f->rules.zeroInvoices, c.zeroInvoices) << c.name;
        EXPECT_EQ(f->rules.ledgerPerLine, c.perLine) << c.name;
        EXPECT_EQ(f->rules.skipZeroLines, c.skipZero) << c.name;
        EXPECT_STREQ(f->system, c.system) << c.name;
        EXPECT_EQ(f->rules.kid, c.kid) << c.name;
        EXPECT_EQ(f->rules.kidWidth, c.kidWidth) << c.name;
        EXPECT_EQ(rvkid::kidFormatFor(f->system), c.kidRow) << c.name;
        EXPECT_STREQ(f->separators, c.separators) << c.name;
    }
    // Standard is a transfer format too, but it does not run on the journal rules, so the lookup
    // gives null.
    EXPECT_EQ(journalFormat("Standard"), nullptr);
}

// A line of journal 7 for customer 45 in period 03 of 2024. Fields not set here keep the defaults
// of JournalLine. `amount` is before VAT and `rate` is in percent, not a VAT code.
JournalLine line(int invoice, const char* amount, const char* rate, int account = 3000) {
    JournalLine l;
    l.journal = 7;
    l.invoice = invoice;
    l.customer = 45;
    l.account = account;
    l.amount = *Dec::parse(amount);
    l.rate = *Dec::parse(rate);
    l.year = "2024";
    l.period = "03";
    return l;
}

TEST(JournalRules, TheRoundingCasesOfEachRule) {
    struct Case {
        const char* format;
        std::vector<JournalLine> lines;
        std::vector<std::string> amounts;  // the customer postings, then the rounding posting
    };
    // A rounding posting carries the sum of what rounding took away. In DI, 0.40 becomes 0.00 and
    // 1249.60 becomes 1250.00; the differences 0.40 and -0.40 cancel, so there are two amounts and
    // no third.
    const Case cases[] = {
        // 0.40: Completo and DI write it as 0; Navision and FACTS leave it out; VismaGlobal writes
        // it and an invoice of zero; differences that cancel out give no rounding posting
        {"DI", {line(1, "0.40", "0"), line(2, "1249.60", "0")}, {"0.00", "1250.00"}},
        {"Completo", {line(1, "0.40", "0"), line(2, "1249.60", "0")}, {"0.00", "1250.00"}},
        {"FACTS", {line(1, "0.40", "0"), line(2, "1249.60", "0")}, {"1250.00"}},
        {"Navision", {line(1, "0.40", "0"), line(2, "1249.60", "0")}, {"1250.00"}},
        {"VismaGlobal", {line(1, "0.40", "0"), line(2, "0", "0")}, {"0.00", "0.00", "0.40"}},
        // halves away from zero, and a last invoice that is rounded too
        {"FACTS", {line(1, "1250.50", "0"), line(2, "-1250.50", "0")}, {"1251.00", "-1251.00"}},
        {"DI", {line(1, "1250.40", "0")}, {"1250.00", "0.40"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> got;
        // Account 7740 turns rounding on; any number other than 0 would do.
        for (const Posting& p : customerPostings(journalFormat(c.format)->rules, c.lines, 7740))
            got.push_back(p.amount.toFixed(2));
        EXPECT_EQ(got, c.amounts) << c.format;
    }
    // No rounding account: nothing rounded, no rounding posting.
    std::vector<std::string> got;
    // The same invoice as in the last case above, which there gave 1250.00 and 0.40.
    for (const Posting& p : customerPostings(journalFormat("DI")->rules, {line(1, "1250.40", "0")}, 0))
        got.push_back(p.amount.toFixed(2));
    EXPECT_EQ(got, std::vector<std::string>{"1250.40"});
}

// In every format the customer postings and the rounding posting equal the ledger postings with the
// sign reversed, over random journals (invoices of 1-4 lines, rates 0, 12.5, 15 and 25 %, amounts
// with øre, credit notes and zero lines, rounding on and off).
TEST(JournalRules, EveryFormatBalancesOverRandomJournals) {
    // A fixed seed, so a failing round comes back when the test is run again.
    std::mt19937 random(41);
    const char* rates[] = {"0", "12.5", "15", "25"};
    for (int round = 0; round < 300; ++round) {
        std::vector<JournalLine> byInvoice;
        const int invoices = 1 + static_cast<int>(random() % 6);
        for (int i = 0; i < invoices; ++i) {
            const int lines = 1 + static_cast<int>(random() % 4);
            for (int k = 0; k < lines; ++k) {
                // In øre, from -1000.00 to 3000.00, so about a quarter of the lines are negative
                // and some invoices become credit notes.
                const long units = static_cast<long>(random() % 400001) - 100000;
                const std::string amount = random() % 7 == 0 ? "0" : Dec::fromUnits(units, 2).toFixed(2);
                // The accounts are 3000, 3010 and 3020, so that lines of different invoices meet
                // on one account.
                byInvoice.push_back(line(100 + i, amount.c_str(), rates[random() % 4], 3000 + static_cast<int>(random() % 3) * 10));
            }
        }
        std::vector<JournalLine> byAccount = byInvoice;
        // customerPostings takes the lines grouped by invoice and ledgerPostings takes them
        // grouped by account. The stable sort keeps the invoice order within an account.
        std::stable_sort(byAccount.begin(), byAccount.end(),
                         [](const JournalLine& a, const JournalLine& b) { return a.account < b.account; });
        for (const char* name : {"Completo", "VismaGlobal", "Rubicon", "Navision", "DI", "FACTS"}) {
            const JournalRules& rules = journalFormat(name)->rules;
            // 0 turns rounding off. With 7740 the balance holds only if the rounding posting takes
            // up every difference.
            for (long account : {0L, 7740L}) {
                Dec sum;
                for (const Posting& p : customerPostings(rules, byInvoice, account)) sum += p.amount;
                // Ledger postings have the opposite sign: an invoice of 1250.00 gives the customer
                // 1250.00 and the ledger -1250.00. Rounding each part of an invoice on its own
                // could break this balance.
                for (const Posting& p : ledgerPostings(rules, byAccount)) sum += p.amount;
                ASSERT_TRUE(sum.isZero()) << name << " round " << round << " account " << account << ": " << sum.toFixed(2);
            }
        }
    }
}

// The example lines of the formats, built by their writers.
TEST(JournalRules, TheExampleLinesOfTheFormats) {
    // One line of 1000.00 at 25 %, so 1250.00 to pay. The period is "3" without a leading zero, to
    // show how each format writes it.
    JournalLine l = line(123, "1000.00", "25");
    l.journal = 17;
    l.assignment = 1001;
    l.period = "3";
    l.year = "2004";
    l.date = rv::makeDate(31, 12, 2004);
    l.due = rv::makeDate(14, 1, 2005);
    // There is no office here, so the global settings the writers may use are set by hand.
    GLOP.F.BRUKAVD = "0";
    GLOP.F.KONTOAVR = 0;
    GLOP.F.FIRMANREASY = 7;
    // Clears the customer record, so that nothing read by an earlier test can get into the lines.
    rvdb::KUNKART.table().clearRecord();
    // Goes the way of a real run: lines to postings by the rules of the format, then the first
    // posting through the format's own writer. It returns a value, so EXPECT can be used in it but
    // not ASSERT.
    auto lineOf = [&](const char* format, Posting::Kind kind) {
        const JournalFormat* f = journalFormat(format);
        // Stands in for the driver's KID lookup, with the firm number fixed at 7. The system code
        // picks the kind of KID.
        auto kidOf = [&](const JournalLine& x, const Dec& toPay) {
            const std::string invoice = std::to_string(x.invoice);
            rvkid::KidNumbers n;
            n.invoice = invoice;
            n.customer = x.customer;
            n.firm = 7;
            return rvkid::invoiceKid({f->system}, toPay, n).text;
        };
        const std::vector<Posting> postings =
            kind == Posting::Customer ? customerPostings(f->rules, {l}, 0, kidOf) : ledgerPostings(f->rules, {l});
        rv::storage::LineBuilder b(*f->posting);
        f->write(b, postings.at(0));
        // The builder refuses a value that does not fit its field; an empty refusal means that
        // every field fitted.
        EXPECT_EQ(b.refusal(), "");
        return b.text();
    };
    // The KID holds invoice 123 as 00000123, customer 45 as 000045 and a closing digit, 15 digits
    // in all. The amount has a decimal comma.
    EXPECT_EQ(lineOf("Navision", Posting::Customer), "3;17;2004;3;123;45;1001;20041231;20050114;1250,00;45;;;000001230000456");
    // The ledger side leaves invoice, customer, assignment and KID empty, and shows the reversed
    // sign and account 3000.
    EXPECT_EQ(lineOf("Navision", Posting::Ledger), "3;17;2004;3;;;;20041231;20050114;-1250,00;3000;1;;");

    const std::string visma = lineOf("VismaGlobal", Posting::Customer);
    std::vector<std::string> f;
    std::stringstream in(visma);
    for (std::string s; std::getline(in, s, ',');) f.push_back(s);
    // An ASSERT, because the checks below index into the fields. The commas can be counted only
    // because no name with a comma is in the line.
    ASSERT_EQ(f.size(), 46u);
    EXPECT_EQ(f[2], "000123");
    EXPECT_EQ(f[8], "000045");
    EXPECT_EQ(f[9], "000000");
    EXPECT_EQ(f[14], "00000001250.00");
    // Customer 45, invoice 123 and a last digit, filled with blanks to the KID width of 25.
    EXPECT_EQ(f[19], "\"451231                   \"");
    const std::string ledger = lineOf("VismaGlobal", Posting::Ledger);
    // The accounts change places: the customer's is zeros and 003000 follows it. The amount has no
    // minus sign, though the posting is -1250.00.
    EXPECT_NE(ledger.find(",000000,003000,01,000,000000.0000,00000000000.00,00000001250.00,"), std::string::npos) << ledger;

    const std::string rubicon = lineOf("Rubicon", Posting::Customer);
    // Period 3 of 2004 is written as its first day, 010304, and the invoice date 31.12.2004 as
    // 311204.
    EXPECT_EQ(rubicon.substr(0, 30), "45,010304,123,311204,150,\"UTG.");
    // This KID has the firm as 007 and the invoice as 00000123, followed by the customer. It has
    // 22 digits, so three blanks fill it to 25.
    EXPECT_NE(rubicon.find(",45,0,0,0,0,0,1250.00,0,140105,0,0,\"9007000001230000000451   \","), std::string::npos)
        << rubicon;
    const std::string di = lineOf("DI", Posting::Customer);
    // Fixed columns without separators: numbers such as 17, 123 and 45 stand to the left in their
    // fields and the amount to the right, so it runs straight into the 45 that follows. A changed
    // width would move everything after it.
    EXPECT_EQ(di, "317     20043 123   45    1001      2004123120050114    1250,0045         000001230000456");
}

}  // namespace
}  // namespace rvfakt
