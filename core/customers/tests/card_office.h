#pragma once
// The office the customer card, contact and selection tests run in: the customers' office with two
// employees (Ola, 20, is logged in; Kari, 12), three countries, a firm record with due days, and
// what the tests need besides: objects, access lists, firm settings, the stored customer read
// back, the card and its windows started on a procedure thread, and stand-ins for the procedures
// of other libraries that the card calls by name.

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "core/customers/customer_card.h"
#include "core/customers/tests/customers_office.h"
#include "runtime/base/ini.h"
#include "runtime/base/tests/stand_in.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/storage/tests/test_tables.h"
#include "runtime/ui/headless.h"

namespace rvcustomers::testing {

using rv::ui::Robot;

using rv::testing::StandIn;

// A customer as stored now, read on the test thread.
struct Stored {
    bool found = false;
    std::string name, sort, phone, country, place, status, category, district;
    long responsible = 0, second = 0, dueDays = 0, tag = 0, conflictBy = 0, version = 0;
    rv::Dec object;
};

class CardOffice : public CustomersOffice {
public:
    CardOffice() {
        staff(20, "Ola Hansen", "OLA");
        staff(12, "Kari Nordmann", "KARI");
        for (auto [code, name] : {std::pair{"NO", "Norge"}, std::pair{"DK", "Danmark"}, std::pair{"SE", "Sverige"}}) country(code, name);
        firmRecord([] { OPL.FORFALLSDG = 14; });
        GLOP.F.OBJ_OPPDAT = "";
    }

    // An employee with a short name (the order of the card's lists), active or not, and a role.
    void staff(long number, const std::string& name, const std::string& shortName, bool active = true, const std::string& role = "K") {
        add(ANSKART, [&] {
            ANS.ANSATTNR = number;
            ANS.ANSATTNAVN = name;
            ANS.ANSKORTNVN = shortName;
            ANS.ANSAKTIV = active ? "A" : "P";
            ANS.ANSVROLLE = role;
        });
    }
    // Changes the stored firm record.
    void firmRecord(const std::function<void()>& change) {
        rvint::TableUse use{Opplysn};
        Opplysn.clearRecord();
        OPL.NR = "1";
        ASSERT_EQ(Opplysn.get(Opplysn_Fields::Nr_Key), 0);
        change();
        ASSERT_EQ(Opplysn.put(), 0);
    }
    // A key of the system INI's [KUN] section.
    void option(const std::string& key, const std::string& value) { rv::putIni("KUN", key, value, office_.systemIni()); }

    void object(long id, const std::string& name, const std::string& sort = {}, const std::string& phone = {},
                const std::string& personNo = {}, const std::string& orgNo = {}) {
        add(Objekt, [&] {
            OBJ.ID = id;
            OBJ.NAVN = name;
            OBJ.SORT = sort;
            OBJ.TLF = phone;
            OBJ.PERSNR = personNo;
            OBJ.ORGNR = orgNo;
            OBJ.ADR1 = "Postboks " + std::to_string(id);
            OBJ.POSTNR = "0150";
            OBJ.POSTSTED = "OSLO";
            OBJ.EPOST = "post@" + std::to_string(id) + ".no";
        });
    }
    void district(const std::string& nr, const std::string& name) {
        add(Distrikt, [&] {
            DIS.NR = nr;
            DIS.NAVN = name;
        });
    }
    void access(long customer, long person) {
        static long id = 0;
        add(KunUser, [&] {
            KUD.ID = ++id;
            KUD.KUNDE = customer;
            KUD.PERSON = person;
        });
    }
    // A customer changed as stored (a field the fixture's row does not set).
    void change(long number, const std::function<void()>& f) {
        rvint::TableUse use{KUNKART};
        KUNKART.clearRecord();
        KUN.KUNDENUMMER = number;
        ASSERT_EQ(KUNKART.get(KUNKART_Fields::KUNDENR_KEY), 0);
        f();
        ASSERT_EQ(KUNKART.put(), 0);
    }

    Stored stored(long number) {
        Stored s;
        rvint::TableUse use{KUNKART};
        KUNKART.clearRecord();
        KUN.KUNDENUMMER = number;
        if (KUNKART.get(KUNKART_Fields::KUNDENR_KEY) != 0) return s;
        s.found = true;
        s.name = KUN.KUNDENAVN.clip();
        s.sort = KUN.KUNDESORT.clip();
        s.phone = KUN.KUNTLF.clip();
        s.country = KUN.KUNLAND.clip();
        s.place = KUN.KUNPOSSTED.clip();
        s.status = KUN.KUNSTATUS.clip();
        s.category = KUN.KUNKATEGORI.clip();
        s.district = KUN.DIS_NR.clip();
        s.responsible = KUN.KUNANSVAR;
        s.second = KUN.KUNREGNSKAPF;
        s.dueDays = KUN.KUNFDAGER;
        s.tag = KUN.KUNTAG;
        s.conflictBy = KUN.KONFLIKT_AV;
        s.version = static_cast<long>(KUNKART.table().rowVersion());
        s.object = rv::Dec(KUN.OBJ_ID);
        return s;
    }
};

// What a second station (a process of its own) does once the test signals it: renames the stored
// customer and answers 'o' when that was written, else 'f'.
inline std::function<void(rv::storage::testing::Child&)> renamesCustomer(long number, std::string name) {
    return [number, name](rv::storage::testing::Child& self) {
        self.waitForParent();
        {
            rvint::TableUse use{KUNKART};
            KUNKART.clearRecord();
            KUN.KUNDENUMMER = number;
            char result = KUNKART.get(KUNKART_Fields::KUNDENR_KEY) == 0 ? 'o' : 'f';
            KUN.KUNDENAVN = name;
            if (KUNKART.put() != 0) result = 'f';
            self.signalParent(result);
        }
        rv::storage::closeThreadStorage();
    };
}

// How a form started by the test ended.
struct Outcome {
    std::atomic<int> response{-1};
    std::atomic<long> number{-1};
};

// The card on a procedure thread, for `request` on customer `number` (0: a cleared buffer), with
// `preset` applied to the buffer first.
inline void startCard(Robot& r, Outcome& out, int request, long number = 0, std::function<void()> preset = {}) {
    r.start([&out, request, number, preset] {
        rvint::TableUse use{KUNKART};
        KUNKART.table().clearRecord();
        if (number != 0) {
            KUN.KUNDENUMMER = number;
            KUNKART.table().get(KUNKART_Fields::KUNDENR_KEY);
        }
        if (preset) preset();
        GlobalRequest = request;
        UPDKUNDE();
        out.response = GlobalResponse;
        out.number = KUN.KUNDENUMMER;
    });
}

inline Robot::WindowRef openCard(Robot& r, Outcome& out, int request, long number = 0, std::function<void()> preset = {}) {
    startCard(r, out, request, number, std::move(preset));
    auto w = r.window("Kunde");
    EXPECT_TRUE(w.ok()) << r.lastError();
    if (request != 1 && w.ok()) w.chooseTab("Opplysninger");
    return w;
}

// The control `n` places after the one a label finds (a field that stands beside another without
// a prompt of its own). Controls are found by their labels: a record field's address is the
// procedure thread's own.
inline rv::ui::Control* besides(const Robot::WindowRef& w, const char* label, int n = 1) {
    rv::ui::Control* first = w.find(label);
    rv::RuntimeLock::Hold lock;
    const auto& all = w.get()->allControls();
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i] == first) return i + n < all.size() ? all[i + n] : nullptr;
    return nullptr;
}

using rvframe::testing::byTip;

// The rows of a drop list: their texts and colours.
struct Row {
    std::string text;
    int fg;
    bool operator==(const Row&) const = default;
};
inline std::ostream& operator<<(std::ostream& o, const Row& r) { return o << r.text << "/" << r.fg; }
inline std::vector<Row> rowsOf(const Robot::WindowRef& w, const char* label) {
    std::vector<Row> out;
    rv::RuntimeLock::Hold lock;
    auto* drop = static_cast<rv::ui::DropList*>(w.find(label));
    for (const rv::ui::DropRow& r : drop->rows()) out.push_back({r.columns.front(), r.fg});
    return out;
}

// SELECTOBJEKT2 standing in: it chooses the object `chosen` names (0: cancels), and counts its calls.
struct ObjectChoice {
    std::atomic<long> chosen{0};
    std::atomic<int> calls{0};
    StandIn standIn{"SELECTOBJEKT2", [this] {
                        ++calls;
                        GlobalRequest = 0;
                        GlobalResponse = 2;
                        rvint::TableUse use{Objekt_Vis};
                        Objekt_Vis.table().clearRecord();
                        OBJ2.ID = chosen.load();
                        if (chosen != 0 && Objekt_Vis.table().get(Objekt_Vis_Record::IDKey) == 0) GlobalResponse = 1;
                    }};
};

// KONFLIKT_SOK_VIS standing in: what it was handed; it answers a search run to its end unless
// `completes` is false.
struct ConflictSearch {
    std::string kind, phone, name, email, sort;
    long own = 0;
    rv::Dec object;
    std::atomic<int> calls{0};
    std::atomic<bool> completes{true};
    StandIn standIn{"KONFLIKT_SOK_VIS", [this] {
                        ++calls;
                        GlobalResponse = completes ? 1 : 2;
                        kind = GLO.TMP_S2.clip();
                        own = static_cast<long>(rv::Dec(GLO.TMP_ID_2).toInt());
                        object = rv::Dec(GLO.TMP_ID);
                        sort = GLO.TMP_S10.clip();
                        phone = GLO.TMP_S20.clip();
                        name = GLO.TMP_S40.clip();
                        email = GLO.TMP_S60.clip();
                    }};
};

}  // namespace rvcustomers::testing
