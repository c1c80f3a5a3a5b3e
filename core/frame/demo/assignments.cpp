// The demo office's rows of the assignment register's code tables: activity areas, time activities
// and expense kinds (one of them passive), and the main and sub groups of assignments.

#include "core/frame/demo/rows.h"
#include "rvdb/dictionary.h"

namespace rvframe::demo {

using namespace rvdb;

void addAssignmentRows() {
    struct Area {
        int nr;
        const char* text;
    };
    for (const Area& a : {Area{1, "Revisjon"}, Area{2, "Regnskap"}, Area{3, "Rådgivning"}, Area{9, "Utlegg"}})
        addRecord(BRUDDTXT, [&] {
            BRU.BRNR = a.nr;
            BRU.BRUTEKST = a.text;
        });
    struct Activity {
        long nr;
        const char* text;
        const char* kind;
        int area;
        const char* price;
        const char* cost;
        long textLine;
        bool billable, passive;
    };
    const Activity activities[] = {
        {10, "Revisjon", "T", 1, "1450", "0", 1, true, false},
        {11, "Særattestasjon", "T", 1, "1450", "0", 1, true, false},
        {20, "Løpende regnskap", "T", 2, "950", "0", 2, true, false},
        {21, "Årsoppgjør", "T", 2, "1150", "0", 2, true, false},
        {30, "Skatterådgivning", "T", 3, "1600", "0", 3, true, false},
        {40, "Intern tid", "T", 3, "0", "0", 0, false, false},
        {41, "Gammel rådgivning", "T", 3, "1200", "0", 3, true, true},
        {500, "Reise", "M", 9, "0", "0", 9, true, false},
        {510, "Porto", "M", 9, "25", "20", 9, true, false},
        {520, "Kopiering", "M", 9, "3", "1.5", 9, true, false},
    };
    for (const Activity& a : activities)
        addRecord(ARTKART, [&] {
            ART.ARTSNR = a.nr;
            ART.ARTSBESKRIV = a.text;
            ART.ARTSTYPE = a.kind;
            ART.ARTBRUDD = a.area;
            ART.ARTSPRIS = rv::Dec::parse(a.price).value_or(rv::Dec(0));
            ART.ARTKOST = rv::Dec::parse(a.cost).value_or(rv::Dec(0));
            ART.ARTHBKTO = a.textLine;
            ART.ARTSFAKTBAR = a.billable ? "J" : "N";
            ART.ARTVURD = "V";
            ART.ARTPASSIV = a.passive ? 1 : 0;
        });
    struct Group {
        int main, sub;
        const char* text;
    };
    for (const Group& g : {Group{1, 0, "Revisjon"}, Group{2, 0, "Regnskap"}, Group{3, 0, "Rådgivning"}})
        addRecord(OPDHGRP, [&] {
            HGR.HGRPNR = g.main;
            HGR.HGRPTEKST = g.text;
        });
    const Group subs[] = {{1, 1, "Lovpålagt revisjon"}, {1, 2, "Særattestasjon"}, {2, 1, "Løpende regnskap"},
                          {2, 2, "Årsoppgjør"},         {3, 1, "Skatt"},          {3, 2, "Selskapsrett"}};
    for (const Group& g : subs)
        addRecord(OPDUGRP, [&] {
            UGR.HGRPNR = g.main;
            UGR.UGRPNR = g.sub;
            UGR.UGRPTEKST = g.text;
        });
}

}  // namespace rvframe::demo
