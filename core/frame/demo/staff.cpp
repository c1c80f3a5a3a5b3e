// The demo office's rows of the staff registers.

#include <cstdint>
#include <utility>

#include "core/frame/demo/rows.h"
#include "rvdb/dictionary.h"
#include "runtime/base/dates.h"

namespace rvframe::demo {

using namespace rvdb;

// Kari's CV: an education, a position and a course she took, with the CV types, the course and its
// organiser, and keywords of the keyword register on the course and on her participation.
void addStaffRows() {
    // The CV lines below refer to these ids in CVD.CVT_ID: 3001 is of type 10, 3002 of type 20 and
    // 3003 of type 40. Type 30 has no line of its own.
    const std::pair<int, const char*> types[] = {{10, "Utdanning"}, {20, "Arbeidserfaring"}, {30, "Sertifisering"}, {40, "Kurs"}};
    for (const auto& row : types)
        addRecord(CVType, [&] {
            const auto& [id, name] = row;
            CVT.ID = id;
            CVT.NAVN = name;
        });
    // Organiser 1001 is named again by the course (KUR.OBJ_ID) and by Kari's participation
    // (CVD.OBJ_ID), so its number can only be changed in all three places.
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
        // makeDate takes day, month, year: 12 March 2024, a two-day course with the next line. The
        // participation 3003 repeats these dates, the 2 days and the 14 hours.
        KUR.DATOFRA = rv::makeDate(12, 3, 2024);
        KUR.DATOTIL = rv::makeDate(13, 3, 2024);
        KUR.DAGER = 2;
        KUR.TIMER = 14;
        KUR.ASTATUS = "G";
    });
    struct Detail {
        long id;
        int type;
        // A `to` of 0 leaves the end date unset, as for position 3002, which began on 1 September
        // 2013 and still runs.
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
            // Course 0 means that the line comes from no course. Only 3003 has one (2001), so only
            // it gets an organiser, days, hours and the approval mark.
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

}  // namespace rvframe::demo
