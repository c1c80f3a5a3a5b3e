// The quick new assignment's window: its checks with their captions and focus, the roles and the
// customer of "Part", the groups, the priming and the [OPP] switches, the users it refuses, and the
// assignment form opened after the save. Its save is the assignment register's (tested there).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/auxiliaries/auxiliaries.h"
#include "core/auxiliaries/tests/auxiliaries_office.h"
#include "core/lookups/ini_keys.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/ui/control.h"
#include "runtime/ui/window.h"

namespace rvauxiliaries::testing {
namespace {

namespace syskey = rvlookup::syskey;
using rv::ui::Control;

// What the assignment register's save was handed.
struct Handed {
    long customer = -1, further = -1, number = -1;
    std::string text, sort, district, type;
    long responsible = 0, second = 0, mainGroup = 0, subGroup = 0;
};

class QuickAssignmentForm : public AuxiliariesTest {
protected:
    Handed handed;
    StandIn save{"ADDQUICKASSIGNMENT", [this] {
                     handed = {OPP.OPPDRKND,
                               static_cast<long>(rv::Dec(GLO.TMP_ID).toInt()),
                               static_cast<long>(rv::Dec(OPP.OPPDRAGNR).toInt()),
                               OPP.OPPDRAGTXT.clip(),
                               OPP.OPPKORT.clip(),
                               OPP.DIS_NR.clip(),
                               OPP.OTY_NR.clip(),
                               OPP.OPPANSVAR,
                               OPP.OPPSAKBEH,
                               static_cast<long>(rv::Dec(OPP.OPPHGRPNR).toInt()),
                               static_cast<long>(rv::Dec(OPP.OPPUGRPNR).toInt())};
                     GLO.TMP_ID = 0;
                     if (OPP.OPPDRAGNR == 0) OPP.OPPDRAGNR = 900;
                     GlobalResponse = OPPDRAG.table().add() == 0 ? 1 : 2;
                 }};
    long openedOn = -1;
    StandIn form{"UPDOPPDRAG", [this] { openedOn = GlobalRequest == 2 ? static_cast<long>(rv::Dec(OPP.OPPDRAGNR).toInt()) : -2; }};

    QuickAssignmentForm() {
        GLO.Beoppdrag = "&Sak";
        for (auto row :
             {std::tuple{1010L, "Fjord AS", "FJORDKYSTEN", "D1"}, std::tuple{1020L, "Havbris", "HAVBRIS", ""}})
            addRow(KUNKART, [&] {
                const auto& [number, name, sort, district] = row;
                KUN.KUNDENUMMER = number;
                KUN.KUNDENAVN = name;
                KUN.KUNDESORT = sort;
                KUN.DIS_NR = district;
                KUN.KUNANSVAR = 12;
                KUN.KUNREGNSKAPF = 12;
            });
        addRow(OPPDRAG, [] {
            OPP.OPPDRAGNR = 500;
            OPP.OPPDRKND = 1010;
        });
        addRow(Distrikt, [] {
            DIS.NR = "D1";
            DIS.NAVN = "Nord";
        });
        for (auto row : {std::tuple{1, 0, "Revisjon"}, std::tuple{2, 0, "Rådgivning"}})
            addRow(OPDHGRP, [&] {
                const auto& [main, sub, text] = row;
                HGR.HGRPNR = main;
                HGR.HGRPTEKST = text;
            });
        for (auto row : {std::tuple{1, 11, "Årsoppgjør"}, std::tuple{2, 21, "Skatt"}, std::tuple{2, 22, "Selskap"}})
            addRow(OPDUGRP, [&] {
                const auto& [main, sub, text] = row;
                UGR.HGRPNR = main;
                UGR.UGRPNR = sub;
                UGR.UGRPTEKST = text;
            });
    }
    ~QuickAssignmentForm() override {
        for (const rvlookup::IniKey* k : {&syskey::OPP_Distrikt, &syskey::OPP_DistriktReq, &syskey::OPP_Type, &syskey::OPP_TypeReq,
                                          &syskey::OPP_TypeVal, &syskey::OPP_Kategori, &syskey::OPP_KategoriReq, &syskey::OPP_HGrpNrReq,
                                          &syskey::OPP_Vis_nr, &syskey::OPP_OPP_Open, &syskey::OPP_Ansv2})
            rvlookup::writeKey(*k, "");
    }
    void run(long customer) {
        r.start([this, customer] {
            GLO.TMP_ID = customer;
            FRMOPPDRAG();
            response = GlobalResponse;
        });
    }
    Robot::WindowRef start(long customer) {
        run(customer);
        return r.window("Sak - Ny ");
    }
    static V texts(Control* list) {
        rv::RuntimeLock::Hold lock;
        V out;
        for (const rv::ui::DropRow& row : static_cast<rv::ui::DropList*>(list)->rows()) out.push_back(row.columns.at(0));
        return out;
    }
};

// Each check of OK: its message and caption, the control that gets the focus, and nothing saved.
TEST_F(QuickAssignmentForm, TheChecks) {
    struct Case {
        const char* name;
        std::vector<const rvlookup::IniKey*> on;
        std::function<void(Robot::WindowRef&)> enter;
        Told told;
        const char* focus;  // the prompt of the control, or "Angi nr" for the number entry
    };
    auto text = [](Robot::WindowRef& w) { w.type(after(w, "Beskrivelse:"), "Nytt oppdrag"); };
    auto typed = [text](const char* number) {
        return [text, number](Robot::WindowRef& w) {
            text(w);
            w.tick("Angi nr", true);
            w.type(after(w, "Angi nr"), number);
        };
    };
    const Case cases[] = {
        {"description", {}, [](Robot::WindowRef&) {}, {"Melding", "Beskrivelse Sak er ikke angitt"}, "Beskrivelse:"},
        {"sort word",
         {},
         [text](Robot::WindowRef& w) {
             text(w);
             w.type(after(w, "Sort./søk :"), "");
         },
         {"Melding", "Sort./søk er ikke angitt "},
         "Sort./søk :"},
        {"customer of Part",
         {},
         [text](Robot::WindowRef& w) {
             text(w);
             w.choose("Part");
         },
         {"Melding", "Kundenr er ikke angitt"},
         "Kunde"},
        {"number not given", {&syskey::OPP_Vis_nr}, typed(""), {"Melding", "Saknr er ikke angitt"}, "Angi nr"},
        {"number in use", {&syskey::OPP_Vis_nr}, typed("500"), {"Melding", "Saknr er allerede benyttet på|Kunde 1010.|Angi annet nr."}, "Angi nr"},
        {"main group", {&syskey::OPP_HGrpNrReq}, text, {"MELDING", "Hovedgruppe er ikke angitt!"}, "Hovedgruppe:"},
        {"district", {&syskey::OPP_Distrikt, &syskey::OPP_DistriktReq}, text, {"MELDING", "Distrikt er ikke angitt!"}, "Distrikt:"},
        {"type", {&syskey::OPP_Type, &syskey::OPP_TypeReq}, text, {"MELDING", "Type er ikke angitt!"}, "Type:"},
        {"category", {&syskey::OPP_Kategori, &syskey::OPP_KategoriReq}, text, {"MELDING", "Kategori er ikke angitt!"}, "Kategori:"},
        {"InfoEasy", {&syskey::OPP_Vis_nr}, typed("1000000"), {"Melding", "Saknr. er større enn InfoEasy kan ta imot."}, "Angi nr"},
    };
    firm([] {
        OPL.BRUKPART = "1";
        OPL.REGNSYST = "EasyRegn";
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const rvlookup::IniKey* k : c.on) rvlookup::writeKey(*k, "1");
        auto w = start(1020);
        c.enter(w);
        w.press("OK");
        EXPECT_EQ(answer(r, {button::Ok}), (std::vector<Told>{c.told}));
        r.settle();
        EXPECT_EQ(focused(w), after(w, c.focus));
        EXPECT_EQ(handed.customer, -1) << "nothing saved";
        w.press("Avbryt");
        r.settle();
        EXPECT_TRUE(r.openWindows().empty());
        for (const rvlookup::IniKey* k : c.on) rvlookup::writeKey(*k, "");
    }
}

// A required district, type or category whose entry its switch hides is not asked for; the
// defaults of the switches are taken; a typed number is handed over as typed, and 999999 passes
// with InfoEasy.
TEST_F(QuickAssignmentForm, HiddenEntriesNeverStopTheSave) {
    for (const rvlookup::IniKey* k : {&syskey::OPP_DistriktReq, &syskey::OPP_TypeReq, &syskey::OPP_KategoriReq, &syskey::OPP_Vis_nr})
        rvlookup::writeKey(*k, "1");
    rvlookup::writeKey(syskey::OPP_TypeVal, "T9");
    firm([] { OPL.REGNSYST = "EasyRegn"; });
    auto w = start(1020);
    EXPECT_FALSE(w.visible("Distrikt:"));
    EXPECT_FALSE(w.visible("Part"));
    w.type(after(w, "Beskrivelse:"), "Nytt");
    w.tick("Angi nr", true);
    w.type(after(w, "Angi nr"), "999999");
    w.press("OK");
    EXPECT_TRUE(told().empty());
    r.settle();
    EXPECT_EQ(handed.customer, 1020);
    EXPECT_EQ(handed.further, 0);
    EXPECT_EQ(handed.number, 999999);
    EXPECT_EQ(handed.sort, "HAVBRIS");
    EXPECT_EQ(handed.type, "") << "the type's default only with its switch";
    EXPECT_EQ(handed.responsible, 20);
    EXPECT_EQ(handed.second, 20);
    EXPECT_TRUE(rv::Dec(GLO.TMP_ID).isZero());
}

// Role "K" takes the given customer, its district and sort word (the first nine characters), and
// with FRMOpp_Ansv its responsibles; role "Part" takes the customer typed, with its sort word, and
// hands the given one over as the further customer. A customer closed to the user is refused.
TEST_F(QuickAssignmentForm, TheRoles) {
    firm([] { OPL.BRUKPART = "1"; });
    rvlookup::writeKey(rvlookup::empkey::FRMOpp_Ansv, "1");
    rvlookup::writeKey(syskey::OPP_Distrikt, "1");
    addRow(KUNKART, [] {
        KUN.KUNDENUMMER = 1030;
        KUN.KUNDENAVN = "Lukket AS";
        KUN.KUNDESORT = "LUKKET";
        KUN.KUNANSVAR = 12;
    });
    addRow(KunUser, [] {
        KUD.ID = 1;
        KUD.KUNDE = 1030;
        KUD.PERSON = 12;
    });
    auto w = start(1010);
    EXPECT_EQ(w.shown(after(w, "Sort./søk :")), "FJORDKYST");
    EXPECT_EQ(w.shown(after(w, "Distrikt:")), "D1");
    EXPECT_FALSE(w.visible(after(w, "Kunde")));
    w.choose("Part");
    EXPECT_TRUE(w.visible(after(w, "Kunde")));
    w.type(after(w, "Kunde"), "1030");
    EXPECT_EQ(answer(r, {button::Ok}), (std::vector<Told>{{"MERK", " Tilgang til Kunde er begrenset"}}));
    w.type(after(w, "Kunde"), "1020");
    r.settle();
    EXPECT_EQ(w.shown(after(w, "Sort./søk :")), "HAVBRIS");
    w.type(after(w, "Beskrivelse:"), "For Havbris");
    w.press("OK");
    EXPECT_TRUE(told().empty());
    r.settle();
    EXPECT_EQ(handed.customer, 1020);
    EXPECT_EQ(handed.further, 1010);
    EXPECT_EQ(handed.sort, "HAVBRIS");
    EXPECT_EQ(handed.responsible, 12);
    EXPECT_EQ(handed.district, "D1");
    rvlookup::writeKey(rvlookup::empkey::FRMOpp_Ansv, "");

    // The given customer closed to the user: told, and nothing opens.
    run(1030);
    EXPECT_EQ(answer(r, {button::Ok}), (std::vector<Told>{{"MERK", " Tilgang til Kunde er begrenset"}}));
    r.settle();
    EXPECT_TRUE(r.openWindows().empty());
}

// The switches' defaults (a district only for a customer without one), and a code that is not in its
// table opening the table's list, whose choice replaces it.
TEST_F(QuickAssignmentForm, TheDefaultsAndTheCodeLookups) {
    for (const rvlookup::IniKey* k : {&syskey::OPP_Distrikt, &syskey::OPP_Type}) rvlookup::writeKey(*k, "1");
    rvlookup::writeKey(syskey::OPP_DistriktVal, "D2");
    rvlookup::writeKey(syskey::OPP_TypeVal, "T9");
    addRow(Distrikt, [] {
        DIS.NR = "D2";
        DIS.NAVN = "Sør";
    });
    addRow(OPPTYPE, [] {
        OTY.NR = "T9";
        OTY.NAVN = "Revisjon";
    });
    int lists = 0;
    StandIn districts{"TBLDISTRIKT", [&] {
                          ++lists;
                          DIS.NR = "D1";
                          GlobalResponse = 1;
                      }};
    auto w = start(1020);
    EXPECT_EQ(trimmed(w.shown(after(w, "Distrikt:"))), "D2");
    EXPECT_EQ(trimmed(w.shown(after(w, "Type:"))), "T9");
    w.type(after(w, "Distrikt:"), "ZZ");
    r.settle();
    EXPECT_EQ(lists, 1);
    EXPECT_EQ(trimmed(w.shown(after(w, "Distrikt:"))), "D1");
    w.type(after(w, "Beskrivelse:"), "Koder");
    w.press("OK");
    EXPECT_TRUE(told().empty());
    r.settle();
    EXPECT_EQ(handed.district, "D1");
    EXPECT_EQ(handed.type, "T9");
    rvlookup::writeKey(syskey::OPP_DistriktVal, "");
    rvlookup::writeKey(syskey::OPP_TypeVal, "");
}

// A new main group empties the sub group and offers its own; the sub group picked is saved; with
// "Åpne etter opprettelse" the assignment form opens on the new assignment.
TEST_F(QuickAssignmentForm, TheGroupsAndTheAssignmentFormAfter) {
    rvlookup::writeKey(syskey::OPP_OPP_Open, "1");
    auto w = start(1010);
    Control* main = after(w, "Hovedgruppe:");
    Control* sub = after(w, "Undergruppe:");
    w.chooseRow(main, 1);
    EXPECT_EQ(texts(sub), V{"Årsoppgjør"});
    w.chooseRow(sub, 1);
    w.chooseRow(main, 2);
    EXPECT_EQ(texts(sub), (V{"Skatt", "Selskap"}));
    w.chooseRow(sub, 2);
    w.type(after(w, "Beskrivelse:"), "Grupper");
    w.press("OK");
    EXPECT_TRUE(told().empty());
    r.settle();
    EXPECT_EQ(handed.mainGroup, 2);
    EXPECT_EQ(handed.subGroup, 22);
    EXPECT_EQ(openedOn, 900);
}

// A read-only user is refused before the customer is taken.
TEST_F(QuickAssignmentForm, AReadOnlyUserIsRefused) {
    GLO.ReadOnly = 1;
    run(1010);
    EXPECT_EQ(answer(r, {button::Ok}).size(), 1u);
    r.settle();
    EXPECT_TRUE(r.openWindows().empty());
    EXPECT_EQ(rv::Dec(GLO.TMP_ID), rv::Dec(1010));
}

}  // namespace
}  // namespace rvauxiliaries::testing
