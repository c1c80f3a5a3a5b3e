#pragma once
// The update form: one record of a table, to insert, change, view or delete it for the browse that
// called it. It reads GlobalRequest (1 insert, 2 change, 3 delete, 6 view) and the record in the
// table's buffer, and answers GlobalResponse 1 (done) or 2 (cancelled) with the saved record in the
// buffer. Change and delete go through the table's integrity routines, given as hooks.
//
//   void UPDKURSTYPE() {
//       using namespace rvforms;
//       static const FormDecl d = [] {
//           FormDecl f(KURTYP);
//           f.name = "UPDKURSTYPE";
//           f.insertTitle = "Ny kurstype";
//           f.changeTitle = "Endre kurstype";
//           f.fields = {{"KTY:NR", "Nr:", "@n_6"}, {"KTY:NAVN", "Navn:", "@s30"}};
//           f.keys = {{"KTY:NR_KEY", "KTY:NR_KEY"}};
//           f.snapshot = [] { rvint::RISNAP_KURTYP(); };
//           f.update = [] { return rvint::RIUPDATE_KURTYP(1); };
//           f.remove = [] { return rvint::RIDELETE_KURTYP(); };
//           return f;
//       }();
//       runForm(d);
//   }

#include <functional>
#include <string>
#include <vector>

#include "runtime/storage/tableref.h"

namespace rvforms {

struct FormField {
    FormField(std::string field_, std::string prompt_, std::string picture_ = {}, std::string tip_ = {}, bool key_ = false)
        : field(std::move(field_)), prompt(std::move(prompt_)), picture(std::move(picture_)), tip(std::move(tip_)), key(key_) {}

    std::string field;    // a field of the table ("KTY:NAVN") or one of its memos (a text box)
    std::string prompt;   // "Navn:"
    std::string picture;  // entries
    std::string tip;
    bool key = false;     // with FormDecl::lockKeyOnChange: only entered on insert
};

// A unique key tested on a duplicate, with the label message 24 names.
struct FormKey {
    std::string key;
    std::string label;
};

// A code that must exist in another table: when the entry is left holding a code (or is required),
// the table is read by `key` with `tableField` set to it; when nothing is found the selection
// procedure runs with GlobalRequest 4, and on a choice the chosen code comes back into the entry.
// `shows` are fields of the other table shown beside the entry (re-read at each refresh).
struct FormLookup {
    std::string field;
    rv::storage::TableRef table;
    std::string key;
    std::string tableField;
    std::function<void()> select;
    std::vector<std::pair<std::string, std::string>> shows;  // field, picture
    bool required = false;
    bool button = true;  // the "..." button beside the entry
};

// The copy of the record that Ctrl+' recalls from: one per form and process (every thread), or
// one per form and thread.
enum class DittoScope { Process, Thread };

struct FormDecl {
    explicit FormDecl(rv::storage::TableRef t) : table(t) {}

    rv::storage::TableRef table;
    std::string name;  // the procedure's name: the ditto buffer is kept under it
    std::string insertTitle = "Ny", changeTitle = "Endre";
    bool mdiChild = false;
    std::vector<FormField> fields;
    std::vector<FormKey> keys;
    std::vector<FormLookup> lookups;
    std::string okTip, cancelTip;

    // Defaults of a new record (before the snapshot is taken).
    std::function<void()> prime;
    // The form's own checks at saving: "" when they pass, else the field that gets the focus (the
    // check has shown its message).
    std::function<std::string()> check;
    // A generated id for a new record: drawn again while `idKey` already holds it.
    std::function<void()> newId;
    std::string idKey;

    // The table's integrity routines: the key snapshot, the update (0 saved, 1 failed and rolled
    // back, 2 changed by another station: re-read and told) and the delete (0 deleted, else failed).
    std::function<void()> snapshot;
    std::function<int()> update;
    std::function<int()> remove;

    bool askSave = false;           // closing with changes asks message 33
    bool observesReadOnly = true;   // GLO:ReadOnly refuses insert, delete and saving
    bool lockKeyOnChange = false;   // the key fields are entered on insert only
    DittoScope ditto = DittoScope::Process;
    // The right to change the register: without it the form shows `guardText` and ends.
    std::function<bool()> mayChange;
    std::string guardText = "Du har ikke tilgang til å endre faste opplysninger";
    std::vector<rv::storage::TableRef> alsoOpens;
};

void runForm(const FormDecl& decl);

}  // namespace rvforms
