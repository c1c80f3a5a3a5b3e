#pragma once
// The stand-alone HTML editor window of the mail library: a path with its look-up, a toolbar of
// editing commands and the HTML editor control (runtime/ui/html_editor.h).

namespace rvmail {

// "CapeSoft File Explorer Demo - feHtmlEditor Object": loads a file into the editor (the path
// typed, Enter, or "..."), edits, saves it back to the path and prints it through the print
// service; writes nothing else. GlobalResponse 2 on return.
void FEHTMLEDITOR();

}  // namespace rvmail
