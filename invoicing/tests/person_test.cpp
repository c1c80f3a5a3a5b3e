// The person invoiced for: the list, the choice, the AKTUSER question, the work-table names, the
// sender, the company context, the factoring payee, and the lease another program holds.

#include "invoicing/start/person.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/lookups/settings_rows.h"
#include "invoicing/records/work_tables.h"
#include "invoicing/tests/fakt_office.h"
#include "runtime/base/paths.h"
#include "runtime/storage/lease.h"
#include "runtime/storage/tests/lease_holder.h"

namespace rvfakt {
namespace {

using namespace rvdb;
using namespace testing;
namespace button = rv::ui::button;
using rvlookup::SettingsRow;

// Compared character for character, so the leading and trailing blanks and the bar belong to the
// expected text.
constexpr const char* kChoose = " Velg person det skal faktureres for.| Person må ha fått tildelt fakturaansvar. ";
constexpr const char* kElsewhere = " Det ser ut som om denne personen er logget inn på en annen terminal.| Stemmer dette ?";

// Five persons, of whom three may be invoiced for: 15 is passive and 16 is not billable. Those two
// have sort names starting with AA, so they would head the list if they slipped through. Tests
// start FAKTSTARTWIN in a robot, answer its window, and look at FAKT, GLO, the AKTUSER rows and
// the lease.
class PersonChoice : public ::testing::Test {
protected:
    PersonChoice() {
        addPerson(12, "Kari Nordmann", "NORDMANN", "A", "1", "Advokat");
        addPerson(14, "Per Hansen", "HANSEN");
        addPerson(15, "Passiv Person", "AAPASSIV", "P", "1");
        addPerson(16, "Ikke Fakturerbar", "AAIKKE", "A", "0");
        addPerson(17, "Anne Berg", "BERG");
    }
    // The persons offered: name and number, in the list's order.
    static std::vector<std::string> offered(rv::ui::Robot::WindowRef& w) {
        // The control is looked up first; the runtime lock is then held while its rows are copied,
        // so the caller can compare the strings without it.
        auto* list = static_cast<rv::ui::DropList*>(w.findKind(rv::ui::ControlKind::DropList));
        rv::RuntimeLock::Hold lock;
        std::vector<std::string> out;
        for (const auto& row : list->rows()) out.push_back(row.columns[0] + "|" + row.columns[1]);
        return out;
    }
    // An empty string means that nobody is preselected.
    static std::string chosen(rv::ui::Robot::WindowRef& w) {
        rv::ui::Control* list = w.findKind(rv::ui::ControlKind::DropList);
        rv::RuntimeLock::Hold lock;
        return list->shown();
    }
    FaktOffice office;
};

TEST_F(PersonChoice, TheWorkTablesAreNamedByThePersonInFourDigits) {
    // The number is filled with zeros to four digits and put after a prefix. With HJP1 and HJP3
    // the prefix itself ends in a digit, so HJP10007 is HJP1 for person 7.
    nameWorkTables("7");
    EXPECT_EQ(GLO.HOD_Filename.clip(), "HODE0007");
    EXPECT_EQ(GLO.LIN_Filename.clip(), "LIN0007");
    EXPECT_EQ(GLO.IMP_Filename.clip(), "IMP0007");
    EXPECT_EQ(GLO.KONT_Filename.clip(), "KONT0007");
    EXPECT_EQ(GLO.TRD_Filename.clip(), "REF0007");
    EXPECT_EQ(GLO.HJP_Filename.clip(), "HJP0007");
    EXPECT_EQ(GLO.HJP1_Filename.clip(), "HJP10007");
    EXPECT_EQ(GLO.HJP3_Filename.clip(), "HJP30007");
    // This name does not follow its field: the prefix is ImpK, not HJP4. The log name below is the
    // one that also gets an extension.
    EXPECT_EQ(GLO.HJP4_Filename.clip(), "ImpK0007");
    EXPECT_EQ(GLO.LOGG_Filename.clip(), "LoggOpp0007.txt");
    EXPECT_EQ(workTableName("HODE", "1234"), "HODE1234");
}

TEST_F(PersonChoice, OnlyActiveBillablePersonsAreOfferedAndTheUserIsPreselectedWhenAllowed) {
    // Users 12 and 17 may be invoiced for; 16 is not billable, 15 is passive, and 99 has no person
    // record. For the last three the list opens with nothing chosen.
    const struct Case {
        long user;
        const char* preselected;
    } cases[] = {{12, "Kari Nordmann"}, {17, "Anne Berg"}, {16, ""}, {15, ""}, {99, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        setStartGrant({c.user, false, 2});
        // FAKT is global and keeps the last round's person, so it is cleared before the program
        // starts again.
        FAKT = {};
        const long rows = aktuserRows();
        rv::ui::Robot r;
        bool returned = false;
        r.start([&] {
            FAKTSTARTWIN();
            returned = true;
        });
        auto w = r.window("Revikon Fakturering");
        ASSERT_TRUE(w.ok());
        // The order is by sort name (BERG, HANSEN, NORDMANN), not by the name shown or by number.
        // Numbers are right-aligned to four places.
        EXPECT_EQ(offered(w), (std::vector<std::string>{"Anne Berg|  17", "Per Hansen|  14", "Kari Nordmann|  12"}));
        EXPECT_EQ(chosen(w), c.preselected);
        w.press("OK");
        if (*c.preselected) {
            r.settle();
            EXPECT_TRUE(returned);
            EXPECT_EQ(FAKT.FaktPersonTxt.clip(), std::to_string(c.user));
            // Gives up the person's hold so that the next round does not meet it.
            givePersonBack();
            continue;
        }
        auto m = r.nextMessage();
        EXPECT_EQ(m.text(), kChoose);
        EXPECT_EQ(m.caption(), "MELDING");
        m.answer(button::Ok);
        // Cancelling ends the program: a halt code is set and FAKTSTARTWIN does not return to its
        // caller. The row count shows that no person was registered on the way.
        r.window("Revikon Fakturering").press("Avbryt");
        r.settle();
        EXPECT_TRUE(r.haltCode().has_value());
        EXPECT_FALSE(returned);
        EXPECT_EQ(aktuserRows(), rows);  // nothing added
    }
}

TEST_F(PersonChoice, TheChosenPersonIsFixedWithItsWorkTablesAndTheInvoiceSettings) {
    // The settings are written before FAKTSTARTWIN starts, since it reads them while the person is
    // being fixed.
    rv::putIni("Invoice", "FLinje1", "Takk for oppdraget", office.systemIni());
    rv::putIni("Invoice", "PosKid", "-12", office.systemIni());
    rv::putIni("Invoice", "Gebyr", "1", office.systemIni());
    rv::putIni("Invoice", "GebBelop", "45.50", office.systemIni());
    rv::putIni("Invoice", "GebProsent", "2.25", office.systemIni());
    rv::ui::Robot r;
    r.start(FAKTSTARTWIN);
    acceptPerson(r, 14);
    r.settle();
    // The person's number is kept as text in two fields and as a number in a third; all three have
    // to agree.
    EXPECT_EQ(FAKT.FaktPersonTxt.clip(), "14");
    EXPECT_EQ(FAKT.FaktPersonNr.clip(), "14");
    EXPECT_EQ(FAKT.AnsattNr, 14);
    EXPECT_EQ(FAKT.FaktPersonNavn.clip(), "Per Hansen");
    EXPECT_EQ(GLO.HOD_Filename.clip(), "HODE0014");
    EXPECT_EQ(GLO.HJP4_Filename.clip(), "ImpK0014");
    EXPECT_EQ(FAKT.FLinje1.clip(), "Takk for oppdraget");
    EXPECT_EQ(FAKT.PosKid, -12);
    EXPECT_EQ(FAKT.Gebyr, 1);
    // toFixed(2) makes the comparison independent of how the decimal is stored: 45.50 would
    // otherwise print without its last zero.
    EXPECT_EQ(rv::Dec(FAKT.GebBelop).toFixed(2), "45.50");
    EXPECT_EQ(rv::Dec(FAKT.GebProsent).toFixed(2), "2.25");
    EXPECT_EQ(GLOP.F.NR.clip(), "1");
    EXPECT_EQ(FAKT.FIRMA.clip(), GLOP.F.FIRMA.clip());
    EXPECT_EQ(aktuserRows(), 1);
    // The lease is named FAKT plus the same four digits as the work tables. It is held for as long
    // as the person is invoiced for, and givePersonBack lets it go.
    EXPECT_TRUE(rv::storage::holdsLease(rv::workingFolder(), "FAKT0014"));
    givePersonBack();
    EXPECT_FALSE(rv::storage::holdsLease(rv::workingFolder(), "FAKT0014"));
}

TEST_F(PersonChoice, ALeftOverRowIsAskedAboutAndKeptOnce) {
    // A row without a lease is what a program that ended without tidying up leaves: the row alone
    // leads to a question, not to a refusal.
    rvframe::testing::addRow(AKTUSER, [] { AKT.BRUKER = 12; });
    rv::ui::Robot r;
    bool returned = false;
    r.start([&] {
        FAKTSTARTWIN();
        returned = true;
    });
    acceptPerson(r);
    auto q = r.nextMessage();
    EXPECT_EQ(q.text(), kElsewhere);
    EXPECT_EQ(q.caption(), "ADVARSEL!");
    // Yes means that the person is in use elsewhere: the window stays for another choice,
    // FAKTSTARTWIN has not returned, and no lease may be left held.
    q.answer(button::Yes);
    auto back = r.nextMessage();
    EXPECT_EQ(back.text(), " Velg annen person, eller avslutt fakturering.");
    back.answer(button::Ok);
    r.settle();
    EXPECT_FALSE(returned);
    EXPECT_TRUE(r.window("Revikon Fakturering").ok());
    EXPECT_FALSE(rv::storage::holdsLease(rv::workingFolder(), "FAKT0012"));
    r.window("Revikon Fakturering").press("OK");
    // No means that the row is a leftover: after a warning the program goes on and uses the row
    // already there, so the count stays at 1.
    r.nextMessage().answer(button::No);
    auto note = r.nextMessage();
    EXPECT_EQ(note.text(), " NB!: Hvis denne person er logget inn på en annen maskin kan dette føre til problemer !");
    EXPECT_EQ(note.caption(), "MERK!");
    note.answer(button::Ok);
    r.settle();
    EXPECT_TRUE(returned);
    EXPECT_EQ(aktuserRows(), 1);
}

TEST_F(PersonChoice, APersonInvoicedForByAnotherLiveProgramIsRefused) {
    // The lease is held by a separate process, so it can be ended abruptly further down. took()
    // being 0 makes sure it has the lease before the choice is made.
    rv::storage::testing::LeaseHolder other(RV_LEASE_HOLDER, rv::workingFolder(), "FAKT0012");
    ASSERT_EQ(other.took(), 0);
    rv::ui::Robot r;
    bool returned = false;
    r.start([&] {
        FAKTSTARTWIN();
        returned = true;
    });
    acceptPerson(r);
    auto m = r.nextMessage();
    EXPECT_EQ(m.text(), kPersonInUse);
    m.answer(button::Ok);
    r.settle();
    EXPECT_FALSE(returned);
    // The refusal comes before a row is added, so a refused program leaves nothing in AKTUSER.
    EXPECT_EQ(aktuserRows(), 0);
    other.kill();
    // The same window is still open, and a second OK is enough: the lease is tried again with each
    // choice.
    r.window("Revikon Fakturering").press("OK");  // the other program is gone: its lease with it
    r.settle();
    EXPECT_TRUE(returned);
}

// A company decides the sender whatever BrukNavn says; without one, "1" gives the person's title
// and name, and an empty value gives the firm.
TEST_F(PersonChoice, TheSenderIsThePersonWithBrukNavnAndTheCompanyWithACompanyRegister) {
    const struct Case {
        const char* brukNavn;
        bool company;
        const char* sender;
    } cases[] = {
        {"", false, "Testkontoret AS"},
        {"1", false, "Advokat Kari Nordmann"},
        {"1", true, "Selskap Nord AS"},
        {"0", true, "Selskap Nord AS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.brukNavn) + (c.company ? " company" : ""));
        rv::putIni("12", "BrukNavn", c.brukNavn, office.systemIni());
        rv::putIni("Default", "CCN_File", c.company ? "CCNNG" : "", office.systemIni());
        if (c.company) {
            GLO.CCN_Filename = rv::joinPath(rv::workingFolder(), "CCNNG");
            rvint::TableUse use{CCNNG};
            CCNNG.clearRecord();
            CCN.ID = 3;
            // Two of the cases use the company register and share the table, so company 3 is added
            // only if it is not there yet.
            if (CCNNG.get(CCN.CCN_IDKey) != 0) {
                CCN.ID = 3;
                CCN.CNAME = "Selskap Nord AS";
                ASSERT_EQ(CCNNG.table().add(), 0);
            }
            rv::putIni("License", "CCN_ID", "3", office.path("RV12.INI"));
        }
        FAKT = {};
        rv::ui::Robot r;
        r.start(FAKTSTARTWIN);
        acceptPerson(r);
        r.settle();
        EXPECT_EQ(FAKT.FIRMA.clip(), c.sender);
        EXPECT_EQ(FAKT.CCN_ID, c.company ? 3 : 0);
        // The register's file name must be blank exactly when no company is used; the first two
        // cases run before it is set here.
        EXPECT_EQ(GLO.CCN_Filename.blank(), !c.company);
        givePersonBack();
        // The next round chooses the same person, and a row left in AKTUSER would bring up the
        // question about another terminal.
        clearAktuser();
    }
}

TEST_F(PersonChoice, TheCompanyOfThePersonLiesOverTheFirmRecordCopy) {
    rv::putIni("Default", "CCN_File", "CCNNG", office.systemIni());
    GLO.CCN_Filename = rv::joinPath(rv::workingFolder(), "CCNNG");
    {
        rvint::TableUse use{CCNNG, CCTTG};
        CCNNG.clearRecord();
        CCN.ID = 3;
        CCN.CNAME = "Selskap Nord AS";
        // Longer than the fields they are copied to: the 20 nines arrive as 10 in PNR and the 40
        // letters as 35 in PSTED.
        CCN.POS_ID = std::string(20, '9');
        CCN.PONAME = std::string(40, 'P');
        ASSERT_EQ(CCNNG.table().add(), 0);
        CCNNG.clearRecord();
        CCN.ID = 4;
        CCN.CNAME = "Selskap Sor AS";
        ASSERT_EQ(CCNNG.table().add(), 0);
        // Company 4 gets a settings row with its own giro and company 3 gets none, so the two
        // cases show both where the giro is replaced and where the firm's stays.
        SettingsRow row(rvlookup::rowkind::CCN, rvlookup::kSystemWide, "4");
        row.set("giro", "1234.56.78901");
        ASSERT_EQ(row.save(), 0);
    }
    std::string firmGiro;
    {
        rvint::TableUse use{Opplysn};
        OPL.NR = "1";
        ASSERT_EQ(Opplysn.get(OPL.Nr_Key), 0);
        // The firm gets a giro of its own, so that a value kept from the firm can be told from one
        // that is merely empty.
        OPL.GIRONR = "9999.99.99999";
        ASSERT_EQ(Opplysn.put(), 0);
    }
    const struct Case {
        const char* id;
        const char* name;
        const char* pnr;
        const char* giro;
    } cases[] = {
        {"", "Testkontoret AS", "", "9999.99.99999"},
        {"3", "Selskap Nord AS", "9999999999", "9999.99.99999"},  // no settings row: the firm's giro stays
        {"4", "Selskap Sor AS", "", "1234.56.78901"},
        {"5", "Testkontoret AS", "", "9999.99.99999"},  // no such company
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // The company is picked by the id in this INI file, which is rewritten for each round. An
        // empty id and the unknown id 5 both leave the firm's own values.
        rv::putIni("License", "CCN_ID", c.id, office.path("RV12.INI"));
        FAKT = {};
        // The firm copy in GLOP is cleared as well, or values laid over it for one company would
        // still be there in the next round.
        GLOP = {};
        rv::ui::Robot r;
        r.start(FAKTSTARTWIN);
        acceptPerson(r);
        r.settle();
        EXPECT_EQ(GLOP.F.FIRMA.clip(), c.name);
        EXPECT_EQ(FAKT.FIRMA.clip(), c.name);
        EXPECT_EQ(GLOP.F.PNR.clip(), c.pnr);
        EXPECT_EQ(GLOP.F.PSTED.clip(), std::string(c.id) == "3" ? std::string(35, 'P') : std::string());
        EXPECT_EQ(GLOP.F.GIRONR.clip(), c.giro);
        givePersonBack();
        clearAktuser();
    }
}

TEST_F(PersonChoice, TheFactoringPayeeIsReadOnlyWhenTheFirmUsesFactoring) {
    {
        rvint::TableUse use{CCTTG};
        // The factoring row is stored before both rounds, so the firm's setting alone decides
        // whether its values reach FAKT.
        SettingsRow row(rvlookup::rowkind::Factoring, rvlookup::kSystemWide);
        row.set("company", "SG");
        row.set("client", "K-778");
        row.set("payee", "SG Finans AS");
        row.set("place", "Oslo");
        row.set("giro", "8601.11.22333");
        ASSERT_EQ(row.save(), 0);
    }
    for (const char* factor : {"0", "1"}) {
        SCOPED_TRACE(factor);
        setFirm("", factor);
        FAKT = {};
        rv::ui::Robot r;
        r.start(FAKTSTARTWIN);
        acceptPerson(r);
        r.settle();
        const bool used = std::string(factor) == "1";
        EXPECT_EQ(FAKT.FactCompany.clip(), used ? "SG" : "");
        EXPECT_EQ(FAKT.FactClientID.clip(), used ? "K-778" : "");
        EXPECT_EQ(FAKT.FactInvoiceName.clip(), used ? "SG Finans AS" : "");
        EXPECT_EQ(FAKT.FactInvoicePOffice.clip(), used ? "Oslo" : "");
        EXPECT_EQ(FAKT.FactInvoiceAccount.clip(), used ? "8601.11.22333" : "");
        givePersonBack();
        clearAktuser();
    }
}

TEST_F(PersonChoice, WithNoBillablePersonOkAsksForOne) {
    {
        rvint::TableUse use{ANSKART};
        // Takes out the persons added by the fixture. Person 12 is then put back as not billable,
        // so the user exists but the list is empty.
        ANSKART.table().empty();
    }
    addPerson(12, "Kari Nordmann", "NORDMANN", "A", "0");
    rv::ui::Robot r;
    r.start(FAKTSTARTWIN);
    auto w = r.window("Revikon Fakturering");
    EXPECT_TRUE(offered(w).empty());
    w.press("OK");
    auto m = r.nextMessage();
    EXPECT_EQ(m.text(), kChoose);
    m.answer(button::Ok);
    // Closing the window has the same effect as "Avbryt" above: the program halts and no AKTUSER
    // row is added.
    r.window("Revikon Fakturering").close();
    r.settle();
    EXPECT_TRUE(r.haltCode().has_value());
    EXPECT_EQ(aktuserRows(), 0);
}

TEST_F(PersonChoice, AUserOfZeroEndsTheProgram) {
    // User 0 is stopped before the choice: the message is the first thing shown, and the halt code
    // is exactly 1.
    setStartGrant({0, false, 2});
    rv::ui::Robot r;
    r.start(FAKTSTARTWIN);
    auto m = r.nextMessage();
    EXPECT_EQ(m.text(), " Feil med INI-fil, kontakt systemkonsulent !");
    m.answer(button::Ok);
    r.settle();
    EXPECT_EQ(r.haltCode(), 1);
}

}  // namespace
}  // namespace rvfakt
