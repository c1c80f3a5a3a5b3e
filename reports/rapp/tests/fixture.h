/*
 * Fills a small test office and runs the report code over it through the headless robot.
 * Constructing a RappOffice sets the start values, then writes the registers and assignments
 * through the global record buffers; its static helpers add rows or count leftover bases later.
 * basisOf and printRun each drive a robot of their own and build a basis inside a ThreadLayer. The
 * first reads the rows back, the second takes a report through progress window and preview. Both
 * select from the tables a RappOffice has filled, so one must be alive.
 */
#pragma once
// The office RAPP's tests run in: five assignments of three employees (one without a record),
// two progress statuses, groups, districts and customers, and RAPP's start values; and the
// basis built for a selection as the tests read it back.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/frame/tests/office.h"
#include "data/access/layer.h"
#include "reports/rapp/basis.h"
#include "reports/rapp/program.h"
#include "rvdb/dictionary.h"
#include "reports/rapp/run.h"
#include "runtime/base/dates.h"
#include "runtime/report/tests/printed.h"
#include "runtime/ui/headless.h"

namespace rapp::testing {

using namespace rvdb;
using rvframe::testing::addRow;

struct Job {
    long nr;
    long responsible;
    int hgrp, ugrp;
    // Zero means no date: assignment 2 has only a start date, the other four only a registration
    // date.
    int32_t registered, started;
    const char* status;
    long progress;
    const char* category;
    long customer;
    const char* district;
    int32_t archived = 0;
    const char* court = "";
    const char* text = "";
};

inline std::vector<Job> jobs() {
    using rv::makeDate;
    // Some references have no register row behind them: responsible 14 and district D2 in
    // assignment 5, customer 300 in assignment 4. The window tests add assignments 6 and 7
    // themselves and check exact totals, so a row added here changes their expected figures.
    return {
        {1, 12, 10, 2, makeDate(15, 3, 2004), 0, "A", 1, "K1", 100, "D1", 0, "1", "Tvist Berg"},
        {2, 13, 10, 3, 0, makeDate(15, 3, 2004), "P", 2, "", 100, "", 0, "", "Arv Dahl"},
        {3, 12, 0, 0, makeDate(10, 5, 2003), 0, "F", 0, "", 200, "D1", makeDate(20, 5, 2005), "", "Skifte Lie"},
        {4, 12, 11, 0, makeDate(1, 1, 2005), 0, "A", 2, "K2", 300, "", 0, "", "Kjøp Moe"},
        {5, 14, 10, 2, makeDate(1, 12, 2005), 0, "A", 0, "", 200, "D2", 0, "", "Leie Nes"},
    };
}

class RappOffice {
public:
    RappOffice() {
        Start s;
        s.BRUKERNR = 12;
        // A fixed day, so results do not follow the machine's clock.
        s.DAGENSDATO = rv::makeDate(20, 6, 2026);
        s.FIRMA = "Testkontoret AS";
        // These two words become part of window texts the tests look up, such as "Etter nr. Sak"
        // and "Antall pr. år pr. Klient".
        s.BEKUNDE = "Klient";
        s.BEOPPDRAG = "Sak";
        s.VIS_FREMDRIFT = "1";
        s.VIS_KATEGORI = "1";
        s.SYSTEMTILGANG = 1;
        setStart(s);
        employee(12, "Per Hansen", "PER", "PH");
        employee(13, "Ola Dahl", "OLA", "OD");
        status(1, "B1", "Berammet");
        status(2, "A1", "Avventer");
        addRow(OPDHGRP, [] { HGR.HGRPNR = 10; HGR.HGRPTEKST = "Tvister"; });
        addRow(OPDHGRP, [] { HGR.HGRPNR = 11; HGR.HGRPTEKST = "Kontrakter"; });
        // A sub group is stored with its main group's number; both belong to 10, and 11 has none.
        addRow(OPDUGRP, [] { UGR.HGRPNR = 10; UGR.UGRPNR = 2; UGR.UGRPTEKST = "Naboer"; });
        addRow(OPDUGRP, [] { UGR.HGRPNR = 10; UGR.UGRPNR = 3; UGR.UGRPTEKST = "Arv"; });
        addRow(Distrikt, [] { DIS.NR = "D1"; DIS.NAVN = "Nord"; });
        addRow(KUNKART, [] { KUN.KUNDENUMMER = 100; KUN.KUNDENAVN = "Berg AS"; });
        addRow(KUNKART, [] { KUN.KUNDENUMMER = 200; KUN.KUNDENAVN = "Lie og Nes"; });
        addRow(OppKat, [] { OKA.NR = "K1"; OKA.NAVN = "Privat"; });
        addRow(OppKat, [] { OKA.NR = "K2"; OKA.NAVN = "Næring"; });
        for (const Job& j : jobs()) add(j);
    }
    static void employee(long nr, const std::string& name, const std::string& sort, const std::string& init) {
        addRow(ANSKART, [&] {
            ANS.ANSATTNR = nr;
            ANS.ANSATTNAVN = name;
            ANS.ANSKORTNVN = sort;
            ANS.INIT = init;
        });
    }
    static void status(long id, const char* sort, const char* name) {
        addRow(OPPSTAT, [&] {
            OST.ID = id;
            OST.SORT = sort;
            OST.NAVN = name;
        });
    }
    static void add(const Job& j) {
        addRow(OPPDRAG, [&] {
            OPP.OPPDRAGNR = j.nr;
            OPP.OPPDRAGTXT = j.text;
            OPP.OPPANSVAR = j.responsible;
            OPP.OPPSAKBEH = 13;
            OPP.OPPHGRPNR = j.hgrp;
            OPP.OPPUGRPNR = j.ugrp;
            OPP.REGDATO = j.registered;
            OPP.OPPSTART = j.started;
            OPP.OPPSTATUS = j.status;
            OPP.OST_ID = j.progress;
            // The progress date follows the status: assignment 1 gets 1 February 2006, assignment
            // 3 with progress 0 gets none.
            OPP.OST_DATO = j.progress ? rv::makeDate(1, 2, 2006) : 0;
            OPP.OPPKAT = j.category;
            OPP.OPPDRKND = j.customer;
            OPP.DIS_NR = j.district;
            OPP.OPPUTFD = j.archived;
            OPP.KLASSE1 = j.court;
        });
    }
    // The run folders left under the bases' folder.
    static int basesLeft() {
        int n = 0;
        std::error_code ec;
        // A folder that does not exist counts as zero bases, not as an error.
        if (std::filesystem::is_directory(basisParent(), ec))
            for (const auto& e : std::filesystem::directory_iterator(basisParent(), ec))
                if (e.path().filename().string().rfind("run-", 0) == 0) ++n;
        return n;
    }

private:
    rvframe::testing::Office office_;
};

// The basis of `s` as the builder leaves it: its rows in id order.
inline std::vector<HJPOpp1_Record> basisOf(const Selection& s, BasisPtr* kept = nullptr) {
    std::vector<HJPOpp1_Record> rows;
    rv::ui::Robot r;
    r.start([&] {
        ThreadLayer layer;
        BasisPtr basis = DannRappGrunnlag(s);
        // The result is then empty, as for a selection without matches; `kept`, left untouched
        // here, lets a caller tell the two apart.
        if (!basis) return;
        if (kept) *kept = basis;
        BasisUse use(basis);
        rvaccess::FileManager& fm = *rvaccess::fileManager(HJPOpp1);
        fm.open();
        fm.set(HJPO1.HJPO1_IDKey);
        while (fm.next() == 0) rows.push_back(HJPO1);
        fm.close();
        EXPECT_EQ(basis->records, static_cast<int64_t>(rows.size()));
    });
    // The started body fills `rows` by reference and must be done before they are returned.
    r.settle();
    return rows;
}

// A report of a letter over `s` to its preview, printed there; false when no preview came.
// A report of a letter over `s` to its preview, printed there; false when no preview came.
inline bool printRun(rv::report::testing::Printed& printed, void (*run)(char, const RunStart&), char letter, const Selection& s) {
    rv::ui::Robot r;
    r.start([&] {
        ThreadLayer layer;
        BasisPtr basis = DannRappGrunnlag(s);
        // A failed assert leaves only this lambda; printRun itself then returns false because no
        // progress window comes.
        ASSERT_NE(basis, nullptr);
        run(letter, {s, basis});
    });
    auto progress = r.window("Danner rapport", std::chrono::milliseconds(500));
    if (!progress.ok()) return false;
    // Moves the robot's clock on instead of waiting in real time for the preview.
    r.advanceClock(100000);
    auto preview = r.window("Forhåndsvisning", std::chrono::milliseconds(1000));
    if (!preview.ok()) return false;
    preview.press("Skriv ut");  // printed, the preview closes
    r.settle();
    return printed.jobs() > 0;
}

}  // namespace rapp::testing
