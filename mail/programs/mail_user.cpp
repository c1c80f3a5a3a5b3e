/*
 * Points the process's shared GLO values at one user and sets the language of the data-access
 * messages. Names and paths all derive from the user number: user 7 gives MQ7, AQ7, RV7.INI and
 * systmp/U7/.
 */
#include "mail/programs/mail_user.h"

#include <string>

#include "core/lookups/ini_keys.h"
#include "data/access/messages.h"
#include "rvdb/globals.h"
#include "runtime/base/paths.h"

namespace rvmail {

using namespace rvdb;

void enterMailUser(long user, bool makeFolders) {
    const std::string n = std::to_string(user), work = rv::workingFolder();
    GLO.LogAns = user;
    GLO.MQ_Filename = "MQ" + n;
    GLO.AQ_Filename = "AQ" + n;
    GLO.UserINI = rv::joinPath(work, "RV" + n + ".INI");
    const std::string systmp = rv::joinPath(work, "systmp"), folder = rv::joinPath(systmp, "U" + n);
    if (makeFolders) {
        // Parents come first: the user's folder lies in systmp, and AQ and EML lie in the user's
        // folder.
        rv::makeFolder(systmp, rv::kOfficeFolderMode);
        rv::makeFolder(folder, rv::kPrivateFolderMode);
        for (const char* sub : {"AQ", "EML"}) rv::makeFolder(rv::joinPath(folder, sub), rv::kPrivateFolderMode);
    }
    GLO.UserTmpDir = folder + "/";
    const std::string language = rvlookup::keyValue(rvlookup::syskey::Default_Language);
    rvaccess::setMessageLanguage(language == "ENG" || language == "SWE" ? rvaccess::Language::English : rvaccess::Language::Norwegian);
}

}  // namespace rvmail
