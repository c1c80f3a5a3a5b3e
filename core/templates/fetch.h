#pragma once
// The fetch of files into document drafts: the scan folder's files moved into the import folder,
// the mails of the user's mail store saved there (core/templates/mail_fetch.h), and a draft for
// every file of the import folder. The wizard gathers the choice; the steps run in that order.

#include <cstdint>
#include <string>

#include "core/templates/drafts.h"

namespace rvtemplates {

// The wizard's values as they stand when the fetch starts.
struct FetchChoice {
    std::string importFolder;   // DOKIMP_FOLDER, ending with its separator
    bool scan = false;          // HENT_SCAN
    std::string scanFolder;     // the user's Scan_Folder
    bool mail = false;          // HENT_OL
    int mailFolder = 6;         // HENT_OLFRA: 6 the inbox, 5 the sent mails
    int32_t mailFrom = 0;       // HENT_OLDATO: the first day whose mails are taken
    bool attachments = false;   // HENT_ATTACH: attachments saved as files of their own
    bool deleteMail = false;    // SLETT_OL: each fetched mail deleted from the store
    char dateRule = 'F';        // BRUK_FILDATO: 'F' the file's or mail's date, 'D' today, 'A' fixedDate
    int32_t fixedDate = 0;      // DDATO
    bool descriptionFromName = true;  // BRUK_FILNAVNTEKST: a file draft described by its name
    DraftValues values;         // copied into every draft (its date and description by the rules above)
};

// HENT_FRA_SKANNER: each file below the scan folder moved into the import folder under a new name.
void fetchScans(const FetchChoice& choice);
// HENT_FRA_MAPPE: a draft for every file of the import folder that has none (LAG_KLADD_FIL).
void fetchFolder(const FetchChoice& choice);

}  // namespace rvtemplates
