/*
 * Looks a message up by number, picks its language, fills in the names and shows it through the
 * user interface. The message table is constant and shared, while the language and the field
 * prompt are kept per thread. The prompt is no argument of the report, so it has to be set before
 * the message that uses it.
 */
#include "data/access/messages.h"

#include <utility>

#include "runtime/base/errors.h"
#include "runtime/base/text.h"
#include "runtime/ui/backend.h"

namespace rvaccess {
namespace {

using rv::ui::Icon;
namespace btn = rv::ui::button;

// One message in both languages. Where the English columns are nullptr the first pair is shown in
// either language, so that pair must read well for both.
struct Message {
    int id;
    const char* titleNo;
    const char* textNo;
    const char* titleEn;  // nullptr: as the Norwegian
    const char* textEn;
    Icon icon;
    int buttons;
};

// Used by the messages that ask something; the caller compares the answer with button::Yes.
constexpr int YesNo = btn::Yes + btn::No;

// Searched by id, so the order of the rows carries no meaning, but an id may stand only once: the
// first match wins.
const Message kMessages[] = {
    {msg::AccessDenied, "Access Denied", "Could not get write access to %File so trying read-only.", nullptr, nullptr,
     Icon::Exclamation, btn::Ok},
    {msg::RecordChanged, "Post ble ikke oppdatert", "Denne posten har blitt endret av en annen arbeidsstasjon eller bruker.",
     "Record Was Not Updated", "This record was changed by another station.", Icon::Exclamation, btn::Ok},
    {msg::RecordChangedForm, "Post ble ikke oppdatert",
     "Denne posten har blitt endret av en annen arbeidsstasjon eller bruker. Disse endringene vil ikke bli vist. Bruk "
     "aktuell knapp eller Ctrl+H for å angre dine endringer.",
     "Record Was Not Updated",
     "This record was changed by another station. Those changes will now be displayed. Use the Ditto Button or "
     "Ctrl+H to recall your changes.",
     Icon::Exclamation, btn::Ok},
    {msg::ConfirmDelete, "Bekreft sletting", "Er du sikker på at du vil slette den markerte posten?", "Confirm Delete",
     "Are you sure you want to delete the highlighted record?", Icon::Question, YesNo},
    {msg::CreateFailed, "Feil ved opprettelse av fil", "Feil: (%ErrorText) ved opprettelse av %File.",
     "File Creation Error", "Error: (%ErrorText) creating %File.", Icon::Stop, btn::Ok},
    {msg::DuplicateKey, "Duplikatfeil", "Opprettelse av denne posten medfører et duplikat i nøkkelen: %Message",
     "Duplicate Key Error", "Adding this record creates a duplicate entry for the key: %Message", Icon::Exclamation,
     btn::Ok},
    {msg::FieldNotInList, "Value Error", "The value of %Field must be in the list : %Message.", nullptr, nullptr,
     Icon::Exclamation, btn::Ok},
    {msg::TransactionFailed, "Transaction cancelled", "Error: (%ErrorText) attempting to frame the transaction on %File.",
     nullptr, nullptr, Icon::Stop, btn::Ok},
    {msg::OpenFailed, "Feil ved filtilgang", "Filen %File kan ikke åpnes.  Feil: %ErrorText.", "File Access Error",
     "File %File could not be opened.  Error: %ErrorText.", Icon::Stop, btn::Ok},
    {msg::RebuildFailed, "Key was not built", "Error: (%ErrorText) repairing key for %File.", nullptr, nullptr,
     Icon::Stop, btn::Ok},
    {msg::RebuildKeys, "Invalid Key", "%File key file is invalid. Key must be rebuilt.", nullptr, nullptr,
     Icon::Exclamation, btn::Ok},
    {msg::RestrictDelete, "Feil i referanseintegritet",
     "Denne posten har en referanse til filen %File. Denne posten kan ikke slettes så lenge denne referansen finnes.",
     "Referential Integrity Delete Error",
     "This record is referenced from the file %File. This record cannot be deleted while these references exist.",
     Icon::Exclamation, btn::Ok},
    {msg::RestrictUpdate, "Feil i referanseintegritet",
     "Denne posten har en referanse til filen %File. Refererte felter har restriksjoner for oppdatering, og har "
     "blitt satt tilbake til opprinnelig verdi.",
     "Referential Integrity Update Error",
     "This record is referenced from the file %File. Linking field(s) have been restricted from change and have been "
     "reset to original values.",
     Icon::Exclamation, btn::Ok},
    {msg::DeleteFailed, "Feil ved sletting av post",
     "En feil oppsto ved sletting av denne posten. Vil du prøve å slette på nytt?", "Record Delete Error",
     "An error was experienced deleting this record. Do you want to try to delete it again?", Icon::Question, YesNo},
    {msg::NotOpened, "File Usage Error", "Attempt to use file (%File) before it was opened", nullptr, nullptr,
     Icon::Stop, btn::Ok},
    {msg::FileError, "Filfeil", "Feil: (%ErrorText) ved bruk av %File.", "File Error",
     "Error: (%ErrorText) using %File.", Icon::Stop, btn::Ok},
};

// The field prompt stays set after a message has been shown, until the next setMessageField
// replaces it.
struct ThreadState {
    Language language = Language::Norwegian;
    std::string field;
};

ThreadState& state() {
    thread_local ThreadState s;
    return s;
}

const Message* find(int id) {
    for (const Message& m : kMessages)
        if (m.id == id) return &m;
    return nullptr;
}

// The names replaced in one pass, so that a value is never searched for another name.
std::string fillIn(std::string_view text, std::string_view file, std::string_view field, std::string_view message,
                   std::string_view errorText) {
    // The first name that matches is taken. No name here begins with another (%File and %Field
    // part at their fourth letter), so the order is free. A new name that extends one of these
    // would have to stand before it.
    const std::pair<std::string_view, std::string_view> names[] = {
        {"%File", file}, {"%Field", field}, {"%Message", message}, {"%ErrorText", errorText}};
    std::string out;
    // With the file KUN and the error "File Not Found (2)", the text "Error: (%ErrorText) using
    // %File." becomes "Error: (File Not Found (2)) using KUN."
    for (size_t i = 0; i < text.size();) {
        bool replaced = false;
        for (const auto& [name, value] : names)
            if (text.substr(i, name.size()) == name) {
                out += value;
                i += name.size();
                replaced = true;
                break;
            }
        // A percent sign that starts none of the names is copied as it stands, one character at a
        // time.
        if (!replaced) out += text[i++];
    }
    return out;
}

using rv::clipped;

}  // namespace

void setMessageLanguage(Language language) { state().language = language; }
Language messageLanguage() { return state().language; }
// The text is copied, so the caller's string need not outlive the call.
void setMessageField(std::string_view prompt) { state().field = prompt; }

// Reads the thread's error state as it is now. A caller that runs other storage operations before
// it reports must take this text first and pass it on, as the relation manager does with its
// pending failure.
std::string currentErrorText() {
    const rv::ErrorState& e = rv::errorState();
    if (e.code == rv::err::FileSystemError) return clipped(e.fileText) + " (" + std::to_string(e.fileCode) + ")";
    return clipped(e.text) + " (" + std::to_string(e.code) + ")";
}

// An unknown id gives an empty title.
std::string messageTitle(int id) {
    const Message* m = find(id);
    if (!m) return {};
    return state().language == Language::English && m->titleEn ? m->titleEn : m->titleNo;
}

std::string messageText(int id, std::string_view file, std::string_view message, std::string_view errorText) {
    const Message* m = find(id);
    if (!m) return {};
    // The fallback is decided for the text alone; the title makes its own choice in messageTitle.
    const char* text = state().language == Language::English && m->textEn ? m->textEn : m->textNo;
    // An empty errorText means the current error, so a caller cannot use it to show a message with
    // no error text.
    const std::string error = errorText.empty() ? currentErrorText() : std::string(errorText);
    return fillIn(text, file, state().field, message, error);
}

// For an unknown id nothing is shown and 0 is returned.
int reportMessage(int id, std::string_view file, std::string_view message, std::string_view errorText) {
    const Message* m = find(id);
    if (!m) return 0;
    return rv::ui::message(messageText(id, file, message, errorText), messageTitle(id), m->icon, m->buttons);
}

}  // namespace rvaccess
