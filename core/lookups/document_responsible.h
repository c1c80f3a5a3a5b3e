#pragma once
// Who is responsible for a new document: the user's choice "Ansvarlig nytt dokument" (FRMDok_Ansv
// of the user's section) picks the customer's or the assignment's person, or the logged-in user.
// The caller passes the people of the customer and assignment at hand; nothing is read from the
// record buffers of KUNKART or OPPDRAG.

namespace rvlookup {

// The people of the customer and assignment a new document belongs to (0: none).
struct ResponsibleCandidates {
    long customerResponsible = 0;    // KUN:KUNANSVAR
    long customerAccountant = 0;     // KUN:KUNREGNSKAPF
    long assignmentResponsible = 0;  // OPP:OPPANSVAR
    long assignmentCaseOfficer = 0;  // OPP:OPPSAKBEH
};

// What makes a chosen person acceptable: not 0, or also an active employee (ANS:ANSAKTIV "A").
enum class ResponsibleCheck { NonZero, ActiveEmployee };

// By FRMDok_Ansv: "K1" the customer's responsible, "K2" its accountant, "O1" the assignment's
// responsible, "O2" its case officer, anything else (or nothing) the logged-in user, who is also
// taken when the person found is 0 or, with ActiveEmployee, unknown or passive (ANSKART read
// through its buffer, opened by the caller).
long documentResponsible(const ResponsibleCandidates& people, ResponsibleCheck check = ResponsibleCheck::ActiveEmployee);

}  // namespace rvlookup
