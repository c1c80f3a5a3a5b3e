#pragma once
// The office of the exchange tests: the frame's test office with a firm record set for RVEASY,
// customers, assignments and a journal's invoice lines, and a Start of the exports on a procedure
// thread with every message kept and answered.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <tuple>
#include <sstream>
#include <string>
#include <vector>

#include "core/frame/tests/office.h"
#include "core/handover/start_token.h"
#include "exchange/frame.h"
#include "exchange/values.h"
#include "invoicing/journal/journal.h"
#include "runtime/base/dates.h"
#include "runtime/base/faults.h"
#include "runtime/base/procedures.h"
#include "runtime/ui/headless.h"

namespace rvexchange::testing {

namespace fs = std::filesystem;
using namespace rvdb;
using rvframe::testing::addRow;

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Line {
    long journal, invoice, customer, assignment;
    const char* amount;
    const char* code;
    long account, department;
    const char* sent;
    const char* period = "03";
};

// An exchange program started as RV-FAKT starts it (person 12's hand-over), its window's choices
// set by `choose`, "&Start" pressed once and the clock run on while every message is answered, then
// the window closed: the messages told. `answer` gives the button for a message, or -1 to answer it
// OK and keep it among those told (every message so, without `answer`).
inline std::vector<std::string> startAndRun(Program program, const std::function<void(rv::ui::Robot::WindowRef&)>& choose,
                                            const std::function<int(const std::string&)>& answer = nullptr) {
    const ProgramDecl& d = programDecl(program);
    {
        rv::ui::Robot setUp;
        setUp.start([&] { rvhandover::handOverStart(d.section, rvhandover::StartGrant{12, false, 2}); });
        setUp.settle();
    }
    rv::ui::Robot r;
    std::atomic<bool> ended = false;
    r.start([&] {
        startProgram(program);
        ended = true;
    });
    std::vector<std::string> told;
    auto w = r.window(d.title);
    EXPECT_TRUE(w.ok()) << r.lastError();
    if (w.ok()) {
        choose(w);
        w.press("&Start");
        for (int i = 0; i < 300; ++i) {
            while (r.messagePending()) {
                auto m = r.nextMessage();
                const int button = answer ? answer(m.text()) : -1;
                if (button < 0) told.push_back(m.text());
                m.answer(button < 0 ? rv::ui::button::Ok : button);
            }
            r.advanceClock(10);
        }
        w.press(d.closeText);
    }
    r.settle();
    EXPECT_TRUE(ended);
    return told;
}

class Exchange : public ::testing::Test {
public:
    Exchange() {
        fs::create_directories("ut");
        registerProcedures();
        firm([] {
            OPL.BRUKAVD = "1";
            OPL.BRUK_DIMB = "";
            OPL.KONTOAVR = 7790;
            OPL.BEOPPDRAG = "Oppdrag";
            OPL.BEKUNDE = "Klient";
            OPL.FIRMANREASY = 12;
            OPL.EKSPORTFIL = target();
            OPL.SISTEJOURNALNR = 7;
        });
        EXCHANGE = {};
        EXCHANGE.EKSPFILNAVN = target();
        EXCHANGE.JourNr = 7;
        EXCHANGE.EASYFIRMA = 12;
        EXCHANGE.OVKUN = EXCHANGE.OVOPPDR = EXCHANGE.FAKTINFO = 1;
    }
    ~Exchange() override { rv::clearFaults(); }
    static std::string target() { return fs::absolute("ut/EXPORT01.TXT").string(); }

    // Changes the firm record (and the program's copy of it).
    template <class Set>
    void firm(Set set) {
        rvint::TableUse use{Opplysn};
        Opplysn.table().clearRecord();
        OPL.NR = "1";
        ASSERT_EQ(Opplysn.table().get(Opplysn_Fields::Nr_Key), 0);
        set();
        ASSERT_EQ(Opplysn.table().put(), 0);
        GLOP.F = OPL;
    }

    void customer(long number, const char* name, const char* category, const char* status, int tag) {
        addRow(KUNKART, [&] {
            KUN.KUNDENUMMER = number;
            KUN.KUNDENAVN = name;
            KUN.KUNKATEGORI = category;
            KUN.KUNSTATUS = status;
            KUN.KUNTAG = tag;
            KUN.KUNANSVAR = 12;
            if (number == 1001) {
                KUN.KUNDESORT = "AASBYGG";
                KUN.KUNADR1 = "Postboks 12";
                KUN.KUNPOSTNR = "1430";
                KUN.KUNPOSSTED = "Ås";
                KUN.KUNLAND = "NO";
                KUN.KUNTLF = "64 94 00 00";
                KUN.KUNDLEM = "post@aasbygg.no";
                KUN.KUNDAGLED = "Per Ås";
            }
        });
    }
    void assignment(long number, const char* shortName, const char* text, const char* status, int tag) {
        addRow(OPPDRAG, [&] {
            OPP.OPPDRAGNR = rv::Dec(number);
            OPP.OPPDRKND = 1001;
            OPP.OPPKORT = shortName;
            OPP.OPPDRAGTXT = text;
            OPP.OPPSTATUS = status;
            OPP.OPPTAG = tag;
        });
    }
    void history(const std::vector<Line>& lines) {
        for (const Line& l : lines)
            addRow(HistFakt, [&] {
                HIS.ID = ++id_;
                HIS.JOURNALNR = l.journal;
                HIS.FAKTURANR = l.invoice;
                HIS.KUNDENR = l.customer;
                HIS.OPPDRAG = rv::Dec(l.assignment);
                HIS.FAKTDATO = rv::makeDate(15, 3, 2024);
                HIS.FORFALLDATO = rv::makeDate(29, 3, 2024);
                HIS.BELOP = *rv::Dec::parse(l.amount);
                HIS.MVAKODE = l.code;
                HIS.KONTO = l.account;
                HIS.AVDELING = l.department;
                HIS.OVERFREGN = l.sent;
                HIS.REGNSKAR = "2024";
                HIS.REGNPER = l.period;
            });
    }
    // The fixture journal 7: two invoices and a credit note, VAT codes "250", "NEI" and "0", one
    // account in two periods, a line sent before, and a line of journal 8.
    void office() {
        customer(1001, "Ås Bygg AS", "A", "Vanlig", 0);
        customer(1002, "Kari Nordmann", "A", "", 1);
        customer(1003, "Passiv AS", "P", "Vanlig", 0);
        customer(1004, "Kontakt Person", "A", "Kontakt", 0);
        assignment(5001, "AASBYGG", "Årsoppgjør 2024", "A", 0);
        assignment(5002, "NORDMANN", "", "F", 0);
        assignment(5004, "SENDT", "Sendt før", "A", 1);
        history({{7, 300, 1001, 5001, "100.00", "250", 3000, 12, "Ja"},
                 {7, 301, 1001, 5001, "1000.00", "250", 3000, 12, "Nei"},
                 {7, 301, 1001, 5001, "10.30", "NEI", 3900, 12, "Nei"},
                 {7, 302, 1002, 5002, "-500.00", "0", 3000, 0, "Nei"},
                 {7, 303, 1001, 5001, "200.00", "250", 3000, 12, "Nei", "04"},
                 {8, 304, 1001, 5001, "50.00", "250", 3000, 12, "Nei"}});
    }

    // The marks as stored: tags by number, HIS.OVERFREGN by invoice and account.
    std::string marks() {
        std::string out;
        rvint::TableUse use{KUNKART, OPPDRAG, HistFakt};
        for (auto* t : {&KUNKART.table(), &OPPDRAG.table(), &HistFakt.table()}) {
            t->set(rv::storage::kRecordOrder);
            while (t->next() == 0) {
                if (t == &KUNKART.table()) out += std::to_string(KUN.KUNDENUMMER) + ":" + std::to_string(KUN.KUNTAG) + " ";
                if (t == &OPPDRAG.table()) out += OPP.OPPDRAGNR.value().toString() + ":" + std::to_string(OPP.OPPTAG) + " ";
                if (t == &HistFakt.table())
                    out += std::to_string(HIS.FAKTURANR) + "/" + std::to_string(HIS.KONTO) + ":" + HIS.OVERFREGN.clip() + " ";
            }
        }
        return out;
    }

    // `body` on a procedure thread, moving the clock while the progress windows run; every message
    // is kept and answered by `answer` (OK when none is given).
    std::vector<std::string> run(const std::function<void()>& body, const std::function<int(const std::string&)>& answer = nullptr) {
        rv::ui::Robot r;
        const rv::ui::Robot::Run done = r.runToEnd(body, answer);
        EXPECT_TRUE(done.ended);
        return done.shown;
    }
    // `body` on a procedure thread, "Avbryt" pressed in the progress window after `ticks` ticks of
    // the clock; every message is kept and answered OK.
    std::vector<std::string> cancelled(const std::function<void()>& body, int ticks) {
        rv::ui::Robot r;
        std::atomic<bool> ended = false;
        r.start([&] {
            body();
            ended = true;
        });
        for (int i = 0; i < ticks; ++i) r.advanceClock(1);
        std::vector<std::string> told;
        auto progress = r.window("Processing Records");
        EXPECT_TRUE(progress.ok());
        if (progress.ok()) progress.press("Avbryt");
        for (int i = 0; i < 1000 && !ended; ++i) {
            if (r.messagePending()) {
                auto m = r.nextMessage();
                told.push_back(m.text());
                m.answer(rv::ui::button::Ok);
            } else {
                r.advanceClock(10);
            }
        }
        r.settle();
        EXPECT_TRUE(ended);
        return told;
    }
    // The exports of RVEASY's Start.
    std::vector<std::string> exports(ExportsDone* done = nullptr, const std::function<int(const std::string&)>& answer = nullptr) {
        return run([&] {
            const ExportsDone d = runExports(programDecl(Program::Easy));
            if (done) *done = d;
        }, answer);
    }

private:
    rvframe::testing::Office office_;
    long id_ = 0;
};

// A second office inside a test, for a table of cases that each need a fresh one.
struct FreshExchange : Exchange {
    void TestBody() override {}
};

// Over random journals under `rules`: the customer postings plus the rounding posting equal the
// ledger postings with the sign reversed, whatever the rounding, VAT codes, accounts, assignments,
// departments and periods.
inline void expectBalancedPostings(const rvfakt::JournalRules& rules, unsigned seed, int rounds = 300) {
    std::mt19937 random(seed);
    const char* codes[] = {"250", "NEI", "0", "150", "JA", "125"};
    for (int round = 0; round < rounds; ++round) {
        std::vector<rvfakt::JournalLine> lines;
        const int n = 1 + static_cast<int>(random() % 12);
        for (int i = 0; i < n; ++i) {
            rvfakt::JournalLine l;
            l.journal = 7;
            l.invoice = 300 + static_cast<int32_t>(random() % 4);
            l.account = 3000 + static_cast<int32_t>(random() % 3) * 100;
            l.assignment = random() % 2;
            l.department = static_cast<int32_t>(random() % 2) + 12;
            l.period = random() % 2 ? "03" : "04";
            l.vatCode = codes[random() % 6];
            l.rate = l.vatCode == "250" || l.vatCode == "JA" ? rv::Dec(25)
                     : l.vatCode == "150"                    ? rv::Dec(15)
                     : l.vatCode == "125"                    ? *rv::Dec::parse("12.5")
                                                             : rv::Dec(0);
            l.amount = rv::Dec::fromUnits(static_cast<int64_t>(random() % 200001) - 100000, 2);
            lines.push_back(l);
        }
        std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.invoice < b.invoice; });
        rv::Dec customers, ledger;
        for (const rvfakt::Posting& p : rvfakt::customerPostings(rules, lines, round % 2 ? 7790 : 0)) customers += p.amount;
        std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) {
            return std::tie(a.period, a.account) < std::tie(b.period, b.account);
        });
        for (const rvfakt::Posting& p : rvfakt::ledgerPostings(rules, lines)) ledger += p.amount;
        EXPECT_EQ(customers + ledger, rv::Dec(0)) << "round " << round;
    }
}

}  // namespace rvexchange::testing
