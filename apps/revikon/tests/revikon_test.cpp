// The program as a user meets it: the demo office, the login window, the frame; driven through the
// Qt backend with real widgets on the offscreen platform.

#include <sys/stat.h>

#include <QImage>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "apps/revikon/tests/demo_session.h"
#include "cmake/test_main/throwaway_server.h"
#include "data/forms/declarations.h"
#include "runtime/base/errors.h"
#include "runtime/base/ini.h"
#include "runtime/base/paths.h"
#include "runtime/base/procedures.h"
#include "runtime/storage/odbc.h"
#include "runtime/storage/table.h"
#include "rvdb/dictionary.h"

// The ODBC driver manager and the SQLite driver keep allocations for the life of the process.
extern "C" void __lsan_disable() __attribute__((weak));
extern "C" void __lsan_enable() __attribute__((weak));

namespace {

using rvapp::testing::DemoOffice;
using rvapp::testing::until;

TEST(Revikon, TheDemoOfficeLogsInAndShowsTheFrame) {
    DemoOffice office;
    ASSERT_TRUE(office.dir.isValid());
    const mode_t oldMask = ::umask(022);
    ASSERT_EQ(rvapp::prepare(office.options), 0);
    ::umask(oldMask);
    // The office's folder and database: its owner and group, whatever the umask.
    const auto modeOf = [](const std::string& path) {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 01;
    };
    EXPECT_EQ(modeOf(office.options.dataFolder), 0770u);
    EXPECT_EQ(modeOf(rv::joinPath(office.options.dataFolder, "revikon.db")), 0660u);
    QMainWindow* frame = office.logIn();
    ASSERT_NE(frame, nullptr);
    until([] { return false; }, 50);  // let the frame lay itself out
    const QString shot = office.dir.filePath(QStringLiteral("frame.png"));
    ASSERT_TRUE(frame->grab().save(shot));
    QImage image(shot);
    ASSERT_FALSE(image.isNull());
    bool varied = false;
    for (int y = 0; y < image.height() && !varied; y += 7)
        for (int x = 0; x < image.width() && !varied; x += 7) varied = image.pixel(x, y) != image.pixel(0, 0);
    EXPECT_TRUE(varied) << "the screenshot is blank";
    if (const char* keep = std::getenv("REVIKON_SCREENSHOT")) image.save(QString::fromUtf8(keep));

    frame->close();
    ASSERT_TRUE(until([&] { return office.ended.load() == 0; }, 8000));
    EXPECT_EQ(rv::getIni("DEFAULT", "RVActive", "", rv::joinPath(office.options.dataFolder, "RV12.INI")), "0");

    // A second start on the same office tells its users again.
    ::testing::internal::CaptureStdout();
    ASSERT_EQ(rvapp::prepare(office.options), 0);
    const std::string told = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(told.find("er laget"), std::string::npos) << told;
    for (const char* part : {"12  Kari Nordmann", "passord kari12", "20  Ola Hansen", "passord ola20"})
        EXPECT_NE(told.find(part), std::string::npos) << part << " in " << told;
}

// An office whose workstations are several machines: the demo office moved by rv-dbcopy to a
// PostgreSQL server (a throwaway one of the test's own), which RVSYSTEM.INI names; the program then
// logs in there.
TEST(Revikon, TheDemoOfficeMovesToAServerAndLogsInThere) {
    DemoOffice office;
    ASSERT_EQ(rvapp::prepare(office.options), 0);
    rv::storage::closeThreadStorage();
    rvtest::ThrowawayServer server;
    ASSERT_TRUE(server.start());
    const std::string ini = rv::joinPath(office.options.dataFolder, "RVSYSTEM.INI");
    const std::string host = server.folder;
    for (const auto& [key, value] : {std::pair<const char*, std::string>{"Engine", "PostgreSQL"}, {"Host", host}, {"Name", "postgres"},
                                     {"User", "revikon"}, {"Schema", "demokontoret"}})
        ASSERT_TRUE(rv::putIni("Revikon Database", key, value, ini));
    const std::string command = std::string(RV_DBCOPY) + " " + office.options.dataFolder + " > " + office.dir.filePath("copy.txt").toStdString();
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream told(office.dir.filePath("copy.txt").toStdString());
    const std::string copied((std::istreambuf_iterator<char>(told)), std::istreambuf_iterator<char>());
    EXPECT_NE(copied.find(" rows, checksum "), std::string::npos) << copied;
    EXPECT_EQ(copied.find("differs"), std::string::npos) << copied;
    EXPECT_NE(copied.find("The office is on the server now."), std::string::npos) << copied;

    office.options.demo = false;  // the office as it is, on the server
    ASSERT_EQ(rvapp::prepare(office.options), 0);
    QMainWindow* frame = office.logIn();
    ASSERT_NE(frame, nullptr);
    frame->close();
    ASSERT_TRUE(until([&] { return office.ended.load() == 0; }, 8000));
    rv::storage::closeThreadStorage();
}

// Each library registers its own procedures; the program start registers every library's, and the
// frame, the shots tool and the tests find them by these names.
TEST(Revikon, TheProgramRegistersEveryProcedureOfItsLibraries) {
    rvapp::registerProcedures();
    std::vector<std::string> names = rv::procedureNames();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"ADDNEWCUSTOMER", "ADDQUICKASSIGNMENT", "ADDQUICKCUSTOMER",
                                               "BROWSEKOMMUNE", "BROWSEPOSTSTED", "BRUKERWIN", "CALENDAR",
                                               "CCT_FACTORINGWIN", "CCT_MAILSIGNATURWIN", "CCT_SMSWIN",
                                               "CCT_SQLWIN", "COPYDTIWIN", "CREATENEWMAILINFOWIN", "CVLISTE",
                                               "CVLISTEWIN", "DANN_CLIPLISTE", "DANN_CLIPLISTEWIN",
                                               "DIR_FILES", "DIR_FILES1", "DISRAP1", "DISRAP2", "DISRAPWIN",
                                               "EKSPORTOBJWIN", "ENDREOBJWIN", "ENDREOPPWIN", "ENDRE_BULWIN",
                                               "FILERENAMEWIN", "FRMDOK", "FRMDOKTIM", "FRMKUNDE",
                                               "FRMOBJEKT", "FRMOBJEKT1", "FRMOPPDRAG", "FRMOPPTIM",
                                               "GRPTABELL", "HENT_BUDSJETT", "HENT_BULWIN", "HGRPFORM",
                                               "IMPOBJEXCELWIN", "IMPOBJOUTLOOKWIN", "IMPORTKUNWIN",
                                               "IMPORTOBJWIN", "IMP_STD_KUN", "KOBLE_ALLE_OBJ",
                                               "KONFLIKT_SOK_RAPP", "KONFLIKT_SOK_VIS", "KOPIEROPPWIN",
                                               "KUNDEKORT_RAPP", "KUNPMPBROWSE", "KUNRAP6A", "LEGGTIL_OBAKOBL", "MAINBUD",
                                               "MOTPART_MOTTAKWIN", "OBJKLADDDELETE", "OBJKLADDWIN",
                                               "OBJKOBLPROC", "OBJKOBLWIN", "OBJKONV", "OBJKORT_RAPP",
                                               "OBJ_OPPDATSRC", "OKO_BEVEGELSER", "OKO_OVERSIKT", "OMWIN", "OPD_KUNTILG", "OPD_TILG",
                                               "OPPDRAGKORT_RAPP", "OPPPMPBROWSE", "OPP_RAP", "OPP_RAPWIN", "RAPBUL1",
                                               "RAPBULWIN", "RAPKONV", "RAPKONV1", "RAPOBJWIN", "RAPOBJ_E1",
                                               "RAPOBJ_L1", "RAPTIMEOPPDRAG", "RAPTIMEOPPDRAGWIN",
                                               "SEARCHWINOBJ", "SELECTARTKART", "SELECTDOKWIN",
                                               "SELECTDOKWIN1", "SELECTKATEGORI", "SELECTKUNDE", "SELECTOBJ2",
                                               "SELECTOBJEKT2", "SELECTOPPWIN", "SELECTPROGFIL",
                                               "SELECT_UTVALG", "SELECT_VARE", "SET_DOKOPEN", "START_MENY",
                                               "TBLAKT", "TBLANSATT", "TBLARKTYPE", "TBLBRANSJE", "TBLBRUDD",
                                               "TBLBUDLIN", "TBLBUDVER", "TBLDISTIM", "TBLDISTRIKT",
                                               "TBLDOKBEH", "TBLKAKU", "TBLKUNDE", "TBLKUNTYPE", "TBLKURS",
                                               "TBLKURSTYPE", "TBLLAND", "TBLLOKASJON", "TBLMALER",
                                               "TBLOBJEKT", "TBLOBJKAT", "TBLOPPART", "TBLOPPDRAG",
                                               "TBLOPPDRAG_OBJEKT", "TBLOPPDRAG_TIMER", "TBLOPPKAT",
                                               "TBLOPPSTAT", "TBLOPPTYPE", "TBLROLLE", "TBLUTLAKT", "TBL_HIS_OVERSIKT", "TBL_KAT",
                                               "TBL_KUNTILG", "TBL_OKO_KONTO", "TBL_OKO_OPPDRAG", "TBL_OPDTILG", "TPLPOSTSTED", "UBPMAL",
                                               "UGRPFORM", "UPDANSATT", "UPDARKIVOBJEKT", "UPDARKTYPE",
                                               "UPDART", "UPDATEBUDLIN", "UPDATEBUDVER", "UPDATEDISTIM",
                                               "UPDATEKOMMUNE", "UPDATEOBJKAT", "UPDATEOBJKLADD",
                                               "UPDATEPOSTSTED", "UPDBRANSJE", "UPDBRUDD", "UPDCVDET",
                                               "UPDDISTRIKT", "UPDDOK", "UPDDOKBEH", "UPDKAKU", "UPDKAT",
                                               "UPDKONTAKT", "UPDKUNDE", "UPDKUNTYPE", "UPDKURS",
                                               "UPDKURSTYPE", "UPDLAND", "UPDLOKASJON", "UPDMALKATCR",
                                               "UPDMATR", "UPDMOTPART", "UPDOBJEKT", "UPDOBJKOBL",
                                               "UPDOPPART", "UPDOPPDRAG", "UPDOPPKAT", "UPDOPPSTAT",
                                               "UPDOPPTYPE", "UPDPOSTSTED", "UPDROLLE", "UPDTILKUNDE", "UPDVARE",
                                               "UPD_KKX", "UPD_OKO_KONTO", "UPD_OKO_TRANS", "UPD_STC", "UPD_STI", "UTSUKOMPLETT", "UTVLISTE1",
                                               "VELGANS", "VELGANSATT1", "VELGANSATT2", "VELGOPPDRAG",
                                               "VELGOPPDRAG3", "VELG_KAKU", "WINSYST", "WIN_SENDTIL",
                                               "WPU_WIN"}));
}

// The start-up hands [Default] Driver_SQL to the storage layer: a data source of the old form
// "server,database,user,password" connects through that driver (here the SQLite ODBC driver, standing
// in for the SQL Server one); without the key, or with it blank, through FreeTDS.
TEST(Revikon, TheSqlServerDriverComesFromTheSystemIni) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ::setenv("REVIKON_WINDIR", dir.filePath(QStringLiteral("windows")).toUtf8().constData(), 1);
    const std::string data = dir.filePath(QStringLiteral("data")).toStdString();
    const std::string ini = rv::joinPath(data, "RVSYSTEM.INI");
    const std::string database = rv::joinPath(data, "kontor.db");
    const char* sqliteDriver = "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";
    rv::makeFolder(data);
    rvapp::Options options;
    options.dataFolder = data;

    ASSERT_TRUE(rv::putIni("Default", "UseSQL", "1", ini));
    ASSERT_TRUE(rv::putIni("Default", "DS_SQL", "SRV1," + database + ",sa,p}w;d", ini));
    ASSERT_TRUE(rv::putIni("Default", "Driver_SQL", sqliteDriver, ini));
    ASSERT_EQ(rvapp::prepare(options), 0);
    EXPECT_EQ(rv::storage::sqlServerDriver(), sqliteDriver);
    if (__lsan_disable) __lsan_disable();
    EXPECT_EQ(rvdb::Dummy.open(), 0) << rv::errorText() << rv::fileErrorText();
    EXPECT_EQ(rvdb::Dummy->execute("CREATE TABLE \"Dummy\"(\"ID\" INTEGER)"), 0) << rv::fileErrorText();
    rvdb::Dummy.close();
    if (__lsan_enable) __lsan_enable();
    EXPECT_TRUE(rv::fileExists(database));

    ASSERT_TRUE(rv::putIni("Default", "Driver_SQL", " ", ini));
    ASSERT_EQ(rvapp::prepare(options), 0);
    EXPECT_EQ(rv::storage::sqlServerDriver(), "FreeTDS");
    ASSERT_TRUE(rv::deleteIniKey("Default", "Driver_SQL", ini));
    rv::storage::setSqlServerDriver(sqliteDriver);
    ASSERT_EQ(rvapp::prepare(options), 0);
    EXPECT_EQ(rv::storage::sqlServerDriver(), "FreeTDS");
    ::unsetenv("REVIKON_WINDIR");
}

// Every browse list and form that the program's modules register resolves against the dictionary
// (registering them would have stopped the program otherwise), and the registers are all there.
TEST(Revikon, EveryRegisteredDeclarationResolves) {
    rvapp::registerProcedures();
    std::set<std::string> names;
    for (const rvforms::Registered& d : rvforms::registeredDeclarations()) {
        names.insert(d.name);
        EXPECT_EQ(d.browse ? rvforms::problems(*d.browse) : rvforms::problems(*d.form), std::vector<std::string>{});
    }
    for (const char* name : {"TBLKURS", "UPDKURS", "UPDKURS keywords", "UPDKURS participants", "TBLKURSTYPE",
                             "UPDKURSTYPE", "UPDCVDET", "UPDCVDET keywords", "UPD_STC", "VELGANSATT1", "VELGANSATT2",
                             "TBLBRUDD", "UPDBRUDD", "TBLAKT", "TBLUTLAKT", "UPDART", "SELECTARTKART",
                             "GRPTABELL main groups", "GRPTABELL sub groups", "HGRPFORM", "UGRPFORM", "SELECT_VARE", "UPDVARE",
                             "TBLDOKBEH", "UPDDOKBEH documents", "TBLMALER", "UBPMAL", "TBL_KAT", "UPDKAT links",
                             "TBLBUDVER", "UPDATEBUDVER", "TBLBUDLIN", "UPDATEBUDLIN", "TBLDISTIM", "UPDATEDISTIM",
                             "TBLANSATT", "UPDANSATT", "UPDANSATT documents", "UPDANSATT CV"})
        EXPECT_TRUE(names.count(name)) << name;
}

}  // namespace

int main(int argc, char** argv) { return rvapp::testing::runTests(argc, argv); }
