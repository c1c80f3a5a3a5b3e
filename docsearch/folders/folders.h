#pragma once
// The document-folder library (FOLDLIB): the folder window of an assignment or of the whole office
// (DDOWIN), the registration of a copied folder tree (FRMDDO), the folder form (UPDATEDDO), and the
// copy and fetch of files of the assignment's file area (FRMJFI, HENTJFI).

namespace rvfolders {

void DDOWIN();
void FRMDDO();
void UPDATEDDO();
void FRMJFI();
void HENTJFI();

// Registers the library's windows by name, once at program start.
void registerProcedures();

}  // namespace rvfolders
