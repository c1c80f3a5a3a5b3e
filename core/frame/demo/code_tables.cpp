// The demo office's rows of the customer card's code tables and of the municipalities.

#include <utility>

#include "core/frame/demo/rows.h"
#include "rvdb/dictionary.h"

namespace rvframe::demo {

using namespace rvdb;

// Fills five small lookup tables, each from a local array walked once with one addRecord call per
// entry, whose callback sets the fields of that table's record. No value passes from one block to
// the next. The codes are shared, though: addCustomerRows writes the same postal codes, trade and
// type numbers and country code as literals of its own, so a code changed here must be changed
// there too.
void addCodeTableRows() {
    // Text keys, since a number would lose the leading zeros of 0010 and could not hold DK-2001.
    const std::pair<const char*, const char*> places[] = {
        {"0010", "Oslo"},      {"0150", "Oslo"},      {"1337", "Sandvika"}, {"2000", "Lillestrøm"},
        {"3015", "Drammen"},   {"4006", "Stavanger"}, {"5003", "Bergen"},   {"7010", "Trondheim"},
        {"8006", "Bodø"},      {"9008", "Tromsø"},    {"DK-2001", "Frederiksberg"}, {"SE-41101", "Göteborg"}};
    for (const auto& row : places)
        addRecord(POSTSTED, [&] {
            const auto& [number, place] = row;
            POS.NUMMER = number;
            POS.STED = place;
        });
    const std::pair<int, const char*> trades[] = {{10, "Handel"}, {20, "Bygg og anlegg"}, {30, "Industri"}, {40, "Tjenester"}};
    for (const auto& row : trades)
        addRecord(BRANSJE, [&] {
            const auto& [nr, name] = row;
            BRA.BRANSJENR = nr;
            BRA.BRANSJENAVN = name;
        });
    // addCustomerRows computes a type as 1 + i % 4, so these numbers must run from 1 to 4 without
    // a gap.
    const std::pair<int, const char*> types[] = {{1, "Aksjeselskap"}, {2, "Enkeltpersonforetak"}, {3, "Forening"}, {4, "Privatperson"}};
    for (const auto& row : types)
        addRecord(KUNTYP, [&] {
            const auto& [nr, text] = row;
            KTYP.TYPENR = nr;
            KTYP.TYPEBESKRIVELSE = text;
        });
    // A new customer or object takes the first country by name: Norway first.
    const std::pair<const char*, const char*> countries[] = {{"NO", "Norge"}, {"SE", "Sverige"}, {"DE", "Tyskland"}};
    for (const auto& row : countries)
        addRecord(LAND, [&] {
            const auto& [code, name] = row;
            LAN.LANDKODE = code;
            LAN.LANDBESKR = name;
        });
    // Integer keys here: Oslo's 0301 is held as 301.
    const std::pair<int, const char*> municipalities[] = {{301, "Oslo"}, {1103, "Stavanger"}, {3201, "Bærum"}, {4601, "Bergen"}, {5001, "Trondheim"}};
    for (const auto& row : municipalities)
        addRecord(Kommune, [&] {
            const auto& [nr, name] = row;
            KOM.NR = nr;
            KOM.NAVN = name;
        });
}

}  // namespace rvframe::demo
