#include <sodium.h>

#include <cstdlib>
#include <string>

#include "core/frame/passwords.h"
#include "core/frame/session.h"
#include "core/lookups/company.h"
#include "core/lookups/ini_keys.h"
#include "data/integrity/helpers.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "runtime/base/dates.h"
#include "runtime/base/ini.h"
#include "runtime/base/launcher.h"
#include "runtime/base/paths.h"
#include "runtime/storage/table.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/threads.h"
#include "runtime/ui/window.h"

namespace rvframe {

using namespace rvdb;
using namespace rvlookup;  // the settings keys
using rv::ui::Event;
using rv::ui::Icon;
using rv::ui::Window;

long typedEmployee() {
    const std::string s = LOGANS.clip();
    const size_t from = s.find_first_not_of(' ');
    if (from == std::string::npos) return 0;
    char* end = nullptr;
    const long n = std::strtol(s.c_str() + from, &end, 10);
    return *end == '\0' ? n : 0;
}

namespace {


// Wallpaper of the login window by the system INI; without a setting the built-in picture stays.
void loginWallpaper(Window& w) {
    if (keyOn(syskey::Default_Hide_Wallpaper)) {
        w.setWallpaper("");
        return;
    }
    const std::string file = keyValue(syskey::Default_WPLog);
    if (file.empty() || !rv::fileExists(rv::nativePath(file))) return;
    const std::string how = keyValue(syskey::Default_WPLogDsp);
    Window::WallpaperMode mode = w.wallpaperMode();
    if (how == "C") mode = Window::WallpaperMode::Centered;
    else if (how == "T") mode = Window::WallpaperMode::Tiled;
    else if (how == "S") mode = Window::WallpaperMode::Stretched;
    w.setWallpaper(rv::nativePath(file), mode);
}

void showEmployeeName() {
    const long n = typedEmployee();
    if (n == 0) return;
    ANSKART.clearRecord();
    ANS.ANSATTNR = n;
    if (ANSKART.get(ANS.ANSATT_KEY) != 0) LOGGNVN = "*** UKJENT BRUKER ***";
    else if (ANS.ANSAKTIV == "P") LOGGNVN = "*** PASSIV BRUKER ***";
    else LOGGNVN = ANS.ANSATTNAVN.clip();
}

// The two checks of OK. The typed password is wiped whatever they find.
bool loginChecks() {
    struct Wipe {
        ~Wipe() {
            sodium_memzero(PASSORD.data(), 7);
            PASSORD.clear();
        }
    } wipe;
    const long n = typedEmployee();
    if (n == 0) return false;
    ANSKART.clearRecord();
    ANS.ANSATTNR = n;
    if (ANSKART.get(ANS.ANSATT_KEY) != 0 || ANS.ANSAKTIV == "P") return false;
    Profil = ANS.ANSPROFIL;
    GLAN.F = ANS;

    if (PASSORD.blank()) return false;
    CCFFG.clearRecord();
    CCF.ANSATTNR = n;
    if (CCFFG.get(CCF.Ansatt) != 0) return false;
    const int level = passwordLevel(PASSORD);
    if (level == 0) return false;
    LOGNIVA = level;
    TILGFASTE = CCF.TILG_FASTE;
    TILGSYST = CCF.TILG_SYST;
    convertClearPasswords();
    return true;
}

// Everything a successful login sets up for the rest of the run.
void afterLogin() {
    const long n = typedEmployee();
    const std::string number = std::to_string(n), work = rv::workingFolder();
    GLO.LogAns = n;
    rv::putIni("RV", "Bruker", number, "RVBruker.ini");
    rv::ui::setTipsOff(keyOn(empkey::TipFlag));
    GLO.MQ_Filename = "MQ" + number;
    GLO.AQ_Filename = "AQ" + number;
    GLO.UserINI = rv::joinPath(work, "RV" + number + ".INI");
    const std::string tmp = rv::joinPath(rv::joinPath(work, "systmp"), "U" + number);
    // The shared folder of the office's temporary folders, and the user's own, readable by the user only.
    rv::makeFolder(rv::joinPath(work, "systmp"), rv::kOfficeFolderMode);
    rv::makeFolder(tmp, rv::kPrivateFolderMode);
    for (const char* sub : {"AQ", "EML", "TMP"}) rv::makeFolder(rv::joinPath(tmp, sub), rv::kPrivateFolderMode);
    GLO.UserTmpDir = tmp + "/";
    GLO.UserTmpINI = rv::joinPath(tmp, "TMP" + number + ".INI");

    const std::string ccn = keyValue(syskey::Default_CCN_File);
    if (!ccn.empty() && rv::storage::tableExists(rv::joinPath(work, ccn))) {
        GLO.CCN_Filename = rv::joinPath(work, ccn);
        rvlookup::GET_CCNINFO(n);
    } else {
        GLO.CCN_Filename = "";
    }
    if (rv::getIni("DEFAULT", "UseAgent", "0", GLO.UserINI.str()) == "1") {
        rv::putIni("DEFAULT", "RVActive", "1", GLO.UserINI.str());
        rv::runProgram("rvagent.exe", false);
        rv::clearError();  // a failed start is not reported
    }
    if (GLO.ReadOnly != 1) GLO.ReadOnly = keyOn(empkey::ReadOnly) ? 1 : 0;
    if (GLO.ReadOnly == 1) rvint::READONLYMESSAGE();
}

// The login window; `session`: a successful login sets up the run (afterLogin).
void loginWindow(bool session) {
    DAGENSDATO = rv::today();
    LOGANS.clear();
    PASSORD.clear();
    LOGGNVN.clear();
    rvint::TableUse use{ANSKART, CCFFG, Opplysn, CCFPASS};
    OPL.NR = "1";
    if (Opplysn.get(OPL.Nr_Key) != 0) {
        rv::ui::message(" Programmet har ikke tilgang til nødvendige systemopplysninger. | Programmet avsluttes", "MELDING", Icon::Stop);
        rv::ui::halt(1);
    }
    if (OPL.REGNSYST == "Ulvaro")
        rv::ui::message(" Programmet er satt opp med at Ulvaro benyttes som økonomisystem.| Vennligst kontakt Revikon snarest vedr. dette.",
                        "VIKTIG MELDING", Icon::Stop);
    BEKUNDE = OPL.BEKUNDE;
    BEOPPDRAG = OPL.BEOPPDRAG;
    BEARKIV = OPL.BEARKIV;
    GLO.Bekunde = OPL.BEKUNDE;
    GLO.Beoppdrag = OPL.BEOPPDRAG;
    GLO.Bearkiv = OPL.BEARKIV;
    GLOP.F = OPL;
    if (GLOP.F.BRUKTTY1.blank()) GLOP.F.BETTY1.clear();
    if (GLOP.F.BRUKTTY2.blank()) GLOP.F.BETTY2.clear();
    if (GLOP.F.BRUKTTY3.blank()) GLOP.F.BETTY3.clear();

    Window w("Revikon");
    w.setWallpaper("~start_4.jpg");
    auto& firm = w.prompt(GLOP.F.FIRMA.clip()).setFont({"", 10, false, false}).setColors(0x000080);
    (void)firm;
    w.prompt("Brukernr:");
    auto& nr = w.entry(LOGANS, "@s4");
    w.prompt("Passord:");
    auto& pw = w.password(PASSORD, "@s7");
    w.entry(LOGGNVN, "@s40").setReadOnly();
    auto& sql = w.image("~sql1.ico");
    auto& ok = w.button("OK").isDefault();
    ok.setTip("OK").setMessage("Trykk OK for å fortsette");
    auto& cancel = w.button("Avbryt");
    loginWallpaper(w);
    if (GLO.UseSQL != 1) sql.hide();
    w.open();
    w.select(nr);
    (void)pw;
    for (const Event& e : w.events()) {
        if (e.accepted(nr)) {
            showEmployeeName();
        } else if (e.accepted(ok)) {
            if (loginChecks()) {
                if (session) afterLogin();
                break;
            }
            rv::ui::message(" Feil brukernr eller passord!", "MELDING", Icon::Exclamation);
            LOGANS.clear();
            PASSORD.clear();
            LOGGNVN.clear();
            w.select(nr);
        } else if (e.accepted(cancel)) {
            rv::ui::halt(0);
        }
    }
    GlobalResponse = 2;
}

}  // namespace

void LOGGWIN() { loginWindow(true); }

void loginWithoutSession() { loginWindow(false); }

}  // namespace rvframe
