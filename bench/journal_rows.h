#pragma once
// The posted journals of the transfer benchmarks: `journals` journals of `invoices` invoices of
// `lines` lines each (bench/invoicing_work.h: addJournal), in the size's folder through the storage
// layer and as the plain table h with the same indexes in the floor's database.

#include <sqlite3.h>

#include <cstdio>
#include <string>

#include "bench/invoicing_work.h"
#include "bench/setup_checks.h"
#include "bench/sized_runs.h"

// The gross of a line of h as the floors' SQL computes it: the amount with 25 % VAT added
// unless its VAT code is "0", half away from zero.
#define RV_JOURNAL_GROSS \
    "CASE WHEN mvakode = '0' THEN belop WHEN belop >= 0 THEN (belop * 125 + 50) / 100 ELSE -((-belop * 125 + 50) / 100) END"

namespace rvbench {

// A day number as the export lines show it: "20240305".
inline std::string yyyymmdd(int date) {
    const rv::Ymd d = rv::splitDate(date);
    char text[16];
    std::snprintf(text, sizeof text, "%04d%02d%02d", d.year, d.month, d.day);
    return text;
}

inline void addJournalRows(Size& z, int journals, long invoices, int lines) {
    const int32_t date = journalDate(), due = journalDue();
    sqlite3* raw = z.raw;
    auto exec = [raw](const char* sql) { rvbench::exec(raw, sql); };
    z.enter();
    {
        rvint::TableUse use{rvdb::HistFakt};
        check(use.ok(), "open");
        check(rv::storage::beginTransaction({&rvdb::HistFakt.table()}) == 0, "begin");
        long id = 0;
        for (int journal = 1; journal <= journals; ++journal) addJournal(journal, invoices, lines, id);
        check(rv::storage::commitTransaction() == 0, "commit");
    }
    rv::storage::closeThreadStorage();
    exec("CREATE TABLE h(id INTEGER PRIMARY KEY, journalnr INTEGER, fakturanr INTEGER, kundenr INTEGER, oppdrag INTEGER,"
         " varenr INTEGER, faktdato INTEGER, forfalldato INTEGER, belop INTEGER, mvakode TEXT, konto INTEGER,"
         " overfregn TEXT, avdeling INTEGER, regnper TEXT, regnskar TEXT); BEGIN");
    sqlite3_stmt* s;
    sqlite3_prepare_v2(raw, "INSERT INTO h VALUES(?1, ?10, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, 3000, 'Nei', 0, '03', '2024')", -1, &s, nullptr);
    long id = 0;
    for (int journal = 1; journal <= journals; ++journal)
        for (long invoice = 1; invoice <= invoices; ++invoice)
            for (int l = 0; l < lines; ++l) {
                sqlite3_bind_int64(s, 1, ++id);
                sqlite3_bind_int(s, 10, journal);
                sqlite3_bind_int64(s, 2, invoice);
                sqlite3_bind_int64(s, 3, invoice % 997 + 1);
                sqlite3_bind_int64(s, 4, invoice % 500 + 1);
                sqlite3_bind_int(s, 5, 10 + l);
                sqlite3_bind_int(s, 6, date);
                sqlite3_bind_int(s, 7, due);
                sqlite3_bind_int64(s, 8, journalAmount(invoice, l));
                sqlite3_bind_text(s, 9, journalCode(l), -1, SQLITE_STATIC);
                sqlite3_step(s);
                sqlite3_reset(s);
            }
    sqlite3_finalize(s);
    exec("COMMIT; CREATE INDEX h_jour ON h(journalnr, fakturanr);"
         " CREATE INDEX h_eksp ON h(journalnr, overfregn, regnskar, regnper, fakturanr);"
         " CREATE INDEX h_eksp1 ON h(overfregn, journalnr, regnskar, regnper, konto)");
}

}  // namespace rvbench
