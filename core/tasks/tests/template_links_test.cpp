// A task's template links: the template chosen from the template register and refused without an
// archive code, a fresh id, the same template twice refused by its key, a change and a delete.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "core/frame/tests/office.h"
#include "core/tasks/template_links.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/tests/stand_in.h"
#include "runtime/ui/headless.h"
#include "runtime/ui/tests/answers.h"

namespace rvtasks {
namespace {

using namespace rvdb;
using rv::ui::Robot;
using rv::ui::testing::answer;
using rv::ui::testing::Told;
using rvframe::testing::addRow;
using Told_ = std::vector<Told>;
using V = std::vector<std::string>;
namespace button = rv::ui::button;

// Compared whole, so the leading space and the "|" in the text count as well.
const Told kNoArchiveCode{"Melding", " Mal mangler førstevalg Arkiv.| Dette må angis på mal før denne kan benyttes her."};

class TemplateLinks : public ::testing::Test {
protected:
    // The two templates differ in the field that decides: brev.rtf has an empty KAT_NR and is
    // refused, notat.rtf has "100" and is accepted.
    TemplateLinks() {
        GlobalRequest = 0;
        GLO.Bearkiv = "Arkiv";
        addRow(MALFIL, [] { MAL.FILNAVN = "brev.rtf", MAL.BESKRIVELSE = "Brev", MAL.KAT_NR = ""; });
        addRow(MALFIL, [] { MAL.FILNAVN = "notat.rtf", MAL.BESKRIVELSE = "Notat", MAL.KAT_NR = "100"; });
    }
    // The link form for task 500: a new link, or the stored link `id`.
    Robot::WindowRef open(int request, long id = 0) {
        // Neither 1 nor 2, so an answer left by an earlier form can't pass for this one's.
        response = -1;
        r.start([=, this] {
            rvint::TableUse use{TaskMal};
            TaskMal.table().clearRecord();
            TMA.TAS_ID = rv::Dec(500);
            // A stored link is read into TMA before the form is called; with id 0 the form starts
            // on a cleared record that holds only the task.
            if (id) {
                TMA.ID = rv::Dec(id);
                EXPECT_EQ(TaskMal.table().get(TaskMal_Fields::TMA_IDKey), 0);
            }
            GlobalRequest = request;
            UPDATETASKMAL();
            response = GlobalResponse;
        });
        return r.window(request == 1 ? "Ny tilknyttet mal" : "Record Will Be Changed");
    }
    // One text per link: task, template file, automatic flag, and " no id" added when the id is
    // zero. A match with "500 notat.rtf 1" therefore also proves that the new link was given an
    // id.
    static V links() {
        return rvframe::testing::records<std::string>(TaskMal, TaskMal_Fields::TMA_IDKey, [] {
            return rv::Dec(TMA.TAS_ID).toString() + " " + TMA.FILNAVN.clip() + " " + TMA.AUTOPPRETT.clip() +
                   (rv::Dec(TMA.ID).isZero() ? " no id" : "");
        });
    }

    rvframe::testing::Office office;
    Robot r;
    // Written in the function handed to r.start and read by the test body, so the tests call
    // r.settle() before they look at it.
    std::atomic<int> response{-1};
    std::string chosen = "brev.rtf";  // what the template register answers
};

TEST_F(TemplateLinks, ATemplateWithoutArchiveCodeIsRefusedAndTheSameTemplateTwiceByItsKey) {
    // Reads `chosen` at each press of "...", so the test changes the answer between presses. It
    // gives only the file name, not the description.
    rv::testing::StandIn templates("TBLMALER", [this] {
        MAL.FILNAVN = chosen;
        GlobalResponse = 1;
    });
    auto w = open(1);
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.press("OK");
    EXPECT_EQ(answer(r, {button::Ok}), Told_{kNoArchiveCode}) << "no template chosen";
    w.press("...");
    EXPECT_EQ(w.shown("Mal:"), "Brev");
    w.press("OK");
    EXPECT_EQ(answer(r, {button::Ok}), Told_{kNoArchiveCode});
    chosen = "notat.rtf";
    w.press("...");
    w.tick("Opprett dokument automatisk på oppgave", true).press("OK");
    r.settle();
    EXPECT_EQ(response, 1);
    EXPECT_EQ(links(), V{"500 notat.rtf 1"});

    // `chosen` is still "notat.rtf", so task 500 would get the same template again. The refused
    // form stays open, and only "Avbryt" ends it, with 2.
    w = open(1);
    w.press("...").press("OK");
    EXPECT_EQ(answer(r, {button::Ok}),
              (Told_{{"Duplikatfeil", "Denne nye posten medfører et duplikat for nøkkelen:TMA:TAS_IDKey"}}));
    w.press("Avbryt");
    r.settle();
    EXPECT_EQ(response, 2);
    EXPECT_EQ(links(), V{"500 notat.rtf 1"});
}

TEST_F(TemplateLinks, ALinkIsChangedAndDeleted) {
    addRow(TaskMal, [] { TMA.ID = rv::Dec(9001), TMA.TAS_ID = rv::Dec(500), TMA.FILNAVN = "notat.rtf", TMA.AUTOPPRETT = "1"; });
    auto w = open(2, 9001);
    ASSERT_TRUE(w.ok()) << r.lastError();
    EXPECT_EQ(w.shown("Mal:"), "Notat");
    w.tick("Opprett dokument automatisk på oppgave", false).press("OK");
    r.settle();
    EXPECT_EQ(response, 1);
    // The trailing blank is the separator before a flag that is now empty.
    EXPECT_EQ(links(), V{"500 notat.rtf "});

    // Started without open(), as the delete is expected to show one message to answer and no form
    // window to wait for.
    r.start([this] {
        rvint::TableUse use{TaskMal};
        TMA.ID = rv::Dec(9001);
        EXPECT_EQ(TaskMal.table().get(TaskMal_Fields::TMA_IDKey), 0);
        GlobalRequest = 3;
        UPDATETASKMAL();
        response = GlobalResponse;
    });
    EXPECT_EQ(answer(r, {button::Ok}).size(), 1u);
    r.settle();
    EXPECT_EQ(response, 1);
    EXPECT_TRUE(links().empty());
}

}  // namespace
}  // namespace rvtasks
