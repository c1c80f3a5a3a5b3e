// The conflict and duplicate search over the five tables, its detail lines and printed list, and
// the hand-over every register gives it.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/handover/conflict_search.h"
#include "core/objects/objects.h"
#include "core/objects/tests/objects_office.h"
#include "runtime/base/dates.h"
#include "runtime/base/tests/stand_in.h"
#include "runtime/report/printer.h"
#include "runtime/report/qt_app.h"
#include "runtime/report/render.h"
#include "runtime/storage/database.h"

namespace rvobjects::testing {
namespace {

using rv::testing::StandIn;

struct Row {
    std::string same, name, on, ref;
    bool operator==(const Row&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Row& f) { return os << "[" << f.same << "|" << f.name << "|" << f.on << "|" << f.ref << "]"; }

// What the caller hands over; blank and 0 where not given.
struct Given {
    std::string kind = "OB";
    long object = 0, own = 0;
    std::string sort{}, phone{}, fax{}, mobile{}, orgNo{}, personNo{}, name{}, email{};
};

class ConflictSearch : public ::testing::Test {
protected:
    ConflictSearch() {
        employee(12, "Kari Nordmann", "KARI", "22 33 44 55");
        employee(13, "Ola Hansen", "OLA", "", "01019012345", 70);
        employee(14, "", "TOM");  // a record without a name
        customer(1010, "Nordlys AS Bergen", "NORDB", 12, 31);
        customer(1020, "Nordlys", "NORD", 0, 0, "(22) 33-44-55");
        customer(1030, "Nordlys Eiendom", "NORDE");
        customer(1040, "Ærlig Øst AS", "ÆRLIG", 0, 0, "", "01019012345");
        addRow(Kontakt, [] {
            KON.ID = 41;
            KON.KUNDENUMMER = 1010;
            KON.NAVN = "Per Fjell";
            KON.EMAIL = "per@fjell.no";
            KON.OBJ_ID = 32;
        });
        addRow(Kontakt, [] {
            KON.ID = 42;
            KON.KUNDENUMMER = 1020;
            KON.NAVN = "Åse Lid";
            KON.OBJ_ID = 31;
        });
        counterparty(51, "Fjord Invest", "987 654 321", 70);
        counterparty(52, "Havn AS", "010190 12345", 0);
        addRow(OPPDRAG, [] {
            OPP.OPPDRAGNR = 900;
            OPP.OPPDRAGTXT = "Tvist om leie";
            OPP.OPPDRKND = 1020;
            OPP.OPPANSVAR = 12;
        });
        o.object({.id = 31, .name = "Nordlys AS Bergen", .sort = "NORDLYS"});
        o.object({.id = 32, .name = "Per Fjell", .sort = "FJELL", .email = "per@fjell.no"});
        o.object({.id = 33, .name = "Fjord Invest AS", .sort = "FJORD", .orgNo = "987654321"});
        o.object({.id = 34, .name = "Nordlys", .sort = "NORD", .phone = "22334455", .email = "post@nordlys.no"});
        o.object({.id = 70, .name = "Ola Hansen", .sort = "OLA"});
    }
    static void employee(long nr, const char* name, const char* sort, const char* phone = "", const char* personNo = "", long object = 0) {
        addRow(ANSKART, [&] {
            ANS.ANSATTNR = nr;
            ANS.ANSATTNAVN = name;
            ANS.ANSKORTNVN = sort;
            ANS.ANSTLF = phone;
            ANS.ANSPNR = personNo;
            ANS.OBJ_ID = object;
        });
    }
    static void customer(long nr, const char* name, const char* sort, long responsible = 0, long object = 0, const char* phone = "",
                         const char* personNo = "") {
        addRow(KUNKART, [&] {
            KUN.KUNDENUMMER = nr;
            KUN.KUNDENAVN = name;
            KUN.KUNDESORT = sort;
            KUN.KUNANSVAR = responsible;
            KUN.OBJ_ID = object;
            KUN.KUNTLF = phone;
            KUN.KUNPERSNR = personNo;
        });
    }
    static void counterparty(long nr, const char* name, const char* number, long object) {
        addRow(MOTPART, [&] {
            MOT.NUMMER = nr;
            MOT.OPPDRAG = 900;
            MOT.NAVN = name;
            MOT.ORGNR = number;
            MOT.OBJ_ID_MO = object;
        });
    }
    static void handOver(const Given& g) {
        GLO.TMP_S2 = g.kind;
        GLO.TMP_ID = g.object;
        GLO.TMP_ID_2 = g.own;
        GLO.TMP_S10 = g.sort;
        GLO.TMP_S20 = g.phone;
        GLO.TMP_S20_1 = g.fax;
        GLO.TMP_S20_2 = g.mobile;
        GLO.TMP_S20_3 = g.orgNo;
        GLO.TMP_S20_4 = g.personNo;
        GLO.TMP_S40 = g.name;
        GLO.TMP_S60 = g.email;
    }

    // The search's window, open (its title ends with the name handed over).
    Robot::WindowRef open(const Given& g) {
        r.start([this, g] {
            handOver(g);
            KONFLIKT_SOK_VIS();
            response = GlobalResponse;
        });
        return r.window("Mulige konflikter/duplikater for " + g.name);
    }
    static std::vector<Row> rowsOf(const Robot::WindowRef& w) {
        std::vector<Row> rows;
        Control* list = w.findKind(ControlKind::List);
        const V same = w.cells(list, 0), name = w.cells(list, 1), on = w.cells(list, 2), ref = w.cells(list, 3);
        for (size_t i = 0; i < same.size(); ++i) rows.push_back({same[i], name[i], on[i], ref[i]});
        return rows;
    }
    // The rows found, the window closed again; `told` what was said instead of a window.
    std::vector<Row> search(const Given& g, std::vector<Told>* told = nullptr) {
        r.start([this, g] {
            handOver(g);
            KONFLIKT_SOK_VIS();
            response = GlobalResponse;
        });
        if (r.messagePending()) {
            std::vector<Told> said = answer(r, {button::Ok});
            if (told) *told = said;
            r.settle();
            return {};
        }
        auto w = r.window("Mulige konflikter/duplikater for " + g.name);
        if (!w.ok()) return {};
        std::vector<Row> rows = rowsOf(w);
        w.close();
        r.settle();
        return rows;
    }
    // The texts of the detail lines below the list: caption, number and name of each, "-" for a
    // hidden caption.
    static V detailOf(const Robot::WindowRef& w) {
        V out;
        rv::RuntimeLock::Hold lock;
        for (Control* c : w.get()->allControls())
            if (c->kind() == ControlKind::Prompt) out.push_back(c->hidden() ? "-" : c->text());
        return out;
    }

    ObjectsOffice o;
    Robot r;
    std::atomic<int> response{-1};
    StandIn real{"KONFLIKT_SOK_VIS", KONFLIKT_SOK_VIS};
};

// The matches, one row each by its kind: names contain one another either way (a blank name
// never), numbers match by their digits, æ ø å upper-cased with the rest, the label is the last
// test that matched, the record searched from and its object are left out and the records of its
// object are "Samme"; a counterparty's one number is searched as both numbers, and counterparties
// are compared as organisation numbers only.
TEST_F(ConflictSearch, TheSearchCases) {
    struct Case {
        const char* what;
        Given given;
        std::vector<Row> rows;
    };
    const Case cases[] = {
        {"names either way",
         {.name = "NORDLYS AS"},
         {{"", "Nordlys AS Bergen", "Navn", "Kunde"},
          {"", "Nordlys", "Navn", "Kunde"},
          {"", "Nordlys AS Bergen", "Navn", "Objekt"},
          {"", "Nordlys", "Navn", "Objekt"}}},
        {"Norwegian letters", {.name = "ærlig øst"}, {{"", "Ærlig Øst AS", "Navn", "Kunde"}}},
        {"separators in numbers",
         {.phone = "22.33.44.55"},
         {{"", "Kari Nordmann", "Telefon", "Ansatt"}, {"", "Nordlys", "Telefon", "Kunde"}, {"", "Nordlys", "Telefon", "Objekt"}}},
        {"the last label", {.sort = "nord", .email = "Post@Nordlys.no"}, {{"", "Nordlys", "Kortnavn", "Kunde"}, {"", "Nordlys", "E-post", "Objekt"}}},
        {"an object's users",
         {.object = 31, .name = "Ingen slik"},
         {{"Samme", "Åse Lid", "", "Kontakt"}, {"Samme", "Nordlys AS Bergen", "", "Kunde"}}},
        {"a customer itself",
         {.kind = "KU", .object = 31, .own = 1010, .name = "Nordlys AS Bergen"},
         {{"Samme", "Åse Lid", "", "Kontakt"}, {"", "Nordlys", "Navn", "Kunde"}, {"", "Nordlys", "Navn", "Objekt"}}},
        {"an employee itself",
         {.kind = "AN", .object = 70, .own = 13, .personNo = "01019012345", .name = "Ola Hansen"},
         {{"", "Ærlig Øst AS", "Pers.nr", "Kunde"}, {"Samme", "Fjord Invest", "", "Motpart"}}},
        {"a contact itself", {.kind = "KO", .own = 41, .name = "Per Fjell"}, {{"", "Per Fjell", "Navn", "Objekt"}}},
        {"a counterparty's number as person number",
         {.kind = "MO", .own = 52, .orgNo = "010190 12345", .personNo = "010190 12345", .name = "Qx"},
         {{"", "Ola Hansen", "Pers.nr", "Ansatt"}, {"", "Ærlig Øst AS", "Pers.nr", "Kunde"}}},
        {"a counterparty's number as organisation number",
         {.kind = "MO", .own = 51, .orgNo = "987654321", .personNo = "987654321", .name = "Qy"},
         {{"", "Fjord Invest AS", "Org.nr", "Objekt"}}},
        {"a counterparty found by its number as organisation number",
         {.orgNo = "987-654-321", .name = "Qz"},
         {{"", "Fjord Invest", "Org.nr", "Motpart"}, {"", "Fjord Invest AS", "Org.nr", "Objekt"}}},
    };
    for (const Case& c : cases) {
        std::vector<Told> told;
        EXPECT_EQ(search(c.given, &told), c.rows) << c.what;
        EXPECT_TRUE(told.empty()) << c.what;
        EXPECT_EQ(response, 1) << c.what << ": the search ran to its end";
    }
}

// Nothing to find: " Ingen treff på søk" and no window, and the search counts as made.
TEST_F(ConflictSearch, NothingFoundIsTold) {
    const Given nothing[] = {{}, {.phone = " - ( ) "}, {.personNo = "987654321", .name = "Qw"}};
    for (const Given& g : nothing) {
        std::vector<Told> told;
        EXPECT_EQ(search(g, &told), (std::vector<Row>{})) << g.name;
        EXPECT_EQ(told, (std::vector<Told>{{"Melding", " Ingen treff på søk"}})) << g.name;
        EXPECT_EQ(response, 1);
        EXPECT_TRUE(r.openWindows().empty());
    }
}

// The window: the terms as headers, the related columns, and a chosen row's three detail lines,
// whose captions show only with a number.
TEST_F(ConflictSearch, AChosenRowShowsItsCustomerAssignmentAndResponsible) {
    auto w = open({.kind = "MO", .name = "Fjord Invest"});
    ASSERT_TRUE(w.ok()) << r.lastError();
    Control* list = w.findKind(ControlKind::List);
    EXPECT_EQ(rowsOf(w), (std::vector<Row>{{"", "Fjord Invest", "Navn", "Motpart"}, {"", "Fjord Invest AS", "Navn", "Objekt"}}));
    EXPECT_EQ(w.cells(list, 4), (V{"NORD", ""}));
    EXPECT_EQ(w.cells(list, 5), (V{"Tvist om leie", ""}));
    EXPECT_EQ(w.cells(list, 6), (V{"KARI", ""}));
    {
        rv::RuntimeLock::Hold lock;
        const auto& columns = static_cast<rv::ui::List*>(list)->columns();
        EXPECT_EQ(columns[4].heading, "Kunde");
        EXPECT_EQ(columns[5].heading, "Oppdrag");
    }
    EXPECT_EQ(detailOf(w), (V{"-", "", "", "-", "", "", "-", "", ""})) << "empty until a row is chosen";
    w.chooseRow(list, 1);
    EXPECT_EQ(detailOf(w), (V{"Kunde", "1020", "Nordlys", "Oppdrag", "900", "Tvist om leie", "Ansvarlig", "12", "Kari Nordmann"}));
    w.chooseRow(list, 2);
    EXPECT_EQ(detailOf(w), (V{"-", "", "", "-", "", "", "-", "", ""}));
    w.close();
    r.settle();
    EXPECT_EQ(response, 1);
}

// A contact person linked to a customer on its card's "Andre objekter" (an object link in the
// role Kontaktperson, no contact record) is shown with that customer and its responsible employee;
// the links' buffer is the caller's as it was.
TEST_F(ConflictSearch, AContactLinkedByRoleStandsWithItsCustomer) {
    o.object({.id = 80, .name = "Lise Berg", .sort = "BERG"});
    addRow(Rolle, [] {
        ROL.ID = 3;
        ROL.NAVN = "Kontaktperson";
    });
    addRow(Objkobl, [] {
        OBK.ID = 901;
        OBK.OBJ_ID = 80;
        OBK.KUN_NR = 1010;
        OBK.ROL_ID = 3;
    });
    auto w = open({.kind = "KO", .name = "Lise Berg"});
    ASSERT_TRUE(w.ok()) << r.lastError();
    Control* list = w.findKind(ControlKind::List);
    EXPECT_EQ(rowsOf(w), (std::vector<Row>{{"", "Lise Berg", "Navn", "Objekt"}}));
    EXPECT_EQ(w.cells(list, 4), V{"NORDB"});
    EXPECT_EQ(w.cells(list, 6), V{"KARI"});
    w.chooseRow(list, 1);
    EXPECT_EQ(detailOf(w), (V{"Kunde", "1010", "Nordlys AS Bergen", "-", "", "", "Ansvarlig", "12", "Kari Nordmann"}));
    w.close();
    r.settle();
}

// A table that cannot be read is told by its name and the search is no clean one: no " Ingen
// treff på søk", and the caller's hand-over answers false, so nothing is stamped.
TEST_F(ConflictSearch, AReadErrorIsToldAndTheSearchIsNotMade) {
    std::atomic<bool> made{true};
    r.start([&] {
        rvint::useTable(MOT_Oppslag.table());  // the thread's own use, which the search keeps
        std::thread([] {  // another station removes the table meanwhile
            EXPECT_EQ(MOTPART.table().removeFile(), 0);
            rv::storage::closeThreadStorage();
        }).join();
        KUNKART.clearRecord();
        KUN.KUNDENUMMER = 1030;
        KUNKART.get(KUNKART_Fields::KUNDENR_KEY);
        made = rvhandover::searchConflicts("KU");
        if (made) rvhandover::storeConflictCheck("KU");
        rvint::releaseTable(MOT_Oppslag.table());
    });
    const std::vector<Told> told = answer(r, {button::Ok});
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].text.find("MOT_Oppslag"), std::string::npos) << told[0].text;
    r.settle();
    EXPECT_FALSE(made);
    EXPECT_TRUE(r.openWindows().empty());
    rvint::TableUse use{KUNKART};
    KUN.KUNDENUMMER = 1030;
    ASSERT_EQ(KUNKART.get(KUNKART_Fields::KUNDENR_KEY), 0);
    EXPECT_EQ(KUN.KONFLIKT_AV, 0);
}

// A read-only user is told so before anything else: no search, no window, and no stamp written.
TEST_F(ConflictSearch, AReadOnlyUserGetsTheNoticeAndNothingIsWritten) {
    GLO.ReadOnly = 1;
    std::atomic<bool> made{true};
    r.start([&] {
        rvint::TableUse use{KUNKART};
        KUN.KUNDENUMMER = 1010;
        KUNKART.get(KUNKART_Fields::KUNDENR_KEY);
        made = rvhandover::searchConflicts("KU");
        if (made) rvhandover::storeConflictCheck("KU");
    });
    EXPECT_EQ(answer(r, {button::Ok}).front().text, " Du kan benytte Revikon til oppslag, men ikke til å opprette eller endre poster.");
    r.settle();
    EXPECT_FALSE(made);
    EXPECT_TRUE(r.openWindows().empty());
    GLO.ReadOnly = 0;
    rvint::TableUse use{KUNKART};
    KUN.KUNDENUMMER = 1010;
    ASSERT_EQ(KUNKART.get(KUNKART_Fields::KUNDENR_KEY), 0);
    EXPECT_EQ(KUN.KONFLIKT_AV, 0);
}

// Each kind hands over its own fields; a counterparty its one number as both numbers.
TEST_F(ConflictSearch, TheHandOverByKind) {
    std::vector<std::string> handed;
    StandIn search("KONFLIKT_SOK_VIS", [&] {
        handed.push_back(GLO.TMP_S2.clip() + " " + rv::Dec(GLO.TMP_ID).toString() + " " + rv::Dec(GLO.TMP_ID_2).toString() + " [" +
                         GLO.TMP_S10.clip() + "|" + GLO.TMP_S20.clip() + "|" + GLO.TMP_S20_1.clip() + "|" + GLO.TMP_S20_2.clip() + "|" +
                         GLO.TMP_S20_3.clip() + "|" + GLO.TMP_S20_4.clip() + "|" + GLO.TMP_S40.clip() + "|" + GLO.TMP_S60.clip() + "]");
        GlobalResponse = 1;
    });
    std::vector<bool> made;
    r.start([&] {
        OBJ.ID = 9;
        OBJ.SORT = "S";
        OBJ.TLF = "1";
        OBJ.FAX = "2";
        OBJ.MOBTLF = "3";
        OBJ.ORGNR = "4";
        OBJ.PERSNR = "5";
        OBJ.NAVN = "N";
        OBJ.EPOST = "E";
        made.push_back(rvhandover::searchConflicts("OB"));
        ANS.OBJ_ID = 8;
        ANS.ANSATTNR = 7;
        ANS.ANSKORTNVN = "ABCDEFGHIJKLM";
        ANS.ANSTLF = "1";
        ANS.ANSMOB = "3";
        ANS.ANSPNR = "5";
        ANS.ANSATTNAVN = "N";
        ANS.ANSEMAIL = "E";
        made.push_back(rvhandover::searchConflicts("AN"));
        MOT.OBJ_ID_MO = 6;
        MOT.NUMMER = 5;
        MOT.SORT = "S";
        MOT.TELEFON = "1";
        MOT.TELEFAX = "2";
        MOT.MOBTLF = "3";
        MOT.ORGNR = "45";
        MOT.NAVN = "N";
        MOT.EMAIL = "E";
        made.push_back(rvhandover::searchConflicts("MO"));
    });
    r.settle();
    EXPECT_EQ(handed, (V{"OB 9 0 [S|1|2|3|4|5|N|E]", "AN 8 7 [ABCDEFGHIJ|1||3||5|N|E]", "MO 6 5 [S|1|2|3|45|45|N|E]"}));
    EXPECT_EQ(made, (std::vector<bool>{true, true, true}));
}

// The quick new object's "Konfl&ikt" searches what is on screen; the stamp is saved with the new
// object, and cancelled the caller sees the search's hand-over, not "OK".
TEST_F(ConflictSearch, TheQuickObjectSearchesAndStamps) {
    for (const bool save : {false, true}) {
        GLO.TMP_S2 = "XX";
        r.start(FRMOBJEKT1);
        auto f = r.window("Nytt objekt");
        ASSERT_TRUE(f.ok()) << r.lastError();
        f.type("Navn:", "Havn").type("Sort/søk:", "HAVN").press("Konfl&ikt");
        auto w = r.window("Mulige konflikter/duplikater for Havn");
        ASSERT_TRUE(w.ok()) << r.lastError();
        EXPECT_EQ(rowsOf(w), (std::vector<Row>{{"", "Havn AS", "Navn", "Motpart"}}));
        w.close();
        r.settle();
        f.press(save ? "OK" : "Avbryt");
        r.settle();
        EXPECT_EQ(GLO.TMP_S2.clip(), save ? "OK" : "OB");
    }
    rvint::TableUse use{Objekt};
    OBJ.ID = GLO.TMP_ID;
    ASSERT_EQ(Objekt.table().get(Objekt_Fields::IDKey), 0);
    EXPECT_EQ(OBJ.NAVN.clip(), "Havn");
    EXPECT_EQ(OBJ.KONFLIKT_AV, 20);
}

// "Sk&riv liste" prints the list on the current printer without preview, headed by the kind and the
// name, three lines a row, the user, date and page below; read back from the PDF of the pages.
TEST_F(ConflictSearch, TheListIsPrinted) {
    ASSERT_TRUE(rv::report::ensureQtApplication());
    rv::report::RecordingPrintService printer;
    rv::report::setPrintService(&printer);
    rv::FixedNow now(rv::makeDate(17, 12, 2026), 10 * 360000 + 5 * 6000 + 1);
    auto w = open({.kind = "MO", .name = "Fjord Invest"});
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.press("Sk&riv liste");
    ASSERT_TRUE(r.window("Skriver liste").ok()) << r.lastError();
    r.advanceClock(1);
    EXPECT_EQ(answer(r, {button::Ok}), (std::vector<Told>{{"Melding", "Liste er skrevet ut"}}));
    w.close();
    r.settle();
    rv::report::setPrintService(nullptr);
    const auto jobs = printer.jobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].printer, "Standard") << "no printer dialog";
    const std::string pdf = o.path("liste.pdf");
    ASSERT_TRUE(rv::report::writePdf(jobs[0].document, pdf));
    std::string text;
    if (FILE* p = popen(("pdftotext -layout -enc UTF-8 '" + pdf + "' -").c_str(), "r")) {
        char buf[4096];
        for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) text.append(buf, n);
        EXPECT_EQ(pclose(p), 0);
    }
    for (const char* shown : {"Mulige konflikter/duplikater for motpart", "Fjord Invest", "Ref/Navn", "Kunde/Oppdrag", "Ansvarlig",
                              "Motpart", "Kari Nordmann", "1020", "Nordlys", "900", "Tvist om leie", "Objekt", "Fjord Invest AS",
                              "17.12.2026", "10:05", "Side 1"})
        EXPECT_NE(text.find(shown), std::string::npos) << shown << " in\n" << text;
    EXPECT_LT(text.find("Motpart"), text.find("Objekt")) << "in the list's order";
}

}  // namespace
}  // namespace rvobjects::testing
