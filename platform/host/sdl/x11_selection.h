// The X11 selections (CLIPBOARD and PRIMARY) for the SDL host, over an Xlib
// connection and a hidden window of their own.
//
// Reading asks the owner once (UTF8_STRING, then STRING if that is refused),
// takes large answers in increments (INCR) and waits in poll() for at most a
// deadline; on timeout, refusal or error nothing is read and nothing else
// changes; reading never takes ownership. Owning offers TARGETS, TIMESTAMP,
// UTF8_STRING, STRING (Latin-1, '?' for the rest), TEXT and MULTIPLE (what
// clipboard managers ask with), answers large
// requests with INCR, and lets go on SelectionClear. On close, text the
// program still owns on CLIPBOARD is handed to a clipboard manager
// (CLIPBOARD_MANAGER, SAVE_TARGETS) when one runs.
//
// Requests from other clients are answered whenever the host waits for
// events (SelectionsService) and while a read or hand-over waits. Limits:
// one screen. Depends on Xlib; nothing here touches SDL.
#pragma once

#include <string>

enum X11Selection { X11_CLIPBOARD, X11_PRIMARY, X11_SELECTION_COUNT };

// How long a read waits for an owner that says nothing.
constexpr int SELECTION_READ_TIMEOUT_MS = 1000;

// Connects to the display named by DISPLAY. False when it is unreachable.
bool SelectionsOpen();
// Hands CLIPBOARD to a clipboard manager if one runs, then closes. Safe when
// not open.
void SelectionsClose();
// The connection's file descriptor, -1 when not open.
int SelectionsFd();
// Answers whatever other clients asked; never blocks.
void SelectionsService();
// Offers text as the selection; empty text gives the selection up (if ours).
bool SelectionsOffer(X11Selection which, const std::string& utf8);
// The selection's text as UTF-8; false (and utf8 untouched) when there is
// none, the owner refused or did not answer within timeoutMs.
bool SelectionsRead(X11Selection which, std::string* utf8, int timeoutMs);
