// The experience archive's search over a small office: each criterion alone and together, the
// drivers' bounds, the hit limit under each driver's order, documents without customer or
// assignment, two windows and two processes at once each with their own results, and a failure to
// build the keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/documents/archive_search.h"
#include "core/documents/tests/documents_office.h"
#include "runtime/base/faults.h"
#include "runtime/storage/tests/test_tables.h"

namespace rvdocuments::testing {
namespace {

using N = std::vector<long>;

// Customers 100 Hansen AS (Kari's, type 2, trade 5, category STOR, keyword SKATT), 101 Olsen og
// Hansen (Per's), 102 Ærlig Øst (keyword SKATTEREVISJON); assignments 1001 (Kari's, group 1/2,
// free field MVA, keyword ARV), 1002 (Per's, group 1/3), 1003 (Kari's, group 2, closed); six
// documents 1 to 6 dated 80000 to 80005 (5 without customer, 6 without assignment).
class SearchOffice : public DocumentsOffice {
public:
    // The expected numbers throughout the tests are worked out from these rows, so a row added or
    // changed here shifts them. Documents 5 and 6 each miss one link: 5 has customer 0 but
    // assignment 1002, 6 has customer 101 but assignment 0. A search for group 1 therefore expects
    // 5 and not 6, and one for the name HANSEN expects 6 and not 5.
    SearchOffice() {
        customer(100, "Hansen AS", 12, 2, 5);
        customer(101, "Olsen og Hansen", 14, 0, 0);
        customer(102, "Ærlig Øst", 12, 0, 0);
        assignment(1001, 100, 12, "Årsoppgjør smie", 1, 2, "MVA", 0);
        assignment(1002, 101, 14, "Skatteklage", 1, 3, "", 0);
        assignment(1003, 102, 12, "Arv etter Ås", 2, 0, "", 79000);
        add(Kakuxref, [] { KKX.ID = rv::Dec(1), KKX.KUNDE = 100, KKX.KATEGORI = "STOR"; });
        // SKATT is also the beginning of SKATTEREVISJON, so the exact keyword case tells equality
        // from a match on the first letters: customer 102 must stay out when SKATT is searched.
        keyword(1, [] { STI.KUNDE = 100; }, "SKATT");
        keyword(2, [] { STI.KUNDE = 102; }, "SKATTEREVISJON");
        keyword(3, [] { STI.OPPDRAG = rv::Dec(1001); }, "ARV");
        // The keyword AVTALE hangs on document 3, whose description lacks the word, while
        // documents 1 and 6 have it in their descriptions and no keyword. The keyword case
        // expecting 3 alone thus shows that the two are not mixed.
        keyword(4, [] { STI.DOKTELLER = rv::Dec(3); }, "AVTALE");
        document(1, 80000, 12, 100, 1001, "Avtale om levering", "A1");
        document(2, 80001, 14, 101, 1002, "Klage på skatt", "B2");
        document(3, 80002, 12, 100, 1001, "Brev om æøå-tegn", "A1");
        document(4, 80003, 14, 102, 1003, "Testament 50%_rabatt", "B2");
        document(5, 80004, 12, 0, 1002, "Notat", "A1");
        document(6, 80005, 14, 101, 0, "Avtale 2", "A1");
    }
    void customer(long nr, const char* name, long person, int type, int trade) {
        add(KUNKART, [&] {
            KUN.KUNDENUMMER = nr, KUN.KUNDENAVN = name, KUN.KUNANSVAR = person;
            KUN.KUNTYPE = type, KUN.KUNBRANSJE = trade;
        });
    }
    // An `end` of 0 is an assignment still open; a `sub` of 0 is one without a subgroup.
    void assignment(long nr, long customer, long person, const char* text, int group, int sub, const char* free, int end) {
        add(OPPDRAG, [&] {
            OPP.OPPDRAGNR = rv::Dec(nr), OPP.OPPDRKND = customer, OPP.OPPANSVAR = person, OPP.OPPDRAGTXT = text;
            OPP.OPPHGRPNR = rv::Dec(group), OPP.OPPUGRPNR = rv::Dec(sub), OPP.OPPSTIKK2 = free, OPP.OPPSLUTT = rv::Dec(end);
        });
    }
    // `target` sets the one field that ties the word to its owner: KUNDE, OPPDRAG or DOKTELLER.
    // The same table serves all three, so a row must name just one of them to count for a single
    // criterion.
    void keyword(long id, const std::function<void()>& target, const char* word) {
        add(STIKKORD, [&] {
            STI.ID = rv::Dec(id), STI.STIKKORD = word;
            target();
        });
    }
    // A `customer` or `assignment` of 0 stores a document without that link.
    void document(long counter, long date, long person, long customer, long assignment, const char* text, const char* code) {
        add(DOKFIL, [&] {
            DOK.TELLER = rv::Dec(counter), DOK.DATO = rv::Dec(date), DOK.ANSATT = person, DOK.KUNDE = customer;
            DOK.OPPDRAG = rv::Dec(assignment), DOK.BESKRIVELSE = text, DOK.KATEGORI = code;
        });
    }
};

// The hits of the thread's result table, by number.
N hitsOf(const rv::storage::TableRef& table) {
    // To be called on the thread that searched, while its ArchiveTables still exist. The sort
    // drops the order of the result table, so the tests of the limit show which hits were taken,
    // not the sequence they are stored in.
    N out;
    rvint::TableUse use{table};
    table.table().set(0);
    // A nonzero return from next() ends the walk, so an empty table gives an empty list. The
    // number is taken from the record buffer of whichever table was passed, as the two result
    // tables keep it in different fields.
    while (table.table().next() == 0)
        out.push_back(static_cast<long>(rv::Dec(&table.def() == &TMP_OPP.def() ? rv::Dec(TOPP.OPPDRAGNR) : rv::Dec(TDOK.TELLER)).toInt()));
    std::sort(out.begin(), out.end());
    return out;
}

// Runs `body` on a thread of the robot, its progress windows run out on the clock.
void onRunThread(Robot& r, const std::function<void()>& body) {
    r.start(body);
    // The clock stands still unless it is moved, so the ticks are what carry a search forward. The
    // count of 400 keeps a run that never closes its window from looping for ever.
    for (int i = 0; i < 400 && !r.openWindows().empty(); ++i) r.advanceClock(1);
    r.settle();
}

// The hits of a run with the criteria `set` makes from nothing set (no date bounds).
N searched(bool documents, const std::function<void(ArchiveCriteria&)>& set, bool* ok = nullptr) {
    ArchiveCriteria c;
    c.reset(80010);
    // With no date bound the documents are taken by counter. A bound that lets everything through
    // would still change the order to newest first, and with it what a limit keeps: see "limit by
    // counter" and "limit by date" below. `set` runs after this and may put bounds back.
    c.DOKDATOFRA_FILTER = c.DOKDATOTIL_FILTER = 0;
    set(c);
    N hits;
    Robot r;
    // The tables, the search and the reading share one thread and one scope, since the results
    // belong to the thread's own ArchiveTables. A failed ASSERT in here leaves the lambda and not
    // the test, which then compares an empty list.
    onRunThread(r, [&] {
        ArchiveTables tables;
        ASSERT_TRUE(tables.ok());
        const bool done = documents ? ERFA_DOK2_SRC(c) : ERFA_OPP2_SRC(c);
        if (ok) *ok = done;
        hits = hitsOf(documents ? TMP_DOK : TMP_OPP);
    });
    return hits;
}

// One set of criteria with the hits expected of each search. Where a test runs the document search
// alone, `assignments` is left empty and is not compared.
struct Case {
    const char* name;
    std::function<void(ArchiveCriteria&)> set;
    N assignments, documents;
};

// Criteria on the customer or the assignment narrow both searches; those on the document leave the
// assignments at all three.
TEST(ArchiveSearch, EachCriterionAloneAndTogether) {
    SearchOffice office;
    // In "together", code A1 gives documents 1, 3, 5 and 6; HANSEN drops 5, which has no customer,
    // and group 1 drops 6, which has no assignment, leaving 1 and 3. A subgroup without its main
    // group is ignored. The free field matches a part, MV in MVA, where keywords must match whole;
    // %, _ and the quote count as plain characters.
    const std::vector<Case> cases = {
        {"nothing set", [](ArchiveCriteria&) {}, {1001, 1002, 1003}, {1, 2, 3, 4, 5, 6}},
        {"customer name occurs", [](ArchiveCriteria& c) { c.KUNDENAVN_FILTER = "HANSEN"; }, {1001, 1002}, {1, 2, 3, 6}},
        {"name in upper case æøå", [](ArchiveCriteria& c) { c.KUNDENAVN_FILTER = "ÆRLIG"; }, {1003}, {4}},
        {"customer's responsible", [](ArchiveCriteria& c) { c.KUNDEANSV_FILTER = "F", c.KUNDEANSV_NR = 14; }, {1002}, {2, 6}},
        {"customer keyword exact", [](ArchiveCriteria& c) { c.STIKKORD_KUNDE = "SKATT"; }, {1001}, {1, 3}},
        {"customer keyword ignores case", [](ArchiveCriteria& c) { c.STIKKORD_KUNDE = "skatterevisjon"; }, {1003}, {4}},
        {"customer type", [](ArchiveCriteria& c) { c.KUNTYPE_NR = rv::Dec(2); }, {1001}, {1, 3}},
        {"trade", [](ArchiveCriteria& c) { c.BRANSJE_NR = 5; }, {1001}, {1, 3}},
        {"category", [](ArchiveCriteria& c) { c.KATEGORI_KUNDE = "STOR"; }, {1001}, {1, 3}},
        {"assignment text", [](ArchiveCriteria& c) { c.OPPDRAGSNAVN_FILTER = "ÅRSOPPGJØR"; }, {1001}, {1, 3}},
        {"assignment's responsible", [](ArchiveCriteria& c) { c.TESTFILTER = "F", c.OPPANSV_NR = 12; }, {1001, 1003}, {1, 3, 4}},
        {"assignment keyword", [](ArchiveCriteria& c) { c.STIKKORD_OPPDRAG = "ARV"; }, {1001}, {1, 3}},
        {"main group, every subgroup", [](ArchiveCriteria& c) { c.Hovegruppe_nummer = rv::Dec(1); }, {1001, 1002}, {1, 2, 3, 5}},
        {"main group and subgroup", [](ArchiveCriteria& c) { c.Hovegruppe_nummer = rv::Dec(1), c.UNDERGRUPPE_NR = rv::Dec(3); },
         {1002}, {2, 5}},
        {"subgroup without main group", [](ArchiveCriteria& c) { c.UNDERGRUPPE_NR = rv::Dec(3); }, {1001, 1002, 1003}, {1, 2, 3, 4, 5, 6}},
        {"free fields", [](ArchiveCriteria& c) { c.FSTIKKORD = "MV"; }, {1001}, {1, 3}},
        {"document's employee", [](ArchiveCriteria& c) { c.DOKANSV_VALG = "F", c.DOKANSV_NR = 14; }, {1001, 1002, 1003}, {2, 4, 6}},
        {"document keyword", [](ArchiveCriteria& c) { c.STIKKORD_DOK = "AVTALE"; }, {1001, 1002, 1003}, {3}},
        {"description occurs, æøå", [](ArchiveCriteria& c) { c.DOKUMENTBESKRIVELSE_FILTER = "ÆØÅ"; }, {1001, 1002, 1003}, {3}},
        {"description with % and _", [](ArchiveCriteria& c) { c.DOKUMENTBESKRIVELSE_FILTER = "50%_"; }, {1001, 1002, 1003}, {4}},
        {"a % alone matches no other text", [](ArchiveCriteria& c) { c.DOKUMENTBESKRIVELSE_FILTER = "%"; }, {1001, 1002, 1003}, {4}},
        {"archive code", [](ArchiveCriteria& c) { c.ARKIVKODE = "B2"; }, {1001, 1002, 1003}, {2, 4}},
        {"employee and archive code", [](ArchiveCriteria& c) { c.DOKANSV_VALG = "F", c.DOKANSV_NR = 14, c.ARKIVKODE = "A1"; },
         {1001, 1002, 1003}, {6}},
        {"employee and dates", [](ArchiveCriteria& c) { c.DOKANSV_VALG = "F", c.DOKANSV_NR = 12, c.DOKDATOFRA_FILTER = 80001; },
         {1001, 1002, 1003}, {3, 5}},
        {"together", [](ArchiveCriteria& c) { c.KUNDENAVN_FILTER = "HANSEN", c.Hovegruppe_nummer = rv::Dec(1), c.ARKIVKODE = "A1"; },
         {1001, 1002}, {1, 3}},
        {"together, none holds", [](ArchiveCriteria& c) { c.STIKKORD_KUNDE = "SKATT", c.TESTFILTER = "F", c.OPPANSV_NR = 14; }, {}, {}},
        {"a quoted text stays a text", [](ArchiveCriteria& c) { c.ARKIVKODE = "' O"; }, {1001, 1002, 1003}, {}},
    };
    for (const Case& k : cases) {
        // Names the case in a failure message, as every case fails on the same lines.
        SCOPED_TRACE(k.name);
        EXPECT_EQ(searched(false, k.set), k.assignments);
        EXPECT_EQ(searched(true, k.set), k.documents);
    }
}

TEST(ArchiveSearch, TheDriversStartAndStopAtTheirBoundsAndTheLimitTakesTheirOrder) {
    SearchOffice office;
    // The default lower bound lies 365 days back: reset(80365) still takes document 1 of day
    // 80000, reset(80366) starts at 80001 and loses it. For the limits, employee 12 has documents
    // 1, 3 and 5, so the newest two are 3 and 5; code A1 has 1, 3, 5 and 6, so the newest is 6.
    // The bound of 1 in "limit by date" excludes nothing and is there to choose the order.
    const std::vector<Case> cases = {
        {"both bounds inclusive", [](ArchiveCriteria& c) { c.DOKDATOFRA_FILTER = 80001, c.DOKDATOTIL_FILTER = 80003; }, {}, {2, 3, 4}},
        {"from alone", [](ArchiveCriteria& c) { c.DOKDATOFRA_FILTER = 80004; }, {}, {5, 6}},
        {"to alone", [](ArchiveCriteria& c) { c.DOKDATOTIL_FILTER = 80001; }, {}, {1, 2}},
        {"the window's defaults", [](ArchiveCriteria& c) { c.reset(80365); }, {}, {1, 2, 3, 4, 5, 6}},
        {"the defaults a day later", [](ArchiveCriteria& c) { c.reset(80366); }, {}, {2, 3, 4, 5, 6}},
        {"limit by counter", [](ArchiveCriteria& c) { c.MAX_VIS = 3; }, {}, {1, 2, 3}},
        {"limit by date: newest", [](ArchiveCriteria& c) { c.MAX_VIS = 3, c.DOKDATOFRA_FILTER = 1; }, {}, {4, 5, 6}},
        {"limit by employee: newest", [](ArchiveCriteria& c) { c.MAX_VIS = 2, c.DOKANSV_VALG = "F", c.DOKANSV_NR = 12; }, {}, {3, 5}},
        {"limit by archive code: newest", [](ArchiveCriteria& c) { c.MAX_VIS = 1, c.ARKIVKODE = "A1"; }, {}, {6}},
        {"limit above the hits", [](ArchiveCriteria& c) { c.MAX_VIS = 10; }, {}, {1, 2, 3, 4, 5, 6}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(searched(true, k.set), k.documents);
    }
    // The assignments: by number, by responsible and end date (the open 1001 before the closed 1003), by group.
    EXPECT_EQ(searched(false, [](ArchiveCriteria& c) { c.MAX_VIS = 2; }), (N{1001, 1002}));
    EXPECT_EQ(searched(false, [](ArchiveCriteria& c) { c.MAX_VIS = 1, c.TESTFILTER = "F", c.OPPANSV_NR = 12; }), (N{1001}));
    // Group 2 holds 1003 alone, the last by number. A limit that counted assignments read instead
    // of hits would be used up by 1001 and find nothing.
    EXPECT_EQ(searched(false, [](ArchiveCriteria& c) { c.MAX_VIS = 1, c.Hovegruppe_nummer = rv::Dec(2); }), (N{1003}));
}

TEST(ArchiveSearch, DocumentsWithoutCustomerOrAssignmentFailTheirCriteria) {
    SearchOffice office;
    // The letter A occurs in both Hansen names but not in "Ærlig Øst", so document 4 falls out as
    // well as 5: Æ is not taken for A. An E occurs in all three assignment texts, so there
    // document 6 fails purely for having no assignment. Type 0 means no criterion and must not
    // drop document 5.
    const std::vector<Case> cases = {
        {"customer name", [](ArchiveCriteria& c) { c.KUNDENAVN_FILTER = "A"; }, {}, {1, 2, 3, 6}},
        {"customer type 0 unused", [](ArchiveCriteria& c) { c.KUNTYPE_NR = rv::Dec(0); }, {}, {1, 2, 3, 4, 5, 6}},
        {"customer's responsible", [](ArchiveCriteria& c) { c.KUNDEANSV_FILTER = "F", c.KUNDEANSV_NR = 12; }, {}, {1, 3, 4}},
        {"assignment text", [](ArchiveCriteria& c) { c.OPPDRAGSNAVN_FILTER = "E"; }, {}, {1, 2, 3, 4, 5}},
        {"assignment's responsible", [](ArchiveCriteria& c) { c.TESTFILTER = "F", c.OPPANSV_NR = 14; }, {}, {2, 5}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(searched(true, k.set), k.documents);
    }
}

TEST(ArchiveSearch, ASecondRunReplacesTheFirstAndTwoWindowsKeepTheirOwn) {
    SearchOffice office;
    Robot r;
    N first, second, again;
    std::atomic<bool> aDone{false}, bDone{false};
    // The first window searches, then waits for its user while a second window searches.
    r.start([&] {
        ArchiveTables tables;
        ArchiveCriteria c;
        c.ARKIVKODE = "B2";
        EXPECT_TRUE(ERFA_DOK2_SRC(c));
        // Set after the search and before the message, so the test's thread knows the results are
        // in place while the message holds this thread back from reading them.
        aDone = true;
        rv::ui::message("Venter");
        first = hitsOf(TMP_DOK);
        // The codes B2 and A1 share no document, so any hit left over from the first run would
        // show in `again`.
        c.ARKIVKODE = "A1";
        EXPECT_TRUE(ERFA_DOK2_SRC(c));
        again = hitsOf(TMP_DOK);
    });
    // Waits for the flag and not for the windows to close, as the message stays open until it is
    // answered further down.
    for (int i = 0; i < 400 && !aDone; ++i) r.advanceClock(1);
    r.settle();
    r.start([&] {
        ArchiveTables tables;
        ArchiveCriteria c;
        c.DOKANSV_VALG = "F", c.DOKANSV_NR = 12;
        EXPECT_TRUE(ERFA_DOK2_SRC(c));
        second = hitsOf(TMP_DOK);
        bDone = true;
    });
    for (int i = 0; i < 400 && !bDone; ++i) r.advanceClock(1);
    r.settle();
    // Answered after the second search has finished, so `first` is read from a table the other
    // thread has had every chance to overwrite. The two expected lists, 2 and 4 against 1, 3 and
    // 5, have nothing in common.
    EXPECT_EQ(answered(r), "Venter");
    for (int i = 0; i < 400 && !r.openWindows().empty(); ++i) r.advanceClock(1);
    r.settle();
    EXPECT_EQ(first, (N{2, 4}));
    EXPECT_EQ(second, (N{1, 3, 5}));
    EXPECT_EQ(again, (N{1, 3, 5, 6}));
}

// A second station of the same user (a real process) searches between the first one's search and
// its reading of the hits: each reads its own.
TEST(ArchiveSearch, ASecondProcessOfTheSameUserKeepsItsOwnResults) {
    SearchOffice office;
    // Closed before the child process is created, so that this thread holds no open storage at
    // that moment.
    rv::storage::closeThreadStorage();
    // The two processes go in step: the child sends one letter when it has searched, waits, and
    // sends another when it has read its hits. Each signal has its matching wait on the other
    // side, so one added or removed here needs the same change below.
    rv::storage::testing::Child station([](rv::storage::testing::Child& self) {
        Robot r;
        std::atomic<bool> searched{false};
        N hits;
        r.start([&] {
            ArchiveTables tables;
            ArchiveCriteria c;
            c.ARKIVKODE = "B2";
            // On failure `searched` stays false, the loop below runs out and the parent is sent an
            // 'f', which stops the test there.
            if (!ERFA_DOK2_SRC(c)) return;
            searched = true;
            rv::ui::message("Venter");
            hits = hitsOf(TMP_DOK);
        });
        for (int i = 0; i < 400 && !searched; ++i) r.advanceClock(1);
        r.settle();
        self.signalParent(searched ? 's' : 'f');
        self.waitForParent();  // the other station has searched
        answered(r);
        for (int i = 0; i < 400 && !r.openWindows().empty(); ++i) r.advanceClock(1);
        r.settle();
        // The comparison is made here and sent as a letter, because a failed expectation in the
        // child would not be counted in the parent's test.
        self.signalParent(hits == N{2, 4} ? 'y' : 'n');
    });
    ASSERT_EQ(station.waitForChild(), 's');
    EXPECT_EQ(searched(true, [](ArchiveCriteria& c) { c.ARKIVKODE = "A1"; }), (N{1, 3, 5, 6}));
    rv::storage::closeThreadStorage();
    station.signalChild();
    EXPECT_EQ(station.waitForChild(), 'y') << "the first station's hits are its own";
    EXPECT_EQ(station.wait(), 0);
}

TEST(ArchiveSearch, AFailureToBuildTheKeysIsToldAndLeavesNoResult) {
    SearchOffice office;
    rv::setFault("archive.search.keys", rv::FaultAction::Fail);
    Robot r;
    // `ok` and `hits` start at values the test does not expect, so it cannot pass unless the run
    // has written both.
    bool ok = true;
    N hits{-1};
    std::string told;
    r.start([&] {
        ArchiveTables tables;
        ok = ERFA_DOK2_SRC(ArchiveCriteria{});
        hits = hitsOf(TMP_DOK);
    });
    // Watches for the progress window by its title, since the failure is told in a message that
    // waits for an answer after the search has stopped.
    const auto running = [&r] {
        const std::vector<std::string> open = r.openWindows();
        return std::find(open.begin(), open.end(), "Danner erfaringsgrunnlag") != open.end();
    };
    for (int i = 0; i < 400 && running(); ++i) r.advanceClock(1);
    // The message is shown from within the run, so `ok` and `hits` are not set until it is
    // answered.
    told = answered(r);
    r.settle();
    // Cleared before the expectations, so the fault does not reach the tests that run after this
    // one.
    rv::clearFaults();
    EXPECT_FALSE(ok);
    EXPECT_EQ(told, "Søket kunne ikke fullføres: resultatet kunne ikke lagres.");
    EXPECT_EQ(hits, N{});
}

}  // namespace
}  // namespace rvdocuments::testing
