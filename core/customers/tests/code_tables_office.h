#pragma once
// The office the code-table tests run in: the frame's test office (data folder, system INI, firm)
// with a dozen postal places, a user who may change fixed data, and what reads the tables back on
// the test thread's own connection.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/frame/session.h"
#include "core/frame/tests/office.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/ui/headless.h"
#include "runtime/ui/tests/answers.h"

namespace rvcustomers::testing {

using namespace rvdb;

// In the order of their names (Norwegian: Å last); their numbers in another order.
struct Place {
    const char *number, *name;
};
inline const std::vector<Place>& dozenPlaces() {
    static const std::vector<Place> places{
        {"5003", "Bergen"},     {"8006", "Bodø"},    {"3015", "Drammen"},  {"DK-2001", "Frederiksberg"},
        {"2000", "Lillestrøm"}, {"5200", "Os"},      {"0010", "Oslo"},     {"0150", "Oslo"},
        {"1337", "Sandvika"},   {"4006", "Stavanger"}, {"9008", "Tromsø"}, {"6002", "Ålesund"}};
    return places;
}

class CodeTablesOffice {
public:
    explicit CodeTablesOffice(bool withPlaces = true) {
        GlobalRequest = 0;
        GlobalResponse = 0;
        GLO.Bekunde = "&Kunder";
        rvframe::TILGFASTE = 1;
        if (withPlaces)
            for (const Place& p : dozenPlaces()) place(p.number, p.name);
    }
    ~CodeTablesOffice() {
        rvframe::TILGFASTE = 0;
        GLO.ReadOnly = 0;
    }

    void place(const std::string& number, const std::string& name) {
        add(POSTSTED, [&] {
            POS.NUMMER = number;
            POS.STED = name;
        });
    }
    void trade(int nr, const std::string& name) {
        add(BRANSJE, [&] {
            BRA.BRANSJENR = nr;
            BRA.BRANSJENAVN = name;
        });
    }
    void customerType(int nr, const std::string& text) {
        add(KUNTYP, [&] {
            KTYP.TYPENR = nr;
            KTYP.TYPEBESKRIVELSE = text;
        });
    }
    void country(const std::string& code, const std::string& name) {
        add(LAND, [&] {
            LAN.LANDKODE = code;
            LAN.LANDBESKR = name;
        });
    }
    void object(long id, const std::string& postalNumber, const std::string& country = "NO") {
        add(Objekt, [&] {
            OBJ.ID = id;
            OBJ.POSTNR = postalNumber;
            OBJ.LAN_KODE = country;
        });
    }
    void objectDraft(long id, const std::string& country) {
        add(Objkladd, [&] {
            OIK.ID = id;
            OIK.LAN_KODE = country;
        });
    }

    // "<number> <place>" of every stored postal place, by number.
    std::vector<std::string> places() {
        return each<std::string>(POSTSTED, POSTSTED_Fields::Key_Postnr, [] { return POS.NUMMER.clip() + " " + POS.STED.clip(); });
    }
    template <class T, class F>
    std::vector<T> each(const rv::storage::TableRef& table, int key, F row) {
        return rvframe::testing::records<T>(table, key, row);
    }

protected:
    template <class F>
    void add(const rv::storage::TableRef& table, F fill) {
        rvframe::testing::addRow(table, fill);
    }

    rvframe::testing::Office office_;
};

// A list seen from the test: its cells, the selected row.
struct ShownList {
    rv::ui::Robot::WindowRef w;
    rv::ui::List* list;

    std::vector<std::string> column(size_t c) const { return w.cells(list, c); }
    std::string selected(size_t c = 0) const { return w.selectedCell(list, c); }
};

inline ShownList shownList(rv::ui::Robot& r, const std::string& title) {
    auto w = r.window(title);
    EXPECT_TRUE(w.ok()) << r.lastError();
    return ShownList{w, static_cast<rv::ui::List*>(w.findKind(rv::ui::ControlKind::List))};
}

using rv::ui::testing::answer;
using rv::ui::testing::Told;

}  // namespace rvcustomers::testing
