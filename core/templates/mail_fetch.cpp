// The mail step of the fetch (HENT_FRA_OUTLOOK) and the mail's draft (LAG_KLADD_EPOST).

#include "core/templates/mail_fetch.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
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

// An attachment's name as the folder pass will draft it: a hidden name (".profil") would never be
// drafted, so it gets a '_' in front.
std::string draftableName(const std::string& displayName) {
    const std::string safe = rv::safeFileName(displayName);
    return safe.front() == '.' ? "_" + safe : safe;
}

void removeReservation(const std::string& path) { ::unlink(path.c_str()); }

bool sameBytes(const std::string& a, const std::string& b) {
    std::ifstream x(a, std::ios::binary), y(b, std::ios::binary);
    if (!x || !y) return false;
    return std::equal(std::istreambuf_iterator<char>(x), std::istreambuf_iterator<char>(), std::istreambuf_iterator<char>(y),
                      std::istreambuf_iterator<char>());
}

// Writes through `save` onto a file of its own in `folder` under `wanted` made safe (never over a
// file); when a file of that name, or of one of its numbered names before the one taken, already
// holds the same bytes (a run before this one made it), that file is the one kept and the new one
// goes again. The file, or nothing with the error in `rc`.
std::optional<std::string> saveOnce(const std::string& folder, const std::string& wanted,
                                    const std::function<int(const std::string&)>& save, int& rc) {
    const auto path = rv::reserveUniqueFile(folder, wanted);
    if (!path) {
        rc = errno != 0 ? errno : EEXIST;
        return std::nullopt;
    }
    if ((rc = save(*path)) != 0) {
        removeReservation(*path);
        return std::nullopt;
    }
    const std::string name = rv::safeFileName(wanted);
    const std::string in = rv::folderOf(*path);
    const std::string taken = path->substr(in.size() + 1);
    for (int n = 1;; ++n) {
        const std::string candidate = rv::numberedName(name, n);
        if (candidate == taken) break;
        const std::string earlier = rv::joinPath(in, candidate);
        if (sameBytes(earlier, *path)) {
            removeReservation(*path);
            return earlier;
        }
    }
    return path;
}

// The item's mail file in the import folder; nullopt (with why) when it could not be made.
std::optional<std::string> saveMailFile(rv::office::MailStore& store, const MailItem& item, const std::string& folder,
                                        std::string& why) {
    int rc = 0;
    const auto path = saveOnce(folder, mailFileName(long(rvdb::GLO.LogAns), int(item.folder), item.id), [&](const std::string& p) { return store.saveMail(item, p, true); }, rc);
    if (!path) why = "kunne ikke lagres (" + rv::norwegianReason(rc) + ")";
    return path;
}

// The item's attachments saved into the import folder under their names made safe, each once.
// False (with why) when one of them could not be; those saved stay.
bool saveAttachments(rv::office::MailStore& store, const MailItem& item, const std::string& folder, std::string& why) {
    bool all = true;
    for (size_t j = 0; j < item.attachments.size(); ++j) {
        int rc = 0;
        if (saveOnce(folder, draftableName(item.attachments[j]),
                     [&](const std::string& p) { return store.saveAttachment(item, j, p, true); }, rc))
            continue;
        why = "vedlegget " + item.attachments[j] + " kunne ikke lagres (" + rv::norwegianReason(rc) + ")";
        all = false;
    }
    return all;
}

}  // namespace

std::string mailFileName(long user, int folder, const std::string& id) {
    uint64_t hash = 1469598103934665603ull;  // FNV-1a over the three, each ended by a NUL
    for (const std::string& part : {std::to_string(user), std::to_string(folder), id}) {
        for (const char c : part) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        hash *= 1099511628211ull;
    }
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
    return std::string("post") + digits + ".eml";
}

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
    for (const MailItem& item : items) {
        if (!item.time.known() || item.time.date < choice.mailFrom) continue;  // an unreadable date counts as earlier
        std::string why;
        const auto path = saveMailFile(store, item, choice.importFolder, why);
        bool whole = path.has_value();
        if (whole && choice.attachments) whole = saveAttachments(store, item, choice.importFolder, why);
        if (path && draftUser(*path) == long(rvdb::GLO.LogAns)) {
            // drafted by a run before this one, which stopped before the mail was deleted
        } else if (path) {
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
