// The column set-up window and the stored setups on real tables through the headless robot: the
// fifteen keys read and written; "Lagre oppsett" (the first id, a name in another case, a locked
// setup copied, another station adding the same id and the same name at once, an overwrite onto
// a name another setup has); the browse (areas, owners, a locked setup of another owner only
// looked at, a name taken refused by the layer); a setup deleted while the selection window shows it.

#include "reports/rapp/setups.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "reports/rapp/basis.h"
#include "reports/rapp/column_setup.h"
#include "reports/rapp/register.h"
#include "reports/rapp/selection_window.h"
#include "reports/rapp/tests/fixture.h"
#include "runtime/base/ini.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/ui/control.h"
#include "runtime/ui/event.h"

namespace rapp {
namespace {

using namespace rvdb;
using rvframe::testing::storedRecord;
using testing::RappOffice;
namespace button = rv::ui::button;
using rv::ui::ControlKind;

std::string fileText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
std::string trimmed(std::string s) {
    while (!s.empty() && s.front() == ' ') s.erase(s.begin());
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}
const char* const kKeys[] = {"HGrp1", "HGrp2", "HGrp3", "HGrp4", "HGrp5", "UGrp1", "UGrp2", "UGrp3",
                             "UGrp4", "UGrp5", "KatNr1", "KatNr2", "KatNr3", "KatNr4", "KatNr5"};

class RappColumnSetup : public ::testing::Test {
protected:
    // The fifteen entries, row by row: main group, sub group, category.
    std::vector<std::string> entries(rv::ui::Robot::WindowRef& w) {
        std::vector<std::string> out;
        for (int i = 1; i <= 15; ++i) out.push_back(trimmed(w.shown(w.findKind(ControlKind::Entry, i))));
        return out;
    }
    std::string key(const char* k) { return rv::getIni("Rapport", k, "(none)", GLO.SystemINI.str()); }
    RappOffice office;
    rv::ui::Robot r;
};

TEST_F(RappColumnSetup, AnEmptySectionShowsZerosAndOkWritesAllFifteen) {
    r.start(WinSysRap, "WinSysRap");
    auto w = r.window("Systemoppsett rapport");
    ASSERT_TRUE(w.ok());
    EXPECT_EQ(entries(w), (std::vector<std::string>{"0", "0", "", "0", "0", "", "0", "0", "", "0", "0", "", "0", "0", ""}));
    w.type(w.findKind(ControlKind::Entry, 4), "7");  // column 2: main group 7, the whole group
    w.type(w.findKind(ControlKind::Entry, 3), "K9");
    w.press("OK");
    r.settle();
    EXPECT_TRUE(r.openWindows().empty());
    std::vector<std::string> got;
    for (const char* k : kKeys) got.push_back(key(k));
    EXPECT_EQ(got, (std::vector<std::string>{"0", "7", "0", "0", "0", "0", "0", "0", "0", "0", "K9", "", "", "", ""}));
    // In the order HGrp1-5, UGrp1-5, KatNr1-5.
    const std::string ini = fileText(GLO.SystemINI.str());
    size_t at = 0;
    for (const char* k : kKeys) {
        const size_t next = ini.find(std::string(k) + "=", at);
        ASSERT_NE(next, std::string::npos) << k;
        at = next;
    }
    // The next run reads the new set-up.
    Columns c;
    r.start([&] { c = readColumns(); });
    r.settle();
    EXPECT_EQ(c.hgrp[1], 7);
    EXPECT_EQ(c.ugrp[1], 0);
    EXPECT_EQ(c.kat[0], "K9");
}

TEST_F(RappColumnSetup, AvbrytAndTheCloseWriteNothing) {
    rv::putIni("Rapport", "HGrp1", "10", GLO.SystemINI.str());
    rv::putIni("Rapport", "KatNr1", "K1", GLO.SystemINI.str());
    const std::string before = fileText(GLO.SystemINI.str());
    for (const bool close : {false, true}) {
        SCOPED_TRACE(close ? "the close box" : "Avbryt");
        r.start(WinSysRap, "WinSysRap");
        auto w = r.window("Systemoppsett rapport");
        ASSERT_TRUE(w.ok());
        EXPECT_EQ(entries(w)[0], "10");
        EXPECT_EQ(entries(w)[2], "K1");
        w.type(w.findKind(ControlKind::Entry, 1), "11");
        if (close) w.close();
        else w.press("Avbryt");
        r.settle();
        EXPECT_TRUE(r.openWindows().empty());
        EXPECT_EQ(fileText(GLO.SystemINI.str()), before);
    }
}

// ---- "Lagre oppsett" -----------------------------------------------------------------------------

void addSetup(long id, const char* name, long owner, const char* locked = "", const char* area = "OPP") {
    testing::addRow(Roppsett, [&] {
        ROP.ID = id;
        ROP.NAVN = name;
        ROP.EIER = owner;
        ROP.RED_STOPP = locked;
        ROP.RAPP_VALG = area;
        ROP.PARAMETER = "B";
    });
}
struct StoredSetup {
    bool found = false;
    std::string name, locked, type;
    long owner = 0;
    int64_t lastNumber = 0;
};
StoredSetup stored(long id) {
    StoredSetup s;
    s.found = storedRecord(Roppsett, ROP.IDKey, [&] { ROP.ID = id; });
    if (s.found) {
        s.name = ROP.NAVN.clip();
        s.locked = ROP.RED_STOPP.clip();
        s.type = ROP.PARAMETER.clip();
        s.owner = ROP.EIER;
        s.lastNumber = ROP.OPP_NRTIL.value().toInt();
    }
    return s;
}

class RappSaveSetup : public ::testing::Test {
protected:
    RappSaveSetup() { registerProcedures(); }
    ~RappSaveSetup() override { setBeforeSetupAddForTesting(nullptr); }
    // "Lagre oppsett" over a selection with the setup `shown` on show; its window.
    rv::ui::Robot::WindowRef open(int64_t shown) {
        r.start([this, shown] {
            ThreadLayer layer;
            Selection s;
            s.OPP_NRTIL = 500;
            setCurrentSelection(s);
            SetupHandOver& h = setupHandOver();
            h.O_OPPSETTID = shown;
            h.O_RAPPVALG = "OPP";
            h.O_PARAMETER = "M";
            FRMRop();
            handedBack = h.O_OPPSETTID;
            leftArea = h.O_RAPPVALG + h.O_PARAMETER;
        });
        return r.window("Lagre oppsett");
    }
    // A message expected: its text (caption "MELDING"), answered.
    std::string told() {
        auto m = r.nextMessage();
        if (!m.ok()) return "(none)";
        const std::string t = m.text() + (m.caption() == "MELDING" ? "" : " [" + m.caption() + "]");
        m.answer(button::Ok);
        return t;
    }
    RappOffice office;
    rv::ui::Robot r;
    int64_t handedBack = -1;
    std::string leftArea = "?";
};

TEST_F(RappSaveSetup, TheFirstSetupGetsIdOneAndABlankNameIsRefused) {
    auto w = open(0);
    ASSERT_TRUE(w.ok());
    EXPECT_FALSE(w.enabled("Eksisterende"));  // none on show
    EXPECT_FALSE(w.visible("Privat"));
    w.press("OK");
    EXPECT_EQ(told(), " Navn ikke angitt.");
    EXPECT_EQ(w.title(), "Lagre oppsett");  // still open
    w.type("Navn:", "Mine saker");
    w.tick("Sperre senere endringer", true);
    w.press("OK");
    r.settle();
    EXPECT_TRUE(r.openWindows().empty());
    EXPECT_EQ(handedBack, 1);
    EXPECT_EQ(leftArea, "");  // the hand-over cleared
    const StoredSetup s = stored(1);
    ASSERT_TRUE(s.found);
    EXPECT_EQ(s.name, "Mine saker");
    EXPECT_EQ(s.locked, "1");
    EXPECT_EQ(s.owner, 12);
    EXPECT_EQ(s.type, "M");
    EXPECT_EQ(s.lastNumber, 500);
}

TEST_F(RappSaveSetup, ANameInAnotherCaseIsRefusedAsExisting) {
    addSetup(4, "Mine saker", 13);
    auto w = open(0);
    w.type("Navn:", "MINE SAKER");
    w.press("OK");
    EXPECT_EQ(told(), " Navn finnes fra før. Benytt et annet navn.");
    w.press("Avbryt");
    r.settle();
    EXPECT_EQ(handedBack, 0);
    EXPECT_FALSE(stored(5).found);
}

TEST_F(RappSaveSetup, ALockedSetupIsCopiedAsNewOwnedByTheSaver) {
    addSetup(5, "Hennes", 13, "1");
    auto w = open(5);
    ASSERT_TRUE(w.ok());
    EXPECT_EQ(w.shown("Navn:"), "Hennes");
    EXPECT_FALSE(w.enabled("Eksisterende"));  // locked: not overwritten
    w.type("Navn:", "Min kopi");
    w.press("OK");
    r.settle();
    EXPECT_EQ(handedBack, 6);
    const StoredSetup copy = stored(6);
    EXPECT_EQ(copy.name, "Min kopi");
    EXPECT_EQ(copy.owner, 12);
    EXPECT_EQ(copy.locked, "");  // the lock box cleared
    EXPECT_EQ(stored(5).name, "Hennes");
    EXPECT_EQ(stored(5).owner, 13);
}

// Another station's add at the moment of this one's, on a connection of its own.
void otherStationAdds(long id, const char* name) {
    std::thread t([=] {
        ThreadLayer layer;
        addSetup(id, name, 13);
    });
    t.join();
}

TEST_F(RappSaveSetup, AnotherStationAddingTheSameIdOrNameAtOnce) {
    addSetup(1, "Første", 12);
    // The same id: drawn again, the setup saved with the next.
    int adds = 0;
    setBeforeSetupAddForTesting([&] {
        if (adds++ == 0) otherStationAdds(2, "Den andres");
    });
    auto w = open(0);
    w.type("Navn:", "Min");
    w.press("OK");
    r.settle();
    EXPECT_TRUE(r.openWindows().empty());
    EXPECT_EQ(handedBack, 3);
    EXPECT_EQ(stored(3).name, "Min");
    EXPECT_EQ(stored(2).name, "Den andres");
    // The same name: told, the window open, nothing lost; another name then saves.
    adds = 0;
    setBeforeSetupAddForTesting([&] {
        if (adds++ == 0) otherStationAdds(10, "Felles");
    });
    auto again = open(0);
    again.type("Navn:", "Felles");
    again.press("OK");
    EXPECT_EQ(told(), " Navn finnes fra før. Benytt et annet navn.");
    EXPECT_EQ(again.title(), "Lagre oppsett");
    again.type("Navn:", "Felles to");
    again.press("OK");
    r.settle();
    EXPECT_EQ(handedBack, 11);
    EXPECT_EQ(stored(10).owner, 13);
    EXPECT_EQ(stored(11).name, "Felles to");
}

TEST_F(RappSaveSetup, OverwritingOntoANameAnotherSetupHasIsToldAndStaysOpen) {
    addSetup(1, "Annen", 13);
    addSetup(2, "Min", 12);
    auto w = open(2);
    ASSERT_TRUE(w.enabled("Eksisterende"));
    w.type("Navn:", "annen");
    w.choose("Eksisterende");
    w.press("OK");
    const std::string t = told();
    EXPECT_NE(t.find("ROP:NavnKey"), std::string::npos) << t;
    EXPECT_EQ(w.title(), "Lagre oppsett");
    EXPECT_EQ(stored(2).name, "Min");
    // A name of its own overwrites it: the selection's choices with it, owner and id kept.
    w.type("Navn:", "Min nye");
    w.press("OK");
    r.settle();
    EXPECT_TRUE(r.openWindows().empty());
    EXPECT_EQ(handedBack, 0);  // nothing added
    const StoredSetup s = stored(2);
    EXPECT_EQ(s.name, "Min nye");
    EXPECT_EQ(s.owner, 12);
    EXPECT_EQ(s.type, "M");
    EXPECT_EQ(s.lastNumber, 500);
}

// ---- the browse and its form ---------------------------------------------------------------------

class RappSetupBrowse : public RappSaveSetup {
protected:
    RappSetupBrowse() {
        addSetup(1, "Alfa", 12);
        addSetup(2, "Beta", 13, "1", "KUN");
        addSetup(3, "Gamma", 77, "", "XYZ");  // an owner no longer in the employee register
        addSetup(4, "Delta", 13, "", "OBJ");
    }
    rv::ui::Robot::WindowRef openBrowse() {
        r.start(TBL_Roppsett, "TBL_Roppsett");
        return r.window("Rapportoppsett");
    }
    std::vector<int> icons(rv::ui::Control* list) {
        std::vector<int> out;
        rv::RuntimeLock::Hold lock;
        for (const rv::ui::ListRow& row : static_cast<rv::ui::List*>(list)->rows()) out.push_back(row.icon);
        return out;
    }
};

TEST_F(RappSetupBrowse, TheRowsShowTheAreaTheOwnerAndTheLock) {
    auto w = openBrowse();
    ASSERT_TRUE(w.ok());
    rv::ui::Control* list = w.findKind(ControlKind::List);
    EXPECT_EQ(w.cells(list, 1), (std::vector<std::string>{"Alfa", "Beta", "Delta", "Gamma"}));
    EXPECT_EQ(w.cells(list, 2), (std::vector<std::string>{"Sak", "Klient", "Objekt", "Ukjent"}));
    EXPECT_EQ(w.cells(list, 3), (std::vector<std::string>{"Per Hansen", "Ola Dahl", "Ola Dahl", ""}));
    EXPECT_EQ(icons(list), (std::vector<int>{0, 1, 0, 0}));
    EXPECT_FALSE(w.visible("&Ny"));  // setups are made by "Lagre oppsett" only
    w.chooseTab("Etter person");
    EXPECT_EQ(w.cells(list, 1), (std::vector<std::string>{"Alfa", "Beta", "Delta", "Gamma"}));
    w.chooseTab("Etter kartotek");
    EXPECT_EQ(w.cells(list, 1), (std::vector<std::string>{"Beta", "Delta", "Alfa", "Gamma"}));
    w.close();
    r.settle();
}

TEST_F(RappSetupBrowse, ALockedSetupOfAnotherOwnerIsOnlyLookedAt) {
    auto w = openBrowse();
    rv::ui::Control* list = w.findKind(ControlKind::List);
    w.chooseRow(list, 2);  // Beta, locked by 13
    EXPECT_FALSE(w.enabled("&Slett"));
    w.key(list, rv::ui::key::Delete);  // the key does nothing either
    EXPECT_FALSE(r.messagePending());
    w.press("Å&pne");
    auto view = r.window("View Record");
    ASSERT_TRUE(view.ok());
    view.close();
    r.settle();
    w.chooseRow(list, 1);  // Alfa, unlocked
    EXPECT_TRUE(w.enabled("&Slett"));
    w.close();
    r.settle();
    EXPECT_TRUE(stored(2).found);
}

TEST_F(RappSetupBrowse, ANameAnotherSetupHasIsRefusedByTheLayerAndTheFormStaysOpen) {
    auto w = openBrowse();
    rv::ui::Control* list = w.findKind(ControlKind::List);
    w.chooseRow(list, 1);
    w.press("Å&pne");
    auto form = r.window("Endre");
    ASSERT_TRUE(form.ok());
    form.type("Navn:", "beta");
    form.press("OK");
    auto m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_NE(m.text().find("Navn"), std::string::npos) << m.text();  // the key's name
    m.answer(button::Ok);
    r.settle();
    EXPECT_TRUE(r.window("Endre", std::chrono::milliseconds(200)).ok());
    EXPECT_EQ(stored(1).name, "Alfa");
    form.type("Navn:", "Alfa to");
    form.press("OK");
    r.settle();
    EXPECT_EQ(stored(1).name, "Alfa to");
    // Slett asks first, then the list shows the rest.
    w.chooseRow(list, 3);  // Delta, another owner's but not locked
    w.press("&Slett");
    auto ask = r.nextMessage();
    ASSERT_TRUE(ask.ok());
    ask.answer(button::Ok);
    r.settle();
    EXPECT_FALSE(stored(4).found);
    EXPECT_EQ(w.cells(list, 1), (std::vector<std::string>{"Alfa to", "Beta", "Gamma"}));
    w.close();
    r.settle();
}

// ---- the selection window and its setups -----------------------------------------------------------

TEST_F(RappSetupBrowse, TheSelectionWindowShowsTheSetupSavedAndLoadsNothingOfOneDeletedMeanwhile) {
    r.start(RappVindu, "RappVindu");
    auto w = r.window("Rapporter");
    ASSERT_TRUE(w.ok());
    w.chooseRow(w.find("Velg:"), 1);
    w.choose("Etter nr. Sak");
    w.press("Lagre oppsett");
    auto save = r.window("Lagre oppsett");
    ASSERT_TRUE(save.ok());
    save.type("Navn:", "Nytt oppsett");
    save.press("OK");
    r.settle();
    EXPECT_EQ(w.shown("Oppsett:"), "Nytt oppsett");  // the id handed back: shown in the list
    EXPECT_EQ(stored(5).type, "A");
    // Another thread deletes Alfa; choosing it then loads nothing: the choices stay.
    std::thread t([] {
        ThreadLayer layer;
        rvaccess::FileManager& rop = *rvaccess::fileManager(Roppsett);
        rop.open();
        ROP.ID = 1;
        EXPECT_EQ(rop.fetch(ROP.IDKey), 0);
        EXPECT_EQ(rop.erase(), 0);
        rop.close();
    });
    t.join();
    w.chooseRow(w.find("Oppsett:"), 1);  // Alfa, by name the first
    EXPECT_EQ(w.shown("Status:"), "Alle");
    EXPECT_TRUE(w.enabled("Skriv"));  // the type chosen before
    w.close();
    r.settle();
}

}  // namespace
}  // namespace rapp
