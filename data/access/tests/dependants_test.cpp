// The records that hold the number of an employee, a customer, an assignment or an activity keep
// that record alive: neither its delete nor a change of its number goes through while one exists,
// through the procedures' routines and the class-based programs' relation managers alike.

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

const Parent& customer() {
    static const Parent p{KUNKART,
                          KUN.KUNDENR_KEY,
                          [](int64_t v) { KUN.KUNDENUMMER = v; },
                          [] { return static_cast<int64_t>(KUN.KUNDENUMMER); },
                          [] {},
                          7,
                          rvint::RIDELETE_KUNKART,
                          rvint::RIUPDATE_KUNKART,
                          rvint::RISNAP_KUNKART};
    return p;
}

const Parent& employee() {
    static const Parent p{ANSKART,
                          ANS.ANSATT_KEY,
                          [](int64_t v) { ANS.ANSATTNR = v; },
                          [] { return static_cast<int64_t>(ANS.ANSATTNR); },
                          [] { ANS.ANSEAKID = "Nei"; },
                          5,
                          rvint::RIDELETE_ANSKART,
                          rvint::RIUPDATE_ANSKART,
                          rvint::RISNAP_ANSKART};
    return p;
}

const Parent& assignment() {
    static const Parent p{OPPDRAG,
                          OPP.OPPDRAG_KEY,
                          [](int64_t v) { OPP.OPPDRAGNR = v; },
                          [] { return rv::Dec(OPP.OPPDRAGNR).toInt(); },
                          [] {},
                          100,
                          rvint::RIDELETE_OPPDRAG,
                          rvint::RIUPDATE_OPPDRAG,
                          rvint::RISNAP_OPPDRAG};
    return p;
}

// An activity: a table whose update routine has no rules of its own to cascade, so that its snapshot
// routine keeps nothing.
const Parent& activity() {
    static const Parent p{ARTKART,
                          ART.ARTNR_KEY,
                          [](int64_t v) { ART.ARTSNR = v; },
                          [] { return static_cast<int64_t>(ART.ARTSNR); },
                          [] {},
                          4,
                          rvint::RIDELETE_ARTKART,
                          rvint::RIUPDATE_ARTKART,
                          rvint::RISNAP_ARTKART};
    return p;
}

// An object: its custom fields follow its delete (cascade), but not a change of its id.
const Parent& object() {
    static const Parent p{Objekt,
                          OBJ.IDKey,
                          [](int64_t v) { OBJ.ID = v; },
                          [] { return rv::Dec(OBJ.ID).toInt(); },
                          [] { OBJ.PERSON = "J"; },
                          3,
                          rvint::RIDELETE_OBJEKT,
                          rvint::RIUPDATE_OBJEKT,
                          rvint::RISNAP_OBJEKT};
    return p;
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
        {customer(), HistFakt, "KUNDENR", [] { add(HistFakt, [] { HIS.ID = 1, HIS.KUNDENR = 7; }); }},
        {customer(), MOTPART, "KUNDE", [] { add(MOTPART, [] { MOT.NUMMER = 1, MOT.KUNDE = 7; }); }},
        {customer(), Seaarkart, "KUNDENR", [] { add(Seaarkart, [] { SEAA.ID = 1, SEAA.KUNDENR = 7; }); }},
        {customer(), KunUser, "KUNDE", [] { add(KunUser, [] { KUD.ID = 1, KUD.KUNDE = 7, KUD.PERSON = 9; }); }},
        {employee(), TRAKART, "TRAANSATTNR", [] { add(TRAKART, [] { TRA.ID = 1, TRA.TRAANSATTNR = 5; }); }},
        {employee(), OPPDRAG, "OPPANSVAR", [] { add(OPPDRAG, [] { OPP.OPPDRAGNR = 100, OPP.OPPANSVAR = 5; }); }},
        {employee(), OPPDRAG, "OPPSAKBEH", [] { add(OPPDRAG, [] { OPP.OPPDRAGNR = 100, OPP.OPPSAKBEH = 5; }); }},
        {employee(), KUNKART, "KUNANSVAR", [] { add(KUNKART, [] { KUN.KUNDENUMMER = 7, KUN.KUNANSVAR = 5; }); }},
        {employee(), KunUser, "PERSON", [] { add(KunUser, [] { KUD.ID = 1, KUD.KUNDE = 7, KUD.PERSON = 5; }); }},
        {employee(), OpdUser, "PERSON", [] { add(OpdUser, [] { OPD.ID = 1, OPD.OPPDRAG = 100, OPD.PERSON = 5; }); }},
        {employee(), OAMATRIS, "ANSATT", [] { add(OAMATRIS, [] { OAM.ID = 1, OAM.OPPDRAG = 100, OAM.ANSATT = 5; }); }},
        {employee(), TILKUNDE, "ANSVNR", [] { add(TILKUNDE, [] { TIL.ID = 1, TIL.KUNDENUMMER = 7, TIL.ANSVNR = 5; }); }},
        {assignment(), HistFakt, "OPPDRAG", [] { add(HistFakt, [] { HIS.ID = 1, HIS.OPPDRAG = 100; }); }},
        {assignment(), OpdUser, "OPPDRAG", [] { add(OpdUser, [] { OPD.ID = 1, OPD.OPPDRAG = 100, OPD.PERSON = 5; }); }},
        {assignment(), OAMATRIS, "OPPDRAG", [] { add(OAMATRIS, [] { OAM.ID = 1, OAM.OPPDRAG = 100, OAM.ANSATT = 5; }); }},
        {activity(), TRAKART, "TRAARBART", [] { add(TRAKART, [] { TRA.ID = 1, TRA.TRAARBART = 4; }); }},
        {object(), ObjfldN, "OBJID", [] { add(ObjfldN, [] { OBN.ID = 1, OBN.OBJID = 3; }); }, false},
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
            if (!o.shown.empty()) EXPECT_EQ(o.shown[0], expected);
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
                if (!o.shown.empty()) EXPECT_EQ(o.shown[0], expected);
            }
    }
}

TEST(RecordsHoldingANumber, LeaveTheirRecordFreeOnceTheyAreGone) {
    // The same numbers with nothing holding them: changed, then deleted.
    for (const Parent* p : {&customer(), &employee(), &assignment(), &activity(), &object()})
        for (bool manager : {false, true}) {
            SCOPED_TRACE(p->table.def().label + (manager ? " manager" : " routine"));
            DataFolder data;
            add(p->table, [&] {
                p->setNumber(p->stored);
                p->fill();
            });
            std::optional<int> changed, removed;
            auto shown = runWithLayer([&] {
                if (manager) {
                    ASSERT_EQ(rm(p->table).open(), 0);
                    fetch(p->table, p->key, [&] { p->setNumber(p->stored); });
                    p->setNumber(p->stored + 1);
                    changed = rm(p->table).update();
                    removed = rm(p->table).remove();
                    rm(p->table).close();
                } else {
                    readParent(*p);
                    p->setNumber(p->stored + 1);
                    changed = p->update(0);
                    removed = p->remove();
                }
            });
            EXPECT_TRUE(shown.empty());
            EXPECT_EQ(changed, 0);
            EXPECT_EQ(removed, 0);
            EXPECT_EQ(count(p->table), 0);
        }
}

TEST(RecordsHoldingANumber, ATradeOrCustomerTypeInUseMayGoInTheTimeProgram) {
    // The time program registers the customers' look-ups of these codes, without actions.
    const struct {
        TableRef table;
        int key;
        std::function<void(int)> setCode;
        const char* customerField;
    } codes[] = {
        {BRANSJE, BRA.Key_Bransje, [](int v) { BRA.BRANSJENR = v; }, "KUNBRANSJE"},
        {KUNTYP, KTYP.Key_Typenr, [](int v) { KTYP.TYPENR = v; }, "KUNTYPE"},
    };
    for (const auto& c : codes) {
        SCOPED_TRACE(c.table.def().label);
        DataFolder data;
        add(c.table, [&] { c.setCode(3); });
        add(KUNKART, [] { KUN.KUNDENUMMER = 7, KUN.KUNBRANSJE = 3, KUN.KUNTYPE = 3; });
        std::optional<int> renumbered, removed;
        auto shown = runWithLayer(
            [&] {
                ASSERT_EQ(rm(c.table).open(), 0);
                fetch(c.table, c.key, [&] { c.setCode(3); });
                rm(c.table).save();
                c.setCode(4);
                renumbered = rm(c.table).update();
                removed = rm(c.table).remove();
                rm(c.table).close();
            },
            Program::Rvtm);
        EXPECT_TRUE(shown.empty());
        EXPECT_EQ(renumbered, result::Done);
        EXPECT_EQ(removed, result::Done);
        EXPECT_EQ(count(c.table), 0);
        EXPECT_EQ(count(KUNKART, std::string(c.customerField) + " = ?", {n(3)}), 1);
    }
}

}  // namespace
}  // namespace rvaccess
