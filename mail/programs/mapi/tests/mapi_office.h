#pragma once
// The older mail programs' tests: a data folder with user 12 (an employee card, the firm record,
// two objects), the desktop store of the fixtures as the user's store and its contacts as the
// workstation's, a stand-in xdg-email that records its arguments, and a stand-in NYTTDOKWIN.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/handover/handover.h"
#include "core/lookups/ini_keys.h"
#include "core/lookups/naming.h"
#include "data/integrity/tableuse.h"
#include "mail/programs/mapi/mapi.h"
#include "mail/programs/tests/mail_user.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/ini.h"
#include "runtime/base/paths.h"
#include "runtime/base/procedures.h"
#include "runtime/base/tests/scoped_env.h"
#include "runtime/office/testing/mail_fixtures.h"
#include "runtime/storage/exportunit.h"
#include "runtime/storage/tests/test_tables.h"
#include "runtime/ui/headless.h"

namespace rvmapi::testing {

using namespace rvdb;
namespace fs = std::filesystem;

// Binary mode keeps "\r\n" as written, which the comparisons of filed texts rely on. A file that
// cannot be opened gives "", the same as an empty one.
inline std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class Mapi : public ::testing::Test {
protected:
    void SetUp() override {
        rvmail::testing::logInMailUser(12);
        GLO.SystemINI = rv::joinPath(folder.path(), "RVSYSTEM.INI");
        GLO.UserINI = rv::joinPath(folder.path(), "RV12.INI");
        program() = {Program::Mapipost, 12, "Outbox"};
        NYDOK() = {};
        store = rv::office::testing::writeDesktopStore(fs::path(folder.path()) / "desk");
        fs::create_directories(fs::path(folder.path()) / "contacts");
        fs::copy_file(fs::path(store.contacts) / "kontakter.vcf", fs::path(folder.path()) / "contacts" / "kontakter.vcf");
        rvlookup::writeKey(rvlookup::userkey::OUTLOOK_MailStore, store.mail);
        composer(0);
        rvint::TableUse use{ANSKART, Opplysn, Objekt_Vis};
        ANSKART.clearRecord();
        ANS.ANSATTNR = 12;
        ANS.ANSATTNAVN = "Kari Nordmann";
        ANS.ANSATTSTILL = "Revisor";
        ANS.ANSEMAIL = "kari@kontor.no";
        ASSERT_EQ(ANSKART.add(), 0);
        Opplysn.clearRecord();
        OPL.NR = "1";
        OPL.FIRMA = "Revisjon AS";
        OPL.ADR1 = "Storgata 1";
        OPL.PNR = "150";
        OPL.PSTED = "OSLO";
        OPL.TELEFON = "22 00 00 00";
        ASSERT_EQ(Opplysn.add(), 0);
        for (const auto& [id, address] : std::vector<std::pair<int, const char*>>{{40, "KJERSTI@example.no"}, {41, ""}}) {
            Objekt_Vis.clearRecord();
            OBJ2.ID = id;
            OBJ2.NAVN = "Objekt " + std::to_string(id);
            OBJ2.SORT = "OBJ" + std::to_string(id);
            OBJ2.EPOST = address;
            ASSERT_EQ(Objekt_Vis.add(), 0);
        }
        // The lambda holds this fixture's address, so TearDown must unregister it before the
        // fixture goes.
        rv::registerProcedure("NYTTDOKWIN", [this] { newDocument(); });
    }
    void TearDown() override { rv::unregisterProcedure("NYTTDOKWIN"); }
    // The real window in place of the stand-in.
    void realNewDocument() { rv::registerProcedure("NYTTDOKWIN", NYTTDOKWIN); }

    // The stand-in composer: records its arguments one a line, ends with `exitCode`.
    void composer(int exitCode) {
        const fs::path script = bin / "xdg-email";
        fs::create_directories(bin);
        // The temporary stream closes at the end of this statement, so the script is complete
        // before it is made executable and run.
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << (bin / "args").string() << "'\nexit " << exitCode << "\n";
        fs::permissions(script, fs::perms::owner_all);
    }
    // One entry a line, not one an argument: a body with line breaks fills several entries. No
    // "args" file gives an empty list.
    std::vector<std::string> composerArgs() const {
        std::vector<std::string> out;
        std::ifstream in(bin / "args");
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }
    void handOver(const std::string& document, const std::string& object) {
        for (const auto& [key, value] : std::vector<std::pair<const char*, std::string>>{
                 {"Folder", "Outbox"}, {"Document", document}, {"OPP", "1234"}, {"DM_OBJ", object}})
            rv::putIni("Mail", key, value, rvhandover::kFile);
    }
    static std::string mailKey(const char* key) { return rv::getIni("Mail", key, "?", rvhandover::kFile); }

    // The stand-in NYTTDOKWIN: what it was handed, and a registration under `registerAs` ("" cancel)
    // as the window makes it: the new file written by the caller's write, then registered.
    void newDocument() {
        ++documentCalls;
        // Taking the write out first leaves the copy in `handed` without it, and a later call
        // cannot run it again.
        const auto write = std::exchange(NYDOK().write, nullptr);
        handed = NYDOK();
        handedFields = MM();
        // Cleared before the cancel's return, so the caller finds an empty type unless a document
        // was registered.
        NYDOK().type.clear();
        if (registerAs.empty()) return;
        rvint::TableUse use{DOKFIL};
        rv::storage::NewFile file;
        ASSERT_EQ(file.make(DOKFIL.table(), registerAs), 0);
        if (write) {
            ASSERT_EQ(write(file), 0);
        }
        DOKFIL.clearRecord();
        DOK.TELLER = 900 + documentCalls;
        DOK.FILNAVN = registerAs;
        ASSERT_EQ(rvdocuments::registerNewFile(&file, {&DOKFIL.table()}, [] { return DOKFIL.add(); }), 0);
        NYDOK().type = "1d";
        NYDOK().fileName = registerAs;
    }
    static long documents() {
        rvint::TableUse use{DOKFIL};
        return DOKFIL.records();
    }

    rv::storage::testing::DataFolder folder;
    // Members are built in the order declared: `folder` must stand before this line, and `bin`
    // before `path`.
    rv::testing::ScopedEnv windir{"REVIKON_WINDIR", folder.path()};
    fs::path bin = fs::path(folder.path()) / "bin";
    // The whole PATH is this one folder, so an xdg-email installed on the machine is not found.
    rv::testing::ScopedEnv path{"PATH", bin.string()};
    rv::office::testing::DesktopStore store;
    int documentCalls = 0;
    NewDocumentHandOver handed;
    MailFields handedFields;
    std::string registerAs;
    // Declared last and so destroyed first, while the data folder and the environment still stand.
    rv::ui::Robot r;
};

}  // namespace rvmapi::testing
