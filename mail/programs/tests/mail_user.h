#pragma once
// The mail programs' tests: user `user` logged in as far as the mail store goes, in the data
// folder the test is in: the table names and the user's folder systmp/U<n>/ with AQ/, EML/, TMP/.

#include <filesystem>
#include <string>

#include "rvdb/globals.h"

namespace rvmail::testing {

inline void logInMailUser(long user) {
    const std::string n = std::to_string(user);
    rvdb::GLO = {};
    rvdb::GLO.LogAns = user;
    rvdb::GLO.MQ_Filename = "MQ" + n;
    rvdb::GLO.AQ_Filename = "AQ" + n;
    const std::filesystem::path folder = std::filesystem::current_path() / "systmp" / ("U" + n);
    for (const char* sub : {"AQ", "EML", "TMP"}) std::filesystem::create_directories(folder / sub);
    rvdb::GLO.UserTmpDir = folder.string() + "/";
}

}  // namespace rvmail::testing
