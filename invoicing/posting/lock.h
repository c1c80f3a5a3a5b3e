#pragma once
// The invoicing lock: the firm record's OPL.FRIFELT_LONG_1 holds the number of the person whose
// invoice print window is open (0 none), so that one workstation at a time runs invoices. The test
// and the set are one step: one transaction over the firm record that reads it and writes the one
// field, so of two stations opening at once exactly one gets it. The window also holds the lease
// "FAKTUTSKRIFT" (runtime/storage/lease.h) while it is open, which goes with its process however
// that ends: a lock whose lease nobody holds was left by a program that died.

namespace rvfakt::posting {

struct LockTake {
    int rc = 0;            // 0 taken; 43 held (holder says by whom); another code: the firm record failed
    long holder = 0;       // the person number standing in the lock
    bool holderAlive = true;  // false: the lock stands but no window holds it (its program died)
};

// Takes the lock for `person` (the window's lease with it); the lease is given back unless taken.
LockTake takeInvoicingLock(long person);
// Releases the lock when it holds `person` (another's is left alone), and the lease. 0 or the
// firm record's code.
int releaseInvoicingLock(long person);
// Clears a lock that stands for `holder` (after the confirmation of a user with the system right).
int clearInvoicingLock(long holder);

}  // namespace rvfakt::posting
