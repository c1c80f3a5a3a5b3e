/*
 * Edits the signature text of one settings row, chosen by GLO.LogAns and the two codes. The row is
 * read first and the text box works on a local copy, which goes back into the row only on OK;
 * Avbryt or closing the window writes nothing.
 */
#include <string>

#include "core/lookups/settings_rows.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "runtime/ui/window.h"

namespace rvlookup {

using namespace rvdb;
using rv::ui::Event;

void CCT_MAILSIGNATURWIN(std::string_view code1, std::string_view code2) {
    rvint::TableUse use{CCTTG};
    if (!use.ok()) return;
    SettingsRow row(rowkind::MAILSIGN, GLO.LogAns, code1, code2);
    row.read();
    std::string text = row.text("text");

    rv::ui::Window w("Signatur e-post");
    w.prompt("Signatur:");
    w.textBox(text).setSize(300, 120);
    auto& ok = w.button("&OK").isDefault();
    auto& cancel = w.button("&Avbryt");
    for (const Event& e : w.events()) {
        if (e.accepted(cancel)) break;
        if (e.accepted(ok)) {
            // Saving is not checked: a failed write leaves the row as it was.
            row.set("text", text);
            row.save();
            break;
        }
    }
}

}  // namespace rvlookup
