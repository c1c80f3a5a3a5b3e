/*
 * Lays the employee's company over the firm record in memory in two layers, first the company's
 * own record and then its settings row, and leaves GLOP.F untouched when no company is found.
 */
#include "core/lookups/company.h"

#include <string>

#include "core/lookups/ini_keys.h"
#include "core/lookups/settings_rows.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "runtime/ui/window.h"

namespace rvlookup {

using namespace rvdb;

namespace {

void layCompanyOver(long employee) {
    const long company = keyNumberFor(userkey::License_CCN_ID, employee);
    if (company == 0) return;
    CCNNG.clearRecord();
    CCN.ID = company;
    if (CCNNG.get(CCN.CCN_IDKey) != 0) return;
    // From here on GLOP.F changes: a blank company column overwrites the firm's value too, so no
    // old address line is left under the new name.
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

    SettingsRow row(rowkind::CCN, kSystemWide, std::to_string(company));
    // Without the row, the accounting numbers, giro numbers, export file and logo remain the firm
    // record's, beside the company's name and address.
    if (!row.read()) return;
    f.FIRMANREASY = row.number("number");
    f.GRUPNREASY = row.number("group");
    f.GIRONR = row.text("giro");  // 13 characters used
    f.GIRONR_KMIDLER = row.text("giroClient");
    f.EKSPORTFIL = row.text("exportFile");
    f.LOGO = row.text("logo");
}

}  // namespace

void GET_CCNINFO(long employee) {
    rvint::TableUse use{CCNNG, CCTTG};
    if (!use.ok()) return;
    rv::ui::Window wait("Vennligst vent...");
    wait.prompt("Vennligst vent...");
    wait.open();
    layCompanyOver(employee);
}

}  // namespace rvlookup
