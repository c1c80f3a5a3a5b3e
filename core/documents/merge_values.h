#pragma once
// The values of a new document's merge fields: the firm, the logged-in user, the customer and its
// two responsible people, the assignment and its two, its main counterparty and main party (with
// that party's responsible), the document with its responsible and registering person, and the
// recipient and the window's own values. Eight groups describe a person of the employee register
// with the same codes under their own prefix.

#include <string>

#include "runtime/office/merge.h"

namespace rvdocuments {

struct Recipient {
    std::string name, attention, address1, address2, address3, postalCode, place, phone, fax, mobile, email;
};

// What the new-document window holds beside the record.
struct DocumentWindowValues {
    Recipient recipient;
    std::string heading, yourReference, ourReference;
    std::string shortName;         // the file's name without folder
    bool properCasePlaces = false;  // [DOK] PosFirstUpper: postal places in proper case
};

// The values of the document in the thread's DOKFIL buffer. Reads its tables through their second
// buffers (Tansatt, Kun_oppslag, Oppdrag_Vis, MOT_Oppslag, TIL_Oppslag, Objekt_Vis, KAT_Vis) and the
// customer into KUNKART's; the rest of the thread's buffers keep what they hold.
rv::office::MergeValues documentMergeValues(const DocumentWindowValues& window);

// Dates as the merge writes them: "5.3.2004"; with two-digit day and month "05.03.2004"; in words
// "5. mars 2004"; blank for no date.
std::string mergeDate(long date, bool twoDigits = false);
std::string mergeDateInWords(long date);
// A postal code of digits with at least four of them ("101" 0101); another as stored.
std::string fourDigitPostalCode(const std::string& stored);

}  // namespace rvdocuments
