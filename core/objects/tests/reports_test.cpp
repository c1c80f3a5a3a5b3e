// The name register's reports run as a user runs them: the report dialog, the progress window, the
// question of the envelope, the preview; their pages checked in the page model at their places and
// as PDFs read back with pdftotext.
#include "core/objects/reports.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "core/frame/session.h"
#include "core/objects/tests/objects_office.h"
#include "runtime/base/dates.h"
#include "runtime/base/errors.h"
#include "runtime/base/picture.h"
#include "runtime/report/printer.h"
#include "runtime/report/qt_app.h"
#include "runtime/report/render.h"
#include "runtime/report/run.h"

namespace rvobjects::testing {
namespace {

namespace fs = std::filesystem;
using rv::report::Document;
using rv::report::Item;
using rv::report::Page;
using rv::report::Rect;

struct Place {
    long id;
    std::string name, sort, postal = "Postboks 1", visiting = "", postal2 = "", code = "0150", place = "OSLO", country = "",
                              attention = "", phone = "";
};

class Reports : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(rv::report::ensureQtApplication());
        rv::report::setPrintService(&printer);
        rvframe::DAGENSDATO = rv::makeDate(4, 3, 2024);
        country("SE", "Sverige");
        country("NOR", "Norge");
    }
    void TearDown() override { rv::report::setPrintService(nullptr); }

    static void country(const char* code, const char* name) {
        addRow(LAND, [&] {
            LAN.LANDKODE = code;
            LAN.LANDBESKR = name;
        });
    }
    static void object(const Place& p) {
        addRow(Objekt, [&] {
            OBJ.ID = p.id;
            OBJ.NAVN = p.name;
            OBJ.SORT = p.sort;
            OBJ.ADR1 = p.postal;
            OBJ.ADR2 = p.visiting;
            OBJ.ADR3 = p.postal2;
            OBJ.POSTNR = p.code;
            OBJ.POSTSTED = p.place;
            OBJ.LAN_KODE = p.country;
            OBJ.ATT = p.attention;
            OBJ.TLF = p.phone;
        });
    }
    static void customer(long number, long object) {
        addRow(KUNKART, [&] {
            KUN.KUNDENUMMER = number;
            KUN.KUNDENAVN = "Kunde " + std::to_string(number);
            KUN.OBJ_ID = object;
        });
    }
    static void link(long id, long object, long customer) {
        addRow(Objkobl, [&] {
            OBK.ID = id;
            OBK.OBJ_ID = object;
            OBK.KUN_NR = customer;
        });
    }
    // Runs a procedure on a thread of its own with the object current in the Objekt buffer.
    void start(void (*procedure)(), long current = 0) {
        jobsBefore = printer.jobs().size();
        r.start([procedure, current] {
            Objekt.table().clearRecord();
            OBJ.ID = current;
            procedure();
        });
    }
    // A previewed report run to its preview and printed from there.
    void toPrint(int ticks = 50) {
        ASSERT_TRUE(r.window("Genererer rapport").ok()) << r.lastError();
        r.advanceClock(ticks);
        auto preview = r.window("Forhåndsvisning");
        ASSERT_TRUE(preview.ok()) << r.lastError();
        preview.press("Skriv ut");
        r.settle();
    }
    // The document of the one job printed since the start.
    const Document& printed() {
        static const Document none;
        jobs = printer.jobs();
        if (jobs.size() != jobsBefore + 1) {
            ADD_FAILURE() << jobs.size() - jobsBefore << " print jobs since the start";
            return none;
        }
        return jobs.back().document;
    }
    std::string pdfText(const Document& doc) {
        const std::string pdf = o.path("report.pdf");
        EXPECT_TRUE(rv::report::writePdf(doc, pdf));
        std::string out;
        if (FILE* p = popen(("pdftotext -layout -enc UTF-8 '" + pdf + "' -").c_str(), "r")) {
            char buf[4096];
            for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
            EXPECT_EQ(pclose(p), 0);
        }
        return out;
    }
    // The texts of a page standing at x, top to bottom.
    static std::vector<std::string> column(const Page& page, int x) {
        std::vector<std::string> out;
        for (const Item& i : page.items)
            if (i.kind == Item::Kind::Text && i.rect.x == x && !i.text.empty()) out.push_back(i.text);
        return out;
    }
    // The texts a page shows (blank fields leave none).
    static std::vector<std::string> texts(const Page& page) {
        std::vector<std::string> out;
        for (const std::string& t : page.texts())
            if (!t.empty()) out.push_back(t);
        return out;
    }
    static std::string dump(const Page& page) {
        std::string out;
        for (const Item& i : page.items)
            if (i.kind == Item::Kind::Text && !i.text.empty())
                out += "[" + i.text + "] " + std::to_string(i.rect.x) + "," + std::to_string(i.rect.y) + "\n";
        return out;
    }
    static void expectAt(const Page& page, const std::string& text, int x, int y) {
        const Item* i = page.findText(text);
        ASSERT_NE(i, nullptr) << "\"" << text << "\"\n" << dump(page);
        EXPECT_EQ(i->rect.x, x) << text;
        EXPECT_EQ(i->rect.y, y) << text;
    }
    std::string percent() {
        auto w = r.window("Genererer rapport");
        Control* c = w.ok() ? w.findKind(ControlKind::Prompt, 2) : nullptr;
        rv::RuntimeLock::Hold lock;
        return c ? c->shown() : "<none>";
    }

    ObjectsOffice o;
    rv::report::RecordingPrintService printer;
    std::vector<rv::report::RecordingPrintService::Job> jobs;
    size_t jobsBefore = 0;
    Robot r;
};

// An object of two customers is listed once with each, one without a customer once with the number
// blank; "Sort/søk" orders by the sort name and "Navn" by the name, each then by id.
TEST_F(Reports, TheObjectListHasARowPerLinkedCustomerInEitherOrder) {
    object({.id = 1, .name = "Åsen Bygg AS med et svært langt navn", .sort = "ASEN", .postal2 = "Postboks 9"});
    object({.id = 2, .name = "Berg Regnskap", .sort = "ZBERG", .phone = "22 33 44 55"});
    object({.id = 3, .name = "Berg Regnskap", .sort = "BERG"});
    customer(1001, 1);
    customer(1002, 1);
    struct Case {
        const char* choice;
        std::vector<std::string> names, numbers;
    };
    const Case cases[] = {
        {"Sort/søk",
         {"Åsen Bygg AS med et svært lang", "Åsen Bygg AS med et svært lang", "Berg Regnskap", "Berg Regnskap"},
         {"  1001", "  1002", "", ""}},
        {"Navn", {"Berg Regnskap", "Berg Regnskap", "Åsen Bygg AS med et svært lang", "Åsen Bygg AS med et svært lang"},
         {"", "", "  1001", "  1002"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        start(RAPOBJWIN);
        auto w = r.window("Objektrapporter");
        ASSERT_TRUE(w.ok()) << r.lastError();
        w.choose("Liste").choose(c.choice).press("OK");
        toPrint();
        ASSERT_EQ(printed().pages.size(), 1u);
        const Page& page = printed().pages[0];
        EXPECT_EQ(column(page, 365 + 729), c.names);
        std::vector<std::string> numbers;  // blank numbers leave no text
        for (const std::string& t : texts(page))
            if (std::regex_match(t, std::regex(" *100[0-9]"))) numbers.push_back(t);
        std::vector<std::string> expected;
        for (const std::string& n : c.numbers)
            if (!n.empty()) expected.push_back(n);
        EXPECT_EQ(numbers, expected) << dump(page);
        EXPECT_TRUE(r.openWindows().empty());
    }
    const Page& page = printed().pages[0];
    expectAt(page, "OBJEKTLISTE", 365, 365);
    ASSERT_NE(page.findText("Nr Kunde"), nullptr) << "the office's term without its hot-key mark";
    EXPECT_EQ(page.findText("Nr Kunde")->rect.y, 365 + 260);
    expectAt(page, "0150 OSLO", 365 + 2656, 1042 + 271);
    expectAt(page, "Postboks 9", 365 + 2656, 1042 + 2 * 438 + 135);
    expectAt(page, rv::format(rv::Dec(rv::today()), "@d6"), 365 + 5677, 11063 + 52);
    expectAt(page, "Side    1", 365 + 6510, 11063 + 52);
    EXPECT_EQ(page.findText("22 33 44 55")->font.size, 8);
    EXPECT_TRUE(page.findText("Berg Regnskap")->font.bold);

    const std::string pdf = pdfText(printed());
    EXPECT_NE(pdf.find("OBJEKTLISTE"), std::string::npos) << pdf;
    EXPECT_TRUE(std::regex_search(pdf, std::regex("Åsen Bygg AS med et svært lang.*1001"))) << pdf;
    EXPECT_TRUE(std::regex_search(pdf, std::regex("Side +1"))) << pdf;
}

// The list reads the customers once a run, as they stand when it begins: one linked between two
// runs is in the second; one of no object (0) stands under none.
TEST_F(Reports, TheObjectListReadsTheCustomersAsARunBegins) {
    object({.id = 1, .name = "Alfa", .sort = "A"});
    object({.id = 2, .name = "Beta", .sort = "B"});
    customer(1001, 1);
    customer(1009, 0);
    auto numbers = [&] {
        std::vector<std::string> out;
        for (const std::string& t : texts(printed().pages.at(0)))
            if (std::regex_match(t, std::regex(" *100[0-9]"))) out.push_back(t);
        return out;
    };
    start(RAPOBJ_L1);
    toPrint();
    EXPECT_EQ(numbers(), (std::vector<std::string>{"  1001"}));
    customer(1002, 2);
    start(RAPOBJ_L1);
    toPrint();
    EXPECT_EQ(numbers(), (std::vector<std::string>{"  1001", "  1002"}));
}

// The labels stand three across and eight down; the 25th starts the second page.
TEST_F(Reports, TheLabelsAreThreeAcrossAndEightDown) {
    for (int i = 1; i <= 25; ++i) {
        char sort[8];
        std::snprintf(sort, sizeof sort, "N%02d", i);
        object({.id = i, .name = std::string("Navn ") + sort, .sort = sort, .visiting = "Besøk " + std::to_string(i)});
    }
    start(RAPOBJWIN);
    auto w = r.window("Objektrapporter");
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.choose("Etikett").press("OK");
    toPrint();
    const Document& doc = printed();
    ASSERT_EQ(doc.pages.size(), 2u);
    for (int i = 0; i < 24; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "Navn N%02d", i + 1);
        expectAt(doc.pages[0], name, 10 + (i % 3) * 2563 + 313 + 208, 10 + (i / 3) * 1417 + 52 + 417);
    }
    expectAt(doc.pages[1], "Navn N25", 10 + 313 + 208, 10 + 52 + 417);
    expectAt(doc.pages[1], "Besøk 25", 10 + 313 + 208, 10 + 52 + 573);
    const std::string pdf = pdfText(doc);
    EXPECT_TRUE(std::regex_search(pdf, std::regex("Navn N01 +Navn N02 +Navn N03"))) << pdf;
    EXPECT_NE(pdf.find("0150 OSLO"), std::string::npos) << pdf;
}

// The envelope goes straight to the printer, landscape; the country line only for a foreign
// country, the Att line when the user wants it (no question without an Att text).
TEST_F(Reports, TheEnvelopeWithAndWithoutCountryAndAttention) {
    struct Case {
        const char* country;
        const char* attention;
        int answer;  // 0: no question
        const char* countryLine;
        const char* attentionLine;
    };
    const Case cases[] = {
        {"SE", "Per Fjell", button::Yes, "Sverige", "Att.: Per Fjell"},
        {"NOR", "Per Fjell", button::No, nullptr, nullptr},
        {"NO", "", 0, nullptr, nullptr},
        {"", "", 0, nullptr, nullptr},
        {"DK", "", 0, nullptr, nullptr},  // not in the country register: no line
    };
    long id = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.country);
        object({.id = ++id, .name = "Fjellbakken AS", .sort = "FJELL", .postal2 = "Boks 2", .country = c.country,
                .attention = c.attention});
        start(OBJKONV, id);
        if (c.answer) {
            auto q = r.nextMessage();
            ASSERT_TRUE(q.ok());
            EXPECT_EQ(q.text(), " Vil du ha med| Att.: Per Fjell ?");
            EXPECT_EQ(q.caption(), " Attention-felt");
            EXPECT_EQ(q.buttons(), button::Yes + button::No);
            q.answer(c.answer);
        }
        ASSERT_TRUE(r.window("Skriver rapport").ok()) << r.lastError();
        r.advanceClock(1);
        r.settle();
        EXPECT_FALSE(r.messagePending());
        const Document& doc = printed();
        ASSERT_EQ(doc.pages.size(), 1u);
        EXPECT_EQ(doc.orientation, rv::report::Orientation::Landscape);
        const Page& page = doc.pages[0];
        const int x = 125 + 10 + 2656, y = 125 + 10;
        expectAt(page, "Fjellbakken AS", x, y + 2656);
        expectAt(page, "Boks 2", x, y + 3021);
        expectAt(page, "0150  OSLO", x, y + 3229);
        EXPECT_TRUE(page.findText("0150  OSLO")->font.bold);
        EXPECT_EQ(page.findText("0150  OSLO")->font.size, 12);
        if (c.countryLine) expectAt(page, c.countryLine, x, y + 3438);
        if (c.attentionLine) expectAt(page, c.attentionLine, x, y + 3667);
        EXPECT_EQ(texts(page).size(), 4u + (c.countryLine != nullptr) + (c.attentionLine != nullptr));
        if (c.attentionLine) {
            const std::string pdf = pdfText(doc);
            EXPECT_LT(pdf.find("Sverige"), pdf.find("Att.: Per Fjell")) << pdf;
            EXPECT_TRUE(std::regex_search(pdf, std::regex("0150 +OSLO"))) << pdf;
        }
    }
    start(OBJKONV, 99);  // gone: nothing
    r.settle();
    EXPECT_TRUE(r.openWindows().empty());
    EXPECT_EQ(printer.jobs().size(), jobsBefore);
}

// The card is the page header; each link and linked customer adds an empty strip, so many run onto
// a second page that repeats the header; the customer text is the office's term and the number.
TEST_F(Reports, TheCardRepeatsItsHeaderOnASecondPage) {
    object({.id = 5, .name = "Fjellbakken AS", .sort = "FJELL", .visiting = "Storgata 4", .country = "SE", .phone = "22 00 11 22"});
    object({.id = 6, .name = "Uten kunde", .sort = "UTEN"});
    customer(1010, 5);
    for (int i = 1; i <= 30; ++i) link(100 + i, 5, 0);
    start(OBJKORT_RAPP, 5);
    toPrint();
    const Document& doc = printed();
    ASSERT_EQ(doc.pages.size(), 2u) << "30 strips of 240 in an area of 5781";
    for (const Page& page : doc.pages) {
        expectAt(page, "Objekt", 427, 688);
        expectAt(page, "Fjellbakken AS", 427, 688 + 313);
        expectAt(page, "Storgata 4", 427, 688 + 625);
        expectAt(page, "Sverige", 427, 688 + 1458);
        expectAt(page, "22 00 11 22", 427 + 4375, 688 + 313);
        expectAt(page, "04/03/2024", 427, 10771);
        ASSERT_NE(page.findText("Kunde nr. 1010"), nullptr) << "the office's term without its hot-key mark";
        EXPECT_EQ(page.findText("Kunde nr. 1010")->rect.y, 688 + 52);
    }
    expectAt(doc.pages[1], "Side    2", 427 + 6354, 10771);
    const std::string pdf = pdfText(doc);
    EXPECT_NE(pdf.find("Fjellbakken AS"), std::string::npos) << pdf;
    EXPECT_NE(pdf.find("Org.nr.:"), std::string::npos) << pdf;

    start(OBJKORT_RAPP, 6);  // no customer: a blank customer text
    toPrint();
    ASSERT_EQ(printed().pages.size(), 1u);
    for (const std::string& t : printed().pages[0].texts()) EXPECT_EQ(t.find("nr. "), std::string::npos) << t;
}

// The total from the objects' count: the first tick of 25 and one read ahead of 100 objects shows
// 26; a single object's fixed total of 500 keeps "0% ferdig"; "Avbryt" shows no preview.
TEST_F(Reports, TheProgressOfTheRuns) {
    for (int i = 1; i <= 100; ++i) object({.id = i, .name = "Navn " + std::to_string(i), .sort = "S" + std::to_string(i)});
    start(RAPOBJ_L1);
    ASSERT_TRUE(r.window("Genererer rapport").ok()) << r.lastError();
    EXPECT_EQ(percent(), "  1% ferdig");
    r.advanceClock(1);
    EXPECT_EQ(percent(), " 26% ferdig");
    r.window("Genererer rapport").press("Avbryt");
    r.settle();
    EXPECT_TRUE(r.openWindows().empty()) << "no preview after Avbryt";
    EXPECT_EQ(printer.jobs().size(), jobsBefore);

    start(OBJKORT_RAPP, 7);
    ASSERT_TRUE(r.window("Genererer rapport").ok()) << r.lastError();
    EXPECT_EQ(percent(), "0% ferdig");
    r.advanceClock(1);
    ASSERT_TRUE(r.window("Forhåndsvisning").ok()) << r.lastError();
    r.window("Forhåndsvisning").press("Lukk");
    r.settle();
    EXPECT_EQ(printer.jobs().size(), jobsBefore) << "closed without printing";
}

// An empty register: the window closes at once, nothing is shown or printed.
TEST_F(Reports, AnEmptyRegisterPrintsNothing) {
    for (void (*report)() : {RAPOBJ_L1, RAPOBJ_E1}) {
        start(report);
        r.settle();
        EXPECT_TRUE(r.openWindows().empty());
        EXPECT_FALSE(r.messagePending());
        EXPECT_EQ(printer.jobs().size(), jobsBefore);
    }
}

// A total of 0 taken at the start keeps "0% ferdig" for the whole run.
TEST_F(Reports, AZeroTotalKeepsZeroPercent) {
    int left = 60;
    rv::report::RecordFeed feed;
    feed.read = [&] { return left-- > 0 ? 0 : rv::err::RecordNotAvailable; };
    rv::report::RunOptions options;
    options.total = [] { return int64_t{0}; };
    r.start([&] { rv::report::run(feed, options); });
    ASSERT_TRUE(r.window("Genererer rapport").ok()) << r.lastError();
    r.advanceClock(1);
    EXPECT_EQ(percent(), "0% ferdig");
    r.advanceClock(5);
    r.settle();
    EXPECT_TRUE(r.openWindows().empty());
}

}  // namespace
}  // namespace rvobjects::testing
