// The name list: its orders and type-ahead, the objects without a sort value, the row's icons at
// the date boundaries, the marked selection with its yellow rows, adding and removing lines, the
// keys refused, a cancelled selection window, the clipboard texts and the call
// record, and the stamp of the conflict search.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <sys/stat.h>
#include <vector>

#include "core/frame/session.h"
#include "core/handover/mail_handoff.h"
#include "core/lookups/journal_context.h"
#include "core/lookups/selection_lines.h"
#include "core/objects/objects.h"
#include "core/objects/tests/objects_office.h"
#include "data/integrity/helpers.h"
#include "runtime/base/dates.h"
#include "runtime/base/procedures.h"
#include "runtime/base/ini.h"
#include "runtime/base/launcher.h"
#include "runtime/base/tests/stand_in.h"
#include "runtime/report/printer.h"
#include "runtime/ui/event.h"
#include "runtime/ui/threads.h"

namespace rvobjects::testing {
namespace {

constexpr int32_t kToday = 80000;

// Four listed objects and one without a sort value.
class ListOffice : public ObjectsOffice {
public:
    ListOffice() {
        object({.id = 1, .name = "Ødegård Per", .sort = "ODEGARD"});
        object({.id = 2, .name = "alfa as", .sort = "ALFA"});
        object({.id = 3, .name = "Beta AS", .sort = "beta"});
        object({.id = 4, .name = "Cirkus AS", .sort = "ALFA"});
        object({.id = 5, .name = "Aaa uten sort", .sort = ""});
    }
    void customer(long number, long object, const char* category) {
        addRow(KUNKART, [&] {
            KUN.KUNDENUMMER = number;
            KUN.KUNDENAVN = "K" + std::to_string(number);
            KUN.OBJ_ID = object;
            KUN.KUNKATEGORI = category;
        });
    }
    void memberDates(long object, int32_t from, int32_t to) {
        static long id = 100;
        for (auto row : {std::pair{50010L, from}, std::pair{50020L, to}})
            if (row.second != 0) addRow(ObjfldN, [&] {
                    const auto& [field, value] = row;
                    OBN.ID = ++id;
                    OBN.OBJID = object;
                    OBN.FID = field;
                    OBN.FVAL = value;
                });
    }
    void selection(long id, long owner) {
        addRow(UTVHODE, [&] {
            UTH.UTH_ID = id;
            UTH.ANSATTNR = owner;
            UTH.NAVN = "Utvalg " + std::to_string(id);
        });
    }
    // Each line as selection/customer/object, in that order.
    std::vector<std::string> lines() {
        std::vector<std::string> out;
        rvint::TableUse use{UTVLINJE};
        UTVLINJE.table().set(UTVLINJE_Fields::Key_Unik);
        while (UTVLINJE.table().next() == 0)
            out.push_back(std::to_string(UTL.UTH_ID) + "/" + std::to_string(UTL.KUNDENUMMER) + "/" + rv::Dec(UTL.OBJ_ID).toString());
        return out;
    }
};

rv::ui::List* listOf(const Robot::WindowRef& w) { return static_cast<rv::ui::List*>(w.findKind(ControlKind::List)); }
V names(rv::ui::List* list) {
    rv::RuntimeLock::Hold gui;
    V out;
    for (const auto& r : list->rows()) {
        std::string s = r.cells.size() > 3 ? r.cells[3] : "";
        out.push_back(s.substr(0, s.find_last_not_of(' ') + 1));
    }
    return out;
}

class ObjectList : public ::testing::Test {
protected:
    ListOffice o;
    Robot r;
    Robot::WindowRef open() {
        r.start(TBLOBJEKT);
        return r.window("Navneliste");
    }
};

// Each tab's order; the object without a sort value on none of them.
TEST_F(ObjectList, EachTabsOrderWithoutTheEmptySort) {
    auto w = open();
    ASSERT_TRUE(w.ok()) << r.lastError();
    EXPECT_EQ(names(listOf(w)), (V{"alfa as", "Cirkus AS", "Beta AS", "Ødegård Per"})) << "equal sort values by id";
    w.chooseTab("Navn");
    EXPECT_EQ(names(listOf(w)), (V{"alfa as", "Beta AS", "Cirkus AS", "Ødegård Per"}));
    w.chooseTab("Ekstern ref. 1 (medlemsnr)");
    EXPECT_EQ(names(listOf(w)).size(), 4u);
    w.close();
}

// Typed characters find the first row not less than the text; Backspace takes one back; a value
// past the end stands on the last row; a 31st character is not taken; a tab change empties it.
TEST_F(ObjectList, TypeAhead) {
    auto w = open();
    ASSERT_TRUE(w.ok()) << r.lastError();
    rv::ui::List* list = listOf(w);
    auto selectedName = [&] {
        V n = names(list);
        rv::RuntimeLock::Hold gui;
        const int s = list->selected();
        return s >= 1 && s <= static_cast<int>(n.size()) ? n[s - 1] : std::string();
    };
    auto typed = [&](const std::string& text) {
        for (char c : text) w.key(list, static_cast<unsigned char>(c));
    };
    typed("zz");
    EXPECT_EQ(selectedName(), "Ødegård Per") << "past the end: the last";
    w.chooseTab("Navn");
    rv::ui::Control* entry = w.findKind(ControlKind::Entry, 2);
    EXPECT_EQ(w.shown(entry), "") << "a tab change empties the text";
    typed("c");
    EXPECT_EQ(selectedName(), "Cirkus AS");
    w.key(list, rv::ui::key::Backspace);
    typed("b");
    EXPECT_EQ(selectedName(), "Beta AS");
    typed("eta as" + std::string(23, 'x'));
    EXPECT_EQ(w.shown(entry).size(), 30u);
    typed("y");
    EXPECT_EQ(w.shown(entry), "beta as" + std::string(23, 'x')) << "a 31st character is not taken";
    EXPECT_EQ(selectedName(), "Cirkus AS");
    w.close();
}

// The "Sort/søk" key tells letter case apart: sort values that differ only in case are different
// values, in the key's order (the Norwegian weights, then the case), and the type-ahead stands on
// the value typed in its own case; "Navn" ignores case, its equal names in id order.
TEST_F(ObjectList, SortSearchTellsLetterCaseApart) {
    o.object({.id = 6, .name = "Liten alfa", .sort = "alfa"});
    o.object({.id = 7, .name = "Blandet Alfa", .sort = "Alfa"});
    o.object({.id = 8, .name = "beta as", .sort = "BETA"});
    auto w = open();
    ASSERT_TRUE(w.ok()) << r.lastError();
    rv::ui::List* list = listOf(w);
    EXPECT_EQ(names(list), (V{"alfa as", "Cirkus AS", "Blandet Alfa", "Liten alfa", "beta as", "Beta AS", "Ødegård Per"}));
    auto selectedName = [&] {
        V n = names(list);
        rv::RuntimeLock::Hold gui;
        const int s = list->selected();
        return s >= 1 && s <= static_cast<int>(n.size()) ? n[s - 1] : std::string();
    };
    const struct {
        const char* typed;
        const char* standsOn;
    } cases[] = {{"alfa", "Liten alfa"}, {"Alfa", "Blandet Alfa"}, {"ALFA", "alfa as"}, {"beta", "Beta AS"}, {"BETA", "beta as"}};
    for (const auto& c : cases) {
        w.chooseTab("Navn");
        w.chooseTab("Sort/søk");  // the type-ahead's text emptied
        for (const char* p = c.typed; *p; ++p) w.key(list, static_cast<unsigned char>(*p));
        EXPECT_EQ(selectedName(), c.standsOn) << c.typed;
    }
    w.chooseTab("Navn");
    EXPECT_EQ(names(list), (V{"alfa as", "Beta AS", "beta as", "Blandet Alfa", "Cirkus AS", "Liten alfa", "Ødegård Per"}));
    w.close();
}

// The frame is told when the list opens (1049) and when it closes (1056); in select mode "&Velg"
// hands the highlighted object back.
TEST_F(ObjectList, TheFrameIsToldAndSelectModeChooses) {
    {
        rvframe::testing::FrameEvents frame(r);
        auto w = open();
        ASSERT_TRUE(w.ok()) << r.lastError();
        w.close();
        r.settle();
        EXPECT_EQ(frame.told(), (std::vector<int>{1049, 1056}));
    }
    static long chosen = 0;
    static int response = 0;
    r.start([] {
        GlobalRequest = 4;
        TBLOBJEKT();
        response = GlobalResponse;
        chosen = static_cast<long>(rv::Dec(OBJ.ID).toInt());
    });
    auto w = r.window("Navneliste");
    ASSERT_TRUE(w.ok()) << r.lastError();
    rv::ui::List* list = listOf(w);
    const V shown = names(list);
    ASSERT_GE(shown.size(), 2u);
    w.chooseRow(list, 2).press("&Velg");
    r.settle();
    EXPECT_EQ(response, 1);
    EXPECT_NE(chosen, 0);
    rvint::TableUse use{Objekt};
    OBJ.ID = chosen;
    ASSERT_EQ(Objekt.table().get(Objekt_Fields::IDKey), 0);
    EXPECT_EQ(OBJ.NAVN.clip(), shown[1]);
}

// The search window's find is highlighted in the list; a find without a sort value, or none,
// leaves the highlight where it was.
TEST_F(ObjectList, TheSearchPositionsTheList) {
    static long found = 0;
    rv::testing::StandIn search("SEARCHWINOBJ", [] { GLO.TMP_ID = found; });
    auto w = open();
    ASSERT_TRUE(w.ok()) << r.lastError();
    rv::ui::List* list = listOf(w);
    const V shown = names(list);
    ASSERT_GE(shown.size(), 3u);
    auto highlighted = [&] {
        rv::RuntimeLock::Hold gui;
        const int at = list->selected();
        return at >= 1 && at <= static_cast<int>(shown.size()) ? shown[static_cast<size_t>(at - 1)] : std::string();
    };
    long lastId = 0;
    {
        rvint::TableUse use{Objekt};
        Objekt.table().set(Objekt_Fields::IDKey);
        while (Objekt.table().next() == 0)
            if (OBJ.NAVN.clip() == shown.back()) lastId = static_cast<long>(rv::Dec(OBJ.ID).toInt());
    }
    ASSERT_NE(lastId, 0);
    found = lastId;
    w.press("S&øk...");
    r.settle();
    EXPECT_EQ(highlighted(), shown.back());
    found = 0;
    w.press("S&øk...");
    r.settle();
    EXPECT_EQ(highlighted(), shown.back()) << "nothing found: the highlight stays";
    w.close();
}

// The icons of a row: status by own assignment, further customer and category; the role; the
// membership at its date boundaries.
TEST_F(ObjectList, TheRowsIcons) {
    o.customer(10, 1, "A");
    o.customer(11, 2, "P");
    o.customer(12, 3, "A");
    addRow(OPPDRAG, [] {
        OPP.OPPDRAGNR = 500;
        OPP.OPPDRKND = 10;
    });
    addRow(TILKUNDE, [] {
        TIL.ID = 1;
        TIL.KUNDENUMMER = 11;
        TIL.OPPDRAGNR = 500;
    });
    addRow(MOTPART, [] {
        MOT.NUMMER = 1;
        MOT.OPPDRAG = 500;
        MOT.OBJ_ID_MA = 4;
    });
    o.memberDates(1, kToday + 1, 0);
    o.memberDates(2, kToday, 0);
    o.memberDates(3, kToday - 10, kToday - 1);
    o.memberDates(4, kToday - 10, kToday);
    rvint::TableUse use{Objekt, KUNKART, OPPDRAG, TILKUNDE, MOTPART, ObjfldN, UTVLINJE};
    const struct {
        long object;
        const char* status;
        int statusIcon;
        char role;
        int roleIcon, membership, memberIcon;
    } cases[] = {
        {1, "A", 1, '1', 8, 1, 4},  // own assignment, active; from tomorrow
        {2, "2", 6, '2', 10, 2, 11},  // further customer, passive; from today
        {3, "3", 3, '0', 0, 3, 4},  // neither, active; ended yesterday
        {4, "", 0, '3', 9, 2, 11},  // no customer, a lawyer; ends today
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.object);
        OBJ.ID = c.object;
        ASSERT_EQ(Objekt.table().get(Objekt_Fields::IDKey), 0);
        KUNKART.table().clearRecord();
        KUN.OBJ_ID = c.object;
        if (KUNKART.table().get(KUNKART_Fields::OBJ_IDKey) != 0) KUNKART.table().clearRecord();
        const ObjectRowFacts f = objectRowFacts(0, kToday);
        EXPECT_EQ(f.status, c.status);
        EXPECT_EQ(f.statusIcon, c.statusIcon);
        EXPECT_EQ(f.role, c.role);
        EXPECT_EQ(f.roleIcon, c.roleIcon);
        EXPECT_EQ(f.membership, c.membership);
        EXPECT_EQ(f.memberIcon, c.memberIcon);
    }
}

// A selection marked through a stand-in of the selection window: the members yellow (also a line
// kept with customer number 0 for a customer), adding and taking out, an object whose customer
// stands alone in the selection completing that line (told as there); a cancelled window leaves
// the marking as it was whatever its buffer holds; a selection of another owner without All_UTV
// offers neither button and its keys do nothing.
TEST_F(ObjectList, MarkingAddingAndTakingOut) {
    o.customer(10, 2, "A");
    o.customer(11, 3, "A");
    o.selection(7, 20);
    o.selection(8, 12);
    {
        rvint::TableUse use{UTVLINJE};
        ASSERT_EQ(rvlookup::addSelectionLine(7, 0, rv::Dec(2)), rvlookup::LineAdd::Added);  // kept from before object 2 became a customer
        ASSERT_EQ(rvlookup::addSelectionLine(7, 11, rv::Dec(0)), rvlookup::LineAdd::Added);  // Beta AS's customer alone
    }
    static long chosen = 0;
    rv::registerProcedure("SELECT_UTVALG", [] {
        UTVHODE.table().acquire();
        UTH.UTH_ID = chosen == 0 ? 8 : chosen;  // a cancel leaves the last buffer shown
        UTVHODE.table().get(UTVHODE_Fields::KEY_ID);
        UTVHODE.table().releaseUse();
        GlobalResponse = chosen == 0 ? 2 : 1;
    });
    auto w = open();
    ASSERT_TRUE(w.ok()) << r.lastError();
    rv::ui::List* list = listOf(w);
    EXPECT_FALSE(w.visible("Ikke merk utvalg"));
    chosen = 0;
    w.press("Merk utvalg");
    EXPECT_TRUE(w.visible("Merk utvalg")) << "cancelled: nothing marked";
    chosen = 7;
    w.press("Merk utvalg");
    EXPECT_TRUE(w.visible("Ikke merk utvalg"));
    auto bgOfName = [&](int row) {
        rv::RuntimeLock::Hold gui;
        const auto& rr = list->rows()[static_cast<size_t>(row - 1)];
        return rr.cellBg.size() > 3 ? rr.cellBg[3] : rv::ui::kNoColor;
    };
    EXPECT_EQ(bgOfName(1), 0xFFFF00) << "alfa as: the line with customer number 0";
    EXPECT_EQ(bgOfName(2), rv::ui::kNoColor);
    w.chooseRow(list, 1);
    EXPECT_FALSE(w.visible("Trekk fra i utvalg") && w.visible("Legg til i utvalg"));
    w.chooseRow(list, 2);
    EXPECT_TRUE(w.visible("Legg til i utvalg"));
    GLO.ReadOnly = 1;
    w.press("Legg til i utvalg");
    EXPECT_EQ(answer(r, {button::Ok}).size(), 1u) << "the read-only notice";
    EXPECT_EQ(o.lines(), (V{"7/0/2", "7/11/0"})) << "a read-only user adds nothing";
    GLO.ReadOnly = 0;
    w.press("Legg til i utvalg");
    EXPECT_EQ(o.lines(), (V{"7/0/2", "7/0/4", "7/11/0"}));
    EXPECT_EQ(bgOfName(2), 0xFFFF00);
    w.chooseRow(list, 2);
    EXPECT_TRUE(w.visible("Trekk fra i utvalg"));
    w.press("Trekk fra i utvalg");
    EXPECT_EQ(o.lines(), (V{"7/0/2", "7/11/0"}));
    w.chooseRow(list, 3);
    ASSERT_TRUE(w.visible("Legg til i utvalg")) << "Beta AS stands in the selection by its customer alone";
    w.press("Legg til i utvalg");
    EXPECT_EQ(answer(r, {button::Ok}), (std::vector<Told>{{"MERK!", " Denne er allerede i utvalget !"}}));
    EXPECT_EQ(o.lines(), (V{"7/0/2", "7/11/3"})) << "completed, not a second line";
    EXPECT_EQ(bgOfName(3), 0xFFFF00);
    w.chooseRow(list, 3);
    w.press("Trekk fra i utvalg");
    EXPECT_EQ(o.lines(), (V{"7/0/2"}));

    w.press("Ikke merk utvalg");
    chosen = 8;  // Kari's, no All_UTV
    w.press("Merk utvalg");
    EXPECT_FALSE(w.visible("Legg til i utvalg"));
    EXPECT_FALSE(w.visible("Trekk fra i utvalg"));
    w.chooseRow(list, 3);
    w.key(list, 0x44C);  // Alt+L
    EXPECT_EQ(o.lines(), (V{"7/0/2"})) << "the key does not add while its button is not offered";
    w.close();
}

// The clipboard texts byte for byte, with an empty attention; the call record's layout.
TEST(ObjectListTexts, ClipboardAndCallRecord) {
    OBJ.NAVN = "Per";
    OBJ.ADR1 = "Vei 1";
    OBJ.POSTNR = "0150";
    OBJ.POSTSTED = "OSLO";
    OBJ.ATT = "";
    OBJ.FAX = "22 11";
    EXPECT_EQ(objectAddressText(), "Per\rVei 1\r\r0150 OSLO\r \rAttn: \r \r ");
    EXPECT_EQ(objectFaxText(), "Per\r\rFax : 22 11\rAttn: \r\r");
    const std::string rec = callRecord("12345678", "Per");
    ASSERT_EQ(rec.size(), 274u);
    EXPECT_EQ(rec.substr(0, 9), std::string("12345678\0", 9));
    EXPECT_EQ(rec.substr(30, 4), std::string("Per\0", 4));
    EXPECT_EQ(rec.substr(270), std::string(4, '\0'));
}

}  // namespace
}  // namespace rvobjects::testing

namespace rvobjects::testing {
namespace {

using rv::testing::StandIn;

// One object with every field an action reads, a customer of its own and an assignment.
class ActionOffice : public ListOffice {
public:
    ActionOffice() {
        change(2, [] {
            OBJ.EPOST = "post@alfa.no";
            OBJ.TLF = "";
            OBJ.MOBTLF = "90011222";
            OBJ.LAN_KODE = "47";
            OBJ.URL = "www.alfa.no";
        });
        GLO.UserTmpINI = path("TMP20.INI");
    }
    template <class F>
    void change(long id, F f) {
        rvint::TableUse use{Objekt};
        Objekt.table().clearRecord();
        OBJ.ID = id;
        ASSERT_EQ(Objekt.table().get(Objekt_Fields::IDKey), 0);
        f();
        ASSERT_EQ(Objekt.table().put(), 0);
    }
    std::string systemIni() const { return path("RVSYSTEM.INI"); }
};

class ObjectActions : public ::testing::Test {
protected:
    ActionOffice o;
    Robot r;
    Robot::WindowRef open() {
        r.start(TBLOBJEKT);
        return r.window("Navneliste");
    }
};

// The buttons that hand the highlighted object to a procedure of another library: the values in
// their order, on the list's thread or one of its own, and the list afterwards.
TEST_F(ObjectActions, EachButtonsHandOver) {
    int listThread = 0;
    std::vector<std::string> seen;
    int seenThread = 0;
    auto record = [&](std::string what) {
        seen.push_back(std::move(what));
        seenThread = rv::ui::thisThread();
    };
    StandIn conflict("KONFLIKT_SOK_VIS", [&] {
        record(GLO.TMP_S2.clip() + "|" + rv::Dec(GLO.TMP_ID).toString() + "|" + GLO.TMP_S10.clip() + "|" + GLO.TMP_S20_2.clip() +
               "|" + GLO.TMP_S40.clip() + "|" + GLO.TMP_S60.clip());
    });
    StandIn journal(rvlookup::kJournalEntry,
                    std::function<rvlookup::JournalEntry>([&](const std::string& kind, const std::string& subject, const std::string&) {
                        record(rv::Dec(GLO.TMP_ID).toString() + "|" + kind + "|" + subject);
                        return rv::Dec();
                    }));
    StandIn assignments("TBLOPPDRAG_OBJEKT", [&] { record(rv::Dec(GLO.TMP_ID).toString() + "|" + rv::Dec(GLO.TMP_ID_1).toString()); });
    StandIn newCustomer("FRMKUNDE", [&] {
        record(GLO.TMP_S2.clip() + "|" + rv::Dec(GLO.TMP_ID).toString());
        addRow(KUNKART, [] {
            KUN.KUNDENUMMER = 77;
            KUN.OBJ_ID = 2;
            KUN.KUNKATEGORI = "A";
        });
    });
    StandIn newAssignment("FRMOPPDRAG", [&] { record(rv::Dec(GLO.TMP_ID).toString()); });
    StandIn customer("UPDKUNDE", [&] { record(std::to_string(GlobalRequest) + "|" + std::to_string(KUN.KUNDENUMMER)); });
    StandIn card("OBJKORT_RAPP", [&] { record(OBJ.NAVN.clip()); });
    auto w = open();
    ASSERT_TRUE(w.ok()) << r.lastError();
    rv::ui::List* list = listOf(w);
    w.chooseRow(list, 1);  // alfa as
    EXPECT_TRUE(w.visible("&Ny Kunde"));
    EXPECT_FALSE(w.visible("&Kunde"));
    const struct {
        const char* button;
        std::string values;
        bool ownThread;
    } cases[] = {
        {"Konfl&ikt", "OB|2|ALFA|90011222|alfa as|post@alfa.no", false},
        {"Ny journalføring", "2||", false},
        {"&Skriv ut", "alfa as", false},
        {"&Ny Kunde", "OB|2", false},
        {"&Kunde", "2|77", false},  // the new customer joined to the row after the reload
        {"", "77", false},          // the new assignment (icon only)
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.values);
        seen.clear();
        if (*c.button) w.press(c.button);
        else w.press(buttonWithTip(w, "Opprett Oppdrag tilknyttet objekt"));
        r.settle();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0], c.values);
        if (listThread == 0) listThread = seenThread;
        EXPECT_EQ(seenThread == listThread, !c.ownThread);
    }
    // The object's assignments, on a thread of its own, once the row plays a part.
    addRow(OPPDRAG, [] {
        OPP.OPPDRAGNR = 5;
        OPP.OPPDRKND = 77;
    });
    w.press("Utvalg");  // only a post to the frame; the list reads the row again on the next press
    seen.clear();
    w.press("Ikke merk utvalg");
    w.chooseRow(list, 1);
    w.press(buttonWithTip(w, "Åpne oversikt Oppdrag tilknyttet objekt"));
    r.settle();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], "2|77");
    EXPECT_NE(seenThread, listThread);
    w.close();
}

// Only a search that ran to its end is stamped (a read-only user's, a failed read's and an
// interrupted one's are not), and the stamp is written over the stored object without undoing
// another station's change since the list read it.
TEST_F(ObjectActions, TheConflictStampFollowsAFinishedSearch) {
    bool finishes = false;
    StandIn conflict("KONFLIKT_SOK_VIS", [&] { GlobalResponse = finishes ? 1 : 0; });
    const rv::FixedNow now(kToday, 4200);
    for (const bool finished : {false, true}) {
        SCOPED_TRACE(finished ? "finished" : "not finished");
        finishes = finished;
        auto w = open();
        ASSERT_TRUE(w.ok()) << r.lastError();
        w.chooseRow(listOf(w), 1);
        {
            rvint::TableUse use{Objekt};  // another station renames the object meanwhile
            OBJ.ID = 2;
            ASSERT_EQ(Objekt.table().get(Objekt_Fields::IDKey), 0);
            OBJ.NAVN = finished ? "alfa holding as" : "alfa as";
            ASSERT_EQ(Objekt.table().put(), 0);
        }
        w.press("Konfl&ikt");
        r.settle();
        w.close();
        r.settle();
        rvint::TableUse use{Objekt};
        OBJ.ID = 2;
        ASSERT_EQ(Objekt.table().get(Objekt_Fields::IDKey), 0);
        EXPECT_EQ(OBJ.KONFLIKT_AV, finished ? 20 : 0);
        EXPECT_EQ(OBJ.KONFLIKT_DATO, finished ? kToday : 0);
        EXPECT_EQ(OBJ.KONFLIKT_KL, finished ? 4200 : 0);
        EXPECT_EQ(OBJ.NAVN.clip(), finished ? "alfa holding as" : "alfa as");
    }
}

// SMS: the request's number and country code, the journal entry's texts from the answer; an
// answer left blank makes none.
TEST_F(ObjectActions, TheSmsAndItsJournalEntry) {
    rv::putIni("Default", "UseSMS", "1", o.systemIni());
    std::string request, answer = std::string(1000, ' ');
    answer.replace(0, 8, "90011222");
    answer.replace(20, 3, "Ola");
    answer.replace(100, 9, "Hei der  ");
    bool blank = false;
    StandIn sms(rvhandover::kSmsWindow, std::function<rvhandover::SmsWindow>([&](const std::string& in) {
                    request = in;
                    return blank ? std::string(1000, ' ') : answer;
                }));
    std::vector<std::string> entries;
    StandIn journal(rvlookup::kJournalEntry, std::function<rvlookup::JournalEntry>(
                                                 [&](const std::string& kind, const std::string& subject, const std::string& note) {
                                                     entries.push_back(rv::Dec(GLO.TMP_ID).toString() + "|" + kind + "|" + subject + "|" + note);
                                                     return rv::Dec();
                                                 }));
    auto w = open();
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.chooseRow(listOf(w), 1);
    EXPECT_TRUE(w.enabled("Send SMS"));
    w.press("Send SMS");
    r.settle();
    ASSERT_EQ(request.size(), 1000u);
    EXPECT_EQ(request.substr(0, 25), "90011222            47   ");
    EXPECT_EQ(entries, (V{"2|SMS|Sendt SMS til 90011222 fra Ola|Hei der"}));
    blank = true;
    w.press("Send SMS");
    r.settle();
    EXPECT_EQ(entries.size(), 1u) << "not ticked: no entry";
    w.chooseRow(listOf(w), 2);  // Cirkus: no mobile number
    EXPECT_FALSE(w.enabled("Send SMS"));
    w.close();
    r.settle();
    rv::putIni("Default", "UseSMS", "0", o.systemIni());
    auto again = open();
    ASSERT_TRUE(again.ok());
    EXPECT_FALSE(again.visible("Send SMS"));
    again.close();
}

// Both mail paths; with extended mail off a read-only user is told and nothing is written.
TEST_F(ObjectActions, BothMailPathsAndTheReadOnlyRefusal) {
    rv::RecordingLauncher launched;
    rv::setLauncher(&launched);
    std::string objectId = "?", action = "?";
    StandIn info("CREATENEWMAILINFOWIN", [] { GlobalResponse = 2; });
    StandIn compose("EDITMAILWIN", [&] {
        objectId = rv::getIni("CreateMail", "To_OBJID", "?", GLO.UserTmpINI.clip());
        action = rv::getIni("CreateMail", "Action", "?", GLO.UserTmpINI.clip());
    });
    rv::putIni("MAIL", "UseExtendedMail", "1", o.systemIni());
    auto w = open();
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.chooseRow(listOf(w), 1);
    w.press("Ny e-post");
    r.settle();
    EXPECT_EQ(action, "New");
    EXPECT_EQ(objectId, "2");
    rv::putIni("MAIL", "UseExtendedMail", "0", o.systemIni());
    GLOP.F.STD_OPPNR = 900;
    GLO.ReadOnly = 1;
    w.press("Ny e-post");
    EXPECT_EQ(answer(r, {button::Ok}).size(), 1u) << "the read-only notice";
    r.settle();
    EXPECT_TRUE(launched.calls.empty());
    EXPECT_EQ(rv::getIni("Mail", "DM_OBJ", "?", "RVBruker.ini"), "?");
    GLO.ReadOnly = 0;
    w.press("Ny e-post");
    r.settle();
    ASSERT_EQ(launched.calls.size(), 1u);
    EXPECT_EQ(launched.calls[0].program, "mapipost");
    EXPECT_EQ(rv::getIni("Mail", "DM_OBJ", "?", "RVBruker.ini"), "2");
    EXPECT_EQ(rv::getIni("Mail", "OPP", "?", "RVBruker.ini"), "900");
    w.close();
    r.settle();
    GLOP.F.STD_OPPNR = 0;
    rv::setLauncher(nullptr);
}

// The clipboard question with its own buttons ("&Avbryt" copies nothing) and the web address
// handed to the opener as it stands.
TEST_F(ObjectActions, TheClipboardQuestionAndTheWebAddress) {
    const std::string opened = o.path("opened");
    const std::string opener = o.path("opener.sh");
    {
        std::FILE* f = std::fopen(opener.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fprintf(f, "#!/bin/sh\nprintf '%%s' \"$1\" > '%s'\n", opened.c_str());
        std::fclose(f);
        ::chmod(opener.c_str(), 0700);
    }
    rvint::setShellPrograms({opener, opener, 5000});
    auto w = open();
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.chooseRow(listOf(w), 1);  // alfa as
    rv::ui::setClipboard("før");
    const struct {
        int button;
        const char* copied;
    } cases[] = {{4, "før"}, {1, "post@alfa.no"}};
    for (const auto& c : cases) {
        w.press("Kopier objektinformasjon til utklippstavle");
        auto m = r.nextMessage();
        ASSERT_TRUE(m.ok());
        EXPECT_EQ(m.caption(), "Melding");
        EXPECT_EQ(m.text(), " Hva skal kopieres fra objekt?");
        EXPECT_EQ(m.buttonTexts(), (std::vector<std::string>{"&E-post adresse", "&Adresseinfo", "&Faksinfo", "&Avbryt"}));
        m.answer(c.button);
        r.settle();
        EXPECT_EQ(rv::ui::clipboard(), c.copied) << c.button;
    }
    w.press("Gå til web-adresse");
    r.settle();
    std::string got;
    if (std::FILE* f = std::fopen(opened.c_str(), "r")) {
        char buf[200] = {};
        got.assign(buf, std::fread(buf, 1, sizeof buf - 1, f));
        std::fclose(f);
    }
    EXPECT_EQ(got, "http://www.alfa.no");
    w.close();
    r.settle();
    rvint::resetShellPrograms();
}

// The envelope after a cancelled printer dialog: nothing printed, the printer set back; the
// telephone with only a mobile number, choosing "&Tlf": told, nothing dialled, "&Mobiltlf": the
// call record handed to the mail library's call; the new document's refusals.
TEST_F(ObjectActions, RefusalsOfTheEnvelopeTheCallAndTheNewDocument) {
    rv::report::RecordingPrintService printed;
    rv::report::setPrintService(&printed);
    int envelopes = 0, calls = 0, documents = 0;
    StandIn envelope("OBJKONV", [&] { ++envelopes; });
    std::string dialled;
    StandIn dial("TAPI_MAKECALL", std::function<rvhandover::TapiMakeCall>([&](const std::string& request) {
                     ++calls;
                     dialled = request;
                 }));
    std::string document;
    StandIn frmdok("FRMDOK", [&] {
        ++documents;
        document = GLO.TMP_S2.clip() + "|" + rv::Dec(GLO.TMP_ID).toString() + "|" + rv::Dec(rvframe::GLO_Oppdrag).toString() + "|" +
                   std::to_string(rvframe::GLO_DokKunde);
    });
    addRow(OPPDRAG, [] {
        OPP.OPPDRAGNR = 900;
        OPP.OPPDRKND = 5;
        OPP.OPPSTATUS = "F";
    });
    auto w = open();
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.chooseRow(listOf(w), 1);
    printed.answerDialog(false);
    w.press("Skriv ut konvolutt");
    r.settle();
    EXPECT_EQ(envelopes, 0) << "cancelled: nothing printed";
    EXPECT_EQ(printed.currentPrinter(), "Standard");

    w.press("Ring opp");
    auto p = r.nextMessage();
    ASSERT_TRUE(p.ok());
    EXPECT_EQ(p.caption(), "MELDING");
    EXPECT_EQ(p.text(), " Start samtale ?");
    EXPECT_EQ(p.buttonTexts(), (std::vector<std::string>{"&Tlf", "&Mobiltlf", "&Avbryt"}));
    p.answer(1);  // &Tlf
    EXPECT_EQ(answer(r, {button::Ok}), (std::vector<Told>{{"MELDING", " Tlf. ikke angitt"}}));
    r.settle();
    EXPECT_EQ(calls, 0);
    w.press("Ring opp");
    p = r.nextMessage();
    ASSERT_TRUE(p.ok());
    p.answer(2);  // &Mobiltlf: the call record goes to the mail library's call as its argument
    r.settle();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(dialled, callRecord("90011222", "alfa as"));

    const struct {
        long standard;
        const char* status;
        const char* told;
    } refusals[] = {{0, "", "Oppdrag for nytt dokument ikke angitt|i Systemopplysninger"},
                    {901, "", "Ugyldig Oppdrag for nytt dokument angitt|i Systemopplysninger"},
                    {900, "F", "Arkivert Oppdrag angitt for nytt dokument|i Systemopplysninger."}};
    for (const auto& c : refusals) {
        GLOP.F.STD_OPPNR = c.standard;
        w.press("Nytt dokument");
        EXPECT_EQ(answer(r, {button::Ok}), (std::vector<Told>{{"MELDING", c.told}}));
        r.settle();
    }
    EXPECT_EQ(documents, 0);
    {
        rvint::TableUse use{OPPDRAG};
        OPP.OPPDRAGNR = 900;
        ASSERT_EQ(OPPDRAG.table().get(OPPDRAG_Fields::OPPDRAG_KEY), 0);
        OPP.OPPSTATUS = "A";
        ASSERT_EQ(OPPDRAG.table().put(), 0);
    }
    w.press("Nytt dokument");
    r.settle();
    EXPECT_EQ(document, "OB|2|900|5");
    w.close();
    r.settle();
    GLOP.F.STD_OPPNR = 0;
    rv::report::setPrintService(nullptr);
}

}  // namespace
}  // namespace rvobjects::testing
