// The browser build's additions to the windowed runner: what the page gives the game that SDL
// does not. The page side is web/darts-page.js (with web/darts-pre.js and web/darts-library.js
// linked into darts.js):
//   - settings in IndexedDB: the file read by the page before main() and written back after
//     each write;
//   - the phone's back gesture (a history entry) and the Escape key typed into the page's
//     hidden text input, as back-key releases;
//   - the page hidden, as a pause event; a lost WebGL context, waited for and made again;
//   - the on-screen keyboard: a hidden input focused while a text field wants text, whose
//     typing arrives as Text and Key events;
//   - links in a new tab without access to the game's page;
//   - the whole font subset, fetched when a name first needs a letter the first font lacks;
//   - console lines of the page's own (the first frame, scene changes), frame times, and the
//     closing and error screens.
#pragma once

#ifdef __EMSCRIPTEN__

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/input.h"

namespace eng {

// The settings file's name in the page's IndexedDB (kept in memory where storage is refused).
std::string WebSettingsPath();
// Before any settings store is made: stores keep their file with the page, in IndexedDB.
void WebKeepSettings();

// Once the engine exists: the link opener, the asker for the whole font, and one start line on
// standard error ("settings: vol=N").
void WebAttach(Engine& engine);

// Whether the page saw the touch of this finger (SDL's finger id, the touch's identifier)
// cancelled rather than lifted; asked once for each finger that comes up, it then forgets it.
bool WebTouchCancelled(int64_t fingerId);

// Appends the page's events of this frame (back gestures, typed text, editing keys, the page
// hidden) at time t.
void WebPoll(double t, std::vector<Event>* events);

// Whether the WebGL context was restored since the last call (after the browser took it away):
// every GL resource is to be made again.
bool WebTakeGlRestored();

// Whether the page asked for the next frame to be drawn even if it shows what is on screen
// (Module.darts.redraw(): the page's canvas was cleared or read back).
bool WebTakeRedraw();

// After a display frame: `seconds` of work in it; keeps the hidden input's focus in step with
// the GUI's text fields, and tells the page when the scene changed. `idle` > 0: the screen is
// still, and the page asks for no animation frame until an event comes or `idle` seconds
// have passed.
void WebFrameDone(Engine& engine, double seconds, double idle);

// Sizes the canvas's drawing buffer to `scale` of the window's width × height pixels (or what
// the page holds it at) and writes the buffer's size back; the game and SDL still see the
// window's size.
void WebSizeBuffer(float scale, int* width, int* height);

// Whether the page has an AudioContext for the sound device (it makes it now if it has not
// tried yet); false where the browser has none or refuses to make one.
bool WebHasSound();

// The game quit: the page shows its closing screen (the tab stays open), and a touch on it
// starts the game again: WebTakeAgain tells that it was touched since the last call.
void WebClosed();
bool WebTakeAgain();

// The game could not start (no WebGL 2 context, ...): the page says so.
void WebFailed(int exitCode);

}  // namespace eng

#endif
