// The templates: the list's tabs and its supplier templates, "Vis mal" for a template of a file
// type (its program or the desktop's) and for one of a handler (the record of the user's profile),
// each started with the file as one argument; the copy, the merge fields and the import with the
// rights they need; the form's choice between a file type and a handler; a name with a folder
// refused when saved and when used.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "core/documents/documents.h"
#include "core/documents/tests/documents_office.h"
#include "core/handover/handover.h"
#include "runtime/base/ini.h"
#include "runtime/base/paths.h"
#include "runtime/base/tests/stand_in.h"
#include "runtime/ui/window.h"

namespace rvdocuments::testing {
namespace {

class TemplatesOffice : public DocumentsOffice {
public:
    TemplatesOffice() {
        // The office's template folder and the suppliers', each with its closing separator.
        own_ = path("Maler");
        supplier_ = path("Leverandør");
        fs::create_directories(own_);
        fs::create_directories(supplier_);
        GLOP.F.MALMAPPE = own_ + "\\";
        GLOP.F.EXMALMAPPE = supplier_ + "/";
    }
    // A template file in the office's folder (or the suppliers').
    std::string file(const std::string& name, bool supplier = false) {
        const std::string p = rv::joinPath(supplier ? supplier_ : own_, name);
        std::ofstream(p) << "{\\rtf1 mal}";
        return p;
    }

private:
    std::string own_, supplier_;
};

void startTemplateForm(Robot& r, int request, const std::string& name = "", std::atomic<int>* response = nullptr,
                       const char* supplier = "") {
    r.start([=] {
        rvint::TableUse use{MALFIL};
        MALFIL.table().clearRecord();
        if (!name.empty()) {
            MAL.FILNAVN = name;
            MALFIL.table().get(MALFIL_Fields::KeyFilnavn);
        }
        GLO.TMP_S2 = supplier;
        GlobalRequest = request;
        UBPMAL();
        if (response) *response = GlobalResponse;
    });
}

TEST(Templates, TheListOpensByFileTypeWithTheHandlersTabOnlyWhenHandlersAreInUse) {
    TemplatesOffice office;
    office.templ("Brev.rtf", "Brev", "rtf");
    office.templ("Ark.xls", "Regneark", "xls", "", "", true);
    office.templ("Gammel.doc", "Gammel", "", "Word", "", false, "1");
    office.templ("Eldre.doc", "Eldre", "", "Word", "", false, "0");
    for (const char* inUse : {"1", ""}) {
        SCOPED_TRACE(inUse);
        GLOP.F.BRUK_SDOK = inUse;
        Robot r;
        r.start(TBLMALER);
        auto w = r.window("Maler");
        ASSERT_TRUE(w.ok()) << r.lastError();
        rv::ui::Control* list = listOf(w);
        EXPECT_EQ(w.cells(list, 3), (std::vector<std::string>{"Gammel.doc", "Eldre.doc", "Brev.rtf", "Ark.xls"}));
        {
            rv::RuntimeLock::Hold lock;
            const auto& rows = static_cast<rv::ui::List*>(list)->rows();
            EXPECT_EQ(rows[3].icon, 1) << "the supplier's";
            EXPECT_EQ(rows[2].icon, 0);
        }
        EXPECT_EQ(shownTab(w, "Dok.beh."), *inUse != 0);
        if (*inUse) {
            // No handler read on this thread yet: the templates without one.
            w.chooseTab("Dok.beh.");
            EXPECT_EQ(w.cells(list, 3), (std::vector<std::string>{"Brev.rtf", "Ark.xls"}));
        }
        w.close();
    }
}

// A template of a file type opens in the program of that type, else in the desktop's program; a
// supplier's is warned about first and comes from the suppliers' folder; one of a handler opens in
// the program of the handler's record for the user's profile, from its template folder. Each gets
// the file as its one argument, blanks and all.
TEST(Templates, ShowTemplateStartsTheProgramWithTheFileAsOneArgument) {
    TemplatesOffice office;
    rv::office::setHandlerPrograms(nullptr);  // real programs: the stand-in
    const std::string own = office.file("Brev til kunde.rtf");
    const std::string supplied = office.file("Skatt.xls", true);
    const std::string handlers = office.path("Word maler");
    fs::create_directories(handlers);
    office.templ("Brev til kunde.rtf", "A brev", "rtf");
    office.templ("Skatt.xls", "B skatt", "xls", "", "", true);
    office.templ("Gammel.doc", "C gammel", "", "Word");
    office.templ("Ukjent.doc", "D ukjent", "", "Ingen");
    office.handler("Word", 1, "/bin/false");
    office.handler("Word", 2, office.standIn(), handlers + "/");
    ASSERT_TRUE(rv::putIni("FileTypes", "xls", office.standIn(), rv::office::kProgramsIni));
    rvframe::Profil = 2;
    Robot r;
    r.start(TBLMALER);
    auto w = r.window("Maler");
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.chooseTab("Beskrivelse");
    rv::ui::Control* list = listOf(w);

    w.chooseRow(list, 1).press("Vis mal");  // no program for rtf: the desktop's
    EXPECT_EQ(office.started(), (std::vector<std::string>{"1", fs::canonical(own).string()}));
    w.chooseRow(list, 2).press("Vis mal");
    auto m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.caption(), "ADVARSEL");
    EXPECT_EQ(m.text().rfind(" Dette er en mal importert fra en ekstern leverandør.", 0), 0u);
    m.answer(button::Ok);
    EXPECT_EQ(office.started(), (std::vector<std::string>{"1", supplied}));
    w.chooseRow(list, 3).press("Vis mal");
    EXPECT_EQ(office.started(), (std::vector<std::string>{"1", rv::joinPath(handlers, "Gammel.doc")}));
    w.chooseRow(list, 4).press("Vis mal");  // no such handler for the profile
    m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.caption(), "Record Retrieval Error");
    EXPECT_NE(m.text().find("PROGFIL"), std::string::npos) << m.text();
    m.answer(button::Ok);
    // A handler whose program is of another machine is told.
    rvframe::Profil = 1;
    {
        rvint::TableUse use{PROGFIL};
        PRO.PROG = "Word";
        PRO.PROFIL = 1;
        ASSERT_EQ(PROGFIL.table().get(PROGFIL_Fields::KeyProfil), 0);
        PRO.PROGPATH = "C:\\Programfiler\\winword.exe";
        ASSERT_EQ(PROGFIL.table().put(), 0);
    }
    w.chooseRow(list, 3).press("Vis mal");
    EXPECT_EQ(answered(r), "Finner ikke C:\\Programfiler\\winword.exe");
    w.close();
    EXPECT_EQ(office.started(100), std::vector<std::string>{});
}

TEST(Templates, ANameWithAFolderIsRefusedWhenSavedAndWhenUsed) {
    TemplatesOffice office;
    const std::string refused = " Malens filnavn skal være navnet på filen alene,| uten mappe eller \"..\"";
    Robot r;
    for (const char* name : {"../RVSYSTEM.INI", "..\\hemmelig.doc", "/etc/passwd", ".."}) {
        SCOPED_TRACE(name);
        std::atomic<int> response{-1};
        startTemplateForm(r, 1, "", &response);
        auto f = r.window("Ny mal");
        ASSERT_TRUE(f.ok()) << r.lastError();
        f.type("Filnavn:", name).type("Filtype:", "doc").press("OK");
        EXPECT_EQ(answered(r), refused);
        EXPECT_EQ(f.get()->focus(), f.find("Filnavn:"));
        f.press("Avbryt");
        r.settle();
        EXPECT_EQ(response, 2);
    }
    // One that came in another way (a supplier's import) is refused when it is to be opened.
    office.templ("../RVSYSTEM.INI", "Utenfra", "ini");
    r.start(TBLMALER);
    auto w = r.window("Maler");
    w.press("Vis mal");
    EXPECT_EQ(answered(r), refused);
    w.close();
    EXPECT_EQ(office.started(100), std::vector<std::string>{});
}

TEST(Templates, TheFormUsesEitherAFileTypeOrAHandler) {
    TemplatesOffice office;
    office.handler("Word", 1);
    office.code("10", "Brev");
    Robot r;
    const struct {
        const char* what;
        bool special;
        const char* type;
        const char* handler;
        const char* message;  // "" when saved
        const char* focus;
        std::string stored;   // type/handler
    } cases[] = {
        {"no file type", false, "", "", " Filtype skal benyttes,| men filtype er ikke oppgitt", "Filtype:", ""},
        {"no handler", true, "doc", "", " Spesiell dokumentbehandler skal benyttes,| men dokumentbehandler er ikke oppgitt", nullptr, ""},
        {"a file type", false, "rtf", "", "", nullptr, "rtf/"},
        {"a handler", true, "doc", "Word", "", nullptr, "/Word"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "Mal" + std::to_string(++n) + ".doc";
        startTemplateForm(r, 1);
        auto f = r.window("Ny mal");
        ASSERT_TRUE(f.ok()) << r.lastError();
        EXPECT_TRUE(f.visible("Filtype:"));
        f.type("Filnavn:", name).type("Filtype:", c.type);
        if (c.special) {
            f.tick("Bruk spesiell dokumentbehandler", true);
            EXPECT_FALSE(f.visible("Filtype:"));
            if (*c.handler) f.type(f.findKind(ControlKind::Entry, 3), c.handler);
        }
        f.type("Beskrivelse:", "Beskrivelse").type("Arkivkoder (førstevalg):", "10");
        EXPECT_EQ(trimmed(f.shown(f.findKind(ControlKind::Entry, 7))), "Brev") << "the code's description";
        f.press("OK");
        if (*c.message) {
            auto m = r.nextMessage();
            ASSERT_TRUE(m.ok());
            EXPECT_EQ(m.text(), c.message);
            EXPECT_EQ(m.caption(), "Melding");
            m.answer(button::Ok);
            if (c.focus) EXPECT_EQ(f.get()->focus(), f.find(c.focus));
            else EXPECT_EQ(f.get()->focus(), f.findKind(ControlKind::Entry, 3));
            f.press("Avbryt");
        }
        r.settle();
        const bool saved = office.stored(MALFIL, MALFIL_Fields::KeyFilnavn, [&] { MAL.FILNAVN = name; });
        EXPECT_EQ(saved, !c.stored.empty());
        if (saved) {
            EXPECT_EQ(MAL.FILTYPE.clip() + "/" + MAL.PROG.clip(), c.stored);
            EXPECT_EQ(MAL.KAT_NR.clip(), "10");
        }
    }
    // Without handlers in use the choice is not offered.
    GLOP.F.BRUK_SDOK = "";
    startTemplateForm(r, 1);
    auto f = r.window("Ny mal");
    EXPECT_FALSE(f.visible("Bruk spesiell dokumentbehandler"));
    f.press("Avbryt");
}

// A supplier's template keeps what the supplier's next update overwrites; its type, handler and
// archive code stay open. The hand-over is cleared, also by a delete.
TEST(Templates, ASuppliersTemplateIsOpenOnlyWhereTheUpdateDoesNotReach) {
    TemplatesOffice office;
    office.templ("Skatt.xls", "Skatt", "xls", "", "", true);
    Robot r;
    std::string handOver = "x";
    r.start([&] {
        rvint::TableUse use{MALFIL};
        MAL.FILNAVN = "Skatt.xls";
        MALFIL.table().get(MALFIL_Fields::KeyFilnavn);
        GLO.TMP_S2 = "1";
        GlobalRequest = 2;
        UBPMAL();
        handOver = GLO.TMP_S2.clip();
    });
    auto f = r.window("Endre mal");
    ASSERT_TRUE(f.ok()) << r.lastError();
    for (const char* closed : {"Filnavn:", "Filtype:", "Beskrivelse:", "Rekkefølge:", "Bruk spesiell dokumentbehandler"})
        EXPECT_FALSE(f.enabled(closed)) << closed;
    EXPECT_TRUE(f.enabled("Generell"));
    EXPECT_TRUE(f.enabled("Arkivkoder (førstevalg):"));
    f.press("Avbryt");
    r.settle();
    EXPECT_EQ(handOver, "");
}

// "Kopier" hands the template's name to the copy window and reads the list again; the merge
// fields run on a thread of their own; the import starts the transfer program with the user and
// its action, and needs the right to change system data as well as to write.
TEST(Templates, CopyMergeFieldsAndImportEachWithTheRightTheyNeed) {
    TemplatesOffice office;
    office.templ("Brev.rtf", "Brev", "rtf");
    std::string handed;
    rv::testing::StandIn copyWindow("KOPIERMALWIN", [&] {
        handed = GLO.TMP_CS255.clip();
        GLO.TMP_CS255 = "";
        rvint::TableUse use{MALFIL};
        MALFIL.table().clearRecord();
        MAL.FILNAVN = "Kopi av brev.rtf";
        MAL.FILTYPE = "rtf";
        MALFIL.table().add();
    });
    Robot r;
    r.start(TBLMALER);
    auto w = r.window("Maler");
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.press("Kopier");
    EXPECT_EQ(handed, "Brev.rtf");
    EXPECT_EQ(w.cells(listOf(w), 3), (std::vector<std::string>{"Brev.rtf", "Kopi av brev.rtf"}));
    w.press(buttonWithTip(w, "Vis felter som kan legges inn i maler ved kopier og lim inn"));
    EXPECT_EQ(answered(r), " Denne funksjonen er ikke tilgjengelig i denne versjonen av Revikon.");
    w.press(buttonWithTip(w, "Import eksterne maler"));
    r.settle();
    ASSERT_EQ(office.programs.calls.size(), 1u);
    EXPECT_EQ(office.programs.calls[0].program, "rvtm");
    EXPECT_EQ(office.programs.calls[0].args, (std::vector<std::string>{"user=12", "action=MalimpWin"}));
    EXPECT_EQ(rv::getIni("Rvtm", "Token", "", rvhandover::kFile).size(), 20u);  // the start handed over first
    EXPECT_FALSE(office.programs.calls[0].wait);
    w.close();

    GLO.ReadOnly = 1;
    r.start(TBLMALER);
    w = r.window("Maler");
    w.press(buttonWithTip(w, "Import eksterne maler"));
    EXPECT_EQ(answered(r), " Du kan benytte Revikon til oppslag, men ikke til å opprette eller endre poster.");
    w.close();
    GLO.ReadOnly = 0;

    rvframe::TILGSYST = 0;
    r.start(TBLMALER);
    w = r.window("Maler");
    for (rv::ui::Control* b : {w.find("Vis mal"), w.find("Kopier"), buttonWithTip(w, "Import eksterne maler"),
                               buttonWithTip(w, "Vis felter som kan legges inn i maler ved kopier og lim inn")})
        EXPECT_FALSE(w.enabled(b));
    w.close();
    r.settle();
    EXPECT_EQ(office.programs.calls.size(), 1u);
}

// A template renamed in the form takes its archive codes' links along; one deleted takes them away.
TEST(Templates, ARenamedTemplateKeepsItsLinks) {
    TemplatesOffice office;
    office.code("10", "Brev");
    office.templ("Brev.rtf", "Brev", "rtf");
    office.link("10", "Brev.rtf");
    Robot r;
    std::atomic<int> response{-1};
    startTemplateForm(r, 2, "Brev.rtf", &response);
    auto f = r.window("Endre mal");
    ASSERT_TRUE(f.ok()) << r.lastError();
    f.type("Filnavn:", "Kundebrev.rtf").press("OK");
    r.settle();
    EXPECT_EQ(response, 1);
    auto links = [&] { return office.all(MalKatCr, MalKatCr_Fields::KEY_Unik, [] { return MKC.KAT_NUMMER.clip() + ":" + MKC.MAL_FILNAVN.clip(); }); };
    EXPECT_EQ(links(), std::vector<std::string>{"10:Kundebrev.rtf"});
    startTemplateForm(r, 3, "Kundebrev.rtf", &response);
    answered(r);
    r.settle();
    EXPECT_EQ(response, 1);
    EXPECT_EQ(links(), std::vector<std::string>{});
}

}  // namespace
}  // namespace rvdocuments::testing
