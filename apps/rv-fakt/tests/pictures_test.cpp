// One time line and one draft line along the road of a new user, each amount and date through the
// picture its field declares: typed into an entry and shown back, in the list cells of RV-TIME and
// of the assignment, in the printed day list and invoice, and in the line of the invoice basis
// export. Every row is the value as rv::format writes it with that picture, whatever the place.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/assignments/register.h"
#include "core/frame/session.h"
#include "data/integrity/by_name.h"
#include "invoicing/drafts/draft_browse.h"
#include "invoicing/drafts/line_form.h"
#include "invoicing/print/print_run.h"
#include "invoicing/records/work_tables.h"
#include "invoicing/register.h"
#include "invoicing/start/values.h"
#include "invoicing/tests/fakt_office.h"
#include "runtime/base/picture.h"
#include "runtime/report/printer.h"
#include "runtime/report/qt_app.h"
#include "time/export.h"
#include "time/tests/entry_office.h"

namespace {

using namespace rvdb;
using namespace rvtime::testing;
using rv::Dec;
using rvtime::TIME;

// A place where a value is seen: its window, report or export, and the field there.
enum class Seen { Cell, Entry, Report, Export };

struct Case {
    Seen seen;
    const char* where;    // the window, report or export and its field
    const char* picture;  // the picture the field's declaration names
    const char* value;    // the value (a date as day.month.year)
};

Dec valueOf(const char* v) {
    const std::string s = v;
    if (std::count(s.begin(), s.end(), '.') == 2) return Dec(rv::makeDate(std::stoi(s), std::stoi(s.substr(3)), std::stoi(s.substr(6))));
    return dec(v);
}

std::string pictured(const Case& c) { return trimmed(rv::format(valueOf(c.value), c.picture)); }

// 7,5 hours at 890,00 on 18.03.2026 (6675,00), typed in the time entry; a draft line of 2 × 1450,00
// (2900,00) of draft 1 dated 18.03.2026.
const Case kCases[] = {
    {Seen::Entry, "Ajourhold av timer · Dato", "@d17", "18.03.2026"},
    {Seen::Entry, "Ajourhold av timer · Timer", "@N_10`2", "7.5"},
    {Seen::Entry, "Ajourhold av timer · Sats", "@N_10`2", "890"},
    {Seen::Entry, "Ajourhold av timer · Beløp", "@N_13`2", "6675"},
    {Seen::Entry, "Tekstlinje · Sats:", "@n-12`2", "1450"},
    {Seen::Entry, "Tekstlinje · Beløp:", "@n-15`2", "2900"},
    {Seen::Cell, "Timer pr dag · Dato", "@d17", "18.03.2026"},
    {Seen::Cell, "Timer pr dag · Timer", "@N-10`2", "7.5"},
    {Seen::Cell, "Timer pr dag · Sats", "@N-10`2", "890"},
    {Seen::Cell, "Timer pr dag · Beløp", "@n-15`2", "6675"},
    {Seen::Cell, "Timer pr periode · Sats", "@n8`2", "890"},
    {Seen::Cell, "Timer pr periode · Beløp", "@n-15`2", "6675"},
    {Seen::Cell, "Timer/Utlegg · Dato", "@d6", "18.03.2026"},
    {Seen::Cell, "Timer/Utlegg · Antall", "@n_9.2", "7.5"},
    {Seen::Cell, "Timer/Utlegg · Beløp", "@n_10.2", "6675"},
    {Seen::Cell, "Registrerte fakturakladder · Dato", "@d6", "18.03.2026"},
    {Seen::Cell, "Ajourhold fakturakladd · Antall", "@n-12`2", "2"},
    {Seen::Cell, "Ajourhold fakturakladd · Beløp", "@n-15`2", "2900"},
    {Seen::Report, "Timeliste · dato", "@d6", "18.03.2026"},
    {Seen::Report, "Timeliste · timer", "@n10.2", "7.5"},
    {Seen::Report, "Timeliste · beløp", "@n-14.2", "6675"},
    {Seen::Report, "Faktura · Dato", "@D17", "18.03.2026"},
    {Seen::Report, "Faktura · sats", "@N-15.`2B", "1450"},
    {Seen::Report, "Faktura · beløp", "@N-15.`2B", "2900"},
    {Seen::Export, "Fakturagrunnlag · dato", "d12", "18.03.2026"},
    {Seen::Export, "Fakturagrunnlag · timer", "N_8`2", "7.5"},
    {Seen::Export, "Fakturagrunnlag · sats", "N_9`2", "890"},
    {Seen::Export, "Fakturagrunnlag · beløp", "N_14`2", "6675"},
};

class Pictures : public ::testing::Test {
protected:
    Pictures() {
        EXPECT_TRUE(rv::report::ensureQtApplication());
        rv::report::setPrintService(&printer);
        rvassignments::registerProcedures();
        rvfakt::registerProcedures();
        GLO.Bekunde = "Kunde";
        GLO.Beoppdrag = "Oppdrag";
        rvfakt::nameWorkTables("12");
        rvfakt::FAKT.FaktPersonNr = "12";
        GLOP.F.BLANKETTTYPE = "Uten fortrykk";
        const int32_t day = rv::makeDate(18, 3, 2026);
        rvfakt::testing::draftHead(1, 1010, "Fjellbakken AS", day, day + 14);
        rvframe::testing::addRow(LINJEKAR, [] {
            LIN.LIN_ID = 1;
            LIN.ORDRE = 1;
            LIN.KUNDE = 1010;
            LIN.BESKRIVELSE = "Regnskap";
            LIN.MVA = "Nei";
            LIN.LINTYPE = "V";
        });
        TIME.GLO_DATO = day;
    }
    ~Pictures() override { rv::report::setPrintService(nullptr); }

    static std::string texts(const std::vector<std::string>& page) {
        std::string all;
        for (const std::string& t : page) all += "[" + trimmed(t) + "]";
        return all;
    }
    // The first row's cells of the first list of the window, without the blanks a picture pads with.
    static std::vector<std::string> firstRow(Robot::WindowRef& w) {
        std::vector<std::string> row;
        auto* list = static_cast<rv::ui::List*>(w.findKind(ControlKind::List, 1));
        if (!list) return row;
        rv::RuntimeLock::Hold lock;
        if (!list->rows().empty())
            for (const std::string& cell : list->rows()[0].cells) row.push_back(trimmed(cell));
        return row;
    }
    static void closeAll(Robot& r) {
        for (auto open = r.openWindows(); !open.empty(); open = r.openWindows()) r.window(open.back()).close();
        r.settle();
    }

    TimeOffice office;
    rv::report::RecordingPrintService printer;
    std::map<std::string, std::string> seen;  // what each case's place shows
    std::string pages;                        // the printed pages' texts
};

TEST_F(Pictures, EveryPlaceShowsTheValueAsItsPictureWritesIt) {
    Robot r;
    // The time entry: each value typed as its picture shows it, shown back as typed, and saved.
    std::atomic<int> response{0};
    TIME.GLO_Modus = 1;
    startForm(r, rvtime::TIMEREGISTRERING, response, 1);
    {
        auto f = r.window("Ny post");
        ASSERT_TRUE(f.ok()) << r.lastError();
        f.type("Kunde", "1010").type("Oppdrag", "1001").type("Aktivitet", "20");
        for (const Case& c : kCases)
            if (c.seen == Seen::Entry && std::string(c.where).starts_with("Ajourhold av timer")) {
                const std::string field = std::string(c.where).substr(std::string(c.where).find("· ") + 3);
                if (field != "Beløp") f.type(field.c_str(), pictured(c));
                seen[c.where] = trimmed(f.shown(field.c_str()));
            }
        f.press("OK");
        expectMessage(r, "Angitt sats avviker fra sats angitt på aktivitet (950,00).");
        r.settle();
    }
    ASSERT_EQ(response, 1);
    const auto lines = TimeOffice::lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].date, rv::makeDate(18, 3, 2026)) << "the date typed as shown";
    EXPECT_EQ(lines[0].hours, dec("7.5")) << "the hours typed as shown";
    EXPECT_EQ(lines[0].rate, dec("890")) << "the rate typed as shown";
    EXPECT_EQ(lines[0].amount, dec("6675"));

    // The draft line's rate and quantity typed in the line form, as "@n-12.2" shows them.
    r.start([] {
        rvint::TableUse use{LINJEKAR};
        LIN.LIN_ID = 1;
        LINJEKAR.get(LINJEKAR_Fields::KEY_ID);
        rvfakt::FAKT.FaktType = "F";
        GlobalRequest = 2;
        rvfakt::UPDLINJER();
    });
    {
        auto f = r.window("Endrer en tekstlinje....");
        ASSERT_TRUE(f.ok()) << r.lastError();
        f.type("Antall:", "2,00").type("Sats:", pictured(kCases[4]));
        f.press(rvframe::testing::byTip(f, "Kalkulerer ant * sats * rab på nytt"));
        seen[kCases[4].where] = trimmed(f.shown("Sats:"));
        seen[kCases[5].where] = trimmed(f.shown("Beløp:"));
        f.press("OK");
        r.settle();
    }

    // The lists.
    auto cellsOf = [&](const std::string& place, const char* title, const std::map<std::string, size_t>& columns) {
        auto w = r.window(title);
        ASSERT_TRUE(w.ok()) << title << ": " << r.lastError();
        const std::vector<std::string> row = firstRow(w);
        for (const auto& [name, col] : columns) seen[place + " · " + name] = col < row.size() ? row[col] : "-";
    };
    r.start(rvtime::TBLTIMERDAG);
    cellsOf("Timer pr dag", "Timer pr dag", {{"Dato", 0}, {"Timer", 6}, {"Sats", 8}, {"Beløp", 9}});
    {
        // The day's print-out, from the list.
        auto w = r.window("Timer pr dag");
        w.press("Skriv");
        ASSERT_TRUE(r.window("Genererer rapport").ok());
        for (int i = 0; i < 50; ++i) r.advanceClock(1);
        auto preview = r.window("Forhåndsvisning");
        ASSERT_TRUE(preview.ok()) << r.lastError();
        preview.press("Skriv ut");
        r.settle();
        ASSERT_FALSE(printer.jobs().empty());
        pages += texts(printer.jobs().back().pages.at(0));
    }
    closeAll(r);
    r.start(rvtime::TBLTIMERPERIODE);
    cellsOf("Timer pr periode", "Timer pr periode", {{"Sats", 8}, {"Beløp", 9}});
    closeAll(r);
    r.start([] {
        rvframe::GLO_Oppdrag = Dec(1001);
        rvframe::GLO_Kunde = 1010;
        rvframe::TRA_TYPE = "T";
        rvint::callByName("TBLOPPDRAG_TIMER");
    });
    cellsOf("Timer/Utlegg", "Timer/Utlegg Fjellbakken AS / Løpende regnskap", {{"Dato", 2}, {"Antall", 5}, {"Beløp", 8}});
    closeAll(r);
    r.start(rvfakt::TBL_FAKT);
    cellsOf("Registrerte fakturakladder", "Registrerte fakturakladder", {{"Dato", 2}});
    {
        auto w = r.window("Registrerte fakturakladder");
        w.press("Åpne");
        cellsOf("Ajourhold fakturakladd", "Endrer en kladd", {{"Antall", 3}, {"Beløp", 4}});
    }
    closeAll(r);

    // The invoice as the proof print lays it out.
    const rvfakt::print::PrintResult invoice = rvfakt::print::layOutInvoices({});
    ASSERT_EQ(invoice.document.pages.size(), 1u) << invoice.error;
    pages += texts(invoice.document.pages[0].texts());

    // The invoice basis export's line of the time line.
    {
        rvint::TableUse use{TRAKART};
        TRA.ID = 1;
        ASSERT_EQ(TRAKART.get(TRAKART_Fields::KEY_ID), 0);
        const std::string line = rvtime::basisLine();
        std::vector<std::string> fields;
        for (size_t at = 0;; ++at) {
            const size_t next = line.find(';', at);
            fields.push_back(line.substr(at, next - at));
            if (next == std::string::npos) break;
            at = next;
        }
        const std::pair<const char*, size_t> exported[] = {{"dato", 2}, {"timer", 8}, {"sats", 9}, {"beløp", 10}};
        for (const auto& [name, index] : exported) seen[std::string("Fakturagrunnlag · ") + name] = fields.at(index);
    }

    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.where) + " " + c.picture);
        const std::string expected = pictured(c);
        if (c.seen == Seen::Report) EXPECT_NE(pages.find("[" + expected + "]"), std::string::npos) << expected << "\n" << pages;
        else EXPECT_EQ(seen[c.where], expected);
    }
    // The draft's figures as the office's other windows and its invoice show them.
    EXPECT_EQ(seen["Tekstlinje · Sats:"], "1.450,00");
    EXPECT_EQ(seen["Ajourhold fakturakladd · Beløp"], "2.900,00");
    EXPECT_EQ(seen["Ajourhold fakturakladd · Antall"], "2,00");
}

}  // namespace
