#pragma once
// The recipient of a new document: nobody ("G0"), the customer ("G1"), one of its contact persons
// ("G2"), an object of the name register ("G5"), or the party the calling window handed over
// ("G9": an extra customer "TK", an archive object "AO", a counterparty "MO" or its lawyer "MA").
// The values fill the recipient's fields, the document's recipient reference (DOK.M_OBJ_ID,
// DOK.M_TYPE, DOK.M_TYPE_ID) and "Deres ref".

#include <string>

#include "core/documents/merge_values.h"
#include "runtime/base/decimal.h"

namespace rvdocuments {

struct RecipientChoice {
    std::string type = "G0";  // MOTTAKER_TYPE
    std::string source;       // MOTT_KILDE, "OB" stored as "AO"
    rv::Dec sourceId;         // MOTT_KILDE_ID
    rv::Dec objectId;         // HENTETOBJ_ID
    rv::Dec contactId;        // the contact last chosen
    bool assignmentReference = false;  // [OPP] Dref: the customer's "Deres ref" is the assignment's reference
    Recipient fields;
    std::string yourReference;  // DREF
};

// The recipient of the source a caller handed over (GLO.TMP_S2 and GLO.TMP_ID), with its starting
// type.
RecipientChoice recipientFrom(const std::string& source, const rv::Dec& id);

// Works the recipient out again by its type from the document in the DOK buffer (its customer and
// assignment); a type or source that is none of those named changes nothing.
void refreshRecipient(RecipientChoice& r);

// The contact person `contact` chosen while the type is "G2".
void chooseContact(RecipientChoice& r, const rv::Dec& contact);

}  // namespace rvdocuments
