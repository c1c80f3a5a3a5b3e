// One KID per invoice: for every accounting system the KID the printed giro carries and the KID its
// export sends to the accounting system, for the same invoice of the same customer, side by side:
// equal wherever the system has a KID, also for totals of 0.50-0.99 that the rounding to whole
// kroner makes payable, and none on either side where nothing is to be paid.

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "invoicing/print/print_run.h"
#include "invoicing/records/work_tables.h"
#include "invoicing/tests/transfer_office.h"

namespace rvfakt {
namespace {

using namespace rvfakt::testing;
using rv::Dec;

std::string trimmed(std::string s) {
    s.erase(0, s.find_first_not_of(" \""));
    s.erase(s.find_last_not_of(" \"\r") + 1);
    return s;
}

// Field `index` of a line separated by `separator`.
std::string field(const std::string& line, char separator, size_t index) {
    std::vector<std::string> fields;
    std::stringstream in(line);
    for (std::string f; std::getline(in, f, separator);) fields.push_back(f);
    return index < fields.size() ? trimmed(fields[index]) : std::string("(no field)");
}

// The KID of the file's first customer posting, as each layout places it.
using KidField = std::function<std::string(const std::string& file)>;
KidField firstLineField(char separator, size_t index, const char* prefix = "") {
    return [=](const std::string& file) {
        std::stringstream in(file);
        for (std::string line; std::getline(in, line);)
            if (line.rfind(prefix, 0) == 0) return field(line, separator, index);
        return std::string("(no posting)");
    };
}
KidField fixedField(size_t from, size_t width) {
    return [=](const std::string& file) {
        std::stringstream in(file);
        for (std::string line; std::getline(in, line);)
            if (line.rfind("3", 0) == 0) return trimmed(line.substr(from, width));
        return std::string("(no posting)");
    };
}

// The office of one case: the invoicing person with work tables, customer 45, the firm's
// accounting system, rounding account and SG factoring.
struct KidOffice : FreshOffice {
    KidOffice(const char* system, bool rounding, bool sg) {
        nameWorkTables("12");
        FAKT.FaktPersonNr = "12";
        addPerson(12, "Kari Revisor", "KARI");
        customers({{45, "Berg AS", "Vanlig", 0}});
        Opplysn_Fields& f = GLOP.F;
        f.FIRMA = "Revisor AS";
        f.BLANKETTTYPE = "Uten fortrykk";
        f.SISTEFAKTNR = 1000;
        f.REGNSYST = system;
        f.KONTOAVR = rounding ? 7740 : 0;
        f.FIRMANREASY = 7;
        f.FACTOR = sg ? "1" : "0";
        FAKT.FactCompany = sg ? "SG" : "";
        FAKT.FactClientID = "12";
        TRANSFER.TESTNAVN = "Nei";
        TRANSFER.OVERFBER = 0;
        fs::remove(target());  // a run adds to the file it finds
        this->system = system;
    }
    ~KidOffice() override {
        GLOP.F.REGNSYST = "";
        GLOP.F.KONTOAVR = 0;
        GLOP.F.FIRMANREASY = 0;
        GLOP.F.FACTOR = "";
    }

    // The KID printed on invoice 1001: customer 45, one line of `amount` with 25 % VAT.
    std::string printed(const char* amount) {
        draftHead(1, 45, "Berg AS", rv::makeDate(15, 3, 2024), rv::makeDate(29, 3, 2024));
        addRow(LINJEKAR, [&] {
            LIN.LIN_ID = 1000;
            LIN.ORDRE = 1;
            LIN.KUNDE = 45;
            LIN.BESKRIVELSE = "Rådgivning";
            LIN.ANTALL = Dec(1);
            LIN.SATS = *Dec::parse(amount);
            LIN.BELOP = *Dec::parse(amount);
            LIN.MVA = "Ja";
            LIN.MVAPROS = Dec(25);
        });
        print::PrintRun run;
        run.easyKid = "Ja";
        const print::PrintResult r = print::layOutInvoices(run);
        EXPECT_EQ(r.outcome, print::PrintOutcome::Printed) << r.error;
        if (r.drafts.size() != 1 || r.drafts[0].invoice != 1001) return "(not printed as 1001)";
        return r.drafts[0].kid;
    }

    // The KID the export sends for invoice 1001 posted with the same line (VAT code "250": 25 %),
    // and what the run told before writing.
    std::string exported(const char* amount, const KidField& kidField, std::string* told) {
        history({{7, 1001, 45, 5001, 10, amount, "250", 3000, "Nei"}});
        ExportRun::Outcome outcome;
        for (const std::string& m : start([](const std::string&) { return rv::ui::button::Yes; }, &outcome)) *told += m;
        EXPECT_EQ(outcome, ExportRun::Done);
        return kidField(readFile(target()));
    }
};

TEST_F(Transfer, TheGiroPrintsTheKidItsExportSends) {
    const struct System {
        const char* system;
        KidField kid;  // where its export writes the KID
    } systems[] = {
        {"VismaGlobal", firstLineField(',', 19)},
        {"Rubicon", firstLineField(',', 19)},
        {"Nav1", firstLineField(';', 13, "3;")},
        {"DI", fixedField(74, 15)},
        {"FACTS", fixedField(74, 15)},
    };
    const struct Total {
        const char* amount;  // the line before VAT
        bool rounding;
        bool kid;
    } totals[] = {
        {"1000.00", false, true},   // 1250.00
        {"1000.00", true, true},
        {"0.60", true, true},       // 0.75, rounded up to 1.00: payable
        {"0.44", true, true},       // 0.55
        {"0.60", false, false},     // 0.75 to pay: less than a krone
        {"0.32", true, false},      // 0.40, rounded down to nothing
    };
    for (const System& s : systems)
        for (const Total& t : totals) {
            SCOPED_TRACE(std::string(s.system) + " " + t.amount + (t.rounding ? " rounded" : ""));
            std::string printed, told;
            {
                KidOffice office(s.system, t.rounding, false);
                printed = office.printed(t.amount);
                EXPECT_EQ(!printed.empty(), t.kid) << printed;
                EXPECT_EQ(office.exported(t.amount, s.kid, &told), printed);
                EXPECT_EQ(told.find("KID"), std::string::npos) << told;
            }
            // Under SG factoring the giro asks for the payment to the factoring company with its
            // KID (9, client 12, invoice), which it matches; the export keeps the system's own.
            KidOffice factored(s.system, t.rounding, true);
            const std::string toSg = factored.printed(t.amount);
            EXPECT_EQ(!toSg.empty(), t.kid);
            if (t.kid) {
                EXPECT_EQ(toSg.rfind("9001200001001", 0), 0u) << toSg;
            }
            EXPECT_EQ(factored.exported(t.amount, s.kid, &told), printed);
        }
}

TEST_F(Transfer, SystemsWithoutAnExportPrintTheirOwnKidAndSystemsWithoutARowNone) {
    const struct {
        const char* system;
        bool kid;
    } systems[] = {{"EasyRegn", true}, {"Visma", true}, {"Scenario", true},
                   {"Standard", false}, {"Completo", false}, {"", false}};
    for (const auto& s : systems) {
        SCOPED_TRACE(s.system);
        KidOffice office(s.system, true, false);
        EXPECT_EQ(!office.printed("0.60").empty(), s.kid);
    }
}

}  // namespace
}  // namespace rvfakt
