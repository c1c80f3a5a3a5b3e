// The records that hold the number of an employee, a customer, an assignment or an activity keep
// that record alive: neither its delete nor a change of its number goes through while one exists,
// through the procedures' routines and the class-based programs' relation managers alike. An
// object's custom fields and an assignment's rates only hold the number: they go with their record's
// delete.

#include <optional>

#include "data/access/relationmanager.h"
#include "data/access/tests/access_fixture.h"
#include "data/integrity/ri_routines.h"

namespace rvaccess {
namespace {

using namespace rvdb;
using namespace rvaccess::testing;

// A stored parent record, and how its number is read and written in the buffer.
struct Parent {
    TableRef table;
    int key;  // its primary key
    std::function<void(int64_t)> setNumber;
    std::function<int64_t()> number;
    std::function<void()> fill;  // the record's other fields
    int64_t stored;
    int (*remove)();
    int (*update)(int);
    void (*snapshot)();
};

// The parents: a customer, an employee, an assignment; an activity, whose update routine has no
// rules of its own to cascade, so that its snapshot routine keeps nothing; an object, whose custom
// fields follow its delete (cascade) but not a change of its id; a trade and a customer type,
// which the customers only look up.
enum class Kind { Customer, Employee, Assignment, Activity, Object, Trade, CustomerType };

const Parent& parent(Kind kind) {
    using namespace rvint;
    auto none = [] {};
    static const Parent all[] = {
        {KUNKART, KUN.KUNDENR_KEY, [](int64_t v) { KUN.KUNDENUMMER = v; },
         [] { return static_cast<int64_t>(KUN.KUNDENUMMER); }, none, 7, RIDELETE_KUNKART, RIUPDATE_KUNKART,
         RISNAP_KUNKART},
        {ANSKART, ANS.ANSATT_KEY, [](int64_t v) { ANS.ANSATTNR = v; }, [] { return static_cast<int64_t>(ANS.ANSATTNR); },
         [] { ANS.ANSEAKID = "Nei"; }, 5, RIDELETE_ANSKART, RIUPDATE_ANSKART, RISNAP_ANSKART},
        {OPPDRAG, OPP.OPPDRAG_KEY, [](int64_t v) { OPP.OPPDRAGNR = v; }, [] { return rv::Dec(OPP.OPPDRAGNR).toInt(); },
         none, 100, RIDELETE_OPPDRAG, RIUPDATE_OPPDRAG, RISNAP_OPPDRAG},
        {ARTKART, ART.ARTNR_KEY, [](int64_t v) { ART.ARTSNR = v; }, [] { return static_cast<int64_t>(ART.ARTSNR); },
         none, 4, RIDELETE_ARTKART, RIUPDATE_ARTKART, RISNAP_ARTKART},
        {Objekt, OBJ.IDKey, [](int64_t v) { OBJ.ID = v; }, [] { return rv::Dec(OBJ.ID).toInt(); },
         [] { OBJ.PERSON = "J"; }, 3, RIDELETE_OBJEKT, RIUPDATE_OBJEKT, RISNAP_OBJEKT},
        {BRANSJE, BRA.Key_Bransje, [](int64_t v) { BRA.BRANSJENR = v; }, [] { return static_cast<int64_t>(BRA.BRANSJENR); },
         none, 3, RIDELETE_BRANSJE, RIUPDATE_BRANSJE, RISNAP_BRANSJE},
        {KUNTYP, KTYP.Key_Typenr, [](int64_t v) { KTYP.TYPENR = v; }, [] { return static_cast<int64_t>(KTYP.TYPENR); },
         none, 3, RIDELETE_KUNTYP, RIUPDATE_KUNTYP, RISNAP_KUNTYP},
    };
    return all[static_cast<int>(kind)];
}

struct Case {
    const Parent& parent;
    TableRef child;
    const char* field;  // the child's field that holds the parent's number
    std::function<void()> store;
    bool deleteRefused = true;  // else the child goes with the parent
};

const std::vector<Case>& cases() {
    static const std::vector<Case> all = {
        {parent(Kind::Customer), HistFakt, "KUNDENR", [] { add(HistFakt, [] { HIS.ID = 1, HIS.KUNDENR = 7; }); }},
        {parent(Kind::Customer), MOTPART, "KUNDE", [] { add(MOTPART, [] { MOT.NUMMER = 1, MOT.KUNDE = 7; }); }},
        {parent(Kind::Customer), Seakart, "KUNDENR", [] { add(Seakart, [] { SEA.ID = 1, SEA.KUNDENR = 7; }); }},
        {parent(Kind::Employee), TRAKART, "TRAANSATTNR", [] { add(TRAKART, [] { TRA.ID = 1, TRA.TRAANSATTNR = 5; }); }},
        {parent(Kind::Employee), OPPDRAG, "OPPANSVAR", [] { add(OPPDRAG, [] { OPP.OPPDRAGNR = 100, OPP.OPPANSVAR = 5; }); }},
        {parent(Kind::Employee), OPPDRAG, "OPPSAKBEH", [] { add(OPPDRAG, [] { OPP.OPPDRAGNR = 100, OPP.OPPSAKBEH = 5; }); }},
        {parent(Kind::Employee), KUNKART, "KUNANSVAR", [] { add(KUNKART, [] { KUN.KUNDENUMMER = 7, KUN.KUNANSVAR = 5; }); }},
        {parent(Kind::Employee), OAMATRIS, "ANSATT", [] { add(OAMATRIS, [] { OAM.ID = 1, OAM.OPPDRAG = 100, OAM.ANSATT = 5; }); }},
        {parent(Kind::Employee), TILKUNDE, "ANSVNR", [] { add(TILKUNDE, [] { TIL.ID = 1, TIL.KUNDENUMMER = 7, TIL.ANSVNR = 5; }); }},
        {parent(Kind::Assignment), HistFakt, "OPPDRAG", [] { add(HistFakt, [] { HIS.ID = 1, HIS.OPPDRAG = 100; }); }},
        // An assignment's rates go with its delete, but hold its number.
        {parent(Kind::Assignment), OAMATRIS, "OPPDRAG", [] { add(OAMATRIS, [] { OAM.ID = 1, OAM.OPPDRAG = 100, OAM.ANSATT = 5; }); },
         false},
        {parent(Kind::Activity), TRAKART, "TRAARBART", [] { add(TRAKART, [] { TRA.ID = 1, TRA.TRAARBART = 4; }); }},
        {parent(Kind::Object), ObjfldN, "OBJID", [] { add(ObjfldN, [] { OBN.ID = 1, OBN.OBJID = 3; }); }, false},
    };
    return all;
}

void store(const Case& c) {
    add(c.parent.table, [&] {
        c.parent.setNumber(c.parent.stored);
        c.parent.fill();
    });
    c.store();
}

// Reads the parent's stored record into the calling thread's buffer.
void readParent(const Parent& p) {
    opened(p.table);
    p.setNumber(p.stored);
    ASSERT_EQ(p.table.get(p.key), 0) << p.table.def().label;
}

struct Outcome {
    std::optional<int> result;
    int64_t inBuffer = 0;
    std::vector<std::string> shown;
};

// The parent and the child as they were stored.
void expectKept(const Case& c, const Outcome& o) {
    const std::string label = c.parent.table.def().label;
    const std::string parentField = c.parent.table.def().fields[c.parent.table.def().keys[c.parent.key].parts[0].field].name;
    EXPECT_EQ(count(c.parent.table, parentField + " = ?", {n(c.parent.stored)}), 1) << label;
    EXPECT_EQ(count(c.child, std::string(c.field) + " = ?", {n(c.parent.stored)}), 1) << c.child.def().label;
    ASSERT_EQ(o.shown.size(), 1u);
}

std::string trace(const Case& c) {
    return c.parent.table.def().label + " -> " + c.child.def().label + " " + c.field;
}

// Each refusal leaves the data as it was: one data folder serves every attempt of a case.
TEST(RecordsHoldingANumber, RefuseTheDeleteOfTheirRecordThroughTheRoutinesAndTheManagers) {
    for (const Case& c : cases()) {
        if (!c.deleteRefused) continue;
        DataFolder data;
        store(c);
        for (bool manager : {false, true}) {
            SCOPED_TRACE(trace(c) + (manager ? " manager" : " routine"));
            Outcome o;
            o.shown = texts(runWithLayer([&] {
                if (manager) {
                    ASSERT_EQ(rm(c.parent.table).open(), 0);
                    fetch(c.parent.table, c.parent.key, [&] { c.parent.setNumber(c.parent.stored); });
                    o.result = rm(c.parent.table).remove();
                    rm(c.parent.table).close();
                } else {
                    readParent(c.parent);
                    o.result = c.parent.remove();
                }
            }));
            EXPECT_EQ(o.result, 1);
            expectKept(c, o);
            const std::string expected =
                manager ? "Denne posten har en referanse til filen " + c.child.def().currentDiskName() +
                              ". Denne posten kan ikke slettes så lenge denne referansen finnes."
                        : "Denne posten har en referanse fra filen " + c.child.def().label +
                              ".  Denne posten kan ikke slettes så lenge denne referansen finnes.";
            if (!o.shown.empty()) {
                EXPECT_EQ(o.shown[0], expected);
            }
        }
    }
}

TEST(RecordsHoldingANumber, RefuseAChangeOfItWithOrWithoutTheOldNumberKept) {
    // Kept: the form's snapshot, the relation manager's save. Without them the change still finds
    // the old number in the stored record.
    for (const Case& c : cases()) {
        DataFolder data;
        store(c);
        for (bool manager : {false, true})
            for (bool kept : {true, false}) {
                SCOPED_TRACE(trace(c) + (manager ? " manager" : " routine") + (kept ? " kept" : " not kept"));
                Outcome o;
                o.shown = texts(runWithLayer([&] {
                    if (manager) {
                        ASSERT_EQ(rm(c.parent.table).open(), 0);
                        fetch(c.parent.table, c.parent.key, [&] { c.parent.setNumber(c.parent.stored); });
                        if (kept) rm(c.parent.table).save();
                        c.parent.setNumber(c.parent.stored + 1);
                        o.result = rm(c.parent.table).update();
                        rm(c.parent.table).close();
                    } else {
                        readParent(c.parent);
                        if (kept) c.parent.snapshot();
                        c.parent.setNumber(c.parent.stored + 1);
                        o.result = c.parent.update(0);
                    }
                    o.inBuffer = c.parent.number();
                }));
                EXPECT_EQ(o.result, 1);
                EXPECT_EQ(o.inBuffer, c.parent.stored);  // set back to the number the records hold
                expectKept(c, o);
                const std::string expected =
                    manager ? "Denne posten har en referanse til filen " + c.child.def().currentDiskName() +
                                  ". Refererte felter har restriksjoner for oppdatering, og har blitt satt tilbake "
                                  "til opprinnelig verdi."
                            : "This record is referenced from the file " + c.child.def().label +
                                  ".  Linking field(s) have been restricted from change and have been reset to "
                                  "original values.";
                if (!o.shown.empty()) {
                    EXPECT_EQ(o.shown[0], expected);
                }
            }
    }
}

TEST(RecordsHoldingANumber, LeaveTheirRecordFreeOnceTheyAreGone) {
    // The same numbers with nothing holding them: changed, then deleted. A trade or customer type
    // in use goes too (the time program registers the customers' look-ups of them, without
    // actions): the customers keep the code.
    const struct {
        Kind kind;
        Program program;
        const char* customerField;  // the customer's look-up of the code
    } frees[] = {
        {Kind::Customer, Program::Admin, nullptr},       {Kind::Employee, Program::Admin, nullptr},
        {Kind::Assignment, Program::Admin, nullptr},     {Kind::Activity, Program::Admin, nullptr},
        {Kind::Object, Program::Admin, nullptr},         {Kind::Trade, Program::Rvtm, "KUNBRANSJE"},
        {Kind::CustomerType, Program::Rvtm, "KUNTYPE"},
    };
    for (const auto& f : frees)
        for (bool manager : {false, true}) {
            const Parent& p = parent(f.kind);
            SCOPED_TRACE(p.table.def().label + (manager ? " manager" : " routine"));
            DataFolder data;
            add(p.table, [&] {
                p.setNumber(p.stored);
                p.fill();
            });
            if (f.customerField) add(KUNKART, [] { KUN.KUNDENUMMER = 7, KUN.KUNBRANSJE = 3, KUN.KUNTYPE = 3; });
            std::optional<int> changed, removed;
            auto shown = runWithLayer(
                [&] {
                    if (manager) {
                        ASSERT_EQ(rm(p.table).open(), 0);
                        fetch(p.table, p.key, [&] { p.setNumber(p.stored); });
                        p.setNumber(p.stored + 1);
                        changed = rm(p.table).update();
                        removed = rm(p.table).remove();
                        rm(p.table).close();
                    } else {
                        readParent(p);
                        p.setNumber(p.stored + 1);
                        changed = p.update(0);
                        removed = p.remove();
                    }
                },
                f.program);
            EXPECT_TRUE(shown.empty());
            EXPECT_EQ(changed, 0);
            EXPECT_EQ(removed, 0);
            EXPECT_EQ(count(p.table), 0);
            if (f.customerField) {
                EXPECT_EQ(count(KUNKART, std::string(f.customerField) + " = ?", {n(3)}), 1);
            }
        }
}

}  // namespace
}  // namespace rvaccess
