// The customer card's lists: read only while shown, the assignments' "Vis", the presets of Ny and
// Slett with the card's own record kept around the assignment form, a focused Slett writing
// nothing, a copy completed and one cancelled, mail to a contact and the documents' Slett.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "core/customers/card_tabs.h"
#include "core/customers/tests/card_office.h"
#include "data/forms/browse.h"
#include "runtime/ui/window.h"
#include "core/frame/session.h"
#include "core/handover/handover.h"
#include "runtime/base/ini.h"
#include "runtime/base/launcher.h"

namespace rvcustomers::testing {
namespace {

using rv::ui::ControlKind;
using V = std::vector<std::string>;
namespace button = rv::ui::button;

// Customer 1 with three assignments (active, passive, archived), two contacts and two documents;
// customer 2 with an assignment of its own.
class TabsOffice : public CardOffice {
public:
    TabsOffice() {
        GLO.Use_OBJ = 1;
        option("Kontakt", "1");
        customer({.number = 1, .name = "Alfa AS", .sort = "ALFA", .responsible = 20});
        customer({.number = 2, .name = "Beta AS", .sort = "BETA", .responsible = 20});
        assignment(11, 1, "Årsoppgjør", "A");
        assignment(12, 1, "Rådgivning", "P");
        assignment(13, 1, "Skatt", "F");
        assignment(21, 2, "Beta sitt", "A");
        contact(101, 1, "Anne Berg", "22 00 00 01", "anne@alfa.no");
        contact(102, 1, "Per Dahl", "22 00 00 02", "");
        document(901, 1, 0);
        document(902, 1, 7);
    }
    void assignment(long nr, long customer, const std::string& text, const std::string& status) {
        add(OPPDRAG, [&] {
            OPP.OPPDRAGNR = nr;
            OPP.OPPDRKND = customer;
            OPP.OPPDRAGTXT = text;
            OPP.OPPSTATUS = status;
            OPP.OPPSLUTT = 80000 + nr;
        });
    }
    void document(long counter, long customer, long number) {
        add(DOKFIL, [&] {
            DOK.TELLER = counter;
            DOK.KUNDE = customer;
            DOK.DATO = 80000 + counter;
            DOK.DOKNR = number;
            DOK.BESKRIVELSE = "Dokument " + std::to_string(counter);
        });
    }
    void addContact(long id, const std::string& name) { contact(id, 1, name, "", ""); }
};

class CardTabs : public ::testing::Test {
protected:
    TabsOffice o;
    Robot r;
    Outcome out;
};

Robot::WindowRef openCustomer(Robot& r, Outcome& out, long number) {
    startCard(r, out, 2, number);
    auto w = r.window("Kunde");
    EXPECT_TRUE(w.ok()) << r.lastError();
    return w;
}

// The lists in window order: assignments, documents, object links, contacts, keywords, categories.
ShownList listOn(const Robot::WindowRef& w, int nth) {
    return ShownList{w, static_cast<rv::ui::List*>(w.findKind(ControlKind::List, nth))};
}

// The nth control with that caption (the tabs' lists each have their own Ny and Slett).
rv::ui::Control* nth(const Robot::WindowRef& w, const std::string& caption, int n) {
    rv::RuntimeLock::Hold gui;
    for (rv::ui::Control* c : w.get()->allControls())
        if (c->text() == caption && --n == 0) return c;
    return nullptr;
}

// A list on a tab that is not shown is not read; it is read when its tab shows, and again when the
// card regains the focus.
TEST_F(CardTabs, AHiddenTabsListIsReadOnlyOnceShown) {
    auto w = openCustomer(r, out, 1);
    ShownList assignments = listOn(w, 1), contacts = listOn(w, 4);
    EXPECT_EQ(assignments.column(0), (V{"11"})) << "the first tab, read at once";
    EXPECT_TRUE(contacts.column(0).empty()) << "not shown, not read";
    o.addContact(103, "Cecilie Eng");
    w.chooseTab("Kontaktpersoner");
    EXPECT_EQ(contacts.column(0), (V{"Anne Berg", "Per Dahl", "Cecilie Eng"}));
    o.addContact(104, "Dag Fos");
    {
        rv::RuntimeLock::Hold gui;
        w.get()->post(rv::ui::EventKind::GainFocus);
    }
    r.settle();
    EXPECT_EQ(contacts.column(0).size(), 4u) << "read again on regaining the focus";
    w.press("Avbryt");
    r.settle();
}

// The tabs' list on a hidden tab: not read while hidden, not even when the customer changes; read
// for the customer of the moment once its tab shows.
TEST_F(CardTabs, AHiddenListReadsTheCustomerOfTheMomentWhenShown) {
    o.contact(201, 2, "Beate Berg", "", "");
    V before, hidden, shown;
    r.start([&] {
        rvint::TableUse use{KUNKART};
        rv::ui::Window w("Liste");
        rv::ui::Sheet& sheet = w.sheet();
        rv::ui::Container& first = sheet.tab("Første");
        rv::ui::Container& second = sheet.tab("Andre");
        first.prompt("");
        rvforms::BrowseList list(cardContacts(), w, second);
        w.open();
        auto names = [&] {
            V out;
            for (const auto& row : list.list().rows()) out.push_back(row.cells[0]);
            return out;
        };
        KUN.KUNDENUMMER = 1;
        sheet.select(second);
        list.refresh();
        before = names();
        sheet.select(first);
        KUN.KUNDENUMMER = 2;
        list.refresh();
        hidden = names();
        sheet.select(second);
        list.refresh();
        shown = names();
        w.close();
    });
    r.settle();
    ASSERT_EQ(before.size(), 2u);
    EXPECT_EQ(hidden, before) << "not read while hidden";
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("Beate Berg"), std::string::npos);
}

// A new customer: the list tabs disabled and the keywords' sub-sheet hidden; without the name
// register no "Andre objekter".
TEST_F(CardTabs, TheTabsOfANewCustomerAndWithoutTheNameRegister) {
    {
        auto w = openCard(r, out, 1);
        for (const char* tab : {"Oppdrag", "Dokumenter", "Andre objekter", "Kontaktpersoner", "Annen informasjon"})
            EXPECT_FALSE(w.enabled(tab)) << tab;
        EXPECT_FALSE(w.visible(w.findKind(ControlKind::Sheet, 2))) << "the keywords' and categories' sheet";
        w.press("Avbryt");
        while (r.messagePending()) r.nextMessage().answer(button::No);
        r.settle();
    }
    GLO.Use_OBJ = 0;
    auto w = openCustomer(r, out, 1);
    EXPECT_FALSE(w.visible("Andre objekter"));
    EXPECT_TRUE(w.visible("Kontaktpersoner"));
    w.press("Avbryt");
    r.settle();
}

// "Vis" starts from the user's choice (blank: active) and filters by status.
TEST_F(CardTabs, TheStatusChoiceOfTheAssignments) {
    {
        auto w = openCustomer(r, out, 1);
        ShownList list = listOn(w, 1);
        EXPECT_EQ(list.column(0), (V{"11"}));
        EXPECT_EQ(list.column(1), (V{"Årsoppgjør"}));
        const struct {
            const char* choice;
            V numbers;
        } cases[] = {{"Alle", {"11", "12", "13"}}, {"Passive", {"12"}}, {"Arkiverte", {"13"}}, {"Aktive", {"11"}}};
        for (const auto& c : cases) {
            w.choose(w.find("Vis"), c.choice);
            EXPECT_EQ(list.column(0), c.numbers) << c.choice;
        }
        w.press("Avbryt");
        r.settle();
    }
    rv::putIni("OPP", "TBLOpp_SelStatus", "X", GLO.UserINI.clip());
    auto w = openCustomer(r, out, 1);
    EXPECT_EQ(listOn(w, 1).column(0), (V{"11", "12", "13"}));
    w.press("Avbryt");
    r.settle();
}

// What the assignment form was handed.
struct AssignmentForm {
    std::atomic<int> calls{0}, request{-1};
    std::string lock, back, copyMark;
    long customer = 0, assignment = 0, source = 0;
    bool completeCopy = false;
    StandIn standIn{"UPDOPPDRAG", [this] {
                        ++calls;
                        request = static_cast<int>(GlobalRequest);
                        GlobalRequest = 0;
                        lock = rvframe::GLO_OppLaasKunde.clip();
                        back = rvframe::GLO_OppRetur.clip();
                        customer = rvframe::GLO_Kunde;
                        assignment = static_cast<long>(rv::Dec(rvframe::GLO_Oppdrag).toInt());
                        copyMark = GLO.TMP_S20.clip();
                        source = static_cast<long>(rv::Dec(OPP.OPPDRAGNR).toInt());
                        // The form reads its customer into the shared buffer.
                        KUNKART.table().clearRecord();
                        KUN.KUNDENUMMER = 2;
                        KUNKART.table().get(KUNKART_Fields::KUNDENR_KEY);
                        GlobalResponse = 2;
                        if (copyMark == "Kopier oppdrag" && completeCopy) {
                            GLO.TMP_S20.clear();
                            OPP.OPPDRAGNR = 14;
                            OPP.OPPDRAGTXT = "Kopi";
                            if (OPPDRAG.table().add() == 0) {
                                GLO.TMP_GUID = 14;
                                GlobalResponse = 1;
                            }
                        }
                    }};
};

// Ny hands over the customer and the lock; Slett, when pressed (a focus writes nothing), the
// customer, the assignment and the hand-back. The card's unsaved input survives the form.
TEST_F(CardTabs, NyAndSlettOfAnAssignmentHandTheirPresets) {
    AssignmentForm form;
    auto w = openCustomer(r, out, 1);
    w.chooseTab("Opplysninger").type("Navn:", "Alfa Endret AS");
    w.chooseTab("Oppdrag");
    w.focus(w.find("&Slett"));
    r.settle();
    EXPECT_EQ(o.stored(1).name, "Alfa AS") << "a focus writes nothing";
    EXPECT_EQ(form.calls, 0);
    w.press("&Slett");
    r.settle();
    EXPECT_EQ(form.request, 3);
    EXPECT_EQ(form.back, "1");
    EXPECT_EQ(form.customer, 1);
    EXPECT_EQ(form.assignment, 11);
    w.press("&Ny");
    r.settle();
    EXPECT_EQ(form.request, 1);
    EXPECT_EQ(form.lock, "J");
    EXPECT_EQ(form.customer, 1);
    w.chooseTab("Opplysninger");
    EXPECT_EQ(w.shown("Navn:"), "Alfa Endret AS") << "the card's input kept around the form";
    w.press("Avbryt");
    answer(r, {button::No});
    r.settle();
    EXPECT_EQ(o.stored(1).name, "Alfa AS");
}

// A cancelled copy calls no copy window; a completed one calls it with the new and the copied
// assignment, and the list shows the new one.
TEST_F(CardTabs, ACopyCompletedAndOneCancelled) {
    AssignmentForm form;
    std::atomic<int> copies{0};
    long made = 0, from = 0;
    StandIn copyWindow("KOPIEROPPWIN", [&] {
        ++copies;
        made = static_cast<long>(rv::Dec(GLO.TMP_GUID).toInt());
        from = static_cast<long>(rv::Dec(GLO.TMP_ID).toInt());
    });
    rv::putIni("OPP", "TBLOpp_SelStatus", "X", GLO.UserINI.clip());
    auto w = openCustomer(r, out, 1);
    ShownList list = listOn(w, 1);
    w.chooseRow(list.list, 2);
    w.press("&Kopier");
    r.settle();
    EXPECT_EQ(form.request, 1);
    EXPECT_EQ(form.copyMark, "Kopier oppdrag");
    EXPECT_EQ(form.source, 12) << "the form starts from the selected assignment";
    EXPECT_EQ(copies, 0) << "cancelled";
    form.completeCopy = true;
    w.press("&Kopier");
    r.settle();
    EXPECT_EQ(copies, 1);
    EXPECT_EQ(made, 14);
    EXPECT_EQ(from, 12);
    EXPECT_EQ(list.selected(0), "14") << ::testing::PrintToString(list.column(0));
    w.press("Avbryt");
    r.settle();
}

// A contact's mail names its object (0: none) through the MAPI sender; one without an address has
// the button disabled.
TEST_F(CardTabs, MailToAContact) {
    rv::RecordingLauncher launched;
    rv::setLauncher(&launched);
    GLOP.F.STD_OPPNR = 900;
    auto w = openCustomer(r, out, 1);
    w.chooseTab("Kontaktpersoner");
    ShownList contacts = listOn(w, 4);
    rv::ui::Control* mail = nullptr;
    {
        rv::RuntimeLock::Hold gui;
        int n = 0;
        for (rv::ui::Control* c : w.get()->allControls())
            if (c->tip() == "Send e-post" && ++n == 2) mail = c;
    }
    ASSERT_NE(mail, nullptr);
    EXPECT_TRUE(w.enabled(mail));
    w.press(mail);
    r.settle();
    ASSERT_EQ(launched.calls.size(), 1u);
    EXPECT_EQ(rv::getIni("Mail", "DM_OBJ", "?", rvhandover::kFile), "0");
    w.chooseRow(contacts.list, 2);
    EXPECT_FALSE(w.enabled(mail));
    w.press("Avbryt");
    r.settle();
    GLOP.F.STD_OPPNR = 0;
    rv::setLauncher(nullptr);
}

// A numbered document cannot be deleted here; another is deleted through the document form after
// the notice.
TEST_F(CardTabs, TheDocumentsSlett) {
    std::atomic<int> request{-1};
    long counter = 0;
    StandIn documentForm("UPDDOK", [&] {
        request = static_cast<int>(GlobalRequest);
        counter = static_cast<long>(rv::Dec(DOK.TELLER).toInt());
        GlobalRequest = 0;
        GlobalResponse = 2;
    });
    auto w = openCustomer(r, out, 1);
    w.chooseTab("Dokumenter");
    ShownList documents = listOn(w, 2);
    EXPECT_EQ(documents.column(1), (V{"Dokument 902", "Dokument 901"})) << "newest first";
    rv::ui::Control* remove = nth(w, "&Slett", 2);
    EXPECT_FALSE(w.enabled(remove)) << "902 has a number";
    w.chooseRow(documents.list, 2);
    ASSERT_TRUE(w.enabled(remove));
    w.key(documents.list, rv::ui::key::Delete).key(documents.list, rv::ui::key::Insert);
    r.settle();
    EXPECT_FALSE(r.messagePending()) << "the keys press nothing on the documents";
    EXPECT_EQ(request, -1);
    w.press(remove);
    auto m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.text(), "Sletter i k k e  dokumentet, kun dokumentoversikt");
    EXPECT_EQ(m.caption(), "SLETT");
    m.answer(button::Ok);
    r.settle();
    EXPECT_EQ(request, 3);
    EXPECT_EQ(counter, 901);
    w.press("Avbryt");
    r.settle();
}

}  // namespace
}  // namespace rvcustomers::testing
