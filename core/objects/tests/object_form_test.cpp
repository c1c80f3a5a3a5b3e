// The object form: its checks at saving, the carrying of a change, and its delete.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "core/frame/session.h"
#include "core/lookups/journal_context.h"
#include "core/objects/objects.h"
#include "core/objects/tests/objects_office.h"
#include "runtime/base/dates.h"
#include "core/handover/handover.h"
#include "data/integrity/helpers.h"
#include "runtime/storage/tests/test_tables.h"
#include "runtime/base/ini.h"
#include "runtime/base/launcher.h"
#include "runtime/base/paths.h"
#include "runtime/base/procedures.h"
#include "runtime/base/tests/stand_in.h"
#include "core/handover/testing/mail_section.h"

namespace rvobjects::testing {
namespace {

struct Held {
    long id = 0, nr = 0;
    std::string name{}, sort{}, orgNo{}, personNo{}, ref1{}, ref2{};
};

// The form over a stored object (request 2 or 3) or a new one (1), on a thread of its own of `r`.
void startForm(Robot& r, std::atomic<int>& response, int request, long id) {
    r.start([&response, request, id] {
        rvint::TableUse use{Objekt};
        Objekt.table().clearRecord();
        if (id != 0) {
            OBJ.ID = id;
            Objekt.table().get(Objekt_Fields::IDKey);
        }
        GlobalRequest = request;
        UPDOBJEKT();
        response = GlobalResponse;
    });
}

// The control with the focus, and the nth button with that tip (the calendar buttons show an icon).
Control* focused(const Robot::WindowRef& w) {
    rv::RuntimeLock::Hold lock;
    return w.get() ? w.get()->focus() : nullptr;
}
Control* withTip(const Robot::WindowRef& w, const std::string& tip, int nth = 1) {
    rv::RuntimeLock::Hold lock;
    for (Control* c : w.get()->allControls())
        if (c->kind() == ControlKind::Button && c->tip() == tip && --nth == 0) return c;
    return nullptr;
}
// The icon of each row of a list (0 none).
std::vector<int> icons(Control* list) {
    rv::RuntimeLock::Hold lock;
    std::vector<int> out;
    for (const rv::ui::ListRow& row : static_cast<rv::ui::List*>(list)->rows()) out.push_back(row.icon);
    return out;
}
// The control that stands right after `c` in the window (the postal place after the code's button).
Control* after(const Robot::WindowRef& w, Control* c, int steps = 1) {
    rv::RuntimeLock::Hold lock;
    const auto& all = w.get()->allControls();
    for (size_t i = 0; i + static_cast<size_t>(steps) < all.size(); ++i)
        if (all[i] == c) return all[i + static_cast<size_t>(steps)];
    return nullptr;
}

class ObjectForm : public ::testing::Test {
protected:
    ObjectsOffice o;
    Robot r;
    std::atomic<int> response{-1};

    void add(const Held& h) {
        addRow(Objekt, [&] {
            OBJ.ID = h.id;
            OBJ.NR = h.nr;
            OBJ.NAVN = h.name;
            OBJ.SORT = h.sort;
            OBJ.ORGNR = h.orgNo;
            OBJ.PERSNR = h.personNo;
            OBJ.REF1 = h.ref1;
            OBJ.REF2 = h.ref2;
        });
    }
    // The form over a stored object (request 2 or 3) or a new one (1), on a thread of its own.
    void open(int request, long id = 0) { startForm(r, response, request, id); }
    // The form over stored object `id`, on that tab with its list read.
    Robot::WindowRef openOn(long id, const char* tab) {
        open(2, id);
        auto w = r.window("Endre navn");
        if (w.ok()) w.chooseTab(tab);
        r.settle();
        return w;
    }
    std::string stored(long id, const char* what) {
        rvint::TableUse use{Objekt};
        Objekt.table().clearRecord();
        OBJ.ID = id;
        if (Objekt.table().get(Objekt_Fields::IDKey) != 0) return "-";
        const std::string w = what;
        if (w == "KONFLIKT")
            return std::to_string(static_cast<long>(OBJ.KONFLIKT_AV)) + " " + std::to_string(static_cast<long>(OBJ.KONFLIKT_DATO)) +
                   " " + std::to_string(static_cast<long>(OBJ.KONFLIKT_KL));
        if (w == "LAN_KODE") return OBJ.LAN_KODE.clip();
        return w == "SORT" ? OBJ.SORT.clip() : w == "NAVN" ? OBJ.NAVN.clip() : OBJ.ORGNR.clip();
    }
};

// Each of the five values another object holds, in any letter case, refuses the save with its
// message (exclamation icon) and the other's name, also when the key yields the object's own record first; the
// first failing check wins; zero and blank are never looked for.
TEST_F(ObjectForm, AValueAnotherObjectHoldsRefusesTheSave) {
    add({.id = 1, .nr = 0, .name = "Eget AS", .sort = "EGET", .orgNo = "abc123456", .ref1 = "m-1"});
    add({.id = 2, .nr = 77, .name = "Annet AS", .sort = "ANNET", .orgNo = "ABC123456", .personNo = "01017012345",
         .ref1 = "M-1", .ref2 = "R2"});
    add({.id = 3, .name = "Tredje", .sort = "TREDJE"});  // 0 and blank: never checked against
    struct Case {
        const char *label, *value, *told;
    };
    const Case cases[] = {
        {"Navn:", "Eget Holding AS", nullptr},  // a change: an unchanged record is not written, nor checked
        {"Kundenr/referansenr.:", "77", " Nr finnes fra før på| Annet AS"},
        {"Kundenr/referansenr.:", "0", " Organisasjonsnr finnes fra før på| Annet AS"},  // its own first in the key
        {"Organisasjonsnr:", "", " Ekstern ref.1 finnes fra før på| Annet AS"},
        {"Ekstern ref.1 (medlemsnr):", "", nullptr},
        {"Personnr.:", "01017012345", " Personnr finnes fra før på| Annet AS"},
        {"Personnr.:", "", nullptr},
        {"Ekstern ref.2:", "r2", " Ekstern ref.2 finnes fra før på| Annet AS"},
    };
    open(2, 1);
    auto w = r.window("Endre navn");
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.chooseTab("Opplysninger");
    for (const Case& c : cases) {
        w.type(c.label, c.value);
        ASSERT_EQ(r.lastError(), "") << c.label;
        if (!c.told) continue;
        w.press("OK");
        auto m = r.nextMessage();
        ASSERT_TRUE(m.ok()) << c.label << " " << c.value;
        EXPECT_EQ((Told{m.caption(), m.text()}), (Told{"MELDING", c.told})) << c.label << " " << c.value;
        EXPECT_EQ(m.icon(), rv::ui::Icon::Exclamation) << c.label;
        m.answer(button::Ok);
        r.settle();
        ASSERT_EQ(r.openWindows(), V{"Endre navn"});
    }
    w.type("Ekstern ref.2:", "").press("OK");
    r.settle();
    EXPECT_EQ(response, 1);
    EXPECT_EQ(stored(1, "ORGNR"), "");

    // A new object with the name and sort name of another is saved; "abc" is stored as "ABC".
    open(1);
    w = r.window("Nytt navn");
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.type("Navn:", "Tredje").press("OK");
    r.settle();
    EXPECT_EQ(r.openWindows(), V{"Nytt navn"}) << "no sort name: not saved";
    w.type("Sort/søkenavn:", "tredje").press("OK");
    r.settle();
    EXPECT_EQ(response, 1);
    EXPECT_EQ(o.objects().size(), 4u);
}

// The firm's OPL:OBJ_OPPDAT: "A" carries every change on exit, "M" asks (also when nothing
// changed), anything else never; the carrying is told the object's id.
TEST_F(ObjectForm, AChangeIsCarriedByTheFirmsRule) {
    add({.id = 5, .name = "Fjord AS", .sort = "FJORD"});
    std::vector<std::string> carried;
    rv::registerProcedure("OBJ_OPPDATSRC", [&] { carried.push_back(rv::Dec(GLO.TMP_ID).toString()); });
    struct Case {
        const char *rule, *name;
        int answer;  // to the question, 0 when none is asked
        size_t calls;
    };
    const Case cases[] = {{"A", "Fjord Holding AS", 0, 1}, {"M", nullptr, button::Yes, 1}, {"M", "Fjord 2", button::No, 0}, {"", "Fjord 3", 0, 0}};
    for (const Case& c : cases) {
        GLOP.F.OBJ_OPPDAT = c.rule;
        carried.clear();
        GLO.TMP_ID = 0;
        open(2, 5);
        auto w = r.window("Endre navn");
        ASSERT_TRUE(w.ok()) << r.lastError();
        w.chooseTab("Opplysninger");
        if (c.name) w.type("Navn:", c.name);
        w.press("OK");
        if (c.answer != 0) {
            EXPECT_EQ(answer(r, {c.answer}), (std::vector<Told>{{"MELDING", " Skal andre forekomster av objektet oppdateres?"}}));
        }
        r.settle();
        EXPECT_EQ(response, 1) << c.rule;
        EXPECT_EQ(carried, c.calls ? V{"5"} : V{}) << c.rule;
        if (c.name) {
            EXPECT_EQ(stored(5, "NAVN"), c.name);
        }
    }
    GLOP.F.OBJ_OPPDAT = "";
    rv::unregisterProcedure("OBJ_OPPDATSRC");
}

// A delete is refused while anything names the object, the table named: also a document's sender
// and a journal entry, and (the integrity rules' own) a counterparty's lawyer and a link's owner;
// a free object goes with its free fields.
TEST_F(ObjectForm, ADeleteIsRefusedWhileSomethingNamesTheObject) {
    struct Case {
        const char* table;
        rv::storage::TableRef refers;
        std::function<void()> refer;
    };
    const Case cases[] = {
        {"ANSKART", ANSKART, [] { addRow(ANSKART, [] { ANS.ANSATTNR = 3; ANS.OBJ_ID = 8; }); }},
        {"CVDet", CVDet, [] { addRow(CVDet, [] { CVD.ID = 1; CVD.OBJ_ID = 8; }); }},
        {"DOKFIL", DOKFIL, [] { addRow(DOKFIL, [] { DOK.TELLER = 1; DOK.M_OBJ_ID = 8; }); }},
        {"KUNKART", KUNKART, [] { addRow(KUNKART, [] { KUN.KUNDENUMMER = 10; KUN.KUNDENAVN = "K"; KUN.OBJ_ID = 8; }); }},
        {"Kontakt", Kontakt, [] { addRow(Kontakt, [] { KON.ID = 1; KON.OBJ_ID = 8; }); }},
        {"Kurs", Kurs, [] { addRow(Kurs, [] { KUR.ID = 1; KUR.OBJ_ID = 8; }); }},
        {"MOTPART", MOTPART, [] { addRow(MOTPART, [] { MOT.NUMMER = 1; MOT.OBJ_ID_MO = 8; }); }},
        {"Obakobl", Obakobl, [] { addRow(Obakobl, [] { OBB.ID = 1; OBB.OBJ_ID = 8; }); }},
        {"Objkobl", Objkobl, [] { addRow(Objkobl, [] { OBK.ID = 1; OBK.OBJ_ID = 8; }); }},
        {"DOKFIL", DOKFIL, [] { addRow(DOKFIL, [] { DOK.TELLER = 1; DOK.A_OBJ_ID = 8; }); }},
        {"Journal", Journal, [] { addRow(Journal, [] { JOU.ID = 1; JOU.OBJ_ID = 8; }); }},
        {"MOTPART", MOTPART, [] { addRow(MOTPART, [] { MOT.NUMMER = 1; MOT.OBJ_ID_MA = 8; }); }},
        {"Objkobl", Objkobl, [] { addRow(Objkobl, [] { OBK.ID = 1; OBK.OBJ1_ID = 8; }); }},
    };
    auto freeFields = [](long id) {
        rvint::TableUse use{Objfld40};
        int n = 0;
        Objfld40.table().set(Objfld40_Fields::OBJID_FIDKey);
        while (Objfld40.table().next() == 0) n += rv::Dec(OB40.OBJID) == rv::Dec(id);
        return n;
    };
    addRow(Objfld40, [] { OB40.ID = 2; OB40.OBJID = 8; OB40.FID = 10010; OB40.FVAL = "blir"; });
    for (const Case& c : cases) {
        add({.id = 8, .name = "Bundet", .sort = "BUNDET"});
        c.refer();
        open(3, 8);
        const std::vector<Told> told = answer(r, {button::Ok, button::Ok, button::No});
        r.settle();
        ASSERT_EQ(told.size(), 3u) << c.table;
        EXPECT_NE(told[1].text.find(c.table), std::string::npos) << told[1];
        EXPECT_EQ(response, 2);
        EXPECT_EQ(stored(8, "NAVN"), "Bundet");
        EXPECT_EQ(freeFields(8), 1) << "its free fields stay with it";
        // Free again, and gone.
        rvint::TableUse use{c.refers, Objekt};
        c.refers.table().empty();
        Objekt.table().empty();
    }
    add({.id = 9, .name = "Fri", .sort = "FRI"});
    addRow(Objfld40, [] { OB40.ID = 1; OB40.OBJID = 9; OB40.FID = 10010; OB40.FVAL = "verdi"; });
    open(3, 9);
    answer(r, {button::Ok});
    r.settle();
    EXPECT_EQ(response, 1);
    EXPECT_EQ(stored(9, "NAVN"), "-");
    EXPECT_EQ(freeFields(9), 0) << "its free fields went with it";
}


// The member fields: stored under a new object's id when it is saved; a date cleared to 0 or a
// text cleared to blank removes the stored value; a record write that fails leaves them as they
// were, rolled back with it.
TEST_F(ObjectForm, TheMemberFieldsAreSavedWithTheRecord) {
    auto members = [] {
        std::vector<std::string> out;
        rvint::TableUse use{ObjfldN, Objfld10};
        for (rv::storage::Table* t : {&ObjfldN.table(), &Objfld10.table()}) {
            t->set(0);
            while (t->next() == 0) out.push_back(t == &ObjfldN.table() ? rv::Dec(OBN.OBJID).toString() + " " + std::to_string(static_cast<long>(OBN.FID)) + " " + std::to_string(static_cast<long>(OBN.FVAL))
                                                                     : rv::Dec(OB10.OBJID).toString() + " " + std::to_string(static_cast<long>(OB10.FID)) + " " + OB10.FVAL.clip());
        }
        return out;
    };
    open(1);
    auto w = r.window("Nytt navn");
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.type("Navn:", "Medlem Ny").type("Sort/søkenavn:", "MEDLEM").type("Født:", "02.01.1970").type("Medlem i avdeling:", "Vest");
    ASSERT_EQ(r.lastError(), "");
    w.press("OK");
    r.settle();
    ASSERT_EQ(response, 1);
    const std::vector<std::string> stored = o.objects();
    ASSERT_EQ(stored.size(), 1u);
    const std::string id = stored.front().substr(0, stored.front().find(' '));
    const std::string born = std::to_string(rv::makeDate(2, 1, 1970));
    EXPECT_EQ(members(), (V{id + " 20010 " + born, id + " 50110 Vest"}));

    // A failed write of the record: the member fields stay as they were.
    o.refuseWrites("OBJEKT", true);
    r.start([&] {
        rvint::TableUse use{Objekt};
        Objekt.table().set(Objekt_Fields::IDKey);
        Objekt.table().next();
        GlobalRequest = 2;
        UPDOBJEKT();
        response = GlobalResponse;
    });
    w = r.window("Endre navn");
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.chooseTab("Opplysninger");
    w.type("Navn:", "Medlem Endret").type("Født:", "").type("Medlem i avdeling:", "Nord").press("OK");
    const std::vector<Told> told = answer(r, {button::Ok, button::No});
    r.settle();
    EXPECT_EQ(told.size(), 2u);
    EXPECT_EQ(response, 2);
    EXPECT_EQ(members(), (V{id + " 20010 " + born, id + " 50110 Vest"}));
}


// Where the object occurs, sorted by role: employee, counterparty on two assignments, lawyer, a
// link with its role, owner and text, a contact, and the parties of the customer it is; blank
// where a customer or role cannot be read; a row whose assignment is closed to the user is left out.
TEST_F(ObjectForm, TheOccurrencesListEveryRoleTheUserMaySee) {
    GLOP.F.FIRMA = "Revisjon & Råd AS";
    add({.id = 40, .name = "Midt AS", .sort = "MIDT"});
    add({.id = 41, .name = "Eier AS", .sort = "EIER"});
    addRow(ANSKART, [] { ANS.ANSATTNR = 7; ANS.ANSATTNAVN = "Ola"; ANS.OBJ_ID = 40; });
    addRow(KUNKART, [] { KUN.KUNDENUMMER = 100; KUN.KUNDENAVN = "Hovedkunde AS"; KUN.KUNANSVAR = 20; KUN.OBJ_ID = 40; });
    addRow(KUNKART, [] { KUN.KUNDENUMMER = 200; KUN.KUNDENAVN = "Annen Kunde AS"; KUN.KUNANSVAR = 20; });
    const std::tuple<long, const char*, long, long> assignments[] = {{1, "Tvist", 200, 20}, {2, "Skifte", 200, 20}, {3, "Lukket", 200, 9}, {4, "", 200, 20}};
    for (const auto& row : assignments)
        addRow(OPPDRAG, [&] { const auto& [nr, text, customer, responsible] = row; OPP.OPPDRAGNR = nr; OPP.OPPDRAGTXT = text; OPP.OPPDRKND = customer; OPP.OPPANSVAR = responsible; });
    addRow(OpdUser, [] { OPD.ID = 1; OPD.OPPDRAG = 3; OPD.PERSON = 9; });  // closed to employee 20
    addRow(MOTPART, [] { MOT.NUMMER = 1; MOT.OPPDRAG = 1; MOT.KUNDE = 200; MOT.OBJ_ID_MO = 40; });
    addRow(MOTPART, [] { MOT.NUMMER = 2; MOT.OPPDRAG = 2; MOT.KUNDE = 999; MOT.OBJ_ID_MO = 40; });  // no such customer
    addRow(MOTPART, [] { MOT.NUMMER = 3; MOT.OPPDRAG = 3; MOT.KUNDE = 200; MOT.OBJ_ID_MO = 40; });  // closed
    addRow(MOTPART, [] { MOT.NUMMER = 4; MOT.OPPDRAG = 1; MOT.KUNDE = 200; MOT.NAVN = "Motpart Navn"; MOT.OBJ_ID_MA = 40; });
    addRow(Rolle, [] { ROL.ID = 5; ROL.NAVN = "Styreleder"; });
    addRow(Objkobl, [] { OBK.ID = 1; OBK.OBJ_ID = 40; OBK.OBJ1_ID = 41; OBK.ROL_ID = 5; OBK.TEKST = "Fra 2020"; });
    addRow(Objkobl, [] { OBK.ID = 2; OBK.OBJ_ID = 40; OBK.ROL_ID = 6; OBK.KUN_NR = 200; });  // no such role
    addRow(Kontakt, [] { KON.ID = 1; KON.KUNDENUMMER = 200; KON.OBJ_ID = 40; });
    addRow(KUNKART, [] { KUN.KUNDENUMMER = 201; KUN.KUNDENAVN = "Lukket Kunde AS"; KUN.KUNANSVAR = 9; });
    addRow(KunUser, [] { KUD.ID = 1; KUD.KUNDE = 201; KUD.PERSON = 9; });             // closed to employee 20
    addRow(Kontakt, [] { KON.ID = 2; KON.KUNDENUMMER = 201; KON.OBJ_ID = 40; });  // so not listed
    addRow(TILKUNDE, [] { TIL.ID = 1; TIL.KUNDENUMMER = 100; TIL.OPPDRAGNR = 2; });
    addRow(TILKUNDE, [] { TIL.ID = 2; TIL.KUNDENUMMER = 100; TIL.OPPDRAGNR = 4; });  // no text: not listed
    std::vector<V> rows;
    r.start([&] { rows = objectOccurrences(rv::Dec(40)); });
    r.settle();
    const std::vector<V> expected{
        {"", "Annen Kunde AS", "", "", "", ""},
        {"Ansatt", "", "", "", "Revisjon & Råd AS", ""},
        {"Kontaktperson", "Annen Kunde AS", "", "", "", ""},
        {"Motpart", "Annen Kunde AS", "Tvist", "", "", "1"},
        {"Motpart", "", "Skifte", "", "", "2"},
        {"Motparts advokat", "Annen Kunde AS", "Tvist", "", "Motpart Navn", "1"},
        {"Part", "Annen Kunde AS", "Skifte", "", "", "2"},
        {"Styreleder", "", "", "Eier AS", "Fra 2020", ""},
    };
    EXPECT_EQ(rows, expected);
    GLOP.F.FIRMA = "";
}


// A private journal entry is listed only for the employee who wrote it.
TEST_F(ObjectForm, APrivateJournalEntryIsItsWritersAlone) {
    add({.id = 50, .name = "Journalført AS", .sort = "JOURNAL"});
    const std::tuple<long, const char*, long, const char*> entries[] = {
        {1, "Åpen", 9, ""}, {2, "Min private", 20, "1"}, {3, "Andres private", 9, "1"}};
    for (const auto& row : entries)
        addRow(Journal, [&] { const auto& [id, subject, writer, privat] = row; JOU.ID = id; JOU.OBJ_ID = 50; JOU.DATO = rv::makeDate(1, 3, 2026) + static_cast<int32_t>(id); JOU.EMNE = subject; JOU.REGAV = writer; JOU.PRIVAT = privat; });
    open(2, 50);
    auto w = r.window("Endre navn");
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.chooseTab("Journal");
    r.settle();
    EXPECT_EQ(w.cells(w.findKind(ControlKind::List, 4), 3), (V{"Min private", "Åpen"}));  // after categories, links, documents
    EXPECT_EQ(icons(w.findKind(ControlKind::List, 4)), (std::vector<int>{1, 0})) << "the private one marked";
    w.press("Avbryt");
    r.settle();
    EXPECT_EQ(response, 2);
}

// The link text: a line per thing the entry is tied to; the object's own customer is one line
// "Objekt og <customer term>: <name>".
TEST_F(ObjectForm, TheLinkTextNamesWhatTheEntryIsTiedTo) {
    add({.id = 60, .name = "Lenket AS", .sort = "LENKET"});
    addRow(KUNKART, [] { KUN.KUNDENUMMER = 300; KUN.KUNDENAVN = "Egen Kunde AS"; KUN.OBJ_ID = 60; });
    addRow(KUNKART, [] { KUN.KUNDENUMMER = 301; KUN.KUNDENAVN = "Fremmed AS"; });
    addRow(OPPDRAG, [] { OPP.OPPDRAGNR = 9; OPP.OPPDRAGTXT = "Årsoppgjør"; OPP.OPPDRKND = 300; });
    addRow(DOKFIL, [] { DOK.TELLER = 77; DOK.BESKRIVELSE = "Brev om årsoppgjøret"; });
    struct Case {
        long object, customer, assignment, document;
        const char* text;
    };
    const Case cases[] = {
        {60, 0, 0, 0, "Objekt: Lenket AS\r\n"},
        {60, 300, 0, 0, "Objekt og Kunde: Egen Kunde AS\r\n"},
        {60, 301, 9, 77, "Objekt: Lenket AS\r\nKunde: Fremmed AS\r\nOppdrag: Årsoppgjør\r\nDokument: Brev om årsoppgjøret\r\n"},
        {0, 300, 0, 0, "Kunde: Egen Kunde AS\r\n"},
    };
    for (const Case& c : cases) {
        std::string text;
        r.start([&] {
            JOU.OBJ_ID = c.object;
            JOU.KUNDENR = c.customer;
            JOU.OPPDRAGNR = c.assignment;
            JOU.DOKNR = c.document;
            text = journalLinkText();
        });
        r.settle();
        EXPECT_EQ(text, c.text);
    }
}


// "Sendt til" lists the documents the object received, "Mottatt fra" those it sent, newest first.
TEST_F(ObjectForm, TheDirectionChoosesTheDocuments) {
    add({.id = 70, .name = "Dokument AS", .sort = "DOK"});
    const std::tuple<long, const char*, long, long, int> documents[] = {
        {1, "Til oss 1", 70, 0, 1}, {2, "Til oss 2", 70, 0, 5}, {3, "Fra dem", 0, 70, 3}, {4, "Andres", 71, 72, 4}};
    for (const auto& row : documents)
        addRow(DOKFIL, [&] {
            const auto& [counter, text, receiver, sender, day] = row;
            DOK.TELLER = counter;
            DOK.BESKRIVELSE = text;
            DOK.M_OBJ_ID = receiver;
            DOK.A_OBJ_ID = sender;
            DOK.DATO = rv::makeDate(day, 2, 2026);
            DOK.DOK_TYPE = counter == 2 ? "M" : "";  // a mail
        });
    open(2, 70);
    auto w = r.window("Endre navn");
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.chooseTab("Dokumenter");
    r.settle();
    Control* list = w.findKind(ControlKind::List, 3);  // after categories and links
    EXPECT_EQ(w.cells(list, 3), (V{"Til oss 2", "Til oss 1"}));
    EXPECT_EQ(icons(list), (std::vector<int>{1, 0})) << "the mail marked";
    w.choose("Mottatt fra");
    r.settle();
    EXPECT_EQ(w.cells(list, 3), (V{"Fra dem"}));
    w.choose("Sendt til");
    r.settle();
    EXPECT_EQ(w.cells(list, 3), (V{"Til oss 2", "Til oss 1"}));
    w.press("Avbryt");
    r.settle();
}


// The mail to a linked object: the mail library gets [CreateMail] naming the linked object, not
// the form's; the MAPI sender gets [Mail] with it and the firm's assignment; a row without an
// address disables the button.
TEST_F(ObjectForm, AMailGoesToTheLinkedObject) {
    add({.id = 80, .name = "Eier AS", .sort = "EIER"});
    add({.id = 81, .name = "Med Post AS", .sort = "MEDPOST"});
    add({.id = 82, .name = "Uten Post AS", .sort = "UTENPOST"});
    {
        rvint::TableUse use{Objekt};
        Objekt.table().clearRecord();
        OBJ.ID = 81;
        Objekt.table().get(Objekt_Fields::IDKey);
        OBJ.EPOST = "post@medpost.no";
        Objekt.table().put();
    }
    addRow(Objkobl, [] { OBK.ID = 1; OBK.OBJ1_ID = 80; OBK.OBJ_ID = 81; });
    addRow(Objkobl, [] { OBK.ID = 2; OBK.OBJ1_ID = 80; OBK.OBJ_ID = 82; });
    GLO.UserTmpINI = o.path("TMP20.INI");
    rv::RecordingLauncher launched;
    rv::setLauncher(&launched);
    V calls;
    std::string objectId;
    rv::testing::StandIn info("CREATENEWMAILINFOWIN", [&] {
        calls.push_back("CREATENEWMAILINFOWIN");
        GlobalResponse = 2;
    });
    auto bytes = [](const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    };
    std::string createMail;
    rv::putIni("CreateMail", "To_KUN", "123", GLO.UserTmpINI.clip());  // an earlier mail's: gone
    rv::testing::StandIn compose("EDITMAILWIN", [&] {
        calls.push_back("EDITMAILWIN");
        objectId = rv::getIni("CreateMail", "To_OBJID", "?", GLO.UserTmpINI.clip());
        createMail = bytes(GLO.UserTmpINI.clip());
    });
    for (const char* extended : {"1", "0"}) {
        rv::putIni("MAIL", "UseExtendedMail", extended, o.path("RVSYSTEM.INI"));
        GLOP.F.STD_OPPNR = 900;
        open(2, 80);
        auto w = r.window("Endre navn");
        ASSERT_TRUE(w.ok()) << r.lastError();
        w.chooseTab("Andre objekter");
        r.settle();
        Control* list = w.findKind(ControlKind::List, 2);
        EXPECT_EQ(w.cells(list, 0), (V{"Med Post AS", "Uten Post AS"}));
        w.chooseRow(list, 2);
        EXPECT_FALSE(w.enabled(buttonOf(w, "E-post")));
        w.chooseRow(list, 1);
        ASSERT_TRUE(w.enabled(buttonOf(w, "E-post")));
        w.press(buttonOf(w, "E-post"));
        r.settle();
        w.press("Avbryt");
        r.settle();
    }
    EXPECT_EQ(calls, (V{"CREATENEWMAILINFOWIN", "EDITMAILWIN"}));
    EXPECT_EQ(objectId, "81");
    ASSERT_EQ(launched.calls.size(), 1u);
    EXPECT_EQ(launched.calls[0].program, "mapipost");
    EXPECT_EQ(rv::getIni("Mail", "DM_OBJ", "?", rvhandover::kFile), "81");
    EXPECT_EQ(rv::getIni("Mail", "OPP", "?", rvhandover::kFile), "900");
    EXPECT_EQ(createMail, "[CreateMail]\r\nAction=New\r\nTo_OBJID=81\r\n");
    EXPECT_EQ(rvhandover::testing::withoutStartToken(bytes(rv::iniPath(rvhandover::kFile))), "[Mail]\r\nFolder=Outbox\r\nDocument=Ingen vedlegg\r\nOPP=900\r\nDM_OBJ=81\r\n");

    // Without the firm's standard assignment the MAPI sender gets nothing: the user is told.
    GLOP.F.STD_OPPNR = 0;
    auto w = openOn(80, "Andre objekter");
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.chooseRow(w.findKind(ControlKind::List, 2), 1).press(buttonOf(w, "E-post"));
    EXPECT_EQ(answer(r, {button::Ok}), (std::vector<Told>{{"MELDING", "Oppdrag for nytt dokument ikke angitt|i Systemopplysninger"}}));
    w.press("Avbryt");
    r.settle();
    EXPECT_EQ(response, 2);
    EXPECT_EQ(launched.calls.size(), 1u) << "no second start";
    rv::setLauncher(nullptr);
}


// A stand-in transfer program: a real second process that writes the hand-back file in two steps,
// first unfinished, then with the keys and Finished=1 last. `link` puts a symbolic link at the name
// instead; `fail` refuses to start.
class ForkingRvtm : public rv::Launcher {
public:
    std::string file, content;
    bool link = false, fail = false;
    std::vector<std::string> args;
    rv::RunResult run(const std::string&, const std::vector<std::string>& a, bool) override {
        args = a;
        if (fail) return {90, 0};
        for (const std::string& arg : a)
            if (arg.rfind("DBO_File=", 0) == 0) file = arg.substr(9);
        const std::string finished = "[DBO]\nFinished=0\n", whole = "[DBO]\n" + content + "Finished=1\n";
        const std::string staged = file + ".new", target = file + ".elsewhere";
        int ready[2], go[2];
        if (::pipe(ready) != 0 || ::pipe(go) != 0) return {90, 0};
        const pid_t pid = ::fork();
        if (pid == 0) {
            auto put = [](const std::string& name, const std::string& text) {
                const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
                if (fd >= 0) {
                    (void)!::write(fd, text.data(), text.size());
                    ::close(fd);
                }
            };
            if (link) {
                put(target, whole);
                (void)!::symlink(target.c_str(), file.c_str());
                ::_exit(0);
            }
            put(file, finished);
            char c = 0;
            (void)!::write(ready[1], &c, 1);
            (void)!::read(go[0], &c, 1);  // until the test has looked at the unfinished file
            put(staged, whole);
            ::rename(staged.c_str(), file.c_str());
            ::_exit(0);
        }
        char c = 0;
        if (!link) (void)!::read(ready[0], &c, 1);  // the unfinished file is there
        ::close(ready[0]);
        ::close(ready[1]);
        ::close(go[0]);
        goFd = go[1];
        if (link) {  // that child waits for nothing: no write to a pipe nobody reads
            ::close(goFd);
            goFd = -1;
        }
        child = pid;
        return {};
    }
    // The second step: the keys and Finished=1.
    void proceed() {
        if (goFd < 0) return;
        char c = 0;
        (void)!::write(goFd, &c, 1);
        ::close(goFd);
        goFd = -1;
    }
    int goFd = -1;
    void reap() {
        proceed();
        if (child > 0) ::waitpid(child, nullptr, 0);
        child = 0;
    }
    pid_t child = 0;
};

// "&Hent": the transfer program started with the user, its action and the file as one argument
// each; nothing read before Finished is 1; then every key, cut or padded, a number that is no
// number 0, the file deleted; a symbolic link at the name is never read; a failed start is told.
TEST_F(ObjectForm, TheFetchReadsTheTransferProgramsHandBack) {
    GLO.Use_DBO = 1;
    const std::string tmp = o.path("bruker 20") + "/";
    ASSERT_TRUE(rv::makeFolder(o.path("bruker 20"), 0700));
    ASSERT_TRUE(rv::makeFolder(tmp + "TMP", 0700));
    GLO.UserTmpDir = tmp;
    ForkingRvtm rvtm;
    rvtm.content = "Navn=Hentet Fra Registeret AS\nSort=HENTETFRAREGISTER\nLAN_Kode=SWE\nOrgNr=123456789\nNr=12x\nFDato=" +
                   std::to_string(rv::makeDate(2, 1, 1970)) + "\nAvd=Vest\nMFDato=\n";
    // The fetched country replaces the office's default one, in the list too.
    for (const auto& row : {std::pair{"NOR", "Norge"}, {"SWE", "Sverige"}})
        addRow(LAND, [&] { const auto& [code, name] = row; LAN.LANDKODE = code; LAN.LANDBESKR = name; });
    rv::putIni("Default", "OBJ_Landkode", "NOR", o.path("RVSYSTEM.INI"));
    rv::setLauncher(&rvtm);
    auto fetchOnce = [&](bool expectRead, bool link = false) {
        open(1);
        auto w = r.window("Nytt navn");
        EXPECT_TRUE(w.ok()) << r.lastError();
        EXPECT_EQ(w.shown(w.findKind(ControlKind::DropList, 1)), "Norge");
        w.press("&Hent");
        // The half-second look: nothing before the program has finished its file.
        r.advanceClock(50);
        r.settle();
        EXPECT_EQ(w.shown("Navn:"), "") << "Finished=0: not read";
        EXPECT_TRUE(link || rv::fileExists(rvtm.file));
        rvtm.reap();
        r.advanceClock(50);
        r.settle();
        EXPECT_EQ(w.shown("Navn:"), expectRead ? "Hentet Fra Registeret AS" : "");
        return w;
    };
    auto w = fetchOnce(true);
    EXPECT_EQ(rvtm.args, (V{"user=20", "action=BrowseDBOBJWin", "DBO_File=" + rvtm.file}));
    EXPECT_EQ(rv::getIni("Rvtm", "Token", "", rvhandover::kFile).size(), 20u);  // the start handed over first
    EXPECT_EQ(rvtm.file.rfind(tmp + "TMP/", 0), 0u) << rvtm.file;
    EXPECT_EQ(w.shown("Sort/søkenavn:"), "HENTETFRAR");  // cut to its ten
    EXPECT_EQ(w.shown("Kundenr/referansenr.:"), std::string(10, ' ')) << "12x is no number: 0, shown blank";
    EXPECT_FALSE(rv::fileExists(rvtm.file));
    EXPECT_EQ(w.shown(w.findKind(ControlKind::DropList, 1)), "Sverige");
    EXPECT_EQ(w.shown("Medlem fra dato:"), std::string(10, ' ')) << "an empty date is 0, shown blank";
    w.press("OK");
    r.settle();
    EXPECT_EQ(response, 1);
    {
        rvint::TableUse use{Objekt};
        Objekt.table().set(Objekt_Fields::IDKey);
        ASSERT_EQ(Objekt.table().next(), 0);
        EXPECT_EQ(OBJ.LAN_KODE.clip(), "SWE");
        EXPECT_EQ(OBJ.ORGNR.clip(), "123456789");
    }

    // Fetched again, the same organisation number is checked at OK like a typed one.
    w = fetchOnce(true);
    w.press("OK");
    EXPECT_EQ(answer(r, {button::Ok}), (std::vector<Told>{{"MELDING", " Organisasjonsnr finnes fra før på| Hentet Fra Registeret AS"}}));
    w.press("Avbryt");
    r.settle();
    EXPECT_EQ(response, 2);

    rvtm.link = true;
    w = fetchOnce(false, true);
    EXPECT_TRUE(rv::fileExists(rvtm.file + ".elsewhere")) << "the link's target is left alone";
    w.press("Avbryt");
    r.settle();

    rvtm.link = false;
    rvtm.fail = true;
    open(1);
    w = r.window("Nytt navn");
    w.press("&Hent");
    EXPECT_EQ(answer(r, {button::Ok}), (std::vector<Told>{{"MELDING", " Kan ikke starte overføringsprogrammet RVTM."}}));
    w.press("Avbryt");
    r.settle();
    rv::setLauncher(nullptr);
    rv::putIni("Default", "OBJ_Landkode", "", o.path("RVSYSTEM.INI"));
    GLO.Use_DBO = 0;
}


// Two stations (processes on one data folder) save the same organisation number at the same
// moment, as new objects or as changes of stored ones: one is stored, the other is told whose it is.
TEST(ObjectFormStations, OfTwoSavingOneOrganisationNumberAtOnceOneIsRefused) {
    struct Round {
        long first, second;  // the object each station changes; 0: a new one
    };
    for (const Round& round : {Round{0, 0}, Round{0, 91}, Round{90, 91}}) {
        SCOPED_TRACE(std::to_string(round.first) + " " + std::to_string(round.second));
        ObjectsOffice o;
        o.object({.id = 90, .name = "Stasjon En AS", .sort = "EN"});
        o.object({.id = 91, .name = "Stasjon To AS", .sort = "TO"});
        auto station = [](long id) {
            return [id](rv::storage::testing::Child& self) {
                Robot r;
                std::atomic<int> response{-1};
                startForm(r, response, id ? 2 : 1, id);
                auto w = r.window(id ? "Endre navn" : "Nytt navn");
                if (w.ok()) {
                    w.chooseTab("Opplysninger");
                    if (!id) w.type("Navn:", "Ny Stasjon AS").type("Sort/søkenavn:", "NY");
                    w.type("Organisasjonsnr:", "987654321");
                }
                self.signalParent(w.ok() && r.lastError().empty() ? 'p' : 'f');
                self.waitForParent();
                w.press("OK");
                std::vector<Told> told;
                if (r.messagePending()) told = answer(r, {button::Ok});
                char result = 'f';
                if (response == 1 && told.empty()) {
                    result = 's';
                } else if (told.size() == 1 && told[0].text.rfind(" Organisasjonsnr finnes fra før på| ", 0) == 0) {
                    w.press("Avbryt");
                    r.settle();
                    if (response == 2) result = 'r';
                }
                rv::storage::closeThreadStorage();
                self.signalParent(result);
            };
        };
        const std::string results = rv::storage::testing::raceOfTwo(station(round.first), station(round.second));
        EXPECT_TRUE(results == "sr" || results == "rs") << results;
        int holders = 0;
        rvint::TableUse use{Objekt};
        Objekt.table().set(Objekt_Fields::IDKey);
        while (Objekt.table().next() == 0) holders += OBJ.ORGNR.clip() == "987654321";
        EXPECT_EQ(holders, 1);
        const size_t added = (round.first == 0 && results[0] == 's') + (round.second == 0 && results[1] == 's');
        EXPECT_EQ(o.objects().size(), 2u + added) << "a new object only when it was saved";
    }
}

// "&Vis dok": the selected document's file goes to the program that opens files (a stand-in that
// records its argument); only a file it opened is logged as opened, by the document's counter;
// the form stays cancelled.
TEST_F(ObjectForm, ShowingADocumentOpensItsFileAndLogsOnlyAnOpening) {
    add({.id = 75, .name = "Vist AS", .sort = "VIST"});
    const std::string file = o.path("Brev til Vist.txt"), record = o.path("opened.txt"), opener = o.path("opener");
    std::ofstream(file) << "Hei";
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << record << "'\n";
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    addRow(DOKFIL, [&] { DOK.TELLER = 11; DOK.BESKRIVELSE = "Finnes"; DOK.FILNAVN = file; DOK.M_OBJ_ID = 75; DOK.DATO = rv::makeDate(2, 2, 2026); });
    addRow(DOKFIL, [&] { DOK.TELLER = 12; DOK.BESKRIVELSE = "Borte"; DOK.FILNAVN = o.path("borte.txt"); DOK.M_OBJ_ID = 75; DOK.DATO = rv::makeDate(1, 2, 2026); });
    V logged;
    rv::testing::StandIn log("SET_DOKOPEN", [&] { logged.push_back(rv::Dec(DOK.TELLER).toString()); });
    auto recorded = [&] {
        std::ifstream in(record);
        std::string text((std::istreambuf_iterator<char>(in)), {});
        std::filesystem::remove(record);
        return text;
    };
    struct Case {
        int row;
        std::string program;
        std::vector<Told> told;
        std::string opened;  // what the program was given: its count of arguments, then the first
        V logged;
    };
    const std::string real = std::filesystem::canonical(file).string();
    const Case cases[] = {
        {1, opener, {}, "1\n" + real + "\n", {"11"}},
        {2, opener, {{"MELDING", " Kan ikke finne filen"}}, "", {}},
        {1, "/bin/false", {{"MELDING", " Kan ikke åpne filen"}}, "", {}},
    };
    auto w = openOn(75, "Dokumenter");
    ASSERT_TRUE(w.ok()) << r.lastError();
    Control* list = w.findKind(ControlKind::List, 3);
    ASSERT_EQ(w.cells(list, 3), (V{"Finnes", "Borte"}));
    for (const Case& c : cases) {
        rvint::setShellPrograms({c.program, c.program, 5000});
        logged.clear();
        w.chooseRow(list, c.row).press("&Vis dok");
        EXPECT_EQ(answer(r, {button::Ok}), c.told) << c.row << " " << c.program;
        r.settle();
        EXPECT_EQ(recorded(), c.opened);
        EXPECT_EQ(logged, c.logged);
    }
    w.press("Avbryt");
    r.settle();
    EXPECT_EQ(response, 2);
    rvint::resetShellPrograms();
}

// A new object takes the office's default country (none when it is blank, the list then showing
// its first country while the code stays blank); a chosen country sets the code. A postal code
// that exists fills the place and moves on to the attention line; an unknown one opens the postal
// places: cancelled, the code and the focus stay; a pick is taken, its place with it.
TEST_F(ObjectForm, TheCountryAndThePostalPlace) {
    for (const auto& row : {std::pair{"NOR", "Norge"}, {"SWE", "Sverige"}, {"DAN", "Danmark"}})
        addRow(LAND, [&] { const auto& [code, name] = row; LAN.LANDKODE = code; LAN.LANDBESKR = name; });
    addRow(POSTSTED, [] { POS.NUMMER = "0155"; POS.STED = "OSLO"; });
    addRow(POSTSTED, [] { POS.NUMMER = "5003"; POS.STED = "BERGEN"; });
    int pick = 0;  // 0 cancels the postal places
    V asked;
    rv::testing::StandIn places("TPLPOSTSTED", [&] {
        asked.push_back(POS.NUMMER.clip());
        if (pick) {
            POS.NUMMER = "5003";
            POS.STED = "BERGEN";
        }
        GlobalResponse = pick ? 1 : 2;
    });
    struct Case {
        const char* setting;
        const char* shown;  // the country the list shows
        int choose;         // a row of the list to choose, 0 none
        const char* saved;
    };
    const Case cases[] = {{"NOR", "Norge", 0, "NOR"}, {"NORGE", "Norge", 0, "NOR"}, {"", "Danmark", 0, ""}, {"", "Danmark", 3, "SWE"}};
    long saved = 0;
    for (const Case& c : cases) {
        rv::putIni("Default", "OBJ_Landkode", c.setting, o.path("RVSYSTEM.INI"));
        open(1);
        auto w = r.window("Nytt navn");
        ASSERT_TRUE(w.ok()) << r.lastError();
        Control* country = w.findKind(ControlKind::DropList, 1);
        EXPECT_EQ(w.shown(country), c.shown) << c.setting;
        if (c.choose) w.chooseRow(country, c.choose);
        w.type("Navn:", "Land AS").type("Sort/søkenavn:", "LAND").press("OK");
        r.settle();
        ASSERT_EQ(response, 1);
        ++saved;
        EXPECT_EQ(o.objects().size(), static_cast<size_t>(saved));
    }
    {
        V codes;
        rvint::TableUse use{Objekt};
        Objekt.table().set(Objekt_Fields::IDKey);
        while (Objekt.table().next() == 0) codes.push_back(OBJ.LAN_KODE.clip());
        std::sort(codes.begin(), codes.end());
        EXPECT_EQ(codes, (V{"", "NOR", "NOR", "SWE"}));
    }

    open(1);
    auto w = r.window("Nytt navn");
    ASSERT_TRUE(w.ok()) << r.lastError();
    Control* code = w.find("Postnr./-sted:");
    Control* button = after(w, code);
    Control* place = after(w, code, 2);
    Control* attention = w.find("Attention:");
    w.type(code, "0155");
    EXPECT_EQ(w.shown(place), "OSLO");
    EXPECT_EQ(focused(w), attention);
    w.type(code, "9999");
    EXPECT_EQ(asked, V{"9999"});
    EXPECT_EQ(w.shown(code), "9999") << "cancelled: the code as typed";
    EXPECT_EQ(focused(w), code);
    pick = 1;
    w.press(button);
    EXPECT_EQ(w.shown(code), "5003");
    EXPECT_EQ(w.shown(place), "BERGEN");
    EXPECT_EQ(focused(w), attention);
    w.press("Avbryt");
    r.settle();
    EXPECT_EQ(response, 2);
    rv::putIni("Default", "OBJ_Landkode", "", o.path("RVSYSTEM.INI"));
}

// The calendar buttons beside the date of birth and the two member dates: the picker, called by
// name, starts at the field's date (0 when it has none) and its date goes into the field, which
// then has the focus; the dates are saved with the object.
TEST_F(ObjectForm, TheCalendarButtonsPutTheirDateIntoTheField) {
    std::vector<long> started;
    int32_t picked = 0;
    rv::testing::StandIn calendar("CALENDAR", [&] {
        started.push_back(GLO.RetVal);
        GLO.RetVal = picked;
    });
    open(1);
    auto w = r.window("Nytt navn");
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.type("Navn:", "Dato AS").type("Sort/søkenavn:", "DATO").type("Født:", "02.01.1970");
    struct Case {
        const char* field;
        int32_t picked;
        std::string shown;
    };
    const Case cases[] = {{"Født:", rv::makeDate(3, 1, 1970), "03.01.1970"},
                          {"Medlem fra dato:", rv::makeDate(1, 6, 2020), "01.06.2020"},
                          {"Medlem til dato:", rv::makeDate(31, 12, 2026), "31.12.2026"}};
    int nth = 0;
    for (const Case& c : cases) {
        picked = c.picked;
        Control* field = w.find(c.field);
        w.focus(w.find("Navn:")).press(withTip(w, "Kalender", ++nth));
        ASSERT_EQ(r.lastError(), "") << c.field;
        EXPECT_EQ(w.shown(field), c.shown) << c.field;
        EXPECT_EQ(focused(w), field) << c.field;
    }
    EXPECT_EQ(started, (std::vector<long>{rv::makeDate(2, 1, 1970), 0, 0}));
    w.press("OK");
    r.settle();
    ASSERT_EQ(response, 1);
    V dates;
    rvint::TableUse use{ObjfldN};
    ObjfldN.table().set(0);
    while (ObjfldN.table().next() == 0) dates.push_back(std::to_string(static_cast<long>(OBN.FID)) + " " + std::to_string(static_cast<long>(OBN.FVAL)));
    std::sort(dates.begin(), dates.end());
    EXPECT_EQ(dates, (V{"20010 " + std::to_string(cases[0].picked), "50010 " + std::to_string(cases[1].picked),
                        "50020 " + std::to_string(cases[2].picked)}));
}

// The conflict search is handed what the form shows, saved or not; the stamp of a search that ran
// to its end (who, day, clock) is shown at once and kept only when the form is saved.
TEST_F(ObjectForm, TheConflictSearchsStampIsKeptOnlyWhenSaved) {
    add({.id = 95, .nr = 0, .name = "Konflikt AS", .sort = "KONFLIKT", .orgNo = "111222333", .personNo = ""});
    addRow(ANSKART, [] { ANS.ANSATTNR = 20; ANS.ANSATTNAVN = "Kari Konfliktsøker"; });
    V handed;
    rv::testing::StandIn search("KONFLIKT_SOK_VIS", [&] {
        handed = {GLO.TMP_S2.clip(), rv::Dec(GLO.TMP_ID).toString(), rv::Dec(GLO.TMP_ID_2).toString(), GLO.TMP_S10.clip(),
                  GLO.TMP_S20_3.clip(), GLO.TMP_S40.clip()};
        GlobalResponse = 1;  // the search ran to its end
    });
    rv::FixedNow now(rv::makeDate(17, 12, 2026), 360001);
    for (const char* leave : {"Avbryt", "OK"}) {
        open(2, 95);
        auto w = r.window("Endre navn");
        ASSERT_TRUE(w.ok()) << r.lastError();
        w.chooseTab("Opplysninger").type("Navn:", "Konflikt Ny AS");
        w.chooseTab("Annen informasjon");
        Control* last = w.find("Siste konflikt-/duplikatsøk");
        EXPECT_FALSE(w.visible(last)) << "no search yet";
        w.press("Konfl&ikt");
        r.settle();
        EXPECT_EQ(handed, (V{"OB", "95", "0", "KONFLIKT", "111222333", "Konflikt Ny AS"}));
        EXPECT_TRUE(w.visible(last));
        EXPECT_EQ(w.shown("Utført av:"), "Kari Konfliktsøker");
        w.press(leave);
        r.settle();
        EXPECT_EQ(stored(95, "KONFLIKT"), std::string(leave) == "OK" ? "20 " + std::to_string(rv::makeDate(17, 12, 2026)) + " 360001" : "0 0 0") << leave;
    }
}

// The fetch button only on a new object of an office with the outside register.
TEST_F(ObjectForm, TheFetchIsOfferedOnlyForANewObjectWithTheOutsideRegister) {
    add({.id = 96, .name = "Hentes Ikke AS", .sort = "HENTES"});
    for (const auto& [useDbo, request, offered] : {std::tuple{1, 1, true}, {0, 1, false}, {2, 1, false}, {1, 2, false}}) {
        GLO.Use_DBO = useDbo;
        open(request, request == 2 ? 96 : 0);
        auto w = r.window(request == 1 ? "Nytt navn" : "Endre navn");
        ASSERT_TRUE(w.ok()) << r.lastError();
        EXPECT_EQ(w.visible(buttonOf(w, "&Hent")), offered) << useDbo << " " << request;
        w.press("Avbryt");
        r.settle();
    }
    GLO.Use_DBO = 0;
}

// A new object opens on "Opplysninger" with the list tabs disabled and the categories hidden; a
// stored one on "Forekomster" with every tab, the header naming the customer it is.
TEST_F(ObjectForm, ItOpensOnItsTabsByTheRequest) {
    add({.id = 97, .name = "Faner AS", .sort = "FANER"});
    addRow(KUNKART, [] { KUN.KUNDENUMMER = 4711; KUN.KUNDENAVN = "Faner AS"; KUN.OBJ_ID = 97; });
    const char* lists[] = {"Forekomster", "Andre objekter", "Dokumenter", "Journal"};
    for (const int request : {1, 2}) {
        open(request, request == 2 ? 97 : 0);
        auto w = r.window(request == 1 ? "Nytt navn" : "Endre navn");
        ASSERT_TRUE(w.ok()) << r.lastError();
        EXPECT_EQ(w.shown(w.findKind(ControlKind::Sheet, 1)), request == 1 ? "Opplysninger" : "Forekomster");
        for (const char* tab : lists) EXPECT_EQ(w.enabled(w.find(tab)), request == 2) << tab;
        EXPECT_EQ(w.visible(w.find("&Kategori:")), request == 2);
        {
            rv::RuntimeLock::Hold lock;
            bool named = false;
            for (Control* c : w.get()->allControls()) named = named || c->shown().rfind("Kunde nr.: 4711", 0) == 0;
            EXPECT_EQ(named, request == 2);
        }
        w.press("Avbryt");
        r.settle();
        EXPECT_EQ(response, 2);
    }
}

// A read-only user: a new object and a delete are refused before any window; a stored one can be
// looked at, but OK is refused and the form stays open.
TEST_F(ObjectForm, AReadOnlyUserMayOnlyLook) {
    add({.id = 98, .name = "Lesbar AS", .sort = "LESBAR"});
    GLO.ReadOnly = 1;
    for (const int request : {1, 3}) {
        open(request, request == 3 ? 98 : 0);
        EXPECT_EQ(answer(r, {button::Ok}).size(), 1u) << request;
        r.settle();
        EXPECT_TRUE(r.openWindows().empty()) << request;
        EXPECT_EQ(response, 2);
    }
    open(2, 98);
    auto w = r.window("Endre navn");
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.chooseTab("Opplysninger").type("Navn:", "Endret Likevel").press("OK");
    EXPECT_EQ(answer(r, {button::Ok}).size(), 1u);
    r.settle();
    EXPECT_EQ(r.openWindows(), V{"Endre navn"});
    w.press("Avbryt");
    r.settle();
    EXPECT_EQ(response, 2);
    EXPECT_EQ(stored(98, "NAVN"), "Lesbar AS");
    GLO.ReadOnly = 0;
}

// The member fields of a change: a date cleared to 0 and a text cleared to blank remove their
// stored values, a changed one is written over, and a free field of another id passes through.
// A new object whose add fails leaves no member field behind.
TEST_F(ObjectForm, ClearedMemberFieldsAreRemovedAndAFailedAddLeavesNone) {
    add({.id = 99, .name = "Medlem AS", .sort = "MEDLEM"});
    const int32_t born = rv::makeDate(2, 1, 1970), from = rv::makeDate(1, 1, 2020);
    addRow(ObjfldN, [&] { OBN.ID = 1; OBN.OBJID = 99; OBN.FID = 20010; OBN.FVAL = born; });
    addRow(ObjfldN, [&] { OBN.ID = 2; OBN.OBJID = 99; OBN.FID = 50010; OBN.FVAL = from; });
    addRow(Objfld10, [] { OB10.ID = 3; OB10.OBJID = 99; OB10.FID = 50110; OB10.FVAL = "Vest"; });
    addRow(Objfld20, [] { OB20.ID = 4; OB20.OBJID = 99; OB20.FID = 50310; OB20.FVAL = "M-77"; });
    addRow(Objfld40, [] { OB40.ID = 5; OB40.OBJID = 99; OB40.FID = 10010; OB40.FVAL = "Annet felt"; });
    auto stored = [] {
        V out;
        rvint::TableUse use{ObjfldN, Objfld10, Objfld20, Objfld40};
        ObjfldN.table().set(0);
        while (ObjfldN.table().next() == 0) out.push_back(std::to_string(static_cast<long>(OBN.FID)) + " " + std::to_string(static_cast<long>(OBN.FVAL)));
        Objfld10.table().set(0);
        while (Objfld10.table().next() == 0) out.push_back(std::to_string(static_cast<long>(OB10.FID)) + " " + OB10.FVAL.clip());
        Objfld20.table().set(0);
        while (Objfld20.table().next() == 0) out.push_back(std::to_string(static_cast<long>(OB20.FID)) + " " + OB20.FVAL.clip());
        Objfld40.table().set(0);
        while (Objfld40.table().next() == 0) out.push_back(std::to_string(static_cast<long>(OB40.FID)) + " " + OB40.FVAL.clip());
        std::sort(out.begin(), out.end());
        return out;
    };
    open(2, 99);
    auto w = r.window("Endre navn");
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.chooseTab("Opplysninger");
    EXPECT_EQ(w.shown("Født:"), "02.01.1970");
    EXPECT_EQ(w.shown("Medlemsnr. 2:"), "M-77");
    w.type("Født:", "").type("Medlem i avdeling:", "").type("Medlemsnr. 2:", "M-78").press("OK");
    r.settle();
    ASSERT_EQ(response, 1);
    EXPECT_EQ(stored(), (V{"10010 Annet felt", "50010 " + std::to_string(from), "50310 M-78"}));

    o.refuseWrites("OBJEKT");
    open(1);
    w = r.window("Nytt navn");
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.type("Navn:", "Aldri Lagret").type("Sort/søkenavn:", "ALDRI").type("Født:", "03.03.1980").type("Medlemstype:", "A").press("OK");
    EXPECT_EQ(answer(r, {button::Ok}).size(), 1u) << "the failed add is told";
    r.settle();
    EXPECT_EQ(r.openWindows(), V{"Nytt navn"});
    w.press("Avbryt");
    r.settle();
    EXPECT_EQ(stored(), (V{"10010 Annet felt", "50010 " + std::to_string(from), "50310 M-78"})) << "nothing of the new object";
}

// The list actions hand the object over as their forms take it ("&Ny" of a link: the owner, of
// no customer or assignment; a journal entry and the categories: GLO:TMP_ID) and write at once:
// what they stored stays when the form is then cancelled, which still answers cancelled.
TEST_F(ObjectForm, TheListActionsHandTheObjectOverAndWriteAtOnce) {
    add({.id = 85, .name = "Handling AS", .sort = "HANDLING"});
    add({.id = 86, .name = "Lenket AS", .sort = "LENKET"});
    V handed;
    rv::testing::StandIn link("UPDOBJKOBL", [&] {
        handed = {std::to_string(static_cast<int>(GlobalRequest)), rv::Dec(OBK.OBJ1_ID).toString(), rv::Dec(GLO.TMP_ID).toString(),
                  std::to_string(static_cast<long>(rvframe::GLO_NyKunde)), rv::Dec(rvframe::GLO_NyOppdrag).toString()};
        OBK.ID = 1;
        OBK.OBJ_ID = 86;
        rvint::TableUse use{Objkobl};
        GlobalResponse = Objkobl.table().add() == 0 ? 1 : 2;
    });
    rv::testing::StandIn journal(rvlookup::kJournalEntry,
                                 std::function<rvlookup::JournalEntry>([&](const std::string&, const std::string&, const std::string&) {
                                     handed = {rv::Dec(GLO.TMP_ID).toString()};
                                     addRow(Journal, [] { JOU.ID = 1; JOU.OBJ_ID = 85; JOU.EMNE = "Ny journal"; JOU.DATO = rv::makeDate(1, 1, 2026); });
                                     GlobalResponse = 1;
                                     return rv::Dec(1);
                                 }));
    rv::testing::StandIn categories("LEGGTIL_OBAKOBL", [&] {
        handed = {rv::Dec(GLO.TMP_ID).toString()};
        addRow(Objkat, [] { OBA.SORT = "VIP"; OBA.NAVN = "Viktig"; });
        addRow(Obakobl, [] { OBB.ID = 1; OBB.OBJ_ID = 85; OBB.OBA_SORT = "VIP"; });
        GlobalResponse = 2;
    });
    rvframe::GLO_NyKunde = 5;
    rvframe::GLO_NyOppdrag = 6;
    struct Case {
        const char* tab;
        const char* button;
        int nth;
        int list;  // the list that shows the new row: the nth list of the window
        V handed, shown;
    };
    const Case cases[] = {
        {"Andre objekter", "&Ny", 1, 2, {"1", "85", "85", "0", "0"}, {"Lenket AS"}},
        {"Journal", "&Ny", 2, 4, {"85"}, {"Ny journal"}},
        {"Opplysninger", "Å&pne", 1, 1, {"85"}, {"Viktig"}},
    };
    for (const Case& c : cases) {
        handed.clear();
        auto w = openOn(85, c.tab);
        ASSERT_TRUE(w.ok()) << r.lastError();
        if (std::string(c.tab) == "Opplysninger") w.chooseTab("&Kategori:");
        w.press(buttonOf(w, c.button, c.nth));
        r.settle();
        EXPECT_EQ(handed, c.handed) << c.tab;
        Control* list = w.findKind(ControlKind::List, c.list);
        EXPECT_EQ(w.cells(list, c.list == 4 ? 3 : 0), c.shown) << c.tab;
        w.press("Avbryt");
        r.settle();
        EXPECT_EQ(response, 2) << c.tab;
    }
    V stored;
    rvint::TableUse use{Objkobl, Journal, Obakobl};
    for (rv::storage::Table* t : {&Objkobl.table(), &Journal.table(), &Obakobl.table()}) {
        t->set(0);
        while (t->next() == 0) stored.push_back(t->def().label);
    }
    EXPECT_EQ(stored, (V{"Objkobl", "Journal", "Obakobl"}));
}

// The web button: the address, its trailing blanks gone, to the program that opens addresses (a
// stand-in recording what it gets); none told " Web-adresse ikke angitt".
TEST_F(ObjectForm, TheWebButtonOpensTheAddress) {
    add({.id = 87, .name = "Nett AS", .sort = "NETT"});
    const std::string record = o.path("web.txt"), opener = o.path("web-opener");
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << record << "'\n";
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    rvint::setShellPrograms({opener, opener, 5000});
    auto w = openOn(87, "Opplysninger");
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.press("Web");
    EXPECT_EQ(answer(r, {button::Ok}), (std::vector<Told>{{"MELDING", " Web-adresse ikke angitt"}}));
    w.type("Web:", "https://www.nett.no/om oss;ls").press("Web");
    r.settle();
    EXPECT_FALSE(r.messagePending());
    std::ifstream in(record);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), "1\nhttps://www.nett.no/om oss;ls\n");
    EXPECT_EQ(GLO.RetVal, 1);
    w.press("Avbryt");
    r.settle();
    rvint::resetShellPrograms();
}

// The carrying chosen at OK holds when the write then fails: the form closed on the failure's
// "Nei" still carries the object on exit.
TEST_F(ObjectForm, TheCarryingChosenHoldsWhenTheWriteFails) {
    add({.id = 88, .name = "Feil AS", .sort = "FEIL"});
    V carried;
    rv::testing::StandIn carry("OBJ_OPPDATSRC", [&] { carried.push_back(rv::Dec(GLO.TMP_ID).toString()); });
    GLOP.F.OBJ_OPPDAT = "A";
    o.refuseWrites("OBJEKT", true);
    auto w = openOn(88, "Opplysninger");
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.type("Navn:", "Feil Endret AS").press("OK");
    EXPECT_EQ(answer(r, {button::Ok, button::No}).size(), 2u) << "the failed write told, then asked about";
    r.settle();
    EXPECT_EQ(response, 2);
    EXPECT_EQ(carried, V{"88"});
    EXPECT_EQ(stored(88, "NAVN"), "Feil AS");
    GLOP.F.OBJ_OPPDAT = "";
}

}  // namespace
}  // namespace rvobjects::testing
