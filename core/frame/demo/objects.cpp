// The demo office's name register: a company that is one of its customers, a person who is that
// customer's contact, a company that is no customer yet and its manager; the object categories, and two
// imported drafts; a counterparty and its lawyer, a selection and two memberships.

#include <tuple>
#include <utility>

#include "core/frame/demo/rows.h"
#include "runtime/base/dates.h"
#include "rvdb/dictionary.h"

namespace rvframe::demo {

using namespace rvdb;

namespace {

// The categories of the name register, and the companies' links to them.
void addObjectCategoryRows() {
    const std::pair<const char*, const char*> categories[] = {
        {"KLIENT", "Klient"}, {"LEV", "Leverandør"}, {"SAMARB", "Samarbeidspartner"}, {"EIEND", "Eiendom"}};
    for (const auto& row : categories)
        addRecord(Objkat, [&] {
            const auto& [code, name] = row;
            OBA.SORT = code;
            OBA.NAVN = name;
        });
    const std::tuple<long, long, const char*> links[] = {{3001, 2001, "KLIENT"}, {3002, 2003, "EIEND"}, {3003, 2003, "SAMARB"}};
    for (const auto& row : links)
        addRecord(Obakobl, [&] {
            const auto& [id, object, code] = row;
            OBB.ID = id;
            OBB.OBJ_ID = object;
            OBB.OBA_SORT = code;
        });
}

// Two imported drafts: one that matches a company of the register by telephone, one that is new.
void addObjectDraftRows() {
    struct Draft {
        long id, suggested;
        const char *name, *sort, *postalAddress, *postalCode, *place, *phone, *cleanedPhone, *match;
    };
    const Draft drafts[] = {
        {4001, 2003, "HAVBRIS EIENDOM", "HAVBRIS", "Postboks 88", "5003", "BERGEN", "55 10 20 30", "55102030", "Telefon"},
        {4002, 0, "Solberg Bygg AS", "SOLBERG", "Industriveien 7", "7030", "TRONDHEIM", "73 80 90 10", "73809010", ""},
    };
    for (const Draft& d : drafts)
        addRecord(Objkladd, [&] {
            OIK.ID = d.id;
            OIK.OBJ_ID_TMP = d.suggested;
            OIK.NAVN = d.name;
            OIK.SORT = d.sort;
            OIK.ADR1 = d.postalAddress;
            OIK.POSTNR = d.postalCode;
            OIK.POSTSTED = d.place;
            OIK.LAN_KODE = "NO";
            OIK.TLF = d.phone;
            OIK.TLF_VASKET = d.cleanedPhone;
            OIK.KOBLING_TMP_TEKST = d.match;
        });
}

// The roles of object links, and the manager of Havbris Eiendom linked to it as its manager.
void addRoleRows() {
    const std::pair<long, const char*> roles[] = {{1, "Daglig leder"}, {2, "Styreleder"}, {3, "Revisor"}};
    for (const auto& row : roles)
        addRecord(Rolle, [&] {
            const auto& [id, name] = row;
            ROL.ID = id;
            ROL.NAVN = name;
        });
    addRecord(Objkobl, [] {
        OBK.ID = 6001;
        OBK.OBJ_ID = 2004;
        OBK.OBJ1_ID = 2003;
        OBK.ROL_ID = 1;
    });
}

// The selection register's rows beside the newsletter: Ola's Christmas cards to two customers and
// Havbris Eiendom (no customer), and Kari's audit customers.
void addSelectionRows() {
    const std::tuple<long, long, const char*> heads[] = {{2, 20, "Julekort"}, {3, 12, "Revisjonskunder"}};
    for (const auto& [id, owner, name] : heads)
        addRecord(UTVHODE, [&] {
            UTH.UTH_ID = id;
            UTH.ANSATTNR = owner;
            UTH.NAVN = name;
        });
    const std::tuple<long, long, long, long> lines[] = {{3, 2, 1020, 0}, {4, 2, 1030, 0}, {5, 2, 0, 2003}, {6, 3, 1020, 0}};
    for (const auto& [id, selection, customer, object] : lines)
        addRecord(UTVLINJE, [&] {
            UTL.UTL_ID = id;
            UTL.UTH_ID = selection;
            UTL.KUNDENUMMER = customer;
            UTL.OBJ_ID = object;
        });
}

// What the name list shows of the objects (Havbris Eiendom the counterparty of the annual accounts
// and Ingrid Havbris its lawyer are the assignments' demo rows): the office's newsletter selection
// with the customer company and Per Fjell (kept from before as a line without a customer); Per
// Fjell's membership, current since last year, and Ingrid Havbris's, ended last month.
void addObjectListRows() {
    addRecord(UTVHODE, [] {
        UTH.UTH_ID = 1;
        UTH.ANSATTNR = 12;
        UTH.NAVN = "Nyhetsbrev";
    });
    const std::tuple<long, long, long> lines[] = {{1, 1010, 2001}, {2, 0, 2002}};
    for (const auto& row : lines)
        addRecord(UTVLINJE, [&] {
            const auto& [id, customer, object] = row;
            UTL.UTL_ID = id;
            UTL.UTH_ID = 1;
            UTL.KUNDENUMMER = customer;
            UTL.OBJ_ID = object;
        });
    addSelectionRows();
    const int32_t today = rv::today();
    const std::tuple<long, long, long, int32_t> members[] = {
        {7001, 2002, 50010, today - 400}, {7002, 2004, 50010, today - 700}, {7003, 2004, 50020, today - 30}};
    for (const auto& row : members)
        addRecord(ObjfldN, [&] {
            const auto& [id, object, field, date] = row;
            OBN.ID = id;
            OBN.OBJID = object;
            OBN.FID = field;
            OBN.FVAL = date;
        });
}

}  // namespace

void addObjectRows() {
    struct Object {
        long id;
        const char *name, *sort, *postalAddress, *visitingAddress, *postalCode, *place, *phone, *email, *orgNo, *account, *person;
        long number = 0;  // the customer's number where the object is one
        const char *web = "", *mobile = "", *ref1 = "", *comment = "";
    };
    const Object objects[] = {
        {2001, "Fjellbakken Regnskap AS", "FJELLBAKKE", "Postboks 12 Sentrum", "Storgata 4", "0101", "OSLO", "22 33 44 55",
         "post@fjellbakken.no", "912345678", "1503.12.34567", "J", 1010, "https://www.fjellbakken.no", "", "M-1044",
         "Kunde siden 2009. Årsoppgjør i mars."},
        {2002, "Per Fjell", "FJELL", "Bakkeveien 3", "", "0370", "OSLO", "", "per@fjellbakken.no", "", "", "M", 0, "", "900 11 222"},
        {2003, "Havbris Eiendom AS", "HAVBRIS", "Postboks 88", "Bryggen 1", "5003", "BERGEN", "55 10 20 30", "post@havbris.no",
         "987654321", "", "J", 0, "https://www.havbris.no"},
        {2004, "Ingrid Havbris", "HAVBRIS I", "Bryggen 1", "", "5003", "BERGEN", "55 10 20 31", "ingrid@havbris.no", "", "", "K", 0,
         "", "911 22 333", "", "Daglig leder i Havbris Eiendom AS."},
    };
    for (const Object& o : objects)
        addRecord(Objekt, [&] {
            OBJ.ID = o.id;
            OBJ.NAVN = o.name;
            OBJ.SORT = o.sort;
            OBJ.ADR1 = o.postalAddress;
            OBJ.ADR2 = o.visitingAddress;
            OBJ.POSTNR = o.postalCode;
            OBJ.POSTSTED = o.place;
            OBJ.LAN_KODE = "NO";
            OBJ.TLF = o.phone;
            OBJ.EPOST = o.email;
            OBJ.ORGNR = o.orgNo;
            OBJ.KONTONR = o.account;
            OBJ.PERSON = o.person;
            OBJ.NR = o.number;
            OBJ.URL = o.web;
            OBJ.MOBTLF = o.mobile;
            OBJ.REF1 = o.ref1;
            OBJ.Notat = o.comment;
        });
    changeRecord(KUNKART, KUNKART_Fields::KUNDENR_KEY, [] { KUN.KUNDENUMMER = 1010; }, [] { KUN.OBJ_ID = 2001; });
    changeRecord(Kontakt, Kontakt_Fields::Key_Id, [] { KON.ID = 5001; }, [] { KON.OBJ_ID = 2002; });
    addObjectCategoryRows();
    addObjectDraftRows();
    addRoleRows();
    addObjectListRows();
}

}  // namespace rvframe::demo
