// The districts, the access list of a customer and the quick new customer.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "core/auxiliaries/auxiliaries.h"
#include "core/auxiliaries/tests/auxiliaries_office.h"
#include "runtime/base/runtime_lock.h"

namespace rvauxiliaries::testing {
namespace {

class Auxiliaries : public AuxiliariesTest {
protected:

    void district(const char* nr, const char* name) {
        addRow(Distrikt, [&] {
            DIS.NR = nr;
            DIS.NAVN = name;
        });
    }
    V districts() {
        return records<std::string>(Distrikt, Distrikt_Fields::NrKey, [] { return DIS.NR.clip() + " " + DIS.NAVN.clip(); });
    }
    std::vector<long> persons(long customer) {
        std::vector<long> out;
        for (auto [c, p] : records<std::pair<long, long>>(KunUser, KunUser_Fields::Key_Kombi, [] {
                 return std::pair<long, long>{KUD.KUNDE, KUD.PERSON};
             }))
            if (c == customer) out.push_back(p);
        return out;
    }
};

// ---- districts ----------------------------------------------------------------------------------

// In select mode the list opens on the name in the buffer (its first order is by name) and Velg
// leaves the district in the buffer.
TEST_F(Auxiliaries, TheDistrictsChooseByName) {
    district("03", "Nord-Norge");
    district("01", "Oslo og Akershus");
    district("02", "Vestlandet");
    std::string chosen;
    r.start([&] {
        rvint::TableUse use{Distrikt};
        DIS.NR = "02";
        Distrikt.table().get(Distrikt_Fields::NrKey);
        GlobalRequest = 4;
        TBLDISTRIKT();
        response = GlobalResponse;
        chosen = DIS.NR.clip();
    });
    auto w = r.window("Distrikter");
    ASSERT_TRUE(w.ok()) << r.lastError();
    EXPECT_EQ(w.cells(w.findKind(ControlKind::List), 1), (V{"Nord-Norge", "Oslo og Akershus", "Vestlandet"}));
    EXPECT_EQ(selected(w, 1), "Vestlandet");
    w.press("&Velg");
    r.settle();
    EXPECT_EQ(response, 1);
    EXPECT_EQ(chosen, "02");
}

// Code and name are both required; a name another district has (in any case) is named before the
// code; without the right to change fixed data the list warns and closes.
TEST_F(Auxiliaries, ADistrictNeedsItsCodeAndAName) {
    district("01", "Oslo");
    r.start([&] {
        GlobalRequest = 0;
        TBLDISTRIKT();
    });
    auto w = r.window("Distrikter");
    w.press("&Ny");
    auto f = r.window("Ny");
    ASSERT_TRUE(f.ok()) << r.lastError();
    f.type("Navn:", "Bergen").press("OK");
    r.settle();
    EXPECT_EQ(districts(), V{"01 Oslo"}) << "no code";
    f.type("Nr:", "01").type("Navn:", "OSLO").press("OK");
    EXPECT_EQ(answer(r, {button::Ok}), (std::vector<Told>{{"Duplikatfeil", "Denne nye posten medfører et duplikat for nøkkelen:DIS:NavnKey"}}));
    f.type("Navn:", "Bergen").press("OK");
    EXPECT_EQ(answer(r, {button::Ok}), (std::vector<Told>{{"Duplikatfeil", "Denne nye posten medfører et duplikat for nøkkelen:DIS:NrKey"}}));
    f.type("Nr:", "02").press("OK");
    r.settle();
    EXPECT_EQ(districts(), (V{"01 Oslo", "02 Bergen"}));
    rvframe::TILGFASTE = 0;
    w.press("&Ny");
    EXPECT_EQ(answer(r, {button::Ok}), (std::vector<Told>{{"ADVARSEL", "Du har ikke tilgang til å endre faste opplysninger"}}));
    r.settle();
    EXPECT_TRUE(r.openWindows().empty());
}

// ---- the access list of a customer --------------------------------------------------------------

// The list keeps the customer it opened for; a person is added by number or through the employee
// list, each entry with access level 1.
TEST_F(Auxiliaries, TheAccessListKeepsItsCustomer) {
    addRow(KunUser, [] {
        KUD.ID = 1;
        KUD.KUNDE = 500;
        KUD.PERSON = 12;
    });
    addRow(KunUser, [] {
        KUD.ID = 2;
        KUD.KUNDE = 501;
        KUD.PERSON = 20;
    });
    std::atomic<int> employeeList{0};
    StandIn choose("VELGANS", [&] {
        ++employeeList;
        GlobalRequest = 0;
        rvint::TableUse use{ANSKART};
        ANS.ANSATTNR = 20;
        GlobalResponse = ANSKART.table().get(ANSKART_Fields::ANSATT_KEY) == 0 ? 1 : 2;
    });
    r.start([] {
        GLO.TMP_ID = 500;
        TBL_KUNTILG();
    });
    auto w = r.window("Tilgang");
    ASSERT_TRUE(w.ok()) << r.lastError();
    GLO.TMP_ID = 501;  // another caller's: the open list keeps its own
    EXPECT_EQ(w.cells(w.findKind(ControlKind::List), 1), V{"Kari Nordmann"});
    w.press("&Ny");
    auto f = r.window("Person som skal gis tilgang...");
    ASSERT_TRUE(f.ok()) << r.lastError();
    f.type("Person:", "77");  // nobody: the employee list
    EXPECT_EQ(employeeList, 1);
    EXPECT_EQ(f.shown("Person:"), "  20");
    f.press("OK");
    r.settle();
    EXPECT_EQ(persons(500), (std::vector<long>{12, 20}));
    EXPECT_EQ(persons(501), (std::vector<long>{20}));
    EXPECT_EQ(w.cells(w.findKind(ControlKind::List), 1), (V{"Kari Nordmann", "Ola Hansen"}));
    w.press("&Ny");
    f = r.window("Person som skal gis tilgang...");
    f.type("Person:", "12").press("Avbryt");
    EXPECT_EQ(answer(r, {button::No}), (std::vector<Told>{{"Oppdatering avbrutt", "Vil du lagre endringen av denne posten?"}}));
    w.close();
    r.settle();
    EXPECT_EQ(persons(500).size(), 2u);
    for (auto level : records<int>(KunUser, KunUser_Fields::Key_Kombi, [] { return static_cast<int>(KUD.TILGANG); }))
        if (level != 0) {
            EXPECT_EQ(level, 1);
        }
}

// ---- the quick new customer -------------------------------------------------------------------

class QuickCustomer : public Auxiliaries {
protected:
    std::atomic<int> adds{0};
    std::atomic<bool> addSucceeds{true};
    StandIn save{"ADDQUICKCUSTOMER", [this] {
                     ++adds;
                     GlobalResponse = 2;
                     if (!addSucceeds) return;
                     KUN.KUNDENUMMER = 58;
                     GlobalResponse = KUNKART.table().add() == 0 ? 1 : 2;
                 }};

    QuickCustomer() {
        addRow(Objekt, [] {
            OBJ.ID = 2003;
            OBJ.NAVN = "Havbris Eiendom AS";
            OBJ.SORT = "HAVBRIS";
            OBJ.ADR1 = "Postboks 88";
            OBJ.POSTNR = "5003";
            OBJ.POSTSTED = "BERGEN";
            OBJ.LAN_KODE = "NO";
            OBJ.TLF = "55 10 20 30";
            OBJ.ORGNR = "987654321";
        });
    }
    void start() {
        r.start([this] {
            GLO.TMP_S2 = "OB";
            GLO.TMP_ID = 2003;
            FRMKUNDE();
            response = GlobalResponse;
        });
    }
    struct Customer {
        long number, responsible;
        std::string name, sort, place, orgNo, category, status;
        rv::Dec object;
    };
    std::vector<Customer> customers() {
        return records<Customer>(KUNKART, KUNKART_Fields::KUNDENR_KEY, [] {
            return Customer{KUN.KUNDENUMMER,       KUN.KUNANSVAR,          KUN.KUNDENAVN.clip(),   KUN.KUNDESORT.clip(),
                            KUN.KUNPOSSTED.clip(), KUN.KUNFORETAK.clip(), KUN.KUNKATEGORI.clip(), KUN.KUNSTATUS.clip(),
                            rv::Dec(KUN.OBJ_ID)};
        });
    }
};

// The object's customer, the user's, active and "Vanlig", numbered by the customer register; its
// number comes back in GLO:TMP_ID, and GLO:TMP_S2 is as it was.
TEST_F(QuickCustomer, TheObjectBecomesTheUsersCustomer) {
    start();
    auto w = r.window("Ny Kunde");
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.press("OK");
    r.settle();
    EXPECT_EQ(response, 1);
    EXPECT_EQ(rv::Dec(GLO.TMP_ID), rv::Dec(58));
    EXPECT_EQ(GLO.TMP_S2.clip(), "OB");
    const auto all = customers();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].name, "Havbris Eiendom AS");
    EXPECT_EQ(all[0].sort, "HAVBRIS");
    EXPECT_EQ(all[0].place, "BERGEN");
    EXPECT_EQ(all[0].orgNo, "987654321");
    EXPECT_EQ(all[0].object, rv::Dec(2003));
    EXPECT_EQ(all[0].responsible, 20);
    EXPECT_EQ(all[0].category, "A");
    EXPECT_EQ(all[0].status, "Vanlig");
}

// Cancelled, or the add refused (told by the register), GLO:TMP_ID stays the object's id; an
// object another customer has is refused before the window opens; a read-only user gets nothing.
TEST_F(QuickCustomer, NothingComesBackUnlessTheCustomerIsSaved) {
    start();
    r.window("Ny Kunde").press("Avbryt");
    r.settle();
    EXPECT_EQ(response, 2);
    EXPECT_EQ(rv::Dec(GLO.TMP_ID), rv::Dec(2003));

    addSucceeds = false;
    start();
    auto w = r.window("Ny Kunde");
    w.press("OK");
    r.settle();
    EXPECT_EQ(r.openWindows(), V{"Ny Kunde"}) << "it stays for another try";
    w.press("Avbryt");
    r.settle();
    EXPECT_EQ(rv::Dec(GLO.TMP_ID), rv::Dec(2003));
    EXPECT_TRUE(customers().empty());

    addRow(KUNKART, [] {
        KUN.KUNDENUMMER = 7;
        KUN.KUNDENAVN = "Havbris";
        KUN.OBJ_ID = 2003;
    });
    start();
    EXPECT_EQ(answer(r, {button::Ok}), (std::vector<Told>{{"Melding", "Angitt objekt er allerede benyttet til Kunde Havbris, og kan ikke benyttes her."}}));
    r.settle();
    EXPECT_TRUE(r.openWindows().empty());

    GLO.ReadOnly = 1;
    start();
    EXPECT_EQ(answer(r, {button::Ok}), (std::vector<Told>{{"MELDING", " Du kan benytte Revikon til oppslag, men ikke til å opprette eller endre poster."}}));
    r.settle();
    EXPECT_EQ(adds, 1);
    EXPECT_EQ(customers().size(), 1u);
}

}  // namespace
}  // namespace rvauxiliaries::testing
