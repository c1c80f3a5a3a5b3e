// The modes of the files the office writes, whatever the umask of the program that writes them:
// the office's (0660) in the data folder and the export folders, the user's alone (0600) in the
// user's own temporary folder. An existing file keeps its mode, except that an INI file of the
// data folder open to others is narrowed, as the database is.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "core/frame/tests/office.h"
#include "invoicing/posting/log.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/ini.h"
#include "runtime/base/paths.h"
#include "runtime/base/tests/scoped_env.h"
#include "runtime/office/files.h"
#include "runtime/office/merge.h"
#include "runtime/storage/exportunit.h"

namespace rvfakt {
namespace {

namespace fs = std::filesystem;
using namespace rvdb;

unsigned modeOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return 01;  // missing: no mode a case expects
    return st.st_mode & 07777;
}

bool exported(const std::string& file) {
    rv::storage::ExportRun run(file);
    run.addEncoded("linje\r\n");
    return run.commit() == rv::storage::ExportRun::Done;
}

bool lineFileWritten(const std::string& file) {
    GLO.EXT_Filnavn = file;
    rv::storage::Table& t = EXTFil.table();
    if (t.create() != 0 || t.open(0x12) != 0) return false;
    EXT.F.setAnsi("linje");
    const bool added = t.add() == 0;
    return t.close() == 0 && added;
}

bool postingLogWritten() {
    GLO.LOGG_Filename = "LoggOpp0012.txt";
    posting::PostingLog log;
    if (!log.begin("12")) return false;
    log.line("Ferdig med oppdatering");
    return true;
}

bool merged(const std::string& target) {
    rv::office::MergeCommand angles{"<<", ">>"};
    rv::office::MergeValues values;
    values.set("KNAVN", "Fjord Bygg AS");
    return rv::office::reserveFile(target) == 0 && rv::office::mergeTemplate("mal.txt", target, angles, values) == 0;
}

TEST(FileModes, UnderUmask022TheOfficesFilesAreTheOfficesAndAUsersOwnAreTheUsers) {
    rv::testing::ScopedUmask umask(022);
    rvframe::testing::Office office;
    fs::create_directory("ut");  // an export folder of the umask's mode
    // The user's own temporary folder, as the login makes it.
    const std::string own = office.path("systmp/U12");
    rv::makeFolder(office.path("systmp"), rv::kOfficeFolderMode);
    rv::makeFolder(own, rv::kPrivateFolderMode);
    std::ofstream("mal.txt") << "Til <<KNAVN>>";  // a handler's template

    struct Case {
        const char* what;
        std::string file;
        unsigned before;  // the mode of a file there before the write; 0: none
        std::function<bool()> write;
        unsigned expected;
    };
    const Case cases[] = {
        {"export file", "ut/standard.txt", 0, [] { return exported("ut/standard.txt"); }, 0660},
        {"export file appended to", "ut/standard.txt", 0644, [] { return exported("ut/standard.txt"); }, 0644},
        {"line file", "ut/objekter.txt", 0, [] { return lineFileWritten("ut/objekter.txt"); }, 0660},
        {"posting log", "LoggOpp0012.txt", 0, postingLogWritten, 0660},
        {"system INI", office.systemIni(), 0, [&] { return rv::putIni("Default", "Tips", "0", office.systemIni()); }, 0660},
        {"system INI open to others", office.systemIni(), 0664,
         [&] { return rv::putIni("Default", "Tips", "1", office.systemIni()); }, 0660},
        {"user INI", office.path("RV12.INI"), 0, [&] { return rv::putIni("DEFAULT", "UseAgent", "0", office.path("RV12.INI")); },
         0660},
        {"merged new document", office.path("brev.txt"), 0, [&] { return merged(office.path("brev.txt")); }, 0660},
        {"copy of a handler's template", office.path("kopi.txt"), 0,
         [&] { return rv::office::copyFile("mal.txt", office.path("kopi.txt")) == 0; }, 0660},
        {"personal work file", own + "/TMP12.INI", 0, [&] { return rv::putIni("CreateMail", "Action", "New", own + "/TMP12.INI"); },
         0600},
        {"private export", own + "/utvalg.txt", 0, [&] { return exported(own + "/utvalg.txt"); }, 0600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.before != 0) {
            if (!fs::exists(c.file)) std::ofstream(c.file) << "";
            ::chmod(c.file.c_str(), c.before);
        }
        ASSERT_TRUE(c.write()) << rv::errorCode();
        EXPECT_EQ(modeOf(c.file), c.expected) << std::oct << modeOf(c.file);
    }
}

}  // namespace
}  // namespace rvfakt
