// The copy of a document, on a real archive folder: its start values and lists; the copy's name in
// the half-year folder by the naming mode (the prefix kept as typed unless an "ø" is among it), its
// file a copy of the source's and its record the copy's fields, logged as opened; OK's checks in
// order; a typed customer's assignment list; an assignment not the customer's refused; a failed
// copy or add leaving neither record nor file; a process killed at any step of the copy leaving
// both or neither once the next start is done; a source without a file; the recipient, the sender
// and the active rule.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "core/frame/tests/office.h"
#include "core/lookups/ini_keys.h"
#include "core/lookups/naming.h"
#include "core/lookups/tests/new_files_check.h"
#include "core/templates/templates.h"
#include "core/templates/tests/templates_office.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/faults.h"
#include "runtime/base/paths.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/base/tests/stand_in.h"
#include "runtime/storage/database.h"
#include "runtime/storage/testing/broken_tables.h"
#include "runtime/ui/headless.h"
#include "runtime/ui/tests/answers.h"

namespace rvtemplates::testing {
namespace {

using namespace rvdb;
using rv::ui::ControlKind;
using rv::ui::Robot;
using rvframe::testing::addRow;
using V = std::vector<std::string>;
namespace fs = std::filesystem;

const std::string kTitle = "Kopier dokument";

// Kari (12) and Per (14) active, Ola (20) not; the customers 100 ("østfold") and 200 ("Bra Bygg")
// with their assignments; two archive codes; the document 41 of 100's assignment 1234 with a file,
// a recipient and a sender, 42 without a file whose responsible is Ola, 43 whose assignment is
// another customer's.
class CopyOffice : public rvframe::testing::Office {
public:
    CopyOffice() {
        GLO.LogAns = 12;
        GLO.ReadOnly = 0;
        GLO.Bekunde = "&Klienter";
        GLO.Beoppdrag = "&Saker";
        GLO.Bearkiv = "Arkivkoder";
        archive_ = path("Dok") + "/";
        fs::create_directories(archive_);
        GLOP.F.FILMAPPE = archive_;
        for (auto [nr, name, shortName, active] : {std::tuple{12L, "Kari Nordmann", "KARI", "A"},
                                                   std::tuple{14L, "Per Hansen", "PER", "A"},
                                                   std::tuple{20L, "Ola Olsen", "OLA", "P"}})
            addRow(ANSKART, [&] {
                ANS.ANSATTNR = nr;
                ANS.ANSATTNAVN = name;
                ANS.ANSKORTNVN = shortName;
                ANS.ANSAKTIV = active;
            });
        for (auto [nr, name, sort] : {std::tuple{100L, "Østfold Bygg AS", "østfold"}, std::tuple{200L, "Bra Bygg AS", "Bra Bygg"}})
            addRow(KUNKART, [&] {
                KUN.KUNDENUMMER = nr;
                KUN.KUNDENAVN = name;
                KUN.KUNDESORT = sort;
            });
        struct Assignment {
            long nr, customer;
            const char* text;
            const char* status;
            long end;
        };
        for (const Assignment& a : {Assignment{1234, 100, "Årsoppgjør", "A", 80200}, Assignment{1240, 100, "Rådgivning", "A", 80100},
                                    Assignment{1300, 100, "Avsluttet", "P", 80000}, Assignment{5000, 200, "Revisjon", "A", 80000}})
            addRow(OPPDRAG, [&] {
                OPP.OPPDRAGNR = rv::Dec(a.nr);
                OPP.OPPDRKND = a.customer;
                OPP.OPPDRAGTXT = a.text;
                OPP.OPPSTATUS = a.status;
                OPP.OPPSLUTT = a.end;
            });
        for (auto [nr, text] : {std::pair{"10", "Brev"}, std::pair{"20", "Notater"}})
            addRow(Kategori, [&] {
                KAT.NUMMER = nr;
                KAT.BESKRIVELSE = text;
            });
        source_ = path("brev.docx");
        std::ofstream(source_, std::ios::binary) << "PK innhold";
        document(41, 100, 1234, 12, source_);
        document(42, 100, 1234, 20, "");
        document(43, 100, 5000, 12, source_);
    }
    void document(long counter, long customer, long assignment, long responsible, const std::string& file) {
        addRow(DOKFIL, [&] {
            DOK.TELLER = counter;
            DOK.DOKNR = 7;
            DOK.BESKRIVELSE = "Årsbrev";
            DOK.KUNDE = customer;
            DOK.OPPDRAG = rv::Dec(assignment);
            DOK.ANSATT = responsible;
            DOK.KATEGORI = "20";
            DOK.FILNAVN = file;
            DOK.DATO = 80000;
            DOK.PROG = "Word";
            DOK.M_OBJ_ID = rv::Dec(7);
            DOK.M_TYPE = "KU";
            DOK.M_TYPE_ID = 100;
            DOK.MOTTAKER = "Østfold Bygg AS";
            DOK.A_OBJ_ID = rv::Dec(8);
            DOK.A_TYPE = "AO";
            DOK.A_TYPE_ID = 8;
            DOK.AVSENDER = "Kari Nordmann";
            DOK.FRISTDATOOLD = 79000;
            DOK.UTFORTAV = 14;
            DOK.DATOUTFORT = 79500;
            DOK.DOKUMENT_KODE = "U";
            DOK.DOK_TYPE = "M";
        });
    }
    // The records of the register other than the three sources, each as `row` gives it.
    std::vector<std::string> copies(const std::function<std::string()>& row) {
        std::vector<std::string> out;
        rvframe::testing::eachRecord(DOKFIL, DOKFIL_Fields::KeyTeller, [&] {
            if (rv::Dec(DOK.TELLER) > rv::Dec(43)) out.push_back(row());
        });
        return out;
    }
    std::string folder() const { return archive_ + rvdocuments::halfYear(rv::today()); }
    // The files of the half-year folder (none when it is not there).
    V archived() const {
        V out;
        if (fs::exists(folder()))
            for (const auto& e : fs::directory_iterator(folder())) out.push_back(e.path().filename().string());
        return out;
    }
    const std::string& source() const { return source_; }
    void refuseDocuments() {
        rv::storage::Database* db = rv::storage::Database::forFolder(rv::folderOf(systemIni()), false);
        ASSERT_TRUE(db);
        ASSERT_TRUE(rv::storage::testing::refuseWrites(*db, "DOKFIL"));
    }

private:
    std::string archive_, source_;
};

// SELECTKUNDE choosing `chosen` (0: cancelled) and SET_DOKOPEN noting the counter in the buffer.
struct StandIns {
    long chosen = 0;
    int lookups = 0;
    V logged;
    rv::testing::StandIn select{"SELECTKUNDE", [this] {
                                    ++lookups;
                                    if (chosen == 0) {
                                        GlobalResponse = 2;
                                        return;
                                    }
                                    KUN.KUNDENUMMER = chosen;
                                    GlobalResponse = 1;
                                }};
    rv::testing::StandIn log{"SET_DOKOPEN", [this] { logged.push_back(rv::Dec(DOK.TELLER).toString()); }};
};

// Starts the window on the document; `left` gets GLO:TMP_ID as the window leaves it.
Robot::WindowRef open(Robot& r, long counter, long* left = nullptr) {
    r.start([counter, left] {
        GLO.TMP_ID = rv::Dec(counter);
        KOPIERDOK_WIN();
        if (left) *left = static_cast<long>(rv::Dec(GLO.TMP_ID).toInt());
    });
    return r.window(kTitle);
}

// Every message box the window shows now, each answered in turn.
std::vector<rv::ui::testing::Told> answers(Robot& r) {
    std::vector<rv::ui::testing::Told> told;
    r.settle();
    while (r.messagePending()) {
        auto m = r.nextMessage();
        if (!m.ok()) break;
        told.push_back({m.caption(), m.text()});
        m.answer(rv::ui::button::Ok);
    }
    return told;
}

// The drop list's shown rows (first cells).
V rowsOf(const Robot::WindowRef& w, const char* prompt) {
    rv::RuntimeLock::Hold lock;
    V out;
    for (const rv::ui::DropRow& row : static_cast<rv::ui::DropList*>(w.find(prompt))->rows()) out.push_back(row.columns.at(0));
    return out;
}

bool focusedOn(const Robot::WindowRef& w, const char* prompt) {
    rv::RuntimeLock::Hold lock;
    return w.get()->focus() == w.find(prompt);
}

std::string trimmed(std::string s) {
    s.erase(0, s.find_first_not_of(' '));
    return s;
}

TEST(CopyDocument, StartsFromTheSourceWithItsListsAndClearsTheCounterHandedOver) {
    CopyOffice office;
    StandIns stand;
    rvlookup::writeKey(rvlookup::empkey::Aktiv_UtDok, "1");
    Robot r;
    long left = -1;
    Robot::WindowRef w = open(r, 41, &left);
    ASSERT_TRUE(w.ok());
    EXPECT_EQ(w.shown("Dokinfo:"), "Kopi av Årsbrev");
    EXPECT_EQ(w.shown("Kopier mottaker"), "1");
    EXPECT_EQ(trimmed(w.shown("Klienter:")), "100");
    EXPECT_EQ(w.shown(w.findKind(ControlKind::Entry, 2)), "Østfold Bygg AS");
    EXPECT_EQ(rowsOf(w, "Saker:"), (V{"Rådgivning", "Årsoppgjør"}));  // active ones by end date
    EXPECT_EQ(w.shown("Saker:"), "Årsoppgjør");
    EXPECT_EQ(w.shown("Dato:"), rv::format(rv::Dec(rv::today()), "@d6.B"));
    EXPECT_EQ(w.shown("Aktivt dokument"), "1");
    EXPECT_EQ(rowsOf(w, "Ansvarlig:"), (V{"Kari Nordmann", "Per Hansen"}));
    EXPECT_EQ(w.shown("Ansvarlig:"), "Kari Nordmann");
    EXPECT_EQ(rowsOf(w, "Arkivkoder:"), (V{"Brev", "Notater"}));
    EXPECT_EQ(w.shown("Arkivkoder:"), "Notater");
    EXPECT_FALSE(w.enabled("Fristnotat:"));
    w.type("Fristdato:", "01.04.2024");
    EXPECT_TRUE(w.enabled("Fristnotat:"));
    EXPECT_TRUE(focusedOn(w, "Fristnotat:"));
    w.press("Avbryt");
    r.settle();
    EXPECT_TRUE(r.openWindows().empty());
    EXPECT_EQ(left, 0);
    EXPECT_TRUE(office.copies([] { return std::string(); }).empty());
    EXPECT_TRUE(stand.logged.empty());
}

// The examples of the naming: in March 2024 the folder 2024_1, then the prefix (the customer's,
// "ø" as O and the rest upper-cased, else as typed; or the assignment and "_"), the file id of the
// date and the clock, and the source's extension.
TEST(CopyDocument, TheCopyIsTheSourcesFileUnderANewNameAndARecordOfItsOwn) {
    const struct {
        const char* mode;
        long customer;   // 0: the source's
        const char* prefix;
    } cases[] = {{"", 0, "OST"}, {"O", 0, "1234_"}, {"", 200, "Bra"}, {"O", 200, "5000_"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.prefix);
        CopyOffice office;
        StandIns stand;
        rv::FixedNow now(rv::makeDate(15, 3, 2024), rv::makeClock(9, 30, 15));
        rvlookup::writeKey(rvlookup::syskey::DOK_DOK_Filename, c.mode);
        Robot r;
        Robot::WindowRef w = open(r, 41);
        ASSERT_TRUE(w.ok());
        if (c.customer) {
            w.type("Klienter:", std::to_string(c.customer));
            w.chooseRow(w.find("Saker:"), 1);
        }
        w.type("Dokinfo:", "Kopi til styret");
        w.press("OK");
        const auto told = answers(r);
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].text, "Dannet katalog " + office.folder() + ".");
        r.settle();
        EXPECT_TRUE(r.openWindows().empty());
        ASSERT_EQ(office.archived().size(), 1u);
        const std::string name = office.archived().front();
        EXPECT_TRUE(std::regex_match(name, std::regex(std::string(c.prefix) + "UCJJ50[A-Z]{2}\\.docx"))) << name;
        EXPECT_EQ(office.folder(), office.path("Dok") + "/2024_1");
        const std::string file = rv::joinPath(office.folder(), name);
        EXPECT_EQ(fileText(file), "PK innhold");
        const V copies = office.copies([] {
            return rv::Dec(DOK.TELLER).toString() + "|" + DOK.FILNAVN.clip() + "|" + DOK.BESKRIVELSE.clip() + "|" +
                   std::to_string(long(DOK.KUNDE)) + "|" + rv::Dec(DOK.OPPDRAG).toString() + "|" + std::to_string(long(DOK.DOKNR)) +
                   "|" + DOK.KATEGORI.clip() + "|" + std::to_string(long(DOK.ANSATT)) + "|" + DOK.DOK_TYPE.clip() + "|" +
                   DOK.DOKUMENT_KODE.clip() + "|" + DOK.PROG.clip() + "|" + rv::Dec(DOK.FRISTDATOOLD).toString() + "|" +
                   std::to_string(long(DOK.UTFORTAV)) + "|" + std::to_string(long(DOK.DATOUTFORT)) + "|" +
                   std::to_string(long(DOK.REGAV)) + "|" + std::to_string(long(DOK.REGDATO)) + "|" +
                   rv::Dec(DOK.DATO).toString();
        });
        ASSERT_EQ(copies.size(), 1u);
        const std::string counter = copies[0].substr(0, copies[0].find('|'));
        const long customer = c.customer ? c.customer : 100;
        const std::string assignment = c.customer ? "5000" : "1234";
        const std::string today = std::to_string(rv::makeDate(15, 3, 2024));
        EXPECT_EQ(copies[0], counter + "|" + file + "|Kopi til styret|" + std::to_string(customer) + "|" + assignment +
                                 "|0|20|12|K|U||0|0|0|12|" + today + "|" + today);
        EXPECT_EQ(counter.size(), 15u);
        EXPECT_EQ(stand.logged, V{counter});
        // The source is as it was.
        EXPECT_EQ(fileText(office.source()), "PK innhold");
        ASSERT_TRUE(rvframe::testing::storedRecord(DOKFIL, DOKFIL_Fields::KeyTeller, [] { DOK.TELLER = 41; }));
        EXPECT_EQ(DOK.BESKRIVELSE.clip(), "Årsbrev");
        EXPECT_EQ(DOK.FILNAVN.clip(), office.source());
    }
}

// OK's checks in order, each with the focus in its field and the window left open; an assignment
// not the customer's is refused too. After each the value is mended and OK copies.
TEST(CopyDocument, OKChecksInOrderAndRefusesAnAssignmentOfAnotherCustomer) {
    const struct {
        long source;
        std::function<void(Robot::WindowRef&, StandIns&)> spoil, mend;
        const char* text;
        const char* focus;
    } cases[] = {
        {41, [](Robot::WindowRef& w, StandIns&) { w.type("Dokinfo:", ""); }, [](Robot::WindowRef& w, StandIns&) { w.type("Dokinfo:", "Kopi"); },
         "Dokinfo må fylles ut", "Dokinfo:"},
        {41, [](Robot::WindowRef& w, StandIns&) { w.type("Klienter:", "0"); },
         [](Robot::WindowRef& w, StandIns&) {
             w.type("Klienter:", "100");
             w.chooseRow(w.find("Saker:"), 2);
         },
         "Klienter må fylles ut", "Klienter:"},
        {41, [](Robot::WindowRef& w, StandIns&) { w.press("..."); },  // the lookup cancelled: no assignment
         [](Robot::WindowRef& w, StandIns&) { w.chooseRow(w.find("Saker:"), 1); }, "Saker må fylles ut", "Saker:"},
        {42, [](Robot::WindowRef&, StandIns&) {},  // Ola is not active
         [](Robot::WindowRef& w, StandIns&) { w.chooseRow(w.find("Ansvarlig:"), 2); }, "Ansvarlig må fylles ut", "Ansvarlig:"},
        {41, [](Robot::WindowRef& w, StandIns&) { w.type("Dato:", ""); },
         [](Robot::WindowRef& w, StandIns&) { w.type("Dato:", "15.03.2024"); }, "Dato må fylles ut", "Dato:"},
        {43, [](Robot::WindowRef&, StandIns&) {},  // 5000 is customer 200's
         [](Robot::WindowRef& w, StandIns&) { w.chooseRow(w.find("Saker:"), 1); }, "Saker 5000 hører ikke til Klienter 100", "Saker:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CopyOffice office;
        StandIns stand;
        Robot r;
        Robot::WindowRef w = open(r, c.source);
        ASSERT_TRUE(w.ok());
        c.spoil(w, stand);
        w.press("OK");
        EXPECT_EQ(answers(r), (std::vector<rv::ui::testing::Told>{{"MELDING", c.text}}));
        r.settle();
        EXPECT_EQ(r.openWindows(), V{kTitle});
        EXPECT_TRUE(focusedOn(w, c.focus));
        EXPECT_TRUE(office.copies([] { return std::string(); }).empty());
        c.mend(w, stand);
        w.press("OK");
        answers(r);
        r.settle();
        EXPECT_TRUE(r.openWindows().empty());
        EXPECT_EQ(office.copies([] { return std::string(); }).size(), 1u);
    }
}

// A typed customer: the list is that customer's, and an assignment of another customer is no
// longer chosen; the lookup button clears the assignment whoever is chosen.
TEST(CopyDocument, TheAssignmentListFollowsTheCustomer) {
    CopyOffice office;
    StandIns stand;
    Robot r;
    Robot::WindowRef w = open(r, 41);
    ASSERT_TRUE(w.ok());
    w.type("Klienter:", "200");
    EXPECT_EQ(rowsOf(w, "Saker:"), V{"Revisjon"});
    EXPECT_EQ(w.shown("Saker:"), "");
    EXPECT_EQ(w.shown(w.findKind(ControlKind::Entry, 2)), "Bra Bygg AS");
    w.type("Klienter:", "100");
    w.chooseRow(w.find("Saker:"), 2);
    w.type("Klienter:", "100");  // the same customer keeps its assignment
    EXPECT_EQ(w.shown("Saker:"), "Årsoppgjør");
    // A number no customer has opens the lookup; its choice is taken.
    stand.chosen = 200;
    w.type("Klienter:", "999");
    EXPECT_EQ(stand.lookups, 1);
    EXPECT_EQ(trimmed(w.shown("Klienter:")), "200");
    EXPECT_EQ(rowsOf(w, "Saker:"), V{"Revisjon"});
    w.chooseRow(w.find("Saker:"), 1);
    stand.chosen = 100;
    w.press("...");
    EXPECT_EQ(trimmed(w.shown("Klienter:")), "100");
    EXPECT_EQ(w.shown("Saker:"), "");
    EXPECT_EQ(rowsOf(w, "Saker:"), (V{"Rådgivning", "Årsoppgjør"}));
    EXPECT_TRUE(focusedOn(w, "Saker:"));
    w.press("Avbryt");
    r.settle();
}

// A name that cannot be reserved (the half-year folder cannot be made; the names taken in a
// thousand tries are the naming's own test), a copy that cannot be written, or a record that cannot
// be added: told, and neither record nor file is left.
TEST(CopyDocument, AFailedReservationCopyOrAddLeavesNoRecordAndNoFile) {
    const struct {
        std::function<void(CopyOffice&)> spoil;
        bool folderMade;
        const char* caption;
        const char* text;  // how the failure's message begins
    } cases[] = {
        {[](CopyOffice& o) { std::ofstream(o.folder()) << "x"; }, false, "MELDING",
         "Feil ved oppdrettelse av mappe/katalog, kontakt systemkonsulent"},
        {[](CopyOffice& o) { fs::remove(o.source()); }, true, "Advarsel", "Feil ved angivelse av filnavn. Kopiering ikke utført."},
        {[](CopyOffice& o) { o.refuseDocuments(); }, true, "Advarsel", "Kopien av dokumentet kunne ikke lagres"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CopyOffice office;
        StandIns stand;
        c.spoil(office);
        Robot r;
        Robot::WindowRef w = open(r, 41);
        ASSERT_TRUE(w.ok());
        w.press("OK");
        auto told = answers(r);
        if (c.folderMade) {
            ASSERT_FALSE(told.empty());
            EXPECT_EQ(told.front().text, "Dannet katalog " + office.folder() + ".");
            told.erase(told.begin());
        }
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].caption, c.caption);
        EXPECT_EQ(told[0].text.rfind(c.text, 0), 0u) << told[0].text;
        r.settle();
        EXPECT_TRUE(r.openWindows().empty());
        if (c.folderMade) {
            EXPECT_TRUE(office.archived().empty());
        }
        EXPECT_TRUE(office.copies([] { return std::string(); }).empty());
        EXPECT_TRUE(stand.logged.empty());
    }
}

// The copy killed in a process of its own at every step: the new file's note, the file, its bytes
// and their sync, its registration, the commit. After the next start the copy's record and its file
// are both there or neither is; OK again then makes the copy once.
TEST(CopyDocument, ACopyKilledAtAnyStepLeavesRecordAndFileOrNeither) {
    for (const char* point : {"newfile.note", "newfile.make", "newfile.write", "newfile.sync", "newfile.confirm", "storage.committed"}) {
        SCOPED_TRACE(point);
        CopyOffice office;
        StandIns stand;
        fs::create_directories(office.folder());  // nothing told of it
        EXPECT_TRUE(rvdocuments::testing::killedPressingOk(point, [&](Robot& r) {
            return open(r, 41);
        })) << "killed";

        EXPECT_EQ(rv::storage::finishPendingWrites(""), 0);  // the next start
        const auto files = [] { return DOK.FILNAVN.clip(); };
        V copies = office.copies(files);
        const bool done = !copies.empty();
        EXPECT_EQ(done, std::string(point) == "storage.committed");
        EXPECT_EQ(office.archived().size(), copies.size());
        if (!done) {
            Robot r;
            Robot::WindowRef w = open(r, 41);
            ASSERT_TRUE(w.ok());
            w.press("OK");
            EXPECT_TRUE(answers(r).empty());
            r.settle();
            copies = office.copies(files);
        }
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(office.archived(), V{fs::path(copies[0]).filename().string()});
        EXPECT_EQ(fileText(copies[0]), fileText(office.source()));
        rvdocuments::testing::expectNoTemporaryFiles(office.folder());
        rvdocuments::testing::expectSoundDatabase();
    }
}

TEST(CopyDocument, ASourceWithoutAFileGivesACopyWithoutOne) {
    CopyOffice office;
    StandIns stand;
    Robot r;
    Robot::WindowRef w = open(r, 42);
    ASSERT_TRUE(w.ok());
    w.chooseRow(w.find("Ansvarlig:"), 1);
    w.press("OK");
    EXPECT_TRUE(answers(r).empty());  // no folder made
    r.settle();
    EXPECT_TRUE(r.openWindows().empty());
    EXPECT_FALSE(fs::exists(office.folder()));
    const V copies = office.copies([] { return "[" + DOK.FILNAVN.clip() + "] " + std::to_string(long(DOK.ANSATT)); });
    EXPECT_EQ(copies, V{"[] 12"});
    EXPECT_EQ(stand.logged.size(), 1u);
}

// "Kopier mottaker" keeps the recipient or clears it; the sender is always cleared; the copy is
// active for the user when ticked or when it has a deadline.
TEST(CopyDocument, TheRecipientIsCopiedWhenAskedTheSenderNeverAndADeadlineMakesItActive) {
    const struct {
        bool recipient, active;
        const char* deadline;
        const char* expect;
    } cases[] = {
        {true, false, "", "7 KU 100 Østfold Bygg AS | 0    | 0 0 "},
        {false, false, "", "0    | 0    | 0 0 "},
        {false, false, "01.04.2024", "0    | 0    | 12 " },
        {true, true, "", "7 KU 100 Østfold Bygg AS | 0    | 12 0 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expect);
        CopyOffice office;
        StandIns stand;
        Robot r;
        Robot::WindowRef w = open(r, 41);
        ASSERT_TRUE(w.ok());
        w.tick("Kopier mottaker", c.recipient).tick("Aktivt dokument", c.active);
        if (*c.deadline) {
            w.type("Fristdato:", c.deadline);
            w.type("Fristnotat:", "Purr");
        }
        w.press("OK");
        answers(r);
        r.settle();
        const V copies = office.copies([] {
            return rv::Dec(DOK.M_OBJ_ID).toString() + " " + DOK.M_TYPE.clip() + " " +
                   (long(DOK.M_TYPE_ID) ? std::to_string(long(DOK.M_TYPE_ID)) : "") + " " + DOK.MOTTAKER.clip() + " | " +
                   rv::Dec(DOK.A_OBJ_ID).toString() + " " + DOK.A_TYPE.clip() + " " +
                   (long(DOK.A_TYPE_ID) ? std::to_string(long(DOK.A_TYPE_ID)) : "") + " " + DOK.AVSENDER.clip() + " | " +
                   std::to_string(long(DOK.AKTIV_ANSATT)) + " " +
                   (rv::Dec(DOK.FRISTDATO).isZero() ? "0 " : "") + DOK.NOTAT.clip();
        });
        const std::string expect = *c.deadline ? std::string(c.expect) + "Purr" : c.expect;
        EXPECT_EQ(copies, V{expect});
    }
}

TEST(CopyDocument, AReadOnlyUserIsToldAndNothingOpens) {
    CopyOffice office;
    GLO.ReadOnly = 1;
    Robot r;
    r.start([] {
        GLO.ReadOnly = 1;
        GLO.TMP_ID = rv::Dec(41);
        KOPIERDOK_WIN();
    });
    EXPECT_EQ(answers(r).size(), 1u);
    r.settle();
    EXPECT_TRUE(r.openWindows().empty());
    EXPECT_TRUE(office.copies([] { return std::string(); }).empty());
}

}  // namespace
}  // namespace rvtemplates::testing
