#pragma once
// Invoice and journal numbers. Each number has one of three sources, chosen per run: the person's
// own series on the employee card (OPL.ANSATTSERIE "1"), the company's counters (SysCount types 50
// and 60, when the company register is in use and the row exists; invoice and journal number
// choose independently), or the firm record. Printing takes no number; posting takes them inside
// its transaction, from the sources read again there, and stores the journal number and the last
// invoice number there, each the one field of a record read inside the transaction (so nobody
// writes between the read and the write).

#include <string>
#include <vector>

namespace rvfakt::posting {

struct NumberSources {
    bool employeeSeries = false;
    bool counterInvoice = false, counterJournal = false;  // the company counter is the source
    long lastInvoice = 0, lastJournal = 0;
    std::string error;  // a source that could not be read (a read error, not a missing row)
};

// The sources as they stand now (the calling thread's firm record, card and counters).
NumberSources readSources();

// The print window's opening: the sources read and left in the program values (BrukSysCount*,
// SysCount*) and, outside the employee series, in GLOP.F's last numbers, which the print numbers
// from. Returns the sources; the employee series' warnings into `warnings`.
NumberSources openingSources(std::vector<std::string>& warnings);

// The check that the numbers a run of `count` invoices would take are free: none of the invoice
// numbers first .. first + count - 1 in HistFakt, and no row of the journal (whatever its invoice
// number). "" free, otherwise the message: also when HistFakt cannot be read (not open, or a read
// that fails), since numbers that could not be looked at are not known to be free.
std::string checkFree(long firstInvoice, long count, long journal);

// Inside the posting transaction: the sources read again, the run's journal number taken and
// stored. 0, or the failing code with `failure` the log line (the run is rolled back).
struct TakenNumbers {
    NumberSources sources;
    long lastBefore = 0;  // the last invoice number before the run: the k-th head gets lastBefore + k
    long journal = 0;
};
int takeNumbers(TakenNumbers& taken, std::string& failure);
// Inside the transaction, after the last head: `last` stored as the last invoice number.
int storeLastInvoice(const TakenNumbers& taken, long last, std::string& failure);

}  // namespace rvfakt::posting
