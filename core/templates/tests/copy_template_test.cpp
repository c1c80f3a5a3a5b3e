// The copy of a template, on real template folders: the proposals (cut to their entries' widths)
// and the name handed over taken at once; the copy's file from the office's, the suppliers' or the
// handler's folder and its row the source's but for MAL:EKSTERN, a long name copied whole; names
// that are no file name alone refused; a name that a template or a file has refused; a failed copy
// or add and a missing handler row told, leaving neither row nor file; a process killed at any step
// of the copy leaving both or neither once the next start is done; the read-only and the
// system-data gates.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/frame/session.h"
#include "core/frame/tests/office.h"
#include "core/lookups/tests/new_files_check.h"
#include "core/templates/templates.h"
#include "core/templates/tests/templates_office.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/faults.h"
#include "runtime/base/paths.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/storage/database.h"
#include "runtime/storage/testing/broken_tables.h"
#include "runtime/ui/headless.h"
#include "runtime/ui/tests/answers.h"

namespace rvtemplates::testing::template_copy {
namespace {

using namespace rvdb;
using rv::ui::Icon;
using rv::ui::Robot;
using rv::ui::testing::Told;
using rvframe::testing::addRow;
using V = std::vector<std::string>;
namespace fs = std::filesystem;

const std::string kTitle = "Kopier mal";
const std::string kNameInUse = "Filnavn finnes fra før. Angi nytt filnavn";
const std::string kNotAFileName = " Malens filnavn skal være navnet på filen alene,| uten mappe eller \"..\"";

struct Template {
    std::string name, description, order, handler, fileType, code, templateType, external;
};

// User 12 with the right to change system data and profile 1; the office's template folder (with
// a backslash after it, as the settings are written), the suppliers' and the handler "Word"'s of
// profile 1 and 2, each with a template file.
class TemplateOffice : public rvframe::testing::Office {
public:
    TemplateOffice() {
        GLO.LogAns = 12;
        GLO.ReadOnly = 0;
        rvframe::TILGSYST = 1;
        rvframe::Profil = 1;
        for (const char* f : {"Maler", "Leverandør", "Word1", "Word2"}) fs::create_directories(path(f));
        GLOP.F.MALMAPPE = path("Maler") + "\\";
        GLOP.F.EXMALMAPPE = path("Leverandør") + "/";
        for (auto [profile, folder] : {std::pair{1, "Word1"}, std::pair{2, "Word2"}})
            addRow(PROGFIL, [&] {
                PRO.PROG = "Word";
                PRO.PROFIL = profile;
                PRO.MALPATH = path(folder) + "/";
            });
    }
    ~TemplateOffice() {
        rvframe::TILGSYST = 0;
        rvframe::Profil = 0;
    }
    // The template's row and, in `folder`, its file holding its name.
    void templ(const Template& t, const char* folder) {
        addRow(MALFIL, [&] {
            MAL.FILNAVN = t.name;
            MAL.BESKRIVELSE = t.description;
            MAL.REKKEF = t.order;
            MAL.PROG = t.handler;
            MAL.FILTYPE = t.fileType;
            MAL.KAT_NR = t.code;
            MAL.MALTYPE = t.templateType;
            MAL.EKSTERN = t.external;
        });
        if (folder) std::ofstream(in(folder, t.name), std::ios::binary) << "mal " << t.name;
    }
    std::string in(const char* folder, const std::string& name) const { return rv::joinPath(path(folder), name); }
    // The row of that name, its fields after the name; none when there is no such row.
    std::optional<Template> row(const std::string& name) {
        std::optional<Template> out;
        rvframe::testing::eachRecord(MALFIL, MALFIL_Fields::KeyFilnavn, [&] {
            if (MAL.FILNAVN.clip() == name)
                out = Template{name,          MAL.BESKRIVELSE.clip(), MAL.REKKEF.clip(),  MAL.PROG.clip(),
                               MAL.FILTYPE.clip(), MAL.KAT_NR.clip(),  MAL.MALTYPE.clip(), MAL.EKSTERN.clip()};
        });
        return out;
    }
    size_t rows() {
        size_t n = 0;
        rvframe::testing::eachRecord(MALFIL, MALFIL_Fields::KeyFilnavn, [&] { ++n; });
        return n;
    }
    // The files of a folder, the temporary ones of a copy among them.
    V files(const char* folder) const {
        V out;
        for (const auto& e : fs::directory_iterator(path(folder))) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    void refuseTemplates() {
        rv::storage::Database* db = rv::storage::Database::forFolder(rv::folderOf(systemIni()), false);
        ASSERT_TRUE(db);
        ASSERT_TRUE(rv::storage::testing::refuseWrites(*db, "MALFIL"));
    }
};

bool operator==(const Template& a, const Template& b) {
    return V{a.name, a.description, a.order, a.handler, a.fileType, a.code, a.templateType, a.external} ==
           V{b.name, b.description, b.order, b.handler, b.fileType, b.code, b.templateType, b.external};
}
std::ostream& operator<<(std::ostream& o, const Template& t) {
    return o << t.name << "|" << t.description << "|" << t.order << "|" << t.handler << "|" << t.fileType << "|" << t.code << "|"
             << t.templateType << "|" << t.external;
}

std::string clippedText(std::string s) {
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

// Starts the window on the template of that name; what GLO:TMP_CS255 and GlobalResponse hold as
// the procedure ends goes to `left`.
struct Left {
    std::string handedOver = "-";
    int response = -1;
};
Robot::WindowRef open(Robot& r, const std::string& name, Left* left = nullptr) {
    r.start([name, left] {
        GLO.TMP_CS255 = name;
        KOPIERMALWIN();
        if (left) {
            left->handedOver = GLO.TMP_CS255.clip();
            left->response = GlobalResponse;
        }
    });
    return r.window(kTitle);
}

// Every message box shown now, each answered with OK.
std::vector<Told> answers(Robot& r, std::vector<Icon>* icons = nullptr) {
    std::vector<Told> told;
    r.settle();
    while (r.messagePending()) {
        auto m = r.nextMessage();
        if (!m.ok()) break;
        told.push_back({m.caption(), m.text()});
        if (icons) icons->push_back(m.icon());
        m.answer(rv::ui::button::Ok);
    }
    r.settle();
    return told;
}

bool nameFocused(const Robot::WindowRef& w) {
    rv::RuntimeLock::Hold lock;
    return w.get()->focus() == w.find("Filnavn ny mal:");
}

// The proposals and the copy, for a template of a file type (the office's), a supplier's (read
// from the suppliers' folder) and one of a handler (the handler's row of the user's profile): the
// new row the source's with the window's three values and a blank MAL:EKSTERN, its file a copy of
// the source's in the folder it belongs to.
TEST(CopyTemplate, ProposesFromTheSourceAndCopiesItsFileAndRow) {
    const std::string longName = "Årsoppgjør med noter og vedlegg.docx";  // longer than 20 characters
    const struct {
        Template source;
        const char* from;
        const char* to;
        std::string name, description, order;  // proposed
    } cases[] = {
        {{"BREV.DOC", "Brev til klient", "10", "", "doc", "20", "G", ""}, "Maler", "Maler", "NyBREV.DOC", "Ny Brev til klient", "10"},
        {{longName, "Leverandørens årsoppgjør", "", "", "doc", "", "", "1"}, "Leverandør", "Maler", "Ny" + longName,
         "Ny Leverandørens årsoppgjør", ""},
        {{"Notat.dot", "Notat", "3", "Word", "", "", "G", ""}, "Word1", "Word1", "NyNotat.dot", "Ny Notat", "3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source.name);
        TemplateOffice office;
        office.templ(c.source, c.from);
        Robot r;
        Left left;
        Robot::WindowRef w = open(r, c.source.name, &left);
        ASSERT_TRUE(w.ok()) << r.lastError();
        EXPECT_EQ(clippedText(w.shown("Filnavn ny mal:")), c.name);
        EXPECT_EQ(clippedText(w.shown("Beskrivelse ny mal:")), c.description);
        EXPECT_EQ(clippedText(w.shown("Rekkefølge:")), c.order);
        EXPECT_TRUE(nameFocused(w));
        w.press("OK");
        EXPECT_TRUE(answers(r).empty());
        EXPECT_TRUE(r.openWindows().empty());
        EXPECT_EQ(left.handedOver, "");
        EXPECT_EQ(left.response, 2);
        Template copy = c.source;
        copy.name = c.name;
        copy.description = c.description;
        copy.order = c.order;
        copy.external = "";
        EXPECT_EQ(office.row(c.name), copy);
        EXPECT_EQ(office.row(c.source.name), c.source);
        EXPECT_EQ(fileText(office.in(c.to, c.name)), "mal " + c.source.name);
        EXPECT_EQ(fileText(office.in(c.from, c.source.name)), "mal " + c.source.name);
    }
}

// Each proposal is cut to its entry: the description to 35 characters, the order to 9; the name
// only to the width of MAL:FILNAVN, so a name of 19 or 20 characters keeps its extension.
TEST(CopyTemplate, TheProposalsAreCutToTheirEntries) {
    TemplateOffice office;
    const std::string name = "Kontrakt_leie_2.doc";  // 19 characters
    const std::string wide(254, 'x');
    office.templ({name, std::string(50, 'b'), std::string(20, '9'), "", "doc", "", "G", ""}, "Maler");
    office.templ({wide, "Bred", "", "", "doc", "", "", ""}, nullptr);
    Robot r;
    Robot::WindowRef w = open(r, name);
    ASSERT_TRUE(w.ok()) << r.lastError();
    EXPECT_EQ(clippedText(w.shown("Filnavn ny mal:")), "Ny" + name);
    EXPECT_EQ(clippedText(w.shown("Beskrivelse ny mal:")), "Ny " + std::string(32, 'b'));
    EXPECT_EQ(clippedText(w.shown("Rekkefølge:")), std::string(9, '9'));
    w.press("Avbryt");
    r.settle();
    w = open(r, wide);
    ASSERT_TRUE(w.ok()) << r.lastError();
    EXPECT_EQ(clippedText(w.shown("Filnavn ny mal:")), "Ny" + std::string(253, 'x'));
    w.press("Avbryt");
    r.settle();
    EXPECT_TRUE(r.openWindows().empty());
    EXPECT_EQ(office.rows(), 2u);
}

// A name that is not a file name alone is refused with the focus in it and the window open; a
// good name then copies.
TEST(CopyTemplate, ANameThatIsNoFileNameAloneIsRefused) {
    TemplateOffice office;
    office.templ({"BREV.DOC", "Brev", "", "", "doc", "", "G", ""}, "Maler");
    Robot r;
    Robot::WindowRef w = open(r, "BREV.DOC");
    ASSERT_TRUE(w.ok()) << r.lastError();
    for (const char* refused : {"", "   ", "..", ".", "../BREV2.DOC", "Under/BREV2.DOC", "Under\\BREV2.DOC", "/tmp/BREV2.DOC"}) {
        SCOPED_TRACE(refused);
        w.type("Filnavn ny mal:", refused);
        w.press("OK");
        EXPECT_EQ(answers(r), (std::vector<Told>{{"MELDING", kNotAFileName}}));
        EXPECT_EQ(r.openWindows(), V{kTitle});
        EXPECT_TRUE(nameFocused(w));
    }
    EXPECT_EQ(office.rows(), 1u);
    EXPECT_EQ(office.files("Maler"), V{"BREV.DOC"});
    EXPECT_FALSE(fs::exists(office.path("BREV2.DOC")));
    w.type("Filnavn ny mal:", "BREV2.DOC");
    w.press("OK");
    EXPECT_TRUE(answers(r).empty());
    EXPECT_TRUE(office.row("BREV2.DOC"));
    EXPECT_EQ(office.files("Maler"), (V{"BREV.DOC", "BREV2.DOC"}));
}

// A name a template has, and a name a file of the target folder has (a template file without a
// row), are refused with the message, the focus in the name and the window open; the file is not
// touched. A free name then copies.
TEST(CopyTemplate, ANameInUseByATemplateOrAFileIsRefused) {
    TemplateOffice office;
    office.templ({"BREV.DOC", "Brev", "", "", "doc", "", "G", ""}, "Maler");
    office.templ({"NyBREV.DOC", "Finnes", "", "", "doc", "", "", ""}, "Maler");
    std::ofstream(office.in("Maler", "Løs.doc")) << "ikke min";
    Robot r;
    Robot::WindowRef w = open(r, "BREV.DOC");
    ASSERT_TRUE(w.ok()) << r.lastError();
    for (const char* taken : {"NyBREV.DOC", "Løs.doc"}) {
        SCOPED_TRACE(taken);
        w.type("Filnavn ny mal:", taken);
        w.press("OK");
        std::vector<Icon> icons;
        EXPECT_EQ(answers(r, &icons), (std::vector<Told>{{"Melding", kNameInUse}}));
        EXPECT_EQ(icons, std::vector<Icon>{Icon::Information});
        EXPECT_EQ(r.openWindows(), V{kTitle});
        EXPECT_TRUE(nameFocused(w));
    }
    EXPECT_EQ(office.row("NyBREV.DOC")->description, "Finnes");
    EXPECT_EQ(fileText(office.in("Maler", "NyBREV.DOC")), "mal NyBREV.DOC");
    EXPECT_EQ(fileText(office.in("Maler", "Løs.doc")), "ikke min");
    EXPECT_FALSE(office.row("Løs.doc"));
    w.type("Filnavn ny mal:", "Fri.doc");
    w.press("OK");
    EXPECT_TRUE(answers(r).empty());
    EXPECT_TRUE(r.openWindows().empty());
    EXPECT_EQ(fileText(office.in("Maler", "Fri.doc")), "mal BREV.DOC");
}

// The copy killed in a process of its own at every step: its note, the file made under the name
// (which from then on no other station gets), its bytes and their sync, its registration, the
// commit. After the next start the row and a whole file are both there or neither is, with no
// temporary file; the copy asked for again then makes them once.
TEST(CopyTemplate, ACopyKilledAtAnyStepLeavesBothOrNeither) {
    for (const char* point : {"newfile.note", "newfile.make", "newfile.write", "newfile.sync", "newfile.confirm", "storage.committed"}) {
        SCOPED_TRACE(point);
        TemplateOffice office;
        office.templ({"BREV.DOC", "Brev", "", "", "doc", "", "G", ""}, "Maler");
        const std::string target = office.in("Maler", "NyBREV.DOC");
        EXPECT_TRUE(rvdocuments::testing::killedPressingOk(point, [&](Robot& r) {
            return open(r, "BREV.DOC");
        })) << "killed";

        EXPECT_EQ(rv::storage::finishPendingWrites(""), 0);  // the next start
        const bool done = office.row("NyBREV.DOC").has_value();
        EXPECT_EQ(done, std::string(point) == "storage.committed");
        EXPECT_EQ(office.files("Maler"), done ? (V{"BREV.DOC", "NyBREV.DOC"}) : (V{"BREV.DOC"}));
        if (!done) {
            Robot r;
            Robot::WindowRef w = open(r, "BREV.DOC");
            ASSERT_TRUE(w.ok()) << r.lastError();
            w.press("OK");
            EXPECT_TRUE(answers(r).empty());
            EXPECT_TRUE(r.openWindows().empty());
        }
        EXPECT_TRUE(office.row("NyBREV.DOC"));
        EXPECT_EQ(office.rows(), 2u);
        EXPECT_EQ(fileText(target), "mal BREV.DOC");
        EXPECT_EQ(office.files("Maler"), (V{"BREV.DOC", "NyBREV.DOC"}));
        rvdocuments::testing::expectSoundDatabase();
    }
}

// A source file that is not there, a refused add and a handler without a row of the user's
// profile: each told, the window open, neither row nor file left.
TEST(CopyTemplate, AFailedCopyAddOrHandlerReadLeavesNeitherRowNorFile) {
    const struct {
        Template source;
        std::function<void(TemplateOffice&)> spoil;
        const char* folder;  // where the copy would go
        const char* caption;
        std::string text;  // how the message begins
    } cases[] = {
        {{"BREV.DOC", "Brev", "", "", "doc", "", "G", ""}, [](TemplateOffice& o) { fs::remove(o.in("Maler", "BREV.DOC")); }, "Maler",
         "Advarsel", "Malen "},
        {{"BREV.DOC", "Brev", "", "", "doc", "", "G", ""}, [](TemplateOffice& o) { o.refuseTemplates(); }, "Maler", "Advarsel",
         "Den nye malen kunne ikke lagres ("},
        {{"Notat.dot", "Notat", "", "Excel", "", "", "G", ""}, [](TemplateOffice&) {}, "Word1", "Record Retrieval Error",
         "Error: ("},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TemplateOffice office;
        office.templ(c.source, c.folder);
        c.spoil(office);
        const V before = office.files(c.folder);
        Robot r;
        Robot::WindowRef w = open(r, c.source.name);
        ASSERT_TRUE(w.ok()) << r.lastError();
        w.press("OK");
        auto told = answers(r);
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].caption, c.caption);
        EXPECT_EQ(told[0].text.rfind(c.text, 0), 0u) << told[0].text;
        EXPECT_EQ(r.openWindows(), V{kTitle});
        EXPECT_EQ(office.files(c.folder), before);
        EXPECT_FALSE(office.row("Ny" + c.source.name));
        w.press("Avbryt");
        r.settle();
        EXPECT_TRUE(r.openWindows().empty());
    }
}

// A read-only user gets the read-only message and no window; a user without the right to change
// system data sees the window close after the message. Either way the name handed over is taken
// and nothing changes.
TEST(CopyTemplate, AReadOnlyUserOrOneWithoutTheSystemRightChangesNothing) {
    for (const bool readOnly : {true, false}) {
        SCOPED_TRACE(readOnly);
        TemplateOffice office;
        office.templ({"BREV.DOC", "Brev", "", "", "doc", "", "G", ""}, "Maler");
        if (readOnly) GLO.ReadOnly = 1;
        else rvframe::TILGSYST = 0;
        Robot r;
        Left left;
        r.start([&] {
            GLO.TMP_CS255 = "BREV.DOC";
            KOPIERMALWIN();
            left.handedOver = GLO.TMP_CS255.clip();
            left.response = GlobalResponse;
        });
        std::vector<Icon> icons;
        const auto told = answers(r, &icons);
        ASSERT_EQ(told.size(), 1u);
        if (readOnly) {
            EXPECT_EQ(told[0].text, " Du kan benytte Revikon til oppslag, men ikke til å opprette eller endre poster.");
        } else {
            EXPECT_EQ(told[0], (Told{"ADVARSEL", "Du har ikke tilgang til å endre systemopplysninger"}));
            EXPECT_EQ(icons, std::vector<Icon>{Icon::Information});
        }
        EXPECT_TRUE(r.openWindows().empty());
        EXPECT_EQ(left.handedOver, "");
        EXPECT_EQ(left.response, 2);
        EXPECT_EQ(office.rows(), 1u);
        EXPECT_EQ(office.files("Maler"), V{"BREV.DOC"});
    }
}

}  // namespace
}  // namespace rvtemplates::testing::template_copy
