#pragma once
// The office the auxiliaries' tests run in: the frame's test office (data folder, system INI, firm)
// with the office's term "Kunde", employees 20 (Ola, logged in) and 12 (Kari), what the tests add
// to it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/frame/session.h"
#include "core/frame/tests/office.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/tests/stand_in.h"
#include "runtime/ui/headless.h"
#include "runtime/ui/tests/answers.h"

namespace rvauxiliaries::testing {

using namespace rvdb;

using rv::testing::StandIn;
using rv::ui::testing::answer;
using rv::ui::testing::Told;
using rvframe::testing::addRow;
using rvframe::testing::records;

class AuxiliariesOffice {
public:
    AuxiliariesOffice() {
        GlobalRequest = 0;
        GlobalResponse = 0;
        GLO.Bekunde = "&Kunde";
        GLO.LogAns = 20;
        rvframe::TILGFASTE = 1;
        for (auto [number, name] : {std::pair{20L, "Ola Hansen"}, std::pair{12L, "Kari Nordmann"}})
            addRow(ANSKART, [&] {
                ANS.ANSATTNR = number;
                ANS.ANSATTNAVN = name;
                ANS.ANSAKTIV = "A";
            });
    }
    ~AuxiliariesOffice() {
        rvframe::TILGFASTE = 0;
        GLO.ReadOnly = 0;
    }

private:
    rvframe::testing::Office office_;
};

}  // namespace rvauxiliaries::testing
