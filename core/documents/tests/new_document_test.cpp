// A new document from a template, end to end on a real folder: the merged file in the half-year
// folder, then its DOKFIL record and its DOKOPEN row, the clipboard text, the file opened; a Word
// document merged through its runs; a handler's template copied and opened in the handler (the
// recorded conversation); a template that cannot be read, or one with neither file type nor
// handler, registers nothing; a process killed at any step of "OK" leaving the record and its file
// or neither once the next start is done; the checks of "OK" in order; the context handed as a
// copy.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "core/documents/new_document.h"
#include "core/documents/recipient.h"
#include "core/documents/tests/documents_office.h"
#include "core/lookups/ini_keys.h"
#include "core/lookups/naming.h"
#include "core/lookups/tests/new_files_check.h"
#include "runtime/base/dates.h"
#include "runtime/base/faults.h"
#include "runtime/base/paths.h"
#include "runtime/office/tests/zip_files.h"

namespace rvdocuments::testing {
namespace {

// Drives the new document window through a Robot against real folders and stored records, then
// compares the files, the DOKFIL and DOKOPEN rows, the clipboard and the started programs.
// NewDocumentOffice prepares the folders, employees, customer and merge marks, and open runs
// FRMDOK and picks a template. The first "OK" that needs a half-year folder raises a message,
// which has to be answered before the robot can settle. The window hands its counter back through
// GLO.TMP_ID when FRMDOK returns. Some tests call the context and recipient functions directly,
// without a window.
const std::string kTitle = "Dokumentinformasjon nytt dokument.....";

// The templates, archive and handler folders lie under the office's own path, and GLOP points at
// the first two. A test adds the template rows and files it needs itself, so a template can also
// be registered without its file.
class NewDocumentOffice : public DocumentsOffice {
public:
    NewDocumentOffice() {
        // The trailing slash matters: file names and the half-year folder are appended by plain
        // concatenation.
        templates_ = path("Maler") + "/";
        archive_ = path("Dok") + "/";
        handlerTemplates_ = path("WordMaler") + "/";
        handlerDocuments_ = path("WordDok") + "/";
        for (const std::string& f : {templates_, archive_, handlerTemplates_, handlerDocuments_}) fs::create_directories(f);
        GLOP.F.MALMAPPE = templates_;
        GLOP.F.FILMAPPE = archive_;
        employee(12, "Kari Nordmann", true, [] { ANS.ANSKORTNVN = "KARI"; });
        // Stored as not active although the assignment names 20 as case handler. The test of the
        // responsible relies on this and switches the employee to active for its second pass.
        employee(20, "Ola Hansen", false, [] { ANS.ANSKORTNVN = "OLA"; });
        fjord(
            [] {
                // Braces are control characters in RTF, so this name shows whether a merge escapes
                // them: an RTF file must hold "\{Bygg\}", a Word file and the clipboard the plain
                // "{Bygg}".
                KUN.KUNDENAVN = "Fjord {Bygg} AS";
                KUN.KUNADR1 = "Postboks 1";
                KUN.KUNPOSTNR = "0150";
                KUN.KUNPOSSTED = "OSLO";
            },
            [] { OPP.OPPSAKBEH = 20; });
        code("1", "Brev");
        long id = 1;
        // One row for each file type, with IDs 1 and 2, both marking merge fields with "<<" and
        // ">>".
        for (const char* type : {"rtf", "doc"})
            add(Mfkomm, [&] {
                MFK.ID = rv::Dec(id++);
                MFK.NAVN = type;
                MFK.FILTYPE = type;
                MFK.TEKST_F = "<<";
                MFK.TEKST_E = ">>";
            });
    }
    std::string templateFile(const std::string& name, const std::string& content) {
        // The temporary stream closes at the end of this statement, so the file is complete on
        // disk before its path is returned.
        std::ofstream(templates_ + name, std::ios::binary) << content;
        return templates_ + name;
    }
    // Only works out the path and does not create the folder. Tests that press "OK" without
    // creating it first must answer the message about the new folder.
    std::string folder() const { return archive_ + halfYear(rv::today()); }
    // The files of the half-year folder.
    std::vector<std::string> archived() const { return filesIn(folder()); }
    // The file names in DOKFIL, read in counter order. The walk goes through the shared DOK
    // buffer, so read a document's fields after a fresh lookup and not after this call.
    std::vector<std::string> documents() {
        return all(DOKFIL, DOKFIL_Fields::KeyTeller, [] { return DOK.FILNAVN.clip(); });
    }
    // Registers the handler and then completes its PROGFIL record. It returns void because the
    // ASSERT macros need that, so a failure here ends only this method and not the test that
    // called it.
    void wordHandler() {
        handler("Word", 1, "/usr/bin/true", handlerTemplates_, handlerDocuments_);
        rvint::TableUse use{PROGFIL};
        PROGFIL.table().clearRecord();
        PRO.PROG = "Word";
        PRO.PROFIL = 1;
        // Loads the record that handler() stored, found by program and profile, so that put
        // changes only the fields set below and keeps the others.
        ASSERT_EQ(PROGFIL.table().get(PROGFIL_Fields::KeyProfil), 0);
        // Decides the new file's extension: the template is word.dot, but the copy must end in
        // ".doc".
        PRO.EXT = "doc";
        PRO.MAKROMAL = "FileNew .Template=";
        // The start of the save command. The test expects the handler to receive it with the file
        // name added, as [FileSaveAs .Name=("...")].
        PRO.MAKROLAGRE = "FileSaveAs .Name=";
        ASSERT_EQ(PROGFIL.table().put(), 0);
        std::ofstream(handlerTemplates_ + "word.dot") << "WORDMAL";
    }
    std::string handlerDocuments() const { return handlerDocuments_; }

private:
    std::string templates_, archive_, handlerTemplates_, handlerDocuments_;
};

// Customer 100 and assignment 10234 are the ones fjord stores. With the default source "KU" the
// recipient starts as type G0 with empty fields.
NewDocumentContext customerContext(const char* source = "KU") {
    NewDocumentContext c;
    c.customer = 100;
    c.assignment = rv::Dec(10234);
    c.recipientSource = source;
    return c;
}

// Starts the window with the context, waits for it and chooses the template row.
Robot::WindowRef open(Robot& r, const NewDocumentContext& c, int templateRow = 1, std::atomic<long>* handedBack = nullptr) {
    // The context is captured by copy because open returns while the window is still running.
    // handedBack is only a pointer, so what it points to must outlive the window.
    r.start([c, handedBack] {
        DOKFIL.table().clearRecord();
        FRMDOK(c);
        // Reached only once FRMDOK has returned, so the value is not there until the window is
        // closed and the robot has settled.
        if (handedBack) *handedBack = static_cast<long>(rv::Dec(GLO.TMP_ID).toInt());
    });
    Robot::WindowRef w = r.window(kTitle);
    // A templateRow of 0 leaves the template unchosen, for tests that never press "OK".
    if (w.ok() && templateRow > 0) w.chooseRow(listOf(w), templateRow);
    return w;
}

TEST(NewDocument, AMergedTemplateIsFiledBeforeItIsRegisteredThenLoggedCopiedAndOpened) {
    NewDocumentOffice office;
    office.templ("brev.rtf", "Brev", "rtf");
    // Field names match whatever their case: <<knavn>> is filled like <<KNAVN>>. An unknown field
    // is not dropped but stays in the text in capitals, as <<UKJENT>>.
    office.templateFile("brev.rtf", "{\\rtf1 Til <<knavn>>, <<KPNR>> <<ukjent>>}");
    Robot r;
    // Starts at -1 because 0 is a real answer, the one a window without a document hands back.
    std::atomic<long> handedBack{-1};
    Robot::WindowRef w = open(r, customerContext(), 1, &handedBack);
    ASSERT_TRUE(w.ok());
    w.type("Dokumentinfo.:", "Årsbrev");
    w.chooseTab("Overfør til utklippstavle");
    w.tick("Navn", true).tick("Filnavn", true);
    w.press("OK");
    // The folder does not exist yet, so "OK" stops at this message. It has to be answered before
    // settle.
    EXPECT_EQ(answered(r), "Ny mappe/katalog dannes: " + office.folder());
    r.settle();
    EXPECT_TRUE(r.openWindows().empty());

    const std::vector<std::string> files = office.archived();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].substr(0, 3), "FJO");
    EXPECT_EQ(files[0].substr(files[0].size() - 4), ".rtf");
    const std::string file = rv::joinPath(office.folder(), files[0]);
    EXPECT_EQ(rv::office::testing::fileText(file), "{\\rtf1 Til Fjord \\{Bygg\\} AS, 0150 <<UKJENT>>}");

    ASSERT_EQ(office.documents(), std::vector<std::string>{file});
    // Besides checking that the record exists, this loads it into DOK. The field checks below read
    // that buffer, so nothing may move it in between.
    ASSERT_TRUE(office.stored(DOKFIL, DOKFIL_Fields::KeyFil, [&] { DOK.FILNAVN = file; }));
    // Kept in a variable of its own as the key for the DOKOPEN lookup and to compare with the
    // counter handed back.
    const rv::Dec counter = DOK.TELLER;
    EXPECT_EQ(handedBack.load(), counter.toInt());
    EXPECT_EQ(DOK.BESKRIVELSE.clip(), "Årsbrev");
    EXPECT_EQ(long(DOK.KUNDE), 100);
    EXPECT_EQ(DOK.DOKUMENT_KODE.clip(), "U");
    EXPECT_EQ(DOK.KATEGORI.clip(), "1");
    EXPECT_EQ(long(DOK.ANSATT), 12);
    EXPECT_EQ(long(DOK.REGAV), 12);
    EXPECT_TRUE(office.stored(DOKOPEN, DOKOPEN_Fields::Teller_AvKey_Unik, [&] {
        DOP.DOKTELLER = counter;
        DOP.ENDRETAV = 12;
    }));
    EXPECT_EQ(long(DOP.ENDRETDATO), rv::today());
    // Each ticked box gives one line ended by "\r", the last one too. The name appears here
    // without the RTF escapes, since the clipboard takes the plain value.
    EXPECT_EQ(r.backend().clipboard(), "Fjord {Bygg} AS\r" + file + "\r");
    // The desktop's opener got the new file.
    const std::vector<std::string> started = office.started();
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[1], file);
}

// Each clipboard box adds its line only while it is ticked: a box never touched and a box ticked
// and then unticked add nothing, and without a line the clipboard keeps what it held.
TEST(NewDocument, TheClipboardBoxesAddOnlyTheTickedLines) {
    NewDocumentOffice office;
    office.templ("brev.rtf", "Brev", "rtf");
    office.templateFile("brev.rtf", "{\\rtf1 <<KNAVN>>}");
    {
        rvint::TableUse use{KUNKART};
        KUN.KUNDENUMMER = 100;
        ASSERT_EQ(KUNKART.table().get(KUNKART_Fields::KUNDENR_KEY), 0);
        KUN.KUNTLF = "22 33 44 55";
        KUN.KUNFAX = "22 33 44 56";
        ASSERT_EQ(KUNKART.table().put(), 0);
    }
    const struct {
        const char* name;
        std::vector<std::pair<const char*, bool>> ticks;  // in the order the user clicks them
        std::string clipboard;
    } cases[] = {
        {"never touched", {}, "før"},
        {"ticked", {{"Telefon", true}}, "22 33 44 55\r"},
        {"ticked then unticked", {{"Telefon", true}, {"Telefon", false}}, "før"},
        {"some of each", {{"Navn", true}, {"Telefon", true}, {"Telefax", true}, {"Telefon", false}, {"Nummer", true}},
         "Fjord {Bygg} AS\r22 33 44 56\r10234\r"},
    };
    // Only the first "OK" meets a missing half-year folder. The office is shared by the cases, so
    // later ones find the folder and get no message to answer.
    bool first = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Robot r;
        // A known text put there beforehand, so that a clipboard left alone can be told from one
        // overwritten with nothing.
        r.backend().setClipboard("før");
        Robot::WindowRef w = open(r, customerContext());
        ASSERT_TRUE(w.ok());
        w.type("Dokumentinfo.:", c.name);
        w.chooseTab("Overfør til utklippstavle");
        for (const auto& [box, on] : c.ticks) w.tick(box, on);
        w.press("OK");
        if (first) {
            EXPECT_EQ(answered(r), "Ny mappe/katalog dannes: " + office.folder());
        }
        first = false;
        r.settle();
        EXPECT_TRUE(r.openWindows().empty());
        EXPECT_EQ(r.backend().clipboard(), c.clipboard);
    }
    // One file for each case: what is ticked for the clipboard has no effect on whether the
    // document is filed.
    EXPECT_EQ(office.archived().size(), std::size(cases));
}

TEST(NewDocument, AWordTemplatesFieldSplitOverRunsIsMergedAndTheFileKeepsTheTemplatesExtension) {
    NewDocumentOffice office;
    // The row's file type is "doc" while the file is a .docx. The new file must take its extension
    // from the template file and not from this type.
    office.templ("brev.docx", "Word-brev", "doc");
    // The field <<KNAVN>> is cut into "<<KN", "AV" and "N>>!". The merge must put the whole value
    // in the first run, leave the second empty and keep the "!" in the third, so that the number
    // of runs does not change.
    const auto entries = rv::office::testing::wordDocument(
        "<w:p><w:r><w:t>Til &lt;&lt;KN</w:t></w:r><w:r><w:t>AV</w:t></w:r><w:r><w:t>N&gt;&gt;!</w:t></w:r></w:p>");
    ASSERT_TRUE(rv::office::testing::writeZip(office.path("Maler/brev.docx"), entries));
    Robot r;
    Robot::WindowRef w = open(r, customerContext());
    ASSERT_TRUE(w.ok());
    w.type("Dokumentinfo.:", "Brev");
    w.press("OK");
    answered(r);  // the new half-year folder
    r.settle();
    const std::vector<std::string> files = office.archived();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].substr(files[0].size() - 5), ".docx");
    const auto before = rv::office::testing::readZip(office.path("Maler/brev.docx"));
    const auto after = rv::office::testing::readZip(rv::joinPath(office.folder(), files[0]));
    // The loop indexes both lists with the same i, so a difference in length has to stop the test
    // first.
    ASSERT_EQ(after.size(), before.size());
    // Only word/document.xml may change. The other entries must come out with the same data and in
    // the same order as in the template.
    for (size_t i = 0; i < after.size(); ++i) {
        if (after[i].name == "word/document.xml")
            EXPECT_NE(after[i].data.find("<w:t>Til Fjord {Bygg} AS</w:t></w:r><w:r><w:t></w:t></w:r><w:r><w:t>!</w:t>"),
                      std::string::npos)
                << after[i].data;
        else
            EXPECT_EQ(after[i].data, before[i].data) << after[i].name;
    }
    EXPECT_EQ(office.documents().size(), 1u);
}

TEST(NewDocument, AHandlersTemplateIsCopiedRegisteredAndOpenedInTheHandler) {
    NewDocumentOffice office;
    office.wordHandler();
    // No file type, only a handler. This is what sends "OK" to the handler instead of the merge.
    office.templ("word.dot", "Word-mal", "", "Word");
    Robot r;
    Robot::WindowRef w = open(r, customerContext());
    ASSERT_TRUE(w.ok());
    w.type("Dokumentinfo.:", "Via Word");
    w.press("OK");
    answered(r);  // the handler's half-year folder
    r.settle();
    // The window stays with "Lukk" until it gets the focus back.
    ASSERT_EQ(r.openWindows(), std::vector<std::string>{kTitle});
    EXPECT_FALSE(w.visible("OK"));
    EXPECT_TRUE(w.visible("Lukk"));
    const std::vector<std::string> files = office.documents();
    ASSERT_EQ(files.size(), 1u);
    // rfind with position 0 tests whether the path starts with the given text: the handler's
    // document folder, the half-year and a name beginning with "FJO".
    EXPECT_EQ(files[0].rfind(office.handlerDocuments() + halfYear(rv::today()) + "/FJO", 0), 0u) << files[0];
    EXPECT_EQ(files[0].substr(files[0].size() - 4), ".doc");
    // The template's bytes are copied as they are. No merging is done on this path.
    EXPECT_EQ(rv::office::testing::fileText(files[0]), "WORDMAL");
    ASSERT_EQ(office.handlers.conversations.size(), 1u);
    EXPECT_EQ(office.handlers.conversations[0].service, "Word");
    ASSERT_EQ(office.handlers.conversations[0].commands.size(), 3u);
    // The save command is the last of three and must carry the full path registered in DOKFIL, so
    // that the handler saves to the same file the record points at.
    EXPECT_EQ(office.handlers.conversations[0].commands[2], "[FileSaveAs .Name=(\"" + files[0] + "\")]");
    // The user works in the handler's program and comes back.
    w.get()->postFocus(false);
    r.settle();
    w.activate();
    r.settle();
    EXPECT_TRUE(r.openWindows().empty());
}

// Two ways to fail in one window: a template row whose file is missing, and a row that names
// neither a file type nor a handler. After each refusal DOKFIL must still be empty and the window
// still usable.
TEST(NewDocument, ATemplateThatCannotBeMadeRegistersNothing) {
    NewDocumentOffice office;
    office.templ("borte.rtf", "Borte", "rtf");  // no file
    office.templ("ingen", "Ingen", "");         // neither file type nor handler
    Robot r;
    Robot::WindowRef w = open(r, customerContext(), 1);
    ASSERT_TRUE(w.ok());
    w.type("Dokumentinfo.:", "Brev");
    w.press("OK");
    EXPECT_EQ(answered(r), "Ny mappe/katalog dannes: " + office.folder());
    // The second message of the same "OK": the folder is made before the template is read, so its
    // message comes first even though the document then fails.
    EXPECT_NE(answered(r).find(" Kan ikke lage dokumentet fra malen "), std::string::npos);
    r.settle();
    EXPECT_TRUE(office.archived().empty());
    EXPECT_TRUE(office.documents().empty());
    // Still open: the other template is refused at "OK".
    w.chooseRow(listOf(w), 2);
    w.press("OK");
    EXPECT_EQ(answered(r), " Malen har verken filtype eller dokumentbehandler");
    r.settle();
    EXPECT_TRUE(office.documents().empty());
    w.press("Avbryt");
    r.settle();
    EXPECT_TRUE(r.openWindows().empty());
}

// "OK" killed in a process of its own at every step, for a merged template and a handler's: the new
// file's note, the file, the handler's copy written, the bytes synced, the registration, the
// commit. After the next start the document's record and its file are both there or neither is,
// with no temporary file; "OK" again then makes the document once.
TEST(NewDocument, OKKilledAtAnyStepLeavesTheRecordAndItsFileOrNeither) {
    const struct {
        const char* name;
        bool handler;
        // The text the finished file must hold: the merged and escaped result for the RTF
        // template, the unchanged template for the handler.
        const char* content;
    } kinds[] = {{"merged", false, "{\\rtf1 Til Fjord \\{Bygg\\} AS}"}, {"handler", true, "WORDMAL"}};
    for (const auto& k : kinds) {
        for (const char* point : {"newfile.note", "newfile.make", "newfile.write", "newfile.sync", "newfile.confirm", "storage.committed"}) {
            if (!k.handler && std::string(point) == "newfile.write") continue;  // the merge writes the file by its path
            SCOPED_TRACE(std::string(k.name) + " " + point);
            NewDocumentOffice office;
            if (k.handler) {
                office.wordHandler();
                office.templ("word.dot", "Word-mal", "", "Word");
            } else {
                office.templ("brev.rtf", "Brev", "rtf");
                office.templateFile("brev.rtf", "{\\rtf1 Til <<knavn>>}");
            }
            // handlerDocuments() already ends in a slash and path("Dok") does not, hence the one
            // added here.
            const std::string folder = (k.handler ? office.handlerDocuments() : office.path("Dok") + "/") + halfYear(rv::today());
            fs::create_directories(folder);  // nothing told of it
            // Brings the window to the point just before "OK". The killed process and the retry
            // share it, so both press "OK" on the same input.
            const auto make = [](Robot& r) {
                Robot::WindowRef w = open(r, customerContext());
                if (w.ok()) w.type("Dokumentinfo.:", "Brev");
                return w;
            };
            EXPECT_TRUE(rvdocuments::testing::killedPressingOk(point, [&](Robot& r) {
                return make(r);
            })) << "killed";

            // Must run before the folder and the records are compared, since it settles what the
            // killed process left half done. 0 is the expected result.
            EXPECT_EQ(rv::storage::finishPendingWrites(""), 0);  // the next start
            std::vector<std::string> docs = office.documents();
            const bool done = !docs.empty();
            // Only the kill after the commit keeps the document. At the earlier steps,
            // "newfile.confirm" included, the record must be missing.
            EXPECT_EQ(done, std::string(point) == "storage.committed");
            // Covers both outcomes with one comparison: no record and no file, or one record and
            // one file. A stray file or a record without its file makes the counts differ.
            EXPECT_EQ(filesIn(folder).size(), docs.size());
            if (!done) {
                Robot r;
                Robot::WindowRef w = make(r);
                ASSERT_TRUE(w.ok());
                w.press("OK");
                r.settle();
                // The folder was created beforehand, so a message here would mean that something
                // from the killed attempt is in the way.
                EXPECT_FALSE(r.messagePending());
                if (k.handler) {  // back from the handler's program
                    w.get()->postFocus(false);
                    r.settle();
                    w.activate();
                    r.settle();
                }
                docs = office.documents();
            }
            ASSERT_EQ(docs.size(), 1u);
            // Exactly one file, and the very one the record names: the retry must not leave a
            // second copy beside it.
            EXPECT_EQ(filesIn(folder), std::vector<std::string>{fs::path(docs[0]).filename().string()});
            EXPECT_EQ(rv::office::testing::fileText(docs[0]), k.content);
            expectNoTemporaryFiles(office.path(""));
            expectSoundDatabase();
        }
    }
}

// A window closed without a document hands back no counter, whatever document the buffer held
// (a caller links the counter it gets to its record).
TEST(NewDocument, AWindowClosedWithoutADocumentHandsBackNone) {
    NewDocumentOffice office;
    office.templ("brev.rtf", "Brev", "rtf");
    office.templateFile("brev.rtf", "x");
    Robot r;
    std::atomic<long> handedBack{-1};
    // Starts FRMDOK itself instead of through open, because open clears the DOKFIL record and
    // would wipe the counter set below.
    r.start([&] {
        DOKFIL.table().clearRecord();
        // If the window handed back whatever the buffer holds, the result would be 77 instead of
        // 0.
        DOK.TELLER = rv::Dec(77);  // a document read before
        FRMDOK(customerContext());
        handedBack = static_cast<long>(rv::Dec(GLO.TMP_ID).toInt());
    });
    Robot::WindowRef w = r.window(kTitle);
    ASSERT_TRUE(w.ok());
    w.press("Avbryt");
    r.settle();
    EXPECT_EQ(handedBack.load(), 0);
    EXPECT_TRUE(office.documents().empty());
}

// Only one thing is put right between the presses, so the messages show the order. At the first
// "OK" both the description and the assignment are missing, and only the description is named.
TEST(NewDocument, OKChecksTheDescriptionThenTheAssignmentThenTheDate) {
    NewDocumentOffice office;
    office.templ("brev.rtf", "Brev", "rtf");
    office.templateFile("brev.rtf", "x");
    NewDocumentContext c = customerContext();
    // Takes away the assignment but keeps the customer, so the "Saker:" list still has a row to
    // choose further down.
    c.assignment = rv::Dec(0);
    Robot r;
    Robot::WindowRef w = open(r, c);
    ASSERT_TRUE(w.ok());
    w.press("OK");
    EXPECT_EQ(answered(r), "Beskrivelse må fylles ut. ");
    w.type("Dokumentinfo.:", "Brev");
    w.press("OK");
    EXPECT_EQ(answered(r), "Saker er ikke angitt. ");
    w.chooseRow(w.find("Saker:"), 1);
    // Emptied only now, after the first two checks have been seen, so that the date is the one
    // thing left to refuse.
    w.type("Dato:", "");
    w.press("OK");
    EXPECT_EQ(answered(r), " Dato er ikke angitt. ");
    r.settle();
    EXPECT_TRUE(office.documents().empty());
    w.press("Avbryt");
    r.settle();
}

TEST(NewDocument, AReadOnlyUserGetsTheNoticeAndTheHandOverStays) {
    NewDocumentOffice office;
    GLO.ReadOnly = 1;
    // Stands for a value handed over by a caller. The refused window must leave it as it was.
    GLO.TMP_S2 = "KO";
    Robot r;
    r.start([] {
        GLO.ReadOnly = 1;
        FRMDOK();
    });
    EXPECT_NE(answered(r).find("ikke til å opprette eller endre"), std::string::npos);
    r.settle();
    EXPECT_EQ(GLO.TMP_S2.clip(), "KO");
    // GLO is global and outlives the test, so a read-only flag left on would make later tests
    // fail.
    GLO.ReadOnly = 0;
    GLO.TMP_S2.clear();
}

// A customer number typed offers that customer's active assignments, as the "..." choice does: no
// assignment of the customer before is kept or chosen.
TEST(NewDocument, ACustomerNumberTypedOffersThatCustomersAssignments) {
    NewDocumentOffice office;
    office.add(KUNKART, [] {
        KUN.KUNDENUMMER = 200;
        KUN.KUNDENAVN = "Havbris AS";
        KUN.KUNDESORT = "Havbris";
    });
    // Two active assignments for customer 200, numbered apart from the 10234 of customer 100, so
    // the list shows clearly whose assignments it offers.
    for (long nr : {20001L, 20002L})
        office.add(OPPDRAG, [&] {
            OPP.OPPDRAGNR = rv::Dec(nr);
            OPP.OPPDRKND = 200;
            OPP.OPPDRAGTXT = nr == 20001 ? "Bokføring" : "Revisjon";
            OPP.OPPSTATUS = "A";
        });
    Robot r;
    Robot::WindowRef w = open(r, customerContext(), 0);
    ASSERT_TRUE(w.ok()) << r.lastError();
    // Takes no lock itself: the caller must hold the RuntimeLock while the rows are read.
    auto valuesOf = [](rv::ui::Control* list) {
        std::vector<std::string> values;
        for (const rv::ui::DropRow& row : static_cast<rv::ui::DropList*>(list)->rows()) values.push_back(row.value);
        return values;
    };
    // The list is recognised by its content and not by a label or position: the first one with a
    // row valued "10234". findKind counts from 1 and gives null past the last list, which ends the
    // loop.
    rv::ui::Control* assignments = nullptr;  // the list that offers the context's assignment
    for (int i = 1; !assignments && w.findKind(rv::ui::ControlKind::DropList, i); ++i) {
        rv::RuntimeLock::Hold gui;
        const std::vector<std::string> values = valuesOf(w.findKind(rv::ui::ControlKind::DropList, i));
        if (std::find(values.begin(), values.end(), "10234") != values.end()) assignments = w.findKind(rv::ui::ControlKind::DropList, i);
    }
    ASSERT_NE(assignments, nullptr);
    // Reads the rows anew at each call, under the lock, because typing a customer number replaces
    // them.
    auto offered = [&] {
        std::vector<std::string> values;
        rv::RuntimeLock::Hold gui;
        for (const rv::ui::DropRow& row : static_cast<rv::ui::DropList*>(assignments)->rows()) values.push_back(row.value);
        return values;
    };
    rv::ui::Control* number = nullptr;  // the customer's number, beside the assignments
    {
        rv::RuntimeLock::Hold gui;
        // The number field is taken to be the first entry with the same parent as the assignment
        // list, so moving either control to another group in the window breaks this search.
        for (rv::ui::Control* c : w.get()->allControls())
            if (!number && c->kind() == rv::ui::ControlKind::Entry && c->parent() == assignments->parent()) number = c;
    }
    ASSERT_NE(number, nullptr);
    w.type(number, "200");
    EXPECT_EQ(offered(), (std::vector<std::string>{"20001", "20002"}));
    // The list was opened with 10234 chosen. After the change nothing may be chosen, or the
    // document could be filed on the former customer's assignment.
    EXPECT_EQ(w.shown(assignments), "") << "no assignment of the customer before";
    w.close();
    r.settle();
}

TEST(NewDocument, TheFirmsAssignmentIsTheContextOfAWindowWithoutOne) {
    NewDocumentOffice office;
    NewDocumentContext c;
    c.customer = 7;
    // No assignment has this number, so firmContext must show the message and return false.
    GLOP.F.STD_OPPNR = 999;
    Robot r;
    bool found = true;
    // Run through the robot because the message waits for an answer. A direct call would leave the
    // test with no way to give one.
    r.start([&] { found = firmContext(c); });
    EXPECT_EQ(answered(r), "Ugyldig Saker for nytt dokument angitt|i Systemopplysninger");
    r.settle();
    EXPECT_FALSE(found);
    GLOP.F.STD_OPPNR = 10234;
    EXPECT_TRUE(firmContext(c));
    // The customer follows from the assignment found: the 7 set at the start is replaced by the
    // 100 that owns 10234.
    EXPECT_EQ(c.customer, 100);
    EXPECT_EQ(c.assignment, rv::Dec(10234));
    EXPECT_EQ(c.recipientSource, "");

    // A window started with its context keeps it, whatever another thread hands over meanwhile.
    office.templ("brev.rtf", "Brev", "rtf");
    office.templateFile("brev.rtf", "<<ONR>>");
    // Values that differ from the context in both customer and assignment. If the window read
    // these globals, <<ONR>> would give 1 instead of 10234.
    rvframe::GLO_DokKunde = 555;
    rvframe::GLO_Oppdrag = rv::Dec(1);
    const int thread = startNewDocument(c);
    ASSERT_GT(thread, 0);
    Robot::WindowRef w = r.window(kTitle);
    ASSERT_TRUE(w.ok());
    w.chooseRow(listOf(w), 1);
    w.type("Dokumentinfo.:", "Notat");
    w.press("OK");
    answered(r);
    r.settle();
    const std::vector<std::string> files = office.archived();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(rv::office::testing::fileText(rv::joinPath(office.folder(), files[0])), "10234");
}

TEST(Recipient, TheSourceGivesTheStartingTypeAndTheValues) {
    NewDocumentOffice office;
    office.add(Objekt, [] {
        OBJ.ID = rv::Dec(77);
        OBJ.NAVN = "Objekt AS";
        OBJ.ATT = "Per";
        OBJ.ADR1 = "Postboks 7";
        // Both addresses are filled, so the cases can show which one is used: address1 is expected
        // to be ADR2, "Gata 7".
        OBJ.ADR2 = "Gata 7";
    });
    // One record serves two sources: "MO" takes the party's name and DREF, "MA" the law firm, the
    // lawyer and DREFADV.
    office.add(MOTPART, [] {
        MOT.NUMMER = rv::Dec(9);
        MOT.OPPDRAG = rv::Dec(10234);
        MOT.NAVN = "Motpart AS";
        MOT.ADVOKATFIRMA = "Advokatfirma DA";
        MOT.ADVOKAT = "Advokat Olsen";
        MOT.DREF = "M-ref";
        MOT.DREFADV = "A-ref";
        MOT.OBJ_ID_MA = rv::Dec(78);
    });
    const struct {
        const char* source;
        long id;
        const char* type;
        const char* name;
        const char* attention;
        const char* address1;
        const char* kind;
        const char* reference;
    } cases[] = {
        {"KU", 0, "G0", "", "", "", "", ""},
        {"", 0, "G0", "", "", "", "", ""},
        {"OB", 77, "G5", "Objekt AS", "Per", "Gata 7", "AO", ""},
        {"AO", 77, "G9", "Objekt AS", "Per", "Gata 7", "AO", ""},
        {"MO", 9, "G9", "Motpart AS", "Motpart AS", "", "MO", "M-ref"},
        {"MA", 9, "G9", "Advokatfirma DA", "Advokat Olsen", "", "MA", "A-ref"},
        {"KO", 0, "G2", "Fjord {Bygg} AS", "", "", "KU", ""},
    };
    for (const auto& c : cases) {
        DOKFIL.table().clearRecord();
        // The choice depends on the document in the buffer as well as on the source: "KO" gets ID
        // 0 and still yields the name of customer 100.
        DOK.KUNDE = 100;
        DOK.OPPDRAG = rv::Dec(10234);
        RecipientChoice r = recipientFrom(c.source, rv::Dec(c.id));
        EXPECT_EQ(r.type, c.type) << c.source;
        // The starting type is set by recipientFrom, but the fields are checked only after this
        // call, which fills them for the chosen source.
        refreshRecipient(r);
        EXPECT_EQ(r.fields.name, c.name) << c.source;
        EXPECT_EQ(r.fields.attention, c.attention) << c.source;
        EXPECT_EQ(r.fields.address1, c.address1) << c.source;
        EXPECT_EQ(DOK.M_TYPE.clip(), c.kind) << c.source;
        EXPECT_EQ(r.yourReference, c.reference) << c.source;
    }
    // "OB" is turned into the source "AO" but keeps a starting type of its own: G5, where "AO"
    // itself gives G9.
    EXPECT_EQ(recipientFrom("OB", rv::Dec(77)).source, "AO");
}

// The same setting and assignment are used in both passes and only the active mark of employee 20
// differs, so the name shown depends on that mark alone.
TEST(NewDocument, TheResponsibleIsTheCaseHandlerWhenActiveElseTheUser) {
    for (bool active : {false, true}) {
        NewDocumentOffice office;
        if (active) {
            rvint::TableUse use{ANSKART};
            ANSKART.table().clearRecord();
            ANS.ANSATTNR = 20;
            // Fetches the stored employee first, so that put changes the active mark and keeps the
            // name the window is to show.
            ASSERT_EQ(ANSKART.table().get(ANSKART_Fields::ANSATT_KEY), 0);
            ANS.ANSAKTIV = "A";
            ASSERT_EQ(ANSKART.table().put(), 0);
        }
        // Written before the window opens, since the responsible is checked as the window first
        // shows it.
        rvlookup::writeKey(rvlookup::empkey::FRMDok_Ansv, "O2");
        office.templ("brev.rtf", "Brev", "rtf");
        Robot r;
        Robot::WindowRef w = open(r, customerContext());
        ASSERT_TRUE(w.ok());
        EXPECT_EQ(trimmed(w.shown("Ansvarlig:")), active ? "Ola Hansen" : "Kari Nordmann");
        w.press("Avbryt");
        r.settle();
        EXPECT_TRUE(office.documents().empty());
    }
}

}  // namespace
}  // namespace rvdocuments::testing
