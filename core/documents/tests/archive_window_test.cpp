// The experience archive's criteria window through the robot: the window's defaults and the
// persons kept between openings, both searches handing their results to the result lists on the
// window's thread, level 1, the controls the office's settings hide, typed values not in their
// lists, the subgroups following the main group, the calendar.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/documents/archive_search.h"
#include "core/documents/documents.h"
#include "core/documents/tests/documents_office.h"
#include "core/lookups/ini_keys.h"
#include "runtime/base/dates.h"
#include "runtime/base/picture.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/base/procedures.h"

namespace rvdocuments::testing {
namespace {

using V = std::vector<std::string>;
constexpr int32_t kToday = 80400;
namespace syskey = rvlookup::syskey;

// Kari (12, role K) and Per (14, role I); customer 100; assignments 1001 (group 1/2) and 1002
// (group 2/1); documents 1 (a year and a day old), 2 and 3 (today, 3 with a missing file); the
// groups 1 "Skatt" (subgroups 1/1 "Selvangivelse", 1/2 "Klage") and 2 "Arv" (2/1 "Skifte").
class WindowOffice : public DocumentsOffice {
public:
    WindowOffice() {
        employee(12, "Kari Nordmann", true, [] { ANS.ANSKORTNVN = "KN", ANS.ANSVROLLE = "K"; });
        employee(14, "Per Hansen", true, [] { ANS.ANSKORTNVN = "PH", ANS.ANSVROLLE = "I"; });
        fjord({}, [] { OPP.OPPDRAGNR = rv::Dec(1001), OPP.OPPHGRPNR = rv::Dec(1), OPP.OPPUGRPNR = rv::Dec(2); });
        add(OPPDRAG, [] { OPP.OPPDRAGNR = rv::Dec(1002), OPP.OPPDRKND = 100, OPP.OPPDRAGTXT = "Skifte", OPP.OPPHGRPNR = rv::Dec(2), OPP.OPPUGRPNR = rv::Dec(1); });
        add(OPDHGRP, [] { HGR.HGRPNR = rv::Dec(1), HGR.HGRPTEKST = "Skatt"; });
        add(OPDHGRP, [] { HGR.HGRPNR = rv::Dec(2), HGR.HGRPTEKST = "Arv"; });
        add(OPDUGRP, [] { UGR.HGRPNR = rv::Dec(1), UGR.UGRPNR = rv::Dec(1), UGR.UGRPTEKST = "Selvangivelse"; });
        add(OPDUGRP, [] { UGR.HGRPNR = rv::Dec(1), UGR.UGRPNR = rv::Dec(2), UGR.UGRPTEKST = "Klage"; });
        add(OPDUGRP, [] { UGR.HGRPNR = rv::Dec(2), UGR.UGRPNR = rv::Dec(1), UGR.UGRPTEKST = "Skifte"; });
        add(Stikart, [] { STK.STIKKORD = "SKATT"; });
        doc(1, kToday - 366, 1001, "Gammel avtale", "");
        doc(2, kToday - 365, 1001, "Avtale", "");
        doc(3, kToday, 1002, "Brev", path("borte.docx"));
        rv::registerProcedure("ERFA_DOKUMENT2", [this] { listed.push_back(hits(TMP_DOK)); });
        rv::registerProcedure("ERFA_OPPDRAG2", [this] { listed.push_back(hits(TMP_OPP)); });
        rv::registerProcedure("CALENDAR", [] { GLO.RetVal = kToday - 10; });
        rv::registerProcedure("UPDDOK", [] {});
        rv::registerProcedure("SET_DOKOPEN", [this] { ++opened; });
    }
    void doc(long counter, long date, long assignment, const char* text, const std::string& file) {
        add(DOKFIL, [&] {
            DOK.TELLER = rv::Dec(counter), DOK.DATO = rv::Dec(date), DOK.ANSATT = 12, DOK.KUNDE = 100;
            DOK.OPPDRAG = rv::Dec(assignment), DOK.BESKRIVELSE = text, DOK.FILNAVN = file;
        });
    }
    // The numbers in a result table, by its key.
    static std::string hits(const rv::storage::TableRef& t) {
        std::string out;
        rvint::TableUse use{t};
        t.table().set(0);
        while (t.table().next() == 0) out += (out.empty() ? "" : " ") + rv::Dec(&t.def() == &TMP_DOK.def() ? rv::Dec(TDOK.TELLER) : rv::Dec(TOPP.OPPDRAGNR)).toString();
        return out;
    }
    std::vector<std::string> listed;
    int opened = 0;
};

rv::ui::Control* combo(const Robot::WindowRef& w, int nth) { return w.findKind(ControlKind::Combo, nth); }
rv::ui::Control* drop(const Robot::WindowRef& w, int nth) { return w.findKind(ControlKind::DropList, nth); }
rv::ui::Control* entry(const Robot::WindowRef& w, int nth) { return w.findKind(ControlKind::Entry, nth); }
rv::ui::Control* button(const Robot::WindowRef& w, int nth) { return w.findKind(ControlKind::Button, nth); }
// The combos: 1 KANAVN, 2 customer keyword, 3 type, 4 trade, 5 category, 6 ANAVN, 7 assignment
// keyword, 8 document keyword, 9 archive code; drop lists: 1 main group, 2 subgroup, 3 DOKANSVNAVN;
// buttons 5 and 9 "Start søk", 7 and 8 the calendars.

void runOut(Robot& r, const std::string& until) {
    for (int i = 0; i < 400; ++i) {
        const V open = r.openWindows();
        if (!open.empty() && open.back() == until) break;
        r.advanceClock(1);
    }
    r.settle();
}

TEST(ArchiveWindow, DefaultsAPersonKeptAndBothSearches) {
    WindowOffice office;
    const rv::FixedNow now{kToday, 0};
    Robot r;
    r.start(TBLOPPDRAG_ERFA);
    Robot::WindowRef w = r.window("Erfaringsarkiv");
    EXPECT_EQ(w.shown(entry(w, 5)), rv::format(rv::Dec(kToday - 365), "@d6.B"));
    EXPECT_EQ(w.shown(entry(w, 6)), rv::format(rv::Dec(kToday), "@d6.B"));
    EXPECT_EQ(w.shown(combo(w, 1)), "Kari Nordmann");  // the first entry; Per is not responsible
    EXPECT_FALSE(w.enabled(combo(w, 1)));
    EXPECT_EQ(w.shown(drop(w, 3)), "Kari Nordmann");
    w.press(button(w, 9));
    runOut(r, "Erfaringsarkiv");
    w.press(button(w, 5));
    runOut(r, "Erfaringsarkiv");
    EXPECT_EQ(office.listed, (V{"2 3", "1001 1002"}));
    // "En" and Per for the documents: the person is kept for the next opening, the option is not.
    rv::ui::Control* documentOption = w.findKind(ControlKind::Option, 3);
    w.choose(documentOption, "En");
    EXPECT_TRUE(w.enabled(drop(w, 3)));
    w.chooseRow(drop(w, 3), 2);
    w.close();
    r.settle();
    r.start(TBLOPPDRAG_ERFA);
    w = r.window("Erfaringsarkiv");
    EXPECT_EQ(w.shown(drop(w, 3)), "Per Hansen");
    EXPECT_EQ(w.shown(w.findKind(ControlKind::Option, 3)), "Alle");
    EXPECT_FALSE(w.enabled(drop(w, 3)));
    w.close();
    r.settle();
}

rv::ui::Control* focused(const Robot::WindowRef& w) {
    rv::RuntimeLock::Hold lock;
    return w.get()->focus();
}

TEST(ArchiveWindow, LevelOneHiddenControlsTypedValuesSubgroupsAndTheCalendar) {
    WindowOffice office;
    const rv::FixedNow now{kToday, 0};
    rvlookup::writeKey(syskey::KUN_Bransje, "1");
    rvlookup::writeKey(syskey::KUN_Type, "0");
    rvframe::LOGNIVA = 1;
    GLO.LogAns = 14;
    Robot r;
    r.start(TBLOPPDRAG_ERFA);
    Robot::WindowRef w = r.window("Erfaringsarkiv");
    // Level 1: the persons are the user, the options locked.
    EXPECT_FALSE(w.enabled(w.find("Ansvarlig")));
    EXPECT_EQ(w.shown(drop(w, 3)), "Per Hansen");
    // The trade is on; type, category and free fields are hidden (a missing key hides), their
    // clear buttons not.
    EXPECT_TRUE(w.visible(combo(w, 4)));
    EXPECT_FALSE(w.visible(combo(w, 3)));
    EXPECT_FALSE(w.visible(combo(w, 5)));
    EXPECT_FALSE(w.visible(entry(w, 3)));
    EXPECT_TRUE(w.visible(button(w, 1)));
    // A keyword not in the register sends the focus back.
    w.focus(entry(w, 1));
    w.type(combo(w, 7), "SKAT");
    EXPECT_EQ(focused(w), combo(w, 7));
    w.type(combo(w, 7), "");  // no keyword: the search below takes every assignment
    // Without a main group only the subgroups of group 0 (none); the group's own after a choice.
    EXPECT_TRUE(drop(w, 2)->kind() == ControlKind::DropList);
    {
        rv::RuntimeLock::Hold lock;
        EXPECT_EQ(static_cast<rv::ui::DropList*>(drop(w, 2))->rows().size(), 0u);
    }
    w.chooseRow(drop(w, 1), 1);
    {
        rv::RuntimeLock::Hold lock;
        EXPECT_EQ(static_cast<rv::ui::DropList*>(drop(w, 2))->rows().size(), 2u);
    }
    w.chooseRow(drop(w, 2), 2);
    EXPECT_EQ(w.shown(drop(w, 2)), "Klage");
    w.chooseRow(drop(w, 1), 2);
    EXPECT_EQ(w.shown(drop(w, 2)), "");
    // The calendar's date becomes the bound; the search then takes it.
    w.press(button(w, 7));
    EXPECT_EQ(w.shown(entry(w, 5)), rv::format(rv::Dec(kToday - 10), "@d6.B"));
    w.press(button(w, 9));
    runOut(r, "Erfaringsarkiv");
    EXPECT_EQ(office.listed, (V{"3"}));
    w.close();
    r.settle();
    rvframe::LOGNIVA = 2;
    GLO.LogAns = 12;
}

}  // namespace
}  // namespace rvdocuments::testing
