#pragma once
#include <functional>
#include <string>

#include "platform/core/Math.h"

namespace fy {
class KeyValueStore;
}

namespace fy::view {

/// Where the desktop and the browser differ, in one place: who drives the frames, the
/// canvas and its render scale, the swap interval, the save's place and its persistence.
/// On the desktop every call does the plain thing (or nothing).
///
/// The page's side (web/, see the page's script) mounts IndexedDB at /save before main
/// runs, takes the one-tab lock, implements Module.fyPersist (a coalesced FS.syncfs) and
/// calls the exported fy_web_* functions below.

/// Runs `frame` until it returns false: a plain loop on the desktop; in the browser the
/// browser calls it once per animation frame and this returns at once (so everything
/// `frame` uses must outlive the call: keep it on the heap).
void RunFrameLoop(const std::function<bool()>& frame);
/// The browser decides the pace of frames (requestAnimationFrame): no frame cap of ours.
bool BrowserPacesFrames();
/// Vsync on (1) or off (0) where the platform lets a program choose.
void SetSwapInterval(int interval);
/// The save's default place: KeyValueStore::DefaultPath() on the desktop, /save/save.db
/// (IndexedDB, mounted by the page) in the browser.
std::string PlatformSavePath();

/// Browser only: the canvas's drawing buffer in pixels, kept at its CSS size times the
/// device pixel ratio, at most kMaxPixelRatio (a phone's 3x costs more than it shows).
Vec2 CanvasPixels();
/// The canvas's backing store may be this many pixels per CSS pixel at most.
inline constexpr double kMaxPixelRatio = 2.0;
/// The player released a finger or a mouse button or pressed a key: in the browser this
/// unlocks sound (browsers keep audio suspended until the page has been touched).
void PlayerPressed();
/// Browser only: starts listening to the page (hidden: sound muted; shown: back on).
void WatchCanvas();
/// After each shown frame of a world whose save is `store`: the first frame tells the page
/// (Module.fyFirstFrame); a commit since the last frame is checkpointed into the database
/// file and handed to the page to persist (Module.fyPersist).
void FrameShown(KeyValueStore& store);
/// The run of the world whose save FrameShown saw has ended (its store is going away).
void RunEnded();
/// Why the page could not persist the save (IndexedDB full or blocked), for the save
/// banner; empty while it can.
const std::string& PersistProblem();

/// What the page's test hooks report: the coins on hand and a small JSON text of the
/// game's state. The game sets them; without, 0 and "{}".
void SetStateProbes(std::function<double()> coins, std::function<std::string()> stateJson);

}  // namespace fy::view
