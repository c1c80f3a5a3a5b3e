#pragma once
// The data-access layer of the class-based programs: for each table of the program and each
// thread, one file manager and one relation manager, made by AccessLayerInit when the thread
// starts and destroyed by AccessLayerKill when it ends.
//
//   AccessLayerInit(Program::Admin);
//   RelationManager& kunde = *relationManager(KUNKART);
//   kunde.open();  ... kunde.save(); KUN.KUNDENAVN = "Berg"; kunde.update(); ... kunde.close();
//   AccessLayerKill();

#include <string_view>

#include "data/access/filemanager.h"
#include "data/access/relationmanager.h"
#include "data/access/tables.h"
#include "runtime/storage/tableref.h"

namespace rvaccess {

// Makes and sets up the managers of every table of the program for the calling thread (a second
// call first tears the old set down). The message language follows the program: English for
// RAPP and RVFIND, Norwegian for the others.
void AccessLayerInit(Program program = Program::Admin);
void AccessLayerKill();

// The calling thread's layer for `program` from its construction to its end (AccessLayerInit,
// then AccessLayerKill), for a procedure thread of a class-based program.
class ThreadLayer {
public:
    explicit ThreadLayer(Program program) { AccessLayerInit(program); }
    ~ThreadLayer() { AccessLayerKill(); }
    ThreadLayer(const ThreadLayer&) = delete;
    ThreadLayer& operator=(const ThreadLayer&) = delete;
};

// The calling thread's managers of a table; nullptr before the set-up, after the tear-down, and
// for a table the program does not declare.
FileManager* fileManager(std::string_view label);
RelationManager* relationManager(std::string_view label);
inline FileManager* fileManager(const rv::storage::TableRef& t) { return fileManager(t.def().label); }
inline RelationManager* relationManager(const rv::storage::TableRef& t) { return relationManager(t.def().label); }

}  // namespace rvaccess
