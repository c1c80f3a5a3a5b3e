// The transfer of approved drafts: a linked draft over its object as stored, a new object, the
// numbers that belong to other objects, the postal place, the categories, and a failure that
// leaves everything as it was; the draft window's transfer of one draft and of all.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/objects/objects.h"
#include "core/objects/tests/objects_office.h"
#include "runtime/base/procedures.h"

namespace rvobjects::testing {
namespace {

struct DrfTransfer {
    long id;
    long object = 0;
    std::string name{}, phone{}, orgNo{}, postalCode{}, place{}, person{};
    long number = 0;
    bool approved = true;
};

class Transfer : public ::testing::Test {
protected:
    ObjectsOffice o;
    Robot r;

    Transfer() {
        addRow(Objekt, [] {
            OBJ.ID = 11;
            OBJ.NR = 55;
            OBJ.NAVN = "Havbris Eiendom AS";
            OBJ.SORT = "HAVBRIS";
            OBJ.TLF = "55 10 20 30";
            OBJ.KONTONR = "1503.12.34567";
            OBJ.KONFLIKT_AV = 20;
            OBJ.URL = "havbris.no";
            OBJ.PERSON = "J";
        });
        addRow(Objekt, [] {
            OBJ.ID = 12;
            OBJ.NAVN = "Fjellbakken AS";
            OBJ.SORT = "FJELLBAKKE";
            OBJ.ORGNR = "912345678";
        });
        for (const char* code : {"KLIENT", "LEV"})
            addRow(Objkat, [&] {
                OBA.SORT = code;
                OBA.NAVN = code;
            });
        addRow(Obakobl, [] {
            OBB.ID = 1;
            OBB.OBJ_ID = 11;
            OBB.OBA_SORT = "KLIENT";
        });
        addRow(POSTSTED, [] {
            POS.NUMMER = "5003";
            POS.STED = "BERGEN";
        });
    }

    void draft(const DrfTransfer& d) {
        addRow(Objkladd, [&] {
            OIK.ID = d.id;
            OIK.OBJ_ID = d.object;
            OIK.NAVN = d.name;
            OIK.SORT = d.name.substr(0, std::min<size_t>(10, d.name.size()));
            OIK.TLF = d.phone;
            OIK.ORGNR = d.orgNo;
            OIK.POSTNR = d.postalCode;
            OIK.POSTSTED = d.place;
            OIK.PERSON = d.person;
            OIK.NR = static_cast<int32_t>(d.number);
            OIK.GODKJENT_AV = d.approved ? 20 : 0;
        });
    }
    // Transfers the draft on this thread: the run's result and whether it was transferred.
    std::pair<char, bool> transfer(long id, DraftTransfer run = DraftTransfer()) {
        rvint::TableUse use{Objekt, Objekt_Vis, Objkladd, Obakobl, POSTSTED};
        Objkladd.table().clearRecord();
        OIK.ID = id;
        EXPECT_EQ(Objkladd.table().get(Objkladd_Fields::IDKey), 0);
        const bool done = OVERFOR_KLADD(run);
        return {run.result, done};
    }
    // "<id> <name> tlf=<phone> konto=<account> av=<checked by> nr=<number> <person> <country> <url>".
    V objects() {
        V out;
        rvint::TableUse use{Objekt};
        Objekt.table().set(Objekt_Fields::IDKey);
        while (Objekt.table().next() == 0)
            out.push_back(OBJ.NAVN.clip() + " tlf=" + OBJ.TLF.clip() + " konto=" + OBJ.KONTONR.clip() + " av=" +
                          std::to_string(OBJ.KONFLIKT_AV.get()) + " nr=" + std::to_string(OBJ.NR.get()) + " " + OBJ.PERSON.clip() + " " +
                          OBJ.LAN_KODE.clip() + " " + OBJ.URL.clip() + " " + OBJ.POSTNR.clip());
        return out;
    }
    V drafts() {
        V out;
        rvint::TableUse use{Objkladd};
        Objkladd.table().set(Objkladd_Fields::IDKey);
        while (Objkladd.table().next() == 0)
            out.push_back(rv::Dec(OIK.ID).toString() + " " + OIK.MRK.clip() + " by=" + std::to_string(OIK.GODKJENT_AV.get()));
        return out;
    }
    // "<object name> <code>" of every category link.
    V links() {
        V out;
        rvint::TableUse use{Obakobl, Objekt};
        Obakobl.table().set(Obakobl_Fields::Vis_OBJKey);
        while (Obakobl.table().next() == 0) {
            Objekt.table().clearRecord();
            OBJ.ID = rv::Dec(OBB.OBJ_ID);
            Objekt.table().get(Objekt_Fields::IDKey);
            out.push_back(OBJ.NAVN.clip() + " " + OBB.OBA_SORT.clip());
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    V places() {
        V out;
        rvint::TableUse use{POSTSTED};
        POSTSTED.table().set(POSTSTED_Fields::Key_Postnr);
        while (POSTSTED.table().next() == 0) out.push_back(POS.NUMMER.clip() + " " + POS.STED.clip());
        return out;
    }
};

const char* const kHavbris = "Havbris Eiendom AS tlf=55 10 20 30 konto=1503.12.34567 av=20 nr=55 J  havbris.no ";
const char* const kFjell = "Fjellbakken AS tlf= konto= av=0 nr=0    ";

// A linked draft lays its values over the object as stored: the account number, the conflict
// check, the number, the kind and the URL stay; a category the object has is passed over.
TEST_F(Transfer, ALinkedDraftKeepsWhatItLeavesBlank) {
    draft({.id = 1, .object = 11, .phone = "55 99 99 99", .postalCode = "5003", .place = "Bergen sentrum"});
    DraftTransfer run;
    run.categories = {"KLIENT", "LEV"};
    EXPECT_EQ(transfer(1, run), (std::pair<char, bool>{'0', true}));
    EXPECT_EQ(objects(), (V{"Havbris Eiendom AS tlf=55 99 99 99 konto=1503.12.34567 av=20 nr=55 J  havbris.no 5003", kFjell}));
    EXPECT_EQ(links(), (V{"Havbris Eiendom AS KLIENT", "Havbris Eiendom AS LEV"}));
    EXPECT_EQ(places(), V{"5003 BERGEN"}) << "a postal code present keeps its place";
    EXPECT_EQ(drafts(), V{"1 D by=20"});
}

// The identifying numbers decide: numbers on two objects, or only on another object, fail a linked
// draft with '1'; a number on any object fails an unlinked one with '2'; each leaves all as it was.
TEST_F(Transfer, NumbersOfOtherObjectsAreNeverMergedIntoOne) {
    draft({.id = 1, .object = 11, .orgNo = "912345678", .number = 55});  // two objects
    draft({.id = 2, .object = 11, .orgNo = "912345678"});                // only another object
    draft({.id = 3, .name = "Fjellbakken", .orgNo = "912345678"});       // unlinked, taken
    draft({.id = 4, .object = 11, .number = 55});                        // its own object: fine
    struct Case {
        long id;
        char result;
        bool done;
    };
    for (const Case c : {Case{1, '1', false}, Case{2, '1', false}, Case{3, '2', false}, Case{4, '0', true}})
        EXPECT_EQ(transfer(c.id), (std::pair<char, bool>{c.result, c.done})) << c.id;
    EXPECT_EQ(objects(), (V{kHavbris, kFjell}));
    EXPECT_EQ(drafts(), (V{"1  by=20", "2  by=20", "3  by=20", "4 D by=20"}));
}

// A new object takes the run's country and kind where the draft has none, its postal place is
// added in capitals, and the chosen categories are linked; a draft not approved is not touched.
TEST_F(Transfer, ANewObjectTakesTheRunsDefaults) {
    draft({.id = 1, .name = "Solberg Bygg AS", .phone = "73 80 90 10", .postalCode = "7030", .place = "Trondheim"});
    draft({.id = 2, .name = "Kari Nordmann", .person = "K"});
    draft({.id = 3, .name = "Ikke godkjent", .approved = false});
    DraftTransfer run;
    run.country = "NO";
    run.person = "J";
    run.categories = {"LEV"};
    for (long id : {1L, 2L}) EXPECT_EQ(transfer(id, run), (std::pair<char, bool>{'0', true})) << id;
    EXPECT_EQ(transfer(3, run), (std::pair<char, bool>{'0', false}));
    EXPECT_EQ(transfer(1, run), (std::pair<char, bool>{'0', false})) << "transferred already: no second object";
    const V all = objects();
    EXPECT_NE(std::find(all.begin(), all.end(), "Solberg Bygg AS tlf=73 80 90 10 konto= av=0 nr=0 J NO  7030"), all.end());
    EXPECT_NE(std::find(all.begin(), all.end(), "Kari Nordmann tlf= konto= av=0 nr=0 K NO  "), all.end());
    EXPECT_EQ(all.size(), 4u);
    EXPECT_EQ(places(), (V{"5003 BERGEN", "7030 TRONDHEIM"}));
    EXPECT_EQ(links(), (V{"Havbris Eiendom AS KLIENT", "Kari Nordmann LEV", "Solberg Bygg AS LEV"}));
    EXPECT_EQ(drafts(), (V{"1 D by=20", "2 D by=20", "3  by=0"}));
}

// A failure after the object is written (the draft's mark refused) rolls the draft's transaction
// back whole: object, postal place, categories and draft stay as they were, and the next run can
// transfer it again without a second object.
TEST_F(Transfer, AFailureBeforeTheMarkLeavesEverythingAsItWas) {
    draft({.id = 1, .object = 11, .phone = "55 99 99 99", .postalCode = "5004", .place = "Bergen"});
    draft({.id = 2, .name = "Ny AS", .postalCode = "5005", .place = "Bergen"});
    o.refuseWrites("OBJKLADD", true);
    DraftTransfer run;
    run.categories = {"LEV"};
    EXPECT_EQ(transfer(1, run), (std::pair<char, bool>{'1', false}));
    EXPECT_EQ(transfer(2, run), (std::pair<char, bool>{'2', false}));
    EXPECT_EQ(objects(), (V{kHavbris, kFjell}));
    EXPECT_EQ(places(), V{"5003 BERGEN"});
    EXPECT_EQ(links(), V{"Havbris Eiendom AS KLIENT"});
    EXPECT_EQ(drafts(), (V{"1  by=20", "2  by=20"}));
}

// With the firm's OBJ_OPPDAT "A" the records that copy a transferred object follow it, by name,
// once per object transferred; a failed draft carries nothing.
TEST_F(Transfer, ATransferredObjectIsCarriedToItsCopiesWhenTheFirmSaysSo) {
    draft({.id = 1, .object = 11, .phone = "55 99 99 99"});
    draft({.id = 2, .object = 11, .orgNo = "912345678"});
    std::vector<std::string> carried;
    rv::registerProcedure("OBJ_OPPDATSRC", [&] { carried.push_back(rv::Dec(GLO.TMP_ID).toString()); });
    GLOP.F.OBJ_OPPDAT = "A";
    EXPECT_EQ(transfer(2), (std::pair<char, bool>{'1', false}));
    EXPECT_EQ(transfer(1), (std::pair<char, bool>{'0', true}));
    GLOP.F.OBJ_OPPDAT = "";
    rv::unregisterProcedure("OBJ_OPPDATSRC");
    EXPECT_EQ(carried, V{"11"});
}

// The window: "&Oppdater" transfers the selected draft and deletes it at once; "Oppdater" over all
// asks, transfers the approved drafts, cleans up the transferred ones and tells the last failure once.
TEST_F(Transfer, TheWindowTransfersOneDraftOrAll) {
    draft({.id = 1, .object = 11, .name = "Havbris", .phone = "55 99 99 99"});
    draft({.id = 2, .name = "Ny AS"});
    draft({.id = 3, .name = "Opptatt", .orgNo = "912345678"});
    draft({.id = 4, .name = "Vent", .approved = false});
    r.start(OBJKLADDWIN);
    auto w = r.window("Importkladd objekter");
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.chooseRow(w.findKind(rv::ui::ControlKind::List, 1), 1).press("&Oppdater");  // "Havbris", by sort name
    r.settle();
    EXPECT_EQ(drafts(), (V{"2  by=20", "3  by=20", "4  by=0"}));
    w.chooseTab("O&ppdater");
    w.choose(w.findKind(rv::ui::ControlKind::Option, 2), "Alle");
    w.press(buttonOf(w, "Oppdater"));  // not the "&Oppdater" of the first tab
    ASSERT_EQ(r.lastError(), "");
    EXPECT_EQ(answer(r, {button::Yes}), (std::vector<Told>{{"MELDING", " Vil du oppdatere alle poster?"}}));
    for (int tick = 0; tick < 100 && !r.messagePending(); ++tick) {
        r.settle();
        r.advanceClock(1);
    }
    EXPECT_EQ(answer(r, {button::Ok}),
              (std::vector<Told>{{"MELDING", " Opprettelse av ikke-koblet objekt lot seg ikke gjøre.| Sjekk om objekt finnes fra før."}}));
    r.settle();
    EXPECT_EQ(drafts(), (V{"3  by=20", "4  by=0"}));
    EXPECT_EQ(objects().size(), 3u);
    w.close();
    r.settle();
}

}  // namespace
}  // namespace rvobjects::testing
