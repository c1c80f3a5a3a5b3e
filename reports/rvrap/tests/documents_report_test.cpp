// The created-documents report on one fixture, from its pages and from the PDF: archive codes
// compared as text (and blank ones), each direction, the file-name line, level 1, the date range
// of the window's own, and the records of a document that are missing printed blank.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/frame/tests/office.h"
#include "reports/rvrap/documents/created.h"
#include "reports/rvrap/documents/document_window.h"
#include "reports/rvrap/selection/selection.h"
#include "reports/rvrap/tests/printed_run.h"
#include "rvdb/dictionary.h"
#include "runtime/base/dates.h"
#include "runtime/report/tests/printed.h"

namespace rvrap {
namespace {

using namespace rvdb;
using rvframe::testing::addRow;
using rvframe::testing::Office;
using Lines = std::vector<std::string>;

int32_t docDay(int d, int m, int y) { return rv::makeDate(d, m, y); }

class RapDocumentsReport : public ::testing::Test {
protected:
    RapDocumentsReport() {
        addRow(KUNKART, [] {
            KUN.KUNDENUMMER = 1;
            KUN.KUNDENAVN = "Fjellbakken AS";
        });
        for (auto [n, name] : {std::pair{12, "KN"}, std::pair{14, "PH"}})
            addRow(ANSKART, [&] {
                ANS.ANSATTNR = n;
                ANS.ANSKORTNVN = name;
            });
        addRow(OPPDRAG, [] {
            OPP.OPPDRAGNR = rv::Dec(100);
            OPP.OPPDRAGTXT = "Årsoppgjør";
        });
        for (auto [code, text] : {std::pair{"1", "Korrespondanse"}, std::pair{"10", "Notater"}, std::pair{"19", "Svar"}, std::pair{"2", "Avtaler"}})
            addRow(Kategori, [&] {
                KAT.NUMMER = code;
                KAT.BESKRIVELSE = text;
            });
        struct Doc {
            long nr;
            int32_t date;
            long customer, employee, assignment;
            const char *code, *direction, *text;
        };
        for (const Doc& d : {Doc{1, docDay(10, 6, 2026), 1, 12, 100, "1", "U", "Brev"}, Doc{2, docDay(12, 6, 2026), 0, 0, 0, "", "I", "Uten alt"},
                             Doc{3, docDay(1, 5, 2026), 1, 14, 100, "10", "A", "Notat"}, Doc{4, docDay(1, 4, 2026), 1, 12, 100, "19", "I", "Svar"},
                             Doc{5, docDay(1, 3, 2026), 1, 12, 100, "2", "U", "Avtale"}, Doc{6, docDay(1, 2, 2026), 1, 12, 100, "A1", "U", "Bokstav"},
                             Doc{7, docDay(5, 5, 2026), 9, 77, 999, "5", "I", "Borte"}, Doc{8, docDay(1, 1, 2020), 1, 12, 100, "1", "U", "Gammel"}})
            addRow(DOKFIL, [&] {
                DOK.TELLER = rv::Dec(d.nr);
                DOK.DATO = rv::Dec(d.date);
                DOK.KUNDE = d.customer;
                DOK.ANSATT = d.employee;
                DOK.OPPDRAG = rv::Dec(d.assignment);
                DOK.KATEGORI = d.code;
                DOK.DOKUMENT_KODE = d.direction;
                DOK.BESKRIVELSE = d.text;
                DOK.FILNAVN = std::string("F:\\dok\\") + d.text + ".doc";
                DOK.PROG = "WORD";
            });
        RAP = startValues(docDay(20, 6, 2026));
        RAP.BEKUNDE = "Klient";
        RAP.BEOPPDRAG = "Oppdrag";
        RAP.BEARKIV = "Arkiv";
        RAP.BRUKERNR = 12;
        RAP.NIVA = 2;
        RAP.DOKKODE = "X";
        RAP.SKRIV_FILNAVN = "Nei";
        RAP.ArkivkodeTil = "999";
        // The window's own values as it opens: the last 366 days, first bounds 0.
        DOKRAP = {};
        DOKRAP.DatoFra = docDay(20, 6, 2026) - 366;
        DOKRAP.DatoTil = docDay(20, 6, 2026);
        DOKRAP.ArkivkodeFra = "0";
    }
    // The descriptions of the documents printed, in their order.
    Lines printed() {
        int response = 0;
        bool shown = false;
        const Lines lines = testing::printedLines(p, RAPOPPRETTEDEDOK, response, &shown);
        Lines texts;
        for (const std::string& l : lines)
            if (l.size() > 11 && l[2] == '/' && l[5] == '/') texts.push_back(l.substr(13, l.find(" |", 13) - 13));
        return texts;
    }
    Office office;
    rv::report::testing::Printed p;
};

// Archive codes as text: 10 and 19 lie between 1 and 2, a blank code only from blank, a code of
// letters after 999; each direction; the date range; level 1 the user's own documents.
TEST_F(RapDocumentsReport, TheRangesAndDirections) {
    const struct Case {
        const char* what;
        const char *codeFra, *codeTil, *direction;
        int niva;
        int32_t from;
        Lines want;
    } cases[] = {
        {"all from 0", "0", "999", "X", 2, 0, {"Brev", "Borte", "Notat", "Svar", "Avtale"}},
        {"blank codes too", "", "999", "X", 2, 0, {"Uten alt", "Brev", "Borte", "Notat", "Svar", "Avtale"}},
        {"letters too", "", "ZZZ", "X", 2, 0, {"Uten alt", "Brev", "Borte", "Notat", "Svar", "Avtale", "Bokstav"}},
        {"1 to 2 as text", "1", "2", "X", 2, 0, {"Brev", "Notat", "Svar", "Avtale"}},
        {"incoming", "", "999", "I", 2, 0, {"Uten alt", "Borte", "Svar"}},
        {"outgoing", "", "999", "U", 2, 0, {"Brev", "Avtale"}},
        {"internal", "", "999", "A", 2, 0, {"Notat"}},
        {"level 1", "", "999", "X", 1, 0, {"Brev", "Svar", "Avtale"}},
        {"from May", "0", "999", "X", 2, docDay(1, 5, 2026), {"Brev", "Borte", "Notat"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DOKRAP.ArkivkodeFra = c.codeFra;
        RAP.ArkivkodeTil = c.codeTil;
        RAP.DOKKODE = c.direction;
        RAP.NIVA = static_cast<int16_t>(c.niva);
        if (c.from) DOKRAP.DatoFra = c.from;
        EXPECT_EQ(printed(), c.want);
        DOKRAP.DatoFra = docDay(20, 6, 2026) - 366;
    }
}

// The page: the direction at the right, the headings in the firm's words, a document's two lines
// (the file name under it with "Ja"), its missing customer, assignment, code and person blank.
TEST_F(RapDocumentsReport, ThePageAndItsFileNameLine) {
    RAP.SKRIV_FILNAVN = "Ja";
    RAP.DOKKODE = "I";
    DOKRAP.ArkivkodeFra = "";  // blank codes in range
    int response = 0;
    const Lines lines = testing::printedLines(p, RAPOPPRETTEDEDOK, response);
    const Lines want{"Opprettede Dokumenter | Inngående", "Dato | Beskrivelse | Klient | Oppdrag | Arkiv | Ansatt | Program",
                     "12/06/2026 | Uten alt | WORD", "Filnavn : F:\\dok\\Uten alt.doc",
                     "05/05/2026 | Borte | 5 | WORD", "Filnavn : F:\\dok\\Borte.doc",
                     "01/04/2026 | Svar | Fjellbakken AS | Årsoppgjør | 19 | Svar | KN | WORD", "Filnavn : F:\\dok\\Svar.doc", "Side :    1"};
    EXPECT_EQ(lines, want);
    const std::string text = p.pdfText();
    for (const char* shown : {"Opprettede Dokumenter", "Inngående", "Filnavn : F:\\dok\\Svar.doc", "Fjellbakken AS", "Side :"})
        EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;
    RAP.SKRIV_FILNAVN = "Nei";
    const Lines without = testing::printedLines(p, RAPOPPRETTEDEDOK, response);
    EXPECT_EQ(without.size(), want.size() - 3);
}

}  // namespace
}  // namespace rvrap
