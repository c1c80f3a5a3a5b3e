#pragma once
// The fetch of files into document drafts: the scan folder's files moved into the import folder,
// the mails of the user's mail store saved there (core/templates/mail_fetch.h), and a draft for
// every file of the import folder. The wizard gathers the choice; the steps run in that order.

#include <cstdint>
#include <functional>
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

// HENT_FRA_SKANNER: each file below the scan folder moved into the import folder under a new name
// (today's day number less 73500, the clock, a number from 1 to 99, "." and its extension, with
// " (2)", " (3)", ... when that is taken), then deleted from the scan folder, and a sub-folder it
// emptied removed (never the scan folder). Files whose extension is XST, INI, XSW or DAT (any case)
// are left where they are. A file that cannot be moved is told and stays.
void fetchScans(const FetchChoice& choice);
// HENT_FRA_MAPPE: a draft for every file of the import folder that has none (LAG_KLADD_FIL).
void fetchFolder(const FetchChoice& choice);

// The number from 1 to 99 in a scan's new name: random, unless a test puts another draw in its
// place (nullptr: back to random).
void setScanDraw(std::function<int()> draw);

// The import folder as the wizard's second page checks it: Unusable when it is missing or cannot
// be read ("Angitt mappe kan ikke benyttes."), Empty when it holds no file that the folder pass
// would draft, sub-folders not counting ("Angitt mappe inneholder ingen dokumenter.", unless the
// scan or the mail step is chosen, which fill it: then Ok).
enum class FolderCheck { Ok, Unusable, Empty };
FolderCheck checkImportFolder(const std::string& folder, bool scanOrMail);

}  // namespace rvtemplates
