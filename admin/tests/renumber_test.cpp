// A new employee number: every table, the mail tables, the INI section, the per-user INI and the
// temporary folder in one go or not at all; what stands in the way refused first; the job only
// with the data folder to itself.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

#include "admin/jobs.h"
#include "admin/tests/admin_office.h"
#include "core/frame/passwords.h"
#include "core/lookups/ini_keys.h"
#include "data/integrity/relation_rules.h"
#include "runtime/base/errors.h"
#include "runtime/base/paths.h"
#include "runtime/storage/lease.h"
#include "runtime/storage/tests/lease_holder.h"

namespace rvadmin {
namespace {

namespace st = rv::storage;
using testing::AdminOffice;

std::string diskNameOf(const NumberFields& l, long n) {
    if (std::strcmp(l.table, "MailQ") == 0) return "MQ" + std::to_string(n);
    if (std::strcmp(l.table, "AttachmentQ") == 0) return "AQ" + std::to_string(n);
    return "";
}

long numberIn(const st::Table& t, int f) { return numberField(t.def(), t.record(), f); }
void setNumberIn(st::Table& t, int f, long value) { setNumberField(t.def(), t.record(), f, value); }
const st::TableDef* definition(const std::string& label) { return tableByLabel(label); }

// A field set to a value of the row's own, whatever its type.
void setOwn(st::Table& t, int f, long id) {
    const st::FieldDef& fd = t.def().fields[f];
    unsigned char* at = t.record() + fd.offset;
    switch (fd.type) {
        case st::FieldType::Byte: *at = static_cast<unsigned char>(id); break;
        case st::FieldType::Short:
        case st::FieldType::UShort:
        case st::FieldType::Long:
        case st::FieldType::ULong: setNumberIn(t, f, id); break;
        case st::FieldType::Decimal: rv::detail::packDecimal(at, static_cast<int>(fd.size), fd.digits, fd.places, rv::Dec(id)); break;
        case st::FieldType::String:
        case st::FieldType::CString: {
            const std::string text = std::to_string(id);
            std::memcpy(at, text.data(), std::min<size_t>(text.size(), fd.size - 1));
            break;
        }
        default: break;
    }
}

// How many times `n` stands in the listed fields of every table (under its own name for the person's
// mail tables of number `mailOf`).
int uses(long n, long mailOf) {
    int count = 0;
    for (const NumberFields& l : employeeNumberFields()) {
        const st::TableDef* def = definition(l.table);
        st::Table t(*def);
        const std::string disk = diskNameOf(l, mailOf);
        if (!disk.empty()) t.nameAs(disk);
        if (t.open() != 0) {
            rv::clearError();
            continue;
        }
        t.set();
        while (t.next() == 0)
            for (const char* f : l.fields) count += numberIn(t, def->fieldIndex(f)) == n;
        t.close();
    }
    rv::clearError();
    return count;
}

// An office in which employee 7 stands in every field of every table (also twice in one record),
// with a login and password, read-only rights, mail tables, a per-user INI and a temporary folder;
// employee 8 and the system-wide rights rows (999999999) stand beside him.
struct Renumbering : ::testing::Test {
    AdminOffice admin;
    void SetUp() override { makeSeven(); }
    static void makeSeven() {
        for (const NumberFields& l : employeeNumberFields()) {
            const st::TableDef* def = definition(l.table);
            ASSERT_NE(def, nullptr) << l.table;
            st::Table t(*def);
            if (const std::string disk = diskNameOf(l, 7); !disk.empty()) t.nameAs(disk);
            ASSERT_EQ(t.create(), 0) << l.table;
            ASSERT_EQ(t.open(), 0) << l.table;
            int id = 1;
            for (long n : {7L, 8L}) {
                t.clearRecord();
                for (const char* f : l.fields) setNumberIn(t, def->fieldIndex(f), n);
                for (const st::KeyDef& key : def->keys)  // every field of a unique key a value of the row's own
                    if (key.unique())
                        for (const st::KeyPart& part : key.parts) {
                            const std::string name = def->prefix + ":" + def->fields[part.field].name;
                            if (std::find_if(l.fields.begin(), l.fields.end(), [&](const char* f) { return name == f; }) == l.fields.end())
                                setOwn(t, part.field, id);
                        }
                ++id;
                ASSERT_EQ(t.add(), 0) << l.table << " " << rv::errorText();
            }
            t.close();
        }
        ASSERT_EQ(addSystemRightsRow(), 0);
        {  // a check mark of the person's
            st::Table m(*definition("MerkSjekk"));
            ASSERT_EQ(m.create(), 0);
            ASSERT_EQ(m.open(), 0);
            m.clearRecord();
            setNumberIn(m, m.def().fieldIndex("MER:ANSATT"), 7);
            ASSERT_EQ(m.add(), 0);
            m.close();
        }
        {
            rvint::TableUse use{rvframe::CCFPASS};
            ASSERT_TRUE(rvframe::setPassword(7, 1, "hemmelig"));
        }
        rvlookup::writeKeyFor(rvlookup::empkey::ReadOnly, 7, rvlookup::empkey::ReadOnly.on);
        std::ofstream(rvlookup::userIniPath(7)) << "[OUTLOOK]\nProfile=kari\n";
        std::filesystem::create_directories(rv::joinPath(rv::workingFolder(), "systmp/U7"));
    }
    static int addSystemRightsRow() {
        st::Table t(*definition("CCTTG"));
        if (int rc = t.open()) return rc;
        t.clearRecord();
        setNumberIn(t, t.def().fieldIndex("CCT:USERID"), 999999999);
        const int rc = t.add();
        t.close();
        return rc;
    }
    static int marks() {
        st::Table m(*definition("MerkSjekk"));
        EXPECT_EQ(m.open(), 0);
        const int n = m.records();
        m.close();
        return n;
    }
    void expectUnchanged() {
        EXPECT_EQ(marks(), 1);
        EXPECT_EQ(uses(12, 7), 0);
        EXPECT_GT(uses(7, 7), 0);
        EXPECT_TRUE(st::tableExists("MQ7"));
        EXPECT_TRUE(st::tableExists("AQ7"));
        EXPECT_FALSE(st::tableExists("MQ12"));
        rv::clearError();
        EXPECT_FALSE(rv::iniKeys("7", admin.office.systemIni()).empty());
        EXPECT_TRUE(rv::iniKeys("12", admin.office.systemIni()).empty());
        EXPECT_TRUE(std::filesystem::exists(rvlookup::userIniPath(7)));
        EXPECT_TRUE(std::filesystem::exists(rv::joinPath(rv::workingFolder(), "systmp/U7")));
        EXPECT_EQ(st::pendingFileSteps(""), 0);
    }
    // Person 7's number as it stands everywhere: `n` (7 or 12) in every table, mail table, the
    // section of the system INI, the per-user INI and the temporary folder, the other number nowhere;
    // `count` uses of it.
    static void expectNumberEverywhere(long n, int count) {
        const long other = n == 7 ? 12 : 7;
        const std::string now = std::to_string(n), old = std::to_string(other);
        EXPECT_EQ(uses(n, n), count);
        EXPECT_EQ(uses(other, n), 0);
        EXPECT_EQ(marks(), n == 7 ? 1 : 0);
        for (const char* mail : {"MQ", "AQ"}) {
            EXPECT_TRUE(st::tableExists(mail + now)) << mail;
            EXPECT_FALSE(st::tableExists(mail + old)) << mail;
        }
        rv::clearError();
        const std::string ini = rvdb::GLO.SystemINI.str();
        EXPECT_EQ(rvlookup::keyValueFor(rvlookup::empkey::ReadOnly, n), rvlookup::empkey::ReadOnly.on);
        EXPECT_TRUE(rv::iniKeys(old, ini).empty());
        EXPECT_EQ(rv::getIni("OUTLOOK", "Profile", "", rvlookup::userIniPath(n)), "kari");
        EXPECT_FALSE(std::filesystem::exists(rvlookup::userIniPath(other)));
        EXPECT_TRUE(std::filesystem::exists(rv::joinPath(rv::workingFolder(), "systmp/U" + now)));
        EXPECT_FALSE(std::filesystem::exists(rv::joinPath(rv::workingFolder(), "systmp/U" + old)));
    }
    static bool renumbered() { return uses(12, 12) > 0; }
};

TEST_F(Renumbering, LeavesNoOldNumberAnywhereAndKeepsTheLoginAndTheReadOnlyRight) {
    const int before = uses(7, 7), others = uses(8, 7);
    std::vector<std::string> seen;
    const RenumberOutcome out = renumberEmployee(7, 12, [&](std::string_view t) { seen.emplace_back(t); });
    ASSERT_TRUE(out.committed) << out.cause;
    EXPECT_TRUE(out.notMoved.empty());
    EXPECT_EQ(uses(7, 12), 0);
    EXPECT_EQ(uses(12, 12), before);
    EXPECT_EQ(uses(8, 12), others);  // nobody else's number moves
    EXPECT_FALSE(st::tableExists("MQ7"));
    EXPECT_TRUE(st::tableExists("MQ12"));
    EXPECT_TRUE(st::tableExists("AQ12"));
    rv::clearError();
    EXPECT_EQ(seen.front(), "ANSKART");
    EXPECT_EQ(seen.back(), "MERKSJEKK");
    EXPECT_EQ(marks(), 0);  // the old number's marks would be the next holder's
    // The password's hash went along: the login works under the new number.
    {
        rvint::TableUse use{rvframe::CCFPASS};
        rvframe::CFP.ANSATTNR = 12;
        ASSERT_EQ(rvframe::CCFPASS.table().get(rvframe::CCFPASS_Record::Ansatt), 0);
        EXPECT_TRUE(rvframe::passwordMatches(rvframe::CFP.HASH1.clip(), "hemmelig"));
    }
    EXPECT_EQ(rvlookup::keyValueFor(rvlookup::empkey::ReadOnly, 12), rvlookup::empkey::ReadOnly.on);
    EXPECT_TRUE(rv::iniKeys("7", admin.office.systemIni()).empty());
    EXPECT_EQ(rv::getIni("OUTLOOK", "Profile", "", rvlookup::userIniPath(12)), "kari");
    EXPECT_FALSE(std::filesystem::exists(rvlookup::userIniPath(7)));
    EXPECT_TRUE(std::filesystem::exists(rv::joinPath(rv::workingFolder(), "systmp/U12")));
    // The system-wide rights row is nobody's number.
    EXPECT_EQ(uses(999999999, 12), 1);
}

TEST_F(Renumbering, AFailureAtAnyStepLeavesEveryTableMailTableIniKeyAndFolderAsBefore) {
    for (const char* step : {"ANSKART", "TRAKART", "MQ", "AQ", "MerkSjekk", "INI", "RVINI", "FOLDER", "SAVE"}) {
        SCOPED_TRACE(step);
        setJobFault([step](std::string_view at) { return at == step ? rv::err::FileSystemError : 0; });
        const RenumberOutcome out = renumberEmployee(7, 12);
        setJobFault(nullptr);
        EXPECT_FALSE(out.committed);
        EXPECT_FALSE(out.cause.empty());
        expectUnchanged();
    }
}

// A move that cannot be carried out after the commit (its target made meanwhile) is named, stays
// pending, stands in the way of the next renumbering while it cannot be carried out, and is carried
// out once its target is gone.
TEST_F(Renumbering, WhatCannotMoveAfterTheCommitIsNamedAndCarriedOutLater) {
    const int count = uses(7, 7);
    std::ofstream(rvlookup::userIniPath(12)) << "[Annen]\nProfile=ola\n";
    const RenumberOutcome out = renumberEmployee(7, 12);
    ASSERT_TRUE(out.committed) << out.cause;
    ASSERT_EQ(out.notMoved.size(), 1u);
    EXPECT_NE(out.notMoved[0].find("RV12.INI"), std::string::npos) << out.notMoved[0];
    EXPECT_EQ(rv::getIni("Annen", "Profile", "", rvlookup::userIniPath(12)), "ola") << "never moved over";
    EXPECT_TRUE(std::filesystem::exists(rvlookup::userIniPath(7)));
    EXPECT_TRUE(std::filesystem::exists(rv::joinPath(rv::workingFolder(), "systmp/U12"))) << "the other steps are carried out";
    EXPECT_EQ(st::pendingFileSteps(""), 1);
    EXPECT_NE(renumberObstacle(12, 13).find("En filendring fra en tidligere kjøring kan ikke gjøres ferdig"), std::string::npos)
        << renumberObstacle(12, 13);
    std::filesystem::remove(rvlookup::userIniPath(12));
    EXPECT_EQ(renumberObstacle(12, 13), "");
    expectNumberEverywhere(12, count);
    testing::expectSoundDataFolder();
}

TEST_F(Renumbering, WhatStandsInTheWayIsRefusedBeforeAnything) {
    EXPECT_EQ(renumberObstacle(7, 12), "");
    struct Case {
        const char* what;
        std::function<void()> make, undo;
        const char* told;
    };
    const std::string folder = rv::workingFolder();
    const std::vector<Case> cases{
        {"MQ12", [] {}, [] {}, "MQ12"},
        {"U12", [&] { std::filesystem::create_directories(rv::joinPath(folder, "systmp/U12")); },
         [&] { std::filesystem::remove(rv::joinPath(folder, "systmp/U12")); }, "U12"},
        {"RV12.INI", [] { std::ofstream(rvlookup::userIniPath(12)) << "[x]\n"; }, [] { std::filesystem::remove(rvlookup::userIniPath(12)); },
         "RV12.INI"},
        {"[12]", [&] { rv::putIni("12", "ReadOnly", "0", admin.office.systemIni()); },
         [&] { rv::deleteIniSection("12", admin.office.systemIni()); }, "[12]"},
        {"AKTUSER", [] { rvframe::testing::addRow(rvdb::AKTUSER, [] { rvdb::AKT.BRUKER = 7; }); },
         [] {
             rvint::TableUse use{rvdb::AKTUSER};
             rvdb::AKTUSER.table().empty();
         },
         "AKTUSER"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The mail table of the case is made from the scratch definition: name it first.
        if (std::strcmp(c.what, "MQ12") == 0) {
            st::Table t(*definition("MailQ"));
            t.nameAs("MQ7");
            ASSERT_EQ(t.copyTo("MQ12"), 0);
        } else {
            c.make();
        }
        EXPECT_NE(renumberObstacle(7, 12).find(c.told), std::string::npos) << renumberObstacle(7, 12);
        if (std::strcmp(c.what, "MQ12") == 0) {
            st::Table t(*definition("MailQ"));
            t.nameAs("MQ12");
            ASSERT_EQ(t.removeFile(), 0);
        } else {
            c.undo();
        }
        EXPECT_EQ(renumberObstacle(7, 12), "");
    }
    {  // the person invoicing on another workstation
        st::testing::LeaseHolder invoicing(RV_LEASE_HOLDER, rv::workingFolder(), "FAKT0007");
        ASSERT_EQ(invoicing.took(), 0);
        EXPECT_NE(renumberObstacle(7, 12).find("fakturerer"), std::string::npos);
    }
    EXPECT_EQ(renumberObstacle(7, 12), "");
}

// A renumbering killed at any point, in a process of its own: once the next start has run, person
// 7 has the old number everywhere or the new one everywhere, and what the user runs again then
// finishes it, once (a rerun straight after a kill before the commit finds nothing in its way).
TEST(RenumberKill, AKillAnywhereLeavesTheOldNumberOrTheNewOneEverywhere) {
    const struct Point {
        const char* point;
        int hits;
        bool committed;  // whether the kill comes after the commit
    } points[] = {{"job:ANSKART", 1, false},   {"job:TRAKART", 1, false}, {"job:MQ", 1, false},
                  {"job:AQ", 1, false},        {"job:MerkSjekk", 1, false}, {"job:INI", 1, false},
                  {"steps.row", 3, false},     {"job:RVINI", 1, false},   {"job:FOLDER", 1, false},
                  {"job:SAVE", 1, false},      {"storage.committed", 2, true}, {"steps.ini", 1, true},
                  {"steps.move", 2, true},     {"export.carried", 3, true}};
    for (const Point& p : points) {
        for (int hit = 1; hit <= p.hits; ++hit) {
            for (const bool byStart : {true, false}) {
                if (p.committed && !byStart) continue;  // after the commit only the start finishes it
                SCOPED_TRACE(std::string(p.point) + " #" + std::to_string(hit) + (byStart ? ", then the start" : ", then the rerun"));
                AdminOffice admin;
                Renumbering::makeSeven();
                const int count = uses(7, 7);
                EXPECT_TRUE(testing::killedAt(p.point, hit, [] { renumberEmployee(7, 12); }));
                const bool committed = Renumbering::renumbered();
                EXPECT_EQ(committed, p.committed);
                if (byStart || committed) {
                    testing::startAgain();
                    EXPECT_EQ(st::pendingFileSteps(""), 0);
                    Renumbering::expectNumberEverywhere(committed ? 12 : 7, count);
                }
                if (!committed) {
                    EXPECT_EQ(renumberObstacle(7, 12), "");
                    const RenumberOutcome out = renumberEmployee(7, 12);
                    EXPECT_TRUE(out.committed) << out.cause;
                    EXPECT_TRUE(out.notMoved.empty());
                }
                testing::startAgain();
                Renumbering::expectNumberEverywhere(12, count);
                testing::expectSoundDataFolder();
            }
        }
    }
}

// The window: its four checks, the question, and the closing message after the commit.
TEST_F(Renumbering, TheWindowChecksAsksAndTellsTheEnd) {
    rv::ui::Robot r;
    testing::startInLayer(r, MassUpdateANSWin);
    auto w = r.window("Masseendring personal/ansatt");
    auto expectTold = [&](const char* text) {
        w.press("&OK");
        auto m = r.nextMessage();
        EXPECT_EQ(m.text(), text);
        EXPECT_EQ(m.caption(), "MELDING");
        m.answer(rv::ui::button::Ok);
    };
    expectTold("Handling ikke angitt");
    w.tick("Endre ansatt nummer", true);
    expectTold("Nummer ikke angitt");
    w.type("Fra gammelt nummer:", "5").type("Til nytt nummer:", "12");
    expectTold("Gammelt nummer finnes ikke");
    rvframe::testing::addEmployee(12, "Ola");
    w.type("Fra gammelt nummer:", "7");
    expectTold("Nytt nummer finnes fra før");
    w.type("Til nytt nummer:", "13");
    w.press("&OK");
    auto ask = r.nextMessage();
    EXPECT_EQ(ask.caption(), "ADVARSEL");
    EXPECT_EQ(ask.text(), " Denne prosessen kan ikke reverseres.| Skal alle poster endres permanent?");
    ask.answer(2);  // "&Nei": nothing
    EXPECT_EQ(uses(13, 7), 0);
    w.press("&OK");
    r.nextMessage().answer(1);
    auto done = r.nextMessage();
    EXPECT_EQ(done.text(), "Masseendring fullført. Avslutt programmet og start på nytt");
    done.answer(rv::ui::button::Ok);
    r.settle();
    EXPECT_EQ(uses(7, 13), 0);
    EXPECT_GT(uses(13, 13), 0);
}

// Every employee-number child of the employee card in the relation table is carried along.
TEST(RenumberList, HoldsEveryChildOfTheEmployeeCard) {
    std::set<std::string> listed;
    for (const NumberFields& l : employeeNumberFields())
        for (const char* f : l.fields) listed.insert(f);
    for (const rvint::RelationRule& r : rvint::relationRules()) {
        if (std::string_view(r.parent) != "ANSKART" && std::string_view(r.parent) != "Tansatt") continue;
        if (r.scope == rvint::RelationScope::Rapp || r.scope == rvint::RelationScope::Rvtm) continue;  // their own work tables
        for (int i = 0; i < r.linkCount(); ++i) EXPECT_TRUE(listed.count(r.links[i].child)) << r.child << " " << r.links[i].child;
    }
    EXPECT_TRUE(listed.count("SYC:ANS_ID"));
    EXPECT_TRUE(listed.count("CFP:ANSATTNR"));
}

// The job runs only with the data folder to itself: another program's shared hold refuses it,
// naming the program; once that program is killed the job may start.
TEST(AdminJobs, AnotherRunningProgramRefusesTheJobUntilItIsKilled) {
    AdminOffice admin;
    ASSERT_EQ(st::takeMaintenanceShared(rv::workingFolder(), "admin", "1"), 0);
    auto other = std::make_unique<st::testing::LeaseHolder>(RV_LEASE_HOLDER, rv::workingFolder(), "maintenance", "kari");
    ASSERT_EQ(other->took(), 0);
    rv::ui::Robot r;
    std::string told;
    bool began = true;
    r.start([&] { began = beginJob(); });
    auto m = r.nextMessage();
    told = m.text();
    m.answer(rv::ui::button::Ok);
    r.settle();
    EXPECT_FALSE(began);
    EXPECT_NE(told.find("rv-lease-holder, bruker kari"), std::string::npos) << told;
    other->kill();
    EXPECT_TRUE(beginJob());
    endJob();
    st::giveMaintenanceBack(rv::workingFolder());
}

}  // namespace
}  // namespace rvadmin
