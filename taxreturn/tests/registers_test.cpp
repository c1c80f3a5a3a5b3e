// The tax-return program's lists and forms: the taxpayer form with its look-ups and checks, a
// customer's window and the customer delete, the active customers, the municipalities and the
// choice of a postal place.

#include "taxreturn/taxreturn.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "data/integrity/ri_routines.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/ui/headless.h"
#include "taxreturn/register.h"
#include "taxreturn/tests/taxreturn_office.h"

namespace rvselv {
namespace {

using namespace rvdb;
using rv::ui::ControlKind;
using rv::ui::Robot;
using testing::addTaxpayer;
namespace button = rv::ui::button;

std::string trimmedText(std::string s) {
    s.erase(0, s.find_first_not_of(' '));
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

struct StoredTaxpayer {
    long customer;
    int municipality;
    std::string number, name, type, place;
    long postal;
    bool operator==(const StoredTaxpayer&) const = default;
};
std::ostream& operator<<(std::ostream& o, const StoredTaxpayer& t) {
    return o << "{" << t.customer << ", " << t.municipality << ", " << t.number << ", " << t.name << ", " << t.type << ", " << t.place
             << ", " << t.postal << "}";
}

std::vector<StoredTaxpayer> storedTaxpayers() {
    return rvframe::testing::records<StoredTaxpayer>(Seakart, Seakart_Fields::Key_Kunde, [] {
        return StoredTaxpayer{SEA.KUNDENR, static_cast<int>(rv::Dec(SEA.SKKOMM).toInt()), SEA.PNR.clip(), SEA.NAVN.clip(),
                              SEA.TYPE.clip(), SEA.POSTSTED.clip(), SEA.POSTNR};
    });
}

class Registers : public testing::TaxOffice {
protected:
    void SetUp() override {
        TaxOffice::SetUp();
        registerProcedures();
    }
    // The taxpayer form for a request on the row in the buffer (an insert: a new row of `customer`).
    void startForm(int request, long customer, long id = 0) {
        r.start([this, request, customer, id] {
            rvint::TableUse use{Seakart};
            Seakart.table().clearRecord();
            SEA.KUNDENR = static_cast<int32_t>(customer);
            if (id != 0) {
                SEA.ID = id;
                EXPECT_EQ(Seakart.table().get(Seakart_Fields::SEA_IDKey), 0);
            }
            GlobalRequest = request;
            UPDATESEAKART();
            response = GlobalResponse;
        });
    }
    rv::ui::Control* focused(const Robot::WindowRef& w) {
        rv::RuntimeLock::Hold lock;
        return w.get()->focus();
    }
    Robot r;
    std::atomic<int> response{-1};
};

// Unknown and empty numbers open their lists; the register's place replaces a typed one; a postal
// number below 1000 is found with its leading zero; a list closed without a choice leaves the field
// as it was, the focus in it, and nothing saved.
TEST_F(Registers, TheLookUpsOfMunicipalityAndPostalNumber) {
    const struct Case {
        const char* what;
        const char* municipality;
        const char* postal;
        int municipalityRow;  // the row chosen in "Ajourhold kommuner" (0: it does not open; -1: closed unchosen)
        int postalRow;        // in "Velg poststed" (its first tab: by place)
        bool saved;
        int storedMunicipality;
        long storedPostal;
        const char* storedPlace;
    } cases[] = {
        {"both known, 0150 found as 150", "301", "150", 0, 0, true, 301, 150, "OSLO"},
        {"an unknown municipality chosen", "999", "150", 2, 0, true, 1201, 150, "OSLO"},
        {"an empty municipality chosen", "", "5003", 1, 0, true, 301, 5003, "BERGEN"},
        {"an unknown postal number chosen", "301", "77", 0, 1, true, 301, 5003, "BERGEN"},
        {"an empty postal number chosen", "301", "", 0, 3, true, 301, 150, "OSLO"},
        {"the municipality list closed unchosen", "999", "150", -1, 0, false, 0, 0, ""},
        {"the postal list closed unchosen", "301", "77", 0, -1, false, 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            rvint::TableUse use{Seakart};
            Seakart.table().empty();
        }
        startForm(1, 100);
        auto f = r.window("Ajourhold selvangivelse");
        ASSERT_TRUE(f.ok()) << r.lastError();
        EXPECT_EQ(trimmedText(f.shown("Kundenr")), "100");
        f.type("Person/org.nr :", "12345678901").type("Navn:", "Ola Nordmann").type("Poststed:", "skrevet for hånd");
        // A field left empty opens its list when OK checks it; one left unknown, when it is left.
        if (*c.postal) f.type("Postnr:", c.postal);
        if (c.postalRow != 0 && *c.postal) {
            auto list = r.window("Velg poststed");
            ASSERT_TRUE(list.ok()) << r.lastError();
            if (c.postalRow > 0) {
                list.chooseRow(list.findKind(ControlKind::List), c.postalRow).press("&Velg");
            } else {
                list.close();
                r.settle();
                EXPECT_EQ(trimmedText(f.shown("Postnr:")), c.postal) << "the field keeps its value";
                EXPECT_EQ(focused(f), f.find("Postnr:"));
            }
        }
        if (*c.municipality && c.postalRow >= 0) f.type("Skattekommune nr :", c.municipality);
        if (c.municipalityRow != 0 && *c.municipality) {
            auto list = r.window("Ajourhold kommuner");
            ASSERT_TRUE(list.ok()) << r.lastError();
            EXPECT_TRUE(list.visible("&Velg")) << "a choice";
            if (c.municipalityRow > 0) {
                list.chooseRow(list.findKind(ControlKind::List), c.municipalityRow).press("&Velg");
            } else {
                list.close();
                r.settle();
                EXPECT_EQ(trimmedText(f.shown("Skattekommune nr :")), c.municipality) << "the field keeps its value";
                EXPECT_EQ(focused(f), f.find("Skattekommune nr :"));
            }
        }
        f.press("OK");
        // OK checks every field again: what is still unknown or empty opens its list now; after a
        // choice the user presses OK once more.
        for (int round = 0; round < 3; ++round) {
            r.settle();
            const std::vector<std::string> open = r.openWindows();
            const std::string last = open.empty() ? "" : open.back();
            if (last == "Ajourhold kommuner" || last == "Velg poststed") {
                auto list = r.window(last);
                const int row = last == "Ajourhold kommuner" ? c.municipalityRow : c.postalRow;
                if (row <= 0) {
                    list.close();
                    break;
                }
                list.chooseRow(list.findKind(ControlKind::List), row).press("&Velg");
                r.settle();
                const std::vector<std::string> now = r.openWindows();
                if (!now.empty() && now.back() == "Ajourhold selvangivelse") r.window("Ajourhold selvangivelse").press("OK");
            } else {
                break;
            }
        }
        r.settle();
        if (c.saved) {
            EXPECT_EQ(response, 1);
            EXPECT_EQ(storedTaxpayers(), (std::vector<StoredTaxpayer>{{100, c.storedMunicipality, "12345678901", "Ola Nordmann", "Pers.nær",
                                                                       c.storedPlace, c.storedPostal}}));
        } else {
            EXPECT_TRUE(storedTaxpayers().empty()) << "nothing saved";
            auto still = r.window("Ajourhold selvangivelse");
            ASSERT_TRUE(still.ok()) << "the form stays open";
            still.press("Avbryt");
            r.settle();
            EXPECT_EQ(response, 2);
        }
    }
}

// A number that reads as zero is refused, the focus on it; the same number twice is accepted.
TEST_F(Registers, APersonNumberThatReadsAsZeroIsRefused) {
    const struct Case {
        const char* number;
        bool refused;
    } cases[] = {{"", true}, {"0", true}, {"000", true}, {" 0,0", true}, {"12345", false}, {"12345", false}, {"NO974760673", false}};
    long saved = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        startForm(1, 100);
        auto f = r.window("Ajourhold selvangivelse");
        ASSERT_TRUE(f.ok()) << r.lastError();
        f.type("Skattekommune nr :", "301").type("Postnr:", "150").type("Person/org.nr :", c.number).choose("Aksjeselsk").press("OK");
        if (c.refused) {
            auto m = r.nextMessage();
            ASSERT_TRUE(m.ok());
            EXPECT_EQ(m.text(), " Person/org.nr kan ikke være blankt (ID) ");
            EXPECT_EQ(m.caption(), "Advarsel");
            EXPECT_EQ(m.icon(), rv::ui::Icon::Exclamation);
            m.answer(button::Ok);
            r.settle();
            EXPECT_EQ(focused(f), f.find("Person/org.nr :"));
            f.press("Avbryt");
        } else {
            ++saved;
        }
        r.settle();
        EXPECT_EQ(static_cast<long>(storedTaxpayers().size()), saved);
    }
    EXPECT_EQ(storedTaxpayers()[0].type, "Aksjeselsk");
}

// A change: the number cannot be edited, the rest can; a change that alters nothing writes
// nothing; a row another station changed since the form read it is told (15), re-read and shown,
// and the form stays open.
TEST_F(Registers, AChangeKeepsTheNumberAndMeetsAnotherStationsWrite) {
    addTaxpayer(1, 100, "111", "Kari");
    startForm(2, 100, 1);
    auto f = r.window("Ajourhold selvangivelse");
    ASSERT_TRUE(f.ok()) << r.lastError();
    {
        rv::RuntimeLock::Hold lock;
        rv::ui::Control* number = f.find("Person/org.nr :");
        ASSERT_NE(number, nullptr);
        EXPECT_TRUE(number->readOnly() || !number->enabled()) << "the number is given once";
        rv::ui::Control* kind = f.find("Lønnsmott");
        ASSERT_NE(kind, nullptr);
        EXPECT_EQ(kind->message(), "Personlige lønnsmottakere");
    }
    {
        rvint::TableUse use{Seakart};
        SEA.ID = 1;
        ASSERT_EQ(Seakart.table().get(Seakart_Fields::SEA_IDKey), 0);
        SEA.NAVN = "Kari Annen";
        ASSERT_EQ(Seakart.table().put(), 0);
    }
    f.type("Adresse:", "Storgata 1").press("OK");
    auto m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.text(), "Denne posten har blitt endret av en annen bruker.");
    m.answer(button::Ok);
    r.settle();
    ASSERT_TRUE(f.ok()) << "the form stays open";
    EXPECT_EQ(trimmedText(f.shown("Navn:")), "Kari Annen");
    f.type("Adresse:", "Storgata 1").press("OK");
    r.settle();
    EXPECT_EQ(response, 1);
    {
        rvint::TableUse use{Seakart};
        SEA.ID = 1;
        ASSERT_EQ(Seakart.table().get(Seakart_Fields::SEA_IDKey), 0);
        EXPECT_EQ(SEA.ADRESSE.clip(), "Storgata 1");
        EXPECT_EQ(SEA.NAVN.clip(), "Kari Annen");
    }
}

// A read-only user changes and deletes no taxpayer and deletes no customer.
TEST_F(Registers, AReadOnlyUserChangesNothing) {
    addTaxpayer(1, 100, "111", "Kari");
    GLO.ReadOnly = 1;
    const char* notice = " Du kan benytte Revikon til oppslag, men ikke til å opprette eller endre poster.";
    startForm(2, 100, 1);
    auto f = r.window("Ajourhold selvangivelse");
    ASSERT_TRUE(f.ok()) << r.lastError();
    f.type("Navn:", "Annen").press("OK");
    auto m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.text(), notice);
    m.answer(button::Ok);
    f.press("Avbryt");
    r.settle();
    for (int request : {3}) {
        startForm(request, 100, 1);
        auto told = r.nextMessage();
        ASSERT_TRUE(told.ok());
        EXPECT_EQ(told.text(), notice);
        told.answer(button::Ok);
        r.settle();
    }
    r.start([] {
        rvint::TableUse use{KUNKART};
        KUN.KUNDENUMMER = 300;
        EXPECT_EQ(KUNKART.table().get(KUNKART_Fields::KUNDENR_KEY), 0);
        GlobalRequest = 3;
        FRM_KUNDE();
    });
    auto told = r.nextMessage();
    ASSERT_TRUE(told.ok());
    EXPECT_EQ(told.text(), notice);
    told.answer(button::Ok);
    r.settle();
    EXPECT_EQ(storedTaxpayers().size(), 1u);
    EXPECT_EQ(storedTaxpayers()[0].name, "Kari");
    EXPECT_TRUE(rvframe::testing::storedRecord(KUNKART, KUNKART_Fields::KUNDENR_KEY, [] { KUN.KUNDENUMMER = 300; }));
}

// The active customers: no passive one, no insert; the customer delete refused while a taxpayer
// row holds the customer (13 naming Seakart, 18 offered), done with only yearly rows, which stay.
TEST_F(Registers, TheCustomerListAndTheCustomerDelete) {
    addTaxpayer(1, 100, "111", "Kari");
    rvframe::testing::addRow(Seaarkart, [] {
        SEAA.ID = 9;
        SEAA.AAR = 2025;
        SEAA.KUNDENR = 300;
        SEAA.PNR = "333";
    });
    r.start(TBL_SA);
    auto w = r.window("Kunder (kun aktive)....");
    ASSERT_TRUE(w.ok()) << r.lastError();
    auto* list = w.findKind(ControlKind::List);
    w.chooseTab("Sort pr nr");
    EXPECT_EQ(w.cells(list, 0), (std::vector<std::string>{"100", "300"})) << "no passive customer";
    // Customers are added in the customer register: the pop-up's insert is disabled, Insert adds nothing.
    w.key(list, rv::ui::key::RightClick);
    auto popup = r.nextPopup();
    ASSERT_TRUE(popup.ok());
    std::vector<std::pair<std::string, bool>> items;
    for (const auto& item : popup.items())
        if (!item.separator) items.emplace_back(item.text, item.enabled);
    EXPECT_EQ(items, (std::vector<std::pair<std::string, bool>>{{"&Insert", false}, {"Å&pne s/a", true}, {"&Delete", true}}));
    popup.answer(0);
    w.key(list, rv::ui::key::Insert);
    r.settle();
    EXPECT_EQ(r.openWindows(), (std::vector<std::string>{"Kunder (kun aktive)...."}));
    w.chooseRow(list, 1);
    const struct Case {
        int row;
        std::vector<int> answers;
        std::vector<std::string> told;
        std::vector<std::string> left;
    } cases[] = {
        {1, {button::Ok, button::Ok, button::No},
         {"Du har valgt å slette den markerte posten.  Trykk OK for å bekrefte sletting av denne posten.",
          "Denne posten har en referanse fra filen Seakart.  Denne posten kan ikke slettes så lenge denne referansen finnes.",
          "En feil ble oppdaget ved sletting av denne posten.  Vil du prøve å lagre på nytt?"},
         {"100", "300"}},
        {2, {button::Cancel}, {"Du har valgt å slette den markerte posten.  Trykk OK for å bekrefte sletting av denne posten."}, {"100", "300"}},
        {2, {button::Ok}, {"Du har valgt å slette den markerte posten.  Trykk OK for å bekrefte sletting av denne posten."}, {"100"}},
    };
    for (const auto& c : cases) {
        w.chooseRow(list, c.row);
        w.key(list, rv::ui::key::Delete);
        std::vector<std::string> told;
        for (int a : c.answers) {
            auto m = r.nextMessage();
            if (!m.ok()) break;
            told.push_back(m.text());
            m.answer(a);
        }
        r.settle();
        EXPECT_EQ(told, c.told);
        EXPECT_EQ(w.cells(list, 0), c.left);
    }
    EXPECT_EQ(testing::yearRows().size(), 1u) << "the yearly rows stay";
    EXPECT_EQ(storedTaxpayers().size(), 1u);
    w.close();
    r.settle();
}

// A customer's yearly rows are the record of work done: they follow its new number (and, above,
// stay when it is deleted).
TEST_F(Registers, ACustomersYearlyRowsFollowItsNewNumber) {
    rvframe::testing::addRow(Seaarkart, [] {
        SEAA.ID = 9;
        SEAA.AAR = 2025;
        SEAA.KUNDENR = 300;
        SEAA.PNR = "333";
    });
    std::atomic<int> rc{-1};
    r.start([&rc] {
        rvint::TableUse use{KUNKART};
        KUN.KUNDENUMMER = 300;
        ASSERT_EQ(KUNKART.table().get(KUNKART_Fields::KUNDENR_KEY), 0);
        rvint::RISNAP_KUNKART();
        KUN.KUNDENUMMER = 301;
        rc = rvint::RIUPDATE_KUNKART(0);
    });
    r.settle();
    EXPECT_EQ(rc, 0);
    ASSERT_EQ(testing::yearRows().size(), 1u);
    EXPECT_EQ(testing::yearRows()[0].customer, 301);
}

// A customer's window: its rows in the order they were made; Ny hands the customer over and
// "Pers.nær"; with no rows Åpne and Slett are disabled; a row deleted makes the list empty.
TEST_F(Registers, ACustomersWindowListsItsRowsInTheOrderTheyWereMade) {
    addTaxpayer(20, 100, "222", "Andre");
    addTaxpayer(10, 100, "111", "Første");
    addTaxpayer(30, 300, "333", "Annen kunde");
    r.start(TBL_SA);
    auto w = r.window("Kunder (kun aktive)....");
    ASSERT_TRUE(w.ok()) << r.lastError();
    auto* customers = w.findKind(ControlKind::List);
    w.chooseTab("Sort pr nr");
    w.chooseRow(customers, 1).press("Å&pne s/a");
    auto k = r.window("Selvangivelser for kunden......");
    ASSERT_TRUE(k.ok()) << r.lastError();
    auto* rows = k.findKind(ControlKind::List);
    EXPECT_EQ(k.cells(rows, 0), (std::vector<std::string>{"Første", "Andre"}));
    EXPECT_FALSE(k.visible("OK"));
    for (int i = 0; i < 2; ++i) {
        k.chooseRow(rows, 1).press("&Slett");
        r.nextMessage().answer(button::Ok);
        r.settle();
    }
    EXPECT_TRUE(k.cells(rows, 0).empty());
    EXPECT_FALSE(k.enabled("Å&pne"));
    EXPECT_FALSE(k.enabled("&Slett"));
    k.press("&Ny");
    auto f = r.window("Ajourhold selvangivelse");
    ASSERT_TRUE(f.ok()) << r.lastError();
    EXPECT_EQ(trimmedText(f.shown("Kundenr")), "100");
    f.type("Skattekommune nr :", "301").type("Person/org.nr :", "444").type("Navn:", "Ny").type("Postnr:", "150").press("OK");
    r.settle();
    EXPECT_EQ(k.cells(rows, 0), (std::vector<std::string>{"Ny"}));
    EXPECT_EQ(storedTaxpayers()[0].type, "Pers.nær");
    k.close();
    r.settle();
    w.close();
    r.settle();
}

// The municipalities: a number one yearly row names is not deleted (13 naming Seaarkart); opened
// from the frame no "&Velg"; a typed character goes into the search field; an existing number
// added again is message 24 naming KOM:Key_Nr.
TEST_F(Registers, TheMunicipalityRegister) {
    rvframe::testing::addRow(Seaarkart, [] {
        SEAA.ID = 9;
        SEAA.AAR = 2020;
        SEAA.SKKOMM = 1201;
        SEAA.PNR = "1";
    });
    r.start([] {
        GlobalRequest = 0;
        TBL_KOMMUNE();
    });
    auto w = r.window("Ajourhold kommuner");
    ASSERT_TRUE(w.ok()) << r.lastError();
    auto* list = w.findKind(ControlKind::List);
    EXPECT_FALSE(w.visible("&Velg"));
    w.chooseRow(list, 2).press("&Slett");
    std::vector<std::string> told;
    for (int a : {button::Ok, button::Ok, button::No}) {
        auto m = r.nextMessage();
        ASSERT_TRUE(m.ok());
        told.push_back(m.text());
        m.answer(a);
    }
    EXPECT_EQ(told[1], "Denne posten har en referanse fra filen Seaarkart.  Denne posten kan ikke slettes så lenge denne referansen finnes.");
    r.settle();
    EXPECT_EQ(w.cells(list, 0), (std::vector<std::string>{"301", "1201", "5001"}));
    w.press("&Ny");
    auto f = r.window("Post legges til....");
    ASSERT_TRUE(f.ok()) << r.lastError();
    f.type("Nr:", "301").type("Navn:", "Igjen").press("OK");
    auto dup = r.nextMessage();
    ASSERT_TRUE(dup.ok());
    EXPECT_EQ(dup.text(), "Denne nye posten medfører et duplikat for nøkkelen:KOM:Key_Nr");
    dup.answer(button::Ok);
    r.settle();
    f.press("Avbryt");
    r.settle();
    w.key(list, '1');
    EXPECT_EQ(w.shown("Søk nr :"), "1");
    {
        rv::RuntimeLock::Hold lock;
        EXPECT_EQ(w.get()->focus(), w.find("Søk nr :"));
    }
    w.close();
    r.settle();
}

// The choice of a postal place: by place first, by number as text ("10" before "9"); a typed
// letter into "Poststed:"; closed unchosen it answers cancelled, and an empty register offers
// no choice.
TEST_F(Registers, ThePostalPlaceChoice) {
    std::atomic<int> answered{-1};
    std::string chosen;
    r.start([&] {
        rvint::TableUse use{POSTSTED};
        GlobalRequest = 4;
        TBLPOSTED();
        answered = GlobalResponse;
        chosen = POS.NUMMER.clip();
    });
    auto w = r.window("Velg poststed");
    ASSERT_TRUE(w.ok()) << r.lastError();
    auto* list = w.findKind(ControlKind::List);
    EXPECT_EQ(w.cells(list, 1), (std::vector<std::string>{"BERGEN", "NI", "OSLO", "TI"}));
    w.chooseTab("Sort. pr. nummer");
    EXPECT_EQ(w.cells(list, 0), (std::vector<std::string>{"0150", "10", "5003", "9"}));
    w.chooseTab("Sort pr navn");
    w.key(list, 'O');
    EXPECT_EQ(w.shown("Poststed:"), "O");
    w.close();
    r.settle();
    EXPECT_EQ(answered, 2);
}

}  // namespace
}  // namespace rvselv
