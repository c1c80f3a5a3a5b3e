#pragma once
// RVFIND, the free-text search of documents and files: what its start establishes (the user and his
// read-only right from the frame's single-use hand-over, the firm's words and document folder, the
// file search's start folder), the frame "Revikon Fritekstsøk" with its two search windows, one of
// each kind, and the program's settings file RVFIND.INI in the settings folder, where every window
// keeps its place under its procedure's name.
//
// RVFIND reaches its tables through the class-based programs' data-access layer: every thread of
// it sets the layer up first (ThreadLayer). Windows' contents while dragging are the desktop's
// business: the program changes no such setting.

#include <string>

#include "core/handover/start_token.h"
#include "data/access/layer.h"

namespace rvfind {

inline constexpr const char* kIni = "RVFIND.INI";  // no folder: the settings folder
inline constexpr int kStack = 25000;
inline constexpr int kActivate = 1057;  // the user event that brings a running search window to the front

// Set by the start (startProgram, InitWin), read by every thread afterwards.
struct Start {
    long user = 0;            // from the hand-over
    bool readOnly = false;    // from the hand-over
    std::string event;        // [RvFind] Event: "File" opens the file search
    std::string startFolder;  // [RvFind] FileFolder when Event is "File"
    std::string bekunde, beoppdrag;  // the office's words, as shown
    std::string documentRoot;        // OPL:FILMAPPE, clipped
};
const Start& start();
void setStart(const Start& s);  // the start, and tests

// The calling thread's data-access layer for RVFIND, from its construction to its end.
struct ThreadLayer : rvaccess::ThreadLayer {
    ThreadLayer() : rvaccess::ThreadLayer(rvaccess::Program::Rvfind) {}
};

// The start on the program's procedure thread: the hand-over of [RvFind] (refused: the start
// message and a halt with code 1), its Event and FileFolder, then Main_Find by name.
void startProgram();

// The frame: InitWin first, then the window with "&Dokumentsøk" and "&Filsøk"; once open it presses
// the one the hand-over's Event asks for. Its close, or a search window's, ends the program.
void Main_Find();
// The start-up window: the firm's record (a read that fails: the stop box and a halt with code 1).
void InitWin();
// "Søketips".
void TipsWin();

// The open search windows, by procedure name: the thread running it (0 none).
int runningWindow(const std::string& name);
// Starts the named window on a thread of its own, or brings the running one to the front.
void startWindow(const std::string& name);
// A search window's end: its name leaves the list and the program ends (halt 0). A window that the
// frame did not start (by name alone) just ends.
void windowClosed(const std::string& name);

}  // namespace rvfind
