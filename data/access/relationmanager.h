#pragma once
// The relation manager of one table on one thread: opens the table together with its related
// tables, and changes or deletes its record with the actions of the relation rules
// (data/integrity/relation_rules.h, the same rows the update and delete routines follow), in one
// transaction over every table it may write.
//
// Results: 0 done; 1 refused or failed, nothing written (the user has been told); 2 the record was
// changed by another station: nothing written, the stored record is back in the buffer (the user
// has been told); 4 the user declined to delete.

#include <cstdint>
#include <string>
#include <vector>

#include "data/access/filemanager.h"
#include "data/integrity/linkvalues.h"
#include "data/integrity/relation_rules.h"

namespace rvaccess {

namespace result {
inline constexpr int Done = 0;
inline constexpr int Failed = 1;
inline constexpr int ChangedElsewhere = 2;
inline constexpr int Declined = 4;
}  // namespace result

class RelationManager;

struct Relation {
    RelationManager* file = nullptr;             // the related table's manager
    const rvint::ResolvedRule* rule = nullptr;   // link and key; nullptr for a plain reference
    rvint::RelationMode onUpdate = rvint::RelationMode::None;
    rvint::RelationMode onDelete = rvint::RelationMode::None;
};

class RelationManager {
public:
    explicit RelationManager(FileManager& file) : file_(file) {}

    // The settings of the layer; `aliasOf` is the base table's manager of an alias, else nullptr.
    void init(RelationManager* aliasOf);
    void addRelation(RelationManager& related, const rvint::ResolvedRule& rule);
    void addReference(RelationManager& related);
    void kill();

    FileManager& file() const { return file_; }
    const std::vector<Relation>& relations() const { return relations_; }
    RelationManager* aliasFile = nullptr;
    bool useLogout = true;
    int logoutTimeout = 2;  // seconds
    int lastTouched = 0;    // the number of the last open or close pass that visited this manager

    // The table on disk at once, every related table lazily (a use counted on each).
    int open();
    int close();

    // Remembers the record's linked fields before a change.
    void save();
    // Writes the changed record and carries changed linked fields into the related records. The
    // old values are those of the last save when it was of this record as read, else those of the
    // stored record.
    // formVariant: report a record changed by another station with the form's message (8).
    int update(bool formVariant = false);
    // Deletes the current record after the delete actions; asks first when `confirm`.
    int remove(bool confirm = false);

    // What the actions do, in the order they run: the relations of the table itself in their
    // order of registration, then those that an alias of the same table (or, for an alias, its
    // base table and the other aliases) registers, each link once. A change of linked fields is
    // refused also where a relation carries no update action but restricts or cascades the delete
    // (rvint::keyChangeMode: the related records would be left on the old values).
    struct Action {
        const Relation* relation;
        rvint::RelationMode onUpdate;
        rvint::RelationMode onDelete;
    };
    const std::vector<Action>& actions();

private:
    int openPass(int pass);
    void closePass(int pass);
    void collect(bool forDelete, std::vector<RelationManager*>& written, std::vector<RelationManager*>& read);
    int updateRelated(const Action& a, const unsigned char* old, const unsigned char* now);
    int deleteRelated(const Action& a, const unsigned char* owner);
    int processUpdates(const unsigned char* old);
    int processDeletes();
    int writeCascaded(const unsigned char* old);
    int deleteCascaded();
    int frame(bool forDelete);
    int removeOnce(const std::string& position, int& failedStep);

    FileManager& file_;
    std::vector<Relation> relations_;
    std::vector<RelationManager*> aliases_;  // on a base table: the managers of its aliases
    std::vector<Action> actions_;
    bool actionsBuilt_ = false;
    rvint::KeptRecord saved_;  // the record at the last save; a save of another record does not count
};

}  // namespace rvaccess
