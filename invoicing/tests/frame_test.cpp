// RV-FAKT's frame: the person choice first, the items by the accounting system and the read-only
// right through the recording launcher, the captions of the office's words, and the close request
// with its guard, the AKTUSER row and the two work files.

#include "core/handover/handover.h"
#include "invoicing/start/frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <thread>

#include "core/handover/handover.h"
#include "core/handover/start_token.h"
#include "data/integrity/by_name.h"
#include "invoicing/records/work_tables.h"
#include "invoicing/tests/fakt_office.h"
#include "runtime/base/ini.h"
#include "runtime/base/launcher.h"
#include "runtime/base/procedures.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/storage/table.h"

namespace rvfakt {
namespace {

using namespace rvdb;
using namespace testing;
namespace button = rv::ui::button;
namespace m = faktmenu;

constexpr const char* kReadOnly = " Du kan benytte Revikon til oppslag, men ikke til å opprette eller endre poster.";

class FaktFrame : public ::testing::Test {
protected:
    FaktFrame() {
        addPerson(12, "Kari Nordmann", "NORDMANN");
        rv::setLauncher(&launcher);
        rv::registerProcedure("OVERFREGNSKAPWIN", [this] { ++transferWindows; });
    }
    ~FaktFrame() override {
        rv::setLauncher(nullptr);
        rv::unregisterProcedure("OVERFREGNSKAPWIN");
    }
    // Starts FAKTMAIN and accepts the preselected person: the frame's window.
    rv::ui::Robot::WindowRef open(rv::ui::Robot& r) {
        r.start([this] {
            FAKTMAIN();
            ended = true;
        });
        acceptPerson(r);
        return r.window("Revikon Fakturering");
    }
    static rv::ui::Control* row(rv::ui::Robot::WindowRef& w, int id, const std::string& tip = "") {
        rv::RuntimeLock::Hold lock;
        for (rv::ui::Control* c : w.get()->allControls()) {
            if (tip.empty() && c->kind() == rv::ui::ControlKind::MenuItem && static_cast<rv::ui::MenuItem*>(c)->menuId() == id) return c;
            if (!tip.empty() && c->kind() == rv::ui::ControlKind::Button && c->tip() == tip) return c;
        }
        return nullptr;
    }
    static rv::ui::Control* menu(rv::ui::Robot::WindowRef& w, const std::string& caption) {
        rv::RuntimeLock::Hold lock;
        for (rv::ui::Control* c : w.get()->allControls())
            if (c->kind() == rv::ui::ControlKind::Menu && c->text() == caption) return c;
        return nullptr;
    }
    rv::RecordingLauncher launcher;
    int transferWindows = 0;
    bool ended = false;
    FaktOffice office;
};

TEST_F(FaktFrame, TheTransferAndTheExchangeButtonFollowTheAccountingSystem) {
    const struct Case {
        const char* system;
        const char* transfer;  // the program "Overføring Regnskap" runs ("" the transfer window)
        const char* button;    // the exchange button's tip ("" hidden)
        const char* icon;
        bool facts;
    } cases[] = {
        {"EasyRegn", "RVEASY", "Datautveksling InfoEasy", "infoeasy.ico", false},
        {"Uni", "RVUNI", "Datautveksling Uni", "Uni.ico", false},
        {"Visma", "RVVISMA", "", "", false},
        {"Axapta", "RvAxapt", "", "", false},
        {"Scenario", "RVSCENARIO", "", "", false},
        {"FACTS", "", "", "", true},
        {"", "", "", "", false},
        {"easyregn", "", "", "", false},  // the whole name, case counts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.system);
        setFirm(c.system);
        launcher.calls.clear();
        transferWindows = 0;
        rv::ui::Robot r;
        auto w = open(r);
        ASSERT_TRUE(w.ok());
        rv::ui::Control* exchange = row(w, 0, *c.button ? c.button : "Datautveksling InfoEasy");
        ASSERT_NE(exchange, nullptr);
        {
            rv::RuntimeLock::Hold lock;
            EXPECT_EQ(!exchange->hidden(), *c.button != 0);
            if (*c.icon) {
                EXPECT_EQ(static_cast<rv::ui::Button*>(exchange)->icon(), c.icon);
            }
            EXPECT_EQ(!row(w, m::Facts)->hidden(), c.facts);
            EXPECT_TRUE(row(w, m::FactoringData)->hidden());
        }
        w.menu("Fil|Overføring Regnskap...");
        if (*c.button) w.press(exchange);
        r.settle();
        std::vector<std::string> started;
        for (const auto& call : launcher.calls) {
            started.push_back(call.program);
            EXPECT_TRUE(call.args.empty());
            EXPECT_FALSE(call.wait);
        }
        std::vector<std::string> expected;
        if (*c.transfer) expected.push_back(c.transfer);
        if (*c.button) expected.push_back(c.transfer);
        EXPECT_EQ(started, expected);
        // An exchange program of the system gets its single-use start (RvAxapt has none).
        const std::string section = rvhandover::exchangeSection(c.transfer);
        EXPECT_EQ(section.empty(), !*c.transfer || std::string(c.system) == "Axapta");
        if (!section.empty()) {
            EXPECT_EQ(rv::getIni(section, "Token", "", rvhandover::kFile).size(), 20u);
        }
        EXPECT_EQ(transferWindows, *c.transfer ? 0 : 1);
        w.close();
        r.settle();
        EXPECT_TRUE(ended);
        givePersonBack();
    }
}

TEST_F(FaktFrame, TheOfficesWordsNameThePicksAndTheFactoringExportGoesToRvtmForTheUser) {
    {
        rvint::TableUse use{Opplysn};
        OPL.NR = "1";
        ASSERT_EQ(Opplysn.get(OPL.Nr_Key), 0);
        OPL.BEKUNDE = "Klient";
        OPL.BEOPPDRAG = "";
        ASSERT_EQ(Opplysn.put(), 0);
    }
    rv::ui::Robot r;
    auto w = open(r);
    {
        rv::RuntimeLock::Hold lock;
        EXPECT_EQ(row(w, m::PickCustomers)->text(), "Klient");
        EXPECT_EQ(row(w, m::PickAssignments)->text(), "");
    }
    w.menu("Fil|Factoring|Eksport til factoring...");
    r.settle();
    ASSERT_EQ(launcher.calls.size(), 1u);
    EXPECT_EQ(launcher.calls[0].program, "RVTM");
    EXPECT_EQ(launcher.calls[0].args, (std::vector<std::string>{"user=12", "action=ExportFactoringWin"}));
    EXPECT_EQ(rv::getIni("Rvtm", "Token", "", rvhandover::kFile).size(), 20u);  // the start handed over first
    EXPECT_FALSE(launcher.calls[0].wait);
    w.menu("Fil|Registrer fakturaer");  // a part not built yet
    auto told = r.nextMessage();
    EXPECT_EQ(told.text(), rvint::kNotAvailable);
    told.answer(button::Ok);
    w.close();
    r.settle();
}

// "&Justering beholdn." is a second, hidden item of the register that "Beholdning" starts.
TEST_F(FaktFrame, TheHiddenAdjustmentsItemStartsTheAdjustmentsRegister) {
    const std::vector<FaktMenuRow>& rows = faktMenu();
    auto byId = [&](int id) { return std::find_if(rows.begin(), rows.end(), [&](const FaktMenuRow& r) { return r.id == id; }); };
    auto hidden = byId(m::AdjustmentsHidden), shown = byId(-6);
    ASSERT_NE(hidden, rows.end());
    ASSERT_NE(shown, rows.end());
    EXPECT_STREQ(hidden->text, "&Justering beholdn.");
    EXPECT_EQ(hidden->parent, shown->parent);
    EXPECT_STREQ(hidden->target, shown->target);
    EXPECT_EQ(hidden->action, shown->action);
    rv::ui::Robot r;
    auto w = open(r);
    {
        rv::RuntimeLock::Hold lock;
        EXPECT_TRUE(row(w, m::AdjustmentsHidden)->hidden());
        EXPECT_FALSE(row(w, -6)->hidden());
    }
    w.close();
    r.settle();
}

TEST_F(FaktFrame, TheToolbarHasItsDividersAndPictureAndTheAboutWindowNamesThePerson) {
    rv::registerProcedure("OMFAKTWIN", OMFAKTWIN);
    rv::ui::Robot r;
    auto w = open(r);
    {
        rv::RuntimeLock::Hold lock;
        std::vector<rv::ui::ControlKind> kinds;
        for (rv::ui::Control* c : w.get()->toolbar().children()) kinds.push_back(c->kind());
        using K = rv::ui::ControlKind;
        EXPECT_EQ(kinds, (std::vector<K>{K::Button, K::Divider, K::Button, K::Button, K::Button, K::Divider, K::Button}));
        EXPECT_EQ(w.get()->toolbarPicture(), "toolbarg.jpg");
    }
    w.menu("Hjelp|Om Fakturering");
    auto about = r.window("Om Fakturering");
    ASSERT_TRUE(about.ok());
    EXPECT_NE(about.find("Fakturering for " + FAKT.FaktPersonNavn.clip()), nullptr);
    about.press("&OK");
    r.settle();
    w.close();
    r.settle();
    rv::unregisterProcedure("OMFAKTWIN");
}

TEST_F(FaktFrame, AReadOnlyUserCannotImportOrTransfer) {
    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly);
        setFirm("EasyRegn");
        setStartGrant({12, readOnly, 2});
        launcher.calls.clear();
        rv::ui::Robot r;
        auto w = open(r);
        {
            rv::RuntimeLock::Hold lock;
            EXPECT_EQ(menu(w, "&Importer til fakturering")->enabled(), !readOnly);
            EXPECT_EQ(row(w, m::Transfer)->enabled(), !readOnly);
            EXPECT_EQ(row(w, m::Facts)->enabled(), !readOnly);
            EXPECT_TRUE(row(w, -14)->enabled());
        }
        w.press(row(w, 0, "Datautveksling InfoEasy"));
        if (readOnly) {
            auto note = r.nextMessage();
            EXPECT_EQ(note.text(), kReadOnly);
            note.answer(button::Ok);
        }
        r.settle();
        EXPECT_EQ(launcher.calls.size(), readOnly ? 0u : 1u);
        w.close();
        r.settle();
        givePersonBack();
    }
}

TEST_F(FaktFrame, TheCloseIsRefusedWhileTheGuardCountsAndThenRemovesTheRowAndBothFiles) {
    const struct Case {
        const char* what;
        int distributions, fills;
        const char* told;
    } cases[] = {
        {"two distribution windows open", 2, 0, kDistributionOpen},
        {"an import at work", 0, 1, kWorkFilesInUse},
        {"nothing open", 0, 0, nullptr},
    };
    rv::ui::Robot r;
    auto w = open(r);
    ASSERT_EQ(aktuserRows(), 1);
    {  // the person's work files of the pick and of credit notes, and a draft head that stays
        rvint::TableUse use{HjpImpFa, HjpKrnota, HODEKART};
        HjpImpFa.clearRecord();
        ASSERT_EQ(HjpImpFa.table().add(), 0);
        HjpKrnota.clearRecord();
        ASSERT_EQ(HjpKrnota.table().add(), 0);
    }
    ASSERT_TRUE(rv::storage::tableExists("HJP30012"));
    ASSERT_TRUE(rv::storage::tableExists("HJP0012"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        distributionsOpen = c.distributions;
        workFilesInUse = c.fills;
        w.menu("Fil|Avslutt");
        if (c.told) {
            auto m = r.nextMessage();
            ASSERT_TRUE(m.ok());
            EXPECT_EQ(m.text(), c.told);
            EXPECT_EQ(m.caption(), "MERK!");
            m.answer(button::Ok);
            r.settle();
            EXPECT_FALSE(ended);
            EXPECT_TRUE(r.window("Revikon Fakturering").ok());
            EXPECT_EQ(aktuserRows(), 1);
            continue;
        }
        r.settle();
        EXPECT_TRUE(ended);
    }
    EXPECT_EQ(aktuserRows(), 0);
    EXPECT_FALSE(rv::storage::tableExists("HJP30012"));
    EXPECT_FALSE(rv::storage::tableExists("HJP0012"));
    EXPECT_TRUE(rv::storage::tableExists("HODE0012"));
}

// The wallpaper goes through the helper the other frames use: the user's, else the system's, else
// the frame's own.
TEST_F(FaktFrame, TheWallpaperFallsBackFromTheUserToTheSystemToTheFramesOwn) {
    const std::string theirs = office.path("theirs.gif");
    std::ofstream(theirs) << "GIF89a";
    const struct Case {
        const char* what;
        const char* hide;
        std::string user, system;
        std::string shown;
    } cases[] = {
        {"hidden", "1", theirs, theirs, ""},
        {"the user's file is missing", "0", office.path("mine.gif"), theirs, theirs},
        {"neither file", "0", office.path("mine.gif"), office.path("none.gif"), "Bakbla.gif"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rv::putIni("Default", "Hide_Wallpaper", c.hide, office.systemIni());
        rv::putIni("Default", "WPMain", c.system, office.systemIni());
        rv::putIni("Display", "WPMain", c.user, office.path("RV12.INI"));
        rv::ui::Robot r;
        auto w = open(r);
        {
            rv::RuntimeLock::Hold lock;
            EXPECT_EQ(w.get()->wallpaper(), c.shown);
        }
        w.close();
        r.settle();
        givePersonBack();
    }
}

}  // namespace
}  // namespace rvfakt
