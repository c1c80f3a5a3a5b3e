// The open postings of a customer in the accounting system's file: the fields at their positions,
// lines over the 65000-byte blocks, the two accounts, the assignment filter, zero amounts, dates
// that are none; the two windows with their titles, labels and totals; a missing file told with
// its path and never made.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/auxiliaries/auxiliaries.h"
#include "core/auxiliaries/open_postings.h"
#include "core/auxiliaries/tests/auxiliaries_office.h"
#include "runtime/base/dates.h"
#include "runtime/base/paths.h"

namespace rvauxiliaries::testing {
namespace {

rv::Dec dec(const char* text) { return rv::Dec::parse(text).value(); }

// A line of the file with its fields at their positions (1-based), blanks between them.
std::string line(long account, const char* date, long invoice, const char* amount, const char* due = "20240331", long assignment = 0) {
    std::string s(260, ' ');
    auto put = [&](size_t from, size_t width, const std::string& text) { s.replace(from - 1 + width - text.size(), text.size(), text); };
    put(5, 6, std::to_string(account));
    put(11, 8, date);
    put(19, 9, std::to_string(invoice));
    put(122, 14, amount);
    put(162, 8, due);
    if (assignment != 0) put(245, 6, std::to_string(assignment));
    return s;
}

class OpenPostingsTest : public AuxiliariesTest {
protected:
    std::string file = rv::joinPath(rv::workingFolder(), "dki12d1.txt");
    void write(const std::string& text) {
        FILE* out = std::fopen(rv::nativePath(file).c_str(), "wb");
        ASSERT_NE(out, nullptr);
        std::fwrite(text.data(), 1, text.size(), out);
        std::fclose(out);
    }
    static std::vector<std::string> of(const std::vector<OpenPosting>& list) {
        std::vector<std::string> out;
        for (const OpenPosting& p : list) out.push_back(std::to_string(p.invoice) + " " + p.amount.toString());
        return out;
    }
};

TEST(OpenPostingLine, FieldsAtTheirPositions) {
    const OpenPosting p = parseOpenPosting(line(100, "20240215", 4711, "-1234.50", "20240315", 60));
    EXPECT_EQ(p.account, 100);
    EXPECT_EQ(p.date, rv::makeDate(15, 2, 2024));
    EXPECT_EQ(p.invoice, 4711);
    EXPECT_EQ(p.amount, dec("-1234.50"));
    EXPECT_EQ(p.due, rv::makeDate(15, 3, 2024));
    EXPECT_EQ(p.assignment, 60);
    // No valid date, and a line that ends before the amount: 0.
    EXPECT_EQ(parseOpenPosting(line(100, "20241315", 1, "1.00", "2024")).date, 0);
    EXPECT_EQ(parseOpenPosting(line(100, "20241315", 1, "1.00", "2024")).due, 0);
    EXPECT_EQ(parseOpenPosting(line(100, "20240101", 1, "1.00").substr(0, 40)).amount, rv::Dec(0));
}

// Customer 100: account 100 in the first list, 102 in the second, 101 nowhere; a zero amount left
// out; posting-date order. One line runs over the first 65000-byte block, the CR LF of another
// over the second; text after the last CR LF is no line.
TEST_F(OpenPostingsTest, TheCustomersTwoAccountsOverTheBlocks) {
    std::string text = line(100, "20240301", 1, "300.00") + "\r\n" + line(101, "20240101", 2, "999.00") + "\r\n" +
                       line(102, "20240201", 3, "20.00") + "\r\n" + line(100, "20240101", 4, "0.00") + "\r\n";
    // Lines of another account, then a blank one, up to the byte `at`.
    auto padTo = [&](size_t at) {
        const std::string filler = line(55, "20240101", 9, "1.00") + "\r\n";
        while (text.size() + filler.size() + 2 < at) text += filler;
        text += std::string(at - text.size() - 2, ' ') + "\r\n";
    };
    padTo(65000 - 130);
    text += line(100, "20240115", 5, "150.25") + "\r\n";  // over the first block's end
    padTo(130000 - 1 - 260);
    text += line(102, "20240105", 6, "-5.00") + "\r";  // its CR the block's last byte, its LF the next one's first
    ASSERT_EQ(text.size(), 130000u);
    text += "\n" + line(100, "20240102", 7, "10.00");  // no CR LF: not a line
    write(text);
    OpenPostings p;
    ASSERT_EQ(readOpenPostings(file, 100, std::nullopt, p), 0);
    EXPECT_EQ(of(p.first), (std::vector<std::string>{"5 150.25", "1 300"}));
    EXPECT_EQ(of(p.second), (std::vector<std::string>{"6 -5", "3 20"}));
    EXPECT_EQ(p.firstTotal, dec("450.25"));
    EXPECT_EQ(p.secondTotal, dec("15.00"));
}

// The assignment's view takes only its lines; the customer's all of them.
TEST_F(OpenPostingsTest, TheAssignmentFilter) {
    write(line(100, "20240101", 1, "10.00", "20240131", 60) + "\r\n" + line(100, "20240101", 2, "20.00", "20240131", 61) + "\r\n" +
          line(100, "20240101", 3, "30.00") + "\r\n");
    OpenPostings p;
    ASSERT_EQ(readOpenPostings(file, 100, 60L, p), 0);
    EXPECT_EQ(of(p.first), std::vector<std::string>{"1 10"});
    ASSERT_EQ(readOpenPostings(file, 100, std::nullopt, p), 0);
    EXPECT_EQ(p.first.size(), 3u);
}

// The windows: the customer's title and labels, the firm number, both lists with their totals;
// the assignment's with the office's term; "SAK" gives the client labels; IKKE_NULL_KNR_EASY only
// the first list. The hand-over is cleared but the file's name.
TEST_F(OpenPostingsTest, TheWindowsOfTheCustomerAndTheAssignment) {
    addRow(KUNKART, [] { KUN.KUNDENUMMER = 100, KUN.KUNDENAVN = "Fjellbakken AS", KUN.KUNANSVAR = 20; });
    addRow(OPPDRAG, [] { OPP.OPPDRAGNR = 60, OPP.OPPDRKND = 100, OPP.OPPANSVAR = 20; });
    write(line(100, "20240215", 11, "1234.50", "20240315", 60) + "\r\n" + line(102, "20240110", 12, "-200.00", "20240210", 61) + "\r\n");
    auto run = [&](void (*procedure)(), const char* name, long firstOnly) {
        r.start([=, this] {
            GLO.TMP_ID = 100;
            GLO.TMP_ID_3 = 60;
            GLO.TMP_S40 = name;
            GLO.TMP_ID_1 = firstOnly;
            GLO.TMP_ID_2 = 12;
            GLO.BinFil1Navn = file;
            procedure();
        });
    };
    GLO.Beoppdrag = "&Oppdrag";
    run(KUNPMPBROWSE, "Fjellbakken AS", 0);
    auto w = r.window("Åpne poster for Fjellbakken AS");
    ASSERT_TRUE(w.ok()) << r.lastError() << r.openWindows().size();
    EXPECT_TRUE(w.visible("Kundeposteringer:"));
    EXPECT_TRUE(w.visible("Firmanr. InfoEasy: 12"));
    EXPECT_TRUE(w.visible("Leverandørposteringer:"));
    EXPECT_EQ(w.cells(w.findKind(ControlKind::List, 1), 0), V{"15.02.2024"});
    EXPECT_EQ(w.cells(w.findKind(ControlKind::List, 1), 1), V{"11"});
    EXPECT_EQ(w.cells(w.findKind(ControlKind::List, 1), 2), V{"15.03.2024"});
    EXPECT_EQ(w.cells(w.findKind(ControlKind::List, 1), 3), V{"1.234,50"});
    EXPECT_EQ(w.cells(w.findKind(ControlKind::List, 2), 3), V{"-200,00"});
    {
        rv::RuntimeLock::Hold lock;
        EXPECT_EQ(trimmed(w.findKind(ControlKind::Entry, 1)->shown()), "1.234,50");
        EXPECT_EQ(trimmed(w.findKind(ControlKind::Entry, 2)->shown()), "-200,00");
    }
    EXPECT_EQ(GLO.TMP_ID, 0);
    EXPECT_EQ(GLO.TMP_S40.clip(), "");
    EXPECT_EQ(GLO.TMP_ID_2, 0);
    EXPECT_EQ(GLO.BinFil1Navn.clip(), file) << "the name stays";
    w.close();
    r.settle();

    run(OPPPMPBROWSE, "FJELL - Arv", 1);
    w = r.window("Poster for Oppdrag : FJELL - Arv");
    ASSERT_TRUE(w.ok()) << r.lastError();
    EXPECT_TRUE(w.visible("Kundeposteringer :"));
    EXPECT_FALSE(w.visible("Leverandørposteringer:"));
    EXPECT_EQ(w.cells(w.findKind(ControlKind::List, 1), 1), V{"11"});
    EXPECT_EQ(GLO.TMP_ID_3, 0);
    w.close();
    r.settle();

    GLO.Beoppdrag = "Sak";
    run(OPPPMPBROWSE, "FJELL - Arv", 0);
    w = r.window("Poster for Sak : FJELL - Arv");
    ASSERT_TRUE(w.ok()) << r.lastError();
    EXPECT_TRUE(w.visible("Klientposteringer :"));
    EXPECT_TRUE(w.visible("Klientansvar :"));
    EXPECT_TRUE(w.cells(w.findKind(ControlKind::List, 2), 0).empty()) << "the second account's posting is another assignment's";
    w.close();
    r.settle();
    GLO.Beoppdrag.clear();
}

// A missing file is told with its path and not made, so that it never reads as nothing owed.
TEST_F(OpenPostingsTest, AMissingFileIsToldAndNotMade) {
    addRow(KUNKART, [] { KUN.KUNDENUMMER = 100, KUN.KUNANSVAR = 20; });
    const std::string missing = rv::joinPath(rv::workingFolder(), "easy\\dkig3d1.txt");
    OpenPostings p;
    EXPECT_EQ(readOpenPostings(missing, 100, std::nullopt, p), rv::err::FileNotFound);
    r.start([&] {
        GLO.TMP_ID = 100;
        GLO.BinFil1Navn = missing;
        KUNPMPBROWSE();
    });
    EXPECT_EQ(answer(r, {button::Ok}), (std::vector<Told>{{"MELDING", "Filen med åpne poster finnes ikke:|" + missing}}));
    r.settle();
    EXPECT_TRUE(r.openWindows().empty());
    EXPECT_FALSE(rv::fileExists(missing));
    EXPECT_FALSE(rv::fileExists(rv::joinPath(rv::workingFolder(), "dkig3d1.txt")));
}

}  // namespace
}  // namespace rvauxiliaries::testing
