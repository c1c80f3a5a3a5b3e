// The selection choice and the selection's list and labels; the customers linked to their objects
// in bulk. Through the headless backend on the test office's SQLite files.
#include "core/objects/selection_reports.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/objects/bulk_links.h"
#include "core/objects/tests/objects_office.h"
#include "runtime/report/printer.h"
#include "runtime/report/qt_app.h"

namespace rvobjects::testing {
namespace {

using rv::report::Document;
using rv::report::Page;

class Selections : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(rv::report::ensureQtApplication());
        rv::report::setPrintService(&printer);
        employee(20, "Kari Nordmann");
        employee(21, "Ola Hansen");
        header(1, 20, "Julekort");
        header(2, 21, "Årsmøte");
        header(3, 20, "Tom");
        addRow(Objekt, [] {
            OBJ.ID = 50;
            OBJ.NAVN = "Revisorhuset";
            OBJ.ADR1 = "Gate 2";
            OBJ.ADR2 = "Besøksvei 2";
            OBJ.POSTNR = "0150";
            OBJ.POSTSTED = "OSLO";
            OBJ.EPOST = "post@revisor.no";
        });
        addRow(KUNKART, [] {
            KUN.KUNDENUMMER = 1001;
            KUN.KUNDENAVN = "Fjellbakken AS";
            KUN.KUNADR1 = "Postboks 7";
            KUN.KUNPOSTNR = "7010";
            KUN.KUNPOSSTED = "TRONDHEIM";
            KUN.KUNTLF = "73 00 00 00";
        });
        line(1, 1, 1001, 50);  // both: the object prints
        line(2, 1, 1001, 0);
        line(3, 1, 1999, 0);   // its customer is gone
    }
    void TearDown() override { rv::report::setPrintService(nullptr); }

    static void employee(long number, const char* name) {
        addRow(ANSKART, [&] {
            ANS.ANSATTNR = number;
            ANS.ANSATTNAVN = name;
        });
    }
    static void header(long id, long owner, const char* name) {
        addRow(UTVHODE, [&] {
            UTH.UTH_ID = id;
            UTH.ANSATTNR = owner;
            UTH.NAVN = name;
        });
    }
    static void line(long id, long selection, long customer, long object) {
        addRow(UTVLINJE, [&] {
            UTL.UTL_ID = id;
            UTL.UTH_ID = selection;
            UTL.KUNDENUMMER = customer;
            UTL.OBJ_ID = object;
        });
    }
    // Runs a selection report of `selection` to its preview and prints from there.
    void print(void (*report)(), long selection) {
        jobsBefore = printer.jobs().size();
        r.start([report, selection] {
            GLO.TMP_ID = selection;
            report();
            taken = rv::Dec(GLO.TMP_ID).toInt();
            response = GlobalResponse;
        });
    }

    ObjectsOffice o;
    rv::report::RecordingPrintService printer;
    size_t jobsBefore = 0;
    Robot r;
    static inline int64_t taken = -1;
    static inline int response = 0;
    static inline std::string owner;
};

// "Egne" lists the user's own selections, "Alle" everyone's with the owner; Velg leaves the header.
TEST_F(Selections, OwnAndAllSelections) {
    r.start([] {
        GlobalRequest = 4;
        SELECT_UTVALG();
        response = GlobalResponse;
        taken = UTH.UTH_ID;
        owner = ANS.ANSATTNAVN.clip();
    });
    auto w = r.window("Velg utvalg");
    ASSERT_TRUE(w.ok()) << r.lastError();
    Control* list = w.findKind(ControlKind::List);
    EXPECT_EQ(w.cells(list, 0), (V{"Julekort", "Tom"}));
    EXPECT_EQ(w.cells(list, 1), (V{"Kari Nordmann", "Kari Nordmann"}));
    w.choose("Alle");
    EXPECT_EQ(w.cells(list, 0), (V{"Julekort", "Tom", "Årsmøte"}));
    EXPECT_EQ(w.cells(list, 1), (V{"Kari Nordmann", "Kari Nordmann", "Ola Hansen"}));
    w.chooseRow(list, 3).press("&Velg");
    r.settle();
    EXPECT_EQ(response, 1);
    EXPECT_EQ(taken, 2);
    EXPECT_EQ(owner, "Ola Hansen");
}

// The first letter typed goes to the first selection of that name, whoever owns it; closing the
// list without "&Velg" answers cancelled with the highlighted header left in the buffer.
TEST_F(Selections, TheLetterLocatorAndClosingWithoutAChoice) {
    r.start([] {
        GlobalRequest = 4;
        SELECT_UTVALG();
        response = GlobalResponse;
        taken = UTH.UTH_ID;
    });
    auto w = r.window("Velg utvalg");
    ASSERT_TRUE(w.ok()) << r.lastError();
    Control* list = w.findKind(ControlKind::List);
    w.choose("Alle");
    w.key(list, 't');
    EXPECT_EQ(w.selectedCell(list), "Tom");
    w.key(list, 'j');
    EXPECT_EQ(w.selectedCell(list), "Julekort");
    w.close();
    r.settle();
    EXPECT_EQ(response, 2);
    EXPECT_EQ(taken, 1) << "the highlighted header stays in the buffer";
}

// The list: the object of a line with both, the customer of a line with only that, a gone customer
// left out; the selection is taken from GLO:TMP_ID, which is cleared; the percentage stays at 0.
TEST_F(Selections, TheListOfASelection) {
    print(UTVLISTE1, 1);
    auto progress = r.window("Genererer rapport");
    ASSERT_TRUE(progress.ok()) << r.lastError();
    Control* percent = progress.findKind(ControlKind::Prompt, 2);
    {
        rv::RuntimeLock::Hold lock;
        EXPECT_EQ(percent->shown(), "0% ferdig");
    }
    r.advanceClock(5);
    auto preview = r.window("Forhåndsvisning");
    ASSERT_TRUE(preview.ok()) << r.lastError();
    preview.press("Skriv ut");
    r.settle();
    ASSERT_EQ(printer.jobs().size(), jobsBefore + 1);
    const auto jobs = printer.jobs();
    const Page& page = jobs.back().document.pages.at(0);
    EXPECT_NE(page.findText("Julekort"), nullptr);
    const int x = 240, y = 885;
    ASSERT_NE(page.findText("Revisorhuset"), nullptr);
    EXPECT_EQ(page.findText("Revisorhuset")->rect.y, y);
    EXPECT_EQ(page.findText("Besøksvei 2")->rect.x, x + 4427);
    EXPECT_EQ(page.findText("0150 OSLO")->rect.x, x + 2240);
    ASSERT_NE(page.findText("Fjellbakken AS"), nullptr);
    EXPECT_EQ(page.findText("Fjellbakken AS")->rect.y, y + 365);
    EXPECT_EQ(page.findText("73 00 00 00")->rect.y, y + 365 + 104);
    EXPECT_EQ(taken, 0);
    EXPECT_EQ(response, 1);
}

// The labels three across; an empty selection gives no report, no message and the answer cancelled.
TEST_F(Selections, LabelsAndAnEmptySelection) {
    print(KUNRAP6A, 1);
    ASSERT_TRUE(r.window("Genererer rapport").ok()) << r.lastError();
    r.advanceClock(5);
    auto preview = r.window("Forhåndsvisning");
    ASSERT_TRUE(preview.ok()) << r.lastError();
    preview.press("Skriv ut");
    r.settle();
    ASSERT_EQ(printer.jobs().size(), jobsBefore + 1);
    const auto jobs = printer.jobs();
    const Page& page = jobs.back().document.pages.at(0);
    EXPECT_EQ(page.findText("Revisorhuset")->rect.x, -10 + 198 + 52);
    EXPECT_EQ(page.findText("Fjellbakken AS")->rect.x, -10 + 2698 + 198 + 52);
    EXPECT_EQ(page.findText("Fjellbakken AS")->rect.y, 115 + 417);

    print(UTVLISTE1, 3);
    r.settle();
    EXPECT_TRUE(r.openWindows().empty());
    EXPECT_FALSE(r.messagePending());
    EXPECT_EQ(printer.jobs().size(), jobsBefore);
    EXPECT_EQ(response, 2);
}

class BulkLinks : public ::testing::Test {
protected:
    static void customer(long number, const char* orgNo, long object = 0) {
        addRow(KUNKART, [&] {
            KUN.KUNDENUMMER = number;
            KUN.KUNDENAVN = "Kunde " + std::to_string(number);
            KUN.KUNFORETAK = orgNo;
            KUN.OBJ_ID = object;
        });
    }
    static void object(long id, long reference, const char* orgNo) {
        addRow(Objekt, [&] {
            OBJ.ID = id;
            OBJ.NR = reference;
            OBJ.NAVN = "Objekt " + std::to_string(id);
            OBJ.ORGNR = orgNo;
        });
    }
    // "<customer>:<object>" for every customer, by number.
    static V links() {
        V out;
        rvint::TableUse use{KUNKART};
        KUNKART.table().set(KUNKART_Fields::KUNDENR_KEY);
        while (KUNKART.table().next() == 0)
            out.push_back(std::to_string(int32_t(KUN.KUNDENUMMER)) + ":" + rv::Dec(KUN.OBJ_ID).toString());
        return out;
    }
    void run(const char* choice) {
        r.start([] { OBJKOBLWIN(); });
        auto w = r.window("Kobling kunder mot objekter");
        ASSERT_TRUE(w.ok()) << r.lastError();
        w.choose(choice).press("OK");
        ASSERT_TRUE(r.window("Processing Records").ok()) << r.lastError();
        r.advanceClock(10);
        r.settle();
        EXPECT_TRUE(r.openWindows().empty());
    }

    ObjectsOffice o;
    Robot r;
};

// By organisation number the first customer in number order wins an object; a customer with a link
// keeps it; blank numbers join nothing; a second run changes nothing. By customer number the first
// object in key order with that reference.
TEST_F(BulkLinks, TheFirstCustomerWinsAndBlankNumbersArePassedOver) {
    object(1, 0, "912345678");
    object(2, 0, "");
    object(3, 1003, "");
    object(4, 0, "987654321");
    object(5, 1003, "");
    customer(1001, "912345678");
    customer(1002, "912345678");
    customer(1003, "");
    customer(1004, "987654321", 2);  // linked already, though object 4 has its number
    customer(1005, " ");
    run("Organisasjonsnr");
    EXPECT_EQ(links(), (V{"1001:1", "1002:0", "1003:0", "1004:2", "1005:0"}));
    run("Organisasjonsnr");
    EXPECT_EQ(links(), (V{"1001:1", "1002:0", "1003:0", "1004:2", "1005:0"}));
    EXPECT_EQ(KOBLE_VIA.clip(), "O") << "the choice is kept for the process";
    run("&Kundenr/referansenr");
    EXPECT_EQ(links(), (V{"1001:1", "1002:0", "1003:3", "1004:2", "1005:0"}));
}

// A customer that cannot be written stays unlinked, and the run tells how many.
TEST_F(BulkLinks, TheCustomersNotWrittenAreTold) {
    object(1, 0, "912345678");
    object(2, 0, "987654321");
    customer(1001, "912345678");
    customer(1002, "987654321");
    o.refuseWrites("KUNKART", true);
    KOBLE_VIA = "O";
    r.start([] { OBJKOBLPROC(); });
    ASSERT_TRUE(r.window("Processing Records").ok()) << r.lastError();
    r.advanceClock(2);
    EXPECT_EQ(answer(r, {button::Ok}),
              (std::vector<Told>{{"MELDING", " Kunne ikke skrive 2 poster (endret på en annen stasjon eller skrivefeil): de er ikke koblet."}}));
    r.settle();
    EXPECT_EQ(links(), (V{"1001:0", "1002:0"}));
}

// A read-only user is told so and nothing changes.
TEST_F(BulkLinks, AReadOnlyUserIsRefused) {
    object(1, 0, "912345678");
    customer(1001, "912345678");
    KOBLE_VIA = "O";
    GLO.ReadOnly = 1;
    r.start([] { OBJKOBLPROC(); });
    auto m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    m.answer(button::Ok);
    r.settle();
    EXPECT_EQ(links(), (V{"1001:0"}));
}

}  // namespace
}  // namespace rvobjects::testing
