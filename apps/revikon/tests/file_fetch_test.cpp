// "Hent filer" on a temporary tree, started from the assignment form's files tab: the dialog of
// several files first, each source listed once, renaming with the extension kept and an empty name,
// a separator or ".." refused, the buttons doing nothing on an empty list, a copy never over a file (one another
// process makes after the pick included), the rows left told by their count, a move removing the
// source only after a whole copy (a source that cannot be removed staying listed), and the window
// closing when every file was handled.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "core/assignments/tests/tabs_office.h"
#include "core/templates/register.h"
#include "core/templates/templates.h"
#include "rvdb/globals.h"
#include "runtime/base/faults.h"
#include "runtime/base/paths.h"
#include "runtime/ui/tests/answers.h"

namespace rvassignments::testing {
namespace {

using V = std::vector<std::string>;
using rv::ui::testing::answer;
using rv::ui::testing::Told;

constexpr const char* kLeftOne = "1 fil(er) er ikke behandlet ferdig.| Sjekk om nytt filnavn finnes fra før, om fil er åpnet e.l.";

std::string textOf(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

class FetchOffice : public TabsOffice {
public:
    FetchOffice() {
        root = rv::joinPath(rv::workingFolder(), "share");
        rv::makeFolder(root);
        firm([this] { OPL.FILMAPPE = root + "\\"; });
        target = root + "/files/7";
        source = rv::joinPath(rv::workingFolder(), "kilde");
        rv::makeFolder(source);
        rvtemplates::registerProcedures();
    }
    std::string root, target, source;
    std::string from(const std::string& name) const { return source + "/" + name; }
};

class FileFetch : public ::testing::Test {
protected:
    FetchOffice o;
    Robot r;
    FormRun run;
    std::optional<Robot::WindowRef> form;

    // The form's files tab, and "&Hent filer" pressed: the fetch window's dialog, answered.
    Robot::WindowRef start(std::optional<std::vector<std::string>> picked) {
        form.emplace(openForm(r, run, 2, 7));
        EXPECT_TRUE(form->ok()) << r.lastError();
        form->chooseTab("Filer");
        form->press(onTab(*form, "Filer", "&Hent filer"));
        auto dialog = r.nextFileDialog();
        EXPECT_TRUE(dialog.ok());
        EXPECT_EQ(dialog.file().title, "Velg filer");
        EXPECT_TRUE(dialog.file().several);
        EXPECT_EQ(dialog.file().filters, "Alle|*.*|Adobe Acrobat|*.PDF|Microsoft Word|*.DOC|Microsoft Excel|*.XLS");
        EXPECT_EQ(dialog.file().folder, rv::nativePath(o.root + "\\files\\7\\"));
        EXPECT_EQ(GLO.TMP_CS255.clip(), "") << "taken and emptied";
        dialog.answerFiles(std::move(picked));
        return r.window("Hent filer");
    }
    void pick(Robot::WindowRef& w, std::vector<std::string> picked) {
        w.press("&Hent inn");
        r.nextFileDialog().answerFiles(std::move(picked));
    }
    static V names(Robot::WindowRef& w) { return w.cells(w.findKind(rv::ui::ControlKind::List), 1); }
    static V sources(Robot::WindowRef& w) { return w.cells(w.findKind(rv::ui::ControlKind::List), 0); }
    // "Endre navn" on the row: each name typed in turn, the refusals answered.
    std::vector<Told> rename(Robot::WindowRef& w, int row, std::vector<std::string> typed) {
        w.chooseRow(w.findKind(rv::ui::ControlKind::List), row);
        w.press("&Endre navn");
        std::vector<Told> told;
        for (const std::string& name : typed) {
            auto e = r.window("Endre navn");
            e.type(e.findKind(rv::ui::ControlKind::Entry, 1), name).press("Endre");
            if (r.messagePending())
                for (const Told& t : answer(r, {button::Ok})) told.push_back(t);
        }
        return told;
    }
    void TearDown() override {
        rv::clearFaults();
        if (r.window("Hent filer", Robot::Timeout(0)).ok()) r.window("Hent filer").press("Avbryt");
        if (form && form->ok()) form->press("Avbryt");
        r.settle();
    }
};

// The picks, the renames, a copy that meets a name taken (in another letter case) and the retry.
TEST_F(FileFetch, PickedFilesAreRenamedAndCopiedNeverOverAFile) {
    write(o.from("brev.doc"), "brev");
    write(o.from("notat.pdf"), "notat");
    write(o.from("tall.xls"), "tall");
    const std::string workingFolder = rv::workingFolder();
    auto w = start(std::nullopt);
    ASSERT_TRUE(w.ok()) << r.lastError();
    EXPECT_EQ(rv::workingFolder(), workingFolder) << "the dialog starts in the folder; the working folder stays";
    for (const char* b : {"&Tøm", "&Kopier", "&Flytt", "&Endre navn"}) {
        w.press(b);
        EXPECT_FALSE(r.messagePending()) << b << " asks nothing on an empty list";
    }
    write(o.target + "/TALL.XLS", "annen");
    pick(w, {o.from("brev.doc"), o.from("notat.pdf")});
    pick(w, {o.from("notat.pdf"), o.from("tall.xls")});
    EXPECT_EQ(sources(w), (V{o.from("brev.doc"), o.from("notat.pdf"), o.from("tall.xls")})) << "a source once";
    EXPECT_EQ(rename(w, 1, {"../ut", "a\\b", "svar"}), (std::vector<Told>{{"MELDING", " Filnavnet kan ikke inneholde \\, / eller .."},
                                                                            {"MELDING", " Filnavnet kan ikke inneholde \\, / eller .."}}));
    EXPECT_EQ(names(w), (V{"svar.doc", "notat.pdf", "tall.xls"})) << "the extension kept";
    w.press("&Kopier");
    EXPECT_EQ(answer(r, {button::Yes, button::Ok}),
              (std::vector<Told>{{"MELDING", " Ønsker du å kopiere disse filene?"}, {"MELDING", kLeftOne}}));
    EXPECT_EQ(names(w), (V{"tall.xls"}));
    EXPECT_EQ(textOf(o.target + "/svar.doc"), "brev");
    EXPECT_EQ(textOf(o.target + "/notat.pdf"), "notat");
    EXPECT_EQ(textOf(o.target + "/TALL.XLS"), "annen") << "never replaced";
    EXPECT_TRUE(rv::fileExists(o.from("brev.doc"))) << "a copy keeps its source";
    rename(w, 1, {"tall 2"});
    w.press("&Kopier");
    EXPECT_EQ(answer(r, {button::Yes}), (std::vector<Told>{{"MELDING", " Ønsker du å kopiere disse filene?"}}));
    r.settle();
    EXPECT_FALSE(r.messagePending()) << "every file handled: no message";
    EXPECT_FALSE(r.window("Hent filer", Robot::Timeout(0)).ok()) << "and the window closed";
    EXPECT_EQ(textOf(o.target + "/tall 2.xls"), "tall");
    EXPECT_EQ(formList(*form, kFiles).column(1).size(), 4u) << "the tab lists the folder again";
}

// An empty new name is refused as "Endre filnavn" refuses it, the row keeping its name (a file
// without an extension would be left without a name, a copy onto the folder itself), and the copy
// then takes every file.
TEST_F(FileFetch, AnEmptyNewNameIsRefusedAndTheRowKeepsItsName) {
    write(o.from("LESMEG"), "les");
    write(o.from("brev.doc"), "brev");
    auto w = start(V{o.from("LESMEG"), o.from("brev.doc")});
    ASSERT_TRUE(w.ok()) << r.lastError();
    for (int row : {1, 2}) {
        SCOPED_TRACE(row);
        EXPECT_EQ(rename(w, row, {"", "   "}), (std::vector<Told>{{"MELDING", " Navn må angis."}, {"MELDING", " Navn må angis."}}));
        auto e = r.window("Endre navn");
        ASSERT_TRUE(e.ok()) << "the name is asked for again";
        e.press("Avbryt");
    }
    EXPECT_EQ(names(w), (V{"LESMEG", "brev.doc"}));
    w.press("&Kopier");
    EXPECT_EQ(answer(r, {button::Yes}), (std::vector<Told>{{"MELDING", " Ønsker du å kopiere disse filene?"}}));
    r.settle();
    EXPECT_EQ(textOf(o.target + "/LESMEG"), "les");
    EXPECT_EQ(textOf(o.target + "/brev.doc"), "brev");
}

// A move: the first file renamed away in one step; a target that another process makes after the
// pick kept with its row; a source that cannot be removed after its copy staying listed (in both
// places now); "&Tøm" empties the list after its question.
TEST_F(FileFetch, AMoveRemovesTheSourceOnlyAfterAWholeCopy) {
    for (const char* n : {"a.txt", "b.txt", "c.txt", "d.txt"}) write(o.from(n), n);
    auto w = start(V{o.from("a.txt"), o.from("b.txt"), o.from("c.txt")});
    ASSERT_TRUE(w.ok()) << r.lastError();
    ASSERT_EQ(std::system(("printf annen > '" + o.target + "/b.txt'").c_str()), 0);
    // c.txt: another file system (no rename), and its removal refused.
    rv::setFault("fetch.rename", rv::FaultAction::Fail, 2, EXDEV);
    rv::setFault("fetch.removeSource", rv::FaultAction::Fail, 1, EACCES);
    w.press("&Flytt");
    EXPECT_EQ(answer(r, {button::Yes, button::Ok}),
              (std::vector<Told>{{"MELDING", " Ønsker du å flytte disse filene?"},
                                 {"MELDING", "2 fil(er) er ikke behandlet ferdig.| Sjekk om nytt filnavn finnes fra før, om fil er åpnet e.l."}}));
    rv::clearFaults();
    EXPECT_EQ(names(w), (V{"b.txt", "c.txt"}));
    EXPECT_FALSE(rv::fileExists(o.from("a.txt")));
    EXPECT_EQ(textOf(o.target + "/a.txt"), "a.txt");
    EXPECT_EQ(textOf(o.target + "/b.txt"), "annen") << "the other process's file kept";
    EXPECT_EQ(textOf(o.from("b.txt")), "b.txt");
    EXPECT_EQ(textOf(o.target + "/c.txt"), "c.txt") << "copied whole";
    EXPECT_EQ(textOf(o.from("c.txt")), "c.txt") << "its source stays";
    w.press("&Tøm");
    EXPECT_EQ(answer(r, {button::No}), (std::vector<Told>{{"MELDING", " Ønsker du å tømme listen?"}}));
    EXPECT_EQ(names(w).size(), 2u);
    w.press("&Tøm");
    answer(r, {button::Yes});
    EXPECT_TRUE(names(w).empty());
    pick(w, {o.from("d.txt")});
    w.press("&Flytt");
    answer(r, {button::Yes});
    r.settle();
    EXPECT_FALSE(r.window("Hent filer", Robot::Timeout(0)).ok());
    EXPECT_FALSE(rv::fileExists(o.from("d.txt")));
    EXPECT_EQ(textOf(o.target + "/d.txt"), "d.txt");
}

TEST(FileFetchAlone, AReadOnlyUserIsToldAndNothingOpens) {
    rvframe::testing::Office o;
    GLO.ReadOnly = 1;
    Robot r;
    r.start([] { rvtemplates::HENTFILESWIN("C:\\"); });
    EXPECT_EQ(answer(r, {button::Ok}),
              (std::vector<Told>{{"MELDING", " Du kan benytte Revikon til oppslag, men ikke til å opprette eller endre poster."}}));
    r.settle();
    EXPECT_TRUE(r.openWindows().empty());
}

}  // namespace
}  // namespace rvassignments::testing
