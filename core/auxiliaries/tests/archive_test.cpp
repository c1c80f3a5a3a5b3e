// The archive: the types with their unique names and the right their changes and deletes need,
// the locations (codes exact, their objects found in any case, a changed code moving exactly its
// own objects), the form of an archive object, and the frame's item that starts the types.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <tuple>
#include <string>
#include <vector>

#include "core/auxiliaries/auxiliaries.h"
#include "core/auxiliaries/register.h"
#include "core/auxiliaries/tests/auxiliaries_office.h"
#include "runtime/base/procedures.h"

namespace rvauxiliaries::testing {
namespace {

const Told kConfirm{"Bekreft sletting", "Du har valgt å slette den markerte posten.  Trykk OK for å bekrefte sletting av denne posten."};

Told heldBy(const std::string& table) {
    return {"Referansefeil ved sletting",
            "Denne posten har en referanse fra filen " + table + ".  Denne posten kan ikke slettes så lenge denne referansen finnes."};
}

class Archive : public AuxiliariesTest {
protected:

    // Types 2 Boks, 1 Perm and 3 Arkivskap; locations A1, a1 and B1; objects of assignment 700.
    Archive() {
        for (auto row : {std::pair{2L, "Boks"}, std::pair{1L, "Perm"}, std::pair{3L, "Arkivskap"}})
            addRow(Arktype, [&] { const auto& [type, name] = row; AOY.TYPE = type, AOY.NAVN = name; });
        for (const char* code : {"A1", "a1", "B1"}) addRow(ArkLok, [&] { AOL.LOKASJON = code, AOL.BESKRIVELSE = code; });
        struct Obj {
            long id;
            const char *nr, *name;
            long type;
            const char* location;
        };
        for (const Obj& b : {Obj{1, "B-12", "Bilag", 1, "A1"}, Obj{2, "", "Avstemming", 1, "a1"}, Obj{3, "", "Lønn", 2, "A1"}})
            addRow(Arkobj, [&] {
                AOB.ID = b.id, AOB.OPPDRAGNR = 700, AOB.NR = b.nr, AOB.NAVN = b.name, AOB.TYPE = b.type, AOB.LOKASJON = b.location;
            });
    }
    V objects() {
        return records<std::string>(Arkobj, Arkobj_Fields::IDKey, [] {
            return AOB.NAVN.clip() + " " + AOB.LOKASJON.clip() + " " + rv::Dec(AOB.TYPE).toString() + " " + AOB.NR.clip();
        });
    }
    V types() { return records<std::string>(Arktype, Arktype_Fields::NavnKey, [] { return AOY.NAVN.clip(); }); }
    V locations() { return records<std::string>(ArkLok, ArkLok_Fields::LokasjonKey, [] { return AOL.LOKASJON.clip(); }); }
};

// ---- types ----------------------------------------------------------------------------------

// A type's name is unique in any letter case; a new type's number is drawn and never shown; a type
// in use stays after 13 and 18.
TEST_F(Archive, ATypesNameIsUniqueInAnyCaseAndATypeInUseStays) {
    auto w = open(TBLARKTYPE, "Type Arkivobjekt");
    ASSERT_TRUE(w.ok()) << r.lastError();
    EXPECT_EQ(column(w, 0), (V{"Arkivskap", "Boks", "Perm"}));
    w.press("&Ny");
    auto f = r.window("Ny");
    ASSERT_TRUE(f.ok()) << r.lastError();
    f.type("Navn:", "PERM").press("OK");
    EXPECT_EQ(answer(r, {button::Ok}), (std::vector<Told>{{"Duplikatfeil", "Denne nye posten medfører et duplikat for nøkkelen:AOY:NavnKey"}}));
    f.type("Navn:", "Digitalt").press("OK");
    r.settle();
    EXPECT_EQ(types(), (V{"Arkivskap", "Boks", "Digitalt", "Perm"}));
    const auto numbers = records<rv::Dec>(Arktype, Arktype_Fields::NavnKey, [] { return rv::Dec(AOY.TYPE); });
    EXPECT_GT(numbers[2], rv::Dec(1000000000)) << "drawn";
    w.chooseRow(w.findKind(ControlKind::List), 4).press("&Slett");  // Perm, which two objects have
    EXPECT_EQ(answer(r, {button::Ok, button::Ok, button::No}),
              (std::vector<Told>{kConfirm, heldBy("Arkobj"),
                                 {"Feil ved oppdatering", "En feil ble oppdaget ved sletting av denne posten.  Vil du prøve å lagre på nytt?"}}));
    r.settle();
    EXPECT_EQ(types().size(), 4u);
    w.close();
    r.settle();
}

// Without the right to change fixed data the type list is browsed, the form closes with the
// warning as it opens, and a delete is refused before it is confirmed (it used to be done, the
// right being asked only once a window had opened).
TEST_F(Archive, WithoutTheFixedDataRightNoTypeIsChangedOrDeleted) {
    rvframe::TILGFASTE = 0;
    const std::vector<Told> warned{{"ADVARSEL", "Du har ikke tilgang til å endre faste opplysninger"}};
    auto w = open(TBLARKTYPE, "Type Arkivobjekt");
    for (const char* b : {"&Ny", "Å&pne", "&Slett"}) {
        w.chooseRow(w.findKind(ControlKind::List), 1).press(b);  // Arkivskap, which nobody has
        EXPECT_EQ(answer(r, {button::Ok}), warned) << b;
        r.settle();
        EXPECT_EQ(r.openWindows(), V{"Type Arkivobjekt"});
    }
    w.close();
    r.settle();
    EXPECT_EQ(types(), (V{"Arkivskap", "Boks", "Perm"}));
}

// ---- locations ------------------------------------------------------------------------------

// Codes are exact: A1 and a1 are two locations, and a second empty code is a duplicate. The form's
// tab shows the objects of the code in any case, and follows the code as it is edited; saved, a new
// code moves exactly the objects of the old one. A code in use stays.
TEST_F(Archive, ALocationsObjectsFollowItsCodeAndANewCodeMovesExactlyItsOwn) {
    auto w = open(TBLLOKASJON, "Lokasjon");
    ASSERT_TRUE(w.ok()) << r.lastError();
    EXPECT_EQ(column(w, 0), (V{"A1", "a1", "B1"}));
    w.chooseTab("Beskrivelse").chooseTab("Lokasjon");
    for (int i = 0; i < 2; ++i) {
        w.press("&Ny");
        auto f = r.window("Ny lokasjon");
        ASSERT_TRUE(f.ok()) << r.lastError();
        f.type("Beskrivelse:", "Uten kode").press("OK");
        if (i == 1) {
            EXPECT_EQ(answer(r, {button::Ok}),
                      (std::vector<Told>{{"Duplikatfeil", "Denne nye posten medfører et duplikat for nøkkelen:AOL:LokasjonKey"}}));
            r.settle();
            EXPECT_EQ(f.get()->focus(), f.find("Lokasjon:"));
            f.press("Avbryt");
        }
        r.settle();
    }
    EXPECT_EQ(locations(), (V{"", "A1", "a1", "B1"}));

    w.chooseRow(w.findKind(ControlKind::List), 3).press("Å&pne");  // a1
    auto f = r.window("Endre lokasjon");
    ASSERT_TRUE(f.ok()) << r.lastError();
    f.chooseTab("Arkivobjekter ");
    EXPECT_EQ(column(f, 1), (V{"Bilag", "Avstemming", "Lønn"})) << "A1's and a1's";
    f.chooseTab("General").type("Lokasjon:", "B1");
    EXPECT_TRUE(column(f, 1).empty()) << "B1 has none";
    f.type("Lokasjon:", "R2").press("OK");
    r.settle();
    EXPECT_EQ(objects(), (V{"Bilag A1 1 B-12", "Avstemming R2 1 ", "Lønn A1 2 "}));
    EXPECT_EQ(locations(), (V{"", "A1", "B1", "R2"}));
    EXPECT_EQ(column(w, 0), (V{"", "A1", "B1", "R2"}));

    w.chooseRow(w.findKind(ControlKind::List), 2).press("&Slett");  // A1
    EXPECT_EQ(answer(r, {button::Ok, button::Ok, button::No}).at(1), heldBy("Arkobj"));
    r.settle();
    EXPECT_EQ(locations().size(), 4u);
    w.close();
    r.settle();
}

// ---- an archive object ------------------------------------------------------------------------

class ArchiveObject : public Archive {
protected:
    // The form for a new object of assignment 700, or for the stored object `id`.
    Robot::WindowRef form(long id = 0) {
        r.start([=, this] {
            rvint::TableUse use{Arkobj};
            Arkobj.table().clearRecord();
            Arkobj.table().memo(0).clear();
            AOB.OPPDRAGNR = 700;
            if (id) {
                AOB.ID = id;
                Arkobj.table().get(Arkobj_Fields::IDKey);
            }
            GlobalRequest = id ? 2 : 1;
            UPDARKIVOBJEKT();
            response = GlobalResponse;
        });
        return r.window(id ? "Endre" : "Ny");
    }
    rv::ui::Control* typeList(const Robot::WindowRef& f) { return f.findKind(ControlKind::DropList); }
    static V typeRows(const Robot::WindowRef& f) {
        V out;
        rv::RuntimeLock::Hold lock;
        for (const auto& row : static_cast<rv::ui::DropList*>(f.findKind(ControlKind::DropList))->rows()) out.push_back(row.columns.at(0));
        return out;
    }
};

// The types in number order, the object's own chosen; without a type nothing is saved; a reference
// number another object has in any case is refused, an empty one is anybody's, and an object keeps
// its own.
TEST_F(ArchiveObject, ATypeMustBeChosenAndAReferenceNumberIsOneObjectsOnly) {
    auto f = form();
    ASSERT_TRUE(f.ok()) << r.lastError();
    EXPECT_EQ(typeRows(f), (V{"Perm", "Boks", "Arkivskap"}));
    EXPECT_EQ(f.shown(typeList(f)), "");
    f.type("Beskrivelse:", "Kontrakter").type("Referansenr.:", "b-12").press("OK");
    EXPECT_EQ(answer(r, {button::Ok}), (std::vector<Told>{{"Melding", "Type må velges"}}));
    r.settle();
    EXPECT_EQ(f.get()->focus(), typeList(f));
    f.chooseRow(typeList(f), 2).press("OK");
    auto clash = r.nextMessage();
    ASSERT_TRUE(clash.ok());
    EXPECT_EQ((Told{clash.caption(), clash.text()}), (Told{"MELDING", " Nr finnes fra før"}));
    EXPECT_EQ(clash.icon(), rv::ui::Icon::Exclamation);
    clash.answer(button::Ok);
    r.settle();
    EXPECT_EQ(f.get()->focus(), f.find("Referansenr.:"));
    f.type("Referansenr.:", "").press("OK");
    r.settle();
    EXPECT_EQ(response, 1);
    f = form();
    f.type("Beskrivelse:", "Korrespondanse").chooseRow(typeList(f), 3).tick("Kan lånes ut", true).press("OK");
    r.settle();
    V all = objects();
    std::sort(all.begin() + 3, all.end());  // the new ones' drawn ids end in chance
    EXPECT_EQ(all, (V{"Bilag A1 1 B-12", "Avstemming a1 1 ", "Lønn A1 2 ", "Kontrakter  2 ", "Korrespondanse  3 "}));
    const auto ids = records<rv::Dec>(Arkobj, Arkobj_Fields::IDKey, [] { return rv::Dec(AOB.ID); });
    EXPECT_GT(ids[3], rv::Dec(1000000000));
    V lent;
    for (auto [name, mark] : records<std::pair<std::string, std::string>>(Arkobj, Arkobj_Fields::IDKey,
                                                                          [] { return std::pair{AOB.NAVN.clip(), AOB.UTLAAN.clip()}; }))
        if (!mark.empty()) lent.push_back(name + " " + mark);
    EXPECT_EQ(lent, V{"Korrespondanse 1"});
    EXPECT_EQ(records<long>(Arkobj, Arkobj_Fields::IDKey, [] { return static_cast<long>(rv::Dec(AOB.OPPDRAGNR).toInt()); }),
              std::vector<long>(5, 700));

    f = form(1);  // B-12 itself
    EXPECT_EQ(f.shown(typeList(f)), "Perm");
    f.type("Beskrivelse:", "Bilag 2024").press("OK");
    r.settle();
    EXPECT_EQ(objects().front(), "Bilag 2024 A1 1 B-12");
}

// A location typed that does not exist opens the locations positioned near it: cancelled, the
// entry keeps the focus; chosen, its code is taken. An empty location is accepted as it is.
TEST_F(ArchiveObject, ALocationIsLookedUpAmongTheLocations) {
    auto f = form();
    f.chooseRow(typeList(f), 1).type("Beskrivelse:", "Mappe").type("Lokasjon:", "B");
    auto l = r.window("Lokasjon");
    ASSERT_TRUE(l.ok()) << r.lastError();
    EXPECT_EQ(l.selectedCell(l.findKind(ControlKind::List)), "B1");
    l.close();
    r.settle();
    EXPECT_EQ(f.get()->focus(), f.find("Lokasjon:"));
    f.type("Lokasjon:", "B");
    r.window("Lokasjon").press("&Velg");
    r.settle();
    EXPECT_EQ(f.shown("Lokasjon:"), "B1");
    f.type("Lokasjon:", "").press("OK");
    r.settle();
    EXPECT_EQ(objects().back(), "Mappe  1 ");
}

// An object with loans stays after 13 naming them.
TEST_F(ArchiveObject, AnObjectWithLoansIsNotDeleted) {
    addRow(Arktra, [] { AOT.ID = 1, AOT.AOB_ID = 1; });
    r.start([] {
        rvint::TableUse use{Arkobj};
        AOB.ID = 1;
        Arkobj.table().get(Arkobj_Fields::IDKey);
        GlobalRequest = 3;
        UPDARKIVOBJEKT();
    });
    EXPECT_EQ(answer(r, {button::Ok, button::Ok, button::No}).at(1), heldBy("Arktra"));
    r.settle();
    EXPECT_EQ(objects().size(), 3u);
}

// ---- read-only users and the frame ----------------------------------------------------------

TEST_F(Archive, AReadOnlyUserBrowsesBothLists) {
    const Told notice{"MELDING", " Du kan benytte Revikon til oppslag, men ikke til å opprette eller endre poster."};
    GLO.ReadOnly = 1;
    using List = void (*)();
    using Case = std::tuple<List, const char*, const char*, const char*>;
    for (auto [list, title, form, field] : {Case{TBLARKTYPE, "Type Arkivobjekt", "Endre", "Navn:"},
                                             Case{TBLLOKASJON, "Lokasjon", "Endre lokasjon", "Beskrivelse:"}}) {
        auto w = open(list, title);
        for (const char* b : {"&Ny", "&Slett"}) {
            w.press(b);
            EXPECT_EQ(answer(r, {button::Ok}), std::vector<Told>{notice}) << b;
        }
        w.press("Å&pne");
        auto f = r.window(form);
        ASSERT_TRUE(f.ok()) << r.lastError();
        f.type(field, "Endret").press("OK");
        EXPECT_EQ(answer(r, {button::Ok}), std::vector<Told>{notice});
        f.press("Avbryt");
        w.close();
        r.settle();
    }
    EXPECT_EQ(types(), (V{"Arkivskap", "Boks", "Perm"}));
    EXPECT_EQ(locations(), (V{"A1", "a1", "B1"}));
}

// The frame's "Typer arkivobjekt..." starts the types on a thread of their own, inside the frame.
TEST(ArchiveMenu, TheFramesItemStartsTheTypesOnAThreadOfTheirOwn) {
    AuxiliariesOffice office;
    const std::vector<std::string> before = rv::procedureNames();
    registerProcedures();
    Robot r;
    auto frame = rvframe::testing::loggedInFrame(r, 12, "hoy1234");
    ASSERT_TRUE(frame.ok()) << r.lastError();
    rv::ui::Control* item = rvframe::testing::menuItem(frame, -33);
    ASSERT_NE(item, nullptr);
    frame.press(item);
    auto types = r.window("Type Arkivobjekt");
    ASSERT_TRUE(types.ok()) << r.lastError();
    EXPECT_NE(types.get()->thread(), frame.get()->thread());
    EXPECT_TRUE(types.get()->isMdiChild());
    types.close();
    r.settle();
    frame.menu("Fil|Avslutt");
    r.settle();
    for (const std::string& name : rv::procedureNames())
        if (std::find(before.begin(), before.end(), name) == before.end()) rv::unregisterProcedure(name);
}

}  // namespace
}  // namespace rvauxiliaries::testing
