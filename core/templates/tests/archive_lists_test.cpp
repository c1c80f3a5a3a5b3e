// The experience archive's result lists over hits in the thread's own TMP_OPP and TMP_DOK: the
// empty message with the table gone afterwards, the joined columns (blank for a register row that
// is gone), "Å&pne" refreshing its row after the form, "&Vis dok." on a missing file recording
// nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/frame/tests/office.h"
#include "core/templates/templates.h"
#include "data/integrity/by_name.h"
#include "data/integrity/tableuse.h"
#include "runtime/base/paths.h"
#include "runtime/base/procedures.h"
#include "runtime/storage/table.h"
#include "runtime/ui/headless.h"
#include "runtime/ui/tests/answers.h"

namespace rvtemplates::testing {
namespace {

using namespace rvdb;
using rv::ui::ControlKind;
using rv::ui::Robot;
using rvframe::testing::addRow;
using V = std::vector<std::string>;

// Customer 100 with assignments 1001 and 1002 (Kari's); documents 1 and 2 (2 with a file that is
// not there); the hits name document 3 too, deleted after the search.
class ListOffice : public rvframe::testing::Office {
public:
    ListOffice() {
        GLO.Bekunde = "&Klienter";
        GLO.Beoppdrag = "&Saker";
        addRow(ANSKART, [] { ANS.ANSATTNR = 12, ANS.ANSATTNAVN = "Kari Nordmann"; });
        addRow(KUNKART, [] { KUN.KUNDENUMMER = 100, KUN.KUNDENAVN = "Fjord AS"; });
        addRow(OPPDRAG, [] { OPP.OPPDRAGNR = rv::Dec(1001), OPP.OPPDRKND = 100, OPP.OPPANSVAR = 12, OPP.OPPDRAGTXT = "Årsoppgjør"; });
        addRow(OPPDRAG, [] { OPP.OPPDRAGNR = rv::Dec(1002), OPP.OPPDRKND = 100, OPP.OPPANSVAR = 12, OPP.OPPDRAGTXT = "Skifte"; });
        addRow(DOKFIL, [] { DOK.TELLER = rv::Dec(1), DOK.DATO = rv::Dec(80000), DOK.BESKRIVELSE = "Avtale", DOK.KUNDE = 100, DOK.OPPDRAG = rv::Dec(1001), DOK.ANSATT = 12; });
        addRow(DOKFIL, [this] {
            DOK.TELLER = rv::Dec(2), DOK.DATO = rv::Dec(80002), DOK.BESKRIVELSE = "Brev", DOK.KUNDE = 100, DOK.OPPDRAG = rv::Dec(1002);
            DOK.FILNAVN = path("borte.docx");
        });
        rv::registerProcedure("SET_DOKOPEN", [this] { ++opened; });
        rv::registerProcedure("ERFA_DOKUMENT2", ERFA_DOKUMENT2);
        rv::registerProcedure("ERFA_OPPDRAG2", ERFA_OPPDRAG2);
    }
    int opened = 0;
};

// On a robot thread: the hits `fill` adds to the thread's own tables, then the list by name; true
// afterwards in `gone` when the list removed the hits' table.
void listHits(Robot& r, const char* list, const std::function<void()>& fill, bool* gone = nullptr) {
    r.start([list, fill, gone] {
        rv::storage::PrivateTables own(rv::joinPath(rv::workingFolder(), "systmp"), {&TMP_OPP.table(), &TMP_DOK.table()});
        ASSERT_TRUE(own.ok());
        for (const rv::storage::TableRef& t : {TMP_OPP, TMP_DOK}) ASSERT_EQ(t.table().create(), 0);
        {
            rvint::TableUse use{TMP_OPP, TMP_DOK};
            fill();
        }
        const std::string name = TMP_DOK.table().diskName(), other = TMP_OPP.table().diskName();
        rvint::callByName(list);
        if (gone) *gone = !rv::storage::tableExists(std::string(list) == "ERFA_DOKUMENT2" ? name : other);
    });
}

void hitDocument(long counter, long date) {
    TMP_DOK.table().clearRecord();
    TDOK.TELLER = rv::Dec(counter), TDOK.DATO = rv::Dec(date);
    ASSERT_EQ(TMP_DOK.table().add(), 0);
}

std::string told(Robot& r) {
    const std::vector<rv::ui::testing::Told> t = rv::ui::testing::answer(r, {rv::ui::button::Ok});
    return t.empty() ? "<none>" : t.front().text + "|" + t.front().caption;
}

TEST(ArchiveLists, AnEmptyResultIsToldWithoutAListAndItsTableGoes) {
    ListOffice office;
    for (const auto& [list, message] : std::vector<std::pair<const char*, std::string>>{
             {"ERFA_DOKUMENT2", "Ingen dokumenter funnet|MELDING"}, {"ERFA_OPPDRAG2", "Ingen Saker funnet|MELDING"}}) {
        SCOPED_TRACE(list);
        Robot r;
        bool gone = false;
        listHits(r, list, [] {}, &gone);
        EXPECT_EQ(told(r), message);
        r.settle();
        EXPECT_TRUE(gone);
    }
}

TEST(ArchiveLists, TheAssignmentListInTheOfficesTerms) {
    ListOffice office;
    Robot r;
    listHits(r, "ERFA_OPPDRAG2", [] {
        for (long n : {1002, 1001}) {
            TMP_OPP.table().clearRecord();
            TOPP.OPPDRAGNR = rv::Dec(n);
            ASSERT_EQ(TMP_OPP.table().add(), 0);
        }
    });
    Robot::WindowRef w = r.window("Erfaringsarkiv Saker");
    rv::ui::Control* list = w.findKind(ControlKind::List);
    EXPECT_EQ(w.cells(list, 1), (V{"Årsoppgjør", "Skifte"}));
    EXPECT_EQ(w.cells(list, 2), (V{"Fjord AS", "Fjord AS"}));
    EXPECT_EQ(w.cells(list, 3), (V{"Kari Nordmann", "Kari Nordmann"}));
    w.close();
    r.settle();
}

TEST(ArchiveLists, TheDocumentListShowsOpensAndRecordsOnlyWhatOpened) {
    ListOffice office;
    Robot r;
    listHits(r, "ERFA_DOKUMENT2", [] {
        hitDocument(1, 80000);
        hitDocument(2, 80002);
        hitDocument(3, 80001);  // deleted since the search
    });
    Robot::WindowRef w = r.window("Erfaringsarkiv Dokumenter");
    rv::ui::Control* list = w.findKind(ControlKind::List);
    EXPECT_EQ(w.cells(list, 1), (V{"Brev", "", "Avtale"}));
    EXPECT_EQ(w.cells(list, 3), (V{"Skifte", "", "Årsoppgjør"}));
    // The newest's file is missing: the open routine's message, no opening recorded.
    w.press("Vis dok.");
    EXPECT_NE(told(r), "<none>");
    EXPECT_EQ(office.opened, 0);
    // A change in the form shows when the list is back.
    rv::registerProcedure("UPDDOK", [] {
        DOK.BESKRIVELSE = "Brev endret";
        DOKFIL.table().put();
    });
    w.press("Åpne");
    EXPECT_EQ(w.cells(list, 1).front(), "Brev endret");
    w.close();
    r.settle();
}

}  // namespace
}  // namespace rvtemplates::testing
