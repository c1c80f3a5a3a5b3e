// The mail step of the fetch (HENT_FRA_OUTLOOK) and the mail's draft (LAG_KLADD_EPOST).

#include "core/templates/mail_fetch.h"

#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/decimal.h"
#include "runtime/base/errors.h"
#include "runtime/base/paths.h"
#include "runtime/base/picture.h"
#include "runtime/base/text.h"
#include "runtime/office/mail_store.h"
#include "runtime/ui/backend.h"

namespace rvtemplates {

using rv::office::MailFolder;
using rv::office::MailItem;

namespace {

// The name a mail is wanted under: today's day number less 73700, the clock and the item's place
// in the list, written without separators.
std::string mailName(int place) {
    return std::to_string(rv::today() - 73700) + std::to_string(rv::clockNow()) + std::to_string(place) + ".eml";
}

// An attachment's name as the folder pass will draft it: a hidden name (".profil") would never be
// drafted, so it gets a '_' in front.
std::string draftableName(const std::string& displayName) {
    const std::string safe = rv::safeFileName(displayName);
    return safe.front() == '.' ? "_" + safe : safe;
}

void removeReservation(const std::string& path) { ::unlink(path.c_str()); }

// The item's mail file in the import folder, made; nullopt (with why) when it could not be.
std::optional<std::string> saveMailFile(rv::office::MailStore& store, const MailItem& item, const std::string& folder, int place,
                                        std::string& why) {
    const auto path = rv::reserveUniqueFile(folder, mailName(place));
    if (!path) {
        why = "fant ikke ledig filnavn i " + folder;
        return std::nullopt;
    }
    if (const int rc = store.saveMail(item, *path, true); rc != 0) {
        removeReservation(*path);
        why = "kunne ikke lagres (" + rv::norwegianReason(rc) + ")";
        return std::nullopt;
    }
    return path;
}

// The item's attachments saved into the import folder under their names made safe. False (with
// why) when one of them could not be; those saved stay.
bool saveAttachments(rv::office::MailStore& store, const MailItem& item, const std::string& folder, std::string& why) {
    bool all = true;
    for (size_t j = 0; j < item.attachments.size(); ++j) {
        const auto path = rv::reserveUniqueFile(folder, draftableName(item.attachments[j]));
        const int rc = path ? store.saveAttachment(item, j, *path, true) : errno;
        if (rc == 0) continue;
        if (path) removeReservation(*path);
        why = "vedlegget " + item.attachments[j] + " kunne ikke lagres (" + rv::norwegianReason(rc) + ")";
        all = false;
    }
    return all;
}

}  // namespace

DraftValues mailDraft(const FetchChoice& choice, int folder, const std::string& subject, int32_t mailDate) {
    DraftValues v = choice.values;
    v.description = rv::firstCharacters(subject, 100);
    if (v.description.find_first_not_of(' ') == std::string::npos)
        v.description = "E-post fra Outlook av " + rv::format(rv::Dec(mailDate), "@d6.");
    v.date = choice.dateRule == 'F' ? mailDate : choice.dateRule == 'D' ? rv::today() : choice.fixedDate;
    v.documentCode = folder == static_cast<int>(MailFolder::Sent) ? "U" : "I";
    v.kind = "M";
    return v;
}

MailFetch fetchMail(rv::office::MailStore& store, const FetchChoice& choice) {
    MailFetch r;
    const MailFolder folder = choice.mailFolder == static_cast<int>(MailFolder::Sent) ? MailFolder::Sent : MailFolder::Inbox;
    std::vector<MailItem> items;
    if (!store.list(folder, items)) {
        r.read = false;
        r.why.push_back(store.error());
        return r;
    }
    int place = 0;
    for (const MailItem& item : items) {
        ++place;
        if (!item.time.known() || item.time.date < choice.mailFrom) continue;  // an unreadable date counts as earlier
        std::string why;
        const auto path = saveMailFile(store, item, choice.importFolder, place, why);
        bool whole = path.has_value();
        if (whole && choice.attachments) whole = saveAttachments(store, item, choice.importFolder, why);
        if (path) {
            const DraftAdd added = addDraft(*path, mailDraft(choice, static_cast<int>(folder), item.subject, item.time.date));
            if (added == DraftAdd::Added) {
                ++r.drafted;
            } else {
                whole = false;  // the file stays for the folder pass
                if (why.empty()) why = "fikk ingen kladd";
            }
        }
        if (whole && choice.deleteMail) {
            if (const int rc = store.remove(item); rc != 0) why = "kunne ikke slettes (" + rv::norwegianReason(rc) + ")";
        }
        if (!why.empty()) {
            ++r.kept;
            r.why.push_back((item.subject.empty() ? item.id : item.subject) + ": " + why);
        }
    }
    return r;
}

MailFetch HENT_FRA_OUTLOOK(const FetchChoice& choice) {
    rv::office::EmlFolderStore store(rv::office::EmlFolderStore::defaultFolder(long(rvdb::GLO.LogAns)));
    const MailFetch r = fetchMail(store, choice);
    if (!r.read) {
        rv::ui::message("E-postene kan ikke leses:| " + r.why.front(), "Advarsel", rv::ui::Icon::Exclamation, rv::ui::button::Ok);
    } else if (r.kept > 0) {
        std::string text = std::to_string(r.kept) + " e-post ble liggende i e-postprogrammet:";
        for (size_t i = 0; i < r.why.size() && i < 10; ++i) text += "| " + r.why[i];
        rv::ui::message(text, "Advarsel", rv::ui::Icon::Exclamation, rv::ui::button::Ok);
    }
    return r;
}

}  // namespace rvtemplates
