// The demo office's task code tables: task categories and statuses, methodology categories, and
// the three task-type lists, which the firm record names and switches on.

#include <initializer_list>
#include <tuple>
#include <utility>

#include "core/frame/demo/rows.h"
#include "rvdb/dictionary.h"

namespace rvframe::demo {

using namespace rvdb;

void addTaskCodeRows() {
    changeFirm([] {
        OPL.BETTY1 = "Fagområde";
        OPL.BETTY2 = "Fase";
        OPL.BETTY3 = "Risiko";
        OPL.BRUKTTY1 = OPL.BRUKTTY2 = OPL.BRUKTTY3 = "1";
    });
    const std::pair<long, const char*> categories[] = {{1, "Revisjon"}, {2, "Regnskap"}, {3, "Skatt og avgift"}, {4, "Rådgivning"}};
    for (const auto& row : categories)
        addRecord(TaskKat, [&] {
            const auto& [id, name] = row;
            TKA.ID = id;
            TKA.NAVN = name;
        });
    const std::tuple<long, const char*, const char*> statuses[] = {{1, "10", "Ikke startet"}, {2, "20", "Pågår"}, {3, "30", "Venter på kunde"}, {4, "90", "Ferdig"}};
    for (const auto& row : statuses)
        addRecord(TStatus, [&] {
            const auto& [id, sort, name] = row;
            TST.ID = id;
            TST.SORT = sort;
            TST.NAVN = name;
        });
    const std::pair<long, const char*> methodologies[] = {{1, "Årsoppgjør"}, {2, "Revisjon"}, {3, "Kvalitetskontroll"}};
    for (const auto& row : methodologies)
        addRecord(MetKat, [&] {
            const auto& [id, name] = row;
            MKA.ID = id;
            MKA.NAVN = name;
        });
    // A task-type list of code and name (the three have one layout, each its own buffer).
    auto types = [](const rv::storage::TableRef& table, auto& buffer, std::initializer_list<std::pair<const char*, const char*>> rows) {
        for (const auto& row : rows)
            addRecord(table, [&] {
                const auto& [nr, name] = row;
                buffer.NR = nr;
                buffer.NAVN = name;
            });
    };
    types(TaskTyp1, TTY1, {{"REV", "Revisjon"}, {"REG", "Regnskap"}, {"SKA", "Skatt"}, {"LØN", "Lønn"}});
    types(TaskTyp2, TTY2, {{"P", "Planlegging"}, {"G", "Gjennomføring"}, {"A", "Avslutning"}});
    types(TaskTyp3, TTY3, {{"L", "Lav"}, {"M", "Middels"}, {"H", "Høy"}});
}

}  // namespace rvframe::demo
