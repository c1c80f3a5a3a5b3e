#pragma once
// The names that browse lists and update forms are declared with ("KUR:NAVN", "KUR:NrKey") are
// resolved against the dictionary. A name that its table does not have is a programming fault: it
// stops the program with a message naming the register and the name, rather than giving a prompt
// without an entry or a list sorted by another key than the tab says.
//
// Each module registers its registers' declarations by name when it registers its procedures;
// registering builds and resolves them, so a misspelt name stops the program at its start, and a
// test over every registered declaration fails before a user meets it. runBrowse, BrowseList and
// runForm resolve the declaration they are given as well, so that one that no module registers (a
// declaration made for one call) fails as loudly when it is first used.

#include <string>
#include <string_view>
#include <vector>

namespace rvforms {

struct BrowseDecl;
struct FormDecl;

// One line for each name that does not resolve ("UPDKURSTYPE: form field \"KUT:NAVNN\": KurTyp has
// no such field or memo"), named by the declaration's name; empty when every name resolves.
std::vector<std::string> problems(const BrowseDecl& d);
std::vector<std::string> problems(const FormDecl& d);

// Writes the problems to stderr and stops the program when there are any.
void resolve(const BrowseDecl& d);
void resolve(const FormDecl& d);
// The same for a name that a form's own layout uses (FormWindow::entry): a field or memo of its
// table.
void resolveEntry(const FormDecl& d, std::string_view name);

// The programs' declarations by name (the procedure's, or the embedded list's): each is built
// (its function called) and resolved when it is registered. Registering a name again replaces it.
void registerDeclaration(std::string name, const BrowseDecl& (*declaration)());
void registerDeclaration(std::string name, const FormDecl& (*declaration)());

struct Registered {
    std::string name;
    const BrowseDecl* browse = nullptr;  // one of the two
    const FormDecl* form = nullptr;
};
// In the order of registration.
std::vector<Registered> registeredDeclarations();

}  // namespace rvforms
