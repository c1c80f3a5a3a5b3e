// The demo office's rows of the employee register: the users' rates, cost prices, positions,
// contact details and responsibilities; both invoice (RV-FAKT offers only billable persons).

#include "core/frame/demo/rows.h"
#include "rvdb/dictionary.h"
#include "runtime/base/dates.h"
#include "runtime/base/decimal.h"

namespace rvframe::demo {

using namespace rvdb;

void addEmployeeRows() {
    struct Person {
        long number;
        const char *name, *shortName, *initials, *position, *role, *level, *phone, *email, *rate, *cost, *overtime;
        bool active;
    };
    const Person people[] = {
        {12, "Kari Nordmann", "KARI", "KN", "Partner", "K", "Ansvarlig", "22 11 22 12", "kari@demokontoret.no", "1450.00",
         "620.00", "930.00", true},
        {20, "Ola Hansen", "OLA", "OH", "Revisor", "K", "Medarbeider", "22 11 22 20", "ola@demokontoret.no", "1100.00", "480.00",
         "720.00", true},
    };
    openCreating(ANSKART);
    for (const Person& p : people) {
        ANSKART.clearRecord();
        ANS.ANSATTNR = p.number;
        const bool exists = ANSKART.get(ANSKART_Fields::ANSATT_KEY) == 0;
        if (!exists) {
            ANSKART.clearRecord();
            ANS.ANSATTNR = p.number;
            ANS.ANSATTNAVN = p.name;
        }
        ANS.ANSKORTNVN = p.shortName;
        ANS.INIT = p.initials;
        ANS.ANSATTSTILL = p.position;
        ANS.ANSVROLLE = p.role;
        ANS.ANSNIVA = p.level;
        ANS.ANSTLF = p.phone;
        ANS.ANSEMAIL = p.email;
        ANS.ANSADR1 = "Storgata 1";
        ANS.ANSPOSTNR = "0155";
        ANS.ANSPOSTSTED = "OSLO";
        ANS.ANSATTSATS = *rv::Dec::parse(p.rate);
        ANS.ANSTIMELONN = *rv::Dec::parse(p.cost);
        ANS.ANSOVERLONN = *rv::Dec::parse(p.overtime);
        ANS.ANSAKTIV = p.active ? "A" : "P";
        ANS.FAKTURERBAR = "1";
        ANS.ANSEAKID = "Ja";  // OCR giro, for an office whose invoice series are the persons'
        ANS.ANSPROFIL = 1;
        ANS.ANSBDATO = rv::makeDate(1, 9, 2013);
        exists ? ANSKART.put() : ANSKART.add();
    }
    ANSKART.close();
}

}  // namespace rvframe::demo
