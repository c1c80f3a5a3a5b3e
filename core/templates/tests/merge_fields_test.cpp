// "Velg felt": started by name on a thread of its own as the templates' list starts it; the field
// list, the option and the tabs disabled until a command is chosen; the group filter on both tabs
// with the office's terms for customer and assignment; an empty group keeping the last code; the
// codes of a plain, a fill and a Word command shown and copied without their trailing blanks; and
// select mode, which ends with the field in the Mfelt buffer; a read error filling the commands.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "core/frame/tests/office.h"
#include "core/templates/register.h"
#include "core/templates/templates.h"
#include "data/integrity/by_name.h"
#include "runtime/storage/database.h"
#include "runtime/storage/testing/broken_tables.h"
#include "runtime/ui/headless.h"
#include "runtime/ui/threads.h"

namespace rvtemplates::testing {
namespace {

using namespace rvdb;
using rv::ui::Control;
using rv::ui::ControlKind;
using rv::ui::Robot;
using rvframe::testing::addRow;
using V = std::vector<std::string>;

// Three commands (listed by name: "Fast", "Vinkler", "Word") and a catalogue in four groups.
class MergeFieldsOffice : public rvframe::testing::Office {
public:
    MergeFieldsOffice() {
        GLO.Bekunde = "&Klient   ";
        GLO.Beoppdrag = "Sak";
        command(1, "Vinkler", "rtf", "«", "»", "", "", "", 0);
        command(2, "Word", "odt", "{MERGEFIELD", "", "1", "1", "", 0);  // no end text: the blank after stays
        command(3, "Fast", "txt", "[", "]", "", "", "1", 95);
        field(1, "S", "Firmanavn", "SNAVN", 10);
        field(2, "K", "Navn", "KNAVN", 3);
        field(3, "K", "Adresse", "KPADR", 8);
        field(4, "O", "Beskrivelse", "ONAVN", 0);
        field(5, "B", "Brukernavn", "BNAVN", 0);
    }
    void command(long id, const char* name, const char* type, const char* start, const char* end, const char* before,
                 const char* after, const char* fill, int fillCode) {
        addRow(Mfkomm, [&] {
            MFK.ID = rv::Dec(id);
            MFK.NAVN = name;
            MFK.FILTYPE = type;
            MFK.TEKST_F = start;
            MFK.TEKST_E = end;
            MFK.SPACE_F = before;
            MFK.SPACE_E = after;
            MFK.BRUK_FYLLTEGN = fill;
            MFK.FYLLTEGN = fillCode;
        });
    }
    void field(long id, const char* group, const char* name, const char* value, int width) {
        addRow(Mfelt, [&] {
            MFE.ID = rv::Dec(id);
            MFE.GRUPPE = group;
            MFE.NAVN = name;
            MFE.VERDI = value;
            MFE.ANT_TEGN = width;
        });
    }
};

// The window as the templates' fields button starts it: by name, on a thread of its own.
Robot::WindowRef startedByName(Robot& r) {
    rvtemplates::registerProcedures();
    r.start([] {
        if (rv::Procedure p = rvint::procedureOrTell("SELECT_MALKOMM")) rv::ui::startThread(p, "SELECT_MALKOMM", 25000);
    });
    return r.window("Velg felt");
}

Control* fieldList(const Robot::WindowRef& w) { return w.findKind(ControlKind::List); }
Control* commandList(const Robot::WindowRef& w) { return w.findKind(ControlKind::DropList); }
Control* groupOption(const Robot::WindowRef& w) { return w.findKind(ControlKind::Option); }

// The first column of the drop list's rows.
V dropRows(const Robot::WindowRef& w) {
    rv::RuntimeLock::Hold lock;
    V out;
    for (const rv::ui::DropRow& row : static_cast<rv::ui::DropList*>(commandList(w))->rows()) out.push_back(row.columns.at(0));
    return out;
}

// The captions of the option's radios.
V radios(const Robot::WindowRef& w) {
    rv::RuntimeLock::Hold lock;
    V out;
    for (Control* c : w.get()->allControls())
        if (c->kind() == ControlKind::Radio) out.push_back(c->text());
    return out;
}

TEST(MergeFields, DisabledUntilACommandThenFilteredByGroupOnBothTabs) {
    MergeFieldsOffice office;
    Robot r;
    auto w = startedByName(r);
    ASSERT_TRUE(w.ok()) << r.lastError();
    EXPECT_EQ(radios(w), (V{"Alle", "System", "Bruker", "&Klient", "Sak", "Dokument", "Mottaker", "Annet"}));
    EXPECT_EQ(dropRows(w), (V{"Fast", "Vinkler", "Word"}));
    EXPECT_FALSE(w.enabled(fieldList(w)));
    EXPECT_FALSE(w.enabled(groupOption(w)));
    EXPECT_FALSE(w.enabled(w.findKind(ControlKind::Sheet)));
    EXPECT_FALSE(w.visible("&Velg")) << "not in select mode";
    EXPECT_EQ(w.shown("Feltresultat:"), "");
    w.press("&Kopier felt");
    EXPECT_EQ(r.backend().clipboard(), "") << "no command: an empty text";

    w.chooseRow(commandList(w), 2);  // Vinkler
    ASSERT_TRUE(w.enabled(fieldList(w)));
    EXPECT_EQ(w.cells(fieldList(w), 0), (V{"Bruker", "Klient", "Klient", "Sak", "System"}));
    EXPECT_EQ(w.shown("Feltresultat:"), "«BNAVN»") << "the highlighted field's code";

    const struct {
        const char *tab, *group;
        V names;
    } cases[] = {
        {"Etter gruppe", "Alle", {"Brukernavn", "Adresse", "Navn", "Beskrivelse", "Firmanavn"}},
        {"Etter gruppe", "Klient", {"Adresse", "Navn"}},
        {"Etter navn", "Klient", {"Adresse", "Navn"}},
        {"Etter navn", "Alle", {"Adresse", "Beskrivelse", "Brukernavn", "Firmanavn", "Navn"}},
        {"Etter navn", "Sak", {"Beskrivelse"}},
        {"Etter gruppe", "System", {"Firmanavn"}},
    };
    for (const auto& c : cases) {
        w.chooseTab(c.tab).choose(groupOption(w), c.group);
        EXPECT_EQ(w.cells(fieldList(w), 1), c.names) << c.tab << " " << c.group;
    }
    EXPECT_EQ(w.shown("Feltresultat:"), "«SNAVN»");
    w.choose(groupOption(w), "Annet");
    EXPECT_TRUE(w.cells(fieldList(w), 1).empty());
    EXPECT_EQ(w.shown("Feltresultat:"), "«SNAVN»") << "an empty group keeps the last code";
    w.close();
    r.settle();
}

TEST(MergeFields, TheCodesOfEachCommandShownAndCopied) {
    MergeFieldsOffice office;
    Robot r;
    auto w = startedByName(r);
    ASSERT_TRUE(w.ok()) << r.lastError();
    const struct {
        int command, row;
        std::string shown, copied;
    } cases[] = {
        {2, 2, "«KPADR»", "«KPADR»"},
        {1, 2, "[KPADR___]", "[KPADR___]"},
        {1, 3, "[KNAVN]", "[KNAVN]"},  // a width below the name's length
        {1, 4, "[ONAVN]", "[ONAVN]"},  // a new field's width 0
        {3, 5, "{MERGEFIELD SNAVN", "{MERGEFIELD SNAVN"},  // the blank after the name is neither shown nor copied
    };
    for (const auto& c : cases) {
        w.chooseRow(commandList(w), c.command).chooseRow(fieldList(w), c.row);
        EXPECT_EQ(w.shown("Feltresultat:"), c.shown);
        w.press("&Kopier felt");
        EXPECT_EQ(r.backend().clipboard(), c.copied);
    }
    w.close();
    r.settle();
}

TEST(MergeFields, SelectModeEndsWithTheFieldInTheBuffer) {
    MergeFieldsOffice office;
    Robot r;
    std::atomic<int> response{-1};
    std::mutex m;
    std::string chosen;
    auto selecting = [&] {
        response = -1;
        r.start([&] {
            GlobalRequest = 4;
            SELECT_MALKOMM();
            response = GlobalResponse;
            std::lock_guard lk(m);
            chosen = MFE.VERDI.clip();
        });
        auto w = r.window("Velg felt");
        EXPECT_TRUE(w.visible("&Velg"));
        return w.chooseRow(commandList(w), 2);
    };
    auto chosenField = [&] {
        r.settle();
        std::lock_guard lk(m);
        return response == 1 ? chosen : "<cancelled>";
    };

    auto w = selecting();
    w.chooseRow(fieldList(w), 3).press("&Velg");
    EXPECT_EQ(chosenField(), "KNAVN");

    w = selecting();
    w.chooseRow(fieldList(w), 5).key(fieldList(w), rv::ui::key::DoubleClick);
    EXPECT_EQ(chosenField(), "SNAVN") << "a double click chooses";

    w = selecting();
    w.chooseRow(fieldList(w), 4).key(fieldList(w), rv::ui::key::RightClick);
    auto menu = r.nextPopup();
    ASSERT_TRUE(menu.ok());
    menu.answer(1);
    EXPECT_EQ(chosenField(), "ONAVN") << "the right-click menu's Velg";

    selecting().close();
    EXPECT_EQ(chosenField(), "<cancelled>");
    EXPECT_EQ(response, 2);
}

// A read error while the command list is filled is told naming Mfkomm and closes the window.
TEST(MergeFields, ACommandThatCannotBeReadIsToldAndTheWindowCloses) {
    MergeFieldsOffice office;
    rv::storage::Database* db = rv::storage::Database::forFolder("", false);
    ASSERT_NE(db, nullptr);
    // Another station left a column that fails whenever a row is read.
    ASSERT_TRUE(rv::storage::testing::spoilReads(*db, "MFKOMM", "FILTYPE"));
    Robot r;
    r.start(SELECT_MALKOMM);
    auto m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.caption(), "Record Retrieval Error");
    EXPECT_NE(m.text().find("attempting to access a record from the Mfkomm file"), std::string::npos) << m.text();
    m.answer(rv::ui::button::Ok);
    r.settle();
    EXPECT_TRUE(r.openWindows().empty());
}

}  // namespace
}  // namespace rvtemplates::testing
