#include "core/lookups/company.h"

#include <string>

#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "runtime/base/decimal.h"
#include "runtime/base/ini.h"
#include "runtime/base/paths.h"
#include "runtime/ui/window.h"

namespace rvlookup {

using namespace rvdb;

namespace {

// A slice of a settings row read as a number: blanks around it allowed, anything else gives 0.
long numberOf(const std::string& slice) {
    const size_t from = slice.find_first_not_of(' ');
    if (from == std::string::npos) return 0;
    const std::string text = slice.substr(from, slice.find_last_not_of(' ') - from + 1);
    const auto d = rv::Dec::parse(text);
    return d ? static_cast<long>(d->toInt()) : 0;
}

void layCompanyOver(long employee) {
    const std::string ini = rv::joinPath(rv::workingFolder(), "RV" + std::to_string(employee) + ".INI");
    const long company = std::atol(rv::getIni("License", "CCN_ID", "0", ini).c_str());
    if (company == 0) return;
    CCNNG.clearRecord();
    CCN.ID = company;
    if (CCNNG.get(CCN.CCN_IDKey) != 0) return;
    Opplysn_Fields& f = GLOP.F;
    // Each value cut of its trailing blanks and then to the firm field's width.
    f.FIRMA = CCN.CNAME.clip();
    f.ADR1 = CCN.POSTAL1.clip();
    f.ADR2 = CCN.STREET.clip();
    f.ADR3 = CCN.POSTAL2.clip();
    f.PNR = CCN.POS_ID.clip();
    f.PSTED = CCN.PONAME.clip();
    f.FORETAKSNR = CCN.ORGNO.clip();
    f.TELEFON = CCN.PHONENUMBER.clip();
    f.TELEFAX = CCN.FAXNUMBER.clip();

    CCTTG.clearRecord();
    CCT.USERID = 999999999;
    CCT.CODE1 = "CCN";
    CCT.CODE2 = std::to_string(company);
    if (CCTTG.get(CCT.Unik_Key) != 0) return;
    f.FIRMANREASY = numberOf(CCT.VAL.sub(1, 20));
    f.GRUPNREASY = numberOf(CCT.VAL.sub(21, 20));
    f.GIRONR = CCT.VAL.sub(41, 13);
    f.GIRONR_KMIDLER = CCT.VAL.sub(61, 13);
    auto clipped = [](std::string s) {
        s.erase(s.find_last_not_of(' ') + 1);
        return s;
    };
    f.EKSPORTFIL = clipped(CCT.VAL.sub(501, 255));
    f.LOGO = clipped(CCT.VAL.sub(756, 255));
}

}  // namespace

void GET_CCNINFO(long employee) {
    rvint::TableUse use{CCNNG, CCTTG};
    rv::ui::Window wait("Vennligst vent...");
    wait.prompt("Vennligst vent...");
    wait.open();
    layCompanyOver(employee);
}

}  // namespace rvlookup
