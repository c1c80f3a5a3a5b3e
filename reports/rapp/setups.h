#pragma once
// The stored report setups of RAPP (Roppsett): "Lagre oppsett" (FRMRop), which stores the
// selection window's main choices under a name, new or over the setup on show; the browse
// "Rapportoppsett" (TBL_Roppsett) by name, area and owner, with its form UPDRop (change the name
// and the lock, delete, view). A setup locked by its owner is only looked at by others.
//
// A new setup's id is the highest plus one, drawn in the same write as the add and drawn again
// while another station's add took it; the unique name key in that write tells a name another
// station added meanwhile. Overwriting a setup ("Eksisterende") is a checked write: a failure is
// told and the window stays open.

#include <cstdint>
#include <functional>
#include <string>

namespace rapp {

// The hand-over between the selection window and FRMRop (on the selection window's thread):
// in, the setup on show (0: none), its area and the type letter; out, the id of a setup added.
struct SetupHandOver {
    int64_t O_OPPSETTID = 0;
    std::string O_RAPPVALG, O_PARAMETER;
};
SetupHandOver& setupHandOver();

void FRMRop();
void TBL_Roppsett();
void UPDRop();

// For tests: runs just before each add of a new setup, its id drawn (another station's add then).
void setBeforeSetupAddForTesting(std::function<void()> hook);

}  // namespace rapp
