// The template import: the archive checked and unpacked, Exmal.txt read, the files copied in with
// the register's rows in one transaction.

#include "transfer/template_import.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>

#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "runtime/base/errors.h"
#include "runtime/base/faults.h"
#include "runtime/base/paths.h"
#include "runtime/base/text.h"
#include "runtime/storage/exportunit.h"
#include "runtime/storage/table.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"
#include "transfer/program.h"

namespace rvtm {

using namespace rvdb;
using rv::ui::EventKind;
using rv::ui::Icon;
namespace fs = std::filesystem;

namespace {

// Closes the archive without writing anything back, on every way out of unpackTemplates; it is
// opened for reading only.
struct ZipDiscard {
    void operator()(zip_t* z) const { zip_discard(z); }
};

// Why a member's name may not be unpacked ("" it may): it must be a relative path of plain parts.
std::string badMemberName(const std::string& name) {
    if (name.empty()) return "tomt navn";
    if (name.front() == '/' || name.front() == '\\') return "absolutt sti";
    // "C:x.dot" is caught here by the colon at index 1.
    if (name.size() >= 2 && name[1] == ':') return "stasjonsbokstav";
    // On this platform a backslash is an ordinary character, so the split at '/' below would take
    // "..\x" for one harmless part; the name is refused whole instead.
    if (name.find('\\') != std::string::npos) return "omvendt skråstrek";
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F) return "kontrolltegn";
    size_t pos = 0;
    // The bound includes name.size() so that a trailing slash gives one last empty part, which is
    // allowed as the mark of a folder. "a/" gives "a" and "" with end at 2, the size, and passes;
    // "a//b" has its empty part at 2 of 4 and is refused.
    while (pos <= name.size()) {
        size_t end = name.find('/', pos);
        if (end == std::string::npos) end = name.size();
        const std::string part = name.substr(pos, end - pos);
        if (part == "..") return "\"..\"";
        if (part.empty() && end != name.size()) return "tom del";
        pos = end + 1;
    }
    return {};
}

// The kind of file a member is, as its Unix attributes tell (0: none given).
mode_t memberType(zip_t* z, zip_uint64_t i) {
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(z, i, 0, &system, &attributes) != 0 || system != ZIP_OPSYS_UNIX) return 0;
    // The Unix mode sits in the upper 16 bits of the attributes. A symbolic link with mode 0xA1FF
    // leaves 0xA000 after the mask, which is S_IFLNK.
    return static_cast<mode_t>((attributes >> 16) & S_IFMT);
}

// Unpacks one member to a new file in pieces of 64 KB, with `most` as the size the archive's
// directory gave. On false, `why` holds the reason and a partly written file may remain; it goes
// with the work folder.
bool writeMember(zip_t* z, zip_uint64_t i, const std::string& path, zip_uint64_t most, std::string& why) {
    std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> in(zip_fopen_index(z, i, 0), zip_fclose);
    if (!in) {
        why = zip_strerror(z);
        return false;
    }
    // direct write: the archive unpacked into the import's own work folder, which goes when the import ends; the templates are staged with their rows
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, rv::kPrivateFileMode);
    if (fd < 0) {
        why = "kan ikke lages";
        return false;
    }
    char buffer[1 << 16];
    zip_uint64_t total = 0;
    bool ok = true;
    for (;;) {
        const zip_int64_t n = zip_fread(in.get(), buffer, sizeof buffer);
        if (n < 0) {
            why = zip_file_strerror(in.get());
            ok = false;
            break;
        }
        if (n == 0) break;
        total += static_cast<zip_uint64_t>(n);
        // Checked before the piece is written, so the file on disk never grows past `most`.
        if (total > most) {  // more than the directory said: the archive lies about its sizes
            why = "større enn oppgitt";
            ok = false;
            break;
        }
        // A short write counts as a failure too; nothing tries to write the rest.
        if (::write(fd, buffer, static_cast<size_t>(n)) != n) {
            why = "kan ikke skrives";
            ok = false;
            break;
        }
    }
    ::close(fd);
    return ok;
}

// The bytes of a file the archive held, or nullopt when it cannot be read.
std::optional<std::string> unpackedBytes(const std::string& path) {
    // O_NOFOLLOW makes the open fail when the name itself is a symbolic link. An empty file is no
    // failure: it gives an empty string, not nullopt.
    const int in = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (in < 0) return std::nullopt;
    std::string bytes;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        // A read broken off by a signal has delivered nothing, so it is simply repeated.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(in);
            return std::nullopt;
        }
        if (n == 0) break;
        bytes.append(buffer, static_cast<size_t>(n));
    }
    ::close(in);
    return bytes;
}

// A file name of the list: a bare name, nothing that reaches another folder.
bool bareName(const std::string& name) {
    // Stricter than badMemberName: no folder part at all is accepted, because the name is joined
    // both to the work folder and to the destination. "a/b.dot" may be unpacked, but may not be
    // listed.
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\:") == std::string::npos &&
           std::none_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

std::string trimmedEnd(std::string s) {
    // For a text of blanks only, find_last_not_of gives npos, and npos + 1 wraps to 0, so the
    // whole text is erased.
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

thread_local char handedKind = 0;       // the dialog's kind for Proc_mal
// Points at the result on importTemplates' stack, and is set only while that call runs the two
// procedures. They take no parameters, so this and the texts below are their input and output. All
// are per thread: the procedures must run on the thread that called importTemplates.
thread_local TemplateImport* running = nullptr;
thread_local std::string workFolder, destinationFolder, archiveName;

}  // namespace

// Works in two passes over the members: the first only checks names, kinds and sizes, the second
// writes. A refusal in the first pass leaves the folder untouched; one in the second leaves what
// was already unpacked, for the caller to remove.
std::string unpackTemplates(const std::string& archive, const std::string& folder, const UnpackLimits& limits) {
    int error = 0;
    std::unique_ptr<zip_t, ZipDiscard> z(zip_open(archive.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error));
    if (!z) {
        zip_error_t e;
        zip_error_init_with_code(&e, error);
        const std::string why = "Arkivet " + archive + " kan ikke leses: " + zip_error_strerror(&e);
        zip_error_fini(&e);
        return why;
    }
    const zip_int64_t n = zip_get_num_entries(z.get(), 0);
    // Exactly the limit is still accepted: with the default, 10000 members pass and 10001 are
    // refused.
    if (n > limits.members) return "Arkivet er avvist: mer enn " + std::to_string(limits.members) + " filer";
    // Every member is checked before anything is unpacked.
    unsigned long long total = 0;
    // Filled by the checking pass and used again by the writing pass, where the stated size
    // becomes writeMember's bound.
    std::vector<zip_stat_t> stats(static_cast<size_t>(n));
    for (zip_int64_t i = 0; i < n; ++i) {
        const zip_uint64_t index = static_cast<zip_uint64_t>(i);
        // The raw bytes of the name, with no conversion. The second pass asks with the same flag,
        // so the name that was checked is the name that is used. A null name becomes "" and is
        // refused as empty, so the second pass needs no null check.
        const char* raw = zip_get_name(z.get(), index, ZIP_FL_ENC_RAW);
        const std::string name = raw ? raw : "";
        const std::string bad = badMemberName(name);
        if (!bad.empty()) return "Arkivet er avvist: " + name + " (" + bad + ")";
        const mode_t type = memberType(z.get(), index);
        const bool folderEntry = name.back() == '/';
        // A member without Unix attributes (type 0) passes. Otherwise the kind must agree with the
        // name: a folder when it ends in '/', a regular file when it does not.
        if (type != 0 && type != (folderEntry ? S_IFDIR : S_IFREG)) return "Arkivet er avvist: " + name + " (lenke eller spesialfil)";
        zip_stat_init(&stats[index]);
        // Without a stated size the member could not be bounded while it is written, so it is
        // refused.
        if (zip_stat_index(z.get(), index, 0, &stats[index]) != 0 || !(stats[index].valid & ZIP_STAT_SIZE))
            return "Arkivet er avvist: " + name + " (ukjent størrelse)";
        total += stats[index].size;
        if (total > limits.bytes) return "Arkivet er avvist: " + name + " (over " + std::to_string(limits.bytes >> 20) + " MB i alt)";
    }
    for (zip_int64_t i = 0; i < n; ++i) {
        const zip_uint64_t index = static_cast<zip_uint64_t>(i);
        const std::string name = zip_get_name(z.get(), index, ZIP_FL_ENC_RAW);
        const std::string path = rv::joinPath(folder, name);
        // The folders on the way, inside the fresh folder, which holds nothing but what is made here.
        std::error_code ec;
        // The error code is not looked at here: when the folder is missing, the file below it
        // cannot be created and writeMember reports that.
        fs::create_directories(fs::path(path).parent_path(), ec);
        if (name.back() == '/') continue;
        std::string why;
        if (!writeMember(z.get(), index, path, stats[index].size, why)) return "Arkivet er avvist: " + name + " (" + why + ")";
    }
    return {};
}

void Unzip_mal() {
    rv::ui::Window w("");
    w.setSize(200, 30);
    w.prompt("Forbereder import av data fra eksterne maler. Vent litt...").setFont({"", 0, true, false});
    w.open();
    const std::string why = unpackTemplates(archiveName, workFolder);
    // Without a running import there is nobody to tell, and the outcome is dropped.
    if (running) {
        running->unpacked = why.empty();
        if (!why.empty()) running->problems.push_back(why);
    }
    w.close();
    for (const rv::ui::Event& e : w.events()) (void)e;
}

// Runs in three stages: it reads the whole list, decides for each line what to do, then stages the
// copies and writes the rows in one transaction. `running` must point at a result, and Unzip_mal
// must have filled the work folder first.
void Proc_mal() {
    const char kind = handedKind;
    // Taken once: a second call without a new hand-over sees kind 0, which matches none of 'N',
    // 'E' and 'B', and so copies nothing.
    handedKind = 0;
    TemplateImport& result = *running;
    struct Row {
        std::string file, description, order, type;
        // `found` is whether the register held the file when the line was decided; `write` is
        // whether a register row is written along with the copy.
        bool found = false, write = false;
    };
    std::vector<Row> rows;
    {
        // Looked for only at the top of the archive; a list lying in a subfolder is not found.
        GLO.EXT_Filnavn = rv::joinPath(workFolder, "Exmal.txt");
        if (!rv::fileExists(GLO.EXT_Filnavn.clip())) {
            result.problems.push_back("Arkivet har ingen Exmal.txt");
            return;
        }
        rvint::TableUse use{EXTFil};
        if (!use.ok()) {
            result.problems.push_back("Exmal.txt kan ikke leses");
            return;
        }
        EXTFil.clearRecord();
        if (EXTFil.table().set(rv::storage::kRecordOrder) == 0)
            while (EXTFil.next() == 0) {
                // The line's own bytes, one a character, blank padded to its 700.
                const std::string line(EXT.F.ansi());
                // The positions are cut from the single-byte text and converted afterwards. In
                // UTF-8 "å" takes two bytes, so converting first would shift every later field.
                // The name is at 0-29, the description at 30-79, the order at 80-99 and the type
                // at 100-102.
                auto at = [&](size_t from, size_t width) { return trimmedEnd(rv::ansiToUtf8(line.substr(from, width))); };
                Row r;
                r.file = at(0, 30);
                if (r.file.find_first_not_of(' ') == std::string::npos) continue;
                r.description = at(30, 50);
                r.order = at(80, 20);
                r.type = at(100, 3);
                rows.push_back(r);
                EXTFil.clearRecord();
            }
    }
    rvint::TableUse use{MALFIL};
    if (!use.ok()) {
        result.problems.push_back("Malregisteret kan ikke åpnes");
        return;
    }
    // What each line does, by what the register holds now.
    std::vector<Row*> toCopy;
    std::set<std::string> listed;
    std::vector<std::string> notCopied;  // told once the transaction has ended, never while it waits
    // toCopy keeps pointers into `rows`, so nothing may be added to `rows` from here on.
    for (Row& r : rows) {
        // A bad name costs only its own line; the other lines are still handled.
        if (!bareName(r.file)) {
            result.problems.push_back("Ugyldig filnavn i Exmal.txt: " + r.file);
            continue;
        }
        MALFIL.clearRecord();
        MAL.FILNAVN = r.file;
        r.found = MALFIL.get(MAL.KeyFilnavn) == 0;
        // A new file of these two types is copied without a register row, so it still counts as
        // new in the next import. One that already has a row gets it rewritten like any other
        // type.
        const bool outsideType = r.type == "JTP" || r.type == "XFT";
        bool copy = false;
        // 'N' takes the files the register lacks, 'E' those it has and 'B' both. A line the kind
        // does not ask for is passed over in silence: a new file under 'E' is neither copied nor
        // reported.
        if (!r.found && (kind == 'N' || kind == 'B')) {
            copy = true;
            r.write = !outsideType;
        } else if (r.found && (kind == 'E' || kind == 'B')) {
            copy = true;
            r.write = true;
        }
        if (!copy) continue;
        // A file listed twice is copied once, by its first line.
        if (listed.insert(r.file).second) toCopy.push_back(&r);
        else notCopied.push_back(r.file);
    }
    // Each skipped file also becomes a problem, so MalimpWin reports the import as not completed
    // even when the other templates were committed.
    auto tellNotCopied = [&] {
        for (const std::string& file : notCopied) {
            rv::ui::message("Feil ved angivelse av et filnavn. Kopiering av " + file + " ikke utført.", "Advarsel",
                            Icon::Exclamation);
            result.problems.push_back("Kopiering av " + file + " ikke utført");
        }
    };
    if (toCopy.empty()) return tellNotCopied();

    // The copies and the register's rows are one transaction: the templates are put in place after
    // its commit (or by the next start when the process ends first), all of them or none.
    rv::storage::FileSteps files;
    // The file steps' own table takes part in the transaction beside the register; that ties the
    // staged copies to the same commit as the rows.
    if (files.join(MALFIL.table()) != 0 || rv::storage::beginTransaction({&MALFIL.table(), files.table()}) != 0) {
        rv::clearError();
        result.problems.push_back("Malregisteret er opptatt: ingen maler registrert");
        return tellNotCopied();
    }
    // The rollback comes before the messages, which wait for the user and would otherwise hold the
    // transaction open meanwhile.
    auto fail = [&](const std::string& problem) {
        rv::storage::rollbackTransaction();
        files.abandon();
        result.problems.push_back(problem);
        tellNotCopied();
    };
    std::vector<Row*> copied;
    for (Row* r : toCopy) {
        const std::optional<std::string> bytes = unpackedBytes(rv::joinPath(workFolder, r->file));
        // A listed file that cannot be read, for instance because the archive lacks it, is skipped
        // and told later; the rest goes on. A failing staged write, by contrast, ends the whole
        // import.
        if (!bytes) {
            notCopied.push_back(r->file);
            continue;
        }
        if (files.write(rv::joinPath(destinationFolder, r->file), rv::storage::WriteMode::Replace, *bytes) != 0)
            return fail(files.failure() + " Ingen maler er importert.");
        copied.push_back(r);
        if (!r->write) continue;
        MALFIL.clearRecord();
        MAL.FILNAVN = r->file;
        // Looked up again inside the transaction, since the answer in `found` of the row dates
        // from before it began and another user may have added or deleted the row since. This
        // answer chooses between put and add.
        const bool found = MALFIL.get(MAL.KeyFilnavn) == 0;
        if (!found) {
            MALFIL.clearRecord();
            MAL.FILNAVN = r->file;
        }
        // In a row that was found, the fields not set below keep their stored values.
        MAL.BESKRIVELSE = r->description;
        MAL.REKKEF = r->order;
        MAL.FILTYPE = r->type;
        MAL.PROG = "";
        MAL.MALTYPE = "";
        MAL.KAT_NR = "";
        MAL.EKSTERN = "1";
        if ((found ? MALFIL.put() : MALFIL.add()) != 0)
            return fail("Malregisteret kunne ikke oppdateres (" + r->file + "): ingen maler registrert");
    }
    // Placed after all rows and staged copies, so a fault raised here takes the same way back as a
    // failing commit.
    int rc = rv::faultAt("templates.commit");
    if (rc == 0) rc = rv::storage::commitTransaction();
    if (rc != 0) return fail("Malregisteret kunne ikke oppdateres: ingen maler registrert");
    // The commit already stands at this point, so a failure is reported but not rolled back, and
    // the counts below are still made.
    if (files.finish() != 0) result.problems.push_back(files.failure());
    for (Row* r : copied) {
        ++result.copied;
        // Files without a register row count only as copied. One known file, one new one and one
        // new "XFT" give copied 3, rewritten 1 and added 1.
        if (r->write) ++(r->found ? result.rewritten : result.added);
    }
    tellNotCopied();
}

// Owns the work folder from creation to removal, and sets the thread-local hand-over before it
// calls the two procedures in their fixed order. The problems collected on the way are the only
// report of failure.
TemplateImport importTemplates(const std::string& archive, const std::string& destination, char kind) {
    TemplateImport result;
    std::string base = (fs::temp_directory_path() / "rvmal-XXXXXX").string();
    // mkdtemp replaces the X's in place, so `base` holds the real name afterwards; the folder is
    // new and open to its owner only.
    if (!::mkdtemp(base.data())) {
        result.problems.push_back("Arbeidsmappe kan ikke lages");
        return result;
    }
    workFolder = base;
    destinationFolder = destination;
    archiveName = archive;
    running = &result;
    Unzip_mal();
    // A refused archive may have left some files in the work folder, so the list is not even
    // looked for.
    if (result.unpacked) {
        handedKind = kind;
        Proc_mal();
    }
    // `result` is a local, so the pointer must not outlive this call.
    running = nullptr;
    std::error_code ec;
    // direct write: the import's own work folder, removed when the import ends
    fs::remove_all(workFolder, ec);
    workFolder.clear();
    return result;
}

void MalimpWin() {
    // Checked before the window opens, so that the user does not fill in a form that has nowhere
    // to copy to.
    const std::string destination = trimmedEnd(GLOP.F.EXMALMAPPE.clip());
    if (destination.empty() || !rv::folderExists(destination)) {
        rv::ui::message("Mappe for eksterne maler ikke riktig angitt i Systemopplysninger!", "MELDING", Icon::Exclamation);
        return;
    }
    std::string archive, kind = "E";
    rv::ui::Window w("Import eksterne maler");
    w.keepPlace(kIni, "MalimpWin");
    w.setSize(240, 110);
    auto& row = w.group("").sideBySide();
    row.prompt("Filnavn importfil:");
    row.entry(archive, "@s255");
    auto& browse = row.button("...");
    auto& option = w.option("Type oppdatering", kind);
    option.choice("Opprett nye", "N");
    option.choice("Oppdater eksisterende", "E");
    option.choice("Begge", "B");
    auto& ok = w.button("OK").isDefault();
    auto& cancel = w.button("Avbryt");
    for (const rv::ui::Event& e : w.events()) {
        if (e.accepted(browse)) {
            rv::ui::FileRequest request;
            request.title = "Velg fil";
            request.filters = "ZIP-filer|*.zip|Alle filer|*.*";
            // When the file dialog is cancelled, the name already typed stays.
            if (const std::optional<std::string> chosen = rv::ui::chooseFile(request)) archive = *chosen;
            w.display();
        } else if (e.accepted(cancel)) {
            w.close();
        } else if (e.accepted(ok)) {
            // An empty choice falls back to 'E', the option the window opens with.
            const TemplateImport done = importTemplates(trimmedEnd(archive), destination, kind.empty() ? 'E' : kind[0]);
            if (done.problems.empty()) {
                rv::ui::message(" Import av eksterne maler utført", "MELDING", Icon::Information);
            } else {
                std::string text = " Import av eksterne maler ikke fullført:";
                for (const std::string& p : done.problems) text += "|" + p;
                rv::ui::message(text, "MELDING", Icon::Exclamation);
            }
            // Closes after a failed import as well; the problems have been shown in the message by
            // then.
            w.close();
        }
    }
}

}  // namespace rvtm
