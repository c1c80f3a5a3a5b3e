#pragma once
// RAPP, the second report program: what its start establishes (the user from the frame's single-use
// hand-over, the firm's words, the switches of the progress status and the category), the
// selection its window makes, and the program's own settings file RAPP.INI in the settings folder,
// where every window keeps its place under its procedure's name.
//
// RAPP reaches its tables through the class-based programs' data-access layer: every thread of it
// sets the layer up first (ThreadLayer), with the layer's English messages.

#include <cstdint>
#include <string>

#include "core/handover/start_token.h"
#include "data/access/layer.h"

namespace rapp {

inline constexpr const char* kIni = "RAPP.INI";  // no folder: the settings folder
inline constexpr int kStack = 25000;

// Set once by the start (InitWin), read by every thread afterwards.
struct Start {
    long BRUKERNR = 0;           // the user, from the hand-over
    int32_t DAGENSDATO = 0;
    std::string FIRMA;           // the first 40 characters of the firm's name
    std::string BEKUNDE, BEOPPDRAG;  // the office's terms, clipped
    std::string VIS_FREMDRIFT, VIS_KATEGORI;  // "1": progress statuses / categories in use
    int SYSTEMTILGANG = 0;
};
const Start& start();
void setStart(const Start& s);  // the start, and tests

// The selection of the selection window. Each run and each build works on its own copy, taken
// when it starts.
struct Selection {
    int PERIODE_VALG = 3;  // 1 one period, 2 a range, 3 all
    int64_t PERIODE_FRA = 0, AAR_FRA = 0, PERIODE_TIL = 0, AAR_TIL = 0;
    int PERIODE_VALGA = 3;  // the archive period, alike
    int64_t PERIODE_FRAA = 0, AAR_FRAA = 0, PERIODE_TILA = 0, AAR_TILA = 0;
    int64_t OPP_NRFRA = 1, OPP_NRTIL = 9999999999;
    int64_t O_ANSNR = 999999999;  // 999999999 or 0: all
    std::string O_STATUS = "X";   // X all, A, P, B active or passive, F archived
    int64_t O_FREMNR = 9999;      // 9999: all
    std::string O_KATNR = "999999";
    int64_t O_HGRPNR = 0, O_UGRPNR = 0;
    std::string KOLONNE_VIS = "G";
    std::string VIS_OPPDRAG = "1";
    std::string O_ARKIV;          // "1" for the archive types 1-4, R, S
};
// The selection of the last "&Skriv" (what a report started by name runs over).
Selection currentSelection();
void setCurrentSelection(const Selection& s);

// The calling thread's data-access layer for RAPP, from its construction to its end.
class ThreadLayer : public rvaccess::ThreadLayer {
public:
    ThreadLayer() : rvaccess::ThreadLayer(rvaccess::Program::Rapp) {}
};

// The start code on the program's procedure thread: the hand-over of [Rapp] (refused: the start
// message and a halt with code 1), then Main by name.
void startProgram();
using rvhandover::setStartGrant;

// The start-up window: the firm's record, the user's access record and the settings.
void InitWin();
// The frame "Rapporter 2" with its menu; RappVindu on a thread of its own once it is open. Its
// close ends the program (halt 0), as the selection window's does.
void Main();
// The about window.
void Om();

}  // namespace rapp
