// The document handlers: the right that guards every button and the form, a handler once per code
// and profile, the delete refused while templates or documents name it, the form's lists following
// the code typed, its "Dokumenter" tab (hidden at access level 1, read only when shown, a row
// opened in the handler as the form holds it), the folders chosen with their separator, and the
// "Dokumenter" lists read through their keys.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "core/documents/declarations.h"
#include "core/documents/documents.h"
#include "core/documents/tests/documents_office.h"
#include "data/forms/browse.h"
#include "runtime/storage/tests/test_tables.h"
#include "runtime/ui/event.h"
#include "runtime/ui/window.h"

namespace rvdocuments::testing {
namespace {

// The form of the stored handler `code`/`profile` on its own thread (none: a new one), with a request.
void startHandlerForm(Robot& r, int request, const std::string& code = "", int profile = 1, std::atomic<int>* response = nullptr) {
    // The lambda copies its captures because it runs on the robot's thread, possibly after this
    // function has returned. Only the pointer in response is copied, so the caller's atomic must
    // outlive the form.
    r.start([=] {
        rvint::TableUse use{PROGFIL};
        // The form works on the record left in this thread's buffer. It is cleared first, so that
        // without a code the form starts from an empty record, and with one the key fields stand
        // alone before the read.
        PROGFIL.table().clearRecord();
        if (!code.empty()) {
            PRO.PROG = code;
            PRO.PROFIL = profile;
            PROGFIL.table().get(PROGFIL_Fields::KeyProfil);
        }
        // The request picks what the form does: 1 adds ("Ny dokumentbehandler"), 2 changes ("Endre
        // dokumentbehandler"), 3 deletes after a confirmation. It is set just before the call, on
        // the thread that runs the form.
        GlobalRequest = request;
        UPDDOKBEH();
        // Handed out only once the form has returned: 1 when the record was added, changed or
        // deleted, 2 when the user cancelled or was refused. The tests start it at -1, which
        // neither outcome gives.
        if (response) *response = GlobalResponse;
    });
}

TEST(Handlers, WithoutTheRightTheListSelectsButEveryChangeEndsIt) {
    DocumentsOffice office;
    office.handler("Word", 1, "/usr/bin/lowriter");
    office.handler("Excel", 1);
    office.handler("Word", 2);
    // Must follow the office's construction, which grants the right by setting this to 1.
    rvframe::TILGSYST = 0;
    Robot r;
    std::atomic<int> response{-1};
    std::string chosen;
    // Captures by reference, so the locals above must live until the list has ended. The chosen
    // text is no atomic and is therefore read only after settle().
    r.start([&] {
        GlobalRequest = 4;
        TBLDOKBEH();
        response = GlobalResponse;
        // The selected record is left in the buffer of the thread the list ran on, so it is turned
        // into text here and not in the test's own thread.
        chosen = PRO.PROG.clip() + "/" + std::to_string(static_cast<int>(PRO.PROFIL));
    });
    auto w = r.window("Dokumentbehandlere");
    ASSERT_TRUE(w.ok()) << r.lastError();
    // Rows come by code and then by profile, whatever order they were added in: Excel/1, Word/1,
    // Word/2. The program path in column 2 tells the two Word rows apart.
    EXPECT_EQ(w.cells(listOf(w), 0), (std::vector<std::string>{"Excel", "Word", "Word"}));
    EXPECT_EQ(w.cells(listOf(w), 2), (std::vector<std::string>{"", "/usr/bin/lowriter", ""}));
    w.key(listOf(w), 'W');
    // The first W lands on Word/1 and the second moves on to the next row with that letter,
    // Word/2, which is the one "Velg" must return.
    w.key(listOf(w), 'W');
    w.press("Velg");
    r.settle();
    EXPECT_EQ(response, 1);
    EXPECT_EQ(chosen, "Word/2");

    for (const char* pressed : {"Ny", "Åpne", "Slett"}) {
        SCOPED_TRACE(pressed);
        r.start(TBLDOKBEH);
        w = r.window("Dokumentbehandlere");
        ASSERT_TRUE(w.ok()) << r.lastError();
        w.press(pressed);
        auto m = r.nextMessage();
        ASSERT_TRUE(m.ok());
        EXPECT_EQ(m.text(), kNoRight);
        EXPECT_EQ(m.caption(), "ADVARSEL");
        m.answer(button::Ok);
        r.settle();
        EXPECT_EQ(r.openWindows(), std::vector<std::string>{}) << "the list ended";
    }
    // The form reached another way guards itself.
    startHandlerForm(r, 2, "Word", 1, &response);
    EXPECT_EQ(answered(r), kNoRight);
    r.settle();
    EXPECT_EQ(response, 2);
    EXPECT_EQ(r.openWindows(), std::vector<std::string>{});
}

TEST(Handlers, AHandlerIsOncePerCodeAndProfileAndANewOneStartsAtProfileOne) {
    DocumentsOffice office;
    office.handler("Word", 1);
    // A login profile other than 1 shows that a new handler's profile does not come from the
    // login: the form must still start at 1.
    rvframe::Profil = 3;
    Robot r;
    const struct {
        const char* code;
        const char* profile;  // nullptr: as the new record starts
        bool duplicate;
    } cases[] = {{"word", nullptr, true}, {"Word", "2", false}, {"Excel", nullptr, false}};
    // "word" at profile 1 collides with the stored "Word"/1, since the key ignores case. "Word" at
    // profile 2 and "Excel" at profile 1 are both free.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        std::atomic<int> response{-1};
        startHandlerForm(r, 1, "", 1, &response);
        auto f = r.window("Ny dokumentbehandler");
        ASSERT_TRUE(f.ok()) << r.lastError();
        // Trimmed because the number may be shown padded with blanks to the width of its entry.
        EXPECT_EQ(trimmed(f.shown("Brukerprofil:")), "1");
        f.type("Program :", c.code);
        if (c.profile) f.type("Brukerprofil:", c.profile);
        f.press("OK");
        if (c.duplicate) {
            EXPECT_EQ(answered(r), "Denne nye posten medfører et duplikat for nøkkelen:PRO:KeyProfil");
            // A duplicate leaves the form open with what was typed, so it has to be cancelled
            // before the thread can end, and the response becomes 2.
            f.press("Avbryt");
        }
        r.settle();
        EXPECT_EQ(response, c.duplicate ? 2 : 1);
    }
    EXPECT_EQ(office.all(PROGFIL, PROGFIL_Fields::KeyProfil, [] { return PRO.PROG.clip() + "/" + std::to_string(static_cast<int>(PRO.PROFIL)); }),
              (std::vector<std::string>{"Excel/1", "Word/1", "Word/2"}));
    EXPECT_EQ(rvframe::Profil, 3) << "the login's profile stays";

    // The code is required.
    startHandlerForm(r, 1);
    auto f = r.window("Ny dokumentbehandler");
    f.press("OK");
    EXPECT_EQ(answered(r), "Program må fylles ut");
    // After the refusal the form stays open with the cursor in the field that lacks a value.
    EXPECT_EQ(f.get()->focus(), f.find("Program :"));
    f.press("Avbryt");
}

// A read-only user may look at a handler but not add, delete or change one.
TEST(Handlers, AReadOnlyUserChangesNoHandler) {
    DocumentsOffice office;
    office.handler("Word", 1);
    GLO.ReadOnly = 1;
    Robot r;
    const std::string readOnly = " Du kan benytte Revikon til oppslag, men ikke til å opprette eller endre poster.";
    // Adding and deleting are refused before a window opens, so one answered message ends the
    // form. Changing, further down, does open the form and is refused only at "OK".
    for (int request : {1, 3}) {
        std::atomic<int> response{-1};
        startHandlerForm(r, request, request == 3 ? "Word" : "", 1, &response);
        EXPECT_EQ(answered(r), readOnly) << request;
        r.settle();
        EXPECT_EQ(response, 2);
    }
    startHandlerForm(r, 2, "Word");
    auto f = r.window("Endre dokumentbehandler");
    ASSERT_TRUE(f.ok()) << r.lastError();
    f.type("Programfil:", "/usr/bin/lowriter").press("OK");
    EXPECT_EQ(answered(r), readOnly);
    f.press("Avbryt");
    r.settle();
    // Reads the record afresh into the test thread's buffer, so the check below sees what is
    // stored and not what was typed in the form. The handler was added without a program, so an
    // empty path means nothing was saved.
    ASSERT_TRUE(office.stored(PROGFIL, PROGFIL_Fields::KeyProfil, [] {
        PRO.PROG = "Word";
        PRO.PROFIL = 1;
    }));
    EXPECT_EQ(PRO.PROGPATH.clip(), "");
}

TEST(Handlers, AHandlerThatTemplatesOrDocumentsNameIsNotDeleted) {
    DocumentsOffice office;
    office.handler("Word", 1);
    office.handler("Excel", 1);
    office.handler("Calc", 1);
    office.templ("Brev.doc", "Brev", "", "Word");
    office.document(1, "Excel", "", "/dok/a.xls");
    Robot r;
    const struct {
        const char* code;
        const char* refusedBy;
    } cases[] = {{"Word", "MALFIL"}, {"Excel", "DOKFIL"}, {"Calc", ""}};
    // Word is held by a template and Excel by a document, while Calc has no references. An empty
    // refusedBy marks the delete that goes through.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        std::atomic<int> response{-1};
        startHandlerForm(r, 3, c.code, 1, &response);
        EXPECT_EQ(answered(r), "Du har valgt å slette den markerte posten.  Trykk OK for å bekrefte sletting av denne posten.");
        if (*c.refusedBy) {
            // The messages come in a fixed order: the confirmation, the refusal naming the table
            // that holds the reference, then the offer to try again. Answering No to that ends the
            // form with response 2.
            EXPECT_EQ(answered(r), refusedDelete(c.refusedBy));
            EXPECT_EQ(answered(r, button::No), "En feil ble oppdaget ved sletting av denne posten.  Vil du prøve å lagre på nytt?");
        }
        r.settle();
        EXPECT_EQ(response, *c.refusedBy ? 2 : 1);
    }
    EXPECT_EQ(office.all(PROGFIL, PROGFIL_Fields::KeyProg, [] { return PRO.PROG.clip(); }), (std::vector<std::string>{"Excel", "Word"}));
}

// One template names its handler as "word", so the list must match the code without regard to
// case. The Excel template and document must stay out until that code is typed.
TEST(Handlers, TheFormsListsFollowTheCodeTypedAndItsDocumentsAreReadWhenShown) {
    DocumentsOffice office;
    office.handler("Word", 1);
    office.templ("Brev.doc", "Brev", "", "Word", "", false, "1");
    office.templ("Notat.doc", "Notat", "", "word", "", false, "2");
    office.templ("Ark.xls", "Regneark", "", "Excel");
    office.document(1, "Word", "", "/dok/a.doc");
    office.document(2, "Excel", "", "/dok/b.xls");
    Robot r;
    startHandlerForm(r, 2, "Word");
    auto f = r.window("Endre dokumentbehandler");
    ASSERT_TRUE(f.ok()) << r.lastError();
    rv::ui::Control* templates = listOf(f, 1);
    rv::ui::Control* documents = listOf(f, 2);
    EXPECT_TRUE(shownTab(f, "Dokumenter"));
    EXPECT_EQ(f.cells(documents, 5), std::vector<std::string>{}) << "not read while its tab is not shown";
    f.chooseTab("Maler");
    EXPECT_EQ(f.cells(templates, 0), (std::vector<std::string>{"Brev.doc", "Notat.doc"}));
    f.chooseTab("Dokumenter");
    EXPECT_EQ(f.cells(documents, 5), std::vector<std::string>{"/dok/a.doc"});
    EXPECT_EQ(f.cells(templates, 0), (std::vector<std::string>{"Brev.doc", "Notat.doc"}));
    {
        // The columns are read straight from the control and not through the robot, so the runtime
        // lock is needed. The block releases it before the robot acts on the form again.
        rv::RuntimeLock::Hold lock;
        const auto& headings = static_cast<rv::ui::List*>(documents)->columns();
        // The office's words are "&Klienter" and "&Saker"; the headings show them without the
        // ampersand.
        EXPECT_EQ(headings[2].heading, "Klienter");
        EXPECT_EQ(headings[4].heading, "Saker");
    }
    f.chooseTab("Dokumentbehandler");
    // The code is only typed, not saved, and both lists still switch to Excel's rows. "Avbryt"
    // then discards it, so Word is still there to be opened again below.
    f.type("Program :", "Excel");
    f.chooseTab("Maler");
    EXPECT_EQ(f.cells(templates, 0), std::vector<std::string>{"Ark.xls"});
    f.chooseTab("Dokumenter");
    EXPECT_EQ(f.cells(documents, 5), std::vector<std::string>{"/dok/b.xls"});
    f.press("Avbryt");

    // At access level 1 the documents are not shown, and never read.
    rvframe::LOGNIVA = 1;
    // The form is started anew after the access level was lowered. The documents list still exists
    // as the window's second list, but its tab is hidden and it has no rows.
    startHandlerForm(r, 2, "Word");
    f = r.window("Endre dokumentbehandler");
    ASSERT_TRUE(f.ok()) << r.lastError();
    EXPECT_FALSE(shownTab(f, "Dokumenter"));
    EXPECT_EQ(f.cells(listOf(f, 2), 5), std::vector<std::string>{});
    f.press("Avbryt");
}

// A document row opens the document itself (its name holds the full path; a name alone lies in the
// handler's document folder) in the handler as the form holds it, and the form ends; with changes
// in the form, message 33 asks first.
TEST(Handlers, ADocumentRowOpensTheDocumentInTheHandlerAndAsksBeforeChangesAreLost) {
    DocumentsOffice office;
    // The folder is stored with its closing separator, so the bare name can follow it directly:
    // "D:\Dokumenter\" and "Løs.doc" give "D:\Dokumenter\Løs.doc".
    office.handler("Word", 1, "", "", "D:\\Dokumenter\\");
    office.document(1, "Word", "", "D:\\Arkiv\\2024_1\\KUNABCDEFGH.doc");
    // Dated earlier than the first document, which has the default 80000; the cases below expect
    // this one as row 2.
    office.document(2, "Word", "", "Løs.doc", 70000);
    Robot r;
    // The macro "FileOpen .Name=" is 15 characters and 85 blanks follow, so the quoted file name
    // starts after 100: the macro is sent with its trailing blanks, not clipped.
    const std::string appended = "[FileOpen .Name=" + std::string(85, ' ') + "\"";
    const struct {
        const char* what;
        int row;
        const char* typed;  // in "Programfil:" first
        int answer;         // to message 33; 0 when none comes
        bool opened, closed;
        const char* stored;  // PRO:PROGPATH as stored afterwards
        std::string file;
    } cases[] = {
        {"the full path", 1, nullptr, 0, true, true, "", "D:\\Arkiv\\2024_1\\KUNABCDEFGH.doc"},
        {"a name alone", 2, nullptr, 0, true, true, "", "D:\\Dokumenter\\Løs.doc"},
        {"changed, kept open", 1, "/opt/w", button::Cancel, false, false, "", ""},
        {"changed, not saved", 1, "/opt/w", button::No, true, true, "", "D:\\Arkiv\\2024_1\\KUNABCDEFGH.doc"},
        {"changed and saved", 1, "/opt/w", button::Yes, true, true, "/opt/w", "D:\\Arkiv\\2024_1\\KUNABCDEFGH.doc"},
    };
    // The cases share one stored handler, so their order matters. The one that saves "/opt/w"
    // comes last, because those before it expect an empty stored path and need the typed value to
    // count as a change.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The recorder keeps conversations from earlier cases, and the check below counts exactly
        // one or none.
        office.handlers.conversations.clear();
        std::atomic<int> response{-1};
        startHandlerForm(r, 2, "Word", 1, &response);
        auto f = r.window("Endre dokumentbehandler");
        ASSERT_TRUE(f.ok()) << r.lastError();
        if (c.typed) f.type("Programfil:", c.typed);
        // The documents are read only when their tab is shown, so the tab must be chosen before a
        // row can be.
        f.chooseTab("Dokumenter");
        rv::ui::Control* documents = listOf(f, 2);
        f.chooseRow(documents, c.row);
        f.key(documents, key::DoubleClick);
        if (c.answer) {
            auto m = r.nextMessage();
            ASSERT_TRUE(m.ok());
            EXPECT_EQ(m.text(), "Vil du lagre endringen av denne posten?");
            m.answer(c.answer);
        }
        r.settle();
        // Catches a message in the cases that expect none, and a second one after message 33 was
        // answered.
        EXPECT_FALSE(r.messagePending());
        ASSERT_EQ(office.handlers.conversations.size(), c.opened ? 1u : 0u);
        if (c.opened) {
            EXPECT_EQ(office.handlers.conversations[0].service, "Word");
            // The restore macro goes first, then the open macro with the file name in quotes, each
            // as its own bracketed command.
            EXPECT_EQ(office.handlers.conversations[0].commands,
                      (std::vector<std::string>{"[AppRestore]", appended + c.file + "\"]"}));
        }
        EXPECT_EQ(r.openWindows().empty(), c.closed);
        if (!c.closed) f.press("Avbryt");
        r.settle();
        // Opening the document does not in itself count as a change: only Yes, which saves, gives
        // 1. No gives 2 although the document was opened, as does cancelling the form that was
        // kept open.
        EXPECT_EQ(response, c.answer == button::Yes ? 1 : 2);
        ASSERT_TRUE(office.stored(PROGFIL, PROGFIL_Fields::KeyProfil, [] {
            PRO.PROG = "Word";
            PRO.PROFIL = 1;
        }));
        EXPECT_EQ(PRO.PROGPATH.clip(), c.stored);
    }
}

TEST(Handlers, AFolderChosenGetsItsClosingSeparatorAndAProgramItsFullPath) {
    DocumentsOffice office;
    office.handler("Word", 1);
    Robot r;
    startHandlerForm(r, 2, "Word");
    auto f = r.window("Endre dokumentbehandler");
    ASSERT_TRUE(f.ok()) << r.lastError();
    f.press(buttonWithTip(f, "Valg katalog/mappe maler"));
    auto d = r.nextFileDialog();
    ASSERT_TRUE(d.ok());
    EXPECT_EQ(d.file().title, "Velg mappe");
    // Given without a closing separator, so a backslash is added: "/srv/kontor/maler" becomes
    // "/srv/kontor/maler\". The documents folder below already ends in one and must not get a
    // second.
    d.answerFile("/srv/kontor/maler");
    f.press(buttonWithTip(f, "Velg katalog/mappe dokumenter"));
    d = r.nextFileDialog();
    d.answerFile("/srv/kontor/dok\\");
    f.press(f.findKind(ControlKind::Button, 1));  // the program's
    d = r.nextFileDialog();
    ASSERT_TRUE(d.ok());
    EXPECT_EQ(d.file().title, "Finn");
    EXPECT_EQ(d.file().filters, "Programfiler|*.exe|Alle filer|*.*");
    d.answerFile("/usr/bin/lowriter");
    EXPECT_EQ(f.shown("Mappe maler:"), "/srv/kontor/maler\\");
    EXPECT_EQ(f.shown("Mappe dokumenter:"), "/srv/kontor/dok\\");
    EXPECT_EQ(f.shown("Programfil:"), "/usr/bin/lowriter");
    f.press("OK");
    r.settle();
    ASSERT_TRUE(office.stored(PROGFIL, PROGFIL_Fields::KeyProfil, [] {
        PRO.PROG = "Word";
        PRO.PROFIL = 1;
    }));
    // The separator is part of the stored value, not just of what the form shows.
    EXPECT_EQ(PRO.MALPATH.clip(), "/srv/kontor/maler\\");
}

// The documents of a handler and of an archive code are read by seeking on their keys, never by
// a scan of the register.
TEST(Handlers, TheDocumentListsReadThroughTheirKeys) {
    DocumentsOffice office;
    // Every third document is Excel's and every even one has code 20, all with the same date.
    // Excel thus has 3, 6, up to 30, and code 20 has 2, 4, up to 30.
    for (long n = 1; n <= 30; ++n) office.document(n, n % 3 ? "Word" : "Excel", n % 2 ? "10" : "20", "/dok/" + std::to_string(n) + ".doc");
    const struct {
        const rvforms::BrowseDecl& (*list)();
        int key;
        size_t fileColumn;
        std::vector<std::string> expectedFirst;
    } cases[] = {{handlerDocuments, DOKFIL_Fields::KeyProgram, 5, {"/dok/3.doc", "/dok/6.doc"}},
                 {archiveDocuments, DOKFIL_Fields::KeyKategori, 3, {"/dok/30.doc", "/dok/28.doc"}}};
    // Two rows are enough to show both filter and direction: the handler's list runs upwards from
    // 3, the archive code's downwards from 30.
    for (const auto& c : cases) {
        std::string plan;
        std::vector<std::string> files;
        Robot r;
        r.start([&] {
            rvint::TableUse use{DOKFIL};
            // Both selecting values are set in the buffers of the thread that fills the list,
            // before it is refreshed. The lower-case "excel" must still find the rows stored as
            // "Excel".
            PRO.PROG = "excel";
            KAT.NUMMER = "20";
            rv::ui::Window w("Liste");
            rvforms::BrowseList list(c.list(), w, w);
            w.open();
            list.refresh();
            plan = DOKFIL.table().queryPlan(c.key);
            // The cells are copied out here because the list and its window are gone once this
            // lambda returns.
            for (const auto& row : list.list().rows()) files.push_back(trimmed(row.cells[c.fileColumn]));
            w.close();
        });
        r.settle();
        if (!rv::storage::testing::onPostgres()) {  // the server's planner goes by the table's statistics
            // In SQLite's plan text SEARCH with an index is a seek and SCAN is a pass over the
            // rows. TEMP B-TREE means a separate sort, so its absence shows that the key also
            // supplies the order.
            EXPECT_NE(plan.find("SEARCH DOKFIL USING INDEX"), std::string::npos) << plan;
            EXPECT_EQ(plan.find("SCAN"), std::string::npos) << plan;
            EXPECT_EQ(plan.find("TEMP B-TREE"), std::string::npos) << plan;
        }
        // Stops the test when there are fewer than two rows, since the next line builds a range
        // two elements long.
        ASSERT_GE(files.size(), 2u);
        EXPECT_EQ(std::vector<std::string>(files.begin(), files.begin() + 2), c.expectedFirst);
    }
}

}  // namespace
}  // namespace rvdocuments::testing
