#pragma once
// The office RV-FAKT's tests run in: the frame's test office with billable persons, the firm's
// accounting system and factoring switch, and the person choice driven through its window.

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "core/frame/tests/office.h"
#include "data/integrity/tableuse.h"
#include "invoicing/records/draft_rules.h"
#include "invoicing/start/person.h"
#include "invoicing/start/start.h"
#include "invoicing/start/values.h"
#include "rvdb/dictionary.h"
#include "runtime/base/ini.h"
#include "runtime/ui/headless.h"

namespace rvfakt::testing {

using namespace rvdb;

// An employee card: active "A" or not, billable "1" or not.
inline void addPerson(long number, const std::string& name, const std::string& shortName, const char* active = "A",
                      const char* billable = "1", const std::string& title = "") {
    rvframe::testing::addRow(ANSKART, [&] {
        ANS.ANSATTNR = number;
        ANS.ANSATTNAVN = name;
        ANS.ANSKORTNVN = shortName;
        ANS.ANSAKTIV = active;
        ANS.FAKTURERBAR = billable;
        ANS.ANSATTSTILL = title;
    });
}

// The firm record's accounting system and factoring switch.
inline void setFirm(const std::string& system, const char* factor = "0") {
    rvint::TableUse use{Opplysn};
    OPL.NR = "1";
    ASSERT_EQ(Opplysn.get(OPL.Nr_Key), 0);
    OPL.REGNSYST = system;
    OPL.FACTOR = factor;
    ASSERT_EQ(Opplysn.put(), 0);
}

// What the check of the drafts' links finds broken, one text a line ("" when the drafts are sound).
inline std::string brokenLinks() {
    std::string out;
    for (const BrokenLink& b : brokenDraftLinks()) out += b.text + "\n";
    return out;
}

// The firm record's last invoice and journal numbers.
inline void lastNumbers(long invoice, long journal) {
    rvint::TableUse use{Opplysn};
    OPL.NR = "1";
    ASSERT_EQ(Opplysn.get(OPL.Nr_Key), 0);
    OPL.SISTEFAKTNR = static_cast<int32_t>(invoice);
    OPL.SISTEJOURNALNR = static_cast<int32_t>(journal);
    ASSERT_EQ(Opplysn.put(), 0);
}

// A draft's head: an invoice of `customer` (named `name`), dated and due on those days.
inline void draftHead(long draft, long customer, const std::string& name, int32_t date, int32_t due) {
    rvframe::testing::addRow(HODEKART, [&] {
        HOD.ORDRE = static_cast<int32_t>(draft);
        HOD.KUNDE = static_cast<int32_t>(customer);
        HOD.KUNDENVN = name;
        HOD.KREFAKT = "Faktura";
        HOD.DATO = rv::Dec(date);
        HOD.FORFALL = rv::Dec(due);
    });
}

// A distribution row of a draft line on account 3000.
inline void distribution(long id, long lineId, long employee, const char* amount) {
    rvframe::testing::addRow(KontLin, [&] {
        KONT.KONT_ID = rv::Dec(id);
        KONT.LIN_ID = rv::Dec(lineId);
        KONT.ANSATT = static_cast<int32_t>(employee);
        KONT.KONTO = 3000;
        KONT.BELOP = *rv::Dec::parse(amount);
    });
}

// Runs `body` on a procedure thread; the texts of the messages it shows, each answered with OK.
inline std::vector<std::string> runProcedure(const std::function<void()>& body) {
    rv::ui::Robot r;
    std::atomic<bool> ended = false;
    r.start([&] {
        body();
        ended = true;
    });
    std::vector<std::string> shown;
    while (!ended) {
        auto m = r.nextMessage();
        if (!m.ok()) break;
        shown.push_back(m.text());
        m.answer(rv::ui::button::Ok);
    }
    r.settle();
    EXPECT_TRUE(ended);
    return shown;
}

// The program's end for the next run: the AKTUSER rows gone.
inline void clearAktuser() {
    rvint::TableUse use{AKTUSER};
    AKTUSER.table().empty();
}

inline long aktuserRows() {
    rvint::TableUse use{AKTUSER};
    return AKTUSER.records();
}

class FaktOffice : public rvframe::testing::Office {
public:
    FaktOffice() {
        FAKT = {};
        distributionsOpen = 0;
        workFilesInUse = 0;
        setStartGrant({12, false, 2});
    }
    ~FaktOffice() { givePersonBack(); }
};

// Answers the person choice with "OK" on the person preselected (or `person` chosen first).
inline void acceptPerson(rv::ui::Robot& r, long person = 0) {
    auto w = r.window("Revikon Fakturering");
    if (!w.ok() && r.messagePending()) ADD_FAILURE() << "told: " << r.nextMessage().text();
    ASSERT_TRUE(w.ok());
    if (person != 0) {
        rv::ui::Control* list = w.findKind(rv::ui::ControlKind::DropList);
        ASSERT_NE(list, nullptr);
        int row = 0;
        {
            rv::RuntimeLock::Hold lock;
            const auto& rows = static_cast<rv::ui::DropList*>(list)->rows();
            for (size_t i = 0; i < rows.size(); ++i)
                if (rows[i].value == std::to_string(person)) row = static_cast<int>(i) + 1;
        }
        ASSERT_GT(row, 0) << person << " is not offered";
        w.chooseRow(list, row);
    }
    w.press("OK");
}

}  // namespace rvfakt::testing
