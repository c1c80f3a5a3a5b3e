// The recipient picker: its rules as tables of cases, and the window "Velg navn" driven headless
// over a small office (objects, an employee, an assignment with its customer, party,
// counterparties and object link, saved selections, a contacts folder).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/lookups/ini_keys.h"
#include "data/integrity/tableuse.h"
#include "mail/client/compose.h"
#include "mail/client/mail.h"
#include "mail/client/picker.h"
#include "mail/client/tests/compose_office.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/paths.h"
#include "runtime/base/procedures.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/office/contacts.h"
#include "runtime/ui/record_toolbar.h"

namespace rvmail {
namespace {

using namespace rvdb;
using rv::ui::Control;
using rv::ui::ControlKind;
using rv::ui::Icon;
namespace button = rv::ui::button;
using V = std::vector<std::string>;

// ---- the rules --------------------------------------------------------------------------------------

TEST(PickerRules, TheAddressRule) {
    struct Case {
        std::string address;
        AddressCheck expected;
    };
    const Case cases[] = {
        {"ola@example.no", AddressCheck::Valid},
        {"a@b.no", AddressCheck::Valid},
        {"a@b.n", AddressCheck::Invalid},            // five characters
        {"", AddressCheck::Invalid},                 // nothing typed
        {"ola@example.no-", AddressCheck::Invalid},  // "-" last
        {"ola.example.no", AddressCheck::Invalid},   // no "@"
        {"ola@examplex", AddressCheck::Invalid},     // no "."
        {"ola@-example.no", AddressCheck::Invalid},  // "@-"
        {"ola @example.no", AddressCheck::Invalid},  // a blank
        {"ola!@example.no", AddressCheck::Invalid},
        {"ola#@example.no", AddressCheck::Invalid},
        {"ola$@example.no", AddressCheck::Invalid},
        {"ola%@example.no", AddressCheck::Invalid},
        {"ola^@example.no", AddressCheck::Invalid},
        {"ola&@example.no", AddressCheck::Invalid},
        {"ola*@example.no", AddressCheck::Invalid},
        {"ola(@example.no", AddressCheck::Invalid},
        {"ola)@example.no", AddressCheck::Invalid},
        {"ola?@example.no", AddressCheck::Invalid},
        {"ola\"@example.no", AddressCheck::Invalid},
        {"ola@example.no\r\nBcc:x@y.no", AddressCheck::Invalid},  // CR LF would reach the headers
        {"ola@example.no\n", AddressCheck::Invalid},
        {"ola@example.no;kari@example.no", AddressCheck::Invalid},  // ";" would split the list text
        {"ola\t@example.no", AddressCheck::Invalid},
        {"bjørn@example.no", AddressCheck::Unusual},  // valid, with the warning
        {"ÅSE@example.no", AddressCheck::Unusual},
        {"ærlig@x.no", AddressCheck::Unusual},
        {"bjørn @x.no", AddressCheck::Invalid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(rv::withControlsShown(c.address));
        EXPECT_EQ(checkAddress(c.address), c.expected);
    }
}

// Every example of the rule, and the tail of another address, which is no duplicate.
TEST(PickerRules, TheDuplicateRule) {
    const ChosenList chosen = ChosenList::of("Ola Nordmann <ola@x.no>|#1#|; kari.ola@x.no|#0#|; per@x.no|#0#|");
    struct Case {
        const char* what;
        std::string candidate;
        bool typed, expected;
    };
    const Case cases[] = {
        {"typed, chosen under a name", "ola@x.no", true, true},
        {"the same name and address from a tab", "Ola Nordmann <ola@x.no>", false, true},
        {"the same text with trailing blanks", "Ola Nordmann <ola@x.no>   ", false, true},
        {"the same address under another name from a tab", "O. Nordmann <ola@x.no>", false, false},
        {"typed, chosen bare", "per@x.no", true, true},
        {"typed, the tail of a chosen address", "ola@x.no", true, true},
        {"typed, only a tail", "a.ola@x.no", true, false},
        {"from a tab, only a tail", "Kari <ola@x.no>", false, false},
        {"typed, a longer one", "xkari.ola@x.no", true, false},
        {"typed, a part of a chosen one", "x.no", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(chosen.duplicate(c.candidate, c.typed), c.expected);
    }
    EXPECT_FALSE(ChosenList::of("kari.ola@x.no|#0#|").duplicate("ola@x.no", true)) << "the tail of another address";
}

// The handed-in list: every entry (no limit of 50), rebuilt in order by OK's result.
TEST(PickerRules, TheListTextSplitAndRebuilt) {
    struct Case {
        const char* what;
        std::string list, result;
        size_t refused = 0;
    };
    const std::string tooLong(256, 'x');
    const Case cases[] = {
        {"empty", "", ""},
        {"blanks", "    ", ""},
        {"marked entries", "Ola <ola@x.no>|#12#|; per@x.no|#0#|", "Ola <ola@x.no>|#12#|; per@x.no|#0#|"},
        {"an unmarked entry gets id 0", "kari@x.no", "kari@x.no|#0#|"},
        {"\"|#\" without \"#|\": its whole text, id 0", "Ola <ola@x.no>|#12", "Ola <ola@x.no>|#12|#0#|"},
        {"a trailing separator adds nothing", "a@x.no|#1#|;  ", "a@x.no|#1#|"},
        {"blanks before and after a text", "   Ola <ola@x.no>  |#3#|;b@x.no|#0#|", "Ola <ola@x.no>|#3#|; b@x.no|#0#|"},
        {"a text over 255 characters is refused", tooLong + "|#0#|; a@x.no|#0#|", "a@x.no|#0#|", 1},
        {"255 characters are taken", std::string(255, 'y') + "|#0#|", std::string(255, 'y') + "|#0#|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ChosenList l = ChosenList::of(c.list);
        EXPECT_EQ(l.result(), c.result);
        EXPECT_EQ(l.refused().size(), c.refused);
    }
    std::string sixty;
    for (int i = 1; i <= 60; ++i) sixty += (i > 1 ? "; " : "") + ("m" + std::to_string(i) + "@x.no|#" + std::to_string(i) + "#|");
    const ChosenList l = ChosenList::of(sixty);
    EXPECT_EQ(l.size(), 60u);
    EXPECT_EQ(l.result(), sixty);
    EXPECT_EQ(l.header(), "Antall mottakere: 60 av 50");
    EXPECT_EQ(ChosenList::of("").header(), "Antall mottakere: 0 av 50");
}

TEST(PickerRules, ANameFromARegisterKeepsTheListWhole) {
    EXPECT_EQ(namedAddress("Hansen; Ola  ", "ola@x.no"), "Hansen, Ola <ola@x.no>");
    ChosenList l = ChosenList::of("");
    l.add(namedAddress("A;B", "ab@x.no"), rv::Dec(7));
    EXPECT_EQ(ChosenList::of(l.result()).result(), "A,B <ab@x.no>|#7#|") << "handed in again, the same entry";
}

// 8,192 characters of list text at most: the entry that would pass them does not fit.
TEST(PickerRules, TheListFitsItsMemo) {
    // Entries of 250 characters, then one that leaves 13 characters: "; a@x.no|#0#|" fits exactly.
    std::string list;
    for (int i = 0; i < 32; ++i) list += (list.empty() ? "" : "; ") + std::string(240, 'b') + "@x.no|#0#|";
    list += "; " + std::string(kMaxRecipientList - 13 - list.size() - 2 - 10, 'c') + "@x.no|#0#|";
    ChosenList l = ChosenList::of(list);
    ASSERT_EQ(l.result(), list);
    ASSERT_EQ(l.result().size(), kMaxRecipientList - 13);
    EXPECT_FALSE(l.fits("ab@x.no", rv::Dec(0)));
    EXPECT_TRUE(l.fits("a@x.no", rv::Dec(0))) << "8,192 characters fit";
}

// ---- the window -------------------------------------------------------------------------------------

constexpr const char* kTitle = "Velg navn";
// The lists in the order of the window: the source lists, the contacts, the selections, the chosen.
enum ListAt { kObjects = 1, kStaff, kLinks, kParties, kCounterparties, kContacts, kSelections, kChosen };

template <class Fill>
void insert(rv::storage::TableRef table, Fill fill) {
    rvint::TableUse use{table};
    table.table().clearRecord();
    fill();
    ASSERT_EQ(table.table().add(), 0);
}

class Picker : public testing::ComposeOffice {
protected:
    void SetUp() override {
        ComposeOffice::SetUp();
        GLOP.F = {};
        GLOP.F.BRUKPART = "1";
        GLOP.F.BRUKMOTPART = "1";
        addObject(1, "Ola Nordmann", "Ola@Example.no", "NORDMANN");
        addObject(2, "Kari Nordmann", "", "XKARI");  // no address
        addObject(3, "Uten Sort", "uten@example.no", "");  // not in the object list
        insert(ANSKART, [] {
            ANS.ANSATTNR = 12;
            ANS.ANSATTNAVN = "Per Ansatt";
            ANS.ANSKORTNVN = "PER";
            ANS.ANSEMAIL = "per@kontor.no";
            ANS.ANSAKTIV = "A";
            ANS.OBJ_ID = 20;
        });
        insert(KUNKART, [] {
            KUN.KUNDENUMMER = 1001;
            KUN.KUNDENAVN = "Klient AS";
            KUN.KUNDESORT = "KLIENT";
            KUN.KUNDLEM = "post@klient.no";
            KUN.OBJ_ID = 30;
        });
        insert(OPPDRAG, [] {
            OPP.OPPDRAGNR = 77;
            OPP.OPPDRKND = 1001;
        });
        insert(TILKUNDE, [] {
            TIL.ID = 1;
            TIL.KUNDENUMMER = 1001;
            TIL.OPPDRAGNR = 77;
            TIL.HOVED = "1";
        });
        counterparty(1, "Motpart AS", "mot@example.no", 40, "Advokat AS", "adv@example.no", 41);
        counterparty(2, "Uten Advokat", "alene@example.no", 43, "", "", 0);
        counterparty(3, "Advokat Uten Adresse", "tredje@example.no", 44, "Stum Advokat", "", 45);
        insert(Objkobl, [] {
            OBK.ID = 1;
            OBK.OBJ_ID = 1;
            OBK.KUN_NR = 1001;
            OBK.OPP_NR = 77;
        });
    }

    static void addObject(long id, const std::string& name, const std::string& email, const std::string& sort) {
        insert(Objekt, [&] {
            OBJ.ID = id;
            OBJ.NAVN = name;
            OBJ.EPOST = email;
            OBJ.SORT = sort;
        });
    }
    static void counterparty(long n, const char* name, const char* email, long object, const char* lawyer, const char* lawyerEmail,
                             long lawyerObject) {
        insert(MOTPART, [&] {
            MOT.NUMMER = n;
            MOT.OPPDRAG = 77;
            MOT.HOVED = n == 1 ? "1" : "";
            MOT.NAVN = name;
            MOT.SORT = name;
            MOT.EMAIL = email;
            MOT.OBJ_ID_MO = object;
            MOT.ADVOKATFIRMA = lawyer;
            MOT.ASVEMAIL = lawyerEmail;
            MOT.OBJ_ID_MA = lawyerObject;
        });
    }
    // A saved selection of user 12 with its lines' objects (0 a customer line).
    static void selection(long id, const char* name, const std::vector<long>& objects) {
        insert(UTVHODE, [&] {
            UTH.UTH_ID = id;
            UTH.ANSATTNR = 12;
            UTH.NAVN = name;
        });
        long line = id * 100;
        for (long o : objects)
            insert(UTVLINJE, [&] {
                UTL.UTL_ID = ++line;
                UTL.UTH_ID = id;
                UTL.OBJ_ID = o;
                UTL.KUNDENUMMER = o == 0 ? 1001 : 0;
            });
    }

    // The picker on its own thread, as the compose window calls it.
    rv::ui::Robot::WindowRef open(const std::string& list, long assignment = 77) {
        r_.start([this, list, assignment] {
            GLO.TMP_ID = assignment;
            GLO.RetVal = 5;
            result_ = SENDTOWIN(list);
            response_ = static_cast<long>(GlobalResponse);
            retVal_ = static_cast<long>(GLO.RetVal);
            tmpId_ = static_cast<long>(rv::Dec(GLO.TMP_ID).toInt());
            returned_ = true;
        });
        return r_.window(kTitle);
    }
    static Control* list(const rv::ui::Robot::WindowRef& w, ListAt at) { return w.findKind(ControlKind::List, at); }
    static Control* byTip(const rv::ui::Robot::WindowRef& w, const std::string& tip) {
        rv::RuntimeLock::Hold lock;
        for (Control* c : w.get()->allControls())
            if (c->kind() == ControlKind::Button && c->tip() == tip) return c;
        return nullptr;
    }
    static std::string heading(const rv::ui::Robot::WindowRef& w) {
        rv::RuntimeLock::Hold lock;
        return static_cast<rv::ui::List*>(list(w, kChosen))->columns()[0].heading;
    }
    static V chosen(const rv::ui::Robot::WindowRef& w) { return w.cells(list(w, kChosen), 0); }
    static std::vector<int> chosenIcons(const rv::ui::Robot::WindowRef& w) {
        rv::RuntimeLock::Hold lock;
        std::vector<int> out;
        for (const rv::ui::ListRow& row : static_cast<rv::ui::List*>(list(w, kChosen))->rows()) out.push_back(row.icon);
        return out;
    }
    static void add(rv::ui::Robot::WindowRef& w) { w.press(byTip(w, "Legg til mottaker")); }
    static void addTyped(rv::ui::Robot::WindowRef& w, const std::string& text) {
        w.type("Skriv inn eller søk etter navn:", text);
        w.press(byTip(w, "Legg til adressen"));
    }
    // The next message box: its text and caption, answered with `answer`.
    std::string message(int answer = button::Ok, Icon* icon = nullptr) {
        auto m = r_.nextMessage();
        if (!m.ok()) return "<none>";
        if (icon) *icon = m.icon();
        const std::string text = m.text();
        m.answer(answer);
        r_.settle();
        return text;
    }
    std::string ok(rv::ui::Robot::WindowRef& w) {
        w.press("OK");
        r_.settle();
        return finished();
    }
    std::string finished() {
        EXPECT_TRUE(returned_);
        EXPECT_EQ(response_, 2) << "cancelled, whatever the user did";
        EXPECT_EQ(retVal_, 0);
        EXPECT_EQ(tmpId_, 0) << "the assignment taken and cleared";
        return result_;
    }

    std::string result_;
    long response_ = -1, retVal_ = -1, tmpId_ = -1;
    bool returned_ = false;
};

std::string entries(int n, int from = 1) {
    std::string out;
    for (int i = from; i < from + n; ++i) out += (out.empty() ? "" : "; ") + ("m" + std::to_string(i) + "@x.no|#0#|");
    return out;
}

// OK returns the rebuilt list, "Avbryt" and the close box the argument without trailing blanks.
TEST_F(Picker, OkAndCancelResults) {
    struct Case {
        const char* what;
        std::string list;
        const char* how;  // "OK", "Avbryt" or "close"
        bool addOne;
        std::string result;
    };
    const Case cases[] = {
        {"empty, OK", "", "OK", false, ""},
        {"unmarked, OK gives it id 0", "kari@x.no   ", "OK", false, "kari@x.no|#0#|"},
        {"an add, OK", "Ola <ola@x.no>|#1#|", "OK", true, "Ola <ola@x.no>|#1#|; ny@x.no|#0#|"},
        {"an add, Avbryt", "Ola <ola@x.no>|#1#|;   ", "Avbryt", true, "Ola <ola@x.no>|#1#|;"},
        {"an add, closed", "kari@x.no  ", "close", true, "kari@x.no"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        returned_ = false;
        auto w = open(c.list);
        if (c.addOne) addTyped(w, "ny@x.no");
        if (std::string(c.how) == "close") w.close();
        else w.press(c.how);
        r_.settle();
        EXPECT_EQ(finished(), c.result);
    }
}

// Sixty entries handed in are shown and returned whole; an add is refused until fewer than 50
// remain; 49 take one more from a tab, 50 none; a typed add likewise.
TEST_F(Picker, TheLimitOfFifty) {
    auto w = open(entries(60));
    EXPECT_EQ(chosen(w).size(), 60u);
    EXPECT_EQ(heading(w), "Antall mottakere: 60 av 50");
    addTyped(w, "ny@x.no");
    EXPECT_EQ(message(), "Maksimum antall mottakere er 50.");
    EXPECT_EQ(ok(w), entries(60));

    returned_ = false;
    auto v = open(entries(49));
    add(v);  // the object list's first row: Ola Nordmann
    EXPECT_EQ(heading(v), "Antall mottakere: 50 av 50");
    EXPECT_EQ(chosen(v).back(), "Ola Nordmann <ola@example.no>");
    v.chooseTab("Personal");
    add(v);
    EXPECT_EQ(message(), "Maksimum antall mottakere er 50.");
    addTyped(v, "ny@x.no");
    EXPECT_EQ(message(), "Maksimum antall mottakere er 50.");
    v.chooseRow(list(v, kChosen), 1).press(byTip(v, "Fjern mottaker"));
    EXPECT_EQ(heading(v), "Antall mottakere: 49 av 50");
    addTyped(v, "ny@x.no");
    EXPECT_EQ(heading(v), "Antall mottakere: 50 av 50");
    v.press(byTip(v, "Fjern alle mottakere"));
    EXPECT_EQ(heading(v), "Antall mottakere: 0 av 50");
    EXPECT_EQ(ok(v), "");
}

// The typed add: every refusal with the text as typed, the warning, lower case, the register's
// name and id found in another letter case, the duplicate kept in the entry.
TEST_F(Picker, TheTypedAdd) {
    auto w = open("Kari <kari@x.no>|#0#|");
    struct Case {
        std::string typed;
        std::vector<std::string> messages;
        std::string added;  // "" nothing
        int icon = 0;
    };
    const Case cases[] = {
        {"", {"E-post adresse  er ikke gyldig"}, ""},
        {"a@b.n", {"E-post adresse a@b.n er ikke gyldig"}, ""},
        {"Ola@Example-", {"E-post adresse Ola@Example- er ikke gyldig"}, ""},
        {"olaexample.no", {"E-post adresse olaexample.no er ikke gyldig"}, ""},
        {"ola@examplex", {"E-post adresse ola@examplex er ikke gyldig"}, ""},
        {"ola@-example.no", {"E-post adresse ola@-example.no er ikke gyldig"}, ""},
        {"ola nordmann@x.no", {"E-post adresse ola nordmann@x.no er ikke gyldig"}, ""},
        {"kari@x.no", {"E-post adresse er allerede angitt som mottaker"}, ""},
        {"NY@X.NO", {}, "ny@x.no"},
        {"OLA@EXAMPLE.NO", {}, "Ola Nordmann <ola@example.no>", 1},
        {"bjørn@x.no", {"Adresse kan inneholde ugyldige tegn. Sjekk dette."}, "bjørn@x.no"},
    };
    size_t count = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        addTyped(w, c.typed);
        for (const std::string& m : c.messages) EXPECT_EQ(message(), m);
        EXPECT_FALSE(r_.messagePending());
        if (c.added.empty()) {
            EXPECT_EQ(w.shown("Skriv inn eller søk etter navn:"), c.typed) << "the entry keeps what was typed";
            continue;
        }
        ASSERT_EQ(chosen(w).size(), ++count);
        EXPECT_EQ(chosen(w).back(), c.added);
        EXPECT_EQ(chosenIcons(w).back(), c.icon);
        EXPECT_EQ(w.shown("Skriv inn eller søk etter navn:"), "");
    }
    EXPECT_EQ(ok(w), "Kari <kari@x.no>|#0#|; ny@x.no|#0#|; Ola Nordmann <ola@example.no>|#1#|; bjørn@x.no|#0#|");
}

// From each tab: the register's name and address in lower case with the row's id; a row without
// an address told; the same name and address again refused, the same address under another name
// taken.
TEST_F(Picker, AddingFromTheTabs) {
    auto w = open("", 77);
    add(w);
    EXPECT_EQ(chosen(w), V{"Ola Nordmann <ola@example.no>"});
    add(w);
    EXPECT_EQ(message(), "E-post adresse er allerede angitt som mottaker");
    w.chooseRow(list(w, kObjects), 2);
    add(w);
    EXPECT_EQ(message(), "Har ikke e-post adresse");
    w.chooseTab("Personal");
    add(w);
    w.chooseTab("Objekt Sak");
    add(w);
    EXPECT_EQ(message(), "E-post adresse er allerede angitt som mottaker");
    w.chooseTab("Part");
    add(w);
    EXPECT_EQ(chosen(w), (V{"Ola Nordmann <ola@example.no>", "Per Ansatt <per@kontor.no>", "Klient AS <post@klient.no>"}));
    EXPECT_EQ(chosenIcons(w), (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(ok(w), "Ola Nordmann <ola@example.no>|#1#|; Per Ansatt <per@kontor.no>|#20#|; Klient AS <post@klient.no>|#30#|");
}

// The counterparty or its lawyer: asked only with a lawyer object, both ways and cancelled; a
// lawyer without an address told.
TEST_F(Picker, TheCounterpartyQuestion) {
    struct Case {
        int row, answer;  // 0: no question
        std::string added, told;
    };
    const Case cases[] = {
        {1, 1, "Motpart AS <mot@example.no>|#40#|", ""},
        {1, 2, "Advokat AS <adv@example.no>|#41#|", ""},
        {1, 3, "", ""},
        {3, 0, "Uten Advokat <alene@example.no>|#43#|", ""},  // main first, then by sort name
        {2, 2, "", "Har ikke e-post adresse"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + " " + std::to_string(c.answer));
        returned_ = false;
        auto w = open("");
        w.chooseTab("Motpart").chooseRow(list(w, kCounterparties), c.row);
        add(w);
        if (c.answer != 0) {
            auto q = r_.nextMessage();
            ASSERT_TRUE(q.ok());
            EXPECT_EQ(q.text(), " Vil du benytte motpart eller motparts advokat?");
            EXPECT_EQ(q.caption(), "VELG MOTTAKER");
            EXPECT_EQ(q.icon(), Icon::Question);
            EXPECT_EQ(q.buttonTexts(), (V{"&Motpart", "A&dvokat", "&Avbryt"}));
            q.answer(c.answer);
            r_.settle();
        }
        if (!c.told.empty()) {
            EXPECT_EQ(message(), c.told);
        }
        EXPECT_FALSE(r_.messagePending());
        EXPECT_EQ(ok(w), c.added);
    }
}

// The tabs as the window opens: the assignment's three without an assignment, the parties and
// counterparties as the firm uses them, the contacts as the user's INI says; the object-link
// tab's caption from the office's term.
TEST_F(Picker, TheTabsShown) {
    struct Case {
        long assignment;
        const char *part, *motpart, *outlook;
        V shown;
    };
    const Case cases[] = {
        {77, "1", "1", "1", {"Objekt", "Personal", "Objekt Sak", "Part", "Motpart", "Outlook", "Andre"}},
        {0, "1", "1", "0", {"Objekt", "Personal", "Andre"}},
        {77, "", "1", "0", {"Objekt", "Personal", "Objekt Sak", "Motpart", "Andre"}},
        {77, "1", "0", "0", {"Objekt", "Personal", "Objekt Sak", "Part", "Andre"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.assignment);
        GLOP.F.BRUKPART = c.part;
        GLOP.F.BRUKMOTPART = c.motpart;
        rvlookup::writeKey(rvlookup::userkey::OUTLOOK_UseOutlook, c.outlook);
        returned_ = false;
        auto w = open("", c.assignment);
        V shown;
        {
            rv::RuntimeLock::Hold lock;
            auto* sheet = static_cast<rv::ui::Sheet*>(w.findKind(ControlKind::Sheet, 1));
            for (const rv::ui::Container* tab : sheet->tabs())
                if (!tab->hidden()) shown.push_back(tab->text());
        }
        EXPECT_EQ(shown, c.shown);
        w.press("Avbryt");
        r_.settle();
        EXPECT_EQ(finished(), "");
    }
}

// A saved selection: refused whole at the limit (its customer line counted), expanded otherwise
// with the members left out counted (customer lines not), a chosen one told each time.
TEST_F(Picker, TheSavedSelection) {
    selection(5, "Alle tre", {1, 2, 0});
    selection(6, "Uten adresser", {2, 0, 99});
    struct Case {
        const char* what;
        std::string list;
        int row;
        V messages;
        std::string result;
    };
    const Case cases[] = {
        {"48 chosen and three lines", entries(48), 1,
         {" Antall i utvalg er 3.| Antall mottakere allerede valgt er 48.| Maks. antall mottakere er 50."}, entries(48)},
        {"47 chosen and three lines", entries(47), 1,
         {"1 mottakere i utvalget har ikke angitt eller har ugyldig e-post adresse.| Disse er ikke tatt med."},
         entries(47) + "; Ola Nordmann <ola@example.no>|#1#|"},
        {"a member chosen already", "Ola Nordmann <ola@example.no>|#1#|", 1,
         {"E-post adresse er allerede angitt som mottaker",
          "1 mottakere i utvalget har ikke angitt eller har ugyldig e-post adresse.| Disse er ikke tatt med."},
         "Ola Nordmann <ola@example.no>|#1#|"},
        {"no member has an address", "", 2,
         {"2 mottakere i utvalget har ikke angitt eller har ugyldig e-post adresse.| Disse er ikke tatt med."}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        returned_ = false;
        auto w = open(c.list);
        w.chooseTab("Andre").chooseRow(list(w, kSelections), c.row);
        add(w);
        for (const std::string& m : c.messages) EXPECT_EQ(message(), m);
        EXPECT_FALSE(r_.messagePending());
        EXPECT_EQ(ok(w), c.result);
    }
}

TEST_F(Picker, NoSelectionToAdd) {
    auto w = open("");
    w.chooseTab("Andre");
    add(w);
    EXPECT_EQ(message(), "Ingen utvalg tilgjengelig");
    EXPECT_EQ(ok(w), "");
}

// The settled points: a text over 255 characters handed in is told and left out, a ";" of a
// register's name becomes ",", an add that would take the list past 8,192 characters is refused,
// an assignment not in the register has no object links.
TEST_F(Picker, TheSettledPoints) {
    const std::string tooLong = std::string(256, 'x') + "|#0#|";
    auto w = open(tooLong + "; a@x.no|#0#|");
    EXPECT_EQ(message(), "Mottakeren \"" + std::string(60, 'x') + "...\" har mer enn 255 tegn og er ikke tatt med.");
    EXPECT_EQ(chosen(w), V{"a@x.no"});
    EXPECT_EQ(ok(w), "a@x.no|#0#|");

    addObject(8, "Hansen; Ola", "hansen@x.no", "HANSEN");
    returned_ = false;
    w = open("");
    w.chooseRow(list(w, kObjects), 1);
    add(w);
    EXPECT_EQ(ok(w), "Hansen, Ola <hansen@x.no>|#8#|");

    std::string nearlyFull;  // 13 characters short of a memo's 8,192
    for (int i = 0; i < 32; ++i) nearlyFull += (nearlyFull.empty() ? "" : "; ") + std::string(240, 'b') + "@x.no|#0#|";
    nearlyFull += "; " + std::string(kMaxRecipientList - 13 - nearlyFull.size() - 2 - 10, 'c') + "@x.no|#0#|";
    returned_ = false;
    w = open(nearlyFull);
    addTyped(w, "ny@x.no");
    EXPECT_EQ(message(), "Mottakerlisten blir for lang (mer enn 8192 tegn).|Mottakeren er ikke lagt til.");
    addTyped(w, "n@x.no");
    EXPECT_EQ(ok(w), nearlyFull + "; n@x.no|#0#|");

    returned_ = false;
    w = open("", 78);
    w.chooseTab("Objekt Sak");
    EXPECT_TRUE(w.cells(list(w, kLinks), 0).empty());
    add(w);
    EXPECT_FALSE(r_.messagePending());
    EXPECT_EQ(ok(w), "");
}

// A row dragged from each draggable list onto the chosen list acts as the add button.
TEST_F(Picker, ADropFromEachList) {
    struct Case {
        const char* tab;
        ListAt from;
        int row;
        std::string added;
    };
    const Case cases[] = {
        {"Objekt", kObjects, 1, "Ola Nordmann <ola@example.no>|#1#|"},
        {"Personal", kStaff, 1, "Per Ansatt <per@kontor.no>|#20#|"},
        {"Objekt Sak", kLinks, 1, "Ola Nordmann <ola@example.no>|#1#|"},
        {"Part", kParties, 1, "Klient AS <post@klient.no>|#30#|"},
        {"Motpart", kCounterparties, 3, "Uten Advokat <alene@example.no>|#43#|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        returned_ = false;
        auto w = open("");
        w.chooseTab(c.tab).drop(list(w, c.from), c.row, list(w, kChosen));
        EXPECT_TRUE(w.ok()) << r_.lastError();
        EXPECT_FALSE(r_.messagePending());
        EXPECT_EQ(ok(w), c.added);
    }
    returned_ = false;
    auto w = open(entries(50));
    w.drop(list(w, kObjects), 1, list(w, kChosen));
    EXPECT_EQ(message(), "Maksimum antall mottakere er 50.");
    EXPECT_EQ(ok(w), entries(50));
}

// The contacts tab over a folder of cards: one without an address left out, one with only its
// third, one of a company only; ordered by name; added under the register's name when an object
// has the address, else the contact's; a folder that cannot be read is told.
TEST_F(Picker, TheContactsTab) {
    rvlookup::writeKey(rvlookup::userkey::OUTLOOK_UseOutlook, "1");
    const std::string folder = rv::office::ContactFolder::defaultFolder();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "kontakter.vcf") << "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Vik;Siri\r\nEMAIL:\r\nEMAIL:\r\nEMAIL:Siri@Vik.no\r\nEND:VCARD\r\n"
                                               "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Uten;Adresse\r\nORG:Ingen AS\r\nEND:VCARD\r\n"
                                               "BEGIN:VCARD\r\nVERSION:3.0\r\nORG:Bedrift AS\r\nEMAIL:post@bedrift.no\r\nEND:VCARD\r\n"
                                               "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Nordmann;O.\r\nEMAIL:ola@example.no\r\nEND:VCARD\r\n";
    auto w = open("");
    w.chooseTab("Outlook");
    EXPECT_TRUE(w.cells(list(w, kContacts), 0).empty()) << "fetched only when asked";
    w.press("&Hent");
    EXPECT_EQ(w.cells(list(w, kContacts), 0), (V{"Bedrift AS", "O. Nordmann", "Siri Vik"}));
    EXPECT_EQ(w.cells(list(w, kContacts), 1), (V{"Bedrift AS", "", ""}));
    EXPECT_EQ(w.cells(list(w, kContacts), 2), (V{"post@bedrift.no", "ola@example.no", "siri@vik.no"}));
    for (int row : {3, 2}) {
        w.chooseRow(list(w, kContacts), row);
        add(w);
    }
    EXPECT_EQ(ok(w), "Siri Vik <siri@vik.no>|#0#|; Ola Nordmann <ola@example.no>|#1#|");

    rvlookup::writeKey(rvlookup::userkey::OUTLOOK_olGetContactsIMM, "1");
    returned_ = false;
    w = open("");
    w.chooseTab("Outlook");
    EXPECT_EQ(w.cells(list(w, kContacts), 0).size(), 3u) << "fetched when the tab is shown";
    w.press("Avbryt");
    r_.settle();
    finished();

    std::filesystem::remove_all(folder);  // no folder to read
    returned_ = false;
    w = open("");
    w.chooseTab("Outlook");
    EXPECT_EQ(message().rfind(" Kontaktene kan ikke leses:| ", 0), 0u);
    EXPECT_TRUE(w.cells(list(w, kContacts), 0).empty());
    w.press("Avbryt");
    r_.settle();
    finished();
}

// A frame with the thirteen record buttons, in the order of RecordAction.
void frameWindow() {
    rv::ui::Window w("Ramme");
    w.applicationFrame();
    for (int a = 0; a < rv::ui::kRecordActions; ++a) rv::ui::recordButton(w.toolbar().button(""), static_cast<rv::ui::RecordAction>(a));
    for (const auto& e : w.events()) (void)e;
}

// The frame's record toolbar steps and pages the object list; its help button is offered, the
// register's own buttons are not.
TEST_F(Picker, TheRecordToolbarMovesTheObjectList) {
    using rv::ui::RecordAction;
    r_.start(frameWindow);
    auto frame = r_.window("Ramme");
    const auto button = [&](RecordAction a) { return frame.findKind(ControlKind::Button, static_cast<int>(a) + 1); };
    const auto enabled = [&](RecordAction a) {
        rv::RuntimeLock::Hold lock;
        return button(a)->enabled();
    };
    auto w = open("");
    EXPECT_TRUE(enabled(RecordAction::Help));
    EXPECT_FALSE(enabled(RecordAction::Insert));
    EXPECT_FALSE(enabled(RecordAction::Select));
    const std::pair<RecordAction, const char*> steps[] = {{RecordAction::NextRecord, "Kari Nordmann"},
                                                         {RecordAction::FirstPage, "Ola Nordmann"},
                                                         {RecordAction::LastPage, "Kari Nordmann"},
                                                         {RecordAction::PriorRecord, "Ola Nordmann"},
                                                         {RecordAction::NextPage, "Kari Nordmann"}};
    for (const auto& [action, name] : steps) {
        SCOPED_TRACE(name);
        frame.press(button(action));
        EXPECT_EQ(w.selectedCell(list(w, kObjects), 0), name);
    }
    frame.press(button(RecordAction::Help));
    EXPECT_EQ(ok(w), "");
    frame.close();
    r_.settle();
}

// The compose window's buttons reach the picker by name, the message's assignment with them.
TEST_F(Picker, TheComposeWindowCallsIt) {
    r_.start([] {
        MailQ.table().clearRecord();
        MQ.DOKOPP = 77;
        MailQ_Record::ToListID = "ola@x.no|#0#|";
        EDITMAILWIN("0");
    });
    auto c = r_.window("Rediger e-post");
    c.press("&Til...");
    auto w = r_.window(kTitle);
    EXPECT_EQ(chosen(w), V{"ola@x.no"});
    w.chooseTab("Objekt Sak");
    add(w);
    w.press("OK");
    r_.settle();
    c.press("&Lagre").close();
    r_.settle();
    const auto stored = testing::storedMails();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].to, "ola@x.no; ola@example.no");
    EXPECT_EQ(stored[0].toIds, "ola@x.no|#0#|; Ola Nordmann <ola@example.no>|#1#|");
}

}  // namespace
}  // namespace rvmail
