#pragma once
// INI files with the behaviour of the Windows private-profile calls.
//
// Names and values are UTF-8 here; on disk the file is Windows-1252 (a file that starts with a UTF-8
// byte order mark is read and written as UTF-8). A line ends at CR LF, LF or a lone CR, for reading
// and changing alike; lines this code writes end in CR LF, every other line is kept byte for byte.
//
// A file name without a folder lives in windowsFolder() (the per-workstation settings such as
// "RVBruker.ini"); a name with a folder goes through nativePath(), relative to the working folder.
// Section and key names match without regard to case and to blanks around them. When a section
// occurs more than once, the first one counts (the delete functions remove every copy of a section).
//
// A change is atomic and safe between processes and threads: it takes an exclusive lock on
// "<file>.lock" beside the file (left in place: removing it would race with other writers), reads
// the file under the lock, writes a temporary file in the same folder, syncs it and renames it over
// the file. Readers take no lock. A new file (and its lock file) gets newFileMode() whatever the
// umask: 0600 in the settings folder and a user's own temporary folders, 0660 elsewhere; a replaced
// file keeps its mode, but one in the data folder open to others is narrowed to 0660 (paths.h).
//
// Errors: the mutating calls return false and set the per-thread error state (3 when the folder is
// missing, 5 access denied, 90 with errno otherwise), and clear it on success. Reading a missing
// file is no error. Names holding a line break, a key holding '=' or a section holding ']' are
// refused (error 90, EINVAL).

#include <string>
#include <string_view>
#include <vector>

namespace rv {

// The value of the key: the text after the first '=', blanks around it removed, then one pair of
// surrounding double quotes removed. defaultValue when the file, section or key is missing.
std::string getIni(std::string_view section, std::string_view key, std::string_view defaultValue,
                   std::string_view file);

// Replaces the value of an existing key in place (keeping the spelling of its name), or adds the key
// at the end of its section (before the section's trailing blank lines), or adds the section at the
// end of the file (after a blank line). Creates the file, never a missing folder. The value is
// written as given.
bool putIni(std::string_view section, std::string_view key, std::string_view value, std::string_view file);

// Removes the key from its section / every copy of the section with all its lines up to the next
// section. Removing what is not there succeeds and leaves the file untouched.
bool deleteIniKey(std::string_view section, std::string_view key, std::string_view file);
bool deleteIniSection(std::string_view section, std::string_view file);

// Changes to one file made together, in their order, in one replacement of the file under its
// lock: a reader finds all of them or none. What is there already (a key with that value, a
// section removed) is left as it is, so the same edits done twice change the file once.
struct IniEdit {
    enum Kind : char { Put = 'P', DeleteKey = 'K', DeleteSection = 'S' };
    Kind kind = Put;
    std::string section, key, value;
};
bool editIni(const std::vector<IniEdit>& edits, std::string_view file);

// The key names of the section / the section names of the file, in file order, each name once in the
// spelling of its first occurrence. Empty when the file or section is missing.
std::vector<std::string> iniKeys(std::string_view section, std::string_view file);
std::vector<std::string> iniSections(std::string_view file);

// Where `file` is kept: the native path the calls above read and write.
std::string iniPath(std::string_view file);

}  // namespace rv
