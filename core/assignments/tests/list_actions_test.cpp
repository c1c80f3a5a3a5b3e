// The assignment list's buttons on the selected assignment: each neighbour reached by name with
// its values, on the list's thread or its own; the mail to the customer; the file folder; the copy;
// the deadline marked done; the access list and the read-only user.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/assignments/neighbours.h"
#include "core/assignments/tests/neighbours_office.h"
#include "core/handover/handover.h"
#include "core/lookups/files.h"
#include "data/integrity/by_name.h"
#include "data/integrity/helpers.h"
#include "runtime/base/ini.h"
#include "runtime/base/launcher.h"
#include "runtime/ui/threads.h"
#include "core/handover/testing/mail_section.h"

namespace rvassignments::testing {
namespace {

using rv::ui::Control;

Robot::WindowRef openList(Robot& r) {
    r.start(TBLOPPDRAG);
    return r.window("Oversikt Oppdrag");
}

// Every neighbour of the list: its name, whether it runs on the list's thread, the values it takes.
TEST(AssignmentListActions, EachNeighbourByNameWithItsValues) {
    ActionsOffice office;
    Neighbours n{"OPPDRAGKORT_RAPP", "OPP_RAPWIN", "TBLJOURNAL", "BROWSEITKON", "METODIKKWIN",
                 "TBLTASK", "H_UTVALG_OPPDRAGW", "DDOWIN", "TBLBUDLIN"};
    const std::vector<NeighbourCase> cases = {
        {"Utskrift av informasjon, med eller uten dokumenter.", "OPPDRAGKORT_RAPP", true,
         "TMP_ID=7 TMP_ID_1=0 TMP_S2= OpenFileName=TMPHJP212 GLO_Oppdrag=0 new=0/0/0/0 marks="},
        {"Oversikt", "OPP_RAPWIN", true, "TMP_ID=12 TMP_ID_1=0 TMP_S2=A OpenFileName= GLO_Oppdrag=0 new=0/0/0/0 marks="},
        {"Journal", "TBLJOURNAL", false, "TMP_ID=1010 TMP_ID_1=7 TMP_S2= OpenFileName= GLO_Oppdrag=0 new=0/0/0/0 marks="},
        {"Kontrakter", "BROWSEITKON", false, "TMP_ID=1010 TMP_ID_1=7 TMP_S2= OpenFileName= GLO_Oppdrag=0 new=0/0/0/0 marks="},
        {"Tilknyttede metodikker", "METODIKKWIN", false, "TMP_ID=0 TMP_ID_1=0 TMP_S2= OpenFileName= GLO_Oppdrag=0 new=0/7/1010/0 marks=S"},
        {kTasksTip, "TBLTASK", false, "TMP_ID=0 TMP_ID_1=0 TMP_S2= OpenFileName= GLO_Oppdrag=0 new=0/7/1010/0 marks=E"},
        {"Utvalg til flettefil m.m.", "H_UTVALG_OPPDRAGW", false, "TMP_ID=0 TMP_ID_1=0 TMP_S2= OpenFileName= GLO_Oppdrag=7 new=0/0/0/0 marks="},
        {"Dokumentsamling", "DDOWIN", false, "TMP_ID=7 TMP_ID_1=0 TMP_S2= OpenFileName= GLO_Oppdrag=0 new=0/0/0/0 marks="},
        {"Budsjett", "TBLBUDLIN", true, "TMP_ID=0 TMP_ID_1=7 TMP_S2= OpenFileName= GLO_Oppdrag=0 new=0/0/0/0 marks="},
    };
    Robot r;
    const int listThread = r.start(TBLOPPDRAG);
    auto w = r.window("Oversikt Oppdrag");
    ASSERT_TRUE(w.ok()) << r.lastError();
    ASSERT_EQ(listOf(w).column(0), std::vector<std::string>{"7"});
    expectEachReached(r, w, n, listThread, cases);
    w.close();
    r.settle();
}

// "Sk&riv ut" on an empty list hands the card 0; the buttons that need a row do nothing.
TEST(AssignmentListActions, AnEmptyList) {
    ActionsOffice office;
    office.changeAssignment(7, [] { OPP.OPPANSVAR = 20; });
    Neighbours n{"OPPDRAGKORT_RAPP", "TBLJOURNAL", "TBLBUDLIN"};
    Robot r;
    auto w = openList(r);
    ASSERT_TRUE(w.ok()) << r.lastError();
    ASSERT_TRUE(listOf(w).column(0).empty());
    w.press(byTip(w, "Journal"));
    w.press(byTip(w, "Budsjett"));
    w.press(byTip(w, "Utskrift av informasjon, med eller uten dokumenter."));
    r.settle();
    const std::vector<Reached> got = n.taken();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].name, "OPPDRAGKORT_RAPP");
    EXPECT_EQ(got[0].values.substr(0, 8), "TMP_ID=0");
    w.chooseTab("Frister");
    w.press("Utført");
    expectMessage(r, "Oppdrag er ikke angitt", "Melding");
    r.settle();
    w.close();
    r.settle();
}

// An assignment closed to the user by its access list is not listed; one closed after the list
// read it (another station's new entry) is told at each button, and no neighbour opens.
TEST(AssignmentListActions, TheAccessListClosesTheNeighbours) {
    ActionsOffice office;
    office.changeAssignment(7, [] { OPP.OPPANSVAR = 20; });
    office.userOption("TBLOpp_VisA", "A");
    Neighbours n{"OPPDRAGKORT_RAPP", "TBLJOURNAL", "KOPIEROPPWIN", "DDOWIN"};
    Robot r;
    auto w = openList(r);
    ASSERT_TRUE(w.ok()) << r.lastError();
    ASSERT_EQ(listOf(w).column(0), std::vector<std::string>{"7"});
    office.add(OpdUser, [] {
        OPD.ID = 1;
        OPD.OPPDRAG = 7;
        OPD.PERSON = 30;
    });
    for (const char* tip : {"Journal", "Dokumentsamling", "Utskrift av informasjon, med eller uten dokumenter.", "Ny e-post",
                            "Filmappe", "Kopier Oppdrag"}) {
        SCOPED_TRACE(tip);
        Control* b = byTip(w, tip);
        ASSERT_NE(b, nullptr);
        w.press(b);
        expectMessage(r, " Tilgang til Oppdrag er begrenset", "MERK");
        r.settle();
    }
    EXPECT_TRUE(n.taken().empty());
    EXPECT_TRUE(office.launched.calls.empty());
    EXPECT_EQ(office.assignmentNumbers(), std::vector<long>{7});
    w.close();
    r.settle();
    auto again = openList(r);
    ASSERT_TRUE(again.ok()) << r.lastError();
    EXPECT_TRUE(listOf(again).column(0).empty()) << "closed to the user: not listed";
    again.close();
    r.settle();
}

// The mail from the list and from the form: extended mail writes the user's temporary INI anew and
// calls the mail windows; else [Mail] of RVBruker.ini (the list files it under the standard
// assignment, the form under its own) and MAPIPOST not waited for; a customer without an address is
// told first; no standard assignment: the notice, nothing written or started.
TEST(AssignmentListActions, TheMailToTheCustomerFromTheListAndTheForm) {
    const struct {
        bool extended;
        bool address;
        long standard;
        std::vector<std::string> notices;
        bool handedOff;
    } cases[] = {
        {true, true, 900, {}, true},
        {true, false, 0, {"E-post adresse for Fjellbakken AS er ikke angitt. "}, true},
        {false, true, 900, {}, true},
        {false, false, 900, {"E-post adresse for Fjellbakken AS er ikke angitt. "}, true},
        {false, true, 0, {"Oppdrag for nytt dokument ikke angitt|i Systemopplysninger"}, false},
    };
    for (bool fromForm : {false, true})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(fromForm ? "form " : "list ") + (c.extended ? "extended" : "mapi") +
                         (c.address ? "" : " no address") + (c.standard ? "" : " no standard"));
            ActionsOffice office(c.address);
            office.option("MAIL", "UseExtendedMail", c.extended ? "1" : "0");
            GLOP.F.STD_OPPNR = c.standard;
            std::remove(rv::nativePath(rv::joinPath(rv::windowsFolder(), rvhandover::kFile)).c_str());
            rv::putIni("Old", "Left", "over", GLO.UserTmpINI.clip());
            std::vector<std::string> mailWindows;
            std::string tmpIni;
            rv::testing::StandIn info("CREATENEWMAILINFOWIN", [&] { mailWindows.push_back("CREATENEWMAILINFOWIN"); });
            rv::testing::StandIn edit("EDITMAILWIN", [&] {
                mailWindows.push_back("EDITMAILWIN");
                std::ifstream in(rv::nativePath(GLO.UserTmpINI.clip()));
                tmpIni.assign(std::istreambuf_iterator<char>(in), {});
            });
            Robot r;
            FormRun run;
            auto w = fromForm ? openForm(r, run, 2, 7) : openList(r);
            ASSERT_TRUE(w.ok()) << r.lastError();
            w.press(byTip(w, "Ny e-post"));
            for (const std::string& text : c.notices) expectMessage(r, text, "MELDING");
            r.settle();
            if (c.extended) {
                EXPECT_EQ(mailWindows, (std::vector<std::string>{"CREATENEWMAILINFOWIN", "EDITMAILWIN"}));
                EXPECT_EQ(tmpIni, "[CreateMail]\r\nAction=New\r\nTo_OBJID=4711\r\nTo_KUN=1010\r\nTo_OPP=7\r\n");
                EXPECT_TRUE(office.launched.calls.empty());
            } else {
                EXPECT_TRUE(mailWindows.empty());
                std::ifstream in(rv::nativePath(rv::joinPath(rv::windowsFolder(), rvhandover::kFile)));
                const std::string handOver(std::istreambuf_iterator<char>(in), {});
                if (c.handedOff) {
                    EXPECT_EQ(rvhandover::testing::withoutStartToken(handOver), std::string("[Mail]\r\nFolder=Outbox\r\nDocument=Ingen vedlegg\r\nOPP=") +
                                            (fromForm ? "7" : "900") + "\r\nDM_OBJ=4711\r\n");
                    ASSERT_EQ(office.launched.calls.size(), 1u);
                    EXPECT_EQ(office.launched.calls[0].program, "mapipost");
                    EXPECT_FALSE(office.launched.calls[0].wait);
                } else {
                    EXPECT_EQ(handOver, "");
                    EXPECT_TRUE(office.launched.calls.empty());
                }
            }
            if (fromForm) w.press("Avbryt");
            else w.close();
            r.settle();
        }
}

// "&Kopier": the form in copy mode; cancelled, no copy window; saved, the list shows the copy
// selected, then the copy window with the new number and the source's.
TEST(AssignmentListActions, TheCopyCancelledAndSaved) {
    ActionsOffice office;
    office.firm([] { OPL.SISTEOPPDRAG = 500; });
    office.userOption("TBLOpp_VisA", "A");
    std::vector<std::string> seen;
    std::string listed;
    Robot r;
    auto w = openList(r);
    ASSERT_TRUE(w.ok()) << r.lastError();
    rv::testing::StandIn copies("KOPIEROPPWIN", [&] {
        seen.push_back(rv::Dec(GLO.TMP_GUID).toString() + "<" + rv::Dec(GLO.TMP_ID).toString());
        listed = listOf(w).selected();
    });
    for (bool save : {false, true}) {
        SCOPED_TRACE(save ? "saved" : "cancelled");
        w.press("Kopier");
        auto f = r.window("Oppdrag");
        ASSERT_TRUE(f.ok()) << r.lastError();
        if (!save) {
            f.press("Avbryt");
            r.settle();
            EXPECT_TRUE(seen.empty());
            EXPECT_EQ(rv::Dec(GLO.TMP_GUID), rv::Dec(0));
            EXPECT_EQ(office.assignmentNumbers(), std::vector<long>{7});
            continue;
        }
        f.press("OK");
        expectMessage(r, "Nummer tildelt: 500");
        r.settle();
        EXPECT_EQ(seen, std::vector<std::string>{"500<7"});
        EXPECT_EQ(listed, "500") << "the list shows the copy before the copy window opens";
        EXPECT_EQ(listOf(w).selected(), "500");
    }
    w.close();
    r.settle();
}

// "&Utført" on the tab "Frister": No changes nothing; Yes marks the deadline done and the assignment
// leaves the tab; a change by another station since the list read it is told and nothing changes;
// the read-only user is told.
TEST(AssignmentListActions, TheDeadlineMarkedDone) {
    const char* question = "Skal Oppdrag merkes som utført?";
    for (const char* c : {"no", "yes", "changed", "read-only"}) {
        SCOPED_TRACE(c);
        const std::string mode = c;
        ActionsOffice office;
        GLO.ReadOnly = mode == "read-only" ? 1 : 0;
        const int deadline = rv::today() + 2;
        Robot r;
        auto w = openList(r);
        ASSERT_TRUE(w.ok()) << r.lastError();
        EXPECT_FALSE(w.visible("Utført")) << "only on the tab of the deadlines";
        w.chooseTab("Frister");
        EXPECT_TRUE(w.visible("Utført"));
        ASSERT_EQ(listOf(w).column(0), std::vector<std::string>{"7"});
        w.press("Utført");
        if (mode == "read-only") {
            ASSERT_TRUE(r.nextMessage().ok());
            r.settle();
        } else {
            auto m = r.nextMessage();
            ASSERT_TRUE(m.ok());
            EXPECT_EQ(m.text(), question);
            EXPECT_EQ(m.caption(), "Advarsel");
            if (mode == "changed") office.changeAssignment(7, [] { OPP.OPPDRAGTXT = "Endret"; });
            m.answer(mode == "no" ? button::No : button::Yes);
            if (mode == "yes") expectMessage(r, "Oppdrag markert som \"FRIST UTFØRT\" ! ", "M E R K !");
            if (mode == "changed") expectMessage(r, "Denne posten har blitt endret av en annen bruker.");
            r.settle();
        }
        ASSERT_TRUE(office.storedAssignment(7));
        if (mode == "yes") {
            EXPECT_EQ(OPP.OPPFRIST, 0);
            EXPECT_EQ(OPP.OPPFRIST_OLD, deadline);
            EXPECT_EQ(OPP.OPPUTF, 12);
            EXPECT_EQ(OPP.OPPUTFD, rv::today());
            EXPECT_TRUE(listOf(w).column(0).empty()) << "it leaves the tab";
        } else {
            EXPECT_EQ(OPP.OPPFRIST, deadline);
            EXPECT_EQ(OPP.OPPUTF, 0);
            EXPECT_EQ(OPP.OPPDRAGTXT.clip(), mode == "changed" ? "Endret" : "Revisjon");
        }
        w.close();
        r.settle();
        GLO.ReadOnly = 0;
    }
}

// "Filmappe" on a temporary root: only the root, then a second press, then no root; the folder
// opened through a stand-in shell program.
TEST(AssignmentListActions, TheFilesFolder) {
    ActionsOffice office;
    const std::string root = office.ini("filer"), opened = office.ini("opened.txt"), shell = office.ini("open.sh");
    {
        std::ofstream script(shell);
        script << "#!/bin/sh\necho \"$1\" >> '" << opened << "'\n";
    }
    std::filesystem::permissions(shell, std::filesystem::perms::owner_all);
    rvint::ShellPrograms p;
    p.open = shell;
    rvint::setShellPrograms(p);
    GLOP.F.FILMAPPE = "";
    Robot r;
    auto w = openList(r);
    ASSERT_TRUE(w.ok()) << r.lastError();
    GLOP.F.FILMAPPE = root + "\\";
    w.press(byTip(w, "Filmappe"));
    expectMessage(r, " Mappe for filer ikke tilgjengelig. Sjekk systemopplysninger.", "MELDING");
    r.settle();
    std::filesystem::create_directory(root);
    for (int press = 0; press < 2; ++press) {
        w.press(byTip(w, "Filmappe"));
        EXPECT_FALSE(r.messagePending()) << r.nextMessage().text();
        r.settle();
    }
    EXPECT_TRUE(std::filesystem::is_directory(root + "/files/7"));
    std::ifstream in(opened);
    const std::string lines(std::istreambuf_iterator<char>(in), {});
    const std::string folder = std::filesystem::canonical(root + "/files/7").string();
    EXPECT_EQ(lines, folder + "\n" + folder + "\n");
    EXPECT_EQ(GLO.RetVal, 1);
    w.close();
    r.settle();
}

// The folders of an assignment: one backslash before "files", a root with or without its
// backslash.
TEST(AssignmentNeighbours, TheFoldersOfAnAssignment) {
    for (const char* root : {"D:\\DATA", "D:\\DATA\\"}) {
        const rvlookup::AssignmentFolders f = rvlookup::assignmentFolders(root, rv::Dec(12));
        EXPECT_EQ(f.files, "D:\\DATA\\files\\12\\");
        EXPECT_EQ(f.inmail, "D:\\DATA\\files\\12\\inmail\\");
        EXPECT_EQ(f.outmail, "D:\\DATA\\files\\12\\outmail\\");
    }
}

// "Fritekstsøk": [RvFind] of RVBruker.ini with the shown folder and a start token, then RVFIND not waited for.
TEST(AssignmentNeighbours, TheFreeTextSearchInTheFiles) {
    ActionsOffice office;
    const std::string file = rv::nativePath(rv::joinPath(rv::windowsFolder(), rvhandover::kFile));
    std::remove(file.c_str());
    startFileSearch(rvlookup::assignmentFolders("D:\\DATA\\", rv::Dec(12)).inmail);
    std::ifstream in(file);
    const std::string written(std::istreambuf_iterator<char>(in), {});
    // What to do and where; who and with which right only through the single-use start's row.
    const std::string token = rv::getIni("RvFind", "Token", "", rvhandover::kFile);
    EXPECT_EQ(written, "[RvFind]\r\nEvent=File\r\nFileFolder=D:\\DATA\\files\\12\\inmail\\\r\nToken=" + token + "\r\n");
    EXPECT_EQ(token.size(), 20u);
    ASSERT_EQ(office.launched.calls.size(), 1u);
    EXPECT_EQ(office.launched.calls[0].program, "rvfind");
    EXPECT_TRUE(office.launched.calls[0].args.empty());
    EXPECT_FALSE(office.launched.calls[0].wait);
}

}  // namespace
}  // namespace rvassignments::testing
