// The assignment form's toolbar: each neighbour reached by name with the form's assignment, on the
// form's thread or its own; the buttons of a new assignment and of a user who is not the
// responsible; the budget fetched from the tasks; the open-postings file named for the firm and for
// an employee's series.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/assignments/neighbours.h"
#include "core/assignments/tests/neighbours_office.h"

namespace rvassignments::testing {
namespace {

using rv::ui::Control;

// The form of assignment 7 and the thread it runs on.
Robot::WindowRef openSeven(Robot& r, FormRun& run, std::atomic<int>& thread) {
    return openForm(r, run, 2, 7, [&thread] { thread = rv::ui::thisThread(); });
}

TEST(AssignmentFormToolbar, EachNeighbourByNameWithItsValues) {
    ActionsOffice office;
    Neighbours n{"METODIKKWIN", "TBLTASK", "TBL_OKO_OPPDRAG", "TBL_OPDTILG", "BROWSEITKON", "TBLJOURNAL", "WPU_WIN"};
    const std::vector<NeighbourCase> cases = {
        {"Tilknyttede metodikker", "METODIKKWIN", false, "TMP_ID=0 TMP_ID_1=0 TMP_S2= OpenFileName= GLO_Oppdrag=0 new=0/7/1010/0 marks=S"},
        {kTasksTip, "TBLTASK", false, "TMP_ID=0 TMP_ID_1=0 TMP_S2= OpenFileName= GLO_Oppdrag=0 new=0/7/1010/0 marks=E"},
        {"Økonomitransaksjoner", "TBL_OKO_OPPDRAG", true, "TMP_ID=7 TMP_ID_1=0 TMP_S2= OpenFileName= GLO_Oppdrag=0 new=0/0/0/0 marks="},
        {"Begrensning av tilgang til utvalgte personer", "TBL_OPDTILG", true,
         "TMP_ID=7 TMP_ID_1=0 TMP_S2= OpenFileName= GLO_Oppdrag=0 new=0/0/0/0 marks="},
        {"Kontrakter", "BROWSEITKON", false, "TMP_ID=1010 TMP_ID_1=7 TMP_S2= OpenFileName= GLO_Oppdrag=0 new=0/0/0/0 marks="},
        {"Journal", "TBLJOURNAL", false, "TMP_ID=1010 TMP_ID_1=7 TMP_S2= OpenFileName= GLO_Oppdrag=0 new=0/0/0/0 marks="},
        {"Tilgang fra Internett", "WPU_WIN", true, "TMP_ID=7 TMP_ID_1=0 TMP_S2= OpenFileName= GLO_Oppdrag=0 new=0/0/0/0 marks="},
    };
    Robot r;
    FormRun run;
    std::atomic<int> formThread{0};
    auto f = openSeven(r, run, formThread);
    ASSERT_TRUE(f.ok()) << r.lastError();
    expectEachReached(r, f, n, formThread, cases);
    f.press("Avbryt");
    r.settle();
    EXPECT_EQ(run.response, 2);
}

// A new assignment has no time lines, contracts or access list yet and no mail; a user who is not
// the responsible does not reach the access list where the firm record says so; the budget and
// the open postings are shown where the office uses them.
TEST(AssignmentFormToolbar, WhichButtonsAnAssignmentOffers) {
    const char* tips[] = {"Tilknyttede metodikker", kTasksTip, "Registrering av timer og utlegg. Timesatser og aktiviteter for oppdraget",
                          "Kontrakter", "Begrensning av tilgang til utvalgte personer"};
    const struct {
        const char* name;
        int request;
        long responsible;
        const char* onlyResponsible;
        std::vector<bool> enabled;
        bool mail;
    } cases[] = {
        {"new", 1, 12, "", {true, true, false, false, false}, false},
        {"own", 2, 12, "1", {true, true, true, true, true}, true},
        {"another's", 2, 20, "1", {true, true, true, true, false}, true},
        {"another's, anybody may", 2, 20, "", {true, true, true, true, true}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ActionsOffice office;
        office.changeAssignment(7, [&] { OPP.OPPANSVAR = c.responsible; });
        office.firm([&] {
            OPL.ENDRE_ANSV_OPP = c.onlyResponsible;
            OPL.BRUK_BUDSJETT = c.request == 1 ? "" : "1";
            OPL.REGNSYST = c.request == 1 ? "" : "EasyRegn";
        });
        Robot r;
        FormRun run;
        auto f = openForm(r, run, c.request, c.request == 1 ? 0 : 7);
        ASSERT_TRUE(f.ok()) << r.lastError();
        for (size_t i = 0; i < std::size(tips); ++i) {
            Control* b = byTip(f, tips[i]);
            ASSERT_NE(b, nullptr) << tips[i];
            rv::RuntimeLock::Hold gui;
            EXPECT_EQ(b->enabled(), c.enabled[i]) << tips[i];
        }
        for (const char* tip : {"Ny e-post", "Hent budsjett fra oppgaver", "Åpne poster"}) {
            rv::RuntimeLock::Hold gui;
            EXPECT_EQ(!byTip(f, tip)->hidden(), c.mail) << tip;
        }
        f.press("Avbryt");
        r.settle();
    }
}

// "Hent budsjett fra oppgaver": the chosen budget goes into the one the answer names and is saved
// with the assignment; nothing chosen changes nothing.
TEST(AssignmentFormToolbar, TheBudgetFetchedFromTheTasks) {
    const struct {
        const char* answer;
        long amount;
        long first, second;
    } cases[] = {{"B1", 1500, 1500, 200}, {"B2", 1500, 100, 1500}, {"B1", 0, 100, 200}, {"XX", 1500, 100, 200}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.answer) + " " + std::to_string(c.amount));
        ActionsOffice office;
        office.firm([] { OPL.BRUK_BUDSJETT = "1"; });
        office.changeAssignment(7, [] {
            OPP.OPPRAM1 = 100;
            OPP.OPPRAM2 = 200;
        });
        std::string asked;
        rv::testing::StandIn fetch("HENT_BUDSJETT", [&] {
            asked = rv::Dec(GLO.TMP_ID).toString();
            GLO.TMP_ID = c.amount;
            GLO.TMP_S2 = c.answer;
        });
        Robot r;
        FormRun run;
        auto f = openForm(r, run, 2, 7);
        ASSERT_TRUE(f.ok()) << r.lastError();
        f.press(byTip(f, "Hent budsjett fra oppgaver"));
        r.settle();
        EXPECT_EQ(asked, "7");
        EXPECT_EQ(GLO.TMP_S2.clip(), "");
        EXPECT_EQ(rv::Dec(GLO.TMP_ID), rv::Dec(0));
        f.press("OK");
        r.settle();
        ASSERT_TRUE(office.storedAssignment(7));
        EXPECT_EQ(rv::Dec(OPP.OPPRAM1), rv::Dec(c.first));
        EXPECT_EQ(rv::Dec(OPP.OPPRAM2), rv::Dec(c.second));
    }
}

// "Åpne poster": the file beside the firm's export file, or beside the export file of the
// customer's responsible with one series per employee; a missing export file is told and nothing
// opens.
TEST(AssignmentFormToolbar, TheOpenPostings) {
    const struct {
        const char* name;
        const char* series;
        const char* firmFile;
        long group;
        const char* employeeFile;
        const char* notice;
        const char* file;
    } cases[] = {
        {"the firm's", "", "C:\\EASY\\EXPORT01.TXT", 3, "", nullptr, "C:\\EASY\\dkig3d1.txt"},
        {"the firm's, no group", "", "C:\\EASY.2024\\UT.TXT", 0, "", nullptr, "C:\\EASY.2024\\dki12d1.txt"},
        {"the firm's missing", "", "", 0, "", "Navn på eksportfil er ikke satt i systemopplysningene", nullptr},
        {"the employee's", "1", "", 0, "D:\\PER.H\\EKSPORT.TXT", nullptr, "D:\\PER.H\\dki44d1.txt"},
        {"the employee's missing", "1", "C:\\EASY\\EXPORT01.TXT", 0, "", "Navn på eksportfil er ikke satt for Per Hansen", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ActionsOffice office;
        office.firm([&] {
            OPL.REGNSYST = "EasyRegn";
            OPL.ANSATTSERIE = c.series;
            OPL.EKSPORTFIL = c.firmFile;
            OPL.GRUPNREASY = c.group;
            OPL.FIRMANREASY = 12;
            OPL.IKKE_NULL_KNR_EASY = "1";
        });
        office.change(ANSKART, ANSKART_Fields::ANSATT_KEY, [] { ANS.ANSATTNR = 20; }, [&] {
            ANS.ANSEXPFIL = c.employeeFile;
            ANS.ANSEAFIRM = 44;
            ANS.ANSEAGRP = 0;
        });
        std::vector<std::string> got;
        rv::testing::StandIn postings("OPPPMPBROWSE", [&] { got.push_back(postingsHandedOver()); });
        Robot r;
        FormRun run;
        auto f = openForm(r, run, 2, 7);
        ASSERT_TRUE(f.ok()) << r.lastError();
        f.press(byTip(f, "Åpne poster"));
        if (c.notice) expectMessage(r, c.notice, "MELDING");
        r.settle();
        if (c.file) {
            EXPECT_EQ(got, std::vector<std::string>{std::string("TMP_ID=1010 TMP_ID_1=1 TMP_ID_2=12 TMP_ID_3=7 TMP_S40=FJELL - Revisjon BinFil1Navn=") +
                                                    c.file});
        } else {
            EXPECT_TRUE(got.empty());
        }
        f.press("Avbryt");
        r.settle();
    }
}

}  // namespace
}  // namespace rvassignments::testing
