#pragma once
// The office of the transfer tests: customers, assignments and invoice lines from small tables,
// the marks as stored, and a Start run on a procedure thread with every message kept and answered.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "invoicing/tests/fakt_office.h"
#include "invoicing/transfer/transfer.h"
#include "runtime/base/dates.h"
#include "runtime/base/faults.h"
#include "runtime/base/procedures.h"
#include "runtime/storage/exportunit.h"
#include "runtime/storage/table.h"

namespace rvfakt::testing {

namespace fs = std::filesystem;
using namespace rvdb;
using rv::storage::ExportRun;
using rvframe::testing::addRow;

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}
inline void writeFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
inline std::string golden(const char* name) { return readFile(std::string(FACTORING_TEST_DATA) + "/" + name); }

struct Customer {
    long number;
    const char* name;
    const char* status;
    int tag;
    const char* company = "";
    const char* person = "";
};
struct Assignment {
    int64_t number;  // wider than an assignment number holds
    long customer;
    const char* text;
    int tag;
    long responsible, handler;
    long frame1, frame2;
};
struct Line {
    long journal, invoice, customer;
    long assignment, item;
    const char* amount;
    const char* code;
    long account;
    const char* sent;
    const char* period = "03";
    const char* year = "2024";
};

class Transfer : public ::testing::Test {
public:
    Transfer() {
        fs::create_directories("ut");
        TRANSFER = {};
        TRANSFER.FILNAVN = target();
        TRANSFER.JOURNR = 7;
        TRANSFER.OVERFBER = 1;
        GLO.Bekunde = "Klient";
        GLO.Beoppdrag = "Sak";
        for (const NamedStep& s : transferSteps()) rv::registerProcedure(s.name, s.step);
    }
    ~Transfer() override {
        rv::clearFaults();
        for (const NamedStep& s : transferSteps()) rv::unregisterProcedure(s.name);
    }
    static std::string target() { return fs::absolute("ut/standard.txt").string(); }

    void customers(const std::vector<Customer>& list) {
        for (const Customer& c : list)
            addRow(KUNKART, [&] {
                KUN.KUNDENUMMER = c.number;
                KUN.KUNDENAVN = c.name;
                KUN.KUNSTATUS = c.status;
                KUN.KUNTAG = c.tag;
                KUN.KUNFORETAK = c.company;
                KUN.KUNPERSNR = c.person;
                if (c.number == 1001) {
                    KUN.KUNADR1 = "Postboks 12";
                    KUN.KUNTLF = "64 94 00 00";
                    KUN.KUNDESORT = "AASBYGG";
                    KUN.KUNANSVAR = 12;
                    KUN.KUNFDAGER = 14;
                    KUN.KUNPOSTNR = "1430";
                    KUN.KUNPOSSTED = "Ås";
                    KUN.KUNDLEM = "post@aasbygg.no";
                    KUN.KUNLAND = "NO";
                    KUN.KUNKATEGORI = "A";
                }
            });
    }
    void assignments(const std::vector<Assignment>& list) {
        for (const Assignment& a : list)
            addRow(OPPDRAG, [&] {
                OPP.OPPDRAGNR = rv::Dec(a.number);
                OPP.OPPDRKND = a.customer;
                OPP.OPPDRAGTXT = a.text;
                OPP.OPPTAG = a.tag;
                OPP.OPPANSVAR = a.responsible;
                OPP.OPPSAKBEH = a.handler;
                OPP.OPPRAM1 = a.frame1;
                OPP.OPPRAM2 = a.frame2;
                OPP.OPPSTATUS = "A";
            });
    }
    void history(const std::vector<Line>& lines) {
        for (const Line& l : lines)
            addRow(HistFakt, [&] {
                HIS.ID = ++id_;
                HIS.JOURNALNR = l.journal;
                HIS.FAKTURANR = l.invoice;
                HIS.KUNDENR = l.customer;
                HIS.OPPDRAG = l.assignment;
                HIS.VARENR = l.item;
                HIS.FAKTDATO = rv::makeDate(15, 3, 2024);
                HIS.FORFALLDATO = rv::makeDate(29, 3, 2024);
                HIS.BELOP = *rv::Dec::parse(l.amount);
                HIS.MVAKODE = l.code;
                HIS.KONTO = l.account;
                HIS.OVERFREGN = l.sent;
                HIS.AVDELING = l.journal == 7 && l.invoice == 301 ? 12 : 0;
                HIS.REGNPER = l.period;
                HIS.REGNSKAR = l.year;
            });
    }
    // The office of the golden files: tags 0, 1 and 2, a contact customer, an assignment whose
    // customer is gone, a credit note, VAT codes "250", "NEI" and "0", a journal whose first line
    // went before.
    void office() {
        customers({{1001, "Ås Bygg AS", "Vanlig", 0, "987654321"},
                   {1002, "Kari Nordmann", "", 2, "", "01017012345"},
                   {1003, "Kontakt Person", "Kontakt", 0},
                   {1004, "Sendt Før AS", "Vanlig", 1}});
        assignments({{5001, 1001, "Årsoppgjør 2024", 0, 12, 7, 15000, 0},
                     {5002, 1002, "Skattemelding", 2, 12, 0, 0, 2500},
                     {5003, 1003, "Kontaktsak", 0, 12, 0, 0, 0},
                     {5004, 1004, "Sendt sak", 1, 12, 0, 0, 0},
                     {5005, 9999, "Uten kunde", 0, 3, 0, 0, 0}});
        history({{7, 300, 1001, 5001, 10, "100.00", "250", 3000, "Ja"},
                 {7, 301, 1001, 5001, 10, "1234.50", "250", 3000, "Nei"},
                 {7, 301, 1001, 5001, 11, "0.40", "NEI", 0, "Nei"},
                 {7, 302, 1002, 5002, 10, "-500.00", "0", 3000, "Nei"},
                 {8, 303, 1001, 5001, 10, "50.00", "250", 3000, "Nei"}});
    }

    // The marks as stored: tags by number, HIS:OVERFREGN by invoice and item.
    std::string marks() {
        std::string out;
        rvint::TableUse use{KUNKART, OPPDRAG, HistFakt};
        for (auto* t : {&KUNKART.table(), &OPPDRAG.table(), &HistFakt.table()}) {
            t->set(rv::storage::kRecordOrder);
            while (t->next() == 0) {
                if (t == &KUNKART.table()) out += std::to_string(KUN.KUNDENUMMER) + ":" + std::to_string(KUN.KUNTAG) + " ";
                if (t == &OPPDRAG.table()) out += OPP.OPPDRAGNR.value().toString() + ":" + std::to_string(OPP.OPPTAG) + " ";
                if (t == &HistFakt.table())
                    out += std::to_string(HIS.FAKTURANR) + "/" + HIS.VARENR.value().toString() + ":" + HIS.OVERFREGN.clip() + " ";
            }
        }
        return out;
    }

    // The accounting system whose Start start() runs.
    std::string system = "Standard";

    // Runs the Start of `system` on a procedure thread, moving the clock while the progress windows
    // run; every message is kept and answered by `answer` (OK when none is given).
    std::vector<std::string> start(const std::function<int(const std::string&)>& answer = nullptr,
                                   ExportRun::Outcome* outcome = nullptr) {
        rv::ui::Robot r;
        ExportRun::Outcome got = ExportRun::Nothing;
        const rv::ui::Robot::Run done = r.runToEnd([&] { got = runTransfer(*transferFormat(system)); }, answer);
        EXPECT_TRUE(done.ended);
        const std::vector<std::string>& shown = done.shown;
        if (outcome) *outcome = got;
        return shown;
    }

private:
    rvfakt::testing::FaktOffice office_;
    long id_ = 0;
};

// A second office inside a test, for a table of cases that each need a fresh one.
struct FreshOffice : Transfer {
    void TestBody() override {}
};


}  // namespace rvfakt::testing
