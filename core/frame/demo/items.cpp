// The demo office's items: a main group of properties with two sub groups and a group of other
// things, a flat in Oslo and a house in Bergen with their property records, a car, the flat's sale
// as a numbered contract on the audit and the car's as one not numbered yet; and the journal's
// inquiry groups.

#include <cstdint>
#include <tuple>
#include <utility>

#include "core/frame/demo/rows.h"
#include "rvdb/dictionary.h"
#include "runtime/base/dates.h"

namespace rvframe::demo {

using namespace rvdb;

void addItemRows() {
    const std::pair<long, const char*> mains[] = {{10, "Eiendom"}, {20, "Kjøretøy"}};
    for (const auto& [nr, name] : mains)
        addRecord(ITHGRP, [&] {
            ITH.NR = nr;
            ITH.NAME = name;
        });
    const std::tuple<long, long, long, const char*> subs[] = {{101, 10, 1, "Leilighet"}, {102, 10, 2, "Enebolig"}, {201, 20, 1, "Personbil"}};
    for (const auto& [id, main, nr, name] : subs)
        addRecord(ITUGRP, [&] {
            ITU.ID = id;
            ITU.ITH_NR = main;
            ITU.NR = nr;
            ITU.NAME = name;
        });
    const int today = rv::today();
    struct Item {
        long id;
        const char *nr, *sort, *name;
        int type;
        long main, sub;
        long municipality;
        const char *address, *post;
    };
    const Item items[] = {{1, "GNR 208/112", "STORGATA", "Leilighet Storgata 1", 2, 10, 1, 301, "Storgata 1", "0150"},
                          {2, "GNR 165/44", "FJELLVEI", "Enebolig Fjellveien 7", 2, 10, 2, 4601, "Fjellveien 7", "5003"},
                          {3, "EL 12345", "BIL", "Firmabil", 1, 20, 1, 0, "", ""}};
    for (const Item& i : items) {
        addRecord(ITEMS, [&] {
            ITM.ID = i.id;
            ITM.NR = i.nr;
            ITM.SORT = i.sort;
            ITM.NAME = i.name;
            ITM.TYPE = i.type;
            ITM.ITH_NR = i.main;
            ITM.ITU_NR = i.sub;
            ITM.STATUS = 1;
            ITM.REGDATE = today - 30 * static_cast<int>(i.id);
            ITM.REGBY = 12;
        });
        if (i.type != 2) continue;
        addRecord(ITEDOM, [&] {
            ITE.ID = i.id;
            ITE.KOMNR = i.municipality;
            ITE.GNR = 208;
            ITE.BNR = 112;
            ITE.ADR1 = i.address;
            ITE.POSTNR = i.post;
            ITE.LAN_KODE = "NO";
            ITE.REGDATE = today - 30 * static_cast<int>(i.id);
            ITE.REGBY = 12;
        });
    }
    // The flat's sale, numbered, and the car's on the same assignment, not numbered yet: no
    // contract date, no buyer.
    struct Contract {
        long id, nr, buyer;
        int start, signed_;
        int64_t price;
        const char* note;
        long item;
    };
    const Contract contracts[] = {{1, 1, 2004, today - 20, today - 10, 3450000, "", 1},
                                  {2, 0, 0, today - 5, 0, 185000, "Kjøper ikke avklart", 3}};
    for (const Contract& c : contracts) {
        addRecord(ITKON, [&] {
            ITKON.table().memo(0) = c.note;
            ITK.ID = c.id;
            ITK.NR = c.nr;
            ITK.KUNNR = 1020;
            ITK.OPPNR = 1003;
            ITK.ANSVNR = 12;
            ITK.S_OBJ_ID = 2002;
            ITK.B_OBJ_ID = c.buyer;
            ITK.STARTDATE = c.start;
            ITK.KONDATE = c.signed_;
            ITK.BELOP = rv::Dec(c.price);
            ITK.STATUS = 1;
        });
        addRecord(ITOPP, [&] {
            ITO.ID = c.id;
            ITO.OPPNR = 1003;
            ITO.ITK_ID = c.id;
            ITO.ITM_ID = c.item;
        });
    }
}

void addInquiryGroupRows() {
    const std::pair<long, const char*> mains[] = {{1, "Regnskap"}, {2, "Skatt"}};
    for (const auto& [nr, name] : mains)
        addRecord(JIHGRP, [&] {
            JIH.NR = nr;
            JIH.NAME = name;
        });
    const std::tuple<long, long, long, const char*> subs[] = {{11, 1, 1, "Årsoppgjør"}, {12, 1, 2, "Bokføring"}, {21, 2, 1, "Selvangivelse"}};
    for (const auto& [id, main, nr, name] : subs)
        addRecord(JIUGRP, [&] {
            JIU.ID = id;
            JIU.JIH_NR = main;
            JIU.NR = nr;
            JIU.NAME = name;
        });
}

}  // namespace rvframe::demo
