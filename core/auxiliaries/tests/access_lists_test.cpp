// The access lists of customers and assignments: each list keeps its owner (two lists on two
// threads too), the restriction they make applies to themselves, the firm's rule that only the
// responsible changes them, and the person form's look-up and its question on closing.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "core/auxiliaries/auxiliaries.h"
#include "core/auxiliaries/tests/auxiliaries_office.h"
#include "data/integrity/ri_routines.h"

namespace rvauxiliaries::testing {
namespace {

// One kind of access list, as the tests fill and read it.
struct Kind {
    const char* name;
    void (*list)();
    void (*form)();
    const char* formTitle;
    const char* refusal;
    rv::storage::TableRef table;
    std::function<void(long id, long owner, long person)> add;
    std::function<long()> owner, person;
    std::function<void(long id)> read;  // the entry into the buffer
};

std::vector<Kind> kinds() {
    return {
        {"customer", TBL_KUNTILG, OPD_KUNTILG, "Person som skal gis tilgang...", " Tilgang til Kunde er begrenset", KunUser,
         [](long id, long owner, long person) { KUD.ID = id, KUD.KUNDE = owner, KUD.PERSON = person; },
         [] { return static_cast<long>(KUD.KUNDE); }, [] { return static_cast<long>(KUD.PERSON); },
         [](long id) {
             rvint::TableUse use{KunUser};
             KUD.ID = id;
             KunUser.table().get(KunUser_Fields::KUD_IDKey);
         }},
        {"assignment", TBL_OPDTILG, OPD_TILG, "Person som skal gis tilgang......", " Tilgang til Sak er begrenset", OpdUser,
         [](long id, long owner, long person) { OPD.ID = id, OPD.OPPDRAG = owner, OPD.PERSON = person; },
         [] { return static_cast<long>(rv::Dec(OPD.OPPDRAG).toInt()); }, [] { return static_cast<long>(OPD.PERSON); },
         [](long id) {
             rvint::TableUse use{OpdUser};
             OPD.ID = id;
             OpdUser.table().get(OpdUser_Fields::OPD_IDKey);
         }},
    };
}

class AccessLists : public AuxiliariesTest {
protected:

    // Owners 500 (listing 12), 501 (no list) and 502 (listing 20) of each kind, all with 30 as their
    // responsible; employee 30 is passive.
    AccessLists() {
        GLO.Beoppdrag = "Sak";
        addRow(ANSKART, [] { ANS.ANSATTNR = 30, ANS.ANSATTNAVN = "Per Passiv", ANS.ANSAKTIV = ""; });
        for (long owner : {500L, 501L, 502L}) {
            addRow(KUNKART, [&] { KUN.KUNDENUMMER = owner, KUN.KUNANSVAR = 30; });
            addRow(OPPDRAG, [&] { OPP.OPPDRAGNR = owner, OPP.OPPANSVAR = 30; });
        }
        for (const Kind& k : kinds()) {
            addRow(k.table, [&] { k.add(1, 500, 12); });
            addRow(k.table, [&] { k.add(2, 502, 20); });
        }
    }
    ~AccessLists() override { GLO.Beoppdrag = ""; }

    std::vector<long> persons(const Kind& k, long owner) {
        std::vector<long> out;
        for (auto [o, p] : records<std::pair<long, long>>(k.table, 0, [&] { return std::pair<long, long>{k.owner(), k.person()}; }))
            if (o == owner) out.push_back(p);
        std::sort(out.begin(), out.end());
        return out;
    }
    void startList(const Kind& k, long owner) {
        r.start([this, &k, owner] {
            GLO.TMP_ID = owner;
            GlobalRequest = 0;
            k.list();
            response = GlobalResponse;
        });
    }
    void onlyTheResponsibleChanges() {
        rvint::TableUse use{Opplysn};
        Opplysn.table().set(Opplysn_Fields::Nr_Key);
        ASSERT_EQ(Opplysn.table().next(), 0);
        OPL.ENDRE_ANSV_KUN = "1";
        OPL.ENDRE_ANSV_OPP = "1";
        ASSERT_EQ(Opplysn.table().put(), 0);
    }
};

// Each list takes its owner from GLO:TMP_ID as it opens and keeps it: two lists open on two
// threads show and add to their own owner only.
TEST_F(AccessLists, TwoListsOnTwoThreadsKeepTheirOwnOwners) {
    for (const Kind& k : kinds()) {
        SCOPED_TRACE(k.name);
        GLO.LogAns = 30;
        startList(k, 500);
        auto first = r.window("Tilgang");
        ASSERT_TRUE(first.ok()) << r.lastError();
        EXPECT_EQ(column(first, 1), V{"Kari Nordmann"});
        first.press("&Ny");
        auto firstForm = r.window(k.formTitle);
        ASSERT_TRUE(firstForm.ok()) << r.lastError();
        startList(k, 501);
        auto second = r.window("Tilgang");
        ASSERT_TRUE(second.ok()) << r.lastError();
        EXPECT_NE(second.get(), first.get());
        EXPECT_TRUE(column(second, 1).empty());
        EXPECT_FALSE(second.enabled("Å&pne"));
        firstForm.type("Person:", "20").press("OK");
        r.settle();
        second.press("&Ny");
        r.window(k.formTitle).type("Person:", "20").press("OK");
        r.settle();
        EXPECT_EQ(persons(k, 500), (std::vector<long>{12, 20}));
        EXPECT_EQ(persons(k, 501), (std::vector<long>{20}));
        EXPECT_EQ(column(first, 1), (V{"Kari Nordmann", "Ola Hansen"}));
        EXPECT_EQ(column(second, 1), V{"Ola Hansen"});
        first.close();
        second.close();
        r.settle();
    }
}

// The restriction applies to the lists and forms themselves: a user who is neither the owner's
// responsible nor on its (non-empty) list is told before anything opens; the listed, the
// responsible, and everybody for an owner without a list get in.
TEST_F(AccessLists, TheListsAndFormsAreOpenOnlyToThoseTheOwnerAdmits) {
    const struct {
        const char* name;
        long user, owner;
        bool opens;
    } cases[] = {
        {"not listed", 20, 500, false}, {"listed", 12, 500, true},  {"the responsible", 30, 500, true},
        {"no list", 20, 501, true},     {"listed there", 20, 502, true}, {"not listed there", 12, 502, false},
    };
    for (const Kind& k : kinds())
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(k.name) + " " + c.name);
            GLO.LogAns = c.user;
            startList(k, c.owner);
            if (c.opens) {
                auto w = r.window("Tilgang");
                ASSERT_TRUE(w.ok()) << r.lastError();
                w.close();
            } else {
                EXPECT_EQ(answer(r, {button::Ok}), (std::vector<Told>{{"MERK", k.refusal}}));
            }
            r.settle();
            EXPECT_TRUE(r.openWindows().empty());
            // The form of the owner's first entry, asked directly.
            r.start([&] {
                if (c.owner == 501) {
                    k.table.table().clearRecord();
                    k.add(0, 501, 0);
                    GlobalRequest = 1;
                } else {
                    k.read(c.owner == 500 ? 1 : 2);
                    GlobalRequest = 2;
                }
                k.form();
                response = GlobalResponse;
            });
            if (c.owner == 501) {  // no entry: the form is for an owner without a list
                r.window(k.formTitle).close();
            } else if (c.opens) {
                auto f = r.window(k.formTitle);
                ASSERT_TRUE(f.ok()) << r.lastError();
                f.close();
            } else {
                EXPECT_EQ(answer(r, {button::Ok}), (std::vector<Told>{{"MERK", k.refusal}}));
            }
            r.settle();
            EXPECT_TRUE(r.openWindows().empty());
        }
}

// Where the firm record lets only the responsible change the lists, a listed user may look but not
// add, change or delete (the callers' disabled button is not all that stands in the way); the
// responsible may, and so may the creator of an assignment that is not stored yet.
TEST_F(AccessLists, WhereTheFirmSaysSoOnlyTheResponsibleChangesAList) {
    onlyTheResponsibleChanges();
    for (const Kind& k : kinds()) {
        SCOPED_TRACE(k.name);
        GLO.LogAns = 12;
        startList(k, 500);
        auto w = r.window("Tilgang");
        ASSERT_TRUE(w.ok()) << r.lastError();
        for (const char* b : {"&Ny", "Å&pne", "&Slett"}) {
            w.press(b);
            EXPECT_EQ(answer(r, {button::Ok}), (std::vector<Told>{{"MERK", k.refusal}})) << b;
            r.settle();
            EXPECT_EQ(r.openWindows(), V{"Tilgang"});
        }
        w.close();
        r.settle();
        EXPECT_EQ(persons(k, 500), std::vector<long>{12});

        for (long owner : {500L, 799L}) {  // 799: not stored
            GLO.LogAns = owner == 500 ? 30 : 12;
            startList(k, owner);
            w = r.window("Tilgang");
            w.press("&Ny");
            r.window(k.formTitle).type("Person:", "20").press("OK");
            r.settle();
            EXPECT_EQ(persons(k, owner).back(), 20);
            w.close();
            r.settle();
        }
    }
}

// A number that no employee has opens the employee selection: cancelled, the person keeps the
// focus and nothing is saved; a passive employee's number is taken as typed. Closing with a person
// typed asks 33: Cancel stays, Yes saves, No leaves without saving.
TEST_F(AccessLists, ThePersonFormLooksTheEmployeeUpAndAsksBeforeLosingIt) {
    std::atomic<int> selections{0};
    StandIn choose("VELGANS", [&] {
        ++selections;
        GlobalResponse = 2;
    });
    GLO.LogAns = 30;
    for (const Kind& k : kinds()) {
        SCOPED_TRACE(k.name);
        selections = 0;
        startList(k, 501);
        auto w = r.window("Tilgang");
        w.press("&Ny");
        auto f = r.window(k.formTitle);
        ASSERT_TRUE(f.ok()) << r.lastError();
        f.type("Person:", "77");
        r.settle();
        EXPECT_EQ(selections, 1);
        EXPECT_EQ(f.get()->focus(), f.find("Person:"));
        f.type("Person:", "30").press("Avbryt");
        EXPECT_EQ(answer(r, {button::Cancel}).size(), 1u);
        EXPECT_EQ(r.openWindows().back(), k.formTitle);
        f.press("Avbryt");
        EXPECT_EQ(answer(r, {button::Yes}), (std::vector<Told>{{"Oppdatering avbrutt", "Vil du lagre endringen av denne posten?"}}));
        r.settle();
        EXPECT_EQ(persons(k, 501), std::vector<long>{30}) << "the passive employee";
        EXPECT_EQ(column(w, 1), V{"Per Passiv"});
        w.press("&Ny");
        r.window(k.formTitle).type("Person:", "12").press("Avbryt");
        answer(r, {button::No});
        r.settle();
        EXPECT_EQ(persons(k, 501), std::vector<long>{30});
        EXPECT_EQ(selections, 1);
        w.close();
        r.settle();
    }
}

// The locator works on the person's number: the digit the selected number begins with moves one
// row down, to a number that begins with it too; otherwise the list goes to the first number not
// below the digit's value (0 for any other character), which with numbers of several digits is the
// top.
TEST_F(AccessLists, ADigitTypedOnTheListWalksThePersonNumbers) {
    GLO.LogAns = 30;
    for (long person : {15L, 20L}) addRow(KunUser, [&] { KUD.ID = 10 + person, KUD.KUNDE = 500, KUD.PERSON = person; });
    startList(kinds().front(), 500);
    auto w = r.window("Tilgang");
    ASSERT_TRUE(w.ok()) << r.lastError();
    EXPECT_EQ(column(w, 0), (V{"12", "15", "20"}));
    rv::ui::Control* list = w.findKind(ControlKind::List);
    const struct {
        char typed;
        const char* selected;
    } steps[] = {{'1', "15"}, {'1', "12"}, {'1', "15"}, {'2', "12"}, {'1', "15"}, {'x', "12"}};
    for (const auto& s : steps) {
        w.key(list, s.typed);
        r.settle();
        EXPECT_EQ(selected(w), s.selected) << s.typed;
    }
    w.close();
    r.settle();
}

// A list follows its owner to a new number and goes with it when it is deleted, so that nobody who
// is given the old number later inherits it.
TEST_F(AccessLists, ARenumberedOwnerTakesItsListAlongAndADeletedOneLeavesNone) {
    std::atomic<int> renumbered{-1}, deleted{-1};
    r.start([&] {
        rvint::TableUse customers{KUNKART}, assignments{OPPDRAG};
        KUN.KUNDENUMMER = 500;
        KUNKART.table().get(KUNKART_Fields::KUNDENR_KEY);
        rvint::RISNAP_KUNKART();
        KUN.KUNDENUMMER = 600;
        int rc = rvint::RIUPDATE_KUNKART(0);
        OPP.OPPDRAGNR = 500;
        OPPDRAG.table().get(OPPDRAG_Fields::OPPDRAG_KEY);
        rvint::RISNAP_OPPDRAG();
        OPP.OPPDRAGNR = 600;
        renumbered = rc + rvint::RIUPDATE_OPPDRAG(0);
        KUN.KUNDENUMMER = 502;
        KUNKART.table().get(KUNKART_Fields::KUNDENR_KEY);
        OPP.OPPDRAGNR = 502;
        OPPDRAG.table().get(OPPDRAG_Fields::OPPDRAG_KEY);
        deleted = rvint::RIDELETE_KUNKART() + rvint::RIDELETE_OPPDRAG();
    });
    r.settle();
    EXPECT_EQ(renumbered, 0);
    EXPECT_EQ(deleted, 0);
    for (const Kind& k : kinds()) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(persons(k, 600), std::vector<long>{12});
        EXPECT_TRUE(persons(k, 500).empty());
        EXPECT_TRUE(persons(k, 502).empty());
        GLO.LogAns = 12;
        startList(k, 600);
        auto w = r.window("Tilgang");
        ASSERT_TRUE(w.ok()) << r.lastError();
        EXPECT_EQ(column(w, 1), V{"Kari Nordmann"});
        w.close();
        r.settle();
    }
}

}  // namespace
}  // namespace rvauxiliaries::testing
