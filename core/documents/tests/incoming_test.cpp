// The incoming documents: the form of one (its defaults, the save's checks in order, the number of
// the assignment's series drawn with the write, a file taken in before it, the active rule, what
// the window shows of the record, the sender only when chosen, no deletes), two processes
// numbering one assignment's documents at once, a failed or killed write that burns no number and
// leaves no copy, a filing killed at any step leaving all or nothing once the next start is done;
// and the day's list (its rows and colours, the days, the person option, the file
// opened, the import started, each list on its own day).
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/documents/documents.h"
#include "core/documents/tests/documents_office.h"
#include "core/lookups/document_numbers.h"
#include "core/lookups/ini_keys.h"
#include "core/lookups/naming.h"
#include "core/lookups/tests/new_files_check.h"
#include "runtime/base/dates.h"
#include "runtime/base/faults.h"
#include "runtime/base/paths.h"
#include "runtime/base/picture.h"
#include "runtime/base/procedures.h"
#include "runtime/office/tests/zip_files.h"
#include "runtime/storage/tests/test_tables.h"
#include "runtime/ui/threads.h"

namespace rvdocuments::testing {
namespace {

using rv::storage::testing::Child;

// What the stand-ins of the selection lists and the calendar answer: the assignment or object
// chosen (0: cancelled), the calendar's day; and what they were asked.
std::atomic<long> chosenAssignment{0}, chosenObject{0}, calendarDay{0};
std::atomic<int> assignmentAsked{0}, openingsLogged{0};
std::atomic<int> importThread{0};

const char* const kStandIns[] = {"VELGOPPDRAG3", "SELECTOBJEKT2", "CALENDAR", "SET_DOKOPEN", "DOKKLADDWIN"};

// Customer 100 with assignment 10234 (responsible Ola, 20; 41 documents numbered), archive code 0,
// the archive folder; the program list not in use.
class IncomingOffice : public DocumentsOffice {
public:
    IncomingOffice() {
        GLOP.F.BRUK_SDOK = "";
        archive_ = path("Arkiv") + "/";
        fs::create_directories(archive_);
        fs::create_directories(path("Inn"));
        GLOP.F.FILMAPPE = archive_;
        employee(12, "Kari Nordmann", true, [] { ANS.ANSKORTNVN = "KN"; });
        employee(20, "Ola Hansen", true, [] { ANS.ANSKORTNVN = "OH"; });
        fjord({}, [] {
            OPP.OPPANSVAR = 20;
            OPP.OPPDOKTELL = 41;
        });
        code("0", "Diverse");
        chosenAssignment = chosenObject = calendarDay = 0;
        assignmentAsked = openingsLogged = importThread = 0;
        rv::registerProcedure("VELGOPPDRAG3", [] {
            ++assignmentAsked;
            rvint::TableUse use{OPPDRAG};
            OPPDRAG.table().clearRecord();
            OPP.OPPDRAGNR = rv::Dec(chosenAssignment.load());
            GlobalResponse = chosenAssignment != 0 && OPPDRAG.table().get(OPPDRAG_Fields::OPPDRAG_KEY) == 0 ? 1 : 2;
        });
        rv::registerProcedure("SELECTOBJEKT2", [] {
            OBJ2.ID = rv::Dec(chosenObject.load());
            OBJ2.NAVN = "Skatteetaten Region Øst med et langt navn som blir kuttet";
            GlobalResponse = chosenObject != 0 ? 1 : 2;
        });
        rv::registerProcedure("CALENDAR", [] {
            if (calendarDay != 0) GLO.RetVal = calendarDay.load();
        });
        rv::registerProcedure("SET_DOKOPEN", [] { ++openingsLogged; });
        rv::registerProcedure("DOKKLADDWIN", [] { importThread = rv::ui::thisThread(); });
    }
    ~IncomingOffice() {
        rv::clearFaults();
        for (const char* p : kStandIns) rv::unregisterProcedure(p);
    }

    std::string folder() const { return archive_ + halfYear(rv::today()); }
    std::vector<std::string> archived() const { return filesIn(folder()); }
    // The latest document (the largest counter) in the test thread's buffer.
    bool latest() {
        rvint::TableUse use{DOKFIL};
        DOKFIL.table().set(DOKFIL_Fields::KeyTeller);
        return DOKFIL.table().previous() == 0;
    }
    long numbered() {
        EXPECT_TRUE(stored(OPPDRAG, OPPDRAG_Fields::OPPDRAG_KEY, [] { OPP.OPPDRAGNR = rv::Dec(10234); }));
        return OPP.OPPDOKTELL;
    }
    // The stored documents: description and number, by counter.
    std::vector<std::string> documents() {
        return all(DOKFIL, DOKFIL_Fields::KeyTeller,
                   [] { return DOK.DOKUMENT_KODE.clip() + ":" + DOK.BESKRIVELSE.clip() + ":" + std::to_string(DOK.DOKNR); });
    }
    void incoming(long counter, int32_t date, long person, int32_t number = 0, const std::string& file = "", const char* kind = "I") {
        add(DOKFIL, [&] {
            DOK.TELLER = rv::Dec(counter);
            DOK.DATO = date;
            DOK.REGDATO = date;
            DOK.BESKRIVELSE = "Brev " + std::to_string(counter);
            DOK.KUNDE = 100;
            DOK.OPPDRAG = rv::Dec(10234);
            DOK.ANSATT = person;
            DOK.KATEGORI = "0";
            DOK.DOKNR = number;
            DOK.FILNAVN = file;
            DOK.DOKUMENT_KODE = kind;
        });
    }
    std::string source(const std::string& name) {
        const std::string p = path("Inn/" + name);
        std::ofstream(p, std::ios::binary) << "INNHOLD";
        return p;
    }

private:
    std::string archive_;
};

// The form on a thread of its own: a new document primed with the list's day, or document
// `counter` for a change (or another request); its answer and the number the buffer holds after.
void startForm(Robot& r, int request, long counter, int32_t day, std::atomic<int>* response, std::atomic<int>* number = nullptr) {
    r.start([=] {
        rvint::TableUse use{DOKFIL};
        DOKFIL.table().clearRecord();
        if (request == 1) {
            DOK.DATO = day;
        } else {
            DOK.TELLER = rv::Dec(counter);
            DOKFIL.table().get(DOKFIL_Fields::KeyTeller);
        }
        GlobalRequest = request;
        UPD_INNGDOK();
        if (response) *response = GlobalResponse;
        if (number) *number = DOK.DOKNR;
    });
}

// A new document of the assignment filled in as the user does.
Robot::WindowRef filledNew(Robot& r, std::atomic<int>* response, std::atomic<int>* number = nullptr, int32_t day = 0) {
    startForm(r, 1, 0, day ? day : rv::today(), response, number);
    Robot::WindowRef w = r.window("Ny");
    if (!w.ok()) return w;
    w.type("Dokumentinfo.:", "Brev fra banken").type("Saker:", "10234").type("Arkivkoder:", "0");
    return w;
}

// The same with an outside file to take in.
Robot::WindowRef filledWithFile(Robot& r, const std::string& file, std::atomic<int>* response) {
    Robot::WindowRef w = filledNew(r, response);
    if (w.ok()) w.type("Filnavn:", file);
    return w;
}

std::string stop(Robot& r) {
    const std::string told = answered(r);
    r.settle();
    return told;
}

// ---- the document numbers ---------------------------------------------------------------------

// Drawn only inside a transaction, which the number follows: rolled back, the series stands.
TEST(DocumentNumbers, AreDrawnInsideTheCallersTransactionAndFollowIt) {
    IncomingOffice office;
    rvint::TableUse use{OPPDRAG, DOKFIL};
    rv::storage::Table* tables[] = {&DOKFIL.table(), &OPPDRAG.table()};
    const struct {
        const char* name;
        bool inside, commit;
        long assignment;
        int rc;
        int32_t number;
        long series;
    } cases[] = {
        {"outside a transaction", false, false, 10234, rv::err::TransactionRefused, 0, 41},
        {"no such assignment", true, true, 999, rv::err::RecordNotFound, 0, 41},
        {"rolled back", true, false, 10234, 0, 42, 41},
        {"committed", true, true, 10234, 0, 42, 42},
        {"the next", true, true, 10234, 0, 43, 43},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.inside) {
            ASSERT_EQ(rv::storage::beginTransaction(tables), 0);
        }
        int32_t number = 0;
        EXPECT_EQ(rvlookup::drawDocumentNumber(rv::Dec(c.assignment), number), c.rc);
        EXPECT_EQ(number, c.number);
        if (c.inside) c.commit ? rv::storage::commitTransaction() : rv::storage::rollbackTransaction();
        EXPECT_EQ(office.numbered(), c.series);
    }
}

// ---- the form ----------------------------------------------------------------------------------

// A form's test with its office, robot and the form's answer.
class NewIncoming : public ::testing::Test {
protected:
    IncomingOffice office;
    Robot r;
    std::atomic<int> response{0};
};

TEST_F(NewIncoming, ANewDocumentIsIncomingOnTheListsDayWithTheAssignmentsCustomerAndResponsible) {
    const int32_t day = rv::today() - 3;
    Robot::WindowRef w = filledNew(r, &response, nullptr, day);
    ASSERT_TRUE(w.ok()) << r.lastError();
    EXPECT_EQ(trimmed(w.shown("Mottatt dato:")), rv::format(rv::Dec(day), "@d6.B"));
    EXPECT_EQ(trimmed(w.shown("Ansvarlig Dokument:")), "20");
    EXPECT_FALSE(w.visible("Dok.nr.:"));
    EXPECT_FALSE(w.visible("Program:"));
    w.press("OK");
    r.settle();
    EXPECT_EQ(response.load(), 1);
    ASSERT_TRUE(office.latest());
    EXPECT_EQ(DOK.DOKUMENT_KODE.clip(), "I");
    EXPECT_EQ(long(DOK.REGAV), 12);
    EXPECT_EQ(long(DOK.REGDATO), rv::today());
    EXPECT_EQ(long(DOK.KUNDE), 100);
    EXPECT_EQ(long(DOK.ANSATT), 20);
    EXPECT_EQ(long(DOK.DOKNR), 0);
    EXPECT_EQ(long(DOK.AKTIV_ANSATT), 0);
    EXPECT_FALSE(rv::Dec(DOK.TELLER).isZero());
    EXPECT_EQ(office.numbered(), 41) << "not numbered: the series stands";
}

// The save's checks in their order, each told with the form left open and nothing stored.
TEST(IncomingForm, TheSaveStopsAtItsChecksInOrderAndTellsWhy) {
    const struct {
        const char* name;
        bool assignment, programs;
        const char* file;
        std::string told;
    } cases[] = {
        {"no assignment: the selection is offered first", false, false, "", "Saker må angis!"},
        {"the program list in use, none chosen", true, true, "", "Program må angis!"},
        {"the outside file is not there", true, false, "borte.pdf", " Gyldig filnavn må angis!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        IncomingOffice office;
        GLOP.F.BRUK_SDOK = c.programs ? "1" : "";
        Robot r;
        std::atomic<int> response{0};
        startForm(r, 1, 0, rv::today(), &response);
        Robot::WindowRef w = r.window("Ny");
        ASSERT_TRUE(w.ok()) << r.lastError();
        w.type("Dokumentinfo.:", "Brev").type("Arkivkoder:", "0");
        if (c.assignment) w.type("Saker:", "10234");
        if (*c.file) w.type("Filnavn:", office.path(c.file));
        EXPECT_EQ(w.visible("Program:"), c.programs);
        w.press("OK");
        EXPECT_EQ(stop(r), c.told);
        EXPECT_EQ(assignmentAsked.load(), c.assignment ? 0 : 1);
        EXPECT_EQ(r.openWindows(), std::vector<std::string>{"Ny"});
        EXPECT_TRUE(office.documents().empty());
        w.press("Avbryt");
        r.settle();
        EXPECT_EQ(response.load(), 2);
    }
}

// An assignment the register does not have offers the list: cancelled, the cursor goes back into
// the entry; chosen, the document takes the chosen one with its customer and responsible.
TEST_F(NewIncoming, AnUnknownAssignmentOffersTheList) {
    startForm(r, 1, 0, rv::today(), nullptr);
    Robot::WindowRef w = r.window("Ny");
    ASSERT_TRUE(w.ok());
    w.type("Saker:", "999");
    EXPECT_EQ(assignmentAsked.load(), 1);
    EXPECT_EQ(w.get()->focus(), w.find("Saker:"));
    chosenAssignment = 10234;
    w.type("Saker:", "999");
    EXPECT_EQ(trimmed(w.shown("Saker:")), "10234");
    EXPECT_EQ(trimmed(w.shown("Ansvarlig Dokument:")), "20");
    w.press("Avbryt");
    r.settle();
}

// Numbered on a new document and on a change: the series' next number, written with the record;
// reopened, the document shows its number and its assignment is locked.
TEST(IncomingForm, NumberingGivesTheSeriesNextNumberAndLocksTheAssignment) {
    for (const int request : {1, 2}) {
        SCOPED_TRACE(request);
        IncomingOffice office;
        office.incoming(5, rv::today(), 20);
        Robot r;
        std::atomic<int> response{0};
        if (request == 2) startForm(r, 2, 5, 0, &response);
        Robot::WindowRef w = request == 1 ? filledNew(r, &response) : r.window("Endre");
        ASSERT_TRUE(w.ok()) << r.lastError();
        w.tick("Nummerere dokument", true);
        EXPECT_EQ(answered(r), "  Nummerering vil sperre for senere endringer.");
        w.press("OK");
        r.settle();
        EXPECT_FALSE(r.messagePending());
        EXPECT_EQ(response.load(), 1);
        EXPECT_EQ(office.numbered(), 42);
        const std::vector<std::string> docs = office.documents();
        ASSERT_EQ(docs.size(), request == 1 ? 2u : 1u);
        EXPECT_EQ(std::count(docs.begin(), docs.end(), request == 1 ? "I:Brev fra banken:42" : "I:Brev 5:42"), 1);

        const long counter = request == 1 ? [&] {
            office.latest();
            return long(rv::Dec(DOK.TELLER).toInt());
        }() : 5;
        startForm(r, 2, counter, 0, &response);
        Robot::WindowRef again = r.window("Endre");
        ASSERT_TRUE(again.ok());
        EXPECT_EQ(trimmed(again.shown("Dok.nr.:")), "42");
        EXPECT_FALSE(again.visible("Nummerere dokument"));
        EXPECT_FALSE(again.enabled("Saker:"));
        again.press("Avbryt");
        r.settle();
    }
}

// A due date keeps the document active for its responsible whatever the box says; without one
// the box decides.
TEST_F(NewIncoming, ADocumentWithADueDateStaysActive) {
    Robot::WindowRef w = filledNew(r, &response);
    ASSERT_TRUE(w.ok());
    EXPECT_FALSE(w.enabled("Fristnotat:"));
    w.type("Fristdato:", rv::format(rv::Dec(rv::today() + 5), "@d6.B"));
    EXPECT_TRUE(w.enabled("Fristnotat:"));
    w.tick("Aktivt dokument", false);
    EXPECT_EQ(answered(r), "Dokumentet har frist, og må fremdeles være aktivt! ");
    r.settle();
    EXPECT_EQ(w.shown("Aktivt dokument"), "1");
    w.press("OK");
    r.settle();
    ASSERT_EQ(response.load(), 1);
    ASSERT_TRUE(office.latest());
    EXPECT_EQ(long(DOK.AKTIV_ANSATT), 20);

    startForm(r, 2, long(rv::Dec(DOK.TELLER).toInt()), 0, &response);
    Robot::WindowRef change = r.window("Endre");
    ASSERT_TRUE(change.ok());
    change.type("Fristdato:", "");
    change.tick("Aktivt dokument", false);
    EXPECT_FALSE(r.messagePending());
    change.press("OK");
    r.settle();
    ASSERT_EQ(response.load(), 1);
    ASSERT_TRUE(office.latest());
    EXPECT_EQ(long(DOK.AKTIV_ANSATT), 0);
}

// What the window shows of the record: a filed document takes no other file, a notice keeps the
// active mark, the user's setting checks a new one.
TEST(IncomingForm, TheWindowFollowsTheRecordAndTheSettings) {
    IncomingOffice office;
    office.incoming(5, rv::today(), 20, 0, office.source("brev.pdf"));
    office.incoming(6, rv::today(), 20);
    office.add(MESBOX, [] {
        MES.MES_TELLER = rv::Dec(1);
        MES.DOK_TELLER = rv::Dec(6);
    });
    rvlookup::writeKey(rvlookup::empkey::Aktiv_InnDok, "1");
    Robot r;
    const struct {
        int request;
        long counter;
        bool fetch, activeEnabled;
        const char* active;
    } cases[] = {{2, 5, false, true, "0"}, {2, 6, true, false, "0"}, {1, 0, true, true, "1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.counter);
        startForm(r, c.request, c.counter, rv::today(), nullptr);
        Robot::WindowRef w = r.window(c.request == 1 ? "Ny" : "Endre");
        ASSERT_TRUE(w.ok());
        EXPECT_EQ(w.visible("Filnavn:"), c.fetch);
        EXPECT_EQ(w.enabled("Aktivt dokument"), c.activeEnabled);
        EXPECT_EQ(w.shown("Aktivt dokument"), c.active);
        w.press("Avbryt");
        while (r.messagePending()) answered(r, button::No);
        r.settle();
    }
}

TEST_F(NewIncoming, ADeleteIsRefusedWithMessage21) {
    office.incoming(5, rv::today(), 20);
    startForm(r, 3, 5, 0, &response);
    auto m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.caption(), "Invalid Request");
    EXPECT_NE(m.text().find("deletions are not allowed"), std::string::npos) << m.text();
    m.answer(button::Ok);
    r.settle();
    EXPECT_EQ(response.load(), 2);
    EXPECT_EQ(office.documents().size(), 1u);
}

// The sender from the name register only when one was chosen; removed again, the entry is free.
TEST_F(NewIncoming, TheSenderIsTakenOnlyWhenAnObjectIsChosen) {
    Robot::WindowRef w = filledNew(r, &response);
    ASSERT_TRUE(w.ok());
    w.type("Avsender:", "Banken");
    rv::ui::Control* choose = buttonWithTip(w, "Hent avsender fra navnekartotek/objekt");
    rv::ui::Control* remove = buttonWithTip(w, "Fjern avsender/objektinformasjon");
    ASSERT_TRUE(choose && remove);
    EXPECT_FALSE(w.visible(remove));
    w.press(choose);  // cancelled
    EXPECT_EQ(trimmed(w.shown("Avsender:")), "Banken");
    EXPECT_TRUE(w.enabled("Avsender:"));
    chosenObject = 77;
    w.press(choose);
    EXPECT_EQ(trimmed(w.shown("Avsender:")), "Skatteetaten Region Øst med et lang");
    EXPECT_FALSE(w.enabled("Avsender:"));
    EXPECT_TRUE(w.visible(remove));
    w.press("OK");
    r.settle();
    ASSERT_EQ(response.load(), 1);
    ASSERT_TRUE(office.latest());
    EXPECT_EQ(rv::Dec(DOK.A_OBJ_ID), rv::Dec(77));
    EXPECT_EQ(DOK.A_TYPE.clip(), "AO");
    EXPECT_EQ(long(DOK.A_TYPE_ID), 77);

    startForm(r, 2, long(rv::Dec(DOK.TELLER).toInt()), 0, &response);
    Robot::WindowRef change = r.window("Endre");
    ASSERT_TRUE(change.ok());
    chosenObject = 78;
    change.press(buttonWithTip(change, "Hent avsender fra navnekartotek/objekt"));
    change.press(buttonWithTip(change, "Fjern avsender/objektinformasjon"));
    EXPECT_EQ(trimmed(change.shown("Avsender:")), "");
    EXPECT_TRUE(change.enabled("Avsender:"));
    change.press("OK");
    r.settle();
    ASSERT_TRUE(office.latest());
    EXPECT_TRUE(rv::Dec(DOK.A_OBJ_ID).isZero());
    EXPECT_EQ(DOK.A_TYPE.clip(), "");
}

// The outside file is copied into the half-year folder first, under the naming rule with its own
// extension; the source stays where it was.
TEST_F(NewIncoming, AFileIsTakenIntoTheArchiveBeforeTheRecordIsStored) {
    const std::string source = office.source("kontoutskrift.docx");
    Robot::WindowRef w = filledWithFile(r, source, &response);
    ASSERT_TRUE(w.ok());
    w.press("OK");
    EXPECT_EQ(answered(r), "Dannet katalog " + office.folder() + ".");
    r.settle();
    ASSERT_EQ(response.load(), 1);
    const std::vector<std::string> files = office.archived();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].rfind("FJO", 0), 0u);
    EXPECT_EQ(files[0].substr(files[0].size() - 5), ".docx");
    EXPECT_TRUE(fs::exists(source));
    ASSERT_TRUE(office.stored(DOKFIL, DOKFIL_Fields::KeyFil, [&] { DOK.FILNAVN = rv::joinPath(office.folder(), files[0]); }));
    EXPECT_EQ(DOK.DOKUMENT_KODE.clip(), "I");
}

// A copy that cannot be made (the archive folder cannot be): told with the form open, nothing
// stored, no number drawn.
TEST_F(NewIncoming, AFailedCopyIsToldAndStoresNothing) {
    std::ofstream(office.path("fil")) << "ikke en mappe";
    GLOP.F.FILMAPPE = office.path("fil") + "/";
    Robot::WindowRef w = filledWithFile(r, office.source("brev.pdf"), &response);
    ASSERT_TRUE(w.ok());
    w.tick("Nummerere dokument", true);
    answered(r);
    w.press("OK");
    EXPECT_NE(answered(r), "<none>");
    r.settle();
    EXPECT_EQ(r.openWindows(), std::vector<std::string>{"Ny"});
    EXPECT_TRUE(office.documents().empty());
    EXPECT_EQ(office.numbered(), 41);
    w.press("Avbryt");
    r.settle();
    EXPECT_EQ(response.load(), 2);
}

// A write that fails after the number was drawn and the record added: rolled back whole, the copy
// removed, the form open; the next OK numbers and files it once.
TEST_F(NewIncoming, AFailedAddBurnsNoNumberAndLeavesNoCopy) {
    Robot::WindowRef w = filledWithFile(r, office.source("brev.pdf"), &response);
    ASSERT_TRUE(w.ok());
    w.tick("Nummerere dokument", true);
    answered(r);
    rv::setFault(kIncomingAddedFault, rv::FaultAction::Fail);
    w.press("OK");
    EXPECT_EQ(answered(r), "Dannet katalog " + office.folder() + ".");
    auto failed = r.nextMessage();
    ASSERT_TRUE(failed.ok());
    EXPECT_EQ(failed.caption(), "Feil ved opprettelse av ny post");
    failed.answer(button::Ok);
    r.settle();
    EXPECT_EQ(r.openWindows(), std::vector<std::string>{"Ny"});
    EXPECT_EQ(office.numbered(), 41);
    EXPECT_TRUE(office.documents().empty());
    EXPECT_TRUE(office.archived().empty());

    rv::clearFault(kIncomingAddedFault);
    w.press("OK");
    r.settle();
    EXPECT_FALSE(r.messagePending());
    EXPECT_EQ(response.load(), 1);
    EXPECT_EQ(office.numbered(), 42);
    EXPECT_EQ(office.documents(), std::vector<std::string>{"I:Brev fra banken:42"});
    EXPECT_EQ(office.archived().size(), 1u);
}

// A station's form, filled in with numbering asked for, 'p' to the parent; on its word OK, and the
// number it was given as a letter from 'a' (42), 'f' when it did not save.
std::function<void(Child&)> numberingStation() {
    return [](Child& self) {
        Robot r;
        std::atomic<int> response{0}, number{0};
        Robot::WindowRef w = filledNew(r, &response, &number);
        if (w.ok()) {
            w.tick("Nummerere dokument", true);
            answered(r);
        }
        self.signalParent(w.ok() && r.lastError().empty() ? 'p' : 'f');
        self.waitForParent();
        w.press("OK");
        r.settle();
        const bool saved = !r.messagePending() && response == 1;
        rv::storage::closeThreadStorage();
        self.signalParent(saved ? static_cast<char>('a' + number - 42) : 'f');
    };
}

TEST(IncomingStations, TwoStationsNumberingOneAssignmentAtOnceGetTwoNumbers) {
    IncomingOffice office;
    rv::storage::closeThreadStorage();
    std::string results = rv::storage::testing::raceOfTwo(numberingStation(), numberingStation());
    std::sort(results.begin(), results.end());
    EXPECT_EQ(results, "ab");
    EXPECT_EQ(office.numbered(), 43);
    std::vector<std::string> docs = office.documents();
    std::sort(docs.begin(), docs.end());
    EXPECT_EQ(docs, (std::vector<std::string>{"I:Brev fra banken:42", "I:Brev fra banken:43"}));
}

// Killed inside the write, after the number was drawn and the record added: neither is stored.
TEST(IncomingStations, AStationKilledInsideTheWriteLeavesNeitherNumberNorDocument) {
    IncomingOffice office;
    rv::storage::closeThreadStorage();
    Child station([](Child& self) {
        Robot r;
        std::atomic<int> response{0};
        Robot::WindowRef w = filledNew(r, &response);
        if (w.ok()) {
            w.tick("Nummerere dokument", true);
            answered(r);
        }
        rv::setFault(kIncomingAddedFault, rv::FaultAction::Kill);
        self.signalParent(w.ok() ? 'p' : 'f');
        w.press("OK");
        r.settle();
        self.signalParent('s');  // not reached
    });
    ASSERT_EQ(station.waitForChild(), 'p');
    EXPECT_NE(station.wait(), 0);
    EXPECT_EQ(office.numbered(), 41);
    EXPECT_TRUE(office.documents().empty());
}

// An outside file filed with a new document (numbered) and with a change of one without a file,
// killed in a process of its own at every step: the copy's note, the file, its bytes and their
// sync, the add, the copy's registration, the commit. After the next start the record names its
// copy (a new one with its number) or the record, the copy and the number are as before; OK again
// then files it once. The outside file stays where it was.
TEST(IncomingStations, AFilingKilledAtAnyStepLeavesAllOrNothing) {
    const char* const points[] = {"newfile.note", "newfile.make",    "newfile.write",    "newfile.sync",
                                  kIncomingAddedFault, "newfile.confirm", "storage.committed"};
    for (const bool change : {false, true}) {
        for (const char* point : points) {
            if (change && point == std::string(kIncomingAddedFault)) continue;  // the insert's own
            SCOPED_TRACE(std::string(change ? "change " : "new ") + point);
            IncomingOffice office;
            fs::create_directories(office.folder());  // nothing told of it
            const std::string source = office.source("brev.pdf");
            if (change) office.incoming(50, rv::today(), 12);
            const auto filled = [&](Robot& r, std::atomic<int>* response) {
                if (change) {
                    startForm(r, 2, 50, 0, response);
                    Robot::WindowRef w = r.window("Endre");
                    if (w.ok()) w.type("Filnavn:", source);
                    return w;
                }
                Robot::WindowRef w = filledWithFile(r, source, response);
                if (w.ok()) {
                    w.tick("Nummerere dokument", true);
                    answered(r);
                }
                return w;
            };
            // The record filed: the new one, or the change's with its file.
            const auto filed = [&] {
                const std::vector<std::string> docs = office.documents();
                if (!change) return !docs.empty();
                EXPECT_TRUE(office.stored(DOKFIL, DOKFIL_Fields::KeyTeller, [] { DOK.TELLER = rv::Dec(50); }));
                return !DOK.FILNAVN.clip().empty();
            };
            std::atomic<int> response{0};
            EXPECT_TRUE(rvdocuments::testing::killedPressingOk(point, [&](Robot& r) {
                return filled(r, &response);
            })) << "killed";

            EXPECT_EQ(rv::storage::finishPendingWrites(""), 0);  // the next start
            const bool done = filed();
            EXPECT_EQ(done, std::string(point) == "storage.committed");
            EXPECT_EQ(office.numbered(), done && !change ? 42 : 41);
            EXPECT_EQ(office.archived().size(), done ? 1u : 0u);
            if (!done) {
                Robot r;
                std::atomic<int> response{0};
                Robot::WindowRef w = filled(r, &response);
                ASSERT_TRUE(w.ok());
                w.press("OK");
                r.settle();
                EXPECT_EQ(response.load(), 1);
            }
            EXPECT_TRUE(filed());
            EXPECT_EQ(office.documents(), std::vector<std::string>{change ? "I:Brev 50:0" : "I:Brev fra banken:42"});
            EXPECT_EQ(office.numbered(), change ? 41 : 42);
            const std::vector<std::string> files = office.archived();
            ASSERT_EQ(files.size(), 1u);
            const std::string file = rv::joinPath(office.folder(), files[0]);
            ASSERT_TRUE(office.stored(DOKFIL, DOKFIL_Fields::KeyFil, [&] { DOK.FILNAVN = file; }));
            EXPECT_EQ(rv::office::testing::fileText(file), "INNHOLD");
            EXPECT_TRUE(fs::exists(source));
            expectNoTemporaryFiles(office.path(""));
            expectSoundDatabase();
        }
    }
}

// ---- the list ----------------------------------------------------------------------------------

class IncomingList : public ::testing::Test {
protected:
    IncomingOffice office;
    Robot r;
    Robot::WindowRef open() {
        r.start(TBL_INNGDOK);
        return r.window("Inngående dokumenter");
    }
    std::vector<std::string> shown(const Robot::WindowRef& w, size_t column = 2) { return w.cells(listOf(w), column); }
    std::vector<rv::ui::ListRow> rows(const Robot::WindowRef& w) {
        rv::RuntimeLock::Hold lock;
        return static_cast<rv::ui::List*>(listOf(w))->rows();
    }
    void close(Robot::WindowRef& w) {
        w.close();
        r.settle();
    }
};

// The day's incoming documents, the latest first; documents of other codes or days never show;
// a numbered one shows its number and its registration date and description in dark red.
TEST_F(IncomingList, ShowsOneDaysIncomingDocumentsLatestFirstTheNumberedInDarkRed) {
    const int32_t today = rv::today();
    office.incoming(5, today, 20);
    office.incoming(7, today, 12, 7);
    office.incoming(6, today, 12, 0, "", "A");
    office.incoming(8, today - 1, 12);
    auto w = open();
    ASSERT_TRUE(w.ok()) << r.lastError();
    EXPECT_EQ(trimmed(w.shown("Mottatt:")), rv::format(rv::Dec(today), "@d6.B"));
    EXPECT_EQ(shown(w), (std::vector<std::string>{"Brev 7", "Brev 5"}));
    EXPECT_EQ(shown(w, 0), (std::vector<std::string>{"7", ""}));
    EXPECT_EQ(shown(w, 8), (std::vector<std::string>{"Kari Nordmann", "Ola Hansen"}));
    const std::vector<rv::ui::ListRow> page = rows(w);
    ASSERT_EQ(page.size(), 2u);
    const int darkRed = 0x800000;
    std::vector<int> fg = page[0].cellFg;
    fg.resize(9, rv::ui::kNoColor);
    EXPECT_EQ(fg, (std::vector<int>{rv::ui::kNoColor, darkRed, darkRed, rv::ui::kNoColor, rv::ui::kNoColor, rv::ui::kNoColor,
                                    rv::ui::kNoColor, rv::ui::kNoColor, rv::ui::kNoColor}));
    EXPECT_TRUE(std::all_of(page[1].cellFg.begin(), page[1].cellFg.end(), [](int c) { return c == rv::ui::kNoColor; }));
    close(w);
}

// The calendar and the today button step the days with their weekday; on an empty day the popup
// offers only Ny, and Insert registers a document of that day.
TEST_F(IncomingList, TheDaysAreSteppedAndANewDocumentTakesTheListsDay) {
    const int32_t today = rv::today(), before = today - 10;
    office.incoming(5, today, 20);
    auto w = open();
    ASSERT_TRUE(w.ok());
    calendarDay = before;
    w.press(buttonWithTip(w, "Velg dato"));
    EXPECT_EQ(trimmed(w.shown("Mottatt:")), rv::format(rv::Dec(before), "@d6.B"));
    EXPECT_TRUE(shown(w).empty());
    w.key(listOf(w), key::RightClick);
    auto menu = r.nextPopup();
    ASSERT_TRUE(menu.ok());
    ASSERT_EQ(menu.items().size(), 3u);
    EXPECT_TRUE(menu.items()[0].enabled);
    EXPECT_FALSE(menu.items()[1].enabled);
    EXPECT_FALSE(menu.items()[2].enabled);
    menu.answer(0);
    w.key(listOf(w), key::Insert);
    auto f = r.window("Ny");
    ASSERT_TRUE(f.ok()) << r.lastError();
    EXPECT_EQ(trimmed(f.shown("Mottatt dato:")), rv::format(rv::Dec(before), "@d6.B"));
    f.type("Dokumentinfo.:", "Gammel post").type("Saker:", "10234").type("Arkivkoder:", "0").press("OK");
    r.settle();
    EXPECT_EQ(shown(w), std::vector<std::string>{"Gammel post"});
    w.press(buttonWithTip(w, "I dag"));
    EXPECT_EQ(shown(w), std::vector<std::string>{"Brev 5"});
    close(w);
}

// The weekday beside the day: Monday 1 January 2007, Saturday the 6th, Sunday the 7th.
TEST_F(IncomingList, TheWeekdayFollowsTheDay) {
    auto w = open();
    ASSERT_TRUE(w.ok());
    EXPECT_EQ(trimmed(w.shown(w.findKind(ControlKind::Entry, 2))), rv::weekdayName(rv::today()));
    for (const auto& [day, name] : {std::pair{1, "Mandag"}, std::pair{6, "Lørdag"}, std::pair{7, "Søndag"}}) {
        calendarDay = rv::makeDate(day, 1, 2007);
        w.press(buttonWithTip(w, "Velg dato"));
        EXPECT_EQ(trimmed(w.shown(w.findKind(ControlKind::Entry, 2))), name);
    }
    close(w);
}

// "Alle", "Egne" (the user's) and "For én ansvarlig": the person chosen, none chosen those without.
TEST_F(IncomingList, ThePersonOptionNarrowsTheDay) {
    const int32_t today = rv::today();
    office.incoming(5, today, 20);
    office.incoming(6, today, 12);
    office.incoming(7, today, 0);
    auto w = open();
    ASSERT_TRUE(w.ok());
    rv::ui::DropList* persons = static_cast<rv::ui::DropList*>(w.findKind(ControlKind::DropList));
    EXPECT_FALSE(w.enabled(persons));
    EXPECT_EQ(shown(w), (std::vector<std::string>{"Brev 7", "Brev 6", "Brev 5"}));
    w.choose("Egne");
    EXPECT_EQ(shown(w), std::vector<std::string>{"Brev 6"});
    w.choose("For én ansvarlig");
    EXPECT_TRUE(w.enabled(persons));
    EXPECT_EQ(shown(w), std::vector<std::string>{"Brev 7"});
    w.chooseRow(persons, 2);  // by short name: KN, OH
    EXPECT_EQ(shown(w), std::vector<std::string>{"Brev 5"});
    w.choose("Alle");
    EXPECT_EQ(shown(w).size(), 3u);
    close(w);
}

// "Vis dok." only on a document with a file, which it opens and logs; the import starts the draft
// list on a thread of its own.
TEST_F(IncomingList, TheFileIsOpenedAndTheImportStartedOnItsOwnThread) {
    const int32_t today = rv::today();
    const std::string file = office.path("brev.pdf");
    std::ofstream(file) << "PDF";
    office.incoming(5, today, 20, 0, file);
    office.incoming(6, today, 20);
    auto w = open();
    ASSERT_TRUE(w.ok());
    EXPECT_FALSE(w.enabled("&Vis dok.")) << "document 6, without a file";
    w.chooseRow(listOf(w), 2);
    ASSERT_TRUE(w.enabled("&Vis dok."));
    w.press("&Vis dok.");
    EXPECT_EQ(office.started(), (std::vector<std::string>{"1", file}));
    EXPECT_EQ(openingsLogged.load(), 1);
    w.press(buttonWithTip(w, "Import dokument"));
    r.settle();
    EXPECT_NE(importThread.load(), 0);
    EXPECT_NE(importThread.load(), w.get()->thread());
    close(w);
}

// Two lists open at once: the second opens on today while the first stays on its own day, and each
// one's new document takes that list's day.
TEST_F(IncomingList, TwoListsKeepTheirOwnDays) {
    const int32_t today = rv::today(), before = today - 2;
    auto first = open();
    ASSERT_TRUE(first.ok());
    calendarDay = before;
    first.press(buttonWithTip(first, "Velg dato"));
    auto newIn = [&](Robot::WindowRef& list) {
        list.key(listOf(list), key::Insert);
        auto f = r.window("Ny");
        const std::string day = f.ok() ? trimmed(f.shown("Mottatt dato:")) : "<none>";
        if (f.ok()) f.press("Avbryt");
        r.settle();
        return day;
    };
    // While the first list's form is open, the list found by its title is the second.
    first.key(listOf(first), key::Insert);
    auto firstForm = r.window("Ny");
    ASSERT_TRUE(firstForm.ok());
    r.start(TBL_INNGDOK);
    auto second = r.window("Inngående dokumenter");
    ASSERT_TRUE(second.ok());
    ASSERT_NE(second.get(), first.get());
    firstForm.press("Avbryt");
    r.settle();
    EXPECT_EQ(trimmed(second.shown("Mottatt:")), rv::format(rv::Dec(today), "@d6.B"));
    EXPECT_EQ(trimmed(first.shown("Mottatt:")), rv::format(rv::Dec(before), "@d6.B"));
    EXPECT_EQ(newIn(second), rv::format(rv::Dec(today), "@d6.B"));
    EXPECT_EQ(newIn(first), rv::format(rv::Dec(before), "@d6.B"));
    close(second);
    close(first);
}

}  // namespace
}  // namespace rvdocuments::testing
