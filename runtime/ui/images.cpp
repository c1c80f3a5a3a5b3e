/*
 * Turns the picture name a window gives into something that can be drawn, along two separate
 * paths. One looks for a file, trying the name as given and then several spellings of it in each
 * image folder. The other reduces the name to a bare key and looks that up in a fixed table of
 * freedesktop icon names. Neither path calls the other, so the caller decides which to try first,
 * and an empty string from either means that it found nothing.
 */
#include "runtime/ui/images.h"

#include <cctype>
#include <cstdlib>

#include "runtime/base/paths.h"

namespace rv::ui {

// The order is the search order: findImageFile stops at the first hit, so a picture in an earlier
// folder hides one of the same name in a later folder. The list is built anew at each call and the
// folders are not checked for existence here.
std::vector<std::string> imageFolders() {
    std::vector<std::string> folders;
    // A variable that is set but empty counts as unset; otherwise an empty folder name would join
    // the search.
    if (const char* own = std::getenv("REVIKON_IMAGES"); own && *own) folders.emplace_back(own);
    const std::string programs = executableFolder();
    folders.push_back(joinPath(programs, "images"));
    // Installed, the programs are in libexec/revikon and their pictures in share/revikon/images.
    folders.push_back(joinPath(programs, RV_INSTALLED_IMAGES));
    return folders;
}

namespace {

// Returns the path in the form nativePath gives it, not as it was passed in, so callers must load
// the returned string. An empty result stands for a missing file, which lets the callers test and
// return in one step.
std::string existing(const std::string& path) {
    std::string found = nativePath(path);
    return fileExists(found) ? found : std::string();
}

// `name` itself, then with each shipped picture kind in place of its extension.
std::vector<std::string> spellings(const std::string& name) {
    // The name's own extension comes first, so an exact match wins over a substitute within the
    // same folder.
    std::vector<std::string> out{name};
    const size_t slash = name.find_last_of("/\\");
    const size_t dot = name.rfind('.');
    // A dot counts as the start of an extension only after the last slash. "pics/logo.ico" has the
    // stem "pics/logo", but "v1.2/logo" has no extension and is its own stem, giving
    // "v1.2/logo.png" and "v1.2/logo.svg" as further spellings.
    const std::string stem = dot != std::string::npos && (slash == std::string::npos || dot > slash) ? name.substr(0, dot) : name;
    // A spelling equal to the name is left out, so "logo.png" gives just "logo.png" and "logo.svg"
    // and no file is looked for twice.
    for (const char* kind : {".png", ".svg"})
        if (stem + kind != name) out.push_back(stem + kind);
    return out;
}

}  // namespace

// Tries the name as a path first, then each folder with each spelling. For "logo.ico" the first
// folder is asked for logo.ico, logo.png and logo.svg before the second folder is asked at all, so
// an .svg in an early folder wins over an exact match in a later one.
std::string findImageFile(const std::string& given) {
    std::string name = given;
    while (!name.empty() && name.back() == ' ') name.pop_back();
    // Blanks alone amount to no name. This must be settled before front() is called below, which
    // needs a character to look at.
    if (name.empty()) return {};
    const bool builtIn = name.front() == '~';
    if (builtIn) name.erase(0, 1);
    // A name marked with '~' skips this step, so a file that happens to have the same name in the
    // data folder does not replace the built-in picture. Other names are tried here only as
    // written; the .png and .svg spellings apply to the image folders alone.
    if (!builtIn)
        if (std::string f = existing(name); !f.empty()) return f;
    for (const std::string& folder : imageFolders())
        for (const std::string& spelling : spellings(name))
            if (std::string f = existing(joinPath(folder, spelling)); !f.empty()) return f;
    return {};
}

// Every key in the themeIcons table must have the form this produces, or themeIconName cannot find
// it. The steps depend on their order: "icons/~Vcr.First.ICO" loses its folder, then the '~' that
// now stands first, then the last extension, and ends as "vcr.first".
std::string iconKey(const std::string& name) {
    std::string key = name;
    while (!key.empty() && key.back() == ' ') key.pop_back();
    // The folder goes first, so that a dot in a folder's name is not taken for the extension:
    // "set.d/newx" gives "newx", not "set".
    if (const size_t slash = key.find_last_of("/\\"); slash != std::string::npos) key.erase(0, slash + 1);
    if (!key.empty() && key.front() == '~') key.erase(0, 1);
    // Only the last extension is cut. A name that is nothing but an extension, such as ".ico",
    // becomes empty and matches no entry of the table.
    if (const size_t dot = key.rfind('.'); dot != std::string::npos) key.erase(dot);
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

// The table is built once, on the first call, and lives until the program ends, so references into
// it stay valid. When adding a row, write the key in lower case without folder, '~' or extension.
// A map keeps one entry for each key, so a key listed in two groups, like "pri_opp", must name the
// same icon in both.
const std::map<std::string, std::string>& themeIcons() {
    // Grouped by what the icons show; a name shared by several windows means the same in each.
    static const std::map<std::string, std::string> table{
        // The programs and their frames.
        {"revikon", "applications-office"}, {"rv-time", "appointment-soon"}, {"time1", "appointment-soon"},
        {"time2", "appointment-soon"}, {"rv-fakt", "x-office-spreadsheet"}, {"fakt1", "x-office-spreadsheet"},
        {"starttool", "go-home"}, {"sql1", "network-server"},
        // Answers, saving, new and delete.
        {"accept1", "emblem-default"}, {"accept2", "emblem-default"}, {"yes1", "emblem-default"}, {"ja1", "emblem-default"},
        {"huk_ja", "emblem-default"}, {"klar", "emblem-default"}, {"selectx", "emblem-default"}, {"accbluex", "emblem-default"},
        {"vcrselect", "emblem-default"}, {"cancel1", "window-close"}, {"cancel2", "window-close"},
        {"ja1", "emblem-default"},
        {"no1", "dialog-error"}, {"huk_nei", "emblem-unreadable"}, {"ikke_klar", "emblem-important"},
        {"stop", "process-stop"}, {"save1", "document-save"}, {"newx", "document-new"},
        {"vcrinsert", "document-new"}, {"nydok", "document-new"}, {"adddok", "list-add"},
        {"deletex", "edit-delete"}, {"vcrdelete", "edit-delete"}, {"untagx", "edit-clear"},
        {"vcrchange", "document-properties"}, {"openx", "document-properties"}, {"gotox", "document-open"}, {"vcrhistory", "document-revert"}, {"vcrhelp", "help-browser"},
        // The record toolbar's moves.
        {"vcrfirst", "media-skip-backward"}, {"vcrpriorpage", "media-seek-backward"}, {"vcrprior", "go-up"},
        {"vcrnext", "go-down"}, {"vcrnextpage", "media-seek-forward"}, {"vcrlast", "media-skip-forward"},
        {"pil_blaa_left", "go-previous"}, {"pil_blaa_right", "go-next"}, {"pil_blaa_leftall", "go-first"},
        // Searching and choosing.
        {"vcrlocate", "edit-find"}, {"search1", "edit-find"}, {"sok", "edit-find"}, {"visdok2", "system-search"}, {"viewwin1", "system-search"},
        {"konflikt", "edit-find-replace"}, {"utvalg", "edit-select-all"}, {"ufullst", "dialog-warning"},
        // Clipboard.
        {"copy", "edit-copy"}, {"copy1", "edit-copy"}, {"kopier", "edit-copy"}, {"kopisml", "edit-copy"},
        {"copyfax", "modem"}, {"cut1", "edit-cut"}, {"paste1", "edit-paste"},
        // Printing, reports and views.
        {"printx", "document-print"}, {"print", "document-print"}, {"printer1", "document-print"},
        {"rapport", "document-print-preview"}, {"report1", "document-print-preview"},
        {"report2", "document-print-preview"}, {"liste", "document-print-preview"},
        {"viewdokx", "document-print-preview"},
        // Mail.
        {"epost", "mail-message-new"}, {"email", "mail-send"}, {"sendx", "mail-send"}, {"mailapp1", "mail-send-receive"},
        {"mail1", "mail-send-receive"}, {"mailsml", "mail-unread"}, {"konvolutt", "emblem-mail"},
        // People and the register's names.
        {"kunde1", "system-users"}, {"objekt1", "x-office-address-book"}, {"objekt2", "x-office-address-book"},
        {"outlook2", "x-office-address-book"}, {"kontakt", "avatar-default"},
        {"hentobj", "insert-object"}, {"akt_kunde", "user-available"}, {"pas_kunde", "user-busy"},
        {"aktiv_part2", "user-away"}, {"passiv_part2", "user-invisible"}, {"aktiv_uten2", "user-idle"},
        {"passiv_uten2", "user-offline"}, {"sak_klient", "starred"}, {"sak_part", "semi-starred"},
        {"sak_motpart", "emblem-important"}, {"byttsign", "object-flip-horizontal"},
        // Assignments, tasks, journals, time and money.
        {"opp1", "folder-documents"}, {"oppdrag", "folder-documents"}, {"nyoppdrag", "folder-new"},
        {"gjoremal", "task-due"}, {"oppgave", "task-due"},
        {"label5", "mail-unread"}, {"pri_opp", "go-up"}, {"pri_ned", "go-down"}, {"tagx", "bookmark-new"}, {"jour1", "accessories-text-editor"},
        {"journal", "accessories-text-editor"}, {"metodikk", "accessories-dictionary"},
        {"met2", "accessories-dictionary"}, {"kontrakt", "application-certificate"},
        {"timer", "appointment-new"}, {"distim", "appointment-new"}, {"time22", "appointment-new"}, {"kalender", "x-office-calendar"},
        {"okonomi", "accessories-calculator"}, {"kalkulator", "accessories-calculator"},
        {"calc", "accessories-calculator"}, {"budsjett", "x-office-spreadsheet"},
        {"faktura", "x-office-spreadsheet"}, {"poster", "emblem-documents"}, {"wizard1", "system-run"},
        {"infoeasy", "network-transmit-receive"}, {"uni", "network-transmit-receive"},
        {"internett", "web-browser"}, {"tilgang", "changes-prevent"}, {"lock", "changes-prevent"},
        {"privat", "emblem-readonly"},
        // Documents, templates and folders.
        {"dok1", "x-office-document"}, {"bibdoc", "x-office-document"}, {"indok1", "emblem-downloads"},
        {"erfa1", "folder-saved-search"}, {"dokumentsamling", "folder-documents"}, {"library", "folder"},
        {"bibfold", "folder"}, {"filmappe", "folder"}, {"mappe", "folder-open"},
        {"kopiut", "document-save-as"}, {"importer", "document-open"}, {"import", "emblem-downloads"},
        {"felter", "insert-text"},
        // The kinds of files in an assignment's folders.
        {"dir_file", "application-x-generic"}, {"dir_doc", "x-office-document"},
        {"dir_xls", "x-office-spreadsheet"}, {"dir_pdf", "text-x-preview"}, {"dir_zip", "package-x-generic"},
        {"dir_exe", "application-x-executable"}, {"dir_htm", "text-html"}, {"dir_msg", "mail-unread"},
        {"dir_ppt", "x-office-presentation"}, {"dir_txt", "text-x-generic"}, {"dir_img", "image-x-generic"},
        {"dir_med", "multimedia-player"}, {"dir_hlp", "help-browser"}, {"dir_vid", "video-x-generic"},
        {"dir_aud", "audio-x-generic"}, {"dir_vcf", "x-office-address-book"}, {"dir_rea", "ebook-reader"},
        {"dir_url", "emblem-web"}, {"dir_lnk", "inode-symlink"},
        // The methodology tree and its task list.
        {"bul_g", "user-available"}, {"bul_y", "user-away"}, {"ja2", "emblem-default"}, {"pri_opp", "go-up"},
        {"pri_ned", "go-down"}, {"visalle", "list-add"}, {"skjulalle", "list-remove"},
        // The compose window's buttons and its HTML editor's toolbar.
        {"mailsend", "mail-send"}, {"mailout", "mail-send-receive"}, {"html_bold", "format-text-bold"},
        {"html_italic", "format-text-italic"}, {"html_underline", "format-text-underline"}, {"html_font", "preferences-desktop-font"},
        {"html_selectall", "edit-select-all"}, {"html_copy", "edit-copy"}, {"html_cut", "edit-cut"}, {"html_paste", "edit-paste"},
        {"html_delete", "edit-delete"}, {"html_undo", "edit-undo"}, {"html_redo", "edit-redo"}, {"html_find", "edit-find"},
        {"html_link", "insert-link"}, {"html_image", "insert-image"}, {"html_indent", "format-indent-more"},
        {"html_center", "format-justify-center"}, {"html_left", "format-justify-left"}, {"html_right", "format-justify-right"},
        {"html_new", "document-new"}, {"html_save", "document-save"}, {"html_print", "document-print"},
        {"html_colour", "applications-graphics"},
        // The mailbox's list and buttons.
        {"mailsmlr", "mail-read"}, {"attach", "mail-attachment"}, {"dokcrea1", "document-send"}, {"dokcrea2", "emblem-documents"},
        {"mailsmldel", "edit-delete"}, {"refreshx", "view-refresh"}, {"newdokx", "document-new"}, {"replyx", "mail-reply-sender"},
        // The filing window of the desktop's mail.
        {"refresh", "view-refresh"}, {"goto2", "document-open"}, {"copy2", "edit-copy"}, {"cut2", "edit-cut"},
        {"olinbox2", "mail-read"}, {"olsentmail2", "mail-send"}, {"list1", "format-justify-left"},
        // The inbox list of the older mail programs.
        {"attach1", "mail-attachment"}, {"letter", "mail-read"},
    };
    return table;
}

// Returns a copy of the icon's name. It uses find because the table is const and an unknown name
// must give an empty string, not a new entry.
std::string themeIconName(const std::string& name) {
    const auto& table = themeIcons();
    auto it = table.find(iconKey(name));
    return it == table.end() ? std::string() : it->second;
}

}  // namespace rv::ui
