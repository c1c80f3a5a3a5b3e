// The assignment lists, read from their pages and their PDF: the dispatcher, the status choice
// and the ranges of the code filter, the entries of each member with what a missing row prints,
// the group sums, the deadline overview and the archived lists.
#include "reports/rvrap/assignments/lists.h"

#include <regex>

#include "reports/rvrap/tests/registers_office.h"

namespace rvrap::testing {
namespace {

class RapLists : public RegistersOffice {
protected:
    // The assignment numbers of the entries, in the order printed.
    static std::vector<long> numbers(const std::vector<std::string>& lines) {
        static const std::regex entry("^(10[0-9]) \\| Sak 10[0-9].*");
        std::vector<long> out;
        std::smatch m;
        for (const std::string& l : lines)
            if (std::regex_match(l, m, entry)) out.push_back(std::stol(m[1]));
        return out;
    }
    std::vector<long> numbersOf(const char* choice) {
        RAP.DIVRAP_OPPDRAG = choice;
        return numbers(run(RAPOPPDRAGDIVERSE));
    }
};

// Each choice starts its member; blank and any other choice start nothing.
TEST_F(RapLists, TheDispatcherStartsTheMemberOfTheChoice) {
    const struct Case {
        const char* choice;
        std::vector<long> order;
        const char* title;
    } cases[] = {
        {"K", {101, 102, 107, 103, 104, 105, 106}, "Sak pr. Klient | 20.06.2026"},
        {"N", {101, 102, 103, 104, 105, 106, 107}, "Sak pr. Klient | 20.06.2026"},
        {"A", {102, 104, 105, 107, 103, 106, 101}, "Sak pr. Klient | 20.06.2026"},  // by short name
        {"G", {101, 103, 105, 102, 106, 107, 104}, "Sak pr. Klient | 20.06.2026"},  // by main group
        {"O", {101, 102, 103, 104, 105, 106, 107}, "Utskrift av oppdrag pr.kunde"},
        {"F", {103, 106, 102, 101}, "Testkontoret AS | -- Oversikt frister --"},
        {"X", {107, 103}, "Sak pr. Klient i arkivnr.rekkef. | 20.06.2026"},
        {"W", {103, 107}, "Sak pr. Klient i alfabet.rekkef. | 20.06.2026"},
        {"", {}, nullptr},
        {"Z", {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        RAP.DIVRAP_OPPDRAG = c.choice;
        bool shown = false;
        const std::vector<std::string> lines = run(RAPOPPDRAGDIVERSE, &shown);
        EXPECT_EQ(shown, c.title != nullptr);
        EXPECT_EQ(numbers(lines), c.order);
        if (c.title) {
            EXPECT_TRUE(has(lines, c.title)) << ::testing::PrintToString(lines);
        }
    }
}

// The status choice: "K" active, "P" passive, "F" archived, "A" and others every status; in the
// plain list too ("P" keeps passive ones only there as well); the archived lists only "F".
TEST_F(RapLists, TheStatusChoiceOfEachMember) {
    const struct Case {
        const char* list;
        const char* status;
        std::vector<long> order;
    } cases[] = {
        {"N", "K", {101, 106}},
        {"N", "P", {102}},
        {"N", "F", {103, 107}},
        {"N", "A", {101, 102, 103, 104, 105, 106, 107}},
        {"N", "Q", {101, 102, 103, 104, 105, 106, 107}},
        {"O", "K", {101, 106}},
        {"O", "P", {102}},
        {"O", "F", {103, 107}},
        {"O", "A", {101, 102, 103, 104, 105, 106, 107}},
        {"X", "K", {107, 103}},
        {"W", "A", {103, 107}},
        {"F", "K", {106, 101}},  // an archived assignment with an open document deadline is not due
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.list) + c.status);
        RAP.STATUSOPPDRAG = c.status;
        EXPECT_EQ(numbersOf(c.list), c.order);
    }
}

// Every range of the code filter at its bounds, the main group and the district.
TEST_F(RapLists, TheRangesMainGroupAndDistrict) {
    const struct Case {
        const char* what;
        std::function<void()> set;
        std::vector<long> order;
    } cases[] = {
        {"customers 2-2", [] { RAP.KundenrFra = RAP.KundenrTil = 2; }, {103, 104}},
        {"customers 2-3", [] { RAP.KundenrFra = 2, RAP.KundenrTil = 3; }, {103, 104, 105}},
        {"customer responsible 12", [] { RAP.KunAnsvnrFra = RAP.KunAnsvnrTil = 12; }, {101, 102, 107}},
        // Above 0: the customer without a responsible and the missing customer are left out.
        {"customer responsible from 1", [] { RAP.KunAnsvnrFra = 1; }, {101, 102, 105, 107}},
        {"responsible 14", [] { RAP.OPDANSVNRFRA = RAP.OPDANSVNRTIL = 14; }, {102, 104, 107}},
        {"start 2026", [] { RAP.AarFra = RAP.AarTil = 2026; }, {101, 103, 104, 105, 106}},
        {"start 2024-2025", [] { RAP.AarFra = 2024, RAP.AarTil = 2025; }, {102, 107}},
        {"main group 1", [] { RAP.HGRPNR_DIVERSE = 1; }, {101, 103, 105}},
        {"district OSL", [] { RAP.DISTRIKT_NR = "OSL"; }, {101, 103}},
        {"a district not there", [] { RAP.DISTRIKT_NR = "BGO"; }, {105}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Selection before = RAP;
        c.set();
        EXPECT_EQ(numbersOf("N"), c.order);
        RAP = before;
    }
}

// The list per customer: headings, customer headings and rules, the status text and the archive
// reference only on archived entries, blank names where the employee or the customer is missing
// (never the entry's before), and the count.
TEST_F(RapLists, PerCustomerEntriesWithBlanksWhereRowsAreMissing) {
    RAP.DISTRIKT_NR = "";
    RAP.DIVRAP_OPPDRAG = "K";
    std::vector<std::string> lines = run(RAPOPPDRAGDIVERSE);
    EXPECT_EQ(response, 1);
    const std::vector<std::string> want{
        "Testkontoret AS",
        "Sak pr. Klient | 20.06.2026",
        "Kunde: | 1 | - | 999999 | Status Sak | Alle | Side 1",
        "Nr | Navn | Ansvarlig | Start | Slutt | Status",
        "1 | Fjellbakken AS | KN",
        "101 | Sak 101 | KN | 15.01.2026 | 15.12.2026 | Aktiv",
        "Stikkord: | ord101",
        "102 | Sak 102 | PH | 15.01.2025 | 15.12.2025 | Passiv",
        "Stikkord: | ord102",
        "107 | Sak 107 | PH | 15.01.2024 | 15.12.2024 | Arkivert",
        "Stikkord: | ord107 | Arkivref.: | 4000",
        "2 | Bryggen Bygg",
        "103 | Sak 103 | KN | 15.01.2026 | 15.12.2026 | Arkivert",
        "Stikkord: | ord103 | Arkivref.: | 5001",
        "104 | Sak 104 | PH | 15.01.2026 | 15.12.2026",  // a blank status: no text, no reference
        "Stikkord: | ord104",
        "3 | Åsen Eiendom",  // a responsible who is not there
        "105 | Sak 105 | 15.01.2026 | 15.12.2026",  // status "X", responsible missing
        "Stikkord: | ord105",
        "0",  // the customer that is not there
        "106 | Sak 106 | KN | 15.01.2026 | 15.12.2026 | Aktiv",
        "Stikkord: | ord106",
        "Totalt antall i listen : | 7",
    };
    EXPECT_EQ(lines, want);
    // The heading names the choice and the district; the count follows the entries printed.
    RAP.STATUSOPPDRAG = "K";
    RAP.DISTRIKT_NR = "OSL";
    lines = run(RAPOPPDRAGDIVERSE);
    EXPECT_TRUE(has(lines, "Kunde: | 1 | - | 999999 | Status Sak | Kun aktive | Oslo | Side 1")) << ::testing::PrintToString(lines);
    EXPECT_TRUE(has(lines, "Totalt antall i listen : | 1"));
}

// Per main group: hours of time only, invoiced amounts to "Fakt", the rest to "Ikke fakt"; the
// group's and the list's sums are those of the entries; a missing group heads as 0 without text.
TEST_F(RapLists, PerMainGroupSumsEqualTheEntries) {
    RAP.DIVRAP_OPPDRAG = "G";
    const std::vector<std::string> lines = run(RAPOPPDRAGDIVERSE);
    const std::vector<std::string> want{
        "Timer : | 3,50 | Ikke fakt : | 2 950,50 | Fakt : | 1 099,50",  // 101
        "Timer : | 0,00 | Ikke fakt : | 0,00 | Fakt : | 0,00",          // 103: none
        "Timer : | 0,25 | Ikke fakt : | 250,00 | Fakt : | 0,00",        // 105
        "Timer : | 4,00 | Ikke fakt : | 0,00 | Fakt : | 6 000,00",      // 102
        "Timer : | 0,00 | Ikke fakt : | 0,00 | Fakt : | 0,00",
        "Timer : | 0,00 | Ikke fakt : | 0,00 | Fakt : | 0,00",
        "Timer : | 0,00 | Ikke fakt : | 0,00 | Fakt : | 0,00",
    };
    EXPECT_EQ(starting(lines, "Timer :"), want);
    EXPECT_EQ(starting(lines, "Totalt for"), (std::vector<std::string>{
                                                 "Totalt for : | Tvister | Ikke Fakt | 3 200,50 | Fakt | 1 099,50 | Ant | 3",
                                                 "Totalt for : | Kontrakter | Ikke Fakt | 0,00 | Fakt | 6 000,00 | Ant | 3",
                                                 "Totalt for : | Ikke Fakt | 0,00 | Fakt | 0,00 | Ant | 1",
                                                 "Totalt for listen : | Ikke Fakt | 3 200,50 | Fakt | 7 099,50 | Ant | 7",
                                             }));
    EXPECT_TRUE(has(lines, "1 | Tvister"));
    EXPECT_TRUE(has(lines, "0"));  // group 9 is not there
    EXPECT_TRUE(has(lines, "Side:    1"));
}

// What is due: an own deadline not marked done (no documents needed); else the documents whose
// deadline is not met, newest first, and only those; deadlines of 0 first.
TEST_F(RapLists, TheDeadlineOverview) {
    RAP.DIVRAP_OPPDRAG = "F";
    const std::vector<std::string> lines = run(RAPOPPDRAGDIVERSE);
    const std::vector<std::string> want{
        "Testkontoret AS | -- Oversikt frister --",
        "Sak pr. Klient | 20.06.2026",
        "Kunde: | 1 | - | 999999 | Status Sak | Alle | Side 1",
        "Nr | Navn | Ansvarlig | Frist | Frist notat",
        "103 | Sak 103 | KN",
        "Dokumenter :",
        "Kjennelse | 01/03/2026 | Notat Kjennelse",
        "106 | Sak 106 | KN | 01/07/2026",
        "Dokumenter :",
        "102 | Sak 102 | PH | 01/08/2026",  // its own deadline done: listed for its open documents
        "Dokumenter :",
        "Prosesskriv | 09/03/2026 | Notat Prosesskriv",
        "Stevning | 01/03/2026 | Notat Stevning",
        "101 | Sak 101 | KN | 01/09/2026",  // due by its own deadline, without documents
        "Dokumenter :",
    };
    EXPECT_EQ(lines, want);
}

// The archived lists: each block once with a line per archive object in type, location order (a
// missing type prints no name), a block without objects with one line of captions, the reference
// on every block; the alphabetical one with the short name and its own title and page footer.
TEST_F(RapLists, TheArchivedListsWithTheirArchiveObjects) {
    RAP.DIVRAP_OPPDRAG = "X";
    RAP.STATUSOPPDRAG = "F";
    std::vector<std::string> lines = run(RAPOPPDRAGDIVERSE);
    const std::vector<std::string> want{
        "Testkontoret AS",
        "Sak pr. Klient i arkivnr.rekkef. | 20.06.2026",
        "Kunde: | 1 | - | 999999 | Status Sak | Arkiverte | Side 1",
        "Nr | Navn | Ansvarlig | Start | Slutt",
        "Arkivref.: | 4000 | Arkivert av : | Arkiv dato :",  // nobody archived it
        "1 | Fjellbakken AS | KN",
        "107 | Sak 107 | PH | 15.01.2024 | 15.12.2024",
        "Linje to 107",
        "Arkiv: | Lokasjon:",
        "Arkivref.: | 5001 | Arkivert av : | PH | Arkiv dato : | 03.04.2026",
        "2 | Bryggen Bygg",
        "103 | Sak 103 | KN | 15.01.2026 | 15.12.2026",
        "Linje to 103",
        "Arkiv: | Korrespondanse | Perm | Lokasjon: | Kjeller A",
        "Arkiv: | Hovedperm | Perm | Lokasjon: | Kjeller B",
        "Arkiv: | Bilag | Lokasjon: | Kjeller A",
        "Side :    1",
    };
    EXPECT_EQ(lines, want);
    RAP.DIVRAP_OPPDRAG = "W";
    lines = run(RAPOPPDRAGDIVERSE);
    EXPECT_TRUE(has(lines, "Arkivref.: | 5001 | Sort: | ECHO | Arkivert av : | PH | Arkiv dato : | 03.04.2026"));
    EXPECT_TRUE(has(lines, "Side 1"));
}

// The plain list: one line each, "Passiv" for a passive one and "Ferdig" for the rest.
TEST_F(RapLists, ThePlainList) {
    RAP.DIVRAP_OPPDRAG = "O";
    const std::vector<std::string> lines = run(RAPOPPDRAGDIVERSE);
    const std::vector<std::string> want{
        "Utskrift av oppdrag pr.kunde",
        "Oppdragnr : | Oppdragsnavn | Kunde | Status | Sort./søk | Ansvarlig",
        "101 | Sak 101 | FJELL | Aktiv | GOLF | KN",
        "102 | Sak 102 | FJELL | Passiv | ALFA | PH",
        "103 | Sak 103 | BRYGG | Ferdig | ECHO | KN",
        "104 | Sak 104 | BRYGG | Ferdig | BETA | PH",
        "105 | Sak 105 | ÅSEN | Ferdig | CHARLIE",
        "106 | Sak 106 | Aktiv | FOXTROT | KN",  // the customer is not there
        "107 | Sak 107 | FJELL | Ferdig | DELTA | PH",
        "Side 1",
    };
    EXPECT_EQ(lines, want);
}

TEST_F(RapLists, EveryListReadsBackFromItsPdf) {
    const struct Case {
        const char* choice;
        std::vector<const char*> shown;
    } cases[] = {
        {"K", {"Sak pr. Klient", "Fjellbakken AS", "Arkivref.:", "Totalt antall i listen :"}},
        {"G", {"Tvister", "2 950,50", "Totalt for listen :", "7 099,50"}},
        {"F", {"-- Oversikt frister --", "Prosesskriv", "09/03/2026", "Dokumenter :"}},
        {"X", {"i arkivnr.rekkef.", "Korrespondanse", "Kjeller B", "Arkivert av :"}},
        {"O", {"Utskrift av oppdrag pr.kunde", "FOXTROT"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        RAP.DIVRAP_OPPDRAG = c.choice;
        ASSERT_FALSE(run(RAPOPPDRAGDIVERSE).empty());
        const std::string text = p.pdfText();
        for (const char* s : c.shown) EXPECT_NE(text.find(s), std::string::npos) << s << "\n" << text;
    }
}

TEST(RapStatus, TheStatusChoiceAndTheStatusText) {
    const struct Case {
        const char* choice;
        const char* kept;  // of "A", "P", "F", " " and "X"
    } cases[] = {{"K", "A"}, {"P", "P"}, {"F", "F"}, {"A", "APF X"}, {"", "APF X"}, {"Q", "APF X"}};
    for (const Case& c : cases) {
        std::string kept;
        for (const char* s : {"A", "P", "F", "", "X"})
            if (statusKept(c.choice, s)) kept += *s ? s : " ";
        EXPECT_EQ(kept, c.kept) << c.choice;
    }
    EXPECT_EQ(statusText("A"), "Aktiv");
    EXPECT_EQ(statusText("P"), "Passiv");
    EXPECT_EQ(statusText("F"), "Arkivert");
    EXPECT_EQ(statusText("X"), "");
    EXPECT_EQ(statusText(""), "");
}

}  // namespace
}  // namespace rvrap::testing
