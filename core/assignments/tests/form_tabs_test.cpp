// The assignment form's lists of parties, counterparties, object links, archive objects and
// keywords: the main-row mark, a hidden tab read only once shown, the navigation loop of a child
// form, the e-mail buttons, the conflict stamp, the "Vis objekter for" choice, the new-document
// hand-over, and the party and counterparty forms.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "core/assignments/tests/tabs_office.h"
#include "data/integrity/tableuse.h"
#include "runtime/base/dates.h"

namespace rvassignments::testing {
namespace {

using V = std::vector<std::string>;

Robot::WindowRef openSeven(Robot& r, FormRun& run) { return openForm(r, run, 2, 7); }

void closeForm(Robot& r, Robot::WindowRef& f) {
    f.press("Avbryt");
    r.settle();
}

// The main party and the main counterparty stand first, their names white on green; the other
// rows keep the list's colours.
TEST(AssignmentFormTabs, TheMainRowsStandFirstWhiteOnGreen) {
    TabsOffice o;
    o.party(1, 3030, 7, false, 30);
    o.party(2, 2020, 7, true);
    o.party(3, 1010, 8);  // another assignment's
    o.counterparty(11, "Aker", false);
    o.counterparty(12, "Zeta", true);
    Robot r;
    FormRun run;
    auto f = openSeven(r, run);
    ASSERT_TRUE(f.ok()) << r.lastError();
    f.chooseTab("Parter");
    ShownList parties = formList(f, kParties);
    EXPECT_EQ(parties.column(0), (V{"Andersen AS", "Berg og Co"}));
    EXPECT_EQ(parties.column(3), (V{"", "OLA"}));
    rv::ui::ListRow main = parties.row(1), other = parties.row(2);
    ASSERT_FALSE(main.cellBg.empty());
    EXPECT_EQ(main.cellFg[0], 0xFFFFFF);
    EXPECT_EQ(main.cellBg[0], 0x008000);
    EXPECT_EQ(main.cellBg[1], rv::ui::kNoColor) << "only the name";
    EXPECT_TRUE(other.cellBg.empty() || other.cellBg[0] == rv::ui::kNoColor);
    f.chooseTab("Motparter");
    ShownList counter = formList(f, kCounterparties);
    EXPECT_EQ(counter.column(0), (V{"Zeta", "Aker"}));
    EXPECT_EQ(counter.row(1).cellBg.at(0), 0x008000);
    closeForm(r, f);
}

// A list on a tab that is not shown is not read; it is read once its tab is chosen.
TEST(AssignmentFormTabs, AHiddenTabIsReadOnlyOnceShown) {
    TabsOffice o;
    o.archiveObject(1, 2, "Kjeller");
    Robot r;
    FormRun run;
    auto f = openSeven(r, run);
    ASSERT_TRUE(f.ok()) << r.lastError();
    ShownList archive = formList(f, kArchive);
    EXPECT_TRUE(archive.column(1).empty()) << "not shown, not read";
    o.archiveObject(2, 1, "Loft");
    o.archiveObject(3, 2, "Arkiv");
    o.archiveObject(4, 1, "Loft", 8);
    f.chooseTab("Arkiv");
    EXPECT_EQ(archive.column(1), (V{"Perm 2", "Perm 3", "Perm 1"})) << "by type, then location";
    closeForm(r, f);
}

// Åpne on an archive object calls its form in the navigation loop: each request the form leaves
// moves the list and calls it again on that row; a new record is asked with the buffer cleared.
TEST(AssignmentFormTabs, TheNavigationLoopServesEachRequest) {
    TabsOffice o;
    for (long id = 1; id <= 4; ++id) o.archiveObject(id, id, "L");
    std::vector<std::string> seen;
    std::vector<long> asks = {2008, 2008, 2009, 2005, 2004, 2000, 0};
    size_t turn = 0;
    rv::testing::StandIn form("UPDARKIVOBJEKT", [&] {
        seen.push_back(std::to_string(GlobalRequest) + ":" + rv::Dec(AOB.ID).toString() + "/" + rv::Dec(AOB.OPPDRAGNR).toString());
        VCRRequest = turn < asks.size() ? asks[turn++] : 0;
        GlobalResponse = 2;
    });
    Robot r;
    FormRun run;
    auto f = openSeven(r, run);
    ASSERT_TRUE(f.ok()) << r.lastError();
    f.chooseTab("Arkiv");
    ShownList archive = formList(f, kArchive);
    f.chooseRow(archive.list, 1);
    f.press(onTab(f, "Arkiv", "Å&pne"));
    r.settle();
    EXPECT_EQ(seen, (V{"2:1/7", "2:2/7", "2:3/7", "2:2/7", "2:1/7", "2:4/7", "1:0/7"}));
    EXPECT_EQ(f.get() != nullptr, true);
    closeForm(r, f);
    EXPECT_EQ(run.response, 2) << "the form's own answer stays cancelled";
}

// "Send e-post" on a party or an object link without an address names the row; on a counterparty
// the question chooses whose address is tested.
TEST(AssignmentFormTabs, TheEmailButtonsTestTheirAddress) {
    TabsOffice o;
    o.party(1, 2020);
    o.counterparty(11, "Aker", true, "", "adv@lov.no");
    o.object(900, "Kari Vik", "");
    o.link(1, 900, 7);
    Robot r;
    FormRun run;
    auto f = openSeven(r, run);
    ASSERT_TRUE(f.ok()) << r.lastError();
    f.chooseTab("Parter");
    rv::ui::Control* partyMail = onTab(f, "Parter", "Send e-post", true);
    EXPECT_FALSE(f.enabled(partyMail)) << "a party without an address";
    f.chooseTab("Andre objekter");
    rv::ui::Control* linkMail = onTab(f, "Andre objekter", "Send e-post", true);
    EXPECT_FALSE(f.enabled(linkMail));
    f.chooseTab("Motparter");
    rv::ui::Control* counterMail = onTab(f, "Motparter", "Send e-post", true);
    ASSERT_TRUE(f.enabled(counterMail)) << "the lawyer has an address";
    f.press(counterMail);
    {
        auto m = r.nextMessage();
        ASSERT_TRUE(m.ok());
        EXPECT_EQ(m.text(), "Hvem vil du sende e-post til ?");
        EXPECT_EQ(m.caption(), "Melding");
        EXPECT_EQ(m.buttonTexts(), (std::vector<std::string>{"&Motpart", "&Advokat", "&Ingen"}));
        m.answer(1);  // "&Motpart"
    }
    expectMessage(r, "Ingen e-post adresse registrert på motpart.", "Melding");
    r.settle();
    f.press(counterMail);
    r.nextMessage().answer(3);  // "&Ingen"
    r.settle();
    EXPECT_FALSE(r.messagePending());
    closeForm(r, f);
}

// The conflict search stamps the counterparty with the user, the day and the clock once the
// search has run to its end; a stamp that cannot be written is told.
TEST(AssignmentFormTabs, TheConflictSearchStampsTheCounterparty) {
    TabsOffice o;
    o.counterparty(11, "Aker", true, "post@aker.no");
    std::vector<std::string> handed;
    rv::testing::StandIn search("KONFLIKT_SOK_VIS", [&] {
        handed.push_back(GLO.TMP_S2.clip() + " " + rv::Dec(GLO.TMP_ID).toString() + " " + rv::Dec(GLO.TMP_ID_2).toString() +
                         " " + GLO.TMP_S40.clip() + " " + GLO.TMP_S60.clip());
        GlobalResponse = 1;  // the search ran to its end
    });
    Robot r;
    FormRun run;
    auto f = openSeven(r, run);
    ASSERT_TRUE(f.ok()) << r.lastError();
    f.chooseTab("Motparter");
    f.press(onTab(f, "Motparter", "Konflikt-/duplikatsøk", true));
    r.settle();
    EXPECT_EQ(handed, (V{"MO 511 11 Aker post@aker.no"}));
    ASSERT_TRUE(o.stored(MOTPART, MOTPART_Fields::Key_Nr, [] { MOT.NUMMER = 11; }));
    EXPECT_EQ(MOT.KONFLIKT_AV, 12);
    EXPECT_EQ(static_cast<long>(MOT.KONFLIKT_DATO), static_cast<long>(rv::today()));
    EXPECT_NE(MOT.KONFLIKT_KL, 0);
    // Another station deletes the counterparty meanwhile: the stamp fails and is told.
    {
        rvint::TableUse use{MOTPART};
        MOT.NUMMER = 11;
        ASSERT_EQ(MOTPART.table().get(MOTPART_Fields::Key_Nr), 0);
        ASSERT_EQ(MOTPART.table().erase(), 0);
    }
    f.press(onTab(f, "Motparter", "Konflikt-/duplikatsøk", true));
    auto m = r.nextMessage();
    ASSERT_TRUE(m.ok()) << "the failed stamp is told";
    m.answer(button::Ok);
    r.settle();
    EXPECT_EQ(handed.size(), 2u) << "the search runs all the same";
    closeForm(r, f);
}

// "Oppdrag" shows this assignment's links, "Kunde" only the customer's own; a link of another
// assignment of the customer shows under neither.
TEST(AssignmentFormTabs, TheObjectLinksOfTheAssignmentOrTheCustomer) {
    TabsOffice o;
    o.object(901, "Eget");
    o.object(902, "Kundens");
    o.object(903, "Annet oppdrag");
    o.link(1, 901, 7);
    o.link(2, 902, 0);
    o.link(3, 903, 8);
    Robot r;
    FormRun run;
    auto f = openSeven(r, run);
    ASSERT_TRUE(f.ok()) << r.lastError();
    f.chooseTab("Andre objekter");
    ShownList links = formList(f, kObjectLinks);
    EXPECT_EQ(links.column(0), (V{"Eget"}));
    f.choose("Kunde");
    EXPECT_EQ(links.column(0), (V{"Kundens"}));
    f.choose("Oppdrag");
    EXPECT_EQ(links.column(0), (V{"Eget"}));
    closeForm(r, f);
}

// The new-document buttons of an archived assignment only tell so; otherwise the new-document
// window starts on its own thread with the row's person.
TEST(AssignmentFormTabs, TheNewDocumentHandOver) {
    for (const char* status : {"F", "A"}) {
        SCOPED_TRACE(status);
        TabsOffice o;
        o.changeAssignment(7, [&] { OPP.OPPSTATUS = status; });
        o.party(1, 2020);
        std::atomic<int> started{0};
        std::string handed;
        std::mutex m;
        rv::testing::StandIn frmdok("FRMDOK", [&] {
            std::lock_guard<std::mutex> lock(m);
            handed = GLO.TMP_S2.clip() + " " + rv::Dec(GLO.TMP_ID).toString() + " " + rv::Dec(rvframe::GLO_Oppdrag).toString() + " " +
                     std::to_string(static_cast<long>(rvframe::GLO_DokKunde)) + " " + GLO.BinFil1Navn.clip();
            ++started;
        });
        Robot r;
        FormRun run;
        auto f = openSeven(r, run);
        ASSERT_TRUE(f.ok()) << r.lastError();
        f.chooseTab("Parter");
        f.press(onTab(f, "Parter", "Nytt dokument", true));
        if (std::string(status) == "F") expectMessage(r, "Mrk: oppdraget har status \"Ferdig\" ", "");
        r.settle();
        EXPECT_EQ(started.load(), std::string(status) == "F" ? 0 : 1);
        if (started) {
            std::lock_guard<std::mutex> lock(m);
            EXPECT_EQ(handed, "TK 2020 7 1010 TMPBinFil1");
        }
        closeForm(r, f);
    }
}

// The first party of an assignment becomes the main one; a second opens with "Hovedpart" cleared
// and disabled; the same customer twice is refused by the unique key.
TEST(AssignmentFormTabs, PartiesThroughTheirForm) {
    TabsOffice o;
    o.customers_.choose = [] {
        KUN.KUNDENUMMER = 2020;
        return true;
    };
    Robot r;
    FormRun run;
    auto f = openSeven(r, run);
    ASSERT_TRUE(f.ok()) << r.lastError();
    f.chooseTab("Parter");
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        if (round == 1)
            o.customers_.choose = [] {
                KUN.KUNDENUMMER = 3030;
                return true;
            };
        if (round == 2)
            o.customers_.choose = [] {
                KUN.KUNDENUMMER = 2020;
                return true;
            };
        const int before = o.customers_.called;
        f.press(onTab(f, "Parter", "&Ny"));
        auto p = r.window("Ny");
        ASSERT_TRUE(p.ok()) << r.lastError();
        EXPECT_EQ(o.customers_.called, before + 1) << "the customer selection opened at once";
        EXPECT_EQ(p.enabled("Hovedpart"), round == 0);
        EXPECT_EQ(p.shown("Hovedpart"), round == 0 ? "1" : "0") << "shown unticked";
        p.press("OK");
        if (round == 2) {
            auto m = r.nextMessage();
            ASSERT_TRUE(m.ok());
            EXPECT_NE(m.text().find("TIL:Key_Tilkunde_unik"), std::string::npos) << m.text();
            m.answer(button::Ok);
            p.press("Avbryt");
        }
        r.settle();
    }
    ShownList parties = formList(f, kParties);
    EXPECT_EQ(parties.column(0), (V{"Andersen AS", "Berg og Co"}));
    EXPECT_EQ(o.count(TILKUNDE, TILKUNDE_Fields::TIL_IDKey, [] { return TIL.OPPDRAGNR == 7; }), 2);
    // Its Åpne is hidden, reached by a double click: the main party itself may clear its mark.
    EXPECT_FALSE(f.visible(onTab(f, "Parter", "Å&pne")));
    f.chooseRow(parties.list, 1);
    f.key(parties.list, rv::ui::key::DoubleClick);
    auto change = r.window("Endre");
    ASSERT_TRUE(change.ok()) << r.lastError();
    EXPECT_TRUE(change.enabled("Hovedpart"));
    // Entering the customer entry while its number names no customer opens the selection, once
    // for each time the entry is entered.
    o.customers_.choose = [] { return false; };
    const int before = o.customers_.called;
    rv::ui::Control* customer = change.findKind(ControlKind::Entry, 1);
    rv::ui::Control* responsible = change.findKind(ControlKind::Entry, 2);
    change.focus(customer);
    EXPECT_EQ(o.customers_.called, before) << "the number names a customer";
    change.type(customer, "0");
    change.focus(responsible).focus(customer);
    r.settle();
    EXPECT_EQ(o.customers_.called, before + 1);
    change.focus(customer);
    r.settle();
    EXPECT_EQ(o.customers_.called, before + 1) << "not again while the focus stays";
    change.focus(responsible).focus(customer);
    r.settle();
    EXPECT_EQ(o.customers_.called, before + 2);
    change.press("Avbryt");
    r.settle();
    closeForm(r, f);
}

// An assignment number the party's assignment field cannot hold is refused before anything is
// stored, never cut.
TEST(AssignmentFormTabs, APartyOfAnAssignmentTooLargeIsRefused) {
    TabsOffice o;
    o.assignment({.number = 21474836470, .customer = 1010});
    Robot r;
    FormRun run;
    auto f = openForm(r, run, 2, 21474836470);
    ASSERT_TRUE(f.ok()) << r.lastError();
    f.chooseTab("Parter");
    f.press(onTab(f, "Parter", "&Ny"));
    auto m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_NE(m.text().find("for stort"), std::string::npos) << m.text();
    m.answer(button::Ok);
    r.settle();
    EXPECT_EQ(o.count(TILKUNDE, TILKUNDE_Fields::TIL_IDKey, [] { return true; }), 0);
    closeForm(r, f);
}

// The first counterparty is saved as the main one; with the objects kept by the office ("A"),
// choosing an object fills its fields at once and locks them; the conflict stamp of the form is
// saved only with OK.
TEST(AssignmentFormTabs, CounterpartiesThroughTheirForm) {
    TabsOffice o;
    o.firm([] { OPL.OBJ_OPPDAT = "A"; });
    o.add(Objekt, [] {
        OBJ.ID = 777;
        OBJ.NAVN = "Motpart AS";
        OBJ.ORGNR = "999888777";
        OBJ.EPOST = "mot@part.no";
    });
    o.objects_.choose = [] {
        OBJ2.ID = 777;
        OBJ2.NAVN = "Motpart AS";
        return true;
    };
    rv::testing::StandIn search("KONFLIKT_SOK_VIS", [] {});
    Robot r;
    FormRun run;
    auto f = openSeven(r, run);
    ASSERT_TRUE(f.ok()) << r.lastError();
    f.chooseTab("Motparter");
    f.press(onTab(f, "Motparter", "&Ny"));
    auto p = r.window("Ny motpart");
    ASSERT_TRUE(p.ok()) << r.lastError();
    EXPECT_EQ(p.shown("Hovedmotpart"), "1");
    p.press(nthCaption(p, "...", 1));
    EXPECT_EQ(p.shown("Navn:"), "Motpart AS");
    EXPECT_EQ(p.shown("E-post:"), "mot@part.no");
    EXPECT_FALSE(p.enabled("Navn:")) << "kept as the object has it";
    EXPECT_TRUE(p.enabled("Deres ref.:"));
    p.press("OK");
    r.settle();
    ASSERT_TRUE(o.stored(MOTPART, MOTPART_Fields::Key_Oppdrag, [] { MOT.OPPDRAG = 7; }));
    EXPECT_EQ(MOT.HOVED.clip(), "1");
    EXPECT_EQ(MOT.KUNDE, 1010);
    EXPECT_EQ(MOT.ORGNR.clip(), "999888777");
    // Konflikt followed by Avbryt leaves no stamp.
    f.chooseRow(formList(f, kCounterparties).list, 1);
    f.press(onTab(f, "Motparter", "Å&pne"));
    auto c = r.window("Vis/endre motpart");
    ASSERT_TRUE(c.ok()) << r.lastError();
    c.press("Konfl&ikt");
    c.press("Avbryt");
    r.settle();
    ASSERT_TRUE(o.stored(MOTPART, MOTPART_Fields::Key_Oppdrag, [] { MOT.OPPDRAG = 7; }));
    EXPECT_EQ(MOT.KONFLIKT_AV, 0);
    closeForm(r, f);
}

// A second counterparty opens with "Hovedmotpart" cleared and disabled; a postal code found gives
// its place, one not found that is a number is told, "0000" is not; "..." takes the place chosen.
TEST(AssignmentFormTabs, ASecondCounterpartyAndThePostalCodes) {
    TabsOffice o;
    o.counterparty(11, "Aker", true);
    o.add(POSTSTED, [] {
        POS.NUMMER = "5003";
        POS.STED = "BERGEN";
    });
    Robot r;
    FormRun run;
    auto f = openSeven(r, run);
    ASSERT_TRUE(f.ok()) << r.lastError();
    f.chooseTab("Motparter");
    f.press(onTab(f, "Motparter", "&Ny"));
    auto p = r.window("Ny motpart");
    ASSERT_TRUE(p.ok()) << r.lastError();
    EXPECT_EQ(p.shown("Hovedmotpart"), "0");
    EXPECT_FALSE(p.enabled("Hovedmotpart"));
    p.type("Navn:", "Bryggen AS").type("Postnr/-sted:", "5003");
    p.type("Postnr/-sted:", "9999");
    expectMessage(r, "Postnummer finnes ikke i poststedskartotektet", "A D V A R S E L !");
    p.type("Postnr/-sted:", "0000");
    r.settle();
    EXPECT_FALSE(r.messagePending());
    // "..." opens the postal places at the code typed and takes the code and place chosen.
    std::string primed;
    rv::testing::StandIn places("TPLPOSTSTED", [&] {
        primed = POS.NUMMER.clip();
        POS.NUMMER = "5003";
        POS.STED = "BERGEN";
        GlobalResponse = 1;
    });
    rv::ui::Control* lookup = nullptr;
    {
        rv::RuntimeLock::Hold gui;
        const auto& line = p.find("Postnr/-sted:")->parent()->children();
        for (rv::ui::Control* c : line)
            if (c->kind() == ControlKind::Button) lookup = c;
    }
    ASSERT_NE(lookup, nullptr);
    p.press(lookup);
    r.settle();
    EXPECT_EQ(primed, "0000");
    EXPECT_EQ(p.shown("Postnr/-sted:"), "5003");
    p.press("OK");
    r.settle();
    EXPECT_EQ(o.count(MOTPART, MOTPART_Fields::Key_Nr, [] { return MOT.POSTSTEDMOT.clip() == "BERGEN" && MOT.HOVED.blank(); }), 1);
    EXPECT_EQ(formList(f, kCounterparties).column(0), (V{"Aker", "Bryggen AS"}));
    f.press("Avbryt");
    r.settle();
}

// A new document for a counterparty asks for the recipient: the lawyer ("MA") goes to the
// new-document window with the counterparty's number.
TEST(AssignmentFormTabs, ANewDocumentForTheCounterpartysLawyer) {
    TabsOffice o;
    o.counterparty(11, "Aker", true);
    std::mutex m;
    std::string handed;
    rv::testing::StandIn frmdok("FRMDOK", [&] {
        std::lock_guard<std::mutex> lock(m);
        handed = GLO.TMP_S2.clip() + " " + rv::Dec(GLO.TMP_ID).toString();
    });
    Robot r;
    FormRun run;
    auto f = openSeven(r, run);
    ASSERT_TRUE(f.ok()) << r.lastError();
    f.chooseTab("Motparter");
    f.press(onTab(f, "Motparter", "Nytt dokument", true));
    auto w = r.window("Velg mottaker");
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.choose("Motparts advokat").press("OK");
    r.settle();
    {
        std::lock_guard<std::mutex> lock(m);
        EXPECT_EQ(handed, "MA 11");
    }
    f.press("Avbryt");
    r.settle();
}

// Keywords: this assignment's in alphabetical order, never a customer's of the same word; Delete
// deletes through the keyword form.
TEST(AssignmentFormTabs, TheAssignmentsKeywords) {
    TabsOffice o;
    o.keyword(1, "Skatt");
    o.keyword(2, "Arv");
    o.keyword(3, "Arv", 0, 1010);
    o.keyword(4, "Moms", 8);
    std::vector<std::string> calls;
    rv::testing::StandIn sti("UPD_STI", [&] {
        calls.push_back(std::to_string(GlobalRequest) + " " + STI.STIKKORD.clip());
        GlobalResponse = 2;
    });
    Robot r;
    FormRun run;
    auto f = openSeven(r, run);
    ASSERT_TRUE(f.ok()) << r.lastError();
    f.chooseTab("Opplysninger");
    ShownList words = formList(f, kKeywords);
    EXPECT_EQ(words.column(0), (V{"Arv", "Skatt"}));
    f.chooseRow(words.list, 2);
    f.key(words.list, rv::ui::key::Delete);
    r.settle();
    EXPECT_EQ(calls, (V{"3 Skatt"}));
    closeForm(r, f);
}

}  // namespace
}  // namespace rvassignments::testing
