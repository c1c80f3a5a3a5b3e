#pragma once
// The office of the contracts' tests: the items' office with a customer (whose own object is a
// seller), its assignment, two more objects, three items, and the contracts and links a test adds.

#include <string>

#include "items/tests/items_office.h"
#include "runtime/base/procedures.h"

namespace rvitems::testing {

inline constexpr int kDay = 80000;

class ContractsOffice : public ItemsOffice {
public:
    ContractsOffice() {
        GLO.TMP_ID = 0;
        GLO.TMP_ID_1 = 0;
        add(KUNKART, [] {
            KUN.KUNDENUMMER = 7;
            KUN.KUNDENAVN = "Kunde AS";
            KUN.OBJ_ID = 501;
        });
        add(OPPDRAG, [] {
            OPP.OPPDRAGNR = 1003;
            OPP.OPPDRAGTXT = "Salg av leilighet";
            OPP.OPPDRKND = 7;
            OPP.OPPSTATUS = "A";
        });
        object(501, "Kunde AS");
        object(502, "Kjøper Hansen");
        object(503, "Selger Olsen");
        item(1, "N-1", "a", "Leilighet", 2, 0, 0, kDay);
        item(2, "N-2", "b", "Garasje", 1, 0, 0, kDay + 10);
        item(3, "N-3", "c", "Bod", 1, 0, 0, kDay - 10);
    }

    void object(long id, const std::string& name) {
        add(Objekt, [&] {
            OBJ.ID = id;
            OBJ.NAVN = name;
        });
    }
    // A contract complete for its number but for the four terms that are asked about.
    void contract(long id, long nr = 0, long assignment = 1003, long seller = 503, long buyer = 502, int contractDate = kDay,
                  const std::string& note = {}) {
        add(ITKON, [&] {
            ITKON.table().memo(0) = note;
            ITK.ID = id;
            ITK.NR = nr;
            ITK.KUNNR = 7;
            ITK.OPPNR = assignment;
            ITK.ANSVNR = 12;
            ITK.S_OBJ_ID = seller;
            ITK.B_OBJ_ID = buyer;
            ITK.STARTDATE = kDay - 5;
            ITK.KONDATE = contractDate;
            ITK.STATUS = 1;
        });
    }
    void link(long id, long contract, long item, long assignment = 1003) {
        add(ITOPP, [&] {
            ITO.ID = id;
            ITO.ITK_ID = contract;
            ITO.ITM_ID = item;
            ITO.OPPNR = assignment;
        });
    }

    // The stored record of `key` whose fields `setKey` puts in the buffer, changed by `change`.
    template <class SetKey, class Change>
    void change(const rv::storage::TableRef& table, int key, SetKey setKey, Change change) {
        rvint::TableUse use{table};
        table.table().clearRecord();
        setKey();
        ASSERT_EQ(table.table().get(key), 0);
        change();
        EXPECT_EQ(table.table().put(), 0);
    }

    // "contract nr customer/assignment" of every contract, by id.
    V contracts() const {
        return rvframe::testing::records<std::string>(ITKON, ITKON_Fields::IDKey, [] {
            return std::to_string(ITK.ID) + " " + std::to_string(ITK.NR) + " " + std::to_string(ITK.KUNNR) + "/" +
                   rv::Dec(ITK.OPPNR).toString();
        });
    }
    // "contract item assignment" of every link, by contract and item.
    V links() const {
        return rvframe::testing::records<std::string>(ITOPP, ITOPP_Fields::ITK_IDKey, [] {
            return std::to_string(ITO.ITK_ID) + " " + rv::Dec(ITO.ITM_ID).toString() + " " + rv::Dec(ITO.OPPNR).toString();
        });
    }
};

}  // namespace rvitems::testing
