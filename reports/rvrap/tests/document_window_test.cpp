// The document window through the headless backend: its opening with its own date pair and first
// bounds (the program-wide selection left as it was), the labels from the firm's words, the
// archive-code lookups compared as text, level 1 on the person range and each print step.

#include "reports/rvrap/documents/document_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/frame/tests/office.h"
#include "data/integrity/by_name.h"
#include "reports/rvrap/register.h"
#include "reports/rvrap/selection/selection.h"
#include "reports/rvrap/tests/family_robot.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/procedures.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/ui/headless.h"
#include "runtime/ui/window.h"

namespace rvrap {
namespace {

using namespace rvdb;
using rv::ui::Control;
using rv::ui::ControlKind;
using rvframe::testing::addRow;
using rvframe::testing::Office;
using testing::enabled;
using testing::lookupButton;
namespace button = rv::ui::button;

std::vector<std::string> documentCalls;
const char* documentCode = "";  // the archive-code browse's choice; "" cancels

void documentArchiveBrowse() {
    documentCalls.push_back("RAPKATVALG");
    KAT.NUMMER = *documentCode ? documentCode : "ZZ";
    GlobalResponse = *documentCode ? 1 : 2;
}
void documentCreatedStandIn() { documentCalls.push_back("RAPOPPRETTEDEDOK"); }
void documentVariousStandIn() { documentCalls.push_back("RAPDOKUMENTDIVERSE"); }

class RapDocumentWindow : public ::testing::Test {
protected:
    RapDocumentWindow() {
        registerProcedures();
        rv::registerProcedure("RAPKATVALG", documentArchiveBrowse);
        rv::registerProcedure("RAPOPPRETTEDEDOK", documentCreatedStandIn);
        rv::registerProcedure("RAPDOKUMENTDIVERSE", documentVariousStandIn);
        documentCalls.clear();
        documentCode = "";
        addRow(ANSKART, [] {
            ANS.ANSATTNR = 12;
            ANS.ANSATTNAVN = "Kari Nordmann";
        });
        RAP = startValues(rv::makeDate(20, 6, 2026));
        RAP.BEKUNDE = "Klient";
        RAP.BEOPPDRAG = "Sak";
        RAP.BEARKIV = "Arkivkode";
        RAP.BRUKERNR = 12;
        RAP.NIVA = 2;
        RAP.DatoFra = rv::makeDate(1, 1, 2026);
        RAP.OppdragnrFra = rv::Dec(1);
        DOKRAP = {};
    }
    rv::FixedNow now{rv::makeDate(20, 6, 2026)};
    Office office;
};

// Opening keeps the window's dates and first bounds as its own: the last 366 days and the first
// bounds of 1 as 0, while the shared selection (the person window's dates, its first bounds) stays.
TEST_F(RapDocumentWindow, OpensWithItsOwnDatesAndFirstBounds) {
    RAP.DOKKODE = "I";
    rv::ui::Robot r;
    r.start(RAPDOKUMENTWIN);
    auto w = r.window("Rapporter dokumenter");
    ASSERT_TRUE(w.ok()) << r.lastError();
    EXPECT_EQ(static_cast<long>(DOKRAP.DatoFra), rv::makeDate(20, 6, 2026) - 366);
    EXPECT_EQ(static_cast<long>(DOKRAP.DatoTil), rv::makeDate(20, 6, 2026));
    EXPECT_EQ(static_cast<long>(DOKRAP.AnsattnrFra), 0);
    EXPECT_EQ(static_cast<long>(DOKRAP.KundenrFra), 0);
    EXPECT_TRUE(DOKRAP.OppdragnrFra.value().isZero());
    EXPECT_EQ(DOKRAP.ArkivkodeFra.clip(), "0");
    EXPECT_EQ(RAP.DOKKODE.clip(), "X");
    // The program-wide selection as it was.
    EXPECT_EQ(static_cast<long>(RAP.DatoFra), rv::makeDate(1, 1, 2026));
    EXPECT_EQ(static_cast<long>(RAP.DatoTil), rv::makeDate(20, 6, 2026));
    EXPECT_EQ(static_cast<long>(RAP.AnsattnrFra), 1);
    EXPECT_EQ(static_cast<long>(RAP.KundenrFra), 1);
    EXPECT_EQ(RAP.OppdragnrFra.value(), rv::Dec(1));
    EXPECT_EQ(RAP.ArkivkodeFra.clip(), "1");
    EXPECT_EQ(w.find("&Lagre"), nullptr);  // no stored definitions
    for (const char* text : {"Klient:", "Sak:", "Arkivkode:", "Oversikt Arkivkode", "Oversikt dokumentmaler"}) {
        EXPECT_NE(w.find(text), nullptr) << text;
    }
    // What the report reads: the shared ranges with the window's own laid over.
    const Selection s = runSelection(false, layDocumentOwn);
    EXPECT_EQ(static_cast<long>(s.DatoFra), rv::makeDate(20, 6, 2026) - 366);
    EXPECT_EQ(static_cast<long>(s.AnsattnrFra), 0);
    EXPECT_EQ(static_cast<long>(s.AnsattnrTil), 9999);
    w.close();
    r.settle();
}

// The archive-code lookups copy the chosen code as text and compare the pair as text: "10" lies
// below "2"; a cancel copies nothing.
TEST_F(RapDocumentWindow, TheArchiveCodeLookupsCompareAsText) {
    const struct Case {
        const char* from;
        const char* chosen;
        const char* wantTil;
        bool told;
    } cases[] = {{"2", "10", "10", true}, {"1", "10", "10", false}, {"0", "", "999", false}, {"", "A1", "A1", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " " + c.chosen);
        documentCalls.clear();
        documentCode = c.chosen;
        RAP.ArkivkodeTil = "999";
        rv::ui::Robot r;
        r.start(RAPDOKUMENTWIN);
        auto w = r.window("Rapporter dokumenter");
        ASSERT_TRUE(w.ok());
        DOKRAP.ArkivkodeFra = c.from;
        w.press(lookupButton(w, 8));  // beside the last archive code
        if (c.told) {
            auto m = r.nextMessage();
            ASSERT_TRUE(m.ok());
            EXPECT_EQ(m.text(), "Ulogisk valg av fra-til verdier ! ");
            m.answer(button::Ok);
        }
        r.settle();
        EXPECT_FALSE(r.messagePending());
        EXPECT_EQ(RAP.ArkivkodeTil.clip(), c.wantTil);
        EXPECT_EQ(documentCalls, std::vector<std::string>{"RAPKATVALG"});
        if (*c.chosen) {
            rv::RuntimeLock::Hold lock;
            EXPECT_EQ(w.get()->focus(), c.told ? testing::bound(w, RAP.ArkivkodeTil, 1, std::optional{ControlKind::Entry}) : testing::bound(w, DOKRAP.DatoFra, 1, std::optional{ControlKind::Entry}));
        }
        w.close();
        r.settle();
    }
}

// Level 1: the person range the user's own, its entries and lookups disabled; each tab's print.
TEST_F(RapDocumentWindow, LevelOneAndEachPrint) {
    const struct Case {
        int niva;
        const char* tab;
        const char* runs;
    } cases[] = {{1, "&Opprettede dokumenter", "RAPOPPRETTEDEDOK"}, {2, "&Diverse", "RAPDOKUMENTDIVERSE"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        RAP.NIVA = static_cast<int16_t>(c.niva);
        documentCalls.clear();
        rv::ui::Robot r;
        r.start(RAPDOKUMENTWIN);
        auto w = r.window("Rapporter dokumenter");
        ASSERT_TRUE(w.ok());
        const bool open = c.niva != 1;
        EXPECT_EQ(enabled(testing::bound(w, DOKRAP.AnsattnrFra, 1, std::optional{ControlKind::Entry})), open);
        EXPECT_EQ(enabled(testing::bound(w, RAP.AnsattnrTil, 1, std::optional{ControlKind::Entry})), open);
        EXPECT_EQ(enabled(lookupButton(w, 1)), open);
        EXPECT_EQ(enabled(lookupButton(w, 2)), open);
        EXPECT_TRUE(enabled(testing::bound(w, DOKRAP.KundenrFra, 1, std::optional{ControlKind::Entry})));
        if (!open) {
            EXPECT_EQ(static_cast<long>(DOKRAP.AnsattnrFra), 12);
            EXPECT_EQ(static_cast<long>(RAP.AnsattnrTil), 12);
        }
        w.chooseTab(c.tab);
        w.press("&Skriv");
        r.settle();
        EXPECT_EQ(documentCalls, std::vector<std::string>{c.runs});
        w.close();
        r.settle();
    }
}

}  // namespace
}  // namespace rvrap
