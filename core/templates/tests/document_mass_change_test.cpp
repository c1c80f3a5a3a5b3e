// The mass change of documents: the drive and folder steps as text (boundaries, other drives, UNC
// paths); the window's controls shown by their boxes, its eight checks in order, the rights; a run
// with every option (inactive with one notice less, the drive and folder steps, the archive code by
// year and person), an unchanged record not written, the counts told, the dated copy made and
// readable; a document another station changes during the run counted and left; a run killed half
// way leaving each batch whole, and the rerun finishing it.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "core/frame/session.h"
#include "core/frame/tests/office.h"
#include "core/templates/templates.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/faults.h"
#include "runtime/base/paths.h"
#include "runtime/storage/tests/test_tables.h"
#include "runtime/ui/headless.h"
#include "runtime/ui/tests/answers.h"

namespace rvtemplates::testing {
namespace {

using namespace rvdb;
using rv::ui::Robot;
using rv::ui::testing::answer;
using rv::ui::testing::Told;
using rvframe::testing::addRow;
namespace button = rv::ui::button;

TEST(DocumentMassChange, TheDriveStepChangesOnlyNamesOnTheFromDrive) {
    struct Case {
        const char* file;
        const char* expected;
    } cases[] = {
        {"F:\\A\\B.DOC", "G:\\A\\B.DOC"}, {"f:\\a\\b.doc", "G:\\a\\b.doc"}, {"F:/a/b.doc", "G:/a/b.doc"},
        {"\\\\SERVER\\F\\x.doc", "\\\\SERVER\\F\\x.doc"}, {"H:\\x.doc", "H:\\x.doc"}, {"/srv/f/x.doc", "/srv/f/x.doc"},
        {"F:", "F:"}, {"F:x.doc", "F:x.doc"}, {"FF:\\x", "FF:\\x"},
    };
    for (const Case& c : cases) EXPECT_EQ(changedDrive(c.file, 'F', 'G'), c.expected) << c.file;
}

TEST(DocumentMassChange, TheFolderStepMatchesOnlyOnAFolderBoundary) {
    struct Case {
        const char *file, *from, *to;
        std::optional<std::string> expected;
    } cases[] = {
        {"f:\\dok\\x.doc", "F:\\DOK", "G:\\ARKIV", "G:\\ARKIV\\x.doc"},
        {"F:\\DOKUMENTER\\y.doc", "F:\\DOK", "G:\\ARKIV", std::nullopt},
        {"F:\\DOK\\sub\\z.doc", "F:\\DOK\\", "G:\\ARKIV\\", "G:\\ARKIV\\sub\\z.doc"},
        {"F:/DOK/z.doc", "F:\\DOK", "G:\\ARKIV", "G:\\ARKIV\\z.doc"},
        {"F:\\DOK\\z.doc", "F:/dok/", "/srv/arkiv", "/srv/arkiv/z.doc"},
        {"G:\\DOK\\x.doc", "F:\\DOK", "G:\\ARKIV", std::nullopt},
        {"F:\\DOK", "F:\\DOK", "G:\\ARKIV", std::nullopt},
        {"\\\\server\\dok\\a.doc", "\\\\SERVER\\DOK", "\\\\NY\\DOK", "\\\\NY\\DOK\\a.doc"},
        {"\\\\SERVER\\DOKS\\a.doc", "\\\\SERVER\\DOK", "\\\\NY\\DOK", std::nullopt},
        {"F:\\Økonomi\\b.xls", "f:\\øKONOMI", "G:\\Ø", "G:\\Ø\\b.xls"},
    };
    for (const Case& c : cases) EXPECT_EQ(changedFolder(c.file, c.from, c.to), c.expected) << c.file << " " << c.from;
}

struct Doc {
    long counter, active, person;
    int year;
    const char *file, *code;
};

// Kari (12) logged in with the right to change system data; the archive codes "BRV" and "NOT";
// documents of Kari and Per (14) in two years, two notices of document 1 and one of document 3.
class MassOffice : public rvframe::testing::Office {
public:
    MassOffice() {
        GLO.LogAns = 12;
        GLO.ReadOnly = 0;
        GLO.Bearkiv = "Arkivkode";
        rvframe::TILGSYST = 1;
        target = path("ARKIV");
        rv::makeFolder(target);
        for (const char* code : {"BRV", "NOT"})
            addRow(Kategori, [&] { KAT.NUMMER = code; });
        const int year = rv::yearOf(rv::today());
        for (const Doc& d : {Doc{1, 12, 12, year, "F:\\DOK\\a.doc", "BRV"}, Doc{2, 14, 14, year, "f:\\dokumenter\\b.doc", "BRV"},
                             Doc{3, 12, 14, year - 1, "\\\\SERVER\\DOK\\c.doc", "BRV"}, Doc{4, 0, 12, year - 1, "H:\\d.doc", "NOT"},
                             Doc{5, 14, 12, year - 1, "F:\\DOK\\e.doc", "BRV"}})
            add(d);
        for (auto [id, doc] : {std::pair{1L, 1L}, std::pair{2L, 1L}, std::pair{3L, 3L}})
            addRow(MESBOX, [&] {
                MES.MES_TELLER = rv::Dec(id);
                MES.DOK_TELLER = rv::Dec(doc);
                MES.KORT_BESKJED = "Notis " + std::to_string(id);
            });
    }
    static void add(const Doc& d) {
        addRow(DOKFIL, [&] {
            DOK.TELLER = rv::Dec(d.counter);
            DOK.AKTIV_ANSATT = d.active;
            DOK.ANSATT = d.person;
            DOK.DATO = rv::Dec(rv::makeDate(15, 6, d.year));
            DOK.FILNAVN = d.file;
            DOK.KATEGORI = d.code;
        });
    }
    struct Stored {
        long counter, active;
        std::string file, code;
        int64_t version;
        bool operator==(const Stored&) const = default;
    };
    static std::vector<Stored> documents(const std::string& diskName = {}) {
        rvint::TableUse use{DOKFIL};
        rv::storage::Table& t = DOKFIL.table();
        std::vector<Stored> out;
        if (!diskName.empty()) {
            t.close();
            t.nameAs(diskName);
            if (t.open() != 0) {
                t.nameAs("");
                t.open();
                return out;
            }
        }
        t.set(DOKFIL_Fields::KeyTeller);
        while (t.next() == 0)
            out.push_back({static_cast<long>(rv::Dec(DOK.TELLER).toInt()), static_cast<long>(DOK.AKTIV_ANSATT), DOK.FILNAVN.clip(),
                           DOK.KATEGORI.clip(), t.rowVersion()});
        if (!diskName.empty()) {
            t.close();
            t.nameAs("");
            t.open();
        }
        return out;
    }
    static std::vector<long> notices() {
        std::vector<long> out;
        rvframe::testing::eachRecord(MESBOX, MESBOX_Fields::KEY_DOKTeller, [&] { out.push_back(static_cast<long>(rv::Dec(MES.DOK_TELLER).toInt())); });
        return out;
    }
    std::string target;
};

std::string today() {
    const int32_t d = rv::today();
    char date[16];
    std::snprintf(date, sizeof date, "%04d%02d%02d", rv::yearOf(d), rv::monthOf(d), rv::dayOf(d));
    return date;
}

TEST(DocumentMassChange, ReadOnlyUsersAndUsersWithoutTheSystemRightAreRefused) {
    MassOffice o;
    struct Case {
        int readOnly, right;
        Told told;
    } cases[] = {
        {1, 1, {"MELDING", " Du kan benytte Revikon til oppslag, men ikke til å opprette eller endre poster."}},
        {0, 0, {"ADVARSEL", "Du har ikke tilgang til å endre systemopplysninger"}},
    };
    for (const Case& c : cases) {
        GLO.ReadOnly = c.readOnly;
        rvframe::TILGSYST = c.right;
        Robot r;
        r.start(ENDREDOKWIN);
        EXPECT_EQ(answer(r, {button::Ok}), (std::vector<Told>{c.told}));
        r.settle();
        EXPECT_TRUE(r.openWindows().empty());
    }
    EXPECT_EQ(MassOffice::documents().size(), 5u);
}

// The options' controls show with their boxes; the eight checks in order, each keeping the window;
// then the copy offered (declined here) and the question, whose "&Nei" closes without change.
TEST(DocumentMassChange, TheEightChecksComeInOrderAndNoChangesNothing) {
    MassOffice o;
    const auto before = MassOffice::documents();
    Robot r;
    r.start(ENDREDOKWIN);
    auto w = r.window("Masseendring dokumenter");
    ASSERT_TRUE(w.ok()) << r.lastError();
    EXPECT_FALSE(w.visible("Fra mappe:"));
    EXPECT_FALSE(w.visible("Endre for år:"));
    w.tick("Endre disk/nettverksstasjon i filnavn", true);
    w.tick("Endre mappe i filnavn", true);
    w.tick("Endre Arkivkode", true);
    EXPECT_TRUE(w.visible("Fra mappe:"));
    EXPECT_TRUE(w.visible("Endre for år:"));
    const auto trimmed = [](std::string s) { return s.erase(0, s.find_first_not_of(' ')); };
    EXPECT_EQ(trimmed(w.shown("Endre for år:")), std::to_string(rv::yearOf(rv::today())));
    EXPECT_EQ(trimmed(w.shown("Endre for person:")), "12");
    const auto tryStart = [&](const std::string& expected) {
        w.press("Start");
        EXPECT_EQ(answer(r, {button::Ok}), (std::vector<Told>{{"MELDING", expected}}));
        EXPECT_TRUE(r.window("Masseendring dokumenter").ok());
    };
    tryStart(" Nettverksstasjon/disk Fra er ikke angitt.");
    w.chooseRow(w.find("Endre fra"), 4);  // F
    tryStart(" Nettverksstasjon/disk Til er ikke angitt.");
    w.chooseRow(w.find("til"), 5);  // G
    tryStart("Arkivkode Fra er ikke angitt.");
    w.type("Endre fra:", "BRV");
    tryStart("Arkivkode Til er ikke angitt.");
    w.type("Endre til:", "XYZ");
    tryStart("Arkivkode Til er ikke gyldig.");
    w.type("Endre til:", "NOT");
    tryStart(" Mappe Fra er ikke angitt.");
    w.type("Fra mappe:", "F:\\DOK");
    tryStart(" Mappe Til er ikke angitt.");
    w.type("Til mappe:", o.target + "/mangler");
    tryStart(" Mappe Til finnes ikke.");
    w.tick("Endre mappe i filnavn", false);
    EXPECT_FALSE(w.visible("Fra mappe:"));
    w.tick("Endre mappe i filnavn", true);
    EXPECT_EQ(w.shown("Fra mappe:"), "F:\\DOK") << "the values stay while hidden";
    w.type("Til mappe:", o.target);
    w.press("Start");
    EXPECT_EQ(answer(r, {button::No, button::No}),
              (std::vector<Told>{{"MELDING", " Ta en kopi av dokumentregisteret (DOKFIL og MESBOX) før endringen?"},
                                 {"ADVARSEL", " Denne prosessen kan ikke reverseres.| Skal alle dokumenter endres permanent?"}}));
    r.settle();
    EXPECT_TRUE(r.openWindows().empty());
    EXPECT_EQ(MassOffice::documents(), before);
    EXPECT_FALSE(rv::storage::tableExists("DOKFIL" + today()));
}

// Every option at once: the copy first (whole, readable, a second one the same day beside it),
// then the run: no document active, one notice less for each that had one, the drive step before
// the folder step, the archive code of this year's documents of Kari only; document 4, which no
// step changes, not written; the counts told.
TEST(DocumentMassChange, ARunWithEveryOptionChangesWhatItShouldAndTellsTheCounts) {
    MassOffice o;
    const auto before = MassOffice::documents();
    const std::string to = o.target;
    for (int round = 1; round <= 2; ++round) {
        Robot r;
        r.start(ENDREDOKWIN);
        auto w = r.window("Masseendring dokumenter");
        ASSERT_TRUE(w.ok()) << r.lastError();
        if (round == 2) {
            w.press("Start");
            EXPECT_EQ(answer(r, {button::Yes, button::Ok, button::No}).at(1),
                      (Told{"MELDING", " Kopi er tatt: DOKFIL" + today() + "_2 og MESBOX" + today() + "_2."}));
            break;
        }
        w.tick("Endre alle aktive dokumenter til ikke aktive", true);
        w.tick("Endre disk/nettverksstasjon i filnavn", true);
        w.chooseRow(w.find("Endre fra"), 4);  // F
        w.chooseRow(w.find("til"), 5);        // G
        w.tick("Endre mappe i filnavn", true);
        w.type("Fra mappe:", "G:\\DOK");
        w.type("Til mappe:", to);
        w.tick("Endre Arkivkode", true);
        w.type("Endre fra:", "BRV");
        w.type("Endre til:", "NOT");
        w.press("Start");
        const auto told = answer(r, {button::Yes, button::Ok, button::Yes, button::Ok});
        ASSERT_EQ(told.size(), 4u);
        EXPECT_EQ(told[1], (Told{"MELDING", " Kopi er tatt: DOKFIL" + today() + " og MESBOX" + today() + "."}));
        EXPECT_EQ(told[3], (Told{"Melding", " Alle dokumenter er ferdig endret.|4 dokumenter endret, 1 ikke endret."}));
        r.settle();
        EXPECT_TRUE(r.openWindows().empty());
    }
    const auto after = MassOffice::documents();
    ASSERT_EQ(after.size(), 5u);
    const std::string sep = "/";
    const std::vector<std::pair<std::string, std::string>> expected = {
        {to + sep + "a.doc", "NOT"}, {"G:\\dokumenter\\b.doc", "BRV"}, {"\\\\SERVER\\DOK\\c.doc", "BRV"}, {"H:\\d.doc", "NOT"},
        {to + sep + "e.doc", "BRV"}};
    for (size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].active, 0) << i;
        EXPECT_EQ(after[i].file, expected[i].first) << i;
        EXPECT_EQ(after[i].code, expected[i].second) << i;
    }
    EXPECT_EQ(after[3].version, before[3].version) << "an unchanged record is not written";
    EXPECT_EQ(MassOffice::notices(), (std::vector<long>{1})) << "one notice less for documents 1 and 3";
    // The copy is the register as it was, readable as DOKFIL is.
    auto copied = MassOffice::documents("DOKFIL" + today());
    ASSERT_EQ(copied.size(), before.size());
    for (size_t i = 0; i < copied.size(); ++i) {
        EXPECT_EQ(copied[i].file, before[i].file);
        EXPECT_EQ(copied[i].active, before[i].active);
    }
    EXPECT_TRUE(rv::storage::tableExists("MESBOX" + today()));
    EXPECT_TRUE(rv::storage::tableExists("DOKFIL" + today() + "_2"));
}

// Another station changes document 2 after the run has read the register: its change is kept, the
// document is not changed by the run and is named; the others are changed.
TEST(DocumentMassChange, ADocumentChangedByAnotherStationDuringTheRunIsCountedAndLeft) {
    MassOffice o;
    rv::storage::closeThreadStorage();
    rv::storage::testing::Child station(
        [](rv::storage::testing::Child& self) {
            self.waitForParent();
            int rc;
            {
                rvint::TableUse use{DOKFIL};
                DOKFIL.table().clearRecord();
                DOK.TELLER = rv::Dec(2);
                rc = DOKFIL.table().get(DOKFIL_Fields::KeyTeller);
                DOK.BESKRIVELSE = "Endret av en annen";
                if (rc == 0) rc = DOKFIL.table().put();
            }
            rv::storage::closeThreadStorage();
            self.signalParent(rc == 0 ? 'w' : 'f');
        },
        rv::storage::testing::Child::Station::Thread);
    DocumentChange c;
    c.inactive = true;
    const DocumentChangeResult result = changeDocuments(c, [&](long n) {
        if (n != 0) return;
        station.signalChild();
        EXPECT_EQ(station.waitForChild(), 'w');
    });
    EXPECT_EQ(result.changed, 3);
    EXPECT_EQ(result.notChanged, 2);
    EXPECT_EQ(result.left, (std::vector<std::string>{"Dokument 2 er endret av en annen bruker under kjøringen, og er ikke endret."}));
    const auto after = MassOffice::documents();
    EXPECT_EQ(after[1].active, 14) << "left as the other station wrote it";
    for (size_t i : {0u, 2u, 3u, 4u}) EXPECT_EQ(after[i].active, 0) << i;
    ASSERT_TRUE(rvframe::testing::storedRecord(DOKFIL, DOKFIL_Fields::KeyTeller, [] { DOK.TELLER = rv::Dec(2); }));
    EXPECT_EQ(DOK.BESKRIVELSE.clip(), "Endret av en annen");
}

// A run killed as its second transaction commits: the first batch (by counter) whole, with the
// run's mark; the rerun with the same options takes up after it, so no document loses a second
// notice, and ends with the mark gone.
TEST(DocumentMassChange, ARunKilledHalfWayLeavesWholeBatchesAndARerunFinishesIt) {
    MassOffice o;
    {
        rvint::TableUse use{DOKFIL};
        ASSERT_EQ(rv::storage::beginTransaction({&DOKFIL.table()}), 0);
        for (long n = 10; n < 1210; ++n) {
            DOKFIL.table().clearRecord();
            DOK.TELLER = rv::Dec(n);
            DOK.FILNAVN = "F:\\DOK\\" + std::to_string(n) + ".doc";
            ASSERT_EQ(DOKFIL.table().add(), 0);
        }
        ASSERT_EQ(rv::storage::commitTransaction(), 0);
    }
    for (auto [id, doc] : {std::pair{11L, 100L}, std::pair{12L, 100L}, std::pair{13L, 900L}, std::pair{14L, 900L}})
        addRow(MESBOX, [&] {
            MES.MES_TELLER = rv::Dec(id);
            MES.DOK_TELLER = rv::Dec(doc);
        });
    DocumentChange c;
    c.inactive = true;
    c.drive = true;
    c.driveFrom = 'F';
    c.driveTo = 'G';
    c.folder = true;
    c.folderFrom = "G:\\DOK";
    c.folderTo = "G:\\ARKIV";
    const auto moved = [] {
        long n = 0;
        for (const auto& d : MassOffice::documents()) n += d.file.rfind("G:\\ARKIV\\", 0) == 0;
        return n;
    };
    const auto mark = [] {
        return rvframe::testing::storedRecord(CCTTG, CCTTG_Fields::Unik_Key, [] {
            CCT.USERID = 999999999;
            CCT.CODE1 = "DOKMASSE";
        });
    };
    rv::storage::closeThreadStorage();
    {
        rv::storage::testing::Child child([&](rv::storage::testing::Child&) {
            rv::setFault("documents.massChange", rv::FaultAction::Kill, 2);
            changeDocuments(c);
        });
        EXPECT_EQ(child.wait(), -1) << "killed";
    }
    EXPECT_EQ(moved(), 497) << "documents 1 and 5 and 10 to 504: the first batch whole";
    EXPECT_EQ(MassOffice::notices(), (std::vector<long>{1, 100, 900, 900}));
    EXPECT_TRUE(mark());
    const DocumentChangeResult rerun = changeDocuments(c);
    EXPECT_EQ(rerun.changed, 705);
    EXPECT_EQ(rerun.notChanged, 0);
    EXPECT_TRUE(rerun.left.empty());
    EXPECT_EQ(moved(), 1202);
    EXPECT_EQ(MassOffice::notices(), (std::vector<long>{1, 100, 900})) << "one notice less each, not two";
    for (const auto& d : MassOffice::documents()) EXPECT_EQ(d.active, 0) << d.counter;
    EXPECT_FALSE(mark()) << "the finished run leaves no mark";
}

}  // namespace
}  // namespace rvtemplates::testing
