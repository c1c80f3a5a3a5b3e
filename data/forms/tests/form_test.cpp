#include "data/forms/form.h"

#include <gtest/gtest.h>

#include <thread>

#include "data/forms/fieldvalue.h"
#include "data/forms/tests/fixture.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "runtime/ui/event.h"

namespace rvforms::testing {
namespace {

using rv::ui::EventKind;
namespace key = rv::ui::key;
namespace button = rv::ui::button;

std::string trimmed(std::string s) {
    s.erase(0, s.find_first_not_of(' '));
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

// The course browse running for maintenance.
Shown startCourses(Robot& r) {
    r.start([] {
        rvdb::GlobalRequest = 0;
        runBrowse(courseBrowse());
    });
    return shownBrowse(r);
}

// The next message: its caption, answered with `answer`.
std::string answerMessage(Robot& r, int answer) {
    auto m = r.nextMessage();
    if (!m.ok()) return "(none)";
    std::string caption = m.caption();
    m.answer(answer);
    return caption;
}

// ---- insert, change and view through the browse ----

TEST(Form, InsertLocatesTheNewRecordAndADuplicateNamesTheFirstDuplicatedKey) {
    Office office;
    Robot r;
    Shown s = startCourses(r);
    s.w.press("&Ny");
    auto f = r.window("Ny kurs");
    ASSERT_TRUE(f.ok()) << r.lastError();

    struct Case {
        std::string nr, code, label;
    };
    const Case duplicates[] = {
        {"3", "K4", "KUR:NR_KEY"},    // both taken: the form's first key
        {"40", "k4", "KUR:KODE_KEY"}, // the code, compared as its key compares
    };
    for (const Case& c : duplicates) {
        f.type("Nr:", c.nr).type("Navn:", "Zeta").type("Kode:", c.code).press("OK");
        auto m = r.nextMessage();
        ASSERT_TRUE(m.ok());
        EXPECT_EQ(m.caption(), "Duplikatfeil");
        EXPECT_EQ(m.text(), "Denne nye posten medfører et duplikat for nøkkelen:" + c.label);
        m.answer(button::Ok);
        EXPECT_EQ(trimmed(f.shown("Navn:")), "Zeta");  // the input is kept
        EXPECT_EQ(f.get()->focus(), f.find("Nr:"));
    }
    EXPECT_EQ(office.count(), 30);
    f.type("Kode:", "K40").press("OK");
    EXPECT_EQ(office.stored(40).name.clip(), "Zeta");
    EXPECT_EQ(s.numbers(), range(26, 30).size() == 5 ? (std::vector<std::string>{"27", "28", "29", "30", "40"})
                                                    : std::vector<std::string>{});
    EXPECT_EQ(s.selectedCell(), "40");
    s.w.close();
}

TEST(Form, ChangeWritesOnlyWhenSomethingChangedAndRelocates) {
    Office office;
    Robot r;
    Shown s = startCourses(r);
    s.w.chooseRow(s.list, 2).press("Å&pne");
    auto f = r.window("Endre kurs");
    ASSERT_TRUE(f.ok()) << r.lastError();
    EXPECT_EQ(trimmed(f.shown("Navn:")), "Anders");
    f.press("OK");  // nothing changed: completed, nothing written
    r.settle();
    EXPECT_EQ(routines().updates, 0);
    EXPECT_EQ(r.openWindows().size(), 1u);
    EXPECT_EQ(s.selectedCell(), "2");

    s.w.key(s.list, key::CtrlEnter);
    f = r.window("Endre kurs");
    f.type("Navn:", "Andrea").type("Notat:", "Flyttet").press("OK");
    EXPECT_EQ(routines().updates, 1);
    EXPECT_EQ(office.stored(2).name.clip(), "Andrea");
    EXPECT_EQ(s.selectedCell(1), "Andrea");

    s.w.key(s.list, key::DoubleClick);  // a memo change alone is a change too
    f = r.window("Endre kurs");
    f.type("Notat:", "Igjen").press("OK");
    EXPECT_EQ(routines().updates, 2);
    s.w.close();
}

TEST(Form, AFailedUpdateOffersToTryAgain) {
    Office office;
    struct Case {
        int answer;
        bool formOpen;
    };
    for (Case c : {Case{button::Yes, true}, Case{button::No, false}, Case{button::Cancel, true}}) {
        Robot r;
        Shown s = startCourses(r);
        s.w.press("Å&pne");
        auto f = r.window("Endre kurs");
        f.type("Navn:", "Feil").press("OK");
        EXPECT_EQ(answerMessage(r, button::Ok), "Feil ved oppdatering");  // the routine's 15
        EXPECT_EQ(answerMessage(r, c.answer), "Feil ved oppdatering");    // the form's 16
        if (c.answer == button::Yes) {  // tried again: fails again
            EXPECT_EQ(answerMessage(r, button::Ok), "Feil ved oppdatering");
            EXPECT_EQ(answerMessage(r, button::Cancel), "Feil ved oppdatering");
        }
        r.settle();
        EXPECT_EQ(r.openWindows().size(), c.formOpen ? 2u : 1u) << c.answer;
        EXPECT_EQ(office.stored(1).name.clip(), "Stein");
        if (c.formOpen) r.window("Endre kurs").press("Avbryt");
        s.w.close();
    }
}

TEST(Form, ARecordChangedByAnotherStationIsShownAndDittoRecallsTheUsersValues) {
    Office office;
    Robot r;
    Shown s = startCourses(r);
    s.w.chooseRow(s.list, 3).press("Å&pne");  // course 3, "Åse"
    auto f = r.window("Endre kurs");
    f.type("Navn:", "Mine").type("Kode:", "M3");
    // Another connection changes the record after the browse read it.
    std::thread([] {
        Table& t = KURS.table();
        ASSERT_EQ(t.open(), 0);
        rec<Course>(t).nr = 3;
        ASSERT_EQ(t.get(0), 0);
        rec<Course>(t).name = "Deres";
        ASSERT_EQ(t.put(), 0);
        closeThreadStorage();
    }).join();
    f.press("OK");
    auto m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.caption(), "Record Was Not Updated");
    m.answer(button::Ok);
    EXPECT_EQ(trimmed(f.shown("Navn:")), "Deres");  // the stored values, the form still open
    EXPECT_EQ(trimmed(f.shown("Kode:")), "K3");
    EXPECT_EQ(f.get()->focus(), f.find("Nr:"));
    f.key(f.find("Navn:"), key::CtrlQuote);
    EXPECT_EQ(trimmed(f.shown("Navn:")), "Mine");
    EXPECT_EQ(trimmed(f.shown("Kode:")), "K3");  // field by field
    f.press("OK");
    EXPECT_EQ(office.stored(3).name.clip(), "Mine");
    EXPECT_EQ(r.openWindows().size(), 1u);
    s.w.close();
}

// Ctrl+' recalls the field from the record the form last tried to save, unless the form keeps no
// ditto buffer.
TEST(Form, CtrlQuoteRecallsTheLastSavedValueUnlessTheFormKeepsNoDittoBuffer) {
    struct Case {
        DittoScope scope;
        const char* name;
        const char* recalled;
    };
    for (const Case& c : {Case{DittoScope::Process, "UPDKURS_DITTO", "Mine"}, Case{DittoScope::None, "UPDKURS_NODITTO", "Anders"}}) {
        Office office;
        static FormDecl form = courseForm();
        form.name = c.name;
        form.ditto = c.scope;
        BrowseDecl b = courseBrowse();
        b.form = [] { runForm(form); };
        Robot r;
        r.start([b] { runBrowse(b); });
        Shown s = shownBrowse(r);
        s.w.press("Å&pne");  // course 1
        r.window("Endre kurs").type("Navn:", "Mine").press("OK");
        s.w.scroll(s.list, EventKind::ScrollDown).press("Å&pne");  // course 2, "Anders"
        auto f = r.window("Endre kurs");
        f.key(f.find("Navn:"), key::CtrlQuote);
        EXPECT_EQ(trimmed(f.shown("Navn:")), c.recalled) << c.name;
        f.press("Avbryt");
        s.w.close();
        r.settle();
    }
}

// A form that names no integrity routines takes its table's own, with the argument the table's
// forms pass: a record another station changed is told with message 38 (KurTyp's forms pass 1) or
// with message 15 (LAND's pass 0), re-read and shown; the next OK writes; a delete goes through
// the table's delete routine.
TEST(Form, WithoutHooksItWritesThroughItsTablesRoutinesWithTheirArgument) {
    struct Case {
        TableRef table;
        const char *code, *text, *key, *told;
    };
    const Case cases[] = {
        {rvdb::KurTyp, "KUT:NR", "KUT:TEKST", "KUT:NrKey",
         "This record was changed by another station. Those changes will now be displayed. Use the Ditto Button or "
         "Ctrl+' to recall your changes."},
        {rvdb::LAND, "LAN:LANDKODE", "LAN:LANDBESKR", "LAN:Key_Landkode", "Denne posten har blitt endret av en annen bruker."},
    };
    for (const Case& c : cases) {
        DataFolder folder;
        rvdb::GLO.ReadOnly = 0;
        auto set = [&c](const char* field, const std::string& value) {
            Table& t = c.table.table();
            setFieldText(t, fieldIndex(t.def(), field), value);
        };
        // The record on this thread's own connection: read by its code, changed to `text` when given.
        auto stored = [&](const std::string& text = {}) {
            rvint::TableUse use{c.table};
            Table& t = c.table.table();
            t.clearRecord();
            set(c.code, "NO");
            if (t.get(t.def().keyIndex(c.key)) != 0) return std::string("(none)");
            if (!text.empty()) {
                set(c.text, text);
                EXPECT_EQ(t.put(), 0);
            }
            return fieldText(t, fieldIndex(t.def(), c.text));
        };
        {
            rvint::TableUse use{c.table};
            c.table.table().clearRecord();
            set(c.code, "NO");
            set(c.text, "Norge");
            ASSERT_EQ(c.table.table().add(), 0);
        }
        FormDecl d(c.table);
        d.fields = {{c.text, "Tekst:", "@s30"}};
        Robot r;
        auto start = [&](int request) {
            r.start([&, request] {
                rvint::TableUse use{c.table};
                Table& t = c.table.table();
                set(c.code, "NO");
                const int key = t.def().keyIndex(c.key);
                t.get(key);
                t.reget(t.position(key));
                rvdb::GlobalRequest = request;
                runForm(d);
            });
        };
        start(2);
        auto f = r.window("Endre");
        ASSERT_TRUE(f.ok()) << r.lastError();
        f.type("Tekst:", "Mine");
        std::thread([&] {
            stored("Deres");
            closeThreadStorage();
        }).join();
        f.press("OK");
        auto m = r.nextMessage();
        ASSERT_TRUE(m.ok()) << c.code;
        EXPECT_EQ(m.text(), c.told);
        m.answer(button::Ok);
        EXPECT_EQ(trimmed(f.shown("Tekst:")), "Deres") << c.code;
        f.type("Tekst:", "Mine").press("OK");
        r.settle();
        EXPECT_TRUE(r.openWindows().empty()) << c.code;
        EXPECT_EQ(stored(), "Mine") << c.code;
        start(3);
        EXPECT_EQ(answerMessage(r, button::Ok), "Bekreft sletting");
        r.settle();
        EXPECT_EQ(stored(), "(none)") << c.code;
    }
}

TEST(Form, ViewModeSavesNothing) {
    Office office;
    Robot r;
    r.start([] {
        Table& t = KURS.table();
        t.open();
        KUR().nr = 4;
        t.get(0);
        rvdb::GlobalRequest = 6;
        UPDKURS();
    });
    auto f = r.window("View Record");
    ASSERT_TRUE(f.ok()) << r.lastError();
    f.press("OK");
    EXPECT_EQ(r.openWindows().size(), 1u);
    f.key(f.find("Navn:"), key::CtrlQuote);  // no ditto in view mode
    EXPECT_EQ(trimmed(f.shown("Navn:")), "Berit");
    f.press("Avbryt");
    EXPECT_TRUE(r.openWindows().empty());
    EXPECT_EQ(routines().updates, 0);
}

// ---- delete ----

TEST(Form, DeleteConfirmsRemovesTheRowAndSelectsTheOneNowInItsPlace) {
    Office office;
    Robot r;
    Shown s = startCourses(r);
    s.w.chooseRow(s.list, 5).key(s.list, key::Delete);
    auto m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.caption(), "Bekreft sletting");
    EXPECT_EQ(m.text(), "Du har valgt å slette den markerte posten.  Trykk OK for å bekrefte sletting av denne posten.");
    m.answer(button::Cancel);
    r.settle();
    EXPECT_EQ(office.count(), 30);
    s.w.press("&Slett");
    EXPECT_EQ(answerMessage(r, button::Ok), "Bekreft sletting");
    r.settle();
    EXPECT_EQ(office.count(), 29);
    EXPECT_EQ(office.stored(5).nr, 0);
    // The page is read again from its first row; the last row gone, the row before it is selected.
    EXPECT_EQ(s.numbers(), (std::vector<std::string>{"1", "2", "3", "4", "6"}));
    EXPECT_EQ(s.selectedCell(), "4");
    s.w.chooseRow(s.list, 2).press("&Slett");  // a row inside the page: the next takes its place
    EXPECT_EQ(answerMessage(r, button::Ok), "Bekreft sletting");
    r.settle();
    EXPECT_EQ(s.numbers(), (std::vector<std::string>{"1", "3", "4", "6", "7"}));
    EXPECT_EQ(s.selectedCell(), "3");
    EXPECT_EQ(routines().deletes, 2);
    s.w.close();
}

TEST(Form, ARefusedDeleteOffersToTryAgainAndTheRowStays) {
    Office office;
    routines().refuseDelete = true;
    Robot r;
    Shown s = startCourses(r);
    s.w.chooseRow(s.list, 2).press("&Slett");
    EXPECT_EQ(answerMessage(r, button::Ok), "Bekreft sletting");
    EXPECT_EQ(answerMessage(r, button::Ok), "Referansefeil ved sletting");  // the routine's 13
    EXPECT_EQ(answerMessage(r, button::Yes), "Feil ved oppdatering");       // 18: try again
    EXPECT_EQ(answerMessage(r, button::Ok), "Referansefeil ved sletting");
    EXPECT_EQ(answerMessage(r, button::No), "Feil ved oppdatering");
    r.settle();
    EXPECT_EQ(routines().deletes, 2);
    EXPECT_EQ(office.count(), 30);
    EXPECT_EQ(s.numbers(), range(1, 5));
    EXPECT_EQ(s.selectedCell(), "2");
    s.w.close();
}

// ---- the read-only user ----

TEST(Form, AReadOnlyUserMayLookButNotCreateChangeOrDelete) {
    Office office;
    rvdb::GLO.ReadOnly = 1;
    Robot r;
    Shown s = startCourses(r);
    const std::string notice = " Du kan benytte Revikon til oppslag, men ikke til å opprette eller endre poster.";
    for (const char* button : {"&Ny", "&Slett"}) {
        s.w.press(button);
        auto m = r.nextMessage();
        ASSERT_TRUE(m.ok()) << button;
        EXPECT_EQ(m.text(), notice);
        m.answer(button::Ok);
        r.settle();
        EXPECT_EQ(r.openWindows().size(), 1u) << button;  // no window opened
        EXPECT_EQ(s.numbers(), range(1, 5));
    }
    s.w.press("Å&pne");
    auto f = r.window("Endre kurs");
    ASSERT_TRUE(f.ok());
    f.type("Navn:", "Forsøk").press("OK");
    auto m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.text(), notice);
    m.answer(button::Ok);
    r.settle();
    EXPECT_EQ(r.openWindows().size(), 2u);  // the form stays open
    f.press("Avbryt");
    EXPECT_EQ(r.openWindows().size(), 1u);
    EXPECT_EQ(office.stored(1).name.clip(), "Stein");
    EXPECT_EQ(routines().updates + routines().deletes, 0);
    s.w.close();
}

// ---- the right to change the register ----

// Without the right a form for a change ends as its window opens; a delete asks to confirm and is
// done unless the form guards its deletes too, which refuses it before it asks.
TEST(Form, WithoutTheRightAChangeEndsAndAGuardedDeleteIsRefusedBeforeItAsks) {
    const std::string refused = "Du har ikke tilgang til å endre faste opplysninger";
    const struct {
        int request;
        bool guardsDelete;
        const char* caption;  // the one message
        int deletes;
    } cases[] = {
        {2, false, "ADVARSEL", 0},
        {3, false, "Bekreft sletting", 1},
        {3, true, "ADVARSEL", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.request) + (c.guardsDelete ? " guarded" : ""));
        Office office;
        FormDecl d = courseForm();
        d.mayChange = [] { return false; };
        d.guardsDelete = c.guardsDelete;
        std::atomic<int> response{-1};
        Robot r;
        r.start([&] {
            Table& t = KURS.table();
            t.open();
            KUR().nr = 6;
            t.get(0);
            rvdb::GlobalRequest = c.request;
            runForm(d);
            response = rvdb::GlobalResponse;
        });
        auto m = r.nextMessage();
        ASSERT_TRUE(m.ok());
        EXPECT_EQ(m.caption(), c.caption);
        if (m.caption() == "ADVARSEL") {
            EXPECT_EQ(m.text(), refused);
        }
        m.answer(button::Ok);
        r.settle();
        EXPECT_EQ(routines().deletes, c.deletes);
        EXPECT_EQ(response, c.deletes == 1 ? 1 : 2);
        EXPECT_TRUE(r.openWindows().empty());
    }
}

// ---- options of the form: checks, the save question, keys entered on insert only ----

// An entry that stores upper case turns the text into upper case as it is left, before its look-up
// and the save see it.
TEST(Form, AnUpperCaseEntryStoresWhatIsTypedInUpperCase) {
    Office office;
    FormDecl d = courseForm();
    d.fields[1].upper = true;
    Robot r;
    r.start([&] {
        rvdb::GlobalRequest = 1;
        runForm(d);
    });
    auto f = r.window("Ny kurs");
    ASSERT_TRUE(f.ok()) << r.lastError();
    f.type("Nr:", "41").type("Navn:", "øystein").type("Kode:", "k41");
    EXPECT_EQ(trimmed(f.shown("Navn:")), "ØYSTEIN");
    f.press("OK");
    r.settle();
    EXPECT_EQ(office.stored(41).name.clip(), "ØYSTEIN");
    EXPECT_EQ(office.stored(41).code.clip(), "k41") << "the other entries as typed";
}

// A required entry left blank (a text of blanks, a number of 0) stops the save with the focus on
// it; the first of them in the form's order.
TEST(Form, ARequiredEntryLeftBlankStopsTheSave) {
    Office office;
    FormDecl d = courseForm();
    d.fields[0].required = d.fields[1].required = true;
    Robot r;
    r.start([&] {
        rvdb::GlobalRequest = 1;
        runForm(d);
    });
    auto f = r.window("Ny kurs");
    ASSERT_TRUE(f.ok()) << r.lastError();
    f.type("Navn:", "  ").press("OK");
    r.settle();
    EXPECT_EQ(f.get()->focus(), f.find("Nr:"));
    f.type("Nr:", "42").press("OK");
    r.settle();
    EXPECT_EQ(f.get()->focus(), f.find("Navn:"));
    EXPECT_EQ(office.stored(42).nr, 0) << "nothing saved";
    f.type("Navn:", "Kari").press("OK");
    r.settle();
    EXPECT_TRUE(r.openWindows().empty());
    EXPECT_EQ(office.stored(42).name.clip(), "Kari");
}

TEST(Form, OwnChecksTheSaveQuestionAndALockedKey) {
    Office office;
    FormDecl d = courseForm();
    d.name = "UPDKURS_SPURT";
    d.askSave = true;
    d.lockKeyOnChange = true;
    d.fields[0].key = true;
    d.check = [] {
        if (KUR().code.clip().empty()) {
            rv::ui::message("Kode er ikke angitt", "MELDING", rv::ui::Icon::Exclamation);
            return std::string("KUR:KODE");
        }
        return std::string();
    };
    std::atomic<int> response{-1};
    Robot r;
    r.start([&] {
        Table& t = KURS.table();
        t.open();
        KUR().nr = 6;
        t.get(0);
        t.reget(t.position(0));
        rvdb::GlobalRequest = 2;
        runForm(d);
        response = rvdb::GlobalResponse;
    });
    auto f = r.window("Endre kurs");
    EXPECT_FALSE(f.enabled("Nr:"));
    f.type("Kode:", "").press("OK");
    EXPECT_EQ(answerMessage(r, button::Ok), "MELDING");
    EXPECT_EQ(f.get()->focus(), f.find("Kode:"));
    f.type("Kode:", "K66").close();  // closing with a change asks
    EXPECT_EQ(answerMessage(r, button::Cancel), "Oppdatering avbrutt");
    r.settle();
    EXPECT_EQ(r.openWindows().size(), 1u);
    f.press("Avbryt");
    EXPECT_EQ(answerMessage(r, button::Yes), "Oppdatering avbrutt");  // Yes saves
    r.settle();
    EXPECT_TRUE(r.openWindows().empty());
    EXPECT_EQ(response, 1);
    EXPECT_EQ(office.stored(6).code.clip(), "K66");
}

// The form with `request` on course 6, as the browse hands it over; its answer into `response`.
void startOnCourse6(Robot& r, const FormDecl& d, int request, std::atomic<int>& response) {
    r.start([&d, request, &response] {
        Table& t = KURS.table();
        t.open();
        KUR().nr = 6;
        t.get(0);
        rvdb::GlobalRequest = request;
        runForm(d);
        response = rvdb::GlobalResponse;
    });
}

// The form for a new course, as the browse hands it over.
void startNewCourse(Robot& r, const FormDecl& d) {
    r.start([&d] {
        KURS.table().open();
        KURS.table().clearRecord();
        rvdb::GlobalRequest = 1;
        runForm(d);
    });
}

// A spin box rejects a typed value outside its range, but the new record's 0 is outside too: OK
// refuses it with the field's text and the focus on the spin, whether the spin is one of the
// declared fields or the form's own.
TEST(Form, OKRefusesASpinValueOutsideItsRange) {
    FormDecl declared = courseForm();
    declared.fields.push_back({"KUR:TYPE", "Type:", "@n_4"});
    declared.fields.back().spin = FormField::Spin{rv::Dec(1), rv::Dec(9999)};
    declared.fields.back().message = "Kurstype";
    FormDecl own = courseForm();
    own.declare = [](FormWindow& fw) {
        fw.window().prompt("Type:");
        fw.own(fw.window().spin(KUR().type, "@n_4", rv::Dec(1), rv::Dec(9999)).setMessage("Kurstype"));
    };
    for (const FormDecl* d : {&declared, &own}) {
        SCOPED_TRACE(d == &own ? "own spin" : "declared spin");
        Office office;
        Robot r;
        startNewCourse(r, *d);
        auto f = r.window("Ny kurs");
        ASSERT_TRUE(f.ok()) << r.lastError();
        f.type("Nr:", "43").type("Navn:", "Kari").type("Kode:", "K43");
        const auto told = [&] {
            auto m = r.nextMessage();
            ASSERT_TRUE(m.ok());
            EXPECT_EQ(m.text(), " Angi gyldig kurstype (mellom 1 og 9999)");
            m.answer(button::Ok);
            r.settle();
            EXPECT_EQ(f.get()->focus(), f.find("Type:"));
        };
        for (const char* typed : {"", "0", "10000"}) {
            SCOPED_TRACE(typed);
            if (*typed) {
                f.type("Type:", typed);  // refused, and said so: the 0 stays
                told();
            }
            f.press("OK");
            told();
            EXPECT_EQ(office.stored(43).nr, 0) << "nothing saved";
        }
        // A value in range, then one outside it typed over it: said at once, and the one in range saved.
        f.type("Type:", "9999");
        f.type("Type:", "0");
        told();
        f.press("OK");
        r.settle();
        EXPECT_TRUE(r.openWindows().empty());
        EXPECT_EQ(office.stored(43).type, 9999);
    }
}

// A form that asks whether to save asks it again when the user gives up a failed save (No to 16):
// the record is still not saved.
TEST(Form, AFormThatAsksAsksAgainWhenAFailedSaveIsGivenUp) {
    Office office;
    FormDecl d = courseForm();
    d.name = "UPDKURS_FEILER";
    d.askSave = true;
    d.update = [] { return 1; };  // fails, and has said so
    for (int last : {button::No, button::Cancel}) {
        std::atomic<int> response{-1};
        Robot r;
        startOnCourse6(r, d, 2, response);
        auto f = r.window("Endre kurs");
        f.type("Kode:", "K67").press("OK");
        EXPECT_EQ(answerMessage(r, button::No), "Feil ved oppdatering");
        EXPECT_EQ(answerMessage(r, last), "Oppdatering avbrutt");
        r.settle();
        EXPECT_EQ(r.openWindows().size(), last == button::No ? 0u : 1u);
        if (last == button::Cancel) {
            f.press("Avbryt");
            EXPECT_EQ(answerMessage(r, button::No), "Oppdatering avbrutt");
            r.settle();
        }
        EXPECT_EQ(response, 2);
        EXPECT_EQ(office.stored(6).code.clip(), "K6");
    }
}

// The start hook decides before anything shows (false: cancelled, no window, no delete asked);
// an add of the form's own that has told its failure leaves the form open without a message.
TEST(Form, TheStartHookAndAnAddOfItsOwn) {
    Office office;
    FormDecl d = courseForm();
    d.name = "UPDKURS_KROKER";
    std::atomic<int> started{0}, request{0};
    std::atomic<bool> admits{false};
    d.started = [&](int r) {
        ++started;
        request = r;
        return admits.load();
    };
    d.add = [] { return kAddTold; };
    for (int req : {2, 3}) {
        std::atomic<int> response{-1};
        Robot r;
        startOnCourse6(r, d, req, response);
        EXPECT_FALSE(r.messagePending());
        EXPECT_TRUE(r.openWindows().empty());
        EXPECT_EQ(response, 2);
        EXPECT_EQ(request, req);
    }
    EXPECT_EQ(office.stored(6).nr, 6) << "not deleted";
    admits = true;
    Robot r;
    startNewCourse(r, d);
    auto f = r.window("Ny kurs");
    ASSERT_TRUE(f.ok()) << r.lastError();
    f.type("Nr:", "99").press("OK");
    r.settle();
    EXPECT_FALSE(r.messagePending());
    EXPECT_EQ(r.openWindows().size(), 1u) << "told by the add: the form stays";
    f.press("Avbryt");
    r.settle();
    EXPECT_EQ(started, 3);
}

// What is written with a new record goes with it: its failure rolls the record back too and is
// told in the writer's own words, the form left open with the focus where the writer said; the
// next OK writes both.
TEST(Form, AFailureOfWhatIsWrittenWithTheRecordIsToldInItsOwnWords) {
    Office office;
    FormDecl d = courseForm();
    d.name = "UPDKURS_MED_TYPE";
    d.alsoOpens = {KURSTYPE};
    std::atomic<bool> fails{true};
    d.saveTransaction.alsoWrites = [&] {
        Table& k = KURSTYPE.table();
        k.clearRecord();
        rec<CourseType>(k).nr = 9;
        rec<CourseType>(k).name = "Med kurset";
        if (const int rc = k.add(); rc != 0) return rc;
        return fails ? 5 : 0;
    };
    d.saveTransaction.alsoWritesFailure = [] { return WriteRefusal{"Typen ble ikke skrevet", "KUR:KODE"}; };
    auto types = [] {
        Table& k = KURSTYPE.table();
        k.open();
        const int n = k.records();
        k.close();
        return n;
    };
    Robot r;
    startNewCourse(r, d);
    auto f = r.window("Ny kurs");
    ASSERT_TRUE(f.ok()) << r.lastError();
    f.type("Nr:", "99").type("Navn:", "Med").type("Kode:", "K99").press("OK");
    auto m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.text(), "Typen ble ikke skrevet");
    EXPECT_EQ(m.caption(), "MELDING");
    m.answer(button::Ok);
    r.settle();
    EXPECT_FALSE(r.messagePending());
    EXPECT_EQ(r.openWindows().size(), 1u);
    EXPECT_EQ(f.get()->focus(), f.find("Kode:"));
    EXPECT_EQ(office.count(), 30);
    EXPECT_EQ(types(), 2);
    fails = false;
    f.press("OK");
    r.settle();
    EXPECT_TRUE(r.openWindows().empty());
    EXPECT_EQ(office.stored(99).name.clip(), "Med");
    EXPECT_EQ(types(), 3);
}

// A list inside a form takes its keys (Delete calls its form), reads only its range through the
// key, and lets go of its condition while the form's routine writes: a routine walking the list's
// table sees every record, also when the list follows a number typed and not yet saved.
TEST(Form, AListInsideAFormTakesItsKeysAndLeavesItsTableToTheRoutines) {
    Office office;
    std::vector<int> listRequests;
    int seenByUpdate = -1;
    BrowseDecl courses(KURS);
    courses.name = "KURS by type";
    BrowseTab byType("", "KUR:TYPE_KEY", Locator::None, Stops::Fixed);
    byType.rangeField = "KUR:TYPE";
    byType.rangeValue = [] { return std::to_string(rec<CourseType>(KURSTYPE.table()).nr); };
    courses.tabs = {byType};
    courses.columns = {{"KUR:NR", "Nr", "@n_6"}};
    courses.rows = 5;
    courses.noSelect = true;
    courses.form = [&] {
        listRequests.push_back(rvdb::GlobalRequest);
        rvdb::GlobalResponse = 2;
    };
    FormDecl d(KURSTYPE, "UPDKURSTYPE_TEST", "Ny type", "Endre type");
    d.fields = {{"KTY:NR", "Nr:", "@n_6"}, {"KTY:NAVN", "Navn:", "@s20"}};
    d.declare = [&](FormWindow& fw) { fw.embed(courses, fw.window()); };
    d.event = [](FormWindow& fw, const rv::ui::Event& e) {
        if (e.is(EventKind::Accepted)) fw.refresh();  // the list follows the number typed
    };
    d.update = [&] {
        Table& c = KURS.table();
        c.clearRecord();
        KUR().type = 1;  // the type as stored
        seenByUpdate = 0;
        if (c.setFrom(4) == 0)
            while (c.next() == 0 && KUR().type == 1) ++seenByUpdate;
        return KURSTYPE.table().put() == 0 ? 0 : 1;
    };
    Robot r;
    r.start([&] {
        Table& t = KURSTYPE.table();
        t.open();
        rec<CourseType>(t).nr = 1;
        t.get(0);
        rvdb::GlobalRequest = 2;
        runForm(d);
    });
    auto f = r.window("Endre type");
    ASSERT_TRUE(f.ok()) << r.lastError();
    rv::ui::Control* list = f.findKind(rv::ui::ControlKind::List);
    EXPECT_EQ(f.cells(list, 0), (std::vector<std::string>{"1", "4", "7", "10", "13"}));
    f.key(list, key::Delete);
    EXPECT_EQ(listRequests, std::vector<int>{3});
    f.type("Nr:", "2");
    EXPECT_EQ(f.cells(list, 0), (std::vector<std::string>{"2", "5", "8", "11", "14"}));
    f.type("Nr:", "7").press("OK");
    r.settle();
    EXPECT_TRUE(r.openWindows().empty());
    EXPECT_EQ(seenByUpdate, 10);
}

}  // namespace
}  // namespace rvforms::testing
