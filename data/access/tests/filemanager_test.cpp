/*
 * Exercises the file managers that a thread gets when it sets the access layer up: look-up by
 * table, opening, fetching, inserting and falling back when access is refused. A test that needs
 * rows stores them with add in a fresh DataFolder, runs a body inside runWithLayer and compares
 * the messages that come back from it. Record buffers such as KUN belong to the thread, so codes
 * and field values are copied into locals inside the body. A key field is assigned before a fetch,
 * and the same buffer holds the outcome afterwards.
 */
#include "data/access/filemanager.h"

#include <chrono>
#include <thread>

#include "data/access/tests/access_fixture.h"
#include "runtime/base/errors.h"

namespace rvaccess {
namespace {

using namespace rvdb;
using namespace rvaccess::testing;

TEST(AccessLayer, EachProgramHasItsTablesAndEveryOneHasManagers) {
    const struct {
        Program program;
        size_t tables;
    } cases[] = {{Program::Admin, 95}, {Program::Rapp, 82},     {Program::Rvtm, 87},
                 {Program::Xmitmail, 79}, {Program::Recvmail, 79}, {Program::Rvfind, 76}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.program));
        EXPECT_EQ(programTables(c.program).size(), c.tables);
        size_t managed = 0;
        runWithLayer(
            [&] {
                // A table counts only when both managers exist and the file manager is
                // initialised, so a gap shows as a shortfall, such as 94 against Admin's 95. A
                // program that gains or loses a table needs its number in cases changed too.
                for (const char* label : programTables(c.program))
                    if (fileManager(label) && relationManager(label) && fileManager(label)->initialised()) ++managed;
            },
            c.program);
        EXPECT_EQ(managed, c.tables);
    }
}

TEST(AccessLayer, AfterTheTearDownTheReferencesAreEmptyAndANewThreadHasItsOwnSet) {
    FileManager* first = nullptr;
    bool emptyAfter = false;
    runWithLayer([&] {
        first = fileManager(KUNKART);
        // The layer is torn down while the body still runs, so the look-ups below are made on the
        // thread that owned the managers. They must give null rather than a pointer to a manager
        // that is gone.
        AccessLayerKill();
        emptyAfter = !fileManager(KUNKART) && !relationManager(KUNKART);
    });
    EXPECT_TRUE(emptyAfter);
    EXPECT_EQ(fileManager(KUNKART), nullptr);  // this thread never set the layer up
    DataFolder data;
    add(KUNKART, [] { KUN.KUNDENUMMER = 1; });
    add(KUNKART, [] { KUN.KUNDENUMMER = 2; });
    std::vector<long> current;
    runWithLayer([&] {
        ASSERT_EQ(fm(KUNKART).open(), 0);
        fetch(KUNKART, KUN.KUNDENR_KEY, [] { KUN.KUNDENUMMER = 1; });
        // The inner thread needs its own AccessLayerInit before it can use fm, and it ends in the
        // reverse order: the table is closed, then the layer, then the thread's storage.
        std::thread other([&] {
            AccessLayerInit();
            EXPECT_NE(fileManager(KUNKART), fileManager(Objekt));
            fm(KUNKART).open();
            fetch(KUNKART, KUN.KUNDENR_KEY, [] { KUN.KUNDENUMMER = 2; });
            current.push_back(KUN.KUNDENUMMER);
            fm(KUNKART).close();
            AccessLayerKill();
            rv::storage::closeThreadStorage();
        });
        other.join();
        // Both threads fetched from the same table, yet this buffer still holds customer 1 after
        // the other thread read customer 2. The join fixes the order of the two entries and lets
        // both threads append to current without a lock.
        current.push_back(KUN.KUNDENUMMER);
        fm(KUNKART).close();
    });
    EXPECT_EQ(current, (std::vector<long>{2, 1}));
}

TEST(FileManagers, AFetchThatFindsNothingLeavesAClearedRecord) {
    DataFolder data;
    add(KUNKART, [] {
        KUN.KUNDENUMMER = 1;
        KUN.KUNDENAVN = "Berg AS";
    });
    runWithLayer([] {
        ASSERT_EQ(fm(KUNKART).open(), 0);
        KUN.KUNDENUMMER = 1;
        EXPECT_EQ(fm(KUNKART).fetch(KUN.KUNDENR_KEY), 0);
        EXPECT_EQ(KUN.KUNDENAVN.clip(), "Berg AS");
        KUN.KUNDENUMMER = 2;
        EXPECT_NE(fm(KUNKART).fetch(KUN.KUNDENR_KEY), 0);
        EXPECT_EQ(KUN.KUNDENAVN.clip(), "");
        // Clearing takes the key field as well: it went in as 2 and comes out as 0. A caller that
        // wants the number after a failed fetch has to keep its own copy.
        EXPECT_EQ(KUN.KUNDENUMMER, 0);
        for (int round = 0; round < 2; ++round) {  // the kept form alike, the second time from what it kept
            // The number has to be assigned again before the look-up, as the failed fetch above
            // left it 0.
            KUN.KUNDENUMMER = 1;
            EXPECT_EQ(fm(KUNKART).fetchKept(KUN.KUNDENR_KEY), 0);
            EXPECT_EQ(KUN.KUNDENAVN.clip(), "Berg AS");
            KUN.KUNDENUMMER = 2;
            EXPECT_NE(fm(KUNKART).fetchKept(KUN.KUNDENR_KEY), 0);
            EXPECT_EQ(KUN.KUNDENAVN.clip(), "");
        }
        fm(KUNKART).close();
    });
}

TEST(FileManagers, KeysCarryTheirDescriptionsAndMemosAreBoundByName) {
    runWithLayer([] {
        EXPECT_EQ(fm(MESBOX).keyDescription(MES.KEY_MESTeller), "Eter unikt nr melding");
        // Here the expected text is the key's own prefixed name, not a phrase as for the other
        // three keys. ADuplicateIsNamedByItsKeysDescription expects the same form, OBJ:IDKey, in a
        // message.
        EXPECT_EQ(fm(ArkLok).keyDescription(AOL.LokasjonKey), "AOL:LokasjonKey");
        EXPECT_EQ(fm(Oppdrag_Vis).keyDescription(OPP1.OPPARKIVNR_KEY), "Etter arkivnr");
        EXPECT_EQ(fm(KurTyp).keyDescription(KUT.NrKey), "Etter nr");
        EXPECT_EQ(fm(TRAKART).keys().size(), TRAKART.def().keys.size());
        for (const KeyEntry& k : fm(TRAKART).keys()) EXPECT_FALSE(k.autoInc);
        EXPECT_EQ(fm(Oppdrag_Vis).aliasedFile, fileManager(OPPDRAG));
        EXPECT_EQ(fm(KUNKART).create, true);
        EXPECT_EQ(fm(KUNKART).lockRecover, 10);
        for (const TableRef& t : {Objekt, Objekt_Vis, MailQ}) fm(t).open();
        EXPECT_EQ(fm(Objekt).boundMemos(), std::vector<std::string>{"OBJ:Notat"});
        EXPECT_TRUE(fm(Objekt_Vis).boundMemos().empty());
        EXPECT_EQ(fm(MailQ).boundMemos().size(), 10u);
        for (const TableRef& t : {Objekt, Objekt_Vis, MailQ}) fm(t).close();
    });
}

TEST(FileManagers, AMissingFileIsMadeOnFirstUseAndAnUnopenedTableIsRefused) {
    DataFolder data;
    std::vector<int> codes;
    // Starts as true so that the check for false can pass only if the body got as far as assigning
    // it.
    bool existsAfterOpen = true;
    auto shown = runWithLayer([&] {
        codes.push_back(fm(Journal).set());
        ASSERT_EQ(fm(Journal).open(), 0);
        // open() returns 0 but leaves the table closed on disk. The first access, the set() that
        // follows, is what opens it and makes the file.
        existsAfterOpen = Journal.isOpen();
        codes.push_back(fm(Journal).set());
        codes.push_back(fm(Journal).next());
        fm(Journal).close();
    });
    // The first set() comes before open(), is refused and gives the one message. The second makes
    // the file and returns 0, and next() then finds no record in the new, empty table.
    EXPECT_EQ(codes, (std::vector<int>{rv::err::FileNotOpen, 0, rv::err::RecordNotAvailable}));
    EXPECT_FALSE(existsAfterOpen);
    EXPECT_EQ(shown, (std::vector<Shown>{{"File Usage Error", "Attempt to use file (JOURNAL) before it was opened"}}));
    EXPECT_TRUE(rv::storage::tableExists("JOURNAL"));
}

// Another station's transaction that lasts longer than the create may wait: told as a transaction
// that could not be framed (not as a failed creation), the lock's code returned, nothing halts.
TEST(FileManagers, AFileThatAnotherStationsTransactionKeepsFromBeingMadeIsToldAsALock) {
    DataFolder data;
    opened(KUNKART);
    rv::storage::testing::Child writer([](rv::storage::testing::Child& self) {
        Table& t = opened(KUNKART);
        // The signal is sent after beginTransaction has returned, so once the parent reads 'w' the
        // transaction is in force. An 'x' stops the test at the parent's assertion.
        self.signalParent(rv::storage::beginTransaction({&t}) == 0 ? 'w' : 'x');
        self.waitForParent();
    });
    ASSERT_EQ(writer.waitForChild(), 'w');
    int code = 0;
    auto shown = runWithLayer(
        [&] {
            fm(Journal).open();
            // The code is taken here and not from open(), because making the file, and so meeting
            // the lock, is left to the first access.
            code = fm(Journal).set();
            fm(Journal).close();
        },
        Program::Admin, button::Ok, std::chrono::seconds(30));
    if (rv::storage::testing::onPostgres()) {
        // The server locks rows and a transaction claims only its own tables: another table is made
        // while the transaction over customers goes on.
        EXPECT_EQ(code, 0);
        EXPECT_TRUE(shown.empty());
        EXPECT_TRUE(rv::storage::tableExists("JOURNAL"));
        writer.signalChild();
        return;
    }
    EXPECT_EQ(code, rv::err::FileLocked);
    EXPECT_EQ(shown, (std::vector<Shown>{{"Transaction cancelled",
                                          "Error: (File Is Already Locked (32)) attempting to frame the transaction on JOURNAL."}}));
    EXPECT_FALSE(rv::storage::tableExists("JOURNAL"));
}

TEST(FileManagers, ADuplicateIsNamedByItsKeysDescription) {
    const struct {
        TableRef table;
        std::function<void()> fill;
        const char* description;
    } cases[] = {
        {MESBOX, [] { MES.MES_TELLER = 4; }, "Eter unikt nr melding"},
        {Objekt, [] { OBJ.ID = 4, OBJ.PERSON = "J"; }, "OBJ:IDKey"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table.def().label);
        DataFolder data;
        std::vector<int> codes;
        auto shown = runWithLayer([&] {
            FileManager& f = fm(c.table);
            ASSERT_EQ(f.open(), 0);
            for (int i = 0; i < 2; ++i) {
                // fill() comes after priming so that the number 4 stands whatever priming put in
                // the record; both rounds then carry the same key.
                f.primeRecord();
                c.fill();
                codes.push_back(i == 0 ? f.insert() : f.tryInsert());
            }
            // Three attempts with one key give 0, DuplicateKey, DuplicateKey but a single message:
            // tryInsert() returns the code silently, while insert() also tells the user.
            codes.push_back(f.insert());
            f.close();
        });
        EXPECT_EQ(codes, (std::vector<int>{0, rv::err::DuplicateKey, rv::err::DuplicateKey}));
        EXPECT_EQ(shown, (std::vector<Shown>{{"Duplikatfeil", std::string("Opprettelse av denne posten medfører et "
                                                                          "duplikat i nøkkelen: ") + c.description}}));
    }
}

// Stands for a driver that refuses access: `refusals` tells what each open gives before the
// storage layer's own open is used.
std::vector<int> gRefusals;
// The mode of each attempt in order, refused ones included, which shows both the retries and the
// change of mode.
std::vector<int> gModes;
// Takes one code from the front of gRefusals per call and fails with it. Once the list is empty,
// calls reach the real open, so {5} means one refusal followed by a normal open.
int refusingOpen(rv::storage::Table& t, int mode) {
    gModes.push_back(mode);
    if (gRefusals.empty()) return t.open(mode);
    const int rc = gRefusals.front();
    gRefusals.erase(gRefusals.begin());
    return rv::failWith(rc, t.def().label);
}

// With {5, 5} the attempts at 0x42 and its retry are refused, "Access Denied" is shown and 0x40
// succeeds. With four refusals 0x40 is retried as well, and the last code, 5, is the result.
TEST(FileManagers, RefusedAccessFallsBackToReadingOrFails) {
    const struct {
        const char* name;
        std::vector<int> refusals;
        int result;
        std::vector<int> modes;
        std::vector<std::string> titles;
    } cases[] = {
        {"write access refused: read only after message 2", {5, 5}, 0, {0x42, 0x42, 0x40}, {"Access Denied"}},
        {"refused even for reading: message 26, closed", {5, 5, 5, 5}, 5, {0x42, 0x42, 0x40, 0x40},
         {"Access Denied", "Feil ved filtilgang"}},
        {"a refusal that the retry overcomes", {5}, 0, {0x42, 0x42}, {}},
        {"keys to rebuild: message 30, rebuilt, opened", {46}, 0, {0x42, 0x42}, {"Invalid Key"}},
        {"another error: message 26", {47}, 47, {0x42}, {"Feil ved filtilgang"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DataFolder data;
        add(KUNKART, [] { KUN.KUNDENUMMER = 1; });
        KUNKART.close();
        gRefusals = c.refusals;
        gModes.clear();
        // Installed after add() has stored its row, so that storing it uses up no refusals and
        // leaves no entry in gModes.
        setDiskOpenerForTesting(&refusingOpen);
        int rc = -1, uses = -1;
        bool open = false;
        auto shown = runWithLayer([&] {
            ASSERT_EQ(fm(KUNKART).open(), 0);
            rc = fm(KUNKART).openOnDisk();
            open = KUNKART.isOpen();
            // The count comes from open(), not from the disk: it stays 1 even where openOnDisk()
            // fails, so the caller still owes one close().
            uses = fm(KUNKART).useCount();
            fm(KUNKART).close();
        });
        // The hook is global. Left in place, it would send the opens of later tests through
        // refusingOpen.
        setDiskOpenerForTesting(nullptr);
        EXPECT_EQ(rc, c.result);
        EXPECT_EQ(open, c.result == 0);
        EXPECT_EQ(uses, 1);
        EXPECT_EQ(gModes, c.modes);
        std::vector<std::string> titles;
        for (const Shown& s : shown) titles.push_back(s.title);
        EXPECT_EQ(titles, c.titles);
    }
}

}  // namespace
}  // namespace rvaccess
