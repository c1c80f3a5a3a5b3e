// Check digits and KIDs: MOD10 and MOD11 over their edge cases, every row of the KID table with
// its length, the proof print's text, numbers that do not fit, the accounting exports' KIDs, and
// when an invoice has one.

#include "invoicing/kid/kid.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

namespace rvkid {
namespace {

TEST(CheckDigits, Mod10AndMod11) {
    const struct {
        const char* digits;
        char mod10, mod11;
    } cases[] = {
        {"123450", '9', '1'},          // the amount control digit of 1234,50
        {"00", '0', '0'},              // a sum of 0: 10 is written 0, 11 is written 0
        {"45107", '0', '-'},           // MOD11 remainder 1: "-"
        {"14", '1', '0'},              // MOD11 remainder 0: "0"
        {"900700000123000000045", '1', '2'},
        {"00000123000045", '5', '6'},  // weighted sum 38, remainder 5
        {"59", '6', '0'},              // 9*2 = 18 counts 1 + 8
    };
    for (const auto& c : cases) {
        EXPECT_EQ(mod10(c.digits), c.mod10) << c.digits;
        EXPECT_EQ(mod11(c.digits), c.mod11) << c.digits;
    }
    // A blank or a letter counts 0 and keeps its weight.
    EXPECT_EQ(mod10("    4501001"), mod10("00004501001"));
    EXPECT_EQ(mod10("45 7"), mod10("4507"));
    EXPECT_EQ(mod11("45KLADD"), mod11("4500000"));
    EXPECT_NE(mod10("4 57"), mod10("457"));  // the blank took a weight
}

TEST(Kids, EveryRowOfTheTable) {
    KidNumbers n;
    n.invoice = "1001";
    n.customer = 45;
    n.client = 12;
    n.easyFirm = 7;
    n.easyGroup = 3;
    n.firm = 8;
    const struct {
        const char* system;
        bool sg, shortKid;
        KidFormat format;
        std::string body;
        Check check;
    } rows[] = {
        {"Uni", true, false, KidFormat::SgFactoring, "9001200001001" "00", Check::Mod10},
        {"EasyRegn", false, true, KidFormat::EasyRegnShort, "000001001" "000045" "007", Check::Mod10},
        {"EasyRegn", false, false, KidFormat::EasyRegn, "000001001" "000045" "03" "007" "20", Check::Mod10},
        {"Rubicon", false, false, KidFormat::Rubicon, "9" "008" "00001001" "000000045", Check::Mod10},
        {"FACTS", false, false, KidFormat::Facts, "00001001" "000045", Check::Mod11},
        // DI and Navision print what their exports send: the FACTS row.
        {"DI", false, false, KidFormat::Facts, "00001001" "000045", Check::Mod11},
        {"Nav1", false, false, KidFormat::Facts, "00001001" "000045", Check::Mod11},
        {"Visma", false, false, KidFormat::Visma, "000045" "01001", Check::Mod10},
        {"Scenario", false, false, KidFormat::Scenario, "00000045" "00001001", Check::Mod10},
        {"VismaGlobal", false, false, KidFormat::VismaGlobal, "451001", Check::Mod11},
    };
    const size_t lengths[] = {16, 19, 23, 22, 15, 15, 15, 12, 17, 7};
    for (size_t i = 0; i < std::size(rows); ++i) {
        const auto& r = rows[i];
        const KidFormat f = kidFormatFor(r.system, r.sg, r.shortKid);
        EXPECT_EQ(f, r.format) << r.system;
        const Kid k = kidFor(f, n);
        EXPECT_EQ(k.text, r.body + (r.check == Check::Mod10 ? mod10(r.body) : mod11(r.body))) << r.system;
        EXPECT_EQ(k.text.size(), lengths[i]) << r.system;
        EXPECT_EQ(k.overflow, "");
    }
    // The table holds one row per format, the SG row first, and every system is in one row only.
    EXPECT_EQ(kidRows().front().format, KidFormat::SgFactoring);
    EXPECT_EQ(kidRows().size(), 8u);
    std::set<std::pair<std::string_view, bool>> seen;
    for (const KidRow& row : kidRows())
        for (std::string_view system : row.systems)
            EXPECT_TRUE(seen.insert({system, row.shortForm}).second) << system;
}

TEST(Kids, SystemsWithoutKid) {
    // Compared as stored: a blank system is not the settings window's default "EasyRegn".
    for (const char* system : {"", "   ", "Uni", "Standard", "easyregn", "EasyRegn2", "Visma Business"})
        EXPECT_EQ(kidFormatFor(system), KidFormat::None) << '"' << system << '"';
    EXPECT_EQ(kidFormatFor("Visma               "), KidFormat::Visma);  // the stored field's blanks
    EXPECT_EQ(kidFor(KidFormat::None, {}).text, "");
}

TEST(Kids, VismaPadsTheCustomerWithZerosAndKeepsTheCheckDigit) {
    const Kid k = kidFor(KidFormat::Visma, {.invoice = "1001", .customer = 45});
    EXPECT_EQ(k.text, "00004501001" + std::string(1, mod10("    4501001")));
    EXPECT_EQ(k.text.find(' '), std::string::npos);
}

TEST(Kids, ProofPrint) {
    // The invoice part of a padded KID is zeros; VismaGlobal carries the text.
    const KidNumbers n{.invoice = "KLADD", .customer = 45, .easyFirm = 7, .easyGroup = 3};
    EXPECT_EQ(kidFor(KidFormat::EasyRegn, n).text.substr(0, 9), "000000000");
    EXPECT_EQ(kidFor(KidFormat::VismaGlobal, n).text, "45KLADD" + std::string(1, mod11("45KLADD")));
}

TEST(Kids, ANumberTooLongGivesNoKidAndSaysWhich) {
    const struct {
        KidFormat format;
        KidNumbers numbers;
        const char* overflow;
    } cases[] = {
        {KidFormat::Visma, {.invoice = "1001", .customer = 1234567}, "kundenummeret 1234567 har mer enn 6 siffer"},
        {KidFormat::Visma, {.invoice = "123456", .customer = 45}, "fakturanummeret 123456 har mer enn 5 siffer"},
        {KidFormat::SgFactoring, {.invoice = "1", .client = 12345}, "klientnummeret 12345 har mer enn 4 siffer"},
        {KidFormat::Rubicon, {.invoice = "1", .customer = 1, .firm = 1000}, "firmanummeret 1000 har mer enn 3 siffer"},
        {KidFormat::EasyRegn, {.invoice = "1", .customer = 1, .easyGroup = 100}, "gruppenummeret 100 har mer enn 2 siffer"},
        {KidFormat::Facts, {.invoice = "1", .customer = -4}, "kundenummeret -4 har mer enn 6 siffer"},
    };
    for (const auto& c : cases) {
        const Kid k = kidFor(c.format, c.numbers);
        EXPECT_EQ(k.text, "");
        EXPECT_EQ(k.overflow, c.overflow);
    }
    // At the width exactly it fits.
    EXPECT_EQ(kidFor(KidFormat::Visma, {.invoice = "99999", .customer = 999999}).text.size(), 12u);
}

TEST(Kids, TheAccountingExportsKids) {
    // VismaGlobal: customer 45, invoice 123 and 107 (remainder 1).
    EXPECT_EQ(kidFor(KidFormat::VismaGlobal, {.invoice = "123", .customer = 45}).text, "451231");
    EXPECT_EQ(kidFor(KidFormat::VismaGlobal, {.invoice = "107", .customer = 45}).text, "45107-");
    // Rubicon: firm 7, invoice 123, customer 45.
    EXPECT_EQ(kidFor(KidFormat::Rubicon, {.invoice = "123", .customer = 45, .firm = 7}).text, "9007000001230000000451");
    // DI, Navision and FACTS exports: invoice 123, customer 45 through the FACTS row.
    EXPECT_EQ(kidFor(KidFormat::Facts, {.invoice = "123", .customer = 45}).text, "000001230000456");
}

// The one KID of an invoice: given when one whole krone or more is to be paid, by the system's row.
TEST(Kids, AnInvoiceHasAKidWhenAKroneOrMoreIsToBePaid) {
    const KidNumbers n{.invoice = "123", .customer = 45, .client = 12};
    const std::string sg = "900120000012300";
    const struct {
        KidSystem office;
        const char* toPay;
        std::string kid;
    } cases[] = {
        {{"VismaGlobal"}, "1250.00", "451231"},
        {{"VismaGlobal"}, "1.00", "451231"},     // a total of 0.50-0.99 rounded up
        {{"VismaGlobal"}, "0.99", ""},
        {{"VismaGlobal"}, "0.00", ""},
        {{"VismaGlobal"}, "-500.00", ""},        // a credit note
        {{"DI"}, "1.00", "000001230000456"},
        {{"Nav1     "}, "1.00", "000001230000456"},
        {{"DI", true}, "1.00", sg + mod10(sg)},  // SG factoring, whatever the system
        {{"Standard"}, "1250.00", ""},
        {{""}, "1250.00", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(invoiceKid(c.office, *rv::Dec::parse(c.toPay), n).text, c.kid) << c.office.system << " " << c.toPay;
    }
}

}  // namespace
}  // namespace rvkid
