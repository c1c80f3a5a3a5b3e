// The contracts: the item picker of a contract (links, a second link refused, "&Ny" then
// "&Velg", an empty list refused, change and delete requests, the hand-over globals), the contract
// form's save checks and numbering (a case table), two processes numbering at once, and the
// contracts register (captions, one assignment's contracts, the contract-date refusal, the Delete
// key, an empty register).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>

#include "items/tests/contracts_office.h"
#include "runtime/base/faults.h"
#include "runtime/base/picture.h"
#include "runtime/base/procedures.h"
#include "runtime/storage/tests/test_tables.h"

namespace rvitems::testing {
namespace {

class Contracts : public ::testing::Test {
protected:
    ContractsOffice office;
    Robot r;
};

std::string trimmed(const std::string& s) {
    const size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

std::string globals() { return rv::Dec(GLO.TMP_ID).toString() + "/" + rv::Dec(GLO.TMP_ID_1).toString(); }

// The picker for contract `contract` of the assignment `assignment`.
Robot::WindowRef picker(Robot& r, long contract, long assignment, std::atomic<int>* response) {
    startProcedure(r, ITOPP, [=] {
        GLO.TMP_ID = contract;
        GLO.TMP_ID_1 = assignment;
    }, UPDATEITOPP, 1, response);
    return r.window("Ny");
}

// A message's text, answered with OK.
std::string told(Robot& r) {
    auto m = r.nextMessage();
    if (!m.ok()) return "(no message)";
    const std::string text = m.text();
    m.answer(button::Ok);
    return text;
}

TEST_F(Contracts, ThePickerLinksTheChosenItemAndRefusesASecondLinkOfIt) {
    office.contract(5);
    office.link(900, 5, 2);
    std::atomic<int> response{-1};
    auto w = picker(r, 5, 1003, &response);
    ASSERT_TRUE(w.ok()) << r.lastError();
    ShownList s = listOf(w);
    EXPECT_EQ(s.headings(), (V{"Nr/ref", "Beskrivelse", "Reg.dato"}));
    EXPECT_EQ(s.column(0), (V{"N-2", "N-1", "N-3"})) << "newest first";
    EXPECT_EQ(globals(), "0/0") << "read and cleared at once";
    w.press("&Velg");  // N-2, linked already
    EXPECT_NE(told(r).find("ITO:UnikKey"), std::string::npos);
    ASSERT_TRUE(w.ok());
    w.chooseRow(s.list, 2).press("Velg");
    r.settle();
    EXPECT_EQ(response, 1);
    EXPECT_EQ(office.links(), (V{"5 1 1003", "5 2 1003"}));
    // The same item in another contract (one without an assignment): a second link.
    office.contract(6, 0, 0);
    auto other = picker(r, 6, 0, &response);
    listOf(other);
    other.chooseRow(listOf(other).list, 2).press("Velg");
    r.settle();
    EXPECT_EQ(response, 1);
    EXPECT_EQ(office.links(), (V{"5 1 1003", "5 2 1003", "6 1 0"}));
    EXPECT_EQ(globals(), "0/0");
}

TEST_F(Contracts, ANewItemFromThePickerIsHighlightedAndLinked) {
    office.contract(5);
    std::atomic<int> response{-1};
    auto w = picker(r, 5, 1003, &response);
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.press("Ny");
    r.nextMessage().answer(2);  // "&Annet"
    auto f = r.window("Ny");
    ASSERT_TRUE(f.ok()) << r.lastError();
    f.type("Sort/søkenavn:", "d").type("Nr/ref.:", "N-4").type("Beskrivelse:", "Ny ting").press("OK");
    r.settle();
    auto back = r.window("Ny");
    EXPECT_EQ(listOf(back).selected(), "N-4");
    back.press("Velg");
    r.settle();
    EXPECT_EQ(response, 1);
    EXPECT_EQ(office.links(), (V{"5 4 1003"}));
}

// "&Velg" on an empty list would link item 0: it is refused, and the window closes unasked.
TEST_F(Contracts, ThePickerRefusesAChoiceOnAnEmptyList) {
    for (long id : {1, 2, 3}) {
        ITEMS.table().clearRecord();
        rvint::TableUse use{ITEMS};
        ITM.ID = id;
        ASSERT_EQ(ITEMS.table().get(ITEMS_Fields::IDKey), 0);
        ASSERT_EQ(ITEMS.table().erase(), 0);
    }
    office.contract(5);
    std::atomic<int> response{-1};
    auto w = picker(r, 5, 1003, &response);
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.press("Velg");
    EXPECT_EQ(told(r), "Ingen gjenstand er valgt.");
    ASSERT_TRUE(w.ok());
    w.close();
    r.settle();
    EXPECT_FALSE(r.messagePending());
    EXPECT_EQ(response, 2);
    EXPECT_TRUE(office.links().empty());
    EXPECT_EQ(globals(), "0/0");
}

TEST_F(Contracts, AChangeIsRefusedAndADeleteConfirmed) {
    office.link(900, 5, 2);
    std::atomic<int> response{-1};
    startProcedure(r, ITOPP, [] { GLO.TMP_ID = 5; GLO.TMP_ID_1 = 1003; }, UPDATEITOPP, 2, &response);
    auto refused = r.nextMessage();
    EXPECT_EQ(refused.caption(), "Invalid Request");
    refused.answer(button::Ok);
    r.settle();
    EXPECT_EQ(response, 2);
    EXPECT_EQ(globals(), "0/0");
    const struct {
        int answer, response;
        size_t left;
    } cases[] = {{button::Cancel, 2, 1}, {button::Ok, 1, 0}};
    for (const auto& c : cases) {
        startProcedure(r, ITOPP, [] {
            ITO.ID = 900;
            ITOPP.table().get(ITOPP_Fields::IDKey);
        }, UPDATEITOPP, 3, &response);
        auto m = r.nextMessage();
        EXPECT_EQ(m.caption(), "Bekreft sletting");
        m.answer(c.answer);
        r.settle();
        EXPECT_EQ(response, c.response);
        EXPECT_EQ(office.links().size(), c.left);
    }
    // A read-only user is refused at once, and the hand-over is left for the caller.
    GLO.ReadOnly = 1;
    startProcedure(r, ITOPP, [] { GLO.TMP_ID = 5; }, UPDATEITOPP, 1, &response);
    EXPECT_NE(told(r).find("oppslag"), std::string::npos);
    r.settle();
    EXPECT_EQ(response, 2);
    EXPECT_EQ(globals(), "5/0");
}

// ---- the contract form ------------------------------------------------------------------------

Robot::WindowRef contractForm(Robot& r, long id, std::atomic<int>* response) {
    startProcedure(r, ITKON, [=] {
        if (id == 0) {
            GLO.TMP_ID = 7;
            GLO.TMP_ID_1 = 1003;
            return;
        }
        ITK.ID = id;
        ITKON.table().get(ITKON_Fields::IDKey);
    }, UPDATEITKON, id == 0 ? 1 : 2, response);
    return r.window(id == 0 ? "Ny" : "Endre");
}

// The messages of one "&OK", each answered: questions by `answers` in turn, notices with OK.
V okTold(Robot& r, Robot::WindowRef& f, std::vector<int> answers = {}) {
    f.press("&OK");
    V out;
    while (r.messagePending()) {
        auto m = r.nextMessage();
        out.push_back(m.text());
        if (m.buttons() & button::Yes) {
            const int a = answers.empty() ? button::No : answers.front();
            if (!answers.empty()) answers.erase(answers.begin());
            m.answer(a);
        } else {
            m.answer(button::Ok);
        }
        r.settle();
    }
    return out;
}

const V kFourQuestions{"Oppgjørsdato er ikke angitt. Vil du likevel tildele kontraktsnr?",
                       "Kjøpesum/leie er ikke angitt. Vil du likevel tildele kontraktsnr?",
                       "Provisjon Debet er ikke angitt. Vil du likevel tildele kontraktsnr?",
                       "Provisjon Kredit er ikke angitt. Vil du likevel tildele kontraktsnr?"};

TEST_F(Contracts, ANewContractCannotAskForANumberAndSavesWithItsContext) {
    office.contract(9, 4);
    std::atomic<int> response{-1};
    auto f = contractForm(r, 0, &response);
    ASSERT_TRUE(f.ok()) << r.lastError();
    EXPECT_FALSE(f.visible("..."));  // the assignment came with the context
    f.tick("Tildel kontraktsnr", true);
    EXPECT_EQ(okTold(r, f), (V{"Ingen gjenstander er koblet til kontrakten.|Kontraktsnr kan ikke tildeles."}));
    f.tick("Tildel kontraktsnr", false);
    EXPECT_TRUE(okTold(r, f).empty());
    EXPECT_EQ(response, 1);
    EXPECT_EQ(office.contracts(), (V{"9 4 7/1003", "10 0 7/1003"}));
    EXPECT_EQ(globals(), "0/0");
}

// The checks in their order, each the first one that fails; a refused save writes nothing.
TEST_F(Contracts, TheSaveChecksInTheirOrder) {
    const struct {
        long assignment, seller, buyer;
        int contractDate;
        bool linked;
        const char* told;
    } cases[] = {{0, 503, 502, kDay, true, "Oppdrag ikke angitt"},
                 {1003, 503, 502, kDay, false, "Ingen gjenstander er koblet til kontrakten.|Kontraktsnr kan ikke tildeles."},
                 {1003, 0, 502, kDay, true, "Selger ikke angitt"},
                 {1003, 503, 0, kDay, true, "Kjøper ikke angitt"},
                 {1003, 503, 502, 0, true, "Kontraktsdato ikke angitt"}};
    long id = 20;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.told);
        office.contract(++id, 0, c.assignment, c.seller, c.buyer, c.contractDate);
        if (c.linked) office.link(id, id, 1);
        std::atomic<int> response{-1};
        auto f = contractForm(r, id, &response);
        ASSERT_TRUE(f.ok()) << r.lastError();
        f.tick("Tildel kontraktsnr", true);
        EXPECT_EQ(okTold(r, f), V{c.told});
        f.press("&Avbryt");
        r.settle();
        EXPECT_EQ(response, 2);
    }
    for (const std::string& c : office.contracts()) EXPECT_EQ(c.substr(c.find(' ') + 1, 2), "0 ");
    // Without a number asked for, an assignment and a start date are enough.
    std::atomic<int> response{-1};
    auto f = contractForm(r, 23, &response);
    f.type("Startdato:", "");
    EXPECT_EQ(okTold(r, f), V{"Startdato ikke angitt"});
    f.type("Startdato:", "01.01.20");
    EXPECT_TRUE(okTold(r, f).empty());
    EXPECT_EQ(response, 1);
}

// The four questions: all Yes numbers the contract, one above the highest number whatever the
// ids; any No leaves it unnumbered and unsaved.
TEST_F(Contracts, TheFourQuestionsAndTheNextNumber) {
    office.contract(9, 4);
    office.contract(3, 2);
    office.contract(1);
    office.link(1, 1, 1);
    for (size_t no = 0; no < 4; ++no) {
        SCOPED_TRACE(no);
        std::vector<int> answers(4, button::Yes);
        answers[no] = button::No;
        std::atomic<int> response{-1};
        auto f = contractForm(r, 1, &response);
        f.tick("Tildel kontraktsnr", true);
        EXPECT_EQ(okTold(r, f, answers), V(kFourQuestions.begin(), kFourQuestions.begin() + no + 1));
        ASSERT_TRUE(f.ok());
        f.press("&Avbryt");
        r.settle();
        EXPECT_EQ(response, 2);
        EXPECT_EQ(office.contracts().front(), "1 0 7/1003");
    }
    std::atomic<int> response{-1};
    auto f = contractForm(r, 1, &response);
    f.tick("Tildel kontraktsnr", true);
    EXPECT_EQ(okTold(r, f, {button::Yes, button::Yes, button::Yes, button::Yes}), kFourQuestions);
    EXPECT_EQ(response, 1);
    EXPECT_EQ(office.contracts(), (V{"1 5 7/1003", "3 2 7/1003", "9 4 7/1003"}));
    rvint::TableUse use{ITKON};
    ITK.ID = 1;
    ASSERT_EQ(ITKON.table().get(ITKON_Fields::IDKey), 0);
    EXPECT_EQ(ITK.KONBY, 12);
}

// A contract without an assignment: "..." chooses one (its customer comes with it), the seller is
// taken from the customer's own object, the buyer chosen, and removed only after its question.
TEST_F(Contracts, TheAssignmentAndThePartiesAreChosenInTheForm) {
    office.add(OPPDRAG, [] {
        OPP.OPPDRAGNR = 1004;
        OPP.OPPDRAGTXT = "Annen sak";
        OPP.OPPDRKND = 7;
    });
    rv::registerProcedure("SELECTOPPWIN", [] {
        OPP1.OPPDRAGNR = 1004;
        OPP1.OPPDRKND = 7;
        GlobalResponse = 1;
    });
    rv::registerProcedure("SELECTOBJ2", [] {
        OBJ2.ID = 502;
        GlobalResponse = 1;
    });
    std::atomic<int> response{-1};
    startProcedure(r, ITKON, [] {}, UPDATEITKON, 1, &response);
    auto f = r.window("Ny");
    ASSERT_TRUE(f.ok()) << r.lastError();
    EXPECT_EQ(okTold(r, f), V{"Oppdrag ikke angitt"});
    auto buttons = [&](const std::string& tip) {
        rv::RuntimeLock::Hold lock;
        std::vector<rv::ui::Control*> out;
        for (rv::ui::Control* c : f.get()->allControls())
            if (c->kind() == ControlKind::Button && (c->tip() == tip || (tip == "..." && c->text() == "..."))) out.push_back(c);
        return out;
    };
    const auto choose = buttons("..."), fromCustomer = buttons("Hent fra kunde"), remove = buttons("Fjern kobling");
    ASSERT_EQ(choose.size(), 3u);
    f.press(choose[0]);
    f.press(fromCustomer[0]);  // the seller: the customer's own object
    f.press(choose[2]);        // the buyer
    f.press(remove[1]);
    auto q = r.nextMessage();
    EXPECT_EQ(q.text(), " Vil du fjerne kobling til kjøper/leier?");
    q.answer(button::No);
    r.settle();
    EXPECT_TRUE(okTold(r, f).empty());
    EXPECT_EQ(response, 1);
    EXPECT_EQ(office.contracts(), (V{"1 0 7/1004"}));
    rvint::TableUse use{ITKON};
    ITK.ID = 1;
    ASSERT_EQ(ITKON.table().get(ITKON_Fields::IDKey), 0);
    EXPECT_EQ(rv::Dec(ITK.S_OBJ_ID).toString() + "/" + rv::Dec(ITK.B_OBJ_ID).toString(), "501/502");
    rv::unregisterProcedure("SELECTOPPWIN");
    rv::unregisterProcedure("SELECTOBJ2");
}

// A write that fails after its number was drawn keeps nothing; tried again, it draws the number
// again (another station has taken the one it had meanwhile).
TEST_F(Contracts, AFailedWriteTriedAgainDrawsTheNumberAgain) {
    office.contract(9, 4);
    office.contract(1, 0, 1003, 503, 502, kDay);
    office.link(1, 1, 1);
    office.change(ITKON, ITKON_Fields::IDKey, [] { ITK.ID = 1; }, [] {
        ITK.PDATE = kDay;
        ITK.BELOP = rv::Dec(100);
        ITK.PROVD = rv::Dec(1);
        ITK.PROVK = rv::Dec(1);
    });
    std::atomic<int> response{-1};
    auto f = contractForm(r, 1, &response);
    f.tick("Tildel kontraktsnr", true);
    rv::setFault("items.contract.write", rv::FaultAction::Fail);
    f.press("&OK");
    auto m = r.nextMessage();
    EXPECT_EQ(m.caption(), "Feil ved oppdatering");
    rv::clearFaults();
    office.contract(2, 5);  // meanwhile number 5 goes to another contract
    m.answer(button::Yes);
    r.settle();
    EXPECT_EQ(response, 1);
    EXPECT_EQ(office.contracts(), (V{"1 6 7/1003", "2 5 7/1003", "9 4 7/1003"}));
}

TEST_F(Contracts, ANumberedContractReopensLocked) {
    office.contract(9, 4);
    std::atomic<int> response{-1};
    auto f = contractForm(r, 9, &response);
    ASSERT_TRUE(f.ok()) << r.lastError();
    EXPECT_EQ(f.find("Tildel kontraktsnr"), nullptr);
    EXPECT_EQ(trimmed(f.shown("Kontraktsnr:")), "4");
    for (const char* locked : {"Startdato:", "Kontraktsdato:", "Oppgjørsdato:", "Kjøpesum/leie:", "Prov. debet:", "Prov. kredit:", "Ansvarlig:"})
        EXPECT_FALSE(f.enabled(locked)) << locked;
    EXPECT_TRUE(f.enabled("Notat:"));
    EXPECT_TRUE(f.enabled("Passiv"));
    EXPECT_FALSE(f.visible("..."));
    f.choose("Passiv");
    EXPECT_TRUE(okTold(r, f).empty());
    EXPECT_EQ(response, 1);
}

// The calendar of an empty contract date left without a choice (its KALENDER gives the date back
// as it came): the date stays empty. A choice fills it.
TEST_F(Contracts, TheCalendarLeftOnAnEmptyDateKeepsItEmpty) {
    office.contract(1, 0, 1003, 503, 502, 0);
    int32_t choice = 0;
    rv::registerProcedure("KALENDER", [&] {
        if (choice) GLO.RetVal = choice;
    });
    for (int32_t c : {0, kDay + 3}) {
        choice = c;
        std::atomic<int> response{-1};
        auto f = contractForm(r, 1, &response);
        rv::ui::Control* calendar = nullptr;
        {
            rv::RuntimeLock::Hold lock;
            int n = 0;
            for (rv::ui::Control* b : f.get()->allControls())
                if (b->tip() == "Kalender" && ++n == 2) calendar = b;
        }
        f.press(calendar);
        EXPECT_EQ(trimmed(f.shown("Kontraktsdato:")), c ? rv::format(rv::Dec(c), "@d6.B") : "");
        f.press("&Avbryt");
        if (r.messagePending()) r.nextMessage().answer(button::Yes);
        r.settle();
    }
    rv::unregisterProcedure("KALENDER");
}

// Two stations number two contracts at the same moment, as two processes on one data folder: each
// gets a number of its own.
TEST_F(Contracts, TwoStationsNumberingAtOnceGetTwoNumbers) {
    office.contract(9, 4);
    for (long id = 1; id <= 6; ++id) {
        office.contract(id);
        office.link(id, id, 1);
    }
    auto station = [](long id) {
        return [id](rv::storage::testing::Child& self) {
            Robot r;
            std::atomic<int> response{-1};
            auto f = contractForm(r, id, &response);
            if (f.ok()) f.tick("Tildel kontraktsnr", true);
            self.signalParent(f.ok() ? 'p' : 'f');
            self.waitForParent();
            const V questions = okTold(r, f, {button::Yes, button::Yes, button::Yes, button::Yes});
            rv::storage::closeThreadStorage();
            self.signalParent(response == 1 && questions == kFourQuestions ? 's' : 'f');
        };
    };
    rv::storage::closeThreadStorage();
    for (long round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(rv::storage::testing::raceOfTwo(station(2 * round + 1), station(2 * round + 2)), "ss");
    }
    rv::storage::closeThreadStorage();
    V numbers;
    for (const std::string& c : office.contracts()) numbers.push_back(c.substr(c.find(' ') + 1, c.rfind(' ') - c.find(' ') - 1));
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(numbers, (V{"10", "4", "5", "6", "7", "8", "9"}));
}

// ---- the register -----------------------------------------------------------------------------

Robot::WindowRef contractRegister(Robot& r, long customer, long assignment, const std::string& caption) {
    r.start([=] {
        GLO.TMP_ID = customer;
        GLO.TMP_ID_1 = assignment;
        BROWSEITKON();
    });
    return r.window(caption);
}

TEST_F(Contracts, TheRegisterOfAllAndOfOneAssignment) {
    GLO.Beoppdrag = "Sak";
    office.add(OPPDRAG, [] {
        OPP.OPPDRAGNR = 1004;
        OPP.OPPDRAGTXT = "Annen sak";
        OPP.OPPDRKND = 7;
    });
    office.contract(1, 1);
    office.contract(2, 0, 1004);
    office.contract(3, 0);
    office.link(10, 1, 3);
    office.link(11, 1, 1);
    auto all = contractRegister(r, 0, 0, "Kontrakter - Alle");
    ASSERT_TRUE(all.ok()) << r.lastError();
    ShownList upper = listOf(all), lower = listOf(all, 2);
    EXPECT_EQ(upper.headings(), (V{"Nr", "Startdato", "Kontr.dato", "Selger/utleier", "Kjøper/leier", "Sak", "Nr Sak",
                                   "Ansvarlig", "Kjøpesum/leie", "Oppgjørsdato"}));
    EXPECT_EQ(upper.column(0), (V{"", "", "1"})) << "newest id first";
    EXPECT_EQ(upper.column(3), (V{"Selger Olsen", "Selger Olsen", "Selger Olsen"}));
    EXPECT_EQ(upper.column(5), (V{"Salg av leilighet", "Annen sak", "Salg av leilighet"}));
    all.chooseRow(upper.list, 3);
    EXPECT_EQ(lower.column(0), (V{"N-1", "N-3"})) << "the links by item id";
    all.key(upper.list, '2');  // the digit locator on the id
    EXPECT_EQ(upper.selected(5), "Annen sak");
    all.chooseRow(upper.list, 3);
    // The contract has a date: its links stay; the Delete key on a contract changes nothing.
    all.key(lower.list, key::Delete);
    EXPECT_EQ(told(r), "Kan ikke slettes, da kontraktsdato er angitt");
    r.settle();
    all.key(upper.list, key::Delete);
    r.settle();
    EXPECT_FALSE(r.messagePending());
    EXPECT_EQ(office.links().size(), 2u);
    EXPECT_EQ(office.contracts().size(), 3u);
    all.close();
    r.settle();

    auto one = contractRegister(r, 7, 1004, "Kontrakter - Kunde AS / Annen sak");
    ASSERT_TRUE(one.ok()) << r.lastError();
    EXPECT_EQ(listOf(one).column(6), (V{"1004"}));
    one.close();
    r.settle();
}

TEST_F(Contracts, AnEmptyRegister) {
    auto w = contractRegister(r, 0, 0, "Kontrakter - Alle");
    ASSERT_TRUE(w.ok()) << r.lastError();
    EXPECT_FALSE(w.enabled("Å&pne"));
    w.key(listOf(w, 2).list, key::Insert);  // the items of no contract: nothing
    r.settle();
    EXPECT_FALSE(r.messagePending());
    EXPECT_EQ(r.openWindows(), (V{"Kontrakter - Alle"}));
    w.close();
    r.settle();
}

}  // namespace
}  // namespace rvitems::testing
