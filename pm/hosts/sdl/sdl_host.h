// What the parts of the SDL host share. Private to this folder.
#pragma once

#include "host.h"
#include "sdl_devices.h"

#include <SDL.h>

#include <cstdint>
#include <string>

// Keys (sdl_keys.cpp): the physical key of an SDL scancode, PmKeyNone for
// keys that the layer does not know. Right Alt is AltGr when the keyboard
// layout makes it a level shift. The keypad's arrows and paging keys are
// those keys while NumLock is off; with it on they type digits, which come
// as text.
PmHostKey SdlHostKey(SDL_Scancode scancode, bool numLock);
// The whole factor by which windows are scaled at a desktop density.
int SdlScaleForDpi(int dpi);

// X11 (sdl_x11.cpp), on SDL's own connection; the calls do nothing on other
// window systems.
// libX11 parses the locale's compose table (dead keys, compose sequences)
// when SDL's video starts, most of the work before the first frame, unless
// it finds the table in a cache of its own from an earlier start. It keeps
// one only in a folder that XCOMPOSECACHE names (or ~/.compose-cache where
// that exists): ours is in the user's cache folder. Called before SDL starts.
void SdlX11UseComposeCache();
void SdlX11Open();
void SdlX11Close();
// The connection's descriptor to sleep on, -1 when not on X11.
int SdlX11Fd();
// Whether the server has sent something SDL has not read yet (always true
// when not on X11).
bool SdlX11HasInput();
// The window manager's controls: move and close (when closable), never
// minimise or maximise.
void SdlX11SetControls(SDL_Window* window, bool closable);
// Whether the window and its manager's frame are on the screen: only then
// may it be given the keyboard.
bool SdlX11Viewable(SDL_Window* window);
// Whether the keyboard is with one of these windows or with none at all.
bool SdlX11HasKeyboard(SDL_Window* const* ours, int count);
// Shows and hides a pull-down, leaving the keyboard where it is.
void SdlX11ShowPopup(SDL_Window* window);
void SdlX11HidePopup(SDL_Window* window);
// The manager's frame round the window (_NET_FRAME_EXTENTS), false when it
// has said nothing (yet).
bool SdlX11FrameExtents(SDL_Window* window, int* left, int* right, int* top, int* bottom);
// Asks the manager for the frame it will put round the window, before the
// window is first mapped (_NET_REQUEST_FRAME_EXTENTS), and waits a little for
// the answer; false where the manager does not answer such requests.
bool SdlX11AskFrameExtents(SDL_Window* window);
// Before the first map: the manager puts its frame's top-left corner at
// (x, y), the content inside it.
void SdlX11PlaceFrameBeforeMap(SDL_Window* window, int x, int y);
// The window's content on the screen, as the server has it now.
bool SdlX11Position(SDL_Window* window, int* x, int* y);
// The same once the manager has stopped moving it.
bool SdlX11SettledPosition(SDL_Window* window, int* x, int* y);
// The screen less the panels that reserve strips of it: the manager's
// _NET_WORKAREA, or else the panels' struts; false when not on X11.
bool SdlX11WorkArea(int* x, int* y, int* width, int* height);
// Dots per inch as the desktop publishes it, 0 when nothing says.
int SdlDesktopDpi();
// Whether the layout makes right Alt a level shift; looked at again when the
// keyboard map changes.
bool SdlRightAltIsAltGr();
void SdlKeymapChanged();
