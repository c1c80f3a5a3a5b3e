// The customer and employee print-outs, run as a user runs them: the progress window, the question
// of the customer envelope, the preview; their pages checked in the page model at their places and
// as PDFs read back with pdftotext.
#include "core/customers/printouts.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "core/customers/register.h"
#include "core/customers/tests/customers_office.h"
#include "core/frame/session.h"
#include "runtime/base/dates.h"
#include "runtime/base/picture.h"
#include "runtime/base/procedures.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/report/printer.h"
#include "runtime/report/qt_app.h"
#include "runtime/report/render.h"
#include "runtime/ui/headless.h"
#include "runtime/ui/threads.h"

namespace rvcustomers::testing {
namespace {

namespace fs = std::filesystem;
using rv::report::Document;
using rv::report::Item;
using rv::report::Page;
using rv::report::Rect;
using rv::ui::ControlKind;
using rv::ui::Robot;

class Printouts : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(rv::report::ensureQtApplication());
        rv::report::setPrintService(&printer);
        UtsuAnsvFilter = "";
        UtsuAnsvNr = 0;
        rvframe::DAGENSDATO = rv::makeDate(4, 3, 2024);
        o.employee(12, "Kari Nordmann", "Postboks 7", "Storgata 1", "0150", "OSLO");
        o.employee(13, "Ola Hansen");
        o.country("SE", "Sverige");
        o.country("NOR", "Norge");
        o.trade(3, "Bygg og anlegg");
        o.customerType(2, "Aksjeselskap");
    }
    void TearDown() override { rv::report::setPrintService(nullptr); }

    // Starts a print-out on a procedure thread of its own; what it prints is the next print job.
    void start(const std::function<void()>& procedure) {
        jobsBefore = printer.jobs().size();
        r.start(procedure);
    }
    // The one page of the one job printed since the start, directly or from the preview.
    const Document& printedDocument() {
        static const Document none;
        jobs = printer.jobs();
        if (jobs.size() != jobsBefore + 1 || jobs.back().document.pages.size() != 1) {
            ADD_FAILURE() << jobs.size() - jobsBefore << " print jobs since the start";
            return none;
        }
        return jobs.back().document;
    }
    const Page& printedPage() {
        static const Page none;
        const Document& d = printedDocument();
        return d.pages.empty() ? none : d.pages[0];
    }

    // Runs a direct print-out: the progress window, one tick, and the pages go to the printer.
    void runDirect(const std::function<void()>& procedure) {
        start(procedure);
        ASSERT_TRUE(r.window("Skriver rapport").ok()) << r.lastError();
        r.advanceClock(1);
        r.settle();
    }
    // Runs a previewed print-out to its preview and prints from there.
    void runPreviewed(const std::function<void()>& procedure) {
        start(procedure);
        ASSERT_TRUE(r.window("Genererer rapport").ok()) << r.lastError();
        r.advanceClock(5);
        auto preview = r.window("Forhåndsvisning");
        ASSERT_TRUE(preview.ok()) << r.lastError();
        preview.press("Skriv ut");
        r.settle();
    }
    void onCustomer(long number, void (*procedure)()) {
        runProcedure = [number, procedure] {
            KUNKART.clearRecord();
            KUN.KUNDENUMMER = number;
            procedure();
            response = GlobalResponse;
        };
    }

    // The text of each page of the document as PDF, as pdftotext extracts it.
    std::string pdfText(const Document& doc) {
        const fs::path pdf = fs::path(o.path("printout.pdf"));
        EXPECT_TRUE(rv::report::writePdf(doc, pdf.string()));
        std::string out;
        if (FILE* p = popen(("pdftotext -layout -enc UTF-8 '" + pdf.string() + "' -").c_str(), "r")) {
            char buf[4096];
            for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
            EXPECT_EQ(pclose(p), 0);
        }
        return out;
    }
    static const Item* at(const Page& page, const std::string& text) { return page.findText(text); }
    static void expectAt(const Page& page, const std::string& text, int x, int y) {
        const Item* i = at(page, text);
        ASSERT_NE(i, nullptr) << "\"" << text << "\"";
        EXPECT_EQ(i->rect.x, x) << text;
        EXPECT_EQ(i->rect.y, y) << text;
    }

    CustomersOffice o;
    rv::report::RecordingPrintService printer;
    std::vector<rv::report::RecordingPrintService::Job> jobs;
    size_t jobsBefore = 0;
    Robot r;
    std::function<void()> runProcedure;
    static inline int response = 0;
};

CustomerRow fjellbakken(const std::string& country, const std::string& attention) {
    return {.number = 1010, .name = "Fjellbakken Regnskap AS", .sort = "FJELLBAKKE", .postalAddress = "Postboks 12",
            .visitingAddress = "Storgata 4", .postalCode = "0150", .place = "OSLO", .country = country,
            .phone = "22 33 44 55", .orgNo = "912345678", .attention = attention, .responsible = 12};
}

// The envelope's lines lie in the detail band at -156, 10 of the report area at 125, 125; the
// postal line has two spaces between code and place.
TEST_F(Printouts, TheCustomerEnvelopeWithoutAttentionAsksNothing) {
    o.customer(fjellbakken("", ""));
    onCustomer(1010, RAPKONV);
    runDirect(runProcedure);
    EXPECT_FALSE(r.messagePending());
    const Page& page = printedPage();
    const int x = 125 - 156, y = 125 + 10;
    expectAt(page, "Fjellbakken Regnskap AS", x + 2642, y + 2792);
    expectAt(page, "Postboks 12", x + 2642, y + 3008);
    expectAt(page, "0150  OSLO", x + 2656, y + 3229);
    const Item* name = at(page, "Fjellbakken Regnskap AS");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->font.name, "Arial");
    EXPECT_EQ(name->font.size, 12);
    EXPECT_TRUE(name->font.bold);
    EXPECT_EQ(at(page, "0150  OSLO")->rect, (Rect{x + 2656, y + 3229, 3906, 260}));
    for (const std::string& t : page.texts()) EXPECT_EQ(t.find("Att.:"), std::string::npos) << t;
    EXPECT_EQ(printedDocument().orientation, rv::report::Orientation::Landscape);
    EXPECT_EQ(response, 1);
    const std::string pdf = pdfText(printedDocument());
    EXPECT_NE(pdf.find("Fjellbakken Regnskap AS"), std::string::npos) << pdf;
    EXPECT_TRUE(std::regex_search(pdf, std::regex("0150 +OSLO"))) << pdf;  // the spaces are the page model's
    EXPECT_EQ(pdf.find("Att.:"), std::string::npos) << pdf;
}

TEST_F(Printouts, TheAttentionLineIsTheUsersChoice) {
    o.customer(fjellbakken("SE", "Per Fjell"));
    for (int answer : {rv::ui::button::Yes, rv::ui::button::No}) {
        SCOPED_TRACE(answer == rv::ui::button::Yes ? "Yes" : "No");
        onCustomer(1010, RAPKONV);
        start(runProcedure);
        auto q = r.nextMessage();
        ASSERT_TRUE(q.ok());
        EXPECT_EQ(q.text(), " Vil du ha med| Att.: Per Fjell ?");
        EXPECT_EQ(q.caption(), " Attention-felt");
        EXPECT_EQ(q.icon(), rv::ui::Icon::Exclamation);
        EXPECT_EQ(q.buttons(), rv::ui::button::Yes + rv::ui::button::No);
        q.answer(answer);
        ASSERT_TRUE(r.window("Skriver rapport").ok()) << r.lastError();
        r.advanceClock(1);
        r.settle();
        const Page& page = printedPage();
        const Item* country = at(page, "Sverige");
        ASSERT_NE(country, nullptr);
        EXPECT_EQ(country->rect, (Rect{125 - 156 + 2656, 135 + 3438, 3750, 260}));
        const Item* attention = at(page, "Att.: Per Fjell");
        if (answer == rv::ui::button::Yes) {
            ASSERT_NE(attention, nullptr);
            EXPECT_EQ(attention->rect, (Rect{125 - 156 + 2656, 135 + 3698, 3906, 240}));
            EXPECT_GT(attention->rect.y, country->rect.y) << "the last line, below the country";
            const std::string pdf = pdfText(printedDocument());
            EXPECT_LT(pdf.find("Sverige"), pdf.find("Att.: Per Fjell")) << pdf;
        } else {
            EXPECT_EQ(attention, nullptr);
        }
    }
}

// The country line only for a foreign country, with its name from the country register.
TEST_F(Printouts, TheCountryLineIsForAForeignCountryOnly) {
    struct Case {
        const char* code;
        const char* line;  // nullptr: none
    };
    const Case cases[] = {{"SE", "Sverige"}, {"DK", nullptr}, {"NOR", nullptr}, {"NO", nullptr}, {"", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        {
            rvint::TableUse use{KUNKART};
            KUNKART.clearRecord();
            KUN.KUNDENUMMER = 1010;
            if (KUNKART.get(KUNKART_Fields::KUNDENR_KEY) == 0) KUNKART.erase();
        }
        o.customer(fjellbakken(c.code, ""));
        onCustomer(1010, RAPKONV);
        runDirect(runProcedure);
        const Page& page = printedPage();
        for (const char* name : {"Sverige", "Norge"}) {
            const bool expected = c.line && std::string(name) == c.line;
            EXPECT_EQ(at(page, name) != nullptr, expected) << name;
        }
    }
}

TEST_F(Printouts, ACustomerThatDoesNotExistPrintsNothing) {
    onCustomer(0, RAPKONV);
    start(runProcedure);
    r.settle();
    EXPECT_TRUE(r.openWindows().empty());
    EXPECT_FALSE(r.messagePending());
    EXPECT_TRUE(printer.jobs().empty());
    EXPECT_EQ(response, 2);
}

// The employee envelope, started on a thread of its own by name: the employee is the one the
// starter left in GLO_Ansatt when the thread started; the second address line stands above the first.
TEST_F(Printouts, TheEmployeeEnvelopeIsOfTheEmployeeGivenAtItsStart) {
    registerProcedures();
    rvframe::GLO_Ansatt = 12;
    start([] {
        rv::findProcedure("RAPKONV1")();
        response = GlobalResponse;
    });
    ASSERT_TRUE(r.window("Skriver rapport").ok()) << r.lastError();
    rvframe::GLO_Ansatt = 13;  // the browse moves on to another employee
    r.advanceClock(1);
    r.settle();
    const Page& page = printedPage();
    const int x = 1000, y = 2000;
    expectAt(page, "Kari Nordmann", x + 2300, y + 2000);
    expectAt(page, "Storgata 1", x + 2292, y + 2240);
    expectAt(page, "Postboks 7", x + 2292, y + 2500);
    expectAt(page, "0150", x + 2292, y + 2708);
    expectAt(page, "OSLO", x + 2813, y + 2708);
    EXPECT_EQ(at(page, "Ola Hansen"), nullptr);
    EXPECT_EQ(at(page, "Kari Nordmann")->font.name, "Times New Roman");
    EXPECT_TRUE(at(page, "Kari Nordmann")->font.bold);
    EXPECT_EQ(response, 1);
    const std::string pdf = pdfText(printedDocument());
    EXPECT_LT(pdf.find("Storgata 1"), pdf.find("Postboks 7")) << pdf;
}

class MissingInformation : public Printouts {
protected:
    void SetUp() override {
        Printouts::SetUp();
        // Complete: a phone, an organisation number and a postal code with a digit other than 0.
        o.customer({.number = 1, .name = "Komplett AS", .postalCode = "0150", .phone = "22 33 44 55", .orgNo = "912345678", .responsible = 12});
        o.customer({.number = 2, .name = "Uten orgnr AS", .postalCode = "0150", .phone = "22 33 44 55", .responsible = 12});
        o.customer({.number = 3, .name = "Nulltelefon AS", .postalCode = "0150", .phone = "00 00", .orgNo = "912345678", .responsible = 13});
        o.customer({.number = 4, .name = "Passiv uten postnr", .sort = "PASSIV", .phone = "22 33 44 55", .orgNo = "912345678",
                    .responsible = 12, .category = "P"});
        o.customer({.number = 5, .name = "Ukjent ansvarlig", .postalCode = "0150", .phone = "22", .orgNo = "ORG", .responsible = 99});
        o.customer({.number = 6, .name = "Bokstaver AS", .postalCode = "N-0150", .phone = "tlf 2", .orgNo = "nr 9", .responsible = 12});
    }
    std::vector<std::string> listedNames() {
        std::vector<std::string> out;
        for (const std::string& t : printedPage().texts())
            for (const char* n : {"Komplett AS", "Uten orgnr AS", "Nulltelefon AS", "Passiv uten postnr", "Ukjent ansvarlig", "Bokstaver AS"})
                if (t == n) out.push_back(t);
        return out;
    }
};

// "Alle" lists every customer, passive ones too, with a field that has no digit other than 0.
TEST_F(MissingInformation, EveryCustomerWithAFieldReadingAsZero) {
    for (const char* filter : {"", "A"}) {
        SCOPED_TRACE(filter);
        UtsuAnsvFilter = filter;
        runPreviewed([] {
            UTSUKOMPLETT({UtsuAnsvFilter.ansi()[0], UtsuAnsvNr});
            response = GlobalResponse;
        });
        EXPECT_EQ(listedNames(), (std::vector<std::string>{"Uten orgnr AS", "Nulltelefon AS", "Passiv uten postnr", "Ukjent ansvarlig"}));
    }
    const Page& page = printedPage();
    // The page header at 52, 42; the details in the area at 42, 1719.
    expectAt(page, "Testkontoret AS", 52 + 313, 42 + 177);
    expectAt(page, "Oversikt Kunde med manglende opplysninger", 52 + 323, 42 + 625);
    expectAt(page, "¨Mangler:", 52 + 6385, 42 + 229);
    expectAt(page, "Kjørt :", 52 + 2708, 42 + 1042);
    expectAt(page, rv::format(rv::Dec(rv::today()), "@d6"), 52 + 3229, 42 + 1042);
    expectAt(page, "Sort/søk", 52 + 3438, 42 + 1354);
    const Item* first = at(page, "     2");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->rect, (Rect{42 + 73, 1719 + 104, 625, 208}));
    EXPECT_EQ(first->align, rv::report::Align::Right);
    expectAt(page, "Uten orgnr AS", 42 + 833, 1719 + 104);
    expectAt(page, "Ola Hansen", 42 + 4583, 1719 + 313 + 104);  // customer 3's responsible, one line down
    expectAt(page, "PASSIV", 42 + 3594, 1719 + 2 * 313 + 104);
    expectAt(page, "Side:", 417 + 2500, 10667 + 104);
    expectAt(page, "   1", 417 + 3021, 10667 + 104);
    EXPECT_EQ(response, 1);
    const std::string pdf = pdfText(printedDocument());
    for (const char* t : {"Oversikt Kunde med manglende opplysninger", "Uten orgnr AS", "Nulltelefon AS", "Kari Nordmann", "Side:"})
        EXPECT_NE(pdf.find(t), std::string::npos) << t << "\n" << pdf;
    EXPECT_EQ(pdf.find("Komplett AS"), std::string::npos) << pdf;
}

// "Egne" and "For èn ansv." list the customers of one responsible employee only, as the browse set
// them when the list started, whatever it sets afterwards.
TEST_F(MissingInformation, OneResponsibleAsSetWhenTheListStarted) {
    registerProcedures();
    for (const char* filter : {"E", "F"}) {
        SCOPED_TRACE(filter);
        UtsuAnsvFilter = filter;
        UtsuAnsvNr = 12;
        start([] {
            rv::findProcedure("UTSUKOMPLETT")();
            response = GlobalResponse;
        });
        ASSERT_TRUE(r.window("Genererer rapport").ok()) << r.lastError();
        UtsuAnsvFilter = "";
        UtsuAnsvNr = 13;
        r.advanceClock(5);
        auto preview = r.window("Forhåndsvisning");
        ASSERT_TRUE(preview.ok()) << r.lastError();
        preview.press("Skriv ut");
        r.settle();
        EXPECT_EQ(listedNames(), (std::vector<std::string>{"Uten orgnr AS", "Passiv uten postnr"}));
        EXPECT_EQ(response, 1);
    }
    const std::string pdf = pdfText(printedDocument());
    EXPECT_NE(pdf.find("Passiv uten postnr"), std::string::npos) << pdf;
    EXPECT_EQ(pdf.find("Nulltelefon AS"), std::string::npos) << pdf;
}

// The percentage counts against the real number of customers, and "Avbryt" leaves no preview and
// prints nothing.
TEST_F(MissingInformation, TheEstimateIsTheCountAndAvbrytPrintsNothing) {
    for (long n = 100; n < 194; ++n) o.customer({.number = n, .name = "Kunde", .responsible = 12});
    // 100 customers. Read at the start: 1 (passed over) and 2; in the first tick 25 print, each
    // followed by the next read, one of which passes over customer 6: 28 of 100.
    start([] {
        UTSUKOMPLETT({' ', 0});
        response = GlobalResponse;
    });
    auto progress = r.window("Genererer rapport");
    ASSERT_TRUE(progress.ok()) << r.lastError();
    r.advanceClock(1);
    {
        rv::RuntimeLock::Hold lock;
        EXPECT_EQ(progress.findKind(ControlKind::Prompt, 2)->shown(), " 28% ferdig");
    }
    progress.press("Avbryt");
    r.settle();
    EXPECT_TRUE(r.openWindows().empty()) << "no preview";
    EXPECT_TRUE(printer.jobs().empty());
    EXPECT_EQ(response, 2);
}

class CustomerCard : public Printouts {
protected:
    void SetUp() override {
        Printouts::SetUp();
        CustomerRow c = fjellbakken("SE", "");
        c.trade = 3;
        c.type = 2;
        c.fax = "22 33 44 00";
        c.email = "post@fjellbakken.no";
        c.personNo = "01017012345";
        c.address3 = "Postboks 2";
        o.customer(c);
    }
};

// The header carries the customer, the details one line per contact in contact order, the footer
// the date of the login (DAGENSDATO), not of the printing.
TEST_F(CustomerCard, OneLinePerContact) {
    o.contact(7002, 1010, "Lise Berg", "22 33 44 57", "lise@fjellbakken.no");
    o.contact(7001, 1010, "Per Fjell", "22 33 44 56", "per@fjellbakken.no");
    o.contact(7003, 1020, "Annen kunde", "", "");
    onCustomer(1010, KUNDEKORT_RAPP);
    runPreviewed(runProcedure);
    const Page& page = printedPage();
    const int hx = 427, hy = 688;
    expectAt(page, "Kunde", hx + 0, hy + 0);
    expectAt(page, "FJELLBAKKE", hx + 6042, hy + 0);
    expectAt(page, "  1010", hx + 0, hy + 313);
    expectAt(page, "Fjellbakken Regnskap AS", hx + 729, hy + 313);
    expectAt(page, "Storgata 4", hx + 0, hy + 625);
    expectAt(page, "Postboks 12", hx + 0, hy + 833);
    expectAt(page, "Postboks 2", hx + 0, hy + 1042);
    expectAt(page, "0150", hx + 0, hy + 1250);  // code and place in fields of their own
    expectAt(page, "OSLO", hx + 729, hy + 1250);
    expectAt(page, "Sverige", hx + 0, hy + 1458);
    expectAt(page, "Ansv.:", hx + 3750, hy + 1354);
    expectAt(page, "Kari Nordmann", hx + 4375, hy + 1354);
    expectAt(page, "Aksjeselskap", hx + 4375, hy + 1563);
    expectAt(page, "Bygg og anlegg", hx + 4375, hy + 1771);
    expectAt(page, "Kontaktpersoner", hx + 0, hy + 2083);
    expectAt(page, "E-post", hx + 5740, hy + 2292);
    // Details at 10, 10 in the area at 427, 3198, 146 high each.
    expectAt(page, "Per Fjell", 427 + 10, 3198 + 10);
    expectAt(page, "Lise Berg", 427 + 10, 3198 + 10 + 146 + 10);
    expectAt(page, "lise@fjellbakken.no", 427 + 10 + 5729, 3198 + 10 + 146 + 10);
    EXPECT_EQ(at(page, "Annen kunde"), nullptr);
    EXPECT_EQ(at(page, "Per Fjell")->font.size, 8);
    expectAt(page, "04/03/2024", 427, 10771);
    expectAt(page, "Side    1", 427 + 6354, 10771);
    EXPECT_EQ(response, 1);
    const std::string pdf = pdfText(printedDocument());
    for (const char* t : {"Fjellbakken Regnskap AS", "Kontaktpersoner", "Per Fjell", "Lise Berg", "04/03/2024", "Bygg og anlegg"})
        EXPECT_NE(pdf.find(t), std::string::npos) << t << "\n" << pdf;
    EXPECT_LT(pdf.find("Per Fjell"), pdf.find("Lise Berg")) << pdf;
}

// Without contacts the card still prints: the header and one empty contact line.
TEST_F(CustomerCard, WithoutContactsTheHeaderAndOneEmptyLine) {
    onCustomer(1010, KUNDEKORT_RAPP);
    runPreviewed(runProcedure);
    const Page& page = printedPage();
    expectAt(page, "Fjellbakken Regnskap AS", 427 + 729, 688 + 313);
    expectAt(page, "Kontaktpersoner", 427, 688 + 2083);
    std::vector<std::string> line;
    for (const Item& i : page.items)
        if (i.kind == Item::Kind::Text && i.rect.y >= 3198 && i.rect.y < 10771) {
            EXPECT_EQ(i.rect.y, 3198 + 10);
            line.push_back(i.text);
        }
    EXPECT_EQ(line, std::vector<std::string>(5, "")) << "one line, its five contact fields empty";
    EXPECT_EQ(response, 1);
    const std::string pdf = pdfText(printedDocument());
    EXPECT_NE(pdf.find("Kontaktpersoner"), std::string::npos) << pdf;
}

}  // namespace
}  // namespace rvcustomers::testing
