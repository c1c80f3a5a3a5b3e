// The companies: the company text, the company window's lists, the settings row's form and the
// counter form with its messages, its duplicate key and a real second process drawing numbers.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "admin/admin.h"
#include "admin/tests/admin_office.h"
#include "core/lookups/counters.h"
#include "core/lookups/settings_rows.h"
#include "data/integrity/tableuse.h"
#include "runtime/base/errors.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/storage/tests/test_tables.h"
#include "runtime/ui/headless.h"

namespace rvadmin {
namespace {

using namespace rvdb;
using rv::ui::Robot;
using testing::AdminOffice;
namespace button = rv::ui::button;

// Each settings row is found by the row kind, the system-wide user and the company number as text,
// so company 12 is the row "12". The result of read() is not checked because a company's first
// settings have no row yet. An ASSERT in here ends only this helper, not the test that called it.
void companySettings(long company, std::initializer_list<std::pair<const char*, const char*>> slices) {
    rvint::TableUse use{CCTTG};
    rvlookup::SettingsRow row(rvlookup::rowkind::CCN, rvlookup::kSystemWide, std::to_string(company));
    row.read();
    for (const auto& [slice, value] : slices) row.set(slice, value);
    ASSERT_EQ(row.save(), 0);
}

// companyText() takes no argument and works from the record last read into CCN, so the company
// must be fetched first. CCTTG is in use as well because the giro, logo and export lines come from
// the settings row. The check is an EXPECT since gtest's ASSERT macros cannot be used in a
// function that returns a value.
std::string textOf(long company) {
    rvint::TableUse use{CCNNG, CCTTG};
    CCNNG.clearRecord();
    CCN.ID = static_cast<int32_t>(company);
    EXPECT_EQ(CCNNG.get(CCNNG_Fields::CCN_IDKey), 0);
    return companyText();
}

TEST(AdminCompanies, TheCompanyTextShowsWhatIsThere) {
    AdminOffice o;
    o.companies({{1, "Bare Navn AS"}, {2, "Full AS"}, {12, "Tolv AS"}});
    {
        // The record is fetched before it is changed, so put() writes back the name "Full AS"
        // along with the new address fields.
        rvint::TableUse use{CCNNG};
        CCN.ID = 2;
        ASSERT_EQ(CCNNG.get(CCNNG_Fields::CCN_IDKey), 0);
        CCN.STREET = "Storgata 1";
        CCN.POSTAL2 = "Postboks 9";
        CCN.POS_ID = "0101";
        CCN.PONAME = "OSLO";
        CCN.ORGNO = "912345678";
        CCN.FAXNUMBER = "22 00 00 01";
        ASSERT_EQ(CCNNG.put(), 0);
    }
    companySettings(2, {{"number", "77"}, {"giro", "1234.56.78903"}, {"logo", "logo.png"}, {"exportFile", "ut.txt"}});
    companySettings(12, {{"giroClient", "9999.88.77777"}});
    const struct Case {
        // Company 1 has neither address nor settings, so its text is the name and line breaks,
        // with no label standing in front of an empty value. Company 12 has just the client giro,
        // which shows that the labelled lines come and go independently of each other.
        long company;
        const char* text;
    } cases[] = {
        {1, "Bare Navn AS\r\n\r\n\r\n"},
        {2, "Full AS\r\nStorgata 1\r\nPostboks 9\r\n0101 OSLO\r\n\r\nOrg.nr.: 912345678\r\n\r\nFaks: 22 00 00 01\r\n\r\n"
            "Filnavn logo: logo.png\r\n\r\nGironr.: 1234.56.78903\r\nFirmanr. øk.system: 77\r\nEksportfil øk.system: ut.txt\r\n"},
        {12, "Tolv AS\r\n\r\n\r\nGironr. klientmidler: 9999.88.77777\r\n\r\n"},  // its row found by "12"
    };
    for (const Case& c : cases) EXPECT_EQ(textOf(c.company), c.text) << c.company;
    {
        rvint::TableUse use{CCTTG};
        CCTTG.clearRecord();
        CCT.USERID = static_cast<int32_t>(rvlookup::kSystemWide);
        CCT.CODE1 = "CCN";
        CCT.CODE2 = "12";
        EXPECT_EQ(CCTTG.get(CCTTG_Fields::Unik_Key), 0) << "the second code without leading zeros or blanks";
    }
}

// Employee 0 makes the counter general for the company. `last` is the last number used, so the
// next one drawn is last + 1.
void addCounterRow(int type, long company, long employee, long last) {
    ASSERT_EQ(rvlookup::addCounter(type, company, employee, rv::Dec(last)), rvlookup::CounterWrite::Written);
}

TEST(AdminCompanies, TheWindowListsCompaniesByNameWithTheirCounters) {
    AdminOffice o;
    // Added with number 2 first and named against the number order, so that neither insertion
    // order nor number order gives the expected list by accident.
    o.companies({{2, "Beta AS"}, {1, "Alfa AS"}});
    rvframe::addEmployee(12, "Kari Nordmann");
    addCounterRow(rvlookup::counter::Invoice, 1, 0, 500);
    addCounterRow(rvlookup::counter::Customer, 1, 0, 10);
    addCounterRow(31, 1, 0, 3);
    addCounterRow(rvlookup::counter::Invoice, 1, 12, 40);
    // No employee 99 is added, so this row must still be listed, with a text saying the person was
    // not found.
    addCounterRow(rvlookup::counter::Journal, 1, 99, 7);
    addCounterRow(rvlookup::counter::Journal, 2, 0, 1);
    Robot r;
    testing::startInLayer(r, CCNWin);
    auto w = r.window("Flerfirmaopplysninger");
    ASSERT_TRUE(w.ok()) << r.lastError();
    rv::ui::Control* companies = w.findKind(rv::ui::ControlKind::List, 1);
    rv::ui::Control* counters = w.findKind(rv::ui::ControlKind::List, 2);
    EXPECT_EQ(w.cells(companies, 1), (std::vector<std::string>{"Alfa AS", "Beta AS"})) << "by name, not number";
    // In the counter key's order: type, then person.
    EXPECT_EQ(w.cells(counters, 0), (std::vector<std::string>{"Kunder nr", "Oppdrag arkivnr", "Faktura nr", "Faktura nr", "Journal nr"}));
    EXPECT_EQ(w.cells(counters, 1),
              (std::vector<std::string>{"Generell", "Generell", "Generell", "Kari Nordmann", "Ansatt 99 ikke funnet..."}));
    // Row 2 is Beta AS, company 2, which has a single journal counter. Both the counter list and
    // the text beside it must follow the highlighted company.
    w.chooseRow(companies, 2);
    EXPECT_EQ(w.cells(counters, 0), (std::vector<std::string>{"Journal nr"}));
    EXPECT_EQ(w.shown(w.findKind(rv::ui::ControlKind::Text)).rfind("Beta AS", 0), 0u);
    // "&Endre": the settings row of the highlighted company, made at once.
    w.press("&Endre");
    auto edit = r.window("Endre firmainfo");
    ASSERT_TRUE(edit.ok());
    // Sixteen digits are typed and the first thirteen are kept: "1234567890123456" is stored as
    // "1234567890123". The file picked through "..." ends up in the exportFile slice, as the check
    // at the end of the test shows.
    edit.type("Gironr.:", "1234567890123456").press("...");
    auto dialog = r.nextFileDialog();
    ASSERT_TRUE(dialog.ok());
    EXPECT_EQ(dialog.file().title, "Velg fil");
    dialog.answerFile(o.office.path("logo.png"));
    edit = r.window("Endre firmainfo");
    edit.press("&OK");
    w = r.window("Flerfirmaopplysninger");
    EXPECT_NE(w.shown(w.findKind(rv::ui::ControlKind::Text)).find("Gironr.: 1234567890123"), std::string::npos)
        << w.shown(w.findKind(rv::ui::ControlKind::Text));
    w.close();
    r.settle();
    // Read back from the table and not from the window, to show that the edit was saved, and under
    // company 2 rather than the first company in the list.
    rvint::TableUse use{CCTTG};
    rvlookup::SettingsRow row(rvlookup::rowkind::CCN, rvlookup::kSystemWide, "2");
    ASSERT_TRUE(row.read());
    EXPECT_EQ(row.text("giro"), "1234567890123");
    EXPECT_EQ(row.text("exportFile"), o.office.path("logo.png"));
}

constexpr const char* kCounter = "Endre";

// Opens the counter form on the series' row (request 2) or on a new one of the company (1).
void openCounter(Robot& r, int request, int type, long company) {
    // The arguments are captured by value, so the lambda stays valid even if the layer runs it
    // after openCounter has returned.
    testing::startInLayer(r, [=] {
        Get_Opplysn();  // the terms, as the company window loads them
        {
            rvint::TableUse use{SysCount};
            // The form takes its starting point from the SysCount record buffer. Request 2 needs
            // the whole stored row in it, found by company, type and person 0. Request 1 needs
            // just the company on an otherwise cleared record, which is why `type` is ignored
            // then.
            SysCount.clearRecord();
            SYC.CCN_ID = static_cast<int32_t>(company);
            if (request == 2) {
                SYC.CTYPE = static_cast<uint8_t>(type);
                SYC.ANS_ID = 0;
                EXPECT_EQ(SysCount.get(SysCount_Fields::CounterKey), 0);
            }
        }
        GlobalRequest = request;
        UPDSysCount();
    });
}

// Reads the general counter, person 0, from the table. std::stol throws on a text without digits,
// so the series must exist.
long stored(int type, long company) {
    const std::string s = rvlookup::GET_SYSCOUNT(type, company, 0);
    return std::stol(s);
}

TEST(AdminCounters, TheFormsMessagesAndTheDuplicateKey) {
    AdminOffice o;
    o.companies({{1, "Alfa AS"}});
    addCounterRow(rvlookup::counter::Invoice, 1, 0, 100);
    {
        // Invoice 90 is already in the history. It makes 89 a forbidden last number further down,
        // since the next invoice would be 90 again.
        rvint::TableUse use{HistFakt};
        HistFakt.clearRecord();
        HIS.ID = 1;
        HIS.FAKTURANR = 90;
        ASSERT_EQ(HistFakt.add(), 0);
    }
    Robot r;
    // A new counter without a type.
    openCounter(r, 1, 0, 1);
    auto w = r.window("Ny");
    ASSERT_TRUE(w.ok()) << r.lastError();
    EXPECT_FALSE(w.visible("Person:"));
    w.press("OK");
    auto m = r.nextMessage();
    ASSERT_TRUE(m.ok()) << r.lastError() << " " << w.shown(w.findKind(rv::ui::ControlKind::DropList)) << " " << r.openWindows().size();
    EXPECT_EQ(m.text(), " Type må angis.");
    EXPECT_EQ(m.caption(), "MELDING");
    m.answer(button::Ok);
    // Fakturanr again: the counter key.
    w = r.window("Ny");
    // The company already has a general invoice counter from the start of the test, so this choice
    // collides on company, type and person.
    w.chooseRow(w.findKind(rv::ui::ControlKind::DropList), 1);  // Fakturanr, Journalnr, Kunder nr
    w.press("OK");
    m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.caption(), "Duplikatfeil");
    m.answer(button::Ok);
    ASSERT_TRUE(r.window("Ny").ok()) << "the form stays open";
    // Journalnr is new.
    w = r.window("Ny");
    w.chooseRow(w.findKind(rv::ui::ControlKind::DropList), 2).type("Sist brukte nr.:", "33").press("OK");
    r.settle();
    EXPECT_EQ(stored(rvlookup::counter::Journal, 1), 33);

    // Changing: only the number; lowered asks, then is refused when its next number is used.
    openCounter(r, 2, rvlookup::counter::Invoice, 1);
    w = r.window(kCounter);
    ASSERT_TRUE(w.ok());
    EXPECT_FALSE(w.enabled(w.findKind(rv::ui::ControlKind::DropList)));
    // 89 is lower than the stored 100, so the form asks first. Answering No saves nothing and
    // leaves the form open with 89 still typed, which is why the next OK is pressed without typing
    // again.
    w.type("Sist brukte nr.:", "89").press("OK");
    m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.caption(), "ADVARSEL");
    EXPECT_NE(m.text().find("fra 100 til 89"), std::string::npos) << m.text();
    m.answer(button::No);
    EXPECT_EQ(stored(rvlookup::counter::Invoice, 1), 100);
    r.window(kCounter).press("OK");
    // Yes only gets past the question. The next number, 89 + 1 = 90, is then found in HistFakt,
    // the change is refused and the counter stays at 100.
    r.nextMessage().answer(button::Yes);
    m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_NE(m.text().find("HistFakt"), std::string::npos) << m.text();
    m.answer(button::Ok);
    EXPECT_EQ(stored(rvlookup::counter::Invoice, 1), 100);
    // Still lower than 100, so the question comes again, but the next number would be 96, which no
    // invoice has, and the save goes through.
    r.window(kCounter).type("Sist brukte nr.:", "95").press("OK");
    r.nextMessage().answer(button::Yes);
    r.settle();
    EXPECT_EQ(stored(rvlookup::counter::Invoice, 1), 95);

    // Ctrl+H brings back the last counter saved here.
    openCounter(r, 2, rvlookup::counter::Journal, 1);
    w = r.window(kCounter);
    w.key(w.find("Sist brukte nr.:"), rv::ui::key::CtrlH);
    // The form is open on the journal counter, which stands at 33, so 95 can only come from the
    // invoice counter saved just before. A blank field gives -1 and a failed check instead of an
    // exception from std::stol.
    EXPECT_EQ(w.shown("Sist brukte nr.:").find_first_not_of(' ') != std::string::npos ? std::stol(w.shown("Sist brukte nr.:")) : -1, 95);
    w.press("Avbryt");
    r.settle();
}

// One process draws invoice numbers as the invoicing does (read and advance in one transaction),
// while this one has the counter form open and raises the counter: no number is handed out twice,
// none lost, and the form never writes over a draw it did not see.
TEST(AdminCounters, ASecondProcessDrawingNumbersIsNeverOverwritten) {
    AdminOffice o;
    o.companies({{1, "Alfa AS"}});
    addCounterRow(rvlookup::counter::Invoice, 1, 0, 1000);
    const std::string drawnFile = o.office.path("drawn.txt");
    rv::storage::testing::Child drawer([&](rv::storage::testing::Child& c) {
        // Holds the draws back until the form has been opened on the untouched counter, 1000.
        c.waitForParent();
        std::ofstream out(drawnFile);
        // Draws on until the form's raise has been drawn past, however slow the form is to save it
        // (a loaded server): the raise always lands between two draws.
        long raisedDraws = 0;
        // Stops after 20 draws past the raise. The limit of 20000 passes keeps the child from
        // running forever if the raise never comes.
        for (int i = 0; i < 20000 && raisedDraws < 20; ++i) {
            rvint::TableUse use{SysCount};
            if (rv::storage::beginTransaction({&SysCount.table()}, 5000) != 0) continue;
            // The read and the write lie in the same transaction, so the form's save cannot land
            // between them and be overwritten by a number worked out from the older value.
            const long next = std::stol(rvlookup::GET_SYSCOUNT(rvlookup::counter::Invoice, 1, 0)) + 1;
            if (rvlookup::UPDATE_SYSCOUNT(rvlookup::counter::Invoice, 1, 0, std::to_string(next)) != 0 ||
                rv::storage::commitTransaction() != 0) {
                rv::storage::rollbackTransaction();
                continue;
            }
            // Written only after the commit, so the file holds just the numbers really handed out.
            // A draw that was rolled back is not listed and its number may be drawn again.
            out << next << "\n" << std::flush;
            // The draws alone can reach at most 1000 + 20000 = 21000, so a number above 100000
            // proves that the form's raise was saved.
            if (next > 100000) ++raisedDraws;
            if (i == 20) c.signalParent('d');  // some drawn while the form is open
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    Robot r;
    openCounter(r, 2, rvlookup::counter::Invoice, 1);
    auto w = r.window(kCounter);
    ASSERT_TRUE(w.ok());
    drawer.signalChild();
    // From here the stored counter has moved on while the form still holds what it read at
    // opening, so its first save must meet a changed record.
    drawer.waitForChild();
    int changedSeen = 0;
    // A successful save closes the form, which ends the loop. A refused one leaves it open, and
    // the next try adds 100000 to whatever the field then shows.
    for (int tries = 0; tries < 100 && r.window(kCounter, std::chrono::milliseconds(200)).ok(); ++tries) {
        w = r.window(kCounter);
        const long shown = std::stol(w.shown("Sist brukte nr.:"));
        w.type("Sist brukte nr.:", std::to_string(shown + 100000)).press("OK");
        if (r.messagePending()) {
            auto m = r.nextMessage();
            EXPECT_EQ(m.caption(), "Record Was Not Updated");
            ++changedSeen;
            m.answer(button::Ok);
        }
        r.settle();
    }
    EXPECT_GE(changedSeen, 1) << "the form was opened before the draws it then saw";
    // The child must have ended before its file is read, or the last draws could be missing.
    EXPECT_EQ(drawer.wait(), 0);
    std::ifstream in(drawnFile);
    std::vector<long> drawn;
    for (long n; in >> n;) drawn.push_back(n);
    ASSERT_FALSE(drawn.empty());
    std::set<long> unique(drawn.begin(), drawn.end());
    EXPECT_EQ(unique.size(), drawn.size()) << "no number handed out twice";
    // One process draws upwards, so a number lower than the one before it would mean that the form
    // had put an older value back.
    EXPECT_TRUE(std::is_sorted(drawn.begin(), drawn.end()));
    EXPECT_GT(drawn.back(), 100000) << "the raise took effect between the draws";
    EXPECT_GE(stored(rvlookup::counter::Invoice, 1), drawn.back()) << "no draw lost";
}

}  // namespace
}  // namespace rvadmin
