// The customer import from a real file of the standard layout: added, changed and rejected lines
// with their counts, two lines of one number, a short line, the batches of a timer tick, and the
// file window's refusals.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/auxiliaries/auxiliaries.h"
#include "core/auxiliaries/tests/auxiliaries_office.h"
#include "runtime/base/paths.h"

namespace rvauxiliaries::testing {
namespace {

// A line of the layout: each field at its position, cut or padded to its width.
struct Line {
    std::string number, name, sort, adr1, postnr, sted, responsible, second;
    size_t length = 438;  // shorter: the line ends there

    std::string text() const {
        std::string s(438, ' ');
        auto put = [&](size_t from, size_t width, const std::string& v) { s.replace(from - 1, width, (v + std::string(width, ' ')).substr(0, width)); };
        put(2, 13, number);
        put(15, 40, name);
        put(55, 10, sort);
        put(65, 40, adr1);
        put(185, 10, postnr);
        put(195, 35, sted);
        put(413, 13, responsible);
        put(426, 13, second);
        s.resize(length);
        return s;
    }
};

class CustomerImport : public AuxiliariesTest {
protected:
    // Customer 100 of category "B", status "Passiv", tagged, with an object; customer 500 closed
    // to the user (Ola, 20) by its access list. The firm's due days are 14.
    CustomerImport() {
        GLOP.F.FORFALLSDG = 14;
        addRow(KUNKART, [] {
            KUN.KUNDENUMMER = 100, KUN.KUNDENAVN = "Gammel", KUN.KUNKATEGORI = "B", KUN.KUNSTATUS = "Passiv", KUN.KUNTAG = 1;
            KUN.KUNADR1 = "Gata 1", KUN.OBJ_ID = 77, KUN.KUNANSVAR = 20, KUN.KUNFDAGER = 30;
        });
        addRow(KUNKART, [] { KUN.KUNDENUMMER = 500, KUN.KUNDENAVN = "Lukket", KUN.KUNANSVAR = 12; });
        addRow(KunUser, [] { KUD.ID = 1, KUD.KUNDE = 500, KUD.PERSON = 12; });
    }

    std::string write(const std::vector<std::string>& lines) {
        const std::string path = rv::joinPath(rv::workingFolder(), "kunder.txt");
        std::ofstream f(path, std::ios::binary);
        for (const std::string& l : lines) f << l << "\r\n";
        return path;
    }
    // Runs the import of the file on a thread of its own, its timer ticked until it ends.
    std::vector<Told> import(const std::string& path) {
        GLO.EXT_Filnavn = path;
        r.start([] { IMP_STD_KUN(); });
        EXPECT_TRUE(r.window("Processing Records").ok());
        for (int i = 0; i < 100 && !r.messagePending(); ++i) r.advanceClock(1);
        return answer(r, {button::Ok});
    }
    // nr name sort adr1 | category status due days tag object | responsibles
    V customers() {
        return records<std::string>(KUNKART, KUNKART_Fields::KUNDENR_KEY, [] {
            return std::to_string(KUN.KUNDENUMMER) + " " + KUN.KUNDENAVN.clip() + " " + KUN.KUNDESORT.clip() + " " + KUN.KUNADR1.clip() + " | " +
                   KUN.KUNKATEGORI.clip() + " " + KUN.KUNSTATUS.clip() + " " + std::to_string(KUN.KUNFDAGER) + " " + std::to_string(KUN.KUNTAG) + " " +
                   rv::Dec(KUN.OBJ_ID).toString() + " | " + std::to_string(KUN.KUNANSVAR) + " " + std::to_string(KUN.KUNREGNSKAPF);
        });
    }
};

// New and existing customers, two lines of one number, short lines (the fields past a line's end
// blank), and every kind of rejected line; the closing message counts them and names the rejected
// lines.
TEST_F(CustomerImport, LinesAreAddedChangedOrRejectedAndCounted) {
    const std::string path = write({
        Line{"200", "Ny kunde", "nykunde", "Vei 2", "0150", "OSLO", "", ""}.text(),             // 1 added, the user's
        Line{"  100  ", "Gammel AS", "gammel", "Gata 9", "5003", "BERGEN", "12", "0"}.text(),  // 2 changed
        Line{"200", "Ny kunde 2", "ny2", "Vei 3", "", "", "12", "12"}.text(),                  // 3 the same number: changed
        Line{"301", "Kort", "kort", "Langt borte", "", "", "", "", 60}.text(),                 // 4 short: added, blank after
        Line{"100", "Kortere", "", "Blir borte", "", "", "", "", 30}.text(),                   // 5 short over an existing one
        Line{"abc", "Ikke tall", "", "", "", "", "", ""}.text(),                               // 6
        Line{"", "Uten nummer", "", "", "", "", "", ""}.text(),                                // 7
        Line{"9999999999999", "For stor", "", "", "", "", "", ""}.text(),                      // 8 too large for a LONG
        Line{"400", "Ansvarlig 2", "", "", "", "", "", "40000"}.text(),                        // 9 too large for a SHORT
        Line{"500", "Lukket AS", "", "", "", "", "", ""}.text(),                               // 10 closed to the user
        Line{"0", "Null", "", "", "", "", "", ""}.text(),                                      // 11 never customer 0
        Line{"302", "", "", "", "", "", "", "", 14}.text(),                                    // 12 ends with its number: added blank
    });
    EXPECT_EQ(import(path), (std::vector<Told>{{"MELDING", " Importen er ferdig.|Lagt til: 3|Endret: 3|Avvist: 6|Avviste linjer: 6, 7, 8, 9, 10, 11"}}));
    r.settle();
    EXPECT_TRUE(r.openWindows().empty());
    EXPECT_EQ(customers(), (V{"100 Kortere   | A Vanlig 14 0 77 | 20 20", "200 Ny kunde 2 NY2 Vei 3 | A Vanlig 14 0 0 | 12 12",
                              "301 Kort KORT  | A Vanlig 14 0 0 | 20 20", "302    | A Vanlig 14 0 0 | 20 20", "500 Lukket   |   0 0 0 | 12 0"}));
}

// 1000 lines a tick, committed as they go: the first tick has stored 1000 of 1500 and shows two
// thirds of the bytes; "Avbryt" stops there and keeps them.
TEST_F(CustomerImport, ATickTakesAThousandLinesAndAvbrytKeepsThem) {
    std::vector<std::string> lines;
    for (int i = 1; i <= 1500; ++i) lines.push_back(Line{std::to_string(1000 + i), "Kunde " + std::to_string(i), "", "", "", "", "", ""}.text());
    GLO.EXT_Filnavn = write(lines);
    r.start([] { IMP_STD_KUN(); });
    auto w = r.window("Processing Records");
    ASSERT_TRUE(w.ok()) << r.lastError();
    EXPECT_EQ(w.shown(w.findKind(ControlKind::Text)), "0% Completed");
    r.advanceClock(1);
    r.settle();
    EXPECT_EQ(customers().size(), 1002u);
    EXPECT_EQ(w.shown(w.findKind(ControlKind::Text)), "66% ferdig");
    w.press("Avbryt");
    EXPECT_EQ(answer(r, {button::Ok}), (std::vector<Told>{{"MELDING", " Importen er ferdig.|Lagt til: 1000|Endret: 0|Avvist: 0"}}));
    r.settle();
    EXPECT_EQ(customers().size(), 1002u);
}

// The file window: its title and text, no name, a missing file, a folder, a file in a missing
// folder (each told, the window kept on the name, nothing made); a read-only user is refused by both.
TEST_F(CustomerImport, TheFileWindowRefusesNoNameAMissingFileAndTheReadOnlyUser) {
    auto w = open(IMPORTKUNWIN, "Import Kunde");
    ASSERT_TRUE(w.ok()) << r.lastError();
    EXPECT_TRUE(w.find("Eksisterende kunde får kategori \"A\", status \"Vanlig\" og firmaets forfallsdager."));
    const std::string data = rv::workingFolder();
    const struct {
        std::string name, told;
    } refused[] = {
        {"", "Filnavn ikke angitt"},
        {"finnes-ikke.txt", "Filen finnes ikke: finnes-ikke.txt"},
        {data, "Filnavnet er en mappe, ikke en fil: " + data},
        {data + "\\mangler\\kunder.txt", "Mappen finnes ikke: " + data + "/mangler"},
    };
    for (const auto& c : refused) {
        w.type("Filnavn:", c.name).press("OK");
        EXPECT_EQ(answer(r, {button::Ok}), (std::vector<Told>{{"MELDING", c.told}}));
        r.settle();
        ASSERT_TRUE(r.window("Import Kunde").ok()) << c.name;
        EXPECT_EQ(w.get()->focus(), w.find("Filnavn:")) << c.name;
    }
    EXPECT_FALSE(rv::fileExists("finnes-ikke.txt"));
    EXPECT_FALSE(rv::folderExists(data + "/mangler"));
    w.type("Filnavn:", write({Line{"600", "Fra vinduet", "", "", "", "", "", ""}.text()})).press("OK");
    for (int i = 0; i < 100 && !r.messagePending(); ++i) r.advanceClock(1);
    EXPECT_EQ(answer(r, {button::Ok}).size(), 1u);
    r.settle();
    EXPECT_TRUE(r.openWindows().empty());
    EXPECT_EQ(customers().size(), 3u);

    GLO.ReadOnly = 1;
    r.start([] { IMPORTKUNWIN(); });
    EXPECT_EQ(answer(r, {button::Ok}).size(), 1u);
    r.start([] { IMP_STD_KUN(); });
    EXPECT_EQ(answer(r, {button::Ok}).size(), 1u);
    r.settle();
    EXPECT_TRUE(r.openWindows().empty());
    EXPECT_EQ(customers().size(), 3u);
}

}  // namespace
}  // namespace rvauxiliaries::testing
