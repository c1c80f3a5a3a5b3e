#pragma once
// The relations between the tables, written once as data: which table refers to which, through
// which key and linked fields, and what a change of the parent's key or a deletion of the parent
// does to the records that refer to it. The update and delete routines (ri_routines.h) are driven
// by this table, and so are the relation managers of the class-based programs (data/access).
//
// Rows are grouped by owning table; within an owner they stand in the relation managers' order of
// registration. The owner may be an alias (`Objekt_Vis`): the relation then belongs to the base
// table's records too, and the routines of the base table apply it.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rv::storage {
struct TableDef;
}

namespace rvint {

// The stored mode numbers of the relation managers.
enum class RelationMode : uint8_t {
    None = 0,      // nothing happens to the related records
    Clear = 1,     // their linked fields are cleared (no relation uses it)
    Restrict = 2,  // the change or deletion is refused while a related record exists
    Cascade = 3,   // the new key values are carried into them / they are deleted with the parent
};

// Who registers a relation: every program (the shared data model), or only the named ones.
enum class RelationScope : uint8_t { Shared, Procedures, Rapp, Rvtm };

struct LinkedFields {
    const char* parent = nullptr;  // "KUN:KUNDENUMMER"
    const char* child = nullptr;   // "OPP:OPPDRKND"
};

struct RelationRule {
    const char* parent;    // the owning table's label
    const char* child;     // the related table's label
    // The key that finds the related records; the linked fields lead it. nullptr: the related
    // table has no key on the linked field, and whether a record refers is one read by the field's
    // value (Table::holds) that leaves the related table's buffer alone; such a relation has one
    // link, only restricts, and belongs to the procedure-based programs.
    const char* childKey;
    std::array<LinkedFields, 2> links;
    RelationMode onUpdate;
    RelationMode onDelete;
    RelationScope scope = RelationScope::Shared;
    // What the delete routine tells when a related record restricts the delete ("MELDING",
    // information icon); nullptr: message 13, naming the related table.
    const char* refusal = nullptr;

    int linkCount() const { return links[1].parent ? 2 : 1; }
};

// Every relation, in registration order.
std::span<const RelationRule> relationRules();

enum class Operation { Update, Delete };

// A rule resolved against the dictionary: the base definitions of both tables, the child key's
// number (kRecordOrder for a relation without a key) and the linked fields' numbers (parent field,
// child field), for one operation.
struct ResolvedRule {
    const RelationRule* rule = nullptr;
    const rv::storage::TableDef* parent = nullptr;
    const rv::storage::TableDef* child = nullptr;
    int childKey = -1;
    std::vector<std::pair<int, int>> links;
    RelationMode mode = RelationMode::None;
};

// The rules that the update or delete routine of a table applies, in the order it runs them: the
// relations of the table and of its aliases whose mode for the operation is restrict or cascade
// (each link once), in ascending byte order of the child tables' labels; relations of scope Shared and
// Procedures only. Empty for an unknown label.
const std::vector<ResolvedRule>& routineRules(std::string_view label, Operation op);

// The tables an operation's transaction takes besides the parent, in ascending byte order of their
// labels. Update: every table reachable through cascade rules, and the child of every restrict
// rule. Delete: the child of every rule, and the tables that cascaded children's own rules reach.
const std::vector<const rv::storage::TableDef*>& transactionTables(std::string_view label, Operation op);

// What a change of the owner's linked fields does to the related records: the update mode, except
// that a relation with no update action whose records depend on the owner (its delete restricts or
// cascades) refuses the change while a related record exists, instead of leaving them on values
// that no longer exist.
RelationMode keyChangeMode(RelationMode onUpdate, RelationMode onDelete);

// The relations that a change of the table's key would leave pointing at the old key: those with no
// update action whose delete restricts or cascades (a customer renumbered while its assignments
// keep the old number). The update routine refuses such a change while a related record exists,
// as the delete routine refuses the delete, instead of leaving the records orphaned. They are
// checked by reading only, so their tables are not in the transaction list; guardTables lists them.
const std::vector<ResolvedRule>& keyGuards(std::string_view label);
std::vector<const rv::storage::TableDef*> guardTables(std::string_view label);

// The relations a table registers on its relation manager in the class-based programs, exactly as
// its row owner is written (an alias keeps its own rows), in registration order, with every mode and
// every scope but Procedures; which of them a program registers is the program's choice (scope,
// tables it declares). Here `parent` and `child` are the definitions as written (an alias is not
// replaced by its base), `mode` is unused: the rule gives both modes. Empty for an unknown label.
const std::vector<ResolvedRule>& declaredRules(std::string_view ownerLabel);

// The fields of the table that its update rules link (its primary key fields); empty when it has
// no update rules.
const std::vector<int>& linkingFields(std::string_view label);

// The base definition of a label (an alias gives its base table), or nullptr.
const rv::storage::TableDef* baseDefinition(std::string_view label);

}  // namespace rvint
