// The quick new customer's window: the typed number, the lists and the [KUN] switches, and the
// objects it refuses. Its save is the customer register's (tested there).
#include <gtest/gtest.h>

#include <tuple>
#include <string>
#include <vector>

#include "core/auxiliaries/auxiliaries.h"
#include "core/auxiliaries/tests/auxiliaries_office.h"
#include "core/lookups/ini_keys.h"
#include "runtime/ui/control.h"

namespace rvauxiliaries::testing {
namespace {

namespace syskey = rvlookup::syskey;
using IniKeyRef = const rvlookup::IniKey*;
using rv::ui::Control;

class QuickCustomerForm : public AuxiliariesTest {
protected:
    // The customer register's save (tested there): a typed number as it is, else 58.
    long typedNumber = -1;
    StandIn save{"ADDQUICKCUSTOMER", [this] {
                     typedNumber = KUN.KUNDENUMMER;
                     if (KUN.KUNDENUMMER == 0) KUN.KUNDENUMMER = 58;
                     GlobalResponse = KUNKART.table().add() == 0 ? 1 : 2;
                 }};

    QuickCustomerForm() {
        for (long id = 3001; id <= 3003; ++id)
            addRow(Objekt, [&] {
                OBJ.ID = id;
                OBJ.NAVN = "Objekt " + std::to_string(id);
                OBJ.SORT = "OBJEKT";
            });
        rvlookup::writeKey(syskey::KUN_Vis_nr, "1");
    }
    void customer(long number, const char* name, long object = 0) {
        addRow(KUNKART, [&] {
            KUN.KUNDENUMMER = number;
            KUN.KUNDENAVN = name;
            KUN.OBJ_ID = object;
        });
    }
    std::vector<long> customers() {
        return records<long>(KUNKART, KUNKART_Fields::KUNDENR_KEY, [] { return static_cast<long>(KUN.KUNDENUMMER); });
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
};

// A typed number: missing, in use (named), then free: handed to the save as typed and back in
// GLO:TMP_ID. The entry is there only while "Angi nr" is on, and switched off it is emptied.
TEST_F(QuickCustomerForm, ATypedNumberIsChecked) {
    customer(500, "Fjord Regnskap AS");
    auto w = start(3001);
    Control* number = w.findKind(ControlKind::Entry, 2);
    EXPECT_FALSE(w.visible(number));
    w.tick("Angi nr", true);
    EXPECT_TRUE(w.visible(number));
    w.type(number, "77");
    w.tick("Angi nr", false);
    EXPECT_FALSE(w.visible(number));
    w.tick("Angi nr", true);
    EXPECT_EQ(w.shown(number).find_first_not_of(" "), std::string::npos) << "switched off, it was emptied";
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
    EXPECT_EQ(typedNumber, 501);
    EXPECT_EQ(customers(), (std::vector<long>{500, 501}));
}

// The employee lists hold the active employees who may be responsible for customers, by short
// name, and show the customer's; a type shows the first row yet is stored only once picked; the
// [KUN] switches hide what the office does not use.
TEST_F(QuickCustomerForm, TheListsAndTheSwitches) {
    for (auto row :
         {std::tuple{31L, "Per Passiv", "AAA", "", ""}, std::tuple{32L, "Olga Oppdrag", "AAB", "A", "O"}})
        addRow(ANSKART, [&] {
            const auto& [number, name, shortName, active, role] = row;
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
    for (auto row : {std::pair{4, "Aksjeselskap"}, std::pair{2, "Enkeltpersonforetak"}})
        addRow(KUNTYP, [&] {
            const auto& [number, text] = row;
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

// No object, or one that another customer has: told, and nothing opens (the save tests it again
// inside its transaction).
TEST_F(QuickCustomerForm, AnObjectIsOneCustomers) {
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
    EXPECT_EQ(typedNumber, -1) << "nothing was saved";
    EXPECT_EQ(rv::Dec(GLO.TMP_ID), rv::Dec(3002));
}

}  // namespace
}  // namespace rvauxiliaries::testing
