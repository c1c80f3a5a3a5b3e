#pragma once
// Document drafts (DokKladd): files that reached the office outside the templates, each held as the
// logged-in user's draft until it is registered as a document (DOKFIL) with its copy in the archive.
// Drafts are personal: every run here touches the logged-in user's drafts only.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runtime/base/decimal.h"

namespace rvtemplates {

// The document values a draft carries into its document, as one fetch gives them to each draft.
struct DraftValues {
    int32_t date = 0;          // DIK.DATO (a day number)
    std::string description;   // DIK.BESKRIVELSE (first 100 characters kept)
    long customer = 0;         // DIK.KUNDE
    long employee = 0;         // DIK.ANSATT, the responsible
    rv::Dec assignment;        // DIK.OPPDRAG
    std::string category;      // DIK.KATEGORI, the archive code
    int32_t deadline = 0;      // DIK.FRISTDATO (0: none)
    std::string note;          // DIK.NOTAT
    rv::Dec senderObject;      // DIK.A_OBJ_ID (0: none)
    std::string sender;        // DIK.AVSENDER (first 35 characters kept)
    rv::Dec recipientObject;   // DIK.M_OBJ_ID
    std::string recipient;     // DIK.MOTTAKER
    std::string documentCode;  // DIK.DOKUMENT_KODE: "U", "A" or "I"
    std::string kind;          // DIK.DOK_TYPE: "X" not stated, "M" mail
    long activeFor = 0;        // DIK.AKTIV_ANSATT (0: nobody)
    bool deleteSource = false; // DIK.SLETT_KILDE "1"
};

// The fault points of a draft's registration (runtime/base/faults.h): the copy into the archive,
// the add of its document and the commit that adds it and deletes the draft.
inline constexpr const char* kDraftCopyFault = "templates.draft.copy";
inline constexpr const char* kDraftAddFault = "templates.draft.add";
inline constexpr const char* kDraftCommitFault = "templates.draft.commit";

enum class DraftAdd { Added, PathTaken, Failed };

// Adds the logged-in user's draft of the file `path` (its full path, as on disk): a fresh id, the
// user, today and the clock as its fetch stamp. A path that has a draft already (any user's) is
// refused as PathTaken, nothing written; a path the record cannot hold whole (over 255 characters,
// or not Windows-1252) or a failed write gives Failed.
DraftAdd addDraft(const std::string& path, const DraftValues& values);

// The user whose draft the file `path` has; nothing when it has none (or the drafts cannot be read).
std::optional<long> draftUser(const std::string& path);

// What a registration run did: how many drafts became documents, how many stayed, and why each
// that stayed did (its source path and the reason, one line each).
struct Registration {
    int registered = 0;
    int kept = 0;
    std::vector<std::string> why;
};

// OPPDATER_DOKKLADD: registers every draft of the logged-in user, each on its own: the source copied
// into the archive, the document added and the draft deleted in one transaction, the source deleted
// after the commit when the draft asks; a draft that fails stays unchanged with no copy left.
Registration OPPDATER_DOKKLADD();

// TOM_DOKKLADD: deletes every draft of the logged-in user; no file is touched.
void TOM_DOKKLADD();

}  // namespace rvtemplates
