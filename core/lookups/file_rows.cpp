#include "core/lookups/file_rows.h"

#include <algorithm>
#include <initializer_list>

#include "core/lookups/files.h"
#include "rvdb/globals.h"
#include "runtime/base/decimal.h"
#include "runtime/base/picture.h"
#include "runtime/base/text.h"
#include "runtime/ui/control.h"

namespace rvlookup {

using namespace rvdb;

int fileIcon(const std::string& type) {
    static const struct {
        int icon;
        std::initializer_list<const char*> types;
    } icons[] = {
        {2, {"DOC", "DOT"}},
        {3, {"XLS", "XLT", "XLW"}},
        {4, {"PDF", "FDF"}},
        {5, {"ZIP", "TAR", "TAZ", "LZH", "ARC", "ARJ", "CAB"}},
        {6, {"EXE", "BAT", "COM"}},
        {7, {"HTM", "HTML", "CSS", "XML"}},
        {8, {"MSG", "EML"}},
        {9, {"PPT", "PPS", "POT"}},
        {10, {"TXT", "RTF", "LOG", "INI"}},
        {11, {"JPG", "JPEG", "JPE", "TIF", "TIFF", "BMP", "GIF", "PNG", "PCD", "PCX"}},
        {12, {"ASF", "ASX", "WM", "WMX", "WMP", "WMV"}},
        {13, {"CHM", "HLP"}},
        {14, {"AVI", "MPEG", "MPG", "MPE", "IVF", "MP4"}},
        {15, {"MP3", "M3U", "WAV", "WMA", "WAX", "MID", "MIDI", "RMI", "CDA", "AIF", "AU"}},
        {16, {"VCF"}},
        {17, {"LIT", "EBO"}},
        {18, {"URL"}},
        {19, {"LNK"}},
    };
    const std::string t = rv::upperText(type);
    for (const auto& i : icons)
        for (const char* each : i.types)
            if (t == each) return i.icon;
    return 1;
}

std::vector<FileRow> folderFiles(const std::string& folder) {
    std::string shown = folder;
    while (!shown.empty() && (shown.back() == '\\' || shown.back() == '/')) shown.pop_back();
    GLO.DirList.clear();
    DIR_FILES1(shown);
    std::vector<FileRow> rows;
    for (int i = 1; i <= GLO.DirList.count(); ++i) {
        GLO.DirList.get(i);
        const auto& e = GLO.DirList.entry;
        if (e.FILEATTRIB == kAttrDirectory) continue;
        if (e.FILEATTRIB & kAttrDirectory) continue;  // a hidden or read-only folder neither
        const std::string file = e.FILENAME.clip();
        FileRow r;
        const size_t dot = file.rfind('.');
        r.hasDot = dot != std::string::npos;
        r.name = r.hasDot ? file.substr(0, dot) : file;
        r.diskType = r.hasDot ? file.substr(dot + 1) : "";
        r.type = rv::upperText(r.diskType).substr(0, 9);
        r.isProtected = e.FILEATTRIB == kAttrReadOnly || e.FILEATTRIB == (kAttrReadOnly | kAttrArchive);
        r.date = e.FILEDATE;
        r.time = e.FILETIME;
        r.size = e.FILESIZE;
        r.icon = fileIcon(r.type);
        if (r.name.empty() || r.name == ".") continue;
        rows.push_back(std::move(r));
    }
    GLO.DirList.clear();
    std::stable_sort(rows.begin(), rows.end(), [](const FileRow& a, const FileRow& b) {
        if (a.date != b.date) return a.date > b.date;
        if (a.time != b.time) return a.time > b.time;
        return a.name < b.name;
    });
    return rows;
}

std::string filePath(const std::string& folder, const FileRow& row) {
    return folder + row.name + (row.hasDot ? "." + row.diskType : std::string());
}

void declareFileList(rv::ui::List& list, const std::string& nameHeading) {
    list.column("", "", 12);
    list.column(nameHeading, "@s255", 160);
    list.column("Type", "@s9", 30);
    list.column("Endret", "", 60);
    list.column("Størrelse", "@N14.", 50, rv::ui::Align::Right);
    list.column("", "@s10", 40);
    list.setIcons({"~dir_file.ico", "~dir_doc.ico", "~dir_xls.ico", "~dir_pdf.ico", "~dir_zip.ico", "~dir_exe.ico",
                   "~dir_htm.ico", "~dir_msg.ico", "~dir_ppt.ico", "~dir_txt.ico", "~dir_img.ico", "~dir_med.ico",
                   "~dir_hlp.ico", "~dir_vid.ico", "~dir_aud.ico", "~dir_vcf.ico", "~dir_rea.ico", "~dir_url.ico",
                   "~dir_lnk.ico"});
}

std::vector<rv::ui::ListRow> fileListRows(const std::vector<FileRow>& rows) {
    std::vector<rv::ui::ListRow> out;
    for (const FileRow& r : rows) {
        rv::ui::ListRow row;
        row.icon = r.icon;
        row.cells = {"", r.name, r.type, rv::format(rv::Dec(r.date), "@d17") + " " + rv::format(rv::Dec(r.time), "@t7"),
                     rv::format(rv::Dec(r.size), "@N14."), r.status()};
        out.push_back(std::move(row));
    }
    return out;
}

}  // namespace rvlookup
