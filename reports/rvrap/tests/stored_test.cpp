// RVRAP's stored report definitions on real tables: the selection image, "&Lagre" (a new
// definition's number, the question before an overwrite, another user's definition offered as a
// new one, a number another station took meanwhile), the list (its "Vis", the owner's delete, a
// rename, a change by another station), and "&Gå til" starting the family window with its start.

#include "reports/rvrap/selection/stored.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "core/frame/tests/office.h"
#include "data/integrity/by_name.h"
#include "data/integrity/tableuse.h"
#include "reports/rvrap/register.h"
#include "reports/rvrap/tests/selection_values.h"
#include "reports/rvrap/selection/definitions.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/procedures.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/ui/headless.h"
#include "runtime/ui/window.h"

namespace rvrap {
namespace {

using rvframe::testing::Office;
namespace button = rv::ui::button;

constexpr int32_t kToday = 80000;  // a day of 2020

// ---- the image ------------------------------------------------------------------------------------

TEST(SelectionImage, TheStartValuesInTheirOrder) {
    const Selection s = startValues(kToday);
    const std::string y = std::to_string(rv::yearOf(kToday));
    const std::string expected = y + ";0;" + y + ";" + y +
                                 ";1;999;1;999999;1;999;T;T;F;B;A;0;1;9999;N;0;1;9999;M;1;B;K;0;99999999999;1;N;0;9999;0;0;;;;;;;"
                                 "1;9999;0;" + std::to_string(kToday) + ";0;0;K;O;" + std::to_string(kToday - 1) +
                                 ";1;9999;Aktivitet;1;0;;;1;;0;0;9999;1;999";
    EXPECT_EQ(selectionImage(s), expected);
    Selection back;
    restoreImage(expected, back);
    EXPECT_EQ(selectionImage(back), expected);
    EXPECT_EQ(back.PERIODETIL1, 999);  // the last value runs to the end of the text
    EXPECT_EQ(back.DatoTil, kToday);
}

// Every value of its own kind (N number, C one-character code, T text) comes back in its place.
TEST(SelectionImage, SixtyThreeValuesRoundTripAndASemicolonCannotShiftThem) {
    const std::string kinds = "NNNNNNNNNNCCCCCNNNCNNNCCCCNNCCNNNNTTCTTTNNNNNNCCNNNTTNCCNCNNNNN";
    ASSERT_EQ(kinds.size(), 63u);
    std::string image;
    for (size_t k = 0; k < kinds.size(); ++k) {
        if (k) image += ';';
        image += kinds[k] == 'N' ? std::to_string(100 + k) : kinds[k] == 'C' ? std::string(1, char('A' + k % 26)) : "T" + std::to_string(k);
    }
    Selection s = startValues(kToday);
    restoreImage(image, s);
    EXPECT_EQ(selectionImage(s), image);
    EXPECT_EQ(s.OppdragnrTil.value().toString(), "127");
    EXPECT_EQ(s.SORT_VALG.clip(), "T51");

    // Empty and missing values restore as nothing; a code keeps its first character.
    restoreImage("2019;;x;;;;;;;;Tx", s);
    EXPECT_EQ(s.Aar, 2019);
    EXPECT_EQ(s.Ansattnr, 0);
    EXPECT_EQ(s.AarFra, 0);  // not a number
    EXPECT_EQ(s.UTSKRIFTSNIVAA.clip(), "T");
    EXPECT_EQ(s.PERIODETIL1, 0);

    EXPECT_TRUE(refusesInImage("a;b"));
    EXPECT_FALSE(refusesInImage("ab"));
    Selection t = startValues(kToday);
    t.MERTEKST = "a;b";  // one that got past its entry all the same
    Selection back;
    restoreImage(selectionImage(t), back);
    EXPECT_EQ(back.MERTEKST.clip(), "ab");
    EXPECT_EQ(back.MERTEKST1.clip(), "");
    EXPECT_EQ(back.PERIODETIL1, 999);
}

// ---- the definitions --------------------------------------------------------------------------------

struct Stored {
    int32_t id, user, family, tab;
    std::string app, name, image;
    int32_t made, changed;
};

class StoredDefinitions : public ::testing::Test {
protected:
    StoredDefinitions() { rvrap::testing::useTestSelection(); }
    ~StoredDefinitions() override { rv::unregisterProcedure("RAPPERSONWIN"); }

    // A definition as another station (this test's thread) writes it.
    static void add(int32_t id, int32_t user, const std::string& name, int family = kPersonnelFamily, const char* app = "Rvrap") {
        rvint::TableUse use{rvdb::RapDef};
        rvdb::RapDef.table().clearRecord();
        rvdb::RAP.ID = id;
        rvdb::RAP.USER = user;
        rvdb::RAP.NAVN = name;
        rvdb::RAP.APP = app;
        rvdb::RAP.PROSEDYRE = family;
        rvdb::RAP.AKTTAB = 2;
        rvdb::RAP.STRENG = "2019;7";
        rvdb::RAP.DATO_LAGET = 70000;
        rvdb::RAP.DATO_ENDRET = 70000;
        ASSERT_EQ(rvdb::RapDef.table().add(), 0);
    }
    static std::vector<Stored> stored() {
        std::vector<Stored> out;
        rvframe::testing::eachRecord(rvdb::RapDef, rvdb::RAP.Key_Id, [&] {
            const auto& d = rvdb::RAP;
            out.push_back({d.ID, d.USER, d.PROSEDYRE, d.AKTTAB, d.APP.clip(), d.NAVN.clip(), d.STRENG.clip(), d.DATO_LAGET, d.DATO_ENDRET});
        });
        return out;
    }
    // "&Lagre" of a family window on a thread of its own.
    void save(int family, int tab, int32_t definition) {
        r.start([this, family, tab, definition] { saved = saveDefinition(family, tab, definition); });
    }
    // LAGRERAPDEFWIN: the number it shows, named and confirmed.
    std::string nameIt(const std::string& name, const std::function<void()> meanwhile = {}) {
        auto w = r.window("Lagrer rapportdefinisjonen");
        EXPECT_TRUE(w.ok()) << r.lastError();
        if (meanwhile) meanwhile();
        w.type(w.findKind(rv::ui::ControlKind::Entry), name);
        w.press("&OK");
        auto m = r.nextMessage();
        const std::string text = m.text();
        m.answer(button::Ok);
        r.settle();
        return text;
    }

    Office office;
    rv::ui::Robot r;
    std::atomic<bool> saved{false};
};

TEST_F(StoredDefinitions, NewOnesTakeTheNumberAfterTheHighestAndAnotherStationsNumberIsDrawnAgain) {
    RAP.PeriodeFra = 3;
    save(kPersonnelFamily, 3, 0);
    EXPECT_EQ(nameIt("Timer mars"), "Rapportdefinisjonen er lagret !");
    EXPECT_TRUE(saved);
    add(5, 12, "Fem");  // a gap below
    save(kCustomerFamily, 1, 0);
    // Another station stores number 6 while the window is open: this one becomes 7.
    EXPECT_EQ(nameIt("Kunder", [] { add(6, 40, "Annen stasjon"); }), "Rapportdefinisjonen er lagret !");
    const std::vector<Stored> all = stored();
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0].id, 1);
    EXPECT_EQ(all[0].name, "Timer mars");
    EXPECT_EQ(all[0].user, 12);
    EXPECT_EQ(all[0].family, kPersonnelFamily);
    EXPECT_EQ(all[0].tab, 3);
    EXPECT_EQ(all[0].app, "Rvrap");
    EXPECT_EQ(all[0].made, rv::today());
    EXPECT_EQ(all[0].changed, rv::today());
    EXPECT_EQ(all[0].image, selectionImage(RAP));
    EXPECT_EQ(all[3].id, 7);
    EXPECT_EQ(all[3].name, "Kunder");

    // Avbryt adds nothing.
    save(kCustomerFamily, 1, 0);
    r.window("Lagrer rapportdefinisjonen").press("Avbryt");
    r.settle();
    EXPECT_FALSE(saved);
    EXPECT_EQ(stored().size(), 4u);
}

TEST_F(StoredDefinitions, StoringAgainAsksAndWritesOnlyTheImageAndTheDayOfChange) {
    add(3, 12, "Egen");
    RAP.PeriodeFra = 4;
    save(kOfficeFamily, 1, 3);  // another family and tab now: they stay as stored
    auto q = r.nextMessage();
    EXPECT_EQ(q.text(), " Dette vil endre innstilngene for den lagrede rapporten \"Egen\". Ønsker du å gjøre det ? ");
    EXPECT_EQ(q.caption(), "Endre ?");
    EXPECT_EQ(q.buttonTexts(), (std::vector<std::string>{"&Ja", "&Nei"}));
    q.answer(1);
    auto done = r.nextMessage();
    EXPECT_EQ(done.text(), " Rapportdefinisjonen for rapporten \"Egen\" er lagret med nye instillinger ");
    done.answer(button::Ok);
    r.settle();
    EXPECT_TRUE(saved);
    Stored d = stored().at(0);
    EXPECT_EQ(d.name, "Egen");
    EXPECT_EQ(d.family, kPersonnelFamily);
    EXPECT_EQ(d.tab, 2);
    EXPECT_EQ(d.made, 70000);
    EXPECT_EQ(d.changed, rv::today());
    Selection back;
    restoreImage(d.image, back);
    EXPECT_EQ(back.PeriodeFra, 4);

    save(kOfficeFamily, 1, 3);
    r.nextMessage().answer(2);  // &Nei
    r.settle();
    EXPECT_FALSE(saved);
}

// Another user's definition is not overwritten: he is told, and the selection may become a new one.
TEST_F(StoredDefinitions, AnotherUsersDefinitionIsOfferedAsANewOne) {
    add(3, 40, "Hans");
    save(kPersonnelFamily, 2, 3);
    auto m = r.nextMessage();
    EXPECT_EQ(m.text(), kNotOwnerSave);
    EXPECT_EQ(m.caption(), " MERK !");
    m.answer(button::Ok);
    EXPECT_EQ(nameIt("Min kopi"), "Rapportdefinisjonen er lagret !");
    const std::vector<Stored> all = stored();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].image, "2019;7");  // his stays as it was
    EXPECT_EQ(all[1].id, 4);
    EXPECT_EQ(all[1].user, 12);

    // A number that another program's definition holds now is not this one's to write over.
    add(5, 12, "Annet program", kPersonnelFamily, "Rapp");
    save(kPersonnelFamily, 2, 5);
    EXPECT_EQ(nameIt("Ny igjen"), "Rapportdefinisjonen er lagret !");
    const std::vector<Stored> now = stored();
    ASSERT_EQ(now.size(), 4u);
    EXPECT_EQ(now[2].image, "2019;7");
    EXPECT_EQ(now[3].id, 6);
}

class DefinitionList : public StoredDefinitions {
protected:
    DefinitionList() {
        add(1, 12, "Bmine");
        add(2, 40, "Ahans", kCustomerFamily);
        add(3, 12, "Cmine", kOfficeFamily);
        add(4, 12, "Dandre program", kPersonnelFamily, "Rapp");
    }
    struct Shown {
        rv::ui::Robot::WindowRef w;
        rv::ui::List* list;
        std::vector<std::string> names() const { return w.cells(list, 0); }
    };
    Shown open() {
        r.start(TBLRAPDEF);
        auto w = r.window("Oversikt over egne rapportdefinisjoner ...");
        EXPECT_TRUE(w.ok()) << r.lastError();
        return Shown{w, static_cast<rv::ui::List*>(w.findKind(rv::ui::ControlKind::List))};
    }
};

TEST_F(DefinitionList, ShowsOwnOrEverybodysButNeverAnotherProgramsAndTheOwnerAloneDeletes) {
    Shown s = open();
    EXPECT_EQ(s.names(), (std::vector<std::string>{"Bmine", "Cmine"}));
    EXPECT_EQ(s.w.cells(s.list, 1), (std::vector<std::string>{"Personalrapport", "Kontorrapport"}));
    s.w.choose("Alle");
    EXPECT_EQ(s.names(), (std::vector<std::string>{"Ahans", "Bmine", "Cmine"}));
    EXPECT_EQ(s.w.cells(s.list, 1)[0], "Klientrapport");
    s.w.chooseTab("Sortert pr type");
    EXPECT_EQ(s.names(), (std::vector<std::string>{"Cmine", "Bmine", "Ahans"}));
    s.w.key(s.list, '3');
    EXPECT_EQ(s.w.selectedCell(s.list), "Ahans");

    // His: not deleted, but renamed.
    s.w.key(s.list, rv::ui::key::Delete);
    auto m = r.nextMessage();
    EXPECT_EQ(m.text(), kNotOwnerDelete);
    EXPECT_EQ(m.caption(), " MERK !");
    m.answer(button::Ok);
    s.w.key(s.list, rv::ui::key::CtrlEnter);
    auto form = r.window("Endre");
    ASSERT_TRUE(form.ok()) << r.lastError();
    form.type(form.findKind(rv::ui::ControlKind::Entry), "Ahans ny");
    form.press("OK");
    r.settle();
    EXPECT_EQ(s.w.selectedCell(s.list), "Ahans ny");

    // Mine: deleted after the question.
    s.w.key(s.list, '1');
    s.w.key(s.list, rv::ui::key::Delete);
    auto confirm = r.nextMessage();
    EXPECT_EQ(confirm.caption(), "Bekreft sletting");
    confirm.answer(button::Ok);
    r.settle();
    EXPECT_EQ(s.names(), (std::vector<std::string>{"Bmine", "Ahans ny"}));  // Cmine, the office totals
    s.w.close();
    r.settle();
    EXPECT_EQ(stored().size(), 3u);
}

// A rename over another station's change of the same definition is not written: message 38; a
// delete takes the definition as that station left it.
TEST_F(DefinitionList, ARenameAfterAnotherStationsChangeIsToldAndNotWritten) {
    Shown s = open();
    s.w.key(s.list, rv::ui::key::CtrlEnter);  // Bmine
    auto form = r.window("Endre");
    ASSERT_TRUE(form.ok()) << r.lastError();
    {
        rvint::TableUse use{rvdb::RapDef};
        rvdb::RAP.ID = 1;
        ASSERT_EQ(rvdb::RapDef.table().get(rvdb::RAP.Key_Id), 0);
        rvdb::RAP.NAVN = "Endret der";
        ASSERT_EQ(rvdb::RapDef.table().put(), 0);
    }
    form.type(form.findKind(rv::ui::ControlKind::Entry), "Endret her");
    form.press("OK");
    auto m = r.nextMessage();
    EXPECT_EQ(m.caption(), "Record Was Not Updated");
    m.answer(button::Ok);
    r.settle();
    form.close();
    r.settle();
    if (r.messagePending()) r.nextMessage().answer(button::Yes);  // leave without saving
    r.settle();
    EXPECT_FALSE(r.window("Endre", std::chrono::milliseconds(0)).ok());

    // A delete reads the definition again as it stands and deletes that, after the question.
    ASSERT_EQ(s.names(), (std::vector<std::string>{"Cmine", "Endret der"}));
    s.w.chooseRow(s.list, 1);  // Cmine
    {
        rvint::TableUse use{rvdb::RapDef};
        rvdb::RAP.ID = 3;
        ASSERT_EQ(rvdb::RapDef.table().get(rvdb::RAP.Key_Id), 0);
        rvdb::RAP.NAVN = "Cmine endret";
        ASSERT_EQ(rvdb::RapDef.table().put(), 0);
    }
    s.w.key(s.list, rv::ui::key::Delete);
    r.nextMessage().answer(button::Ok);
    r.settle();
    s.w.close();
    r.settle();
    const std::vector<Stored> left = stored();
    ASSERT_EQ(left.size(), 3u);
    EXPECT_EQ(left.at(0).name, "Endret der");
    EXPECT_EQ(left.at(2).id, 4);  // 3 is gone
}

// "&Gå til" restores the image and starts the family window with the definition handed to its
// thread; a family with no window in this build is told.
TEST_F(DefinitionList, GoToStartsTheFamilyWindowOnItsTabWithTheValuesRestored) {
    struct Seen {
        std::mutex m;
        DefinitionStart start, again;
        int32_t periodeFra = 0, aar = 0;
        bool ran = false;
    } seen;
    rv::registerProcedure("RAPPERSONWIN", [&seen] {
        {
            std::lock_guard lk(seen.m);
            seen.start = takeDefinitionStart();
            seen.again = takeDefinitionStart();
            seen.aar = RAP.Aar;
            seen.periodeFra = RAP.PeriodeFra;
            seen.ran = true;
        }
        rv::ui::Window w("Personal");
        for (const rv::ui::Event& e : w.events()) (void)e;
    });
    Selection image = startValues(rv::today());
    image.PeriodeFra = 5;
    image.Aar = 2019;
    {
        rvint::TableUse use{rvdb::RapDef};
        rvdb::RAP.ID = 1;
        ASSERT_EQ(rvdb::RapDef.table().get(rvdb::RAP.Key_Id), 0);
        rvdb::RAP.STRENG = selectionImage(image);
        ASSERT_EQ(rvdb::RapDef.table().put(), 0);
    }
    rv::unregisterProcedure("RAPKONTORWIN");  // a family without its window
    Shown s = open();
    s.w.chooseRow(s.list, 1);  // Bmine: personnel, tab 2
    s.w.press("&Gå til");
    auto family = r.window("Personal");
    ASSERT_TRUE(family.ok()) << r.lastError();
    {
        std::lock_guard lk(seen.m);
        ASSERT_TRUE(seen.ran);
        EXPECT_EQ(seen.start.RAPDEFID, 1);
        EXPECT_EQ(seen.start.RAPDEFTAB, 2);
        EXPECT_EQ(seen.again.RAPDEFID, 0);  // taken once
        EXPECT_EQ(seen.aar, 2019);
        EXPECT_EQ(seen.periodeFra, 5);
    }
    EXPECT_EQ(takeDefinitionStart().RAPDEFID, 0);  // nothing shared that another start could overwrite
    family.close();

    s.w.chooseRow(s.list, 2);  // Cmine: the office totals, whose window this build lacks
    s.w.press("&Gå til");
    auto m = r.nextMessage();
    EXPECT_EQ(m.text(), rvint::kNotAvailable);
    m.answer(button::Ok);
    s.w.close();
    r.settle();
}

}  // namespace
}  // namespace rvrap
