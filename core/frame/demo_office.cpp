#include "core/frame/demo_office.h"

#include "core/frame/passwords.h"
#include "rvdb/dictionary.h"
#include <functional>

#include "runtime/base/dates.h"
#include "runtime/base/ini.h"
#include "runtime/base/paths.h"

namespace rvframe {

using namespace rvdb;

namespace {

// Opens the table, creating it first when it is missing.
void openCreating(const rv::storage::TableRef& t) {
    if (t.open() != 0) {
        t.create();
        t.open();
    }
}

}  // namespace

void writeFirmRecord(const std::string& firmName) {
    openCreating(Opplysn);
    Opplysn.clearRecord();
    OPL.NR = "1";
    const bool exists = Opplysn.get(OPL.Nr_Key) == 0;
    if (!exists) {
        Opplysn.clearRecord();
        OPL.NR = "1";
    }
    OPL.FIRMA = firmName;
    OPL.BEKUNDE = "&Kunder";
    OPL.BEOPPDRAG = "&Oppdrag";
    OPL.BEARKIV = "Arkivkoder";
    OPL.REGNSYST = "EasyRegn";
    exists ? Opplysn.put() : Opplysn.add();
    Opplysn.close();
}

void addEmployee(long number, const std::string& name, bool active) {
    openCreating(ANSKART);
    ANSKART.clearRecord();
    ANS.ANSATTNR = number;
    ANS.ANSATTNAVN = name;
    ANS.ANSAKTIV = active ? "A" : "P";
    ANSKART.add();
    ANSKART.close();
}

void addLoginRecord(long number, const std::string& level1, const std::string& level2, int fixedRight, int systemRight) {
    openCreating(CCFFG);
    CCFFG.clearRecord();
    CCF.ANSATTNR = number;
    CCF.NIVA1 = level1;
    CCF.NIVA2 = level2;
    CCF.TILG_FASTE = fixedRight;
    CCF.TILG_SYST = systemRight;
    CCFFG.add();
    CCFFG.close();
}

const std::vector<DemoUser>& demoUsers() {
    static const std::vector<DemoUser> users{{12, "Kari Nordmann", "kari12", 2}, {20, "Ola Hansen", "ola20", 1}};
    return users;
}

namespace {

// Adds the table's buffer as a record; the table is opened (created when missing) and closed.
void addRecord(const rv::storage::TableRef& t, const std::function<void()>& fill) {
    openCreating(t);
    t.clearRecord();
    fill();
    t.add();
    t.close();
}

// Kari's CV: an education, a position and a course she took, with the CV types, the course and its
// organiser, and keywords of the keyword register on the course and on her participation.
void addDemoCv() {
    const std::pair<int, const char*> types[] = {{10, "Utdanning"}, {20, "Arbeidserfaring"}, {30, "Sertifisering"}, {40, "Kurs"}};
    for (const auto& [id, name] : types)
        addRecord(CVType, [&] {
            CVT.ID = id;
            CVT.NAVN = name;
        });
    addRecord(Objekt, [] {
        OBJ.ID = 1001;
        OBJ.NAVN = "Revisorforeningen";
        OBJ.SORT = "REVISORFO";
    });
    addRecord(KurTyp, [] {
        KUT.NR = "ETT";
        KUT.TEKST = "Etterutdanning";
    });
    addRecord(Kurs, [] {
        KUR.ID = 2001;
        KUR.NR = "RF-2024-17";
        KUR.KUT_NR = "ETT";
        KUR.OBJ_ID = 1001;
        KUR.NAVN = "Skatterett for revisorer";
        KUR.STED = "Oslo";
        KUR.DATOFRA = rv::makeDate(12, 3, 2024);
        KUR.DATOTIL = rv::makeDate(13, 3, 2024);
        KUR.DAGER = 2;
        KUR.TIMER = 14;
        KUR.ASTATUS = "G";
    });
    struct Detail {
        long id;
        int type;
        int32_t from, to;
        const char *name, *place, *note;
        long course;
    };
    const Detail details[] = {
        {3001, 10, rv::makeDate(15, 8, 2008), rv::makeDate(15, 6, 2013), "Master i regnskap og revisjon", "Bergen",
         "Masteroppgave om revisjon av små foretak.", 0},
        {3002, 20, rv::makeDate(1, 9, 2013), 0, "Revisor", "Oslo", "Ansvar for revisjon av kunder i handel og bygg.", 0},
        {3003, 40, rv::makeDate(12, 3, 2024), rv::makeDate(13, 3, 2024), "Skatterett for revisorer", "Oslo", "", 2001},
    };
    for (const Detail& d : details)
        addRecord(CVDet, [&] {
            CVD.ID = d.id;
            CVD.ANSATTNR = 12;
            CVD.CVT_ID = d.type;
            CVD.DATOFRA = d.from;
            CVD.DATOTIL = d.to;
            CVD.NAVN = d.name;
            CVD.STED = d.place;
            CVD.KUR_ID = d.course;
            if (d.course) {
                CVD.OBJ_ID = 1001;
                CVD.DAGER = 2;
                CVD.TIMER = 14;
                CVD.GODKJENT = "G";
            }
            CVDet_Record::Notat = d.note;
        });
    for (const char* word : {"Regnskap", "Revisjon", "Skatt"})
        addRecord(Stikart, [&] { STK.STIKKORD = word; });
    struct Keyword {
        long id, detail, course;
        const char* word;
    };
    const Keyword keywords[] = {{4001, 0, 2001, "Skatt"}, {4002, 3003, 0, "Skatt"}, {4003, 3001, 0, "Revisjon"}};
    for (const Keyword& k : keywords)
        addRecord(STICV, [&] {
            STC.ID = k.id;
            STC.CVD_ID = k.detail;
            STC.KUR_ID = k.course;
            STC.STIKKORD = k.word;
        });
}

}  // namespace

bool makeDemoOffice() {
    const std::string ini = rv::joinPath(rv::workingFolder(), "RVSYSTEM.INI");
    if (rv::fileExists(ini)) return false;
    writeFirmRecord("Demokontoret AS");
    openCreating(CCFPASS);
    for (const DemoUser& u : demoUsers()) {
        addEmployee(u.number, u.name);
        addLoginRecord(u.number, "", "", u.level == 2 ? 1 : 0, u.level == 2 ? 1 : 0);
        setPassword(u.number, u.level, u.password);
    }
    CCFPASS.close();
    rv::putIni("Default", "UseSQL", "0", ini);
    rv::putIni("OBJ", "Use_OBJ", "1", ini);
    rv::putIni("Default", "KUNKnapp", "1", ini);
    addDemoCv();
    return true;
}

}  // namespace rvframe
