// The merge commands and the merge-field catalogue: their lists and forms, the right to change
// system data that guards them, the read-only user, the keys told in their order, another station's
// change with the user's values recalled, and the rules that keep a template's codes findable.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "core/frame/session.h"
#include "core/frame/tests/office.h"
#include "core/templates/templates.h"
#include "data/integrity/messages.h"
#include "runtime/ui/headless.h"
#include "runtime/ui/tests/answers.h"

namespace rvtemplates::testing {
namespace {

using namespace rvdb;
using rv::ui::ControlKind;
using rv::ui::Robot;
using rvframe::testing::addRow;
namespace button = rv::ui::button;
namespace key = rv::ui::key;
using V = std::vector<std::string>;

// The refusals are compared as whole texts, so blanks count: kReadOnly begins with one and
// kConfirm has two after its first full stop.
const std::string kNoRight = "Du har ikke tilgang til å endre systemopplysninger";
const std::string kReadOnly = " Du kan benytte Revikon til oppslag, men ikke til å opprette eller endre poster.";
const std::string kConfirm = "Du har valgt å slette den markerte posten.  Trykk OK for å bekrefte sletting av denne posten.";

// What a test stores as one Mfkomm row. `fill` does double duty: 0 leaves the fill switch blank,
// while 95 sets both the switch to "1" and the character to 95.
struct Command {
    long id;
    std::string name, type, start, end;
    int fill = 0;  // fill mode with this character; 0: plain
};

// What a test stores as one Mfelt row. The width counts only where a command fills: such a command
// pads a shorter merge name up to it.
struct MergeField {
    long id;
    std::string group, name, value;
    int width = 0;
};

// The login's office with the right to change system data, and commands and fields added on the
// test thread's own connection.
class MergeOffice : public rvframe::testing::Office {
public:
    // A test starts with the right held, a user who may write and no request or response left
    // over. Tests of a refusal must therefore set TILGSYST or ReadOnly after the office is made,
    // or this would undo them.
    MergeOffice() {
        rvframe::TILGSYST = 1;
        GLO.ReadOnly = 0;
        GlobalRequest = 0;
        GlobalResponse = 0;
    }
    // TILGSYST is a global that outlives the office, so the right is taken back whatever the test
    // did with it.
    ~MergeOffice() { rvframe::TILGSYST = 0; }

    // Goes straight to the table without the form, so none of the form's checks or its
    // capitalising of the file type apply: the test must give the type in capitals itself.
    void add(const Command& c) {
        addRow(Mfkomm, [&] {
            MFK.ID = rv::Dec(c.id);
            MFK.NAVN = c.name;
            MFK.FILTYPE = c.type;
            MFK.TEKST_F = c.start;
            MFK.TEKST_E = c.end;
            MFK.BRUK_FYLLTEGN = c.fill ? "1" : "";
            MFK.FYLLTEGN = c.fill;
        });
    }
    void add(const MergeField& f) {
        addRow(Mfelt, [&] {
            MFE.ID = rv::Dec(f.id);
            MFE.GRUPPE = f.group;
            MFE.NAVN = f.name;
            MFE.VERDI = f.value;
            MFE.ANT_TEGN = f.width;
        });
    }
    // Each command as "name|type|start|space before|fill mode|fill|space after|end", by description.
    V commands() {
        // Rows come in the order of the description key, not the order they were added, and
        // expected lists must follow that. Command{1, "Rik tekst", "RTF", "<<", ">>"} reads as
        // "Rik tekst|RTF|<<|||0||>>": both space marks and the fill mode are blank and the fill is
        // 0.
        return rvframe::testing::records<std::string>(Mfkomm, Mfkomm_Fields::NavnKey, [] {
            return MFK.NAVN.clip() + "|" + MFK.FILTYPE.clip() + "|" + MFK.TEKST_F.clip() + "|" + MFK.SPACE_F.clip() + "|" +
                   MFK.BRUK_FYLLTEGN.clip() + "|" + std::to_string(static_cast<int>(MFK.FYLLTEGN)) + "|" + MFK.SPACE_E.clip() +
                   "|" + MFK.TEKST_E.clip();
        });
    }
    // Each field as "group|name|value|width", by group and name.
    V fields() {
        // The group's stored letter leads the key, so B comes before M and M before S whatever the
        // names are.
        return rvframe::testing::records<std::string>(Mfelt, Mfelt_Fields::GruppeKey, [] {
            return MFE.GRUPPE.clip() + "|" + MFE.NAVN.clip() + "|" + MFE.VERDI.clip() + "|" + std::to_string(static_cast<int>(MFE.ANT_TEGN));
        });
    }
    // The stored id of the command or field by its description or merge name (0: none).
    long commandId(const std::string& name) {
        // The callback puts the name in the buffer as the key value to look up. Since 0 means not
        // found, a stored row must not have the id 0 for this to tell the two apart.
        return rvframe::testing::storedRecord(Mfkomm, Mfkomm_Fields::NavnKey, [&] { MFK.NAVN = name; }) ? rv::Dec(MFK.ID).toInt() : 0;
    }
    long fieldId(const std::string& value) {
        return rvframe::testing::storedRecord(Mfelt, Mfelt_Fields::VerdiKey, [&] { MFE.VERDI = value; }) ? rv::Dec(MFE.ID).toInt() : 0;
    }
};

// The form on a thread of its own over the stored row `id` of its table (0: a cleared buffer), with a
// request.
void startForm(Robot& r, void (*form)(), const rv::storage::TableRef& table, int idKey, void (*setId)(long), int request,
               long id, std::atomic<int>* response) {
    // The thread runs on after this function has returned, so the arguments are captured as
    // copies. Only the pointer in `response` is copied, not what it points to: the caller's atomic
    // must live until the form has ended, which the tests ensure by settling first.
    r.start([=] {
        // Holds the table in use for the whole thread body, so the record read here is still in
        // the buffer when the form starts.
        rvint::TableUse use{table};
        table.table().clearRecord();
        // The id is set after the clear, which would wipe it, and before the read, which looks it
        // up. With id 0 nothing is read and the form meets an empty buffer, as a new row needs.
        if (id) {
            setId(id);
            table.table().get(idKey);
        }
        // The request is 1 for a new row, 2 for a change and 3 for a delete. It is set last, on
        // the form's own thread, right before the form reads it.
        GlobalRequest = request;
        form();
        // Written only once the form has returned: 1 when the row was saved, 2 when the form was
        // cancelled or refused. Tests start the atomic at -1, so a form that never ended is not
        // mistaken for either.
        if (response) *response = GlobalResponse;
    });
}

// The lambda captures nothing and so converts to the plain function pointer startForm takes. Tests
// that look only at the windows leave `response` null.
void startCommandForm(Robot& r, int request, long id, std::atomic<int>* response = nullptr) {
    startForm(r, UPD_MFKOMM, Mfkomm, Mfkomm_Fields::IDKey, [](long n) { MFK.ID = rv::Dec(n); }, request, id, response);
}

void startFieldForm(Robot& r, int request, long id, std::atomic<int>* response = nullptr) {
    startForm(r, UPD_MFELT, Mfelt, Mfelt_Fields::IDKey, [](long n) { MFE.ID = rv::Dec(n); }, request, id, response);
}

std::string answered(Robot& r, int answer = button::Ok) {
    const auto told = rv::ui::testing::answer(r, {answer});
    return told.empty() ? "<none>" : told.front().text;
}

rv::ui::Control* listOf(const Robot::WindowRef& w) { return w.findKind(ControlKind::List); }

TEST(MergeRegisters, TheCommandListOrdersByDescriptionOrTypeAndItsFormSavesWhatIsTyped) {
    MergeOffice office;
    office.add(Command{1, "Word-felt", "DOC", "{MERGEFIELD", "}"});
    office.add(Command{2, "Rik tekst", "RTF", "<<", ">>"});
    Robot r;
    r.start(TBL_MFKOMM);
    auto w = r.window("Feltkommando");
    ASSERT_TRUE(w.ok()) << r.lastError();
    rv::ui::Control* list = listOf(w);
    // "Word-felt" was added first, so this order can only come from the description.
    EXPECT_EQ(w.cells(list, 0), (V{"Rik tekst", "Word-felt"}));
    EXPECT_FALSE(w.visible("&Velg"));
    w.chooseTab("Etter filtype");
    EXPECT_EQ(w.cells(list, 1), (V{"DOC", "RTF"}));
    w.key(list, key::RightClick);
    auto menu = r.nextPopup();
    ASSERT_TRUE(menu.ok());
    std::vector<std::string> items;
    // Folds separator, disabled state and text into one string per item: "-" is a separator and a
    // leading "~" a disabled item. "&Velg" is disabled because the list was not opened to select a
    // command.
    for (const auto& it : menu.items()) items.push_back(it.separator ? "-" : (it.enabled ? "" : "~") + it.text);
    EXPECT_EQ(items, (V{"&Ny", "Å&pne", "&Slett", "-", "~&Velg"}));
    // Answers count from 1, and 0 closes the menu without a choice.
    menu.answer(0);

    w.press("&Ny");
    // Window titles and prompts are found by their text, so they are spelled here just as the
    // window shows them.
    auto f = r.window("Legger tol en Mfkomm Post");
    ASSERT_TRUE(f.ok()) << r.lastError();
    f.type("Beskrivelse.", "Åpen tekst").type("Filtype:", "odt").type("Kommando før feltnavn:", "[[");
    f.tick("Mellomrom før feltnavn (etter kommando)", true).tick("Bruk fylltegn", true);
    f.type("Fylltegn (desimalverdi):", "35").type("Kommando etter feltnavn:", "]]").press("OK");
    r.settle();
    // The list is still on the file type tab, so the new row lands between DOC and RTF, with the
    // typed "odt" in capitals. The highlight must follow it there, since the change and the delete
    // below act on the highlighted row.
    EXPECT_EQ(w.cells(list, 1), (V{"DOC", "ODT", "RTF"}));
    EXPECT_EQ(w.selectedCell(list, 1), "ODT");
    // Here the order is by description again, so the new row comes last. Its "|1|1|35||" is the
    // blank before the name, the fill mode, character 35 and no blank after the name.
    EXPECT_EQ(office.commands(), (V{"Rik tekst|RTF|<<|||0||>>", "Word-felt|DOC|{MERGEFIELD|||0||}", "Åpen tekst|ODT|[[|1|1|35||]]"}));
    EXPECT_NE(office.commandId("Åpen tekst"), 0) << "a fresh id";

    // Opened and left as it was: nothing written, the change form's own title.
    w.press("Å&pne");
    f = r.window("Endrer en Mfkomm Post");
    ASSERT_TRUE(f.ok()) << r.lastError();
    f.press("OK");
    r.settle();
    EXPECT_FALSE(r.messagePending());
    // Deleted once confirmed.
    w.press("&Slett");
    EXPECT_EQ(answered(r), kConfirm);
    r.settle();
    EXPECT_EQ(w.cells(list, 1), (V{"DOC", "RTF"}));
    w.close();
}

TEST(MergeRegisters, TheFieldCatalogueByGroupOrNameAndItsFormSavesTheGroupChosen) {
    MergeOffice office;
    office.add(MergeField{1, "S", "Firmanavn", "SNAVN"});
    office.add(MergeField{2, "B", "Brukernavn", "BNAVN"});
    Robot r;
    r.start(TBL_MFELT);
    auto w = r.window("Browse the Mfelt File");
    ASSERT_TRUE(w.ok()) << r.lastError();
    rv::ui::Control* list = listOf(w);
    // The first column shows the stored group letter, and "B" leads although "S" was added first.
    EXPECT_EQ(w.cells(list, 0), (V{"B", "S"}));
    w.chooseTab("MFE:NavnKey");
    EXPECT_EQ(w.cells(list, 1), (V{"Brukernavn", "Firmanavn"}));
    w.press("&Ny");
    auto f = r.window("Legger tol en Mfelt Post");
    ASSERT_TRUE(f.ok()) << r.lastError();
    EXPECT_EQ(f.shown("Gruppe"), "") << "no group until one is chosen";
    // The group is picked by its caption, "Mottaker", but stored as the letter "M", as the records
    // below show.
    f.choose("Mottaker").type("Navn:", "Mottakers navn").type("Verdi:", "MNAVN").type("Ant tegn totalt:", "30").press("OK");
    r.settle();
    EXPECT_EQ(office.fields(), (V{"B|Brukernavn|BNAVN|0", "M|Mottakers navn|MNAVN|30", "S|Firmanavn|SNAVN|0"}));
    EXPECT_NE(office.fieldId("MNAVN"), 0);
    // The pop-up menu's "&Endre" is the change button.
    w.key(list, key::RightClick);
    auto menu = r.nextPopup();
    ASSERT_TRUE(menu.ok());
    ASSERT_EQ(menu.items().size(), 5u);
    EXPECT_EQ(menu.items()[1].text, "&Endre");
    // Answers count from 1 while items() counts from 0, so 2 picks items()[1], "&Endre". The form
    // must then open on the row just added, which shows that the highlight moved to it.
    menu.answer(2);
    f = r.window("Endrer en Mfelt Post");
    ASSERT_TRUE(f.ok()) << r.lastError();
    EXPECT_EQ(f.shown("Navn:"), "Mottakers navn");
    f.press("Avbryt");
    r.settle();
    w.close();
}

// Without the right: the command list closes at any change, the forms close once open, and the
// field form refuses a delete before it asks; the rows stay as they were.
TEST(MergeRegisters, WithoutTheSystemRightNothingChanges) {
    MergeOffice office;
    office.add(Command{1, "Rik tekst", "RTF", "<<", ">>"});
    office.add(MergeField{2, "S", "Firmanavn", "SNAVN"});
    // Must come after the rows are added and the office is made, as its constructor grants the
    // right.
    rvframe::TILGSYST = 0;
    Robot r;
    // The refusal closes the list, so it is opened afresh for each button.
    for (const char* pressed : {"&Ny", "Å&pne", "&Slett"}) {
        SCOPED_TRACE(pressed);
        r.start(TBL_MFKOMM);
        auto w = r.window("Feltkommando");
        ASSERT_TRUE(w.ok()) << r.lastError();
        w.press(pressed);
        auto m = r.nextMessage();
        ASSERT_TRUE(m.ok());
        EXPECT_EQ(m.text(), kNoRight);
        EXPECT_EQ(m.caption(), "ADVARSEL");
        EXPECT_EQ(m.icon(), rv::ui::Icon::Information);
        m.answer(button::Ok);
        r.settle();
        EXPECT_EQ(r.openWindows(), V{}) << "the list closed";
    }
    // Each row gives the starter, the request and the stored id; a new row has id 0. The ids must
    // match the rows added above: 1 is the command and 2 the field.
    const struct {
        void (*start)(Robot&, int, long, std::atomic<int>*);
        int request;
        long id;
    } forms[] = {{startCommandForm, 1, 0}, {startCommandForm, 2, 1}, {startFieldForm, 1, 0}, {startFieldForm, 2, 2}, {startFieldForm, 3, 2}};
    for (const auto& c : forms) {
        SCOPED_TRACE(c.request);
        std::atomic<int> response{-1};
        c.start(r, c.request, c.id, &response);
        EXPECT_EQ(answered(r), kNoRight) << "before any question";
        r.settle();
        // No second message may follow: a delete that went on to ask for confirmation after the
        // refusal would be caught here.
        EXPECT_FALSE(r.messagePending());
        EXPECT_EQ(response, 2);
        EXPECT_EQ(r.openWindows(), V{});
    }
    // The field list itself stays: only the form refuses.
    r.start(TBL_MFELT);
    auto w = r.window("Browse the Mfelt File");
    w.press("&Slett");
    EXPECT_EQ(answered(r), kNoRight);
    r.settle();
    EXPECT_EQ(w.cells(listOf(w), 1), V{"Firmanavn"});
    w.close();
    // Read once at the end, so a change let through by one of the lists or forms above shows here.
    EXPECT_EQ(office.commands(), V{"Rik tekst|RTF|<<|||0||>>"});
    EXPECT_EQ(office.fields(), V{"S|Firmanavn|SNAVN|0"});
}

// A read-only user adds, changes and deletes nothing, also with the right.
TEST(MergeRegisters, AReadOnlyUserChangesNothing) {
    MergeOffice office;
    office.add(Command{1, "Rik tekst", "RTF", "<<", ">>"});
    office.add(MergeField{2, "S", "Firmanavn", "SNAVN"});
    // Set after the office is made, as its constructor clears it; the right stays held, so the
    // refusals below come from the read-only user alone.
    GLO.ReadOnly = 1;
    Robot r;
    const struct {
        void (*start)(Robot&, int, long, std::atomic<int>*);
        int request;
        long id;
        // A null title means the form is refused before its window can be used, as for a new row
        // or a delete. With a title the window opens, and `entry` names the field to change in it.
        const char *title, *entry;
    } forms[] = {{startCommandForm, 1, 0, nullptr, nullptr},
                 {startCommandForm, 3, 1, nullptr, nullptr},
                 {startCommandForm, 2, 1, "Endrer en Mfkomm Post", "Beskrivelse."},
                 {startFieldForm, 1, 0, nullptr, nullptr},
                 {startFieldForm, 3, 2, nullptr, nullptr},
                 {startFieldForm, 2, 2, "Endrer en Mfelt Post", "Navn:"}};
    for (const auto& c : forms) {
        SCOPED_TRACE(c.request);
        std::atomic<int> response{-1};
        c.start(r, c.request, c.id, &response);
        if (c.title) {  // a change is told at OK
            auto f = r.window(c.title);
            ASSERT_TRUE(f.ok()) << r.lastError();
            // Something has to be typed first, as OK on an untouched row writes nothing and would
            // have nothing to refuse.
            f.type(c.entry, "Endret").press("OK");
            EXPECT_EQ(answered(r), kReadOnly);
            // The refused form stays open, so it has to be cancelled for its thread to end and
            // give response 2.
            f.press("Avbryt");
        } else {
            EXPECT_EQ(answered(r), kReadOnly);
        }
        r.settle();
        EXPECT_EQ(response, 2);
    }
    EXPECT_EQ(office.commands(), V{"Rik tekst|RTF|<<|||0||>>"});
    EXPECT_EQ(office.fields(), V{"S|Firmanavn|SNAVN|0"});
}

// A new row that another holds in a unique key, in any letter case, is told by that key in the
// keys' order; a name of another group is no duplicate.
TEST(MergeRegisters, ADuplicateIsToldByItsKeyInAnyLetterCase) {
    // `typeOrGroup` is typed as the file type of a command but picked as the group's caption for a
    // field. The third case, "RIK TEKST" with "rtf", breaks both command keys and must be told by
    // the description key, the first in order. The last repeats "Firmanavn" under another group
    // with a new merge name, breaks neither key and is saved.
    const struct Case {
        bool command;
        std::string name, typeOrGroup, value, key;  // key "": saved
    } cases[] = {
        {true, "rik TEKST", "DOC", "", "MFK:NavnKey"},
        {true, "Ny kommando", "rtf", "", "MFK:FiltypeKey"},
        {true, "RIK TEKST", "rtf", "", "MFK:NavnKey"},
        {false, "firmanavn", "System", "FNAVN", "MFE:GruppeKey"},
        {false, "Annet navn", "Bruker", "snavn", "MFE:VerdiKey"},
        {false, "Firmanavn", "Bruker", "FNAVN", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new office per case keeps the row that one case saves out of the next case's
        // duplicates and counts.
        MergeOffice office;
        office.add(Command{1, "Rik tekst", "RTF", "<<", ">>"});
        office.add(MergeField{2, "S", "Firmanavn", "SNAVN"});
        Robot r;
        std::atomic<int> response{-1};
        (c.command ? startCommandForm : startFieldForm)(r, 1, 0, &response);
        auto f = r.window(c.command ? "Legger tol en Mfkomm Post" : "Legger tol en Mfelt Post");
        ASSERT_TRUE(f.ok()) << r.lastError();
        if (c.command) f.type("Beskrivelse.", c.name).type("Filtype:", c.typeOrGroup).type("Kommando før feltnavn:", "{").type("Kommando etter feltnavn:", "}");
        else f.choose(c.typeOrGroup).type("Navn:", c.name).type("Verdi:", c.value);
        f.press("OK");
        if (c.key.empty()) {
            r.settle();
            EXPECT_EQ(response, 1);
            EXPECT_EQ(office.fields().size(), 2u);
            continue;
        }
        // The key's name follows the colon with no blank between.
        EXPECT_EQ(answered(r), "Denne nye posten medfører et duplikat for nøkkelen:" + c.key);
        EXPECT_EQ(r.openWindows().size(), 1u) << "the form stays open";
        f.press("Avbryt");
        r.settle();
        EXPECT_EQ(response, 2);
        // The two are the command and the field added at the start, so the refused row left
        // nothing behind.
        EXPECT_EQ(office.commands().size() + office.fields().size(), 2u);
    }
}

// Ctrl+' recalls each field from the last row the form saved: entries, checks and the group.
TEST(MergeRegisters, CtrlQuoteRecallsEveryFieldOfTheLastRowSaved) {
    MergeOffice office;
    Robot r;
    startCommandForm(r, 1, 0);
    auto f = r.window("Legger tol en Mfkomm Post");
    ASSERT_TRUE(f.ok()) << r.lastError();
    f.type("Beskrivelse.", "Husket").type("Filtype:", "txt").type("Kommando før feltnavn:", "<<").tick("Mellomrom før feltnavn (etter kommando)", true);
    f.tick("Bruk fylltegn", true).type("Fylltegn (desimalverdi):", "95").tick("Mellomrom etter feltnavn (før kommando)", true);
    f.type("Kommando etter feltnavn:", ">>").press("OK");
    r.settle();
    startCommandForm(r, 1, 0);
    f = r.window("Legger tol en Mfkomm Post");
    const char* fields[] = {"Beskrivelse.",  "Filtype:",         "Kommando før feltnavn:", "Mellomrom før feltnavn (etter kommando)",
                            "Bruk fylltegn", "Fylltegn (desimalverdi):", "Mellomrom etter feltnavn (før kommando)", "Kommando etter feltnavn:"};
    EXPECT_EQ(f.shown("Beskrivelse."), "") << "a new row starts empty";
    // The key recalls only the field it is pressed in, so it is sent to all eight. The values are
    // read in a second loop, once the recalls are done, so one that upset another field would
    // show.
    for (const char* field : fields) f.key(f.find(field), key::CtrlQuote);
    V shown;
    for (const char* field : fields) shown.push_back(f.shown(field));
    // Recalled values look as saved, not as typed: "txt" is back as "TXT", ticks read "1", and the
    // number is set to the right with a blank in front, " 95".
    EXPECT_EQ(shown, (V{"Husket", "TXT", "<<", "1", "1", " 95", "1", ">>"}));
    f.press("Avbryt");
    r.settle();

    startFieldForm(r, 1, 0);
    f = r.window("Legger tol en Mfelt Post");
    f.choose("Dokument").type("Navn:", "Overskrift").type("Verdi:", "OVERSKRIFT").type("Ant tegn totalt:", "40").press("OK");
    r.settle();
    startFieldForm(r, 1, 0);
    f = r.window("Legger tol en Mfelt Post");
    // The group's radios count as one field here, found by the option's caption, so a single key
    // press brings the choice back.
    for (const char* field : {"Gruppe", "Navn:", "Verdi:", "Ant tegn totalt:"}) f.key(f.find(field), key::CtrlQuote);
    EXPECT_EQ((V{f.shown("Gruppe"), f.shown("Navn:"), f.shown("Verdi:"), f.shown("Ant tegn totalt:")}),
              (V{"Dokument", "Overskrift", "OVERSKRIFT", " 40"}));
    f.press("Avbryt");
    r.settle();
}

// Another station changed the row since the form read it: message 38, the stored row shown, the
// user's own values recalled by Ctrl+', and the next OK saves them.
TEST(MergeRegisters, ARowChangedElsewhereIsShownAndTheUsersValuesRecalled) {
    MergeOffice office;
    office.add(Command{1, "Rik tekst", "RTF", "<<", ">>"});
    office.add(MergeField{2, "S", "Firmanavn", "SNAVN"});
    Robot r;
    for (bool command : {true, false}) {
        SCOPED_TRACE(command);
        std::atomic<int> response{-1};
        (command ? startCommandForm : startFieldForm)(r, 2, command ? 1 : 2, &response);
        auto f = r.window(command ? "Endrer en Mfkomm Post" : "Endrer en Mfelt Post");
        ASSERT_TRUE(f.ok()) << r.lastError();
        const char* entry = command ? "Beskrivelse." : "Navn:";
        {  // the other station, on the test thread's own connection
            // The block ends this use of the tables before the form's OK. Only the name is
            // changed, after reading the stored row by id, so the other columns keep their values;
            // 0 from get and put means success.
            rvint::TableUse use{Mfkomm, Mfelt};
            if (command) {
                MFK.ID = rv::Dec(1);
                ASSERT_EQ(Mfkomm.table().get(Mfkomm_Fields::IDKey), 0);
                MFK.NAVN = "Endret annet sted";
                ASSERT_EQ(Mfkomm.table().put(), 0);
            } else {
                MFE.ID = rv::Dec(2);
                ASSERT_EQ(Mfelt.table().get(Mfelt_Fields::IDKey), 0);
                MFE.NAVN = "Endret annet sted";
                ASSERT_EQ(Mfelt.table().put(), 0);
            }
        }
        f.type(entry, "Mitt navn").press("OK");
        auto m = r.nextMessage();
        ASSERT_TRUE(m.ok());
        EXPECT_EQ(m.caption(), "Record Was Not Updated");
        m.answer(button::Ok);
        r.settle();
        // The refused save has replaced the typed name on screen with the stored one, so pressing
        // OK right away would keep the other station's value.
        EXPECT_EQ(f.shown(entry), "Endret annet sted");
        // The recall now gives "Mitt navn", the value typed before the refusal. The form has taken
        // in the changed row by then, so this second OK no longer meets a conflict and ends with
        // response 1.
        f.key(f.find(entry), key::CtrlQuote).press("OK");
        r.settle();
        EXPECT_EQ(response, 1);
    }
    EXPECT_EQ(office.commands(), V{"Mitt navn|RTF|<<|||0||>>"});
    EXPECT_EQ(office.fields(), V{"S|Mitt navn|SNAVN|0"});
}

// The rules that keep a template's codes findable, each refusal told with the focus on the field at
// fault and nothing saved: a command against the catalogue, a field against the commands.
TEST(MergeRegisters, ACommandOrFieldWhoseCodesCouldNotBeFoundAgainIsRefused) {
    // Filling pads a merge name to its field's width, so with the 60 wide field below the code is
    // 100 + 60 + 100 = 260 characters, over the limit of 255. Unpadded, the ten characters of
    // FIRMA_NAVN would give only 210.
    const std::string before(100, 'x'), after(100, 'y');
    // `fill` is typed as the fill character of a command but as the width of a field. For the
    // field of width 255 the stored command "Fylt" makes the code 1 + 255 + 1 = 257 characters,
    // too long, while a width of 20 gives 22.
    const struct Case {
        const char* what;
        bool command;
        std::string start, end;  // a command's texts
        int fill;                // its fill character (0: plain mode); a field's width
        std::string value;       // a field's merge name
        const char* focus;       // "": saved
    } cases[] = {
        {"end text inside the start text", true, "{{FELT}}", "}}", 0, "", "Kommando etter feltnavn:"},
        {"fill character in the start text", true, "<<#", ">>", 35, "", "Fylltegn (desimalverdi):"},
        {"fill character in a merge name", true, "<<", ">>", 95, "", "Fylltegn (desimalverdi):"},
        {"fill character below 32", true, "<<", ">>", 9, "", "Fylltegn (desimalverdi):"},
        {"a code longer than 255 characters", true, before, after, 35, "", "Kommando før feltnavn:"},  // 60 wide
        {"a sound command", true, "<<", ">>", 35, "", ""},
        {"merge name holding a fill character", false, "", "", 0, "KUNDE_NR", "Verdi:"},
        {"a field's code longer than 255 characters", false, "", "", 255, "KNR", "Ant tegn totalt:"},
        {"a sound field", false, "", "", 20, "KNR", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MergeOffice office;
        // These two rows are what the new one is checked against. The underscore in FIRMA_NAVN is
        // character 95, so a command filling with 95 is refused; "Fylt" fills with that same
        // character, so the merge name KUNDE_NR is refused.
        office.add(MergeField{1, "S", "Firmanavn", "FIRMA_NAVN", 60});
        office.add(Command{2, "Fylt", "TXT", "[", "]", 95});
        Robot r;
        std::atomic<int> response{-1};
        (c.command ? startCommandForm : startFieldForm)(r, 1, 0, &response);
        auto f = r.window(c.command ? "Legger tol en Mfkomm Post" : "Legger tol en Mfelt Post");
        ASSERT_TRUE(f.ok()) << r.lastError();
        if (c.command) {
            f.type("Beskrivelse.", "Ny").type("Filtype:", "RTF").type("Kommando før feltnavn:", c.start).type("Kommando etter feltnavn:", c.end);
            // With fill 0 the mode is left unticked, so the end text case is refused for its texts
            // alone.
            if (c.fill) f.tick("Bruk fylltegn", true).type("Fylltegn (desimalverdi):", std::to_string(c.fill));
        } else {
            f.choose("Annet").type("Navn:", "Ny").type("Verdi:", c.value).type("Ant tegn totalt:", std::to_string(c.fill));
        }
        f.press("OK");
        // An empty focus text marks the cases that are saved: the two rows from the start plus the
        // new one make 3, and the form has closed by itself.
        if (!*c.focus) {
            r.settle();
            EXPECT_EQ(response, 1);
            EXPECT_EQ(office.commands().size() + office.fields().size(), 3u);
            continue;
        }
        auto m = r.nextMessage();
        ASSERT_TRUE(m.ok());
        EXPECT_EQ(m.caption(), "MELDING");
        EXPECT_FALSE(m.text().empty());
        m.answer(button::Ok);
        r.settle();
        // Compared after the message is answered and the window has settled, since the focus moves
        // to the field at fault only when the form has control again.
        EXPECT_EQ(f.get()->focus(), f.find(c.focus));
        f.press("Avbryt");
        r.settle();
        EXPECT_EQ(response, 2);
        EXPECT_EQ(office.commands().size() + office.fields().size(), 2u);
    }
}

}  // namespace
}  // namespace rvtemplates::testing
