// The document information form: a handed-over file filed into the half-year folder and moved once
// the record is stored (a failed add keeps the source and removes the copy; a process killed at any
// step leaves the record, its copy and the source's removal all or none of them once the next start
// is done); who may change the deadline and choose recipient and sender; the active rule; closing
// with changes asks first.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "core/documents/documents.h"
#include "core/documents/new_document.h"
#include "core/documents/tests/documents_office.h"
#include "core/lookups/ini_keys.h"
#include "core/lookups/naming.h"
#include "core/lookups/tests/new_files_check.h"
#include "runtime/base/dates.h"
#include "runtime/base/faults.h"
#include "runtime/base/paths.h"
#include "runtime/storage/database.h"
#include "runtime/storage/testing/broken_tables.h"
#include "runtime/office/tests/zip_files.h"

namespace rvdocuments::testing {
namespace {

class FormOffice : public DocumentsOffice {
public:
    FormOffice() {
        archive_ = path("Arkiv") + "/";
        fs::create_directories(archive_);
        fs::create_directories(path("Inn"));
        GLOP.F.FILMAPPE = archive_;
        employee(12, "Kari Nordmann");
        employee(20, "Ola Hansen");
        fjord([] { KUN.KUNANSVAR = 20; }, [] { OPP.OPPANSVAR = 20; });
        code("0", "Diverse");
    }
    std::string folder() const { return archive_ + halfYear(rv::today()); }
    std::vector<std::string> archived() const { return filesIn(folder()); }
    // Document 5 of the customer's assignment, with its responsible and the test's own values.
    void existing(long responsible, const std::function<void()>& more = {}) {
        add(DOKFIL, [&] {
            DOK.TELLER = rv::Dec(5);
            DOK.DATO = rv::today();
            DOK.BESKRIVELSE = "Brev";
            DOK.KUNDE = 100;
            DOK.OPPDRAG = rv::Dec(10234);
            DOK.ANSATT = responsible;
            DOK.KATEGORI = "0";
            if (more) more();
        });
    }
    std::string source(const std::string& name) {
        const std::string p = path("Inn/" + name);
        std::ofstream(p, std::ios::binary) << "INNHOLD";
        return p;
    }
    // Every add to DOKFIL fails from now on.
    void refuseDocuments() {
        document(1, "", "0", "tom");
        rv::storage::Database* db = rv::storage::Database::forFolder(rv::folderOf(path("RVSYSTEM.INI")), false);
        ASSERT_TRUE(db);
        ASSERT_TRUE(rv::storage::testing::refuseWrites(*db, "DOKFIL"));
    }

private:
    std::string archive_;
};

// A new document from the assignment, with a file handed over.
void startFiling(Robot& r, const std::string& file, const char* how, std::atomic<int>* response) {
    r.start([=] {
        rvint::TableUse use{OPPDRAG, DOKFIL};
        OPPDRAG.table().clearRecord();
        OPP.OPPDRAGNR = rv::Dec(10234);
        OPP.OPPDRKND = 100;
        DOKFIL.table().clearRecord();
        GLO.TMP_S10 = how;
        GLO.BinFil1Navn = file;
        GlobalRequest = 1;
        UPDDOK();
        *response = GlobalResponse;
    });
}

TEST(DocumentForm, AHandedOverFileIsFiledAndMovedOnceTheRecordIsStored) {
    FormOffice office;
    const std::string source = office.source("brev.docx");
    Robot r;
    std::atomic<int> response{0};
    startFiling(r, source, "HentFilX", &response);
    Robot::WindowRef w = r.window("Ny dokumentinformasjon");
    ASSERT_TRUE(w.ok());
    EXPECT_EQ(trimmed(w.shown("Dokumentinfo.:")), "brev");
    EXPECT_EQ(w.shown("Slett hentet fil"), "1");
    EXPECT_EQ(trimmed(w.shown("Hent fil:")), source);
    w.press("OK");
    EXPECT_EQ(answered(r), "Dannet katalog " + office.folder() + ".");
    r.settle();
    EXPECT_EQ(response.load(), 1);
    const std::vector<std::string> files = office.archived();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].rfind("FJO", 0), 0u);
    EXPECT_EQ(files[0].substr(files[0].size() - 5), ".docx");
    const std::string copy = rv::joinPath(office.folder(), files[0]);
    EXPECT_EQ(rv::office::testing::fileText(copy), "INNHOLD");
    EXPECT_FALSE(fs::exists(source));
    ASSERT_TRUE(office.stored(DOKFIL, DOKFIL_Fields::KeyFil, [&] { DOK.FILNAVN = copy; }));
    EXPECT_EQ(DOK.BESKRIVELSE.clip(), "brev");
    EXPECT_EQ(rv::Dec(DOK.OPPDRAG), rv::Dec(10234));
    EXPECT_EQ(DOK.DOKUMENT_KODE.clip(), "A");
    EXPECT_EQ(GLO.TMP_S10.clip(), "");
}

TEST(DocumentForm, AFailedAddKeepsTheSourceAndRemovesTheCopy) {
    FormOffice office;
    const std::string source = office.source("brev.docx");
    office.refuseDocuments();
    Robot r;
    std::atomic<int> response{0};
    startFiling(r, source, "HentFilX", &response);
    Robot::WindowRef w = r.window("Ny dokumentinformasjon");
    ASSERT_TRUE(w.ok());
    w.press("OK");
    EXPECT_EQ(answered(r), "Dannet katalog " + office.folder() + ".");
    EXPECT_NE(answered(r), "<none>");  // the add's failure
    r.settle();
    EXPECT_EQ(r.openWindows(), std::vector<std::string>{"Ny dokumentinformasjon"});
    EXPECT_TRUE(office.archived().empty());
    EXPECT_TRUE(fs::exists(source));
    w.press("Avbryt");
    while (r.messagePending()) answered(r, button::No);
    r.settle();
    EXPECT_EQ(response.load(), 2);
}

// The filing of a handed-over file that is to be moved, killed in a process of its own at every
// step: the copy's note, the file, its bytes and their sync, the source's removal staged, the
// copy's registration, the commit, the removal carried out. After the next start the record and its
// copy are there and the source gone, or none of it happened; OK again then files it once.
TEST(DocumentForm, AFilingKilledAtAnyStepLeavesAllOrNothing) {
    const char* const points[] = {"newfile.note",    "newfile.make",      "newfile.write", "newfile.sync",  "steps.row",
                                  "newfile.confirm", "storage.committed", "steps.remove",  "export.carried"};
    for (const char* point : points) {
        SCOPED_TRACE(point);
        FormOffice office;
        fs::create_directories(office.folder());  // nothing told of it
        const std::string source = office.source("brev.docx");
        std::atomic<int> response{0};
        EXPECT_TRUE(rvdocuments::testing::killedPressingOk(point, [&](Robot& r) {
            startFiling(r, source, "HentFilX", &response);
            return r.window("Ny dokumentinformasjon");
        })) << "killed";

        EXPECT_EQ(rv::storage::finishPendingWrites(""), 0);  // the next start
        const bool done = !office.all(DOKFIL, DOKFIL_Fields::KeyTeller, [] { return DOK.FILNAVN.clip(); }).empty();
        EXPECT_EQ(done, std::string(point) == "storage.committed" || std::string(point) == "steps.remove" ||
                            std::string(point) == "export.carried");
        EXPECT_EQ(office.archived().size(), done ? 1u : 0u);
        EXPECT_EQ(fs::exists(source), !done);
        if (!done) {
            Robot r;
            std::atomic<int> response{0};
            startFiling(r, source, "HentFilX", &response);
            Robot::WindowRef w = r.window("Ny dokumentinformasjon");
            ASSERT_TRUE(w.ok());
            w.press("OK");
            r.settle();
            EXPECT_EQ(response.load(), 1);
        }
        const std::vector<std::string> files = office.archived();
        ASSERT_EQ(files.size(), 1u);
        const std::string copy = rv::joinPath(office.folder(), files[0]);
        EXPECT_EQ(office.all(DOKFIL, DOKFIL_Fields::KeyTeller, [] { return DOK.FILNAVN.clip(); }), std::vector<std::string>{copy});
        EXPECT_EQ(rv::office::testing::fileText(copy), "INNHOLD");
        EXPECT_FALSE(fs::exists(source));
        expectNoTemporaryFiles(office.path(""));
        expectSoundDatabase();
    }
}

// The new-document window's making in the same refusing office: the merged file goes again.
TEST(DocumentForm, ANewDocumentWhoseAddFailsLeavesNoFile) {
    FormOffice office;
    GLOP.F.MALMAPPE = office.path("Inn") + "/";
    office.source("brev.rtf");
    office.refuseDocuments();
    Robot r;
    Made made = Made::Merged;
    r.start([&] {
        rvint::TableUse use{DOKFIL};
        DOKFIL.table().clearRecord();
        DOK.KUNDE = 100;
        DOK.OPPDRAG = rv::Dec(10234);
        DOK.BESKRIVELSE = "Brev";
        ChosenTemplate t;
        t.name = "brev.rtf";
        t.fileType = "rtf";
        DocumentWindowValues values;
        made = makeDocument(t, values, {});
    });
    EXPECT_EQ(answered(r), "Ny mappe/katalog dannes: " + office.folder());
    const std::string failure = answered(r);
    EXPECT_NE(failure.find(" Feil i Dokumenter"), std::string::npos) << failure;
    r.settle();
    EXPECT_EQ(made, Made::Nothing);
    EXPECT_TRUE(office.archived().empty());
}

TEST(DocumentForm, AFileThatIsGoneStopsTheSaving) {
    FormOffice office;
    Robot r;
    std::atomic<int> response{0};
    startFiling(r, office.path("Inn/borte.pdf"), "HentFilC", &response);
    Robot::WindowRef w = r.window("Ny dokumentinformasjon");
    ASSERT_TRUE(w.ok());
    EXPECT_EQ(w.shown("Slett hentet fil"), "0");
    w.press("OK");
    EXPECT_EQ(answered(r), " Angitt fil er ikke tilgjengelig. Sjekk angitt filnavn.");
    r.settle();
    w.press("Avbryt");
    while (r.messagePending()) answered(r, button::No);
    r.settle();
    EXPECT_TRUE(office.archived().empty());
}

// An existing document of person 20, on an assignment and a customer that 20 is responsible for.
void startChange(Robot& r, std::atomic<int>* response) {
    r.start([=] {
        rvint::TableUse use{DOKFIL};
        DOKFIL.table().clearRecord();
        DOK.TELLER = rv::Dec(5);
        DOKFIL.table().get(DOKFIL_Fields::KeyTeller);
        GlobalRequest = 2;
        UPDDOK();
        *response = GlobalResponse;
    });
}

TEST(DocumentForm, OnlyTheResponsibleOrThoseTheyAllowChangeTheDeadline) {
    const struct {
        long responsible;
        const char* allowed;  // All_DokFrist in the responsible's section
        bool deadline, parties;
    } cases[] = {{20, "", false, false}, {20, "1", true, false}, {12, "", true, true}};
    for (const auto& c : cases) {
        FormOffice office;
        office.existing(c.responsible);
        rv::putIni(std::to_string(c.responsible), "All_DokFrist", c.allowed, office.path("RVSYSTEM.INI"));
        Robot r;
        std::atomic<int> response{0};
        startChange(r, &response);
        Robot::WindowRef w = r.window("Endre dokumentinformasjon");
        ASSERT_TRUE(w.ok());
        EXPECT_EQ(w.enabled("Fristdato:"), c.deadline) << c.responsible << c.allowed;
        EXPECT_EQ(w.enabled(buttonWithTip(w, "Velg mottaker")), c.parties) << c.responsible << c.allowed;
        EXPECT_EQ(w.enabled(buttonWithTip(w, "Velg avsender")), c.parties) << c.responsible << c.allowed;
        EXPECT_FALSE(w.visible("Dokumentnr.:"));
        w.press("Avbryt");
        r.settle();
    }
}

TEST(DocumentForm, ADocumentWithADeadlineStaysActiveAndClosingWithChangesAsks) {
    FormOffice office;
    office.existing(12, [] { DOK.FRISTDATO = rv::today() + 7; });
    Robot r;
    std::atomic<int> response{0};
    startChange(r, &response);
    Robot::WindowRef w = r.window("Endre dokumentinformasjon");
    ASSERT_TRUE(w.ok());
    EXPECT_EQ(w.shown("Aktivt dokument"), "0");
    w.tick("Aktivt dokument", true);
    w.tick("Aktivt dokument", false);
    EXPECT_EQ(answered(r), "Dokumentet har frist, og må fremdeles være aktivt! ");
    EXPECT_EQ(w.shown("Aktivt dokument"), "1");
    w.type("Dokumentinfo.:", "Brev endret");
    w.close();
    EXPECT_NE(answered(r, button::Yes), "<none>");  // message 33: save the change?
    r.settle();
    EXPECT_EQ(response.load(), 1);
    ASSERT_TRUE(office.stored(DOKFIL, DOKFIL_Fields::KeyTeller, [] { DOK.TELLER = rv::Dec(5); }));
    EXPECT_EQ(DOK.BESKRIVELSE.clip(), "Brev endret");
    EXPECT_EQ(long(DOK.AKTIV_ANSATT), 12);
}

TEST(DocumentForm, AKeywordIsTheDocumentsAloneAndNeverChanged) {
    FormOffice office;
    office.existing(12);
    office.add(Stikart, [] { STK.STIKKORD = "REVISJON"; });
    rvframe::GLO_NyKunde = 100;  // a hand-over of another window
    Robot r;
    std::atomic<int> response{0};
    startChange(r, &response);
    Robot::WindowRef w = r.window("Endre dokumentinformasjon");
    ASSERT_TRUE(w.ok());
    w.key(listOf(w), key::Insert);
    Robot::WindowRef k = r.window("Ny");
    ASSERT_TRUE(k.ok());
    k.type("Stikkord:", "revisjon");  // stored in capitals
    k.press("OK");
    r.settle();
    EXPECT_EQ(w.cells(listOf(w), 0), std::vector<std::string>{"REVISJON"});
    w.press("Avbryt");
    r.settle();
    // Stored at once, on the document alone; the form's Avbryt does not take it back.
    EXPECT_EQ(office.all(STIKKORD, STIKKORD_Fields::Key_Dok,
                         [] { return rv::Dec(STI.DOKTELLER).toString() + "/" + std::to_string(long(STI.KUNDE)) + "/" +
                                     rv::Dec(STI.OPPDRAG).toString() + "/" + STI.STIKKORD.clip(); }),
              std::vector<std::string>{"5/0/0/REVISJON"});
    // A keyword is never changed in place.
    r.start([] {
        GlobalRequest = 2;
        UPD_STI();
    });
    EXPECT_NE(answered(r), "<none>");
    r.settle();
}

}  // namespace
}  // namespace rvdocuments::testing
