#pragma once
// The journal's reports: the report window "Rapporter Journal" and its selection, the journal
// list, the inquiry queue and its report by group and priority, the one-entry print-out, and the
// library's two text windows.
//
// Each report window keeps its own selection and inquiry queue: the reports it runs on its thread
// read the window's (reportState()), so that two windows never change each other's.

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/base/decimal.h"

namespace rvjournal {

// The report selection (RapValg) with the inquiry type and "Avsluttede".
struct JournalSelection {
    int format = 0;  // 1 the journal list, 2 the inquiries by group and priority
    std::string formatText;
    std::string vis = "E";     // 'E' the user's own entries, 'A' all
    std::string utvalg = "A";  // 'A' all, 'N' one object, 'O' one assignment
    rv::Dec utvalgId;
    long category = 0;    // 0: every category
    long registrant = 0;  // 0: every registrant
    int32_t from = 0, to = 0;
    bool privat = false;  // "Vis mine private"
    int inquiryType = 0;  // 0 "Ingen", 999 "Alle", 10-40 a type
    bool closed = false;  // "Avsluttede"
};

// What the selection rule looks at of an entry and its inquiry.
struct EntryFacts {
    int32_t date = 0;
    bool privat = false;
    long registeredBy = 0;
    rv::Dec object, assignment;
    long category = 0;
    bool inquiry = false;  // the entry has a Jouinc record
    int callType = 0;
    long closedBy = 0;
};
// The facts of the Journal buffer, with the Jouinc buffer when `inquiry`.
EntryFacts entryFacts(bool inquiry);

// The seven rules: the dates, private entries (only the user's own, and only when asked), the
// object or assignment, the category, the registrant, "Egne", the inquiry type and closed ones.
bool selected(const JournalSelection& s, const EntryFacts& e, long user);

// A row of the inquiry queue (JOUQ).
struct InquiryRow {
    rv::Dec id;
    int32_t date = 0;
    int callType = 0;
    int payable = 0;
    long mainGroup = 0, subGroup = 0;
    int priority = 0;
};

// A window's selection and queue.
struct ReportState {
    JournalSelection choice;
    std::vector<InquiryRow> queue;
};
// The state of the report window running on this thread (one of the thread's own when none runs).
ReportState& reportState();

// The journal list of the selection; GlobalResponse 1 after a run to its preview, 2 when nothing
// qualified or it was cancelled.
void journalList(const JournalSelection& s);
// Every inquiry that qualifies (format 2 only; else none), payable first within the priority,
// then by date. A read error ends the scan with message 35, what was collected kept.
std::vector<InquiryRow> collectInquiries(const JournalSelection& s);
// The inquiries by type, main and sub group.
void inquiryReport(const std::vector<InquiryRow>& rows);
// The entry of that id on one page.
void entryReport(const rv::Dec& id);

// The procedures by name: over this thread's report state; RAPJOURECORD over GLO:TMP_ID (cleared).
void RAPJOURNALWIN();
void RAPJOURNAL();
void CREATEJOURAPQ();
void RAPJOUINC1();
void RAPJOURECORD();

// The text windows: a heading strip with the icon, "Lukk"; they follow a resize of the frame.
void STANDARDVINDU();
void STANDARDVINDU2();

void registerReports();

}  // namespace rvjournal
