// The quick selection of an assignment's parties on a real data folder: the builders' sources,
// filters and fields in a table of cases, their order and the rows' order by name (equal names in
// the order added), "Avbryt" keeping the rows; the run's own table; the labels on the page model
// and in a PDF read back; the window's choices, switches and role list; the assignment taken as
// the window's thread starts; two quick selections of one user at once.
#include "core/templates/quick_selection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/frame/tests/office.h"
#include "core/templates/templates.h"
#include "core/templates/tests/templates_office.h"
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
using rv::storage::testing::Child;
using rv::ui::testing::Told;
using rv::ui::testing::answer;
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

// The choices of a fresh start, then `set`.
QuickChoices choices(const std::function<void(QuickChoices&)>& set) {
    QuickChoices c;
    c.reset();
    set(c);
    return c;
}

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
    const QuickChoices c = choices(set);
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

// ---- the outputs, over rows put into the run's table

// The print service that records what is printed, while it lives.
struct RecordedPrints : rv::report::RecordingPrintService {
    RecordedPrints() {
        EXPECT_TRUE(rv::report::ensureQtApplication());
        rv::report::setPrintService(this);
    }
    ~RecordedPrints() { rv::report::setPrintService(nullptr); }
};

struct Party {
    const char *name, *person = "", *address1 = "", *address2 = "", *address3 = "", *postcode = "", *place = "", *email = "";
};

// The party added to the thread's Hutvalg as a row of assignment 7 "Sak "Ærlig"".
void addParty(const Party& p) {
    static long id = 0;
    addRow(Hutvalg, [&] {
        HUT.ID = rv::Dec(++id);
        HUT.OPPDRAGNR = rv::Dec(7);
        HUT.OPPDRAGSNAVN = "Sak \"Ærlig\"";
        HUT.NAVN = p.name, HUT.PERSON = p.person, HUT.ADRESSE1 = p.address1, HUT.ADRESSE2 = p.address2, HUT.ADRESSE3 = p.address3;
        HUT.POSTNR = p.postcode, HUT.POSTSTED = p.place, HUT.EMAIL = p.email;
    });
}

std::string golden(const char* name) { return fileText(std::string(TEMPLATES_TEST_DATA) + "/" + name); }

constexpr const char* kHeader = "Nr Sak;Sak;Navn;Person;Adresse1;Adresse2;Adresse3;Postnr;Poststed;Telefon;Telefaks;E-post\r\n";

// The merge file byte for byte against the files written by hand, in both code pages: a quote
// inside a value doubled, a ";" kept inside its quotes, leading blanks kept, rows by name; no rows
// give the header alone, and a file there is replaced whole.
TEST(QuickSelection, TheMergeFileInBothCodePages) {
    for (auto [page, file] : {std::pair{rv::storage::CodePage::Oem865, "quick_selection_865.txt"},
                              std::pair{rv::storage::CodePage::Ansi1252, "quick_selection_1252.txt"}}) {
        SCOPED_TRACE(file);
        QuickOffice office;
        const std::string path = office.path("fle12.txt"), empty = office.path("tom.txt");
        { std::ofstream(empty) << "an earlier run's lines, longer than the header alone will be\r\n" << std::string(200, 'x'); }
        const QuickChoices c = choices([](QuickChoices& k) { k.mergeFile = "1"; });
        Robot r;
        onRunThread(r, [&, page = page] {
            DANN_FLETTEFIL(c, empty, page);
            addParty({"Østre; Vest AS", "  Kari", "Gate 1", "", "", "0150", "OSLO", "a@b.no"});
            addParty({"Berg & Sønn \"B\"", "Åse"});
            DANN_FLETTEFIL(c, path, page);
        });
        EXPECT_EQ(fileText(path), golden(file));
        EXPECT_EQ(fileText(empty), kHeader);
    }
}

// The address list with the window's first ticks (name to place) and the e-mail list, each
// replacing the clipboard; with neither chosen the clipboard stays.
TEST(QuickSelection, TheClipboardLists) {
    QuickOffice office;
    struct Case {
        const char* name;
        std::function<void(QuickChoices&)> set;
        std::string clipboard;
    };
    const std::vector<Case> cases = {
        {"neither", [](QuickChoices&) {}, "før"},
        {"the address list", [](QuickChoices& c) { c.addressList = "1"; }, "Berg AS, Kari, Gate 1, 0150 OSLO\rDal AS\rÅs AS\r"},
        {"the e-mail list", [](QuickChoices& c) { c.mailList = "1"; }, "berg@x.no; as@x.no"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const QuickChoices c = choices(k.set);
        Robot r;
        rv::ui::setClipboard("før");
        onRunThread(r, [&] {
            addParty({"Ås AS", "", "", "", "", "", "", "as@x.no"});
            addParty({"Berg AS", "Kari", "Gate 1", "", "", "0150", "OSLO", "berg@x.no"});
            addParty({"Dal AS"});
            DANN_HUT_UTKLIPPSTAVLE(c);
        });
        EXPECT_EQ(rv::ui::clipboard(), k.clipboard);
    }
}

// No rows: the merge file holds its header alone, the clipboard is emptied, no preview opens.
TEST(QuickSelection, NoRowsGiveTheHeaderAloneAnEmptyClipboardAndNoPreview) {
    RecordedPrints printer;
    QuickOffice office;
    const QuickChoices c = choices([](QuickChoices& k) { k.customer = k.mergeFile = k.mailList = k.labels = "1"; });
    const std::string path = office.path("fle12.txt");
    Robot r;
    rv::ui::setClipboard("før");
    onRunThread(r, [&] {
        QuickAssignment a;
        ASSERT_TRUE(readQuickAssignment(rv::Dec(8), a));  // no customer
        runQuickSelection(a, c, path, rv::storage::CodePage::Oem865);
    });
    EXPECT_EQ(fileText(path), kHeader);
    EXPECT_EQ(rv::ui::clipboard(), "");
    EXPECT_TRUE(r.openWindows().empty());
    EXPECT_TRUE(printer.jobs().empty());
}

// Seven parties: two full rows of three labels and one in the third, in name order across the
// rows; a blank third address line prints empty with the postcode line in its place. On the page
// model as printed from the preview, and in a real PDF read back.
TEST(QuickSelection, SevenLabelsThreeAcross) {
    RecordedPrints printer;
    QuickOffice office;
    const QuickChoices c = choices([](QuickChoices& k) { k.labels = "1"; });
    Robot r;
    r.start([&] {
        QuickTable table;
        for (int i = 7; i >= 1; --i) {
            const std::string name = "Part " + std::to_string(i), street = "Vei " + std::to_string(i);
            addParty({name.c_str(), "", street.c_str(), "Postboks 9", i == 5 ? "" : "Tredje", "0150", "OSLO"});
        }
        UTVRAP1(c);
    });
    auto progress = r.window("Genererer rapport");
    ASSERT_TRUE(progress.ok()) << r.lastError();
    r.advanceClock(1);
    auto preview = r.window("Forhåndsvisning");
    ASSERT_TRUE(preview.ok()) << r.lastError();
    preview.press("Skriv ut");
    r.settle();
    ASSERT_EQ(printer.jobs().size(), 1u);
    const rv::report::Document doc = printer.jobs().back().document;
    ASSERT_EQ(doc.pages.size(), 1u);
    const rv::report::Page& page = doc.pages.at(0);
    for (int i = 1; i <= 7; ++i) {
        SCOPED_TRACE(i);
        const int x = -10 + 198 + 52 + (i - 1) % 3 * 2698, y = 115 + (i - 1) / 3 * 1365;
        const auto* name = page.findText("Part " + std::to_string(i));
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->rect.x, x);
        EXPECT_EQ(name->rect.y, y + 417);
        EXPECT_EQ(page.findText("Vei " + std::to_string(i))->rect.y, y + 573);
    }
    const int postY = 115 + 1365 + 1052;  // the second row's
    int postLines = 0;
    bool fifthInPlace = false;  // Part 5's, under its blank line
    for (const auto& item : page.items)
        if (item.text == "0150 OSLO") {
            ++postLines;
            fifthInPlace = fifthInPlace || (item.rect.x == -10 + 198 + 52 + 2698 && item.rect.y == postY);
        }
    EXPECT_EQ(postLines, 7);
    EXPECT_TRUE(fifthInPlace);

    const std::string pdf = office.path("etiketter.pdf");
    ASSERT_TRUE(rv::report::writePdf(doc, pdf));
    const std::vector<std::string> pages = rv::report::testing::pdfPages(pdf);
    ASSERT_EQ(pages.size(), 1u);
    std::vector<size_t> at;
    for (int i = 1; i <= 7; ++i) at.push_back(pages[0].find("Part " + std::to_string(i)));
    for (size_t a : at) EXPECT_NE(a, std::string::npos);
    EXPECT_LT(at[0], at[1]);
    EXPECT_LT(at[1], at[2]);
    EXPECT_LT(at[0], at[3]);
    EXPECT_LT(at[3], at[6]);
}

// "Avbryt" in the middle of a builder keeps the rows added, and the merge file is made of them.
TEST(QuickSelection, AvbrytInABuilderKeepsTheRowsForTheOutputs) {
    QuickOffice office;
    QuickOffice::assignment(9, "Mange objekter", 0);
    for (long i = 1; i <= 60; ++i) {
        QuickOffice::object(1000 + i, ("Objekt " + std::to_string(i)).c_str(), "");
        QuickOffice::link(100 + i, 9, 1000 + i, 1);
    }
    const QuickChoices c = choices([](QuickChoices& k) { k.objects = k.mergeFile = "1"; });
    const std::string path = office.path("fle12.txt");
    size_t rows = 0;
    Robot r;
    r.start([&] {
        QuickTable table;
        QuickAssignment a;
        readQuickAssignment(rv::Dec(9), a);
        DANN_HUT_ANDRE_OBJEKTER(a, c);
        rows = quickRows().size();
        DANN_FLETTEFIL(c, path, rv::storage::CodePage::Ansi1252);
    });
    auto progress = r.window("Processing Records");
    ASSERT_TRUE(progress.ok()) << r.lastError();
    r.advanceClock(1);
    progress.press("Avbryt");
    for (int i = 0; i < 100 && !r.openWindows().empty(); ++i) r.advanceClock(1);
    r.settle();
    EXPECT_GT(rows, 0u);
    EXPECT_LT(rows, 60u);
    const std::string text = fileText(path);
    EXPECT_EQ(static_cast<size_t>(std::count(text.begin(), text.end(), '\n')), rows + 1) << "the header and a line per row";
}

// ---- the window

constexpr const char* kReadOnly = " Du kan benytte Revikon til oppslag, men ikke til å opprette eller endre poster.";

// The office with the users' data folder and the user's own under it, as a first opening makes them.
class WindowOffice : public QuickOffice {
public:
    WindowOffice() {
        rvframe::LOGANS = "12";
        GLOP.F.USER_KAT = path("brukere");
        std::filesystem::create_directories(path("brukere/12"));
    }
    ~WindowOffice() { GLO.EXT_Filnavn = ""; }
};

// The window on a thread of its own for the assignment, set on that thread as the lists start it.
Robot::WindowRef openQuick(Robot& r, long assignment) {
    r.start([assignment] {
        rvframe::GLO_Oppdrag = rv::Dec(assignment);
        H_UTVALG_OPPDRAGW();
    });
    return r.window("Hurtigutvalg");
}

// Runs the progress windows of a run out on the clock, up to a window of that title (none: all).
void runOut(Robot& r, const std::string& until = {}) {
    for (int i = 0; i < 200; ++i) {
        const V open = r.openWindows();
        if (open.empty() || (!until.empty() && std::find(open.begin(), open.end(), until) != open.end())) break;
        r.advanceClock(1);
    }
    r.settle();
}

// What the user last set stays for the next opening: parties, role, outputs and items.
TEST(QuickWindow, TheChoicesAreKeptBetweenOpenings) {
    WindowOffice office;
    Robot r;
    auto w = openQuick(r, 7);
    ASSERT_TRUE(w.ok()) << r.lastError();
    EXPECT_EQ(w.shown("Navn"), "1");
    EXPECT_EQ(w.shown("Telefon"), "0");
    w.tick("Motpart", true).tick("Andre objekter", true);
    w.chooseRow(w.findKind(ControlKind::DropList), 1);
    w.tick("Dann flettefil", true).tick("Informasjon til utklippstavle", true).tick("Telefon", true).tick("Person", false);
    w.press("Avbryt");
    r.settle();
    EXPECT_TRUE(r.openWindows().empty());
    w = openQuick(r, 7);
    ASSERT_TRUE(w.ok()) << r.lastError();
    for (const char* on : {"Motpart", "Andre objekter", "Dann flettefil", "Informasjon til utklippstavle", "Telefon"}) EXPECT_EQ(w.shown(on), "1") << on;
    EXPECT_EQ(w.shown("Person"), "0");
    EXPECT_EQ(w.shown(w.findKind(ControlKind::DropList)), "Arving");
    EXPECT_TRUE(w.visible("Flettefil"));
    w.close();
    r.settle();
    rv::RuntimeLock::Hold lock;
    EXPECT_EQ(HUTVALG_VALG.roleId, 2);
}

// The parties the firm record does not use are hidden and cleared, also when they were on.
TEST(QuickWindow, TheFirmRecordsSwitches) {
    WindowOffice office;
    GLOP.F.BRUKPART = "";
    GLOP.F.BRUKMOTPART = "0";
    HUTVALG_VALG.parties = HUTVALG_VALG.counterparties = HUTVALG_VALG.lawyers = "1";
    Robot r;
    auto w = openQuick(r, 7);
    ASSERT_TRUE(w.ok()) << r.lastError();
    for (const char* hidden : {"Part", "Motpart", "Motparts advokat"}) EXPECT_FALSE(w.visible(hidden)) << hidden;
    EXPECT_TRUE(w.visible("Klient"));
    w.press("Avbryt");
    r.settle();
    rv::RuntimeLock::Hold lock;
    EXPECT_EQ(HUTVALG_VALG.parties, "");
    EXPECT_EQ(HUTVALG_VALG.counterparties, "");
    EXPECT_EQ(HUTVALG_VALG.lawyers, "");
}

// The roles by name; a remembered id finds its name; the list shows only while "Andre objekter"
// is on, and turning it off and on again leaves no role chosen.
TEST(QuickWindow, TheRoleList) {
    WindowOffice office;
    HUTVALG_VALG.objects = "1";
    HUTVALG_VALG.roleId = 1;
    Robot r;
    auto w = openQuick(r, 7);
    ASSERT_TRUE(w.ok()) << r.lastError();
    rv::ui::Control* roles = w.findKind(ControlKind::DropList);
    {
        rv::RuntimeLock::Hold lock;
        V names;
        for (const rv::ui::DropRow& row : static_cast<rv::ui::DropList*>(roles)->rows()) names.push_back(row.columns.at(0));
        EXPECT_EQ(names, (V{"Arving", "Vitne"}));
    }
    EXPECT_EQ(w.shown(roles), "Vitne");
    EXPECT_TRUE(w.visible("Rolle:"));
    w.tick("Andre objekter", false);
    EXPECT_FALSE(w.visible("Rolle:"));
    w.tick("Andre objekter", true);
    EXPECT_TRUE(w.visible("Rolle:"));
    EXPECT_EQ(w.shown(roles), "");
    w.close();
    r.settle();
    rv::RuntimeLock::Hold lock;
    EXPECT_EQ(HUTVALG_VALG.roleId, 0);
    EXPECT_EQ(HUTVALG_VALG.roleName, "");
}

// Each clipboard choice clears the other; the items show exactly while the address list is on.
TEST(QuickWindow, TheTwoClipboardChoicesExcludeEachOther) {
    WindowOffice office;
    Robot r;
    auto w = openQuick(r, 7);
    ASSERT_TRUE(w.ok()) << r.lastError();
    EXPECT_FALSE(w.visible("Utklippstavle"));
    EXPECT_FALSE(w.visible("Flettefil"));
    w.tick("Dann flettefil", true);
    EXPECT_TRUE(w.visible("Flettefil"));
    w.tick("Informasjon til utklippstavle", true);
    EXPECT_TRUE(w.visible("Utklippstavle"));
    w.tick("E-post adresser til utklippstavle", true);
    EXPECT_EQ(w.shown("Informasjon til utklippstavle"), "0");
    EXPECT_FALSE(w.visible("Utklippstavle"));
    w.tick("Informasjon til utklippstavle", true);
    EXPECT_EQ(w.shown("E-post adresser til utklippstavle"), "0");
    EXPECT_TRUE(w.visible("Utklippstavle"));
    w.close();
    r.settle();
}

// A read-only user is told and no window opens; a blank root for the users' data is told and the
// window does not open either.
TEST(QuickWindow, RefusedBeforeItOpens) {
    for (bool readOnly : {true, false}) {
        SCOPED_TRACE(readOnly ? "read-only" : "no data folder");
        WindowOffice office;
        if (readOnly) GLO.ReadOnly = 1;
        else GLOP.F.USER_KAT = "";
        Robot r;
        r.start([] {
            rvframe::GLO_Oppdrag = rv::Dec(7);
            H_UTVALG_OPPDRAGW();
        });
        const std::vector<Told> told = answer(r, {rv::ui::button::Ok});
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].text, readOnly ? kReadOnly : "Katalog for brukerdata må angis under Systemopplysninger");
        r.settle();
        EXPECT_TRUE(r.openWindows().empty());
    }
}

// The assignment is the one the window was started for, though another window sets GLO_Oppdrag
// before OK; the name entered stays proposed for the next opening and the other exports.
TEST(QuickWindow, TheAssignmentIsTakenAsTheWindowStarts) {
    WindowOffice office;
    HUTVALG_VALG.customer = HUTVALG_VALG.mergeFile = "1";
    Robot r;
    auto w = openQuick(r, 7);
    ASSERT_TRUE(w.ok()) << r.lastError();
    EXPECT_EQ(w.shown("Filnavn:"), office.path("brukere") + "/12/fle12.txt") << "the default name, proposed while the name is blank";
    const std::string file = office.path("egen.txt");
    w.type("Filnavn:", file);
    {
        rv::RuntimeLock::Hold lock;
        rvframe::GLO_Oppdrag = rv::Dec(8);  // another window's
    }
    w.press("OK");
    runOut(r);
    EXPECT_EQ(fileText(file), std::string(kHeader) +
                                  "\"7\";\"Skifte etter Ola Nordmann, d\x9b" "dsbo n\";\"Lik Navn\";\"Kari Kunde\";\"Postboks 100\";\"Bes\x9b"
                                  "k 100\";\"Adr3 100\";\"7010\";\"TRONDHEIM\";\"73 00 00 00\";\"73 00 00 01\";\"kunde@eks.no\"\r\n")
        << "assignment 7's customer, in code page 865 while OEM_Val is absent";
    {
        rv::RuntimeLock::Hold lock;
        EXPECT_EQ(GLO.EXT_Filnavn.clip(), file);
    }
    w = openQuick(r, 8);
    ASSERT_TRUE(w.ok()) << r.lastError();
    EXPECT_EQ(w.shown("Filnavn:"), file);
    w.close();
    r.settle();
}

// The default name follows the root's own separator, a root ending in "/" too; a name typed and
// left with "Avbryt" is not proposed again, nor to the other exports.
TEST(QuickWindow, TheDefaultNameIsOfOneSeparatorAndAvbrytKeepsNoName) {
    WindowOffice office;
    HUTVALG_VALG.mergeFile = "1";
    GLOP.F.USER_KAT = office.path("brukere") + "/";
    const std::string proposed = office.path("brukere") + "/12/fle12.txt";
    Robot r;
    auto w = openQuick(r, 7);
    ASSERT_TRUE(w.ok()) << r.lastError();
    EXPECT_EQ(w.shown("Filnavn:"), proposed);
    w.type("Filnavn:", office.path("forkastet.txt"));
    w.press("Avbryt");
    r.settle();
    {
        rv::RuntimeLock::Hold lock;
        EXPECT_EQ(GLO.EXT_Filnavn.clip(), proposed);
    }
    w = openQuick(r, 7);
    ASSERT_TRUE(w.ok()) << r.lastError();
    EXPECT_EQ(w.shown("Filnavn:"), proposed);
    w.close();
    r.settle();
    EXPECT_FALSE(std::filesystem::exists(office.path("forkastet.txt")));
}

// "Dann etiketter" alone: the labels in the preview (printed only from there), no file, the
// clipboard as it was.
TEST(QuickWindow, LabelsAloneGiveAPreviewOnly) {
    RecordedPrints printer;
    WindowOffice office;
    HUTVALG_VALG.customer = HUTVALG_VALG.labels = "1";
    Robot r;
    rv::ui::setClipboard("før");
    auto w = openQuick(r, 7);
    ASSERT_TRUE(w.ok()) << r.lastError();
    const std::string file = w.shown("Filnavn:");
    w.press("OK");
    runOut(r, "Forhåndsvisning");
    auto preview = r.window("Forhåndsvisning");
    ASSERT_TRUE(preview.ok()) << r.lastError();
    EXPECT_TRUE(printer.jobs().empty());
    preview.press("Skriv ut");
    r.settle();
    ASSERT_EQ(printer.jobs().size(), 1u);
    const auto jobs = printer.jobs();
    const rv::report::Page& page = jobs.back().document.pages.at(0);
    EXPECT_NE(page.findText("Lik Navn"), nullptr);
    EXPECT_NE(page.findText("7010 TRONDHEIM"), nullptr);
    EXPECT_TRUE(r.openWindows().empty());
    EXPECT_FALSE(std::filesystem::exists(rv::nativePath(file)));
    EXPECT_EQ(rv::ui::clipboard(), "før");
}

// ---- two quick selections of one user at once

// Two threads: the first's rows are built, then the second's whole run goes while the first waits
// on a message; the first's outputs still have its own rows alone.
TEST(QuickSelection, TwoRunsOnTwoThreadsKeepTheirOwnParties) {
    QuickOffice office;
    const QuickChoices c = choices([](QuickChoices& k) { k.customer = k.parties = k.counterparties = k.objects = k.mergeFile = "1"; });
    const std::string first = office.path("first.txt"), second = office.path("second.txt");
    Robot r;
    r.start([&] {
        QuickTable table;
        QuickAssignment a;
        readQuickAssignment(rv::Dec(7), a);
        DANN_HUT_KUNDE(a, c);
        DANN_HUT_MOTPART(a, c);
        rv::ui::message("mellom");
        DANN_HUT_KUNDER_OVRIGE(a, c);
        DANN_HUT_ANDRE_OBJEKTER(a, c);
        DANN_FLETTEFIL(c, first, rv::storage::CodePage::Ansi1252);
    });
    for (int i = 0; i < 200 && !r.messagePending(); ++i) r.advanceClock(1);
    rv::ui::Robot::Request between = r.nextMessage();
    ASSERT_EQ(between.text(), "mellom");
    r.start([&] {
        QuickTable table;
        QuickAssignment a;
        readQuickAssignment(rv::Dec(8), a);
        runQuickSelection(a, c, second, rv::storage::CodePage::Ansi1252);
    });
    for (int i = 0; i < 200 && !std::filesystem::exists(second); ++i) r.advanceClock(1);
    between.answer(rv::ui::button::Ok);
    runOut(r);
    // Each line's first value: the header, then the assignment of each row.
    auto lines = [](const std::string& path) {
        V out;
        std::string text = fileText(path);
        for (size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2) out.push_back(text.substr(at, 5));
        return out;
    };
    V expected(9, "\"7\";\"");
    expected[0] = "Nr Sa";
    EXPECT_EQ(lines(first), expected) << "customer, two counterparties, two further customers, three objects";
    EXPECT_EQ(lines(second), (V{"Nr Sa", "\"8\";\"", "\"8\";\"", "\"8\";\""})) << "its party, counterparty and object";
}

// A second real process of the same user: each its own table while both live; a process killed
// inside its run leaves its folder, which the next run's table removes.
TEST(QuickSelection, ASecondProcessHasItsOwnTableAndAKilledOnesGoes) {
    QuickOffice office;
    const std::string runs = rv::joinPath(rv::workingFolder(), "systmp");
    auto ownRows = [](const char* name, Child& c) {
        QuickTable table;
        if (!table.ok()) std::_Exit(2);
        addParty({name});
        c.signalParent();
        c.waitForParent();
        const V rows = quickRows();
        std::_Exit(rows == V{std::string(name) + "|||||||||"} ? 0 : 1);
    };
    Child second([&](Child& c) { ownRows("Barn", c); });
    Child killed([&](Child& c) { ownRows("Drept", c); });
    ASSERT_EQ(second.waitForChild(), '.');
    ASSERT_EQ(killed.waitForChild(), '.');
    killed.killHard();
    V mine;
    size_t folders = 0;
    std::thread([&] {
        QuickTable table;
        addParty({"Forelder"});
        second.signalChild();
        mine = quickRows();
        for (const auto& e : std::filesystem::directory_iterator(runs)) folders += e.is_directory();
    }).join();
    EXPECT_EQ(second.wait(), 0) << "the second process saw its own row alone";
    EXPECT_EQ(mine, (V{"Forelder|||||||||"}));
    EXPECT_EQ(folders, 2u) << "this run's and the living second process's; the killed one's is gone";
}

}  // namespace
}  // namespace rvtemplates::testing
