// The quick new customer through the customer register's own save: the numbering (firm record or
// company counter, the step of ten, taken numbers), a typed number, what the user is told, and
// what a failure leaves; two stations making customers at once.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <tuple>
#include <string>
#include <vector>

#include "core/auxiliaries/auxiliaries.h"
#include "core/auxiliaries/tests/auxiliaries_office.h"
#include "core/customers/numbering.h"
#include "core/frame/demo/rows.h"
#include "core/lookups/ini_keys.h"
#include "runtime/base/ini.h"
#include "runtime/ui/control.h"
#include "runtime/storage/tests/test_tables.h"

namespace rvauxiliaries::testing {
namespace {

using rv::storage::testing::Child;
using rv::storage::testing::HeldElsewhere;
namespace syskey = rvlookup::syskey;
using IniKeyRef = const rvlookup::IniKey*;
using rv::ui::Control;

class QuickNumbering : public AuxiliariesTest {
protected:
    StandIn save{"ADDQUICKCUSTOMER", rvcustomers::ADDQUICKCUSTOMER};

    QuickNumbering() {
        firm("", "", 57, 14);
        for (long id = 3001; id <= 3003; ++id)
            addRow(Objekt, [&] {
                OBJ.ID = id;
                OBJ.NAVN = "Objekt " + std::to_string(id);
                OBJ.SORT = "OBJEKT";
            });
        rvlookup::writeKey(syskey::KUN_Vis_nr, "1");
    }

    void firm(const std::string& system, const std::string& noTrailingZero, long last, long dueDays) {
        rvint::TableUse use{Opplysn};
        Opplysn.clearRecord();
        OPL.NR = "1";
        const bool there = Opplysn.get(Opplysn_Fields::Nr_Key) == 0;
        OPL.NR = "1";
        OPL.REGNSYST = system;
        OPL.IKKE_NULL_KNR_EASY = noTrailingZero;
        OPL.SISTEKUNDE = last;
        OPL.FORFALLSDG = dueDays;
        ASSERT_EQ(there ? Opplysn.put() : Opplysn.add(), 0);
    }
    long firmLast() {
        rvint::TableUse use{Opplysn};
        Opplysn.clearRecord();
        OPL.NR = "1";
        return Opplysn.get(Opplysn_Fields::Nr_Key) == 0 ? static_cast<long>(OPL.SISTEKUNDE) : -1;
    }
    // The company register in use, employee 20 (the default responsible) working for `company`.
    void companies(bool inUse, long company) {
        GLO.CCN_Filename = inUse ? dataPath("CCNNG") : "";
        rv::putIni("License", "CCN_ID", std::to_string(company), dataPath("RV20.INI"));
    }
    static std::string dataPath(const std::string& name) {
        return (std::filesystem::path(GLO.SystemINI.clip()).parent_path() / name).string();
    }
    long counterLast(long company) {
        rvint::TableUse use{SysCount};
        SysCount.clearRecord();
        SYC.CTYPE = 20;
        SYC.CCN_ID = company;
        return SysCount.get(SysCount_Fields::CounterKey) == 0 ? static_cast<long>(rv::Dec(SYC.IDCOUNT).toInt()) : -1;
    }
    void customer(long number, const char* name, long object = 0) {
        addRow(KUNKART, [&] {
            KUN.KUNDENUMMER = number;
            KUN.KUNDENAVN = name;
            KUN.OBJ_ID = object;
        });
    }
    struct Customer {
        long number;
        int dueDays;
        rv::Dec object;
    };
    std::vector<Customer> customers() {
        return records<Customer>(KUNKART, KUNKART_Fields::KUNDENR_KEY,
                                 [] { return Customer{KUN.KUNDENUMMER, KUN.KUNFDAGER, rv::Dec(KUN.OBJ_ID)}; });
    }
    const Customer* customerOf(long object) {
        static Customer found;
        for (const Customer& c : customers())
            if (c.object == rv::Dec(object)) return &(found = c);
        return nullptr;
    }

    void run(long object) {
        r.start([this, object] {
            GLO.TMP_S2 = "OB";
            GLO.TMP_ID = object;
            FRMKUNDE();
            response = GlobalResponse;
        });
    }
    Robot::WindowRef start(long object) {
        run(object);
        return r.window("Ny Kunde");
    }
    // Every box the form shows from here until it waits for the user, each answered OK.
    std::vector<Told> told() {
        std::vector<Told> out;
        r.settle();
        while (r.messagePending()) {
            auto m = r.nextMessage();
            out.push_back({m.caption(), m.text()});
            m.answer(button::Ok);
            r.settle();
        }
        return out;
    }
    // Opens the form for the object, types a number when one is given, presses OK and answers
    // every box; what was told.
    std::vector<Told> make(long object, long typed = 0) {
        auto w = start(object);
        EXPECT_TRUE(w.ok()) << r.lastError();
        if (typed != 0) {
            w.tick("Angi nr", true);
            w.type(w.findKind(ControlKind::Entry, 2), std::to_string(typed));
        }
        w.press("OK");
        return told();
    }
};

// The Part's numbering cases: the step of one and of ten past taken numbers, the company's
// counter, a company without a counter row; the number comes back in GLO:TMP_ID, the customer
// takes the firm's due days, and "Tildelt nummer: " is told only with [KUN] Vis_tildelt.
TEST_F(QuickNumbering, TheNumberIsDrawnAsThePartSays) {
    struct Case {
        const char* name;
        const char* system;
        bool companies;
        long company;
        std::vector<long> taken;
        bool tellNumber;
        long expected, firmAfter, counter1After;
    };
    const Case cases[] = {
        {"step one past taken numbers", "", false, 0, {42, 43}, false, 44, 44, -1},
        {"step ten past a taken number", "EasyRegn", false, 0, {420}, true, 430, 43, -1},
        {"the company's counter", "", true, 1, {121}, true, 122, 41, 122},
        {"a company without a counter row", "", true, 2, {}, false, 42, 42, 122},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            rvint::TableUse use{KUNKART};
            ASSERT_EQ(KUNKART.table().empty(), 0);
        }
        firm(c.system, "", 41, 14);
        companies(c.companies, c.company);
        if (c.companies && counterLast(1) < 0) rvframe::demo::addCounter(20, 1, 0, 120);
        for (long n : c.taken) customer(n, "Opptatt");
        rvlookup::writeKey(syskey::KUN_Vis_tildelt, c.tellNumber ? "1" : "");
        const std::vector<Told> boxes = make(3001);
        const std::vector<Told> expected =
            c.tellNumber ? std::vector<Told>{{"Melding", "Tildelt nummer: " + std::to_string(c.expected)}} : std::vector<Told>{};
        EXPECT_EQ(boxes, expected);
        EXPECT_EQ(response, 1);
        EXPECT_EQ(rv::Dec(GLO.TMP_ID), rv::Dec(c.expected));
        const Customer* made = customerOf(3001);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->number, c.expected);
        EXPECT_EQ(made->dueDays, 14);
        EXPECT_EQ(firmLast(), c.firmAfter);
        EXPECT_EQ(counterLast(1), c.counter1After);
    }
}

// A typed number: missing, in use (named), then free: saved as typed, no series moved, no due
// days and nothing told.
TEST_F(QuickNumbering, ATypedNumberIsCheckedAndMovesNoSeries) {
    customer(500, "Fjord Regnskap AS");
    rvlookup::writeKey(syskey::KUN_Vis_tildelt, "1");
    auto w = start(3001);
    w.tick("Angi nr", true);
    w.press("OK");
    EXPECT_EQ(answer(r, {button::Ok}), (std::vector<Told>{{"Melding", "Kundenr er ikke angitt"}}));
    w.type(w.findKind(ControlKind::Entry, 2), "500");
    w.press("OK");
    EXPECT_EQ(answer(r, {button::Ok}), (std::vector<Told>{{"Melding", "Kundenr er allerede benyttet på|Fjord Regnskap AS.|Angi annet nr."}}));
    EXPECT_EQ(r.openWindows(), V{"Ny Kunde"});
    w.type(w.findKind(ControlKind::Entry, 2), "501");
    w.press("OK");
    EXPECT_TRUE(told().empty());
    r.settle();
    EXPECT_EQ(rv::Dec(GLO.TMP_ID), rv::Dec(501));
    const Customer* made = customerOf(3001);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->number, 501);
    EXPECT_EQ(made->dueDays, 0);
    EXPECT_EQ(firmLast(), 57);
}

// The employee lists hold the active employees who may be responsible for customers, by short
// name, and show the customer's; a type shows the first row yet is stored only once picked; the
// [KUN] switches hide what the office does not use.
TEST_F(QuickNumbering, TheListsAndTheSwitches) {
    for (auto [number, name, shortName, active, role] :
         {std::tuple{31L, "Per Passiv", "AAA", "", ""}, std::tuple{32L, "Olga Oppdrag", "AAB", "A", "O"}})
        addRow(ANSKART, [&] {
            ANS.ANSATTNR = number;
            ANS.ANSATTNAVN = name;
            ANS.ANSKORTNVN = shortName;
            ANS.ANSAKTIV = active;
            ANS.ANSVROLLE = role;
        });
    addRow(ANSKART, [] {
        ANS.ANSATTNR = 33;
        ANS.ANSATTNAVN = "Anne Aktiv";
        ANS.ANSKORTNVN = "AAC";
        ANS.ANSAKTIV = "A";
        ANS.ANSVROLLE = "K";
    });
    for (auto [number, text] : {std::pair{4, "Aksjeselskap"}, std::pair{2, "Enkeltpersonforetak"}})
        addRow(KUNTYP, [&] {
            KTYP.TYPENR = static_cast<int16_t>(number);
            KTYP.TYPEBESKRIVELSE = text;
        });
    for (const IniKeyRef k : {&syskey::KUN_Ansv2, &syskey::KUN_Type}) rvlookup::writeKey(*k, "1");
    rvlookup::writeKey(syskey::KUN_Vis_nr, "");
    auto w = start(3001);
    EXPECT_FALSE(w.visible("Angi nr"));
    EXPECT_FALSE(w.visible("Bransje:"));
    EXPECT_FALSE(w.visible("Distrikt:"));
    EXPECT_TRUE(w.visible("Ansvarlig 2:"));
    Control* responsible = w.findKind(ControlKind::DropList, 1);
    Control* type = w.findKind(ControlKind::DropList, 3);
    auto texts = [](Control* list) {
        V out;
        for (const rv::ui::DropRow& row : static_cast<rv::ui::DropList*>(list)->rows()) out.push_back(row.columns.at(0));
        return out;
    };
    EXPECT_EQ(texts(responsible), (V{"Kari Nordmann", "Ola Hansen", "Anne Aktiv"}));
    EXPECT_EQ(w.shown(responsible), "Ola Hansen");
    EXPECT_EQ(texts(type), (V{"Enkeltpersonforetak", "Aksjeselskap"}));
    EXPECT_EQ(w.shown(type), "Enkeltpersonforetak");
    w.chooseRow(responsible, 3);
    w.press("OK");
    EXPECT_TRUE(told().empty());
    r.settle();
    rvint::TableUse use{KUNKART};
    KUNKART.clearRecord();
    KUN.KUNDENUMMER = 58;
    ASSERT_EQ(KUNKART.get(KUNKART_Fields::KUNDENR_KEY), 0);
    EXPECT_EQ(KUN.KUNANSVAR, 33);
    EXPECT_EQ(KUN.KUNREGNSKAPF, 20);
    EXPECT_EQ(KUN.KUNTYPE, 0) << "not picked";
}

// No object, or one that another customer has: told, and nothing opens. An object another station
// made a customer of while the form was open: refused inside the save, which keeps the form open.
TEST_F(QuickNumbering, AnObjectIsOneCustomers) {
    r.start([this] {
        GLO.TMP_S2 = "KU";
        GLO.TMP_ID = 3001;
        FRMKUNDE();
        response = GlobalResponse;
    });
    EXPECT_EQ(answer(r, {button::Ok}),
              (std::vector<Told>{{"Melding", "Ny Kunde lages fra et objekt i navneregisteret, og intet objekt er angitt."}}));
    r.settle();
    EXPECT_TRUE(r.openWindows().empty());

    customer(7, "Havbris", 3002);
    run(3002);
    EXPECT_EQ(answer(r, {button::Ok}), (std::vector<Told>{{"Melding", "Angitt objekt er allerede benyttet til Kunde Havbris, og kan ikke benyttes her."}}));
    r.settle();
    EXPECT_TRUE(r.openWindows().empty());

    auto w = start(3003);
    customer(8, "Samtidig AS", 3003);  // another station, meanwhile
    w.press("OK");
    EXPECT_EQ(answer(r, {button::Ok}), (std::vector<Told>{{"Melding", "Angitt objekt er allerede benyttet til Kunde Samtidig AS, og kan ikke benyttes her."}}));
    EXPECT_EQ(r.openWindows(), V{"Ny Kunde"});
    EXPECT_EQ(rv::Dec(GLO.TMP_ID), rv::Dec(3003));
    EXPECT_EQ(firmLast(), 57);
    w.press("Avbryt");
    r.settle();
    EXPECT_EQ(customers().size(), 2u);
}

// A counter row another station holds cannot be written: nothing is saved and the user is told;
// the form stays open and GLO:TMP_ID is as the caller set it.
TEST_F(QuickNumbering, ACounterThatCannotBeWrittenSavesNothing) {
    companies(true, 1);
    rvframe::demo::addCounter(20, 1, 0, 120);
    HeldElsewhere holder(SysCount.def(), [](rv::storage::Table& t) {
        SYC.CTYPE = 20;
        SYC.CCN_ID = 1;
        SYC.ANS_ID = 0;
        return t.get(SysCount_Fields::CounterKey);
    });
    ASSERT_TRUE(holder.held());
    auto w = start(3001);
    w.press("OK");
    const std::vector<Told> boxes = told();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "MELDING");
    EXPECT_EQ(boxes[0].text, "Kunne ikke oppdatere teller for Kunde nr.!|Sjekk dette.|Kunde er ikke lagret.");
    EXPECT_EQ(r.openWindows(), V{"Ny Kunde"});
    EXPECT_EQ(rv::Dec(GLO.TMP_ID), rv::Dec(3001));
    EXPECT_TRUE(customers().empty());
    holder.letGo();
    w.press("OK");
    EXPECT_TRUE(told().empty());
    r.settle();
    EXPECT_EQ(rv::Dec(GLO.TMP_ID), rv::Dec(121));
    EXPECT_EQ(counterLast(1), 121);
}

// The firm record held by another station past the wait: told, nothing saved, the form open.
TEST_F(QuickNumbering, AHeldFirmRecordIsTold) {
    HeldElsewhere holder(Opplysn.def(), [](rv::storage::Table& t) {
        OPL.NR = "1";
        return t.get(Opplysn_Fields::Nr_Key);
    });
    ASSERT_TRUE(holder.held());
    auto w = start(3001);
    w.press("OK");
    const std::vector<Told> boxes = told();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("Opplysn"), std::string::npos) << boxes[0].text;
    EXPECT_EQ(r.openWindows(), V{"Ny Kunde"});
    EXPECT_EQ(rv::Dec(GLO.TMP_ID), rv::Dec(3001));
    EXPECT_TRUE(customers().empty());
    holder.letGo();
    w.press("Avbryt");
    r.settle();
    EXPECT_EQ(firmLast(), 57);
}

// Two processes each making 50 customers from objects of their own at once: 100 distinct
// numbers, the firm record's series at the highest.
TEST_F(QuickNumbering, TwoStationsAtOnce) {
    for (long id = 4000; id < 4100; ++id)
        addRow(Objekt, [&] {
            OBJ.ID = id;
            OBJ.NAVN = "Stasjonsobjekt";
        });
    auto station = [](long first) {
        return [first](Child& self) {
            self.waitForParent();
            char result = 'o';
            for (long id = first; id < first + 50; ++id) {
                KUNKART.clearRecord();
                KUN.OBJ_ID = id;
                KUN.KUNDENAVN = "Stasjonens kunde";
                KUN.KUNANSVAR = 20;
                GLO.TMP_ID = 0;
                rvcustomers::ADDQUICKCUSTOMER();
                if (GlobalResponse != 1) result = 'f';
            }
            rv::storage::closeThreadStorage();
            self.signalParent(result);
        };
    };
    Child first(station(4000)), second(station(4050));
    first.signalChild();
    second.signalChild();
    EXPECT_EQ(first.waitForChild(), 'o');
    EXPECT_EQ(second.waitForChild(), 'o');
    first.wait();
    second.wait();
    std::set<long> numbers;
    for (const Customer& c : customers()) numbers.insert(c.number);
    ASSERT_EQ(numbers.size(), 100u);
    EXPECT_EQ(*numbers.begin(), 58);
    EXPECT_EQ(*numbers.rbegin(), 157);
    EXPECT_EQ(firmLast(), 157);
}

}  // namespace
}  // namespace rvauxiliaries::testing
