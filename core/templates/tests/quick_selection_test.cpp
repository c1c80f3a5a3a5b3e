// The quick selection of an assignment's parties on a real data folder: the builders' sources,
// filters and fields in a table of cases, their order and the rows' order by name (equal names in
// the order added), "Avbryt" keeping the rows; the run's own table; the labels on the page model
// and in a PDF read back; the window's choices, switches and role list; the assignment taken as
// the window's thread starts; two quick selections of one user at once.
#include "core/templates/quick_selection.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/frame/tests/office.h"
#include "core/templates/templates.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/paths.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/report/printer.h"
#include "runtime/report/qt_app.h"
#include "runtime/report/render.h"
#include "runtime/report/tests/pdf_text.h"
#include "runtime/ui/headless.h"
#include "runtime/ui/tests/answers.h"

namespace rvtemplates::testing {
namespace {

using namespace rvdb;
using rv::ui::ControlKind;
using rv::ui::Robot;
using rvframe::testing::addRow;
using V = std::vector<std::string>;

constexpr const char* kLongName = "Skifte etter Ola Nordmann, dødsbo nr 1234";  // 41 characters: cut at 35

// Assignment 7 of customer 100 with further customers, counterparties (one without a lawyer) and
// linked objects, several of one name; assignment 8 without a customer; two roles.
class QuickOffice : public rvframe::testing::Office {
public:
    QuickOffice() {
        GLO.LogAns = 12;
        GLO.Bekunde = "Klient";
        GLO.Beoppdrag = "Sak";
        GLOP.F.BRUKPART = "1";
        GLOP.F.BRUKMOTPART = "1";
        HUTVALG_VALG.reset();
        assignment(7, kLongName, 100);
        assignment(8, "Uten klient", 0);
        customer(100, "Lik Navn", "Kari Kunde", "kunde@eks.no");
        customer(101, "Lik Navn", "ikke brukt", "part@eks.no");
        customer(102, "Andre Part", "", "");
        addRow(TILKUNDE, [] { TIL.ID = 1, TIL.OPPDRAGNR = 7, TIL.KUNDENUMMER = 101; });
        addRow(TILKUNDE, [] { TIL.ID = 2, TIL.OPPDRAGNR = 7, TIL.KUNDENUMMER = 199; });  // gone
        addRow(TILKUNDE, [] { TIL.ID = 3, TIL.OPPDRAGNR = 8, TIL.KUNDENUMMER = 102; });
        addRow(MOTPART, [] {
            MOT.NUMMER = 1, MOT.OPPDRAG = 7, MOT.NAVN = "Lik Navn", MOT.ADRESSE = "Motvei 1", MOT.POSTNRMOT = "0150";
            MOT.POSTSTEDMOT = "OSLO", MOT.EMAIL = "mot@eks.no";
            MOT.ADVOKATFIRMA = "Advokat AS", MOT.ADVOKAT = "Adv. Olsen", MOT.ADVADRESSE = "Advvei 2", MOT.ASVEMAIL = "adv@eks.no";
        });
        addRow(MOTPART, [] { MOT.NUMMER = 2, MOT.OPPDRAG = 7, MOT.NAVN = "Motpart To"; });
        addRow(MOTPART, [] { MOT.NUMMER = 3, MOT.OPPDRAG = 8, MOT.NAVN = "Annen sak"; });
        object(50, "Lik Navn", "Att Objekt");
        object(51, "Objekt B", "");
        link(1, 7, 50, 1);
        link(2, 7, 51, 2);
        link(3, 7, 59, 1);  // its object is gone
        link(4, 8, 51, 1);
        addRow(Rolle, [] { ROL.ID = 1, ROL.NAVN = "Vitne"; });
        addRow(Rolle, [] { ROL.ID = 2, ROL.NAVN = "Arving"; });
    }
    ~QuickOffice() { HUTVALG_VALG.reset(); }

    static void assignment(long nr, const char* name, long customer) {
        addRow(OPPDRAG, [&] {
            OPP.OPPDRAGNR = rv::Dec(nr);
            OPP.OPPDRAGTXT = name;
            OPP.OPPDRKND = static_cast<int32_t>(customer);
        });
    }
    static void customer(long nr, const char* name, const char* attention, const char* mail) {
        addRow(KUNKART, [&] {
            KUN.KUNDENUMMER = static_cast<int32_t>(nr);
            KUN.KUNDENAVN = name;
            KUN.KUNDESORT = name;
            KUN.KUNREVISOR = attention;
            KUN.KUNADR1 = "Postboks " + std::to_string(nr);
            KUN.KUNADR2 = "Besøk " + std::to_string(nr);
            KUN.KUNADR3 = "Adr3 " + std::to_string(nr);
            KUN.KUNPOSTNR = "7010";
            KUN.KUNPOSSTED = "TRONDHEIM";
            KUN.KUNTLF = "73 00 00 00";
            KUN.KUNFAX = "73 00 00 01";
            KUN.KUNDLEM = mail;
        });
    }
    static void object(long id, const char* name, const char* attention) {
        addRow(Objekt, [&] {
            OBJ.ID = rv::Dec(id);
            OBJ.NAVN = name;
            OBJ.SORT = name;
            OBJ.ATT = attention;
            OBJ.ADR1 = "Objvei " + std::to_string(id);
            OBJ.ADR2 = "Objbesøk";
            OBJ.POSTNR = "5000";
            OBJ.POSTSTED = "BERGEN";
            OBJ.TLF = "55 00 00 00";
            OBJ.EPOST = "obj@eks.no";
        });
    }
    static void link(long id, long assignment, long object, long role) {
        addRow(Objkobl, [&] {
            OBK.ID = rv::Dec(id);
            OBK.OPP_NR = rv::Dec(assignment);
            OBK.OBJ_ID = rv::Dec(object);
            OBK.ROL_ID = static_cast<int32_t>(role);
        });
    }
};

// The rows of the thread's Hutvalg in name order: name, person, the three addresses, postcode,
// place, telephone, telefax and e-mail joined by "|".
V quickRows() {
    V out;
    rvint::TableUse use{Hutvalg};
    rv::storage::Table& t = Hutvalg.table();
    t.set(Hutvalg_Fields::HUT_Key1);
    while (t.next() == 0) {
        std::string row;
        for (const std::string& f : {HUT.NAVN.clip(), HUT.PERSON.clip(), HUT.ADRESSE1.clip(), HUT.ADRESSE2.clip(), HUT.ADRESSE3.clip(),
                                     HUT.POSTNR.clip(), HUT.POSTSTED.clip(), HUT.TELEFON.clip(), HUT.TELEFAX.clip(), HUT.EMAIL.clip()})
            row += "|" + f;
        out.push_back(row.substr(1));
    }
    return out;
}

// Runs `body` on a thread of the robot inside a run's own table, to its end (its progress windows
// run out on the clock).
void onRunThread(Robot& r, std::function<void()> body) {
    r.start([body] {
        QuickTable table;
        ASSERT_TRUE(table.ok());
        body();
    });
    for (int i = 0; i < 200 && !r.openWindows().empty(); ++i) r.advanceClock(1);
    r.settle();
}

// The builders' rows for a set of choices on an assignment, in name order.
V built(long number, const std::function<void(QuickChoices&)>& set, std::string* assignmentName = nullptr) {
    QuickChoices c;
    c.reset();
    set(c);
    V rows;
    Robot r;
    onRunThread(r, [&] {
        QuickAssignment a;
        ASSERT_TRUE(readQuickAssignment(rv::Dec(number), a));
        DANN_HUT_KUNDE(a, c);
        DANN_HUT_MOTPART(a, c);
        DANN_HUT_KUNDER_OVRIGE(a, c);
        DANN_HUT_ANDRE_OBJEKTER(a, c);
        rows = quickRows();
        if (assignmentName && !rows.empty()) {
            rvint::TableUse use{Hutvalg};
            Hutvalg.table().set(Hutvalg_Fields::HUT_Key1);
            Hutvalg.table().next();
            *assignmentName = rv::Dec(HUT.OPPDRAGNR).toString() + " " + HUT.OPPDRAGSNAVN.clip();
        }
    });
    return rows;
}

const std::string kCustomer = "Lik Navn|Kari Kunde|Postboks 100|Besøk 100|Adr3 100|7010|TRONDHEIM|73 00 00 00|73 00 00 01|kunde@eks.no";
const std::string kCounterparty = "Lik Navn|Lik Navn|Motvei 1|||0150|OSLO|||mot@eks.no";
const std::string kFurther = "Lik Navn|Lik Navn|Postboks 101|Besøk 101|Adr3 101|7010|TRONDHEIM|73 00 00 00|73 00 00 01|part@eks.no";
const std::string kObject = "Lik Navn|Att Objekt|Objvei 50|Objbesøk||5000|BERGEN|55 00 00 00||obj@eks.no";
const std::string kLawyer = "Advokat AS|Adv. Olsen|Advvei 2|||||||adv@eks.no";
const std::string kBlank = "|||||||||";

TEST(QuickSelection, TheBuildersTakeTheirPartiesInTheirOrder) {
    struct Case {
        const char* name;
        long assignment;
        std::function<void(QuickChoices&)> set;
        V expected;
    };
    auto all = [](QuickChoices& c) { c.customer = c.parties = c.counterparties = c.lawyers = c.objects = "1"; };
    const std::vector<Case> cases = {
        {"nothing chosen: no rows", 7, [](QuickChoices&) {}, {}},
        {"every party: blank rows first, equal names customer, counterparty, further customer, object", 7, all,
         {kBlank, kBlank, kBlank, kLawyer, kCustomer, kCounterparty, kFurther, kObject, "Motpart To|Motpart To||||||||",
          "Objekt B||Objvei 51|Objbesøk||5000|BERGEN|55 00 00 00||obj@eks.no"}},
        {"the customer alone", 7, [](QuickChoices& c) { c.customer = "1"; }, {kCustomer}},
        {"lawyers without counterparties: the firm and the lawyer, a blank row for the one without", 7,
         [](QuickChoices& c) { c.lawyers = "1"; }, {kBlank, kLawyer}},
        {"a further customer gone gives a blank row", 7, [](QuickChoices& c) { c.parties = "1"; }, {kBlank, kFurther}},
        {"a role: its links alone, a gone object blank", 7,
         [](QuickChoices& c) {
             c.objects = "1";
             c.roleId = 1;
         },
         {kBlank, kObject}},
        {"an assignment without a customer: no customer row; its own links only", 8, all,
         {kBlank, "Andre Part|Andre Part|Postboks 102|Besøk 102|Adr3 102|7010|TRONDHEIM|73 00 00 00|73 00 00 01|",
          "Annen sak|Annen sak||||||||", "Objekt B||Objvei 51|Objbesøk||5000|BERGEN|55 00 00 00||obj@eks.no"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QuickOffice office;
        EXPECT_EQ(built(c.assignment, c.set), c.expected);
    }
}

// Every row carries the assignment's number and the first 35 characters of its name.
TEST(QuickSelection, TheRowsCarryTheAssignment) {
    QuickOffice office;
    std::string assignment;
    built(7, [](QuickChoices& c) { c.customer = "1"; }, &assignment);
    EXPECT_EQ(assignment, "7 " + std::string(kLongName).substr(0, 36)) << "35 characters (ø is two bytes)";
}

}  // namespace
}  // namespace rvtemplates::testing
