// Every window of every program, shot on the offscreen screen of 1366 × 768: one test per window,
// named after its procedure (Shots.LOGGWIN and Shots.MAIN for Revikon's login window and frame;
// RV-TIME's windows in ShotsRvTime, RV-FAKT's in ShotsRvFakt, RVRAP's in ShotsRvrap), so that a register added later is
// tested without a line here. Each test walks the demo office afresh in a session of its program and
// opens only its own window: its picture, its fit on the screen, and no stray hot-key '&' in what
// it shows.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "apps/rv-shots/shots.h"
#include "runtime/base/procedures.h"
#include "runtime/base/strings.h"
#include "runtime/ui/qt/qt_backend.h"
#include "runtime/ui/threads.h"
#include "runtime/ui/window.h"

namespace {

rv::ui::QtBackend* backend = nullptr;

// The test suite of a program's windows.
std::string suiteOf(const rvshots::Program& program) {
    if (program.name == "rv-time") return "ShotsRvTime";
    if (program.name == "rv-fakt") return "ShotsRvFakt";
    if (program.name == "rvrap") return "ShotsRvrap";
    if (program.name == "rv-mail") return "ShotsRvMail";
    if (program.name == "mapipost") return "ShotsMapipost";
    if (program.name == "admin") return "ShotsAdmin";
    if (program.name == "rvtm") return "ShotsRvtm";
    if (program.name == "dataconv3") return "ShotsDataconv3";
    return "Shots";
}

class WindowShot : public ::testing::Test {
public:
    WindowShot(const rvshots::Program& program, std::string window) : program_(program), window_(std::move(window)) {}

    void TestBody() override {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        rvshots::Options options;
        options.program = program_.name;
        options.pictures = dir.filePath(QStringLiteral("shots")).toStdString();
        options.work = dir.filePath(QStringLiteral("work")).toStdString();
        options.windows = {window_};
        const std::vector<rvshots::Shot> shots = rvshots::takeShots(*backend, options);
        auto it = std::find_if(shots.begin(), shots.end(), [&](const rvshots::Shot& s) { return s.name == window_; });
        if (it == shots.end()) {
            std::string why = shots.empty() ? "" : ": " + shots.back().problem;
            for (const std::string& m : shots.empty() ? std::vector<std::string>{} : shots.back().messages) why += " (told: " + m + ")";
            FAIL() << "the walk stopped before " << window_ << why;
        }
        const rvshots::Shot& shot = *it;
        ASSERT_EQ(shot.problem, "");
        EXPECT_EQ(shot.file, options.pictures + "/" + rvshots::pictureName(window_));
        const QImage image(QString::fromStdString(shot.file));
        ASSERT_FALSE(image.isNull()) << shot.file;
        EXPECT_FALSE(shot.blank) << "the picture is of one colour";
        EXPECT_EQ(image.width(), shot.width);
        for (const std::string& m : shot.messages) ADD_FAILURE() << "a message on the way: " << m;

        EXPECT_EQ(rvshots::fault(shot), "") << "\"" << shot.title << "\" is " << shot.width << " x " << shot.height << " and needs "
                                            << shot.wantedWidth << " x " << shot.wantedHeight << " on the screen of "
                                            << rvshots::kScreenWidth << " x " << rvshots::kScreenHeight;
        for (const rvshots::StrayHotKey& k : shot.strays) ADD_FAILURE() << "a stray '&' in " << k.control << ": \"" << k.text << "\"";
    }

private:
    const rvshots::Program& program_;
    std::string window_;
};

// A stale exclusion (a procedure no longer registered) or one without its reason hides nothing but
// misleads the next reader; a window of the start is one its program registers or shows by itself.
TEST(Shots, ExclusionsNameRegisteredProceduresWithTheirReasons) {
    const struct {
        const char* program;
        std::vector<const char*> windows;  // some it must shoot
    } cases[] = {
        {"revikon", {"LOGGWIN", "MAIN", "BRUKERWIN", "WINSYST", "OMWIN", "TBLKURS", "UPDCVDET", "CVLISTE", "CVLISTEWIN"}},
        {"rv-time", {"TIMEMAIN", "TIMEREGWIN", "TIMEREGISTRERING", "CALENDAR"}},
        {"rv-fakt", {"FAKTSTARTWIN", "FAKTMAIN", "AKONTOAVREGNINGWIN", "FAKTRAPWIN", "UPDPOSTSTED"}},
        {"rvrap", {"RAPMAIN", "RAPOMWIN", "RAPTIMESAMMENDRAG", "RAPTIMELISTE", "RAPFAKTSPES", "RAPSALDOLISTE",
                   "RAPOPDVALG", "RAPKUNVALG", "RAPANSVALG", "RAPBRUVALG", "RAPDISTRIKT", "RAPAKTVALG", "TBLRAPDEF",
                   "ENDRERAPDEFWIN", "LAGRERAPDEFWIN",
                   "RAPOPPDRAGDIVERSE", "RAPOPPDRAGGRUPPE", "RAPOPPDRAGFRISTER", "RAPARKIVERTEARKIVNR", "RAPAKTIVITETER", "RAPMOTPARTER", "RAPKATVALG",
                   "RAPKUNDEETIKETTER", "RAPAVVIK_KUNDE", "RAPKUNDEWIN",
                   "RAPKONTORWIN", "RAPDOKUMENTWIN",
                   "RAPOPPDRAGWIN", "RAPAKTIVITETWIN", "RAPOPPDRAGTRANS", "RAPOPPDRAGBUDSJETT"}},
        {"rapp", {"MAIN", "RAPPVINDU", "OM", "RAP_OPP1_A", "RAP_OPP1_F", "RAP_OPP1_1", "RAP_OPP1_4", "RAP_OPP1_M", "RAP_OPP1_U",
                  "WINSYSRAP", "FRMROP", "TBL_ROPPSETT", "UPDROP"}},
        {"rvtm", {"MAIN", "EXPORTKUNWIN", "EXPORTOPPWIN", "EXPORTTRAWIN", "OM"}},
        {"rv-mail", {"MAILFRAME", "INNBOKSWIN", "SENDEPOSTWIN", "NYTTDOKWIN", "OPPDRAGSOVERSIKT", "VELGOBJEKT", "MAILOMWIN"}},
        {"mapipost", {"SENDEPOSTWIN"}},
        {"rvfind", {"MAIN_FIND", "FINDDOCWIN", "FINDFILEWIN", "TIPSWIN"}},
        {"admin", {"LOGGWIN", "MAIN", "OM", "TBLANSATTE", "UPDPASS", "SELECTCCN", "CCNWIN", "UPDSYSCOUNT", "MASSUPDATEANSWIN", "FAKTMVAWIN", "AKTIVITETSAVSTEMMING", "OMREGN_FRM",
                   "SYSTEMCLEANWIN", "IMPLANEXCELWIN"}},
        {"rv-selv", {"SAMAIN", "OMSAWIN", "TBL_SA", "FRM_KUNDE", "UPDATESEAKART", "TBL_KOMMUNE", "UPD_KOMM", "TBLPOSTED", "GENERERSAWIN",
                     "VELGAARWIN", "FRM_KUNDE_AAR", "UPD_SEAAR", "FRISTWIN", "RAPSAWIN"}},
        {"rveasy", {"EASY_OVERFORING", "UNI_OVERFORING", "SCENARIO_OVERFORING", "VISMA_OVERFORING", "CONCORDE_IMPORTVINDU", "OVERFOR",
                    "CLONERX_OVERFOR"}},
        {"dataconv3", {"STARTWIN"}},
    };
    EXPECT_EQ(rvshots::programs().size(), std::size(cases));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        const rvshots::Program* program = rvshots::findProgram(c.program);
        ASSERT_NE(program, nullptr);
        rvshots::registerProcedures(*program);
        const std::vector<std::string> names = rv::procedureNames();
        for (const auto& [name, reason] : rvshots::exclusions(*program)) {
            EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
            EXPECT_FALSE(reason.empty()) << name;
        }
        const std::vector<std::string> shot = rvshots::windows(*program);
        size_t registeredStart = 0;
        for (const std::string& w : program->start) registeredStart += std::count(names.begin(), names.end(), w);
        EXPECT_EQ(shot.size() - program->start.size() + registeredStart + rvshots::exclusions(*program).size(), names.size());
        for (const char* w : c.windows) EXPECT_NE(std::find(shot.begin(), shot.end(), w), shot.end()) << w;
    }
}

// What the stray-'&' check names in a window model: texts shown as they are, never the captions
// that take a hot key, the '&' of a text ("Berg & Sønn") or what the user may type.
TEST(Shots, StrayHotKeysAreTheMarksOfTextsShownAsTheyAre) {
    rv::ui::Window w("Velg &Oppdrag");
    rv::String<20> value, drop;
    value = "&Kunder";
    w.button("&OK");
    w.check("&Aktiv", value);
    w.group("&Periode").prompt("&Fra:");
    w.prompt("Berg & Sønn");
    auto& field = w.field("&Kunde:", value, "@s20");
    field.setReadOnly();
    w.field("&Søk:", value, "@s20");  // what the user types shows as he typed it
    auto& hidden = w.entry(value, "@s20");
    hidden.hide();
    auto& list = w.list();
    list.column("&Navn").column("Sum");
    list.setRows({{{"Lov & Rett", "&&"}}});
    w.dropList(drop).row({"Ola"}, "1").row({"&Oppdrag"}, "2");
    w.menuBar().menu("&Fil").item("&Avslutt");
    w.setStatus(1, "Kunder & oppdrag");

    std::vector<std::pair<std::string, std::string>> found;
    for (const rvshots::StrayHotKey& k : rvshots::strayHotKeys(w)) found.emplace_back(k.control, k.text);
    const std::string f = std::to_string(field.id()), l = std::to_string(list.id());
    const std::vector<std::pair<std::string, std::string>> expected{
        {"title", "Velg &Oppdrag"},
        {"field " + f + " (Kunde:)", "&Kunder"},
        {"list " + l + ", heading 1", "&Navn"},
        {"list " + l + ", row 1 cell 2", "&&"},
        {"drop list " + std::to_string(list.id() + 1) + ", row 2", "&Oppdrag"},
    };
    EXPECT_EQ(found, expected);
}

}  // namespace

int main(int argc, char** argv) {
    QTemporaryDir screen;
    rvshots::useOffscreenScreen(screen.path().toStdString());
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    rv::ui::QtBackend qt;
    backend = &qt;
    rv::ui::setBackend(&qt);
    for (const rvshots::Program& program : rvshots::programs()) {
        rvshots::registerProcedures(program);
        for (const std::string& window : rvshots::windows(program))
            ::testing::RegisterTest(suiteOf(program).c_str(), window.c_str(), nullptr, nullptr, __FILE__, __LINE__,
                                    [&program, window]() -> ::testing::Test* { return new WindowShot(program, window); });
    }
    const int result = RUN_ALL_TESTS();
    rv::ui::setBackend(nullptr);
    return result;
}
