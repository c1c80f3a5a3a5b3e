// The journal categories: the window as a table of cases (a name in another letter case, a
// category only another user's private entry uses, a read-only user, "&OK" with a name typed, the
// row selected after a delete), the id drawn again when another category holds it, and two
// stations adding one name at once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "journal/tests/journal_office.h"
#include "runtime/base/faults.h"
#include "runtime/storage/tests/test_tables.h"

namespace rvjournal::testing {
namespace {

using rv::ui::ControlKind;
using rv::ui::Robot;
using V = std::vector<std::string>;
namespace button = rv::ui::button;

const char* const kReadOnly = " Du kan benytte Revikon til oppslag, men ikke til å opprette eller endre poster.";
const char* const kInUse = "Kan ikke slette kategori. Kategori er i bruk";

class Categories : public ::testing::Test {
protected:
    Categories() {
        for (const auto& [id, name] : {std::pair<long, const char*>{2, "ABC"}, {3, "Møte"}, {4, "Brev"}})
            addRow(JouKat, [&] {
                JKA.ID = id;
                JKA.NAVN = name;
            });
    }
    void TearDown() override { rv::clearFaults(); }
    V names() {
        V out;
        office.each(JouKat, JouKat_Fields::JKA_Navn_Key, [&] { out.push_back(JKA.NAVN.clip()); });
        return out;
    }
    JournalOffice office;
};

struct Window {
    Robot r;
    Robot::WindowRef w;
    rv::ui::Control* list = nullptr;
    explicit Window(bool readOnly = false) : w(open(readOnly)) { list = w.findKind(ControlKind::List); }
    Robot::WindowRef open(bool readOnly) {
        r.start([readOnly] {
            GLO.ReadOnly = readOnly ? 1 : 0;
            TBLJOURNALKATEGORI();
            GLO.ReadOnly = 0;
        });
        return r.window("Kategorier journal");
    }
    V rows() { return w.cells(list, 0); }
    std::string selected() { return w.selectedCell(list, 0); }
    void type(const std::string& name) { w.type(w.findKind(ControlKind::Entry), name); }
    // The message the step shows, answered; "" when none came.
    std::string told(int answer = button::Ok) {
        r.settle();
        if (!r.messagePending()) return {};
        auto m = r.nextMessage();
        const std::string text = m.text();
        m.answer(answer);
        return text;
    }
};

TEST_F(Categories, TheWindowAsATableOfCases) {
    // An entry of another user, private, carries "Møte".
    addRow(Journal, [] {
        JOU.ID = 71;
        JOU.REGAV = 13;
        JOU.DATO = 80000;
        JOU.PRIVAT = "1";
        JOU.JKA_ID = 3;
    });
    const V all{"ABC", "Brev", "Møte", "Telefon"};
    const struct Case {
        const char* name;
        bool readOnly;
        std::string typed;   // then "&Legg til" (or "&OK" with `ok`)
        bool ok;
        int deleteRow;       // 0: none; the row whose "&Slett" is pressed
        int confirm;         // the answer to the confirmation
        std::vector<std::string> messages;
        V after;             // the table's names
        std::string selected;  // the row selected afterwards ("" when the window closed)
    } cases[] = {
        {"a name in another letter case", false, "abc", false, 0, 0, {" Finnes fra før"}, all, "ABC"},
        {"a new name", false, "Faks", false, 0, 0, {}, {"ABC", "Brev", "Faks", "Møte", "Telefon"}, "Faks"},
        {"OK with a name typed", false, "Epost", true, 0, 0, {}, {"ABC", "Brev", "Epost", "Møte", "Telefon"}, ""},
        {"OK after the duplicate message", false, "brev", true, 0, 0, {" Finnes fra før"}, all, ""},
        {"in use by another user's private entry", false, "", false, 3, 0, {kInUse}, all, "Møte"},
        {"the confirmation cancelled", false, "", false, 2, button::Cancel,
         {"Du har valgt å slette den markerte posten.  Trykk OK for å bekrefte sletting av denne posten."}, all, "Brev"},
        {"deleted: the following row", false, "", false, 2, button::Ok,
         {"Du har valgt å slette den markerte posten.  Trykk OK for å bekrefte sletting av denne posten."},
         {"ABC", "Møte", "Telefon"}, "Møte"},
        {"the last deleted: the new last", false, "", false, 4, button::Ok,
         {"Du har valgt å slette den markerte posten.  Trykk OK for å bekrefte sletting av denne posten."},
         {"ABC", "Brev", "Møte"}, "Møte"},
        {"read-only: adding", true, "Faks", false, 0, 0, {kReadOnly}, all, "ABC"},
        {"read-only: OK with a name", true, "Faks", true, 0, 0, {kReadOnly}, all, ""},
        {"read-only: deleting", true, "", false, 2, 0, {kReadOnly}, all, "Brev"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Back to the four categories.
        {
            rvint::TableUse use{JouKat};
            JouKat.table().set();
            while (JouKat.table().next() == 0) JouKat.table().erase();
        }
        for (const auto& [id, name] : {std::pair<long, const char*>{1, "Telefon"}, {2, "ABC"}, {3, "Møte"}, {4, "Brev"}})
            addRow(JouKat, [&] {
                JKA.ID = id;
                JKA.NAVN = name;
            });
        Window win(c.readOnly);
        ASSERT_TRUE(win.w.ok()) << win.r.lastError();
        EXPECT_EQ(win.rows(), all);
        EXPECT_EQ(win.selected(), "ABC");
        EXPECT_FALSE(win.w.enabled("&Legg til"));
        V told;
        if (!c.typed.empty()) {
            win.type(c.typed);
            EXPECT_TRUE(win.w.enabled("&Legg til"));
            win.w.press(c.ok ? "&OK" : "&Legg til");
            for (std::string m; !(m = win.told()).empty();) told.push_back(m);
        }
        if (c.deleteRow) {
            win.w.chooseRow(win.list, c.deleteRow);
            win.w.press("&Slett");
            for (std::string m; !(m = win.told(c.confirm ? c.confirm : button::Ok)).empty();) told.push_back(m);
        }
        EXPECT_EQ(told, c.messages);
        if (c.selected.empty()) {
            win.r.settle();
            EXPECT_TRUE(win.r.openWindows().empty());
        } else {
            EXPECT_EQ(win.selected(), c.selected);
            EXPECT_EQ(win.w.shown(win.w.findKind(ControlKind::Entry)), "");
            win.w.press("&Avbryt");
            win.r.settle();
        }
        EXPECT_EQ(names(), c.after);
    }
}

// A letter typed in the list finds the first name that begins with it, in any letter case; again:
// the next one, then back to the first.
TEST_F(Categories, AFirstLetterFindsTheName) {
    addRow(JouKat, [] {
        JKA.ID = 5;
        JKA.NAVN = "møtereferat";
    });
    Window win;
    ASSERT_TRUE(win.w.ok());
    win.w.key(win.list, 'm');
    EXPECT_EQ(win.selected(), "Møte");
    win.w.key(win.list, 'M');
    EXPECT_EQ(win.selected(), "møtereferat");
    win.w.key(win.list, 't');
    EXPECT_EQ(win.selected(), "Telefon");
    win.w.press("&Avbryt");
    win.r.settle();
}

TEST_F(Categories, AnEmptyEntryAddsNothingAndOkCloses) {
    Window win;
    ASSERT_TRUE(win.w.ok());
    EXPECT_FALSE(win.w.enabled("&Legg til"));
    win.w.press("&OK");
    win.r.settle();
    EXPECT_TRUE(win.r.openWindows().empty());
    EXPECT_EQ(names(), (V{"ABC", "Brev", "Møte", "Telefon"}));
}

// An add that fails for another reason than a duplicate is message 14, not "Finnes fra før"; a
// delete that fails asks to try again and, answered No, leaves the category.
TEST_F(Categories, AFailedAddOrDeleteIsToldAsSuch) {
    Window win;
    rv::setFault("journal.category.add", rv::FaultAction::Fail, 1, ENOSPC);
    win.type("Faks");
    win.w.press("&Legg til");
    const std::string addMessage = win.told();
    EXPECT_NE(addMessage, "");
    EXPECT_NE(addMessage, " Finnes fra før");
    rv::setFault("journal.category.delete", rv::FaultAction::Fail, 1, ENOSPC);
    win.w.chooseRow(win.list, 2);
    win.w.press("&Slett");
    win.told(button::Ok);                  // the confirmation
    EXPECT_NE(win.told(button::Ok), "");   // message 17
    EXPECT_EQ(win.told(button::No), "En feil ble oppdaget ved sletting av denne posten.  Vil du prøve å lagre på nytt?");
    win.w.press("&Avbryt");
    win.r.settle();
    EXPECT_EQ(names(), (V{"ABC", "Brev", "Møte", "Telefon"}));
}

TEST_F(Categories, UpdJkaRefusesInsertAndChange) {
    const struct {
        int request;
        const char* text;
    } cases[] = {{1, "Invalid Request"}, {2, "Invalid Request"}};
    for (const auto& c : cases) {
        Robot r;
        int response = 0;
        r.start([&] {
            GlobalRequest = c.request;
            UPD_JKA();
            response = GlobalResponse;
        });
        auto m = r.nextMessage();
        ASSERT_TRUE(m.ok());
        EXPECT_EQ(m.caption(), c.text);
        m.answer(button::Ok);
        r.settle();
        EXPECT_EQ(response, 2);
    }
}

// A draw that repeats (the seconds' id of two stations in one second) is drawn again: the name is
// added; only a name that exists is Exists.
TEST_F(Categories, AnIdThatIsTakenIsDrawnAgain) {
    int draws = 0;
    auto repeating = [&] { return rv::Dec(++draws == 1 ? 2 : 900 + draws); };
    EXPECT_EQ(addCategory("Faks", repeating), CategoryAdd::Added);
    EXPECT_EQ(draws, 2);
    draws = 0;
    EXPECT_EQ(addCategory("faks", repeating), CategoryAdd::Exists);
    EXPECT_EQ(names(), (V{"ABC", "Brev", "Faks", "Møte", "Telefon"}));
}

// Two stations add one name in the same second (one id for both): one record, one "Exists".
TEST_F(Categories, TwoStationsAddingOneNameLeaveOneRecord) {
    auto station = [](rv::storage::testing::Child& self) {
        char result = 'f';
        {
            rvint::TableUse use{JouKat};
            self.signalParent(use.ok() ? 'p' : 'f');
            self.waitForParent();
            int draws = 0;
            result = "aef"[static_cast<int>(addCategory("Telefax", [&] { return rv::Dec(++draws == 1 ? 777 : 777 + draws); }))];
        }
        rv::storage::closeThreadStorage();
        self.signalParent(result);
    };
    const std::string results = rv::storage::testing::raceOfTwo(station, station);
    EXPECT_TRUE(results == "ae" || results == "ea") << results;
    EXPECT_EQ(names(), (V{"ABC", "Brev", "Møte", "Telefax", "Telefon"}));
}

}  // namespace
}  // namespace rvjournal::testing
