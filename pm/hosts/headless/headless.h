// The headless host, as tests see it: memory surfaces, a virtual clock,
// scripted input, a callback whenever the program waits, the list of
// top-level windows, PNG export and the log of tones.
//
// The virtual clock starts at 0 when WinInitialize connects and moves only
// when the program waits with nothing to do: it then jumps to the next timer
// deadline or scripted event. A program that waits with neither (and whose
// wait callback adds nothing) aborts with a message instead of hanging.
#pragma once

#include "host.h"
#include "os2.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Makes the headless host the layer's, and forgets scripts, callbacks, failure
// switch, logs and the clipboard. Call before WinInitialize and between tests.
void HeadlessReset();
// The next WinInitialize fails as if no window system could be reached.
void HeadlessFailNextStart();

// The clipboard, in UTF-8; empty after HeadlessReset.
void HeadlessSetClipboard(const char* utf8);
const std::string& HeadlessClipboard();

uint32_t HeadlessNow();
// Every read of the clock moves it on by ms, as a real clock moves while the
// program works; 0 (the default) leaves it to the waits.
void HeadlessClockStep(uint32_t ms);
// The deadline of the wait in progress (UINT32_MAX: none), for wait callbacks.
uint32_t HeadlessWaitDeadline();

// Scripted input, delivered when the virtual clock reaches atMs (absolute ms).
void HeadlessKey(uint32_t atMs, PmHostKey key, PmHostEventType type); // down, repeat or up
void HeadlessPress(uint32_t atMs, PmHostKey key);                     // down then up
void HeadlessType(uint32_t atMs, const char* utf8);                   // typed text
// Mouse in content coordinates of a top-level window (x right, y down).
void HeadlessMouse(uint32_t atMs, HWND topLevel, PmHostEventType type, int x, int y);
void HeadlessClick(uint32_t atMs, HWND topLevel, int x, int y); // move, button down, up
void HeadlessCloseButton(uint32_t atMs, HWND topLevel);
// Any host event, as a host would send it.
void HeadlessEvent(uint32_t atMs, const PmHostEvent& event);
// Another program takes the keyboard.
void HeadlessFocusLost(uint32_t atMs);
// The same at window point (x, y up from the lower left) of any window, sent
// to its top-level window as the host would; false, sending nothing, when
// the point lies outside that window.
bool HeadlessMouseAt(uint32_t atMs, HWND hwnd, PmHostEventType type, LONG x, LONG y);
bool HeadlessClickAt(uint32_t atMs, HWND hwnd, LONG x, LONG y);

// Called whenever the program is about to wait, inside nested loops too. It
// may look at anything, post messages and script more input.
void HeadlessOnWait(std::function<void()> callback);

struct HeadlessWindow {
    int id;
    std::string title;
    int x, y, width, height; // content area, screen pixels from the top left
    bool visible;
    bool decorated;
    int iconWidth, iconHeight; // 0 without an icon
};
// Top-level host windows, bottom of the stack first.
std::vector<HeadlessWindow> HeadlessWindows();

// What the screen shows of a top-level window: the rectangles presented so far.
PixelBuffer HeadlessScreen(HWND topLevel);
// The shown pixel at window coordinates (x, y up from the lower left) of any
// window, as 0x00RRGGBB; 0xFFFFFFFF outside its top-level's surface.
uint32_t HeadlessPixel(HWND hwnd, LONG x, LONG y);
// Writes what the screen shows of the window as a PNG file; false on failure.
bool HeadlessWritePng(HWND topLevel, const char* path);
// The whole screen: every visible top-level window at its place, in stacking
// order, over a black desktop. Pixels at screen (x, y), y down; 0xFFFFFFFF
// off the screen.
uint32_t HeadlessScreenPixel(int x, int y);
// Writes the part of the screen that holds the visible windows as a PNG file.
bool HeadlessWriteScreenPng(const char* path);

struct HeadlessTone {
    uint32_t at; // virtual ms when it started
    uint32_t frequency;
    uint32_t milliseconds;
};
const std::vector<HeadlessTone>& HeadlessTones();
// Called at each sounded tone as it starts, while the program waits for it.
void HeadlessOnTone(std::function<void(const HeadlessTone&)> callback);
