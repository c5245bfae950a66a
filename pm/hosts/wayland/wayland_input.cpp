// The seat: the keyboard through xkbcommon (its layout, dead keys and
// compose sequences, repeat as the compositor asks), the pointer with its
// cursor, and the clipboard's text.
#include "wayland_host.h"

#include <fcntl.h>
#include <linux/input-event-codes.h>
#include <poll.h>
#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-cursor.h>
#include <xkbcommon/xkbcommon-compose.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A focus change between two of our windows comes as a leave and an enter:
// look again after this long.
constexpr uint32_t FocusSettleMs = 30;
// The clipboard's owner has this long to hand over its text.
constexpr int ClipboardMs = 500;
constexpr int CursorSize = 24;
// Text mime types, most wanted first.
constexpr const char* TextTypes[] = {"text/plain;charset=utf-8", "UTF8_STRING", "text/plain"};

wl_seat* seat = nullptr;
wl_keyboard* keyboard = nullptr;
wl_pointer* pointer = nullptr;

// The context outlives the keymap and the compose table, which are made from it. The keymap and
// its state are replaced together; while state is null, key and modifier events are taken but have
// no effect beyond lastSerial.
xkb_context* context = nullptr;
xkb_keymap* keymap = nullptr;
xkb_state* state = nullptr;
// Both stay null when the locale has no compose table; typing then works without dead key
// sequences.
xkb_compose_table* composeTable = nullptr;
xkb_compose_state* compose = nullptr;
// A keyboard whose codes follow no real keyboard's (a typing tool's virtual
// one): its keys are known by their symbols.
bool virtualKeys = false;
char typed[PmKeyCount][sizeof(PmHostEvent::text)]; // each key's last press, for its release

int32_t repeatRate = 25, repeatDelay = 600; // a second, milliseconds
// An XKB code, that is the event's key plus 8, with 0 for none. Only the last key pressed that can
// repeat is held here; repeatAt is UINT32_MAX while nothing repeats.
uint32_t repeatCode = 0;
PmHostEvent repeatEvent{};
uint32_t repeatAt = UINT32_MAX;

wl_surface* keyboardFocus = nullptr;
// UINT32_MAX while no check is waiting. A leave sets it, an enter clears it, and
// PmWaylandInputTimed carries it out.
uint32_t focusCheckAt = UINT32_MAX;
bool focusLost = false;
uint32_t lastSerial = 0; // of the last input, which setting the clipboard needs

wl_surface* pointerFocus = nullptr;
wl_fixed_t pointerX = 0, pointerY = 0; // surface units
wl_surface* cursorSurface = nullptr;
wl_cursor_theme* cursorTheme = nullptr;
// The scale cursorTheme was loaded for; ShowCursor loads the theme again when the window under the
// pointer has another.
int cursorScale = 0;

wl_data_device_manager* dataManager = nullptr;
wl_data_device* dataDevice = nullptr;
// One entry for each live wl_data_offer. It is added when the compositor announces the offer and
// removed by Forget together with the proxy, so the two must not be destroyed apart.
struct Offer {
    wl_data_offer* offer;
    const char* type; // the best text type it has, null for none
};
std::vector<Offer> offers;
// Null when the clipboard is empty, otherwise an offer that is also in the list above, which owns
// it.
wl_data_offer* selection = nullptr;
wl_data_source* source = nullptr; // ours while we hold the clipboard
std::string ownText;

void StopRepeat() {
    repeatAt = UINT32_MAX;
    repeatCode = 0;
}

// --- keyboard ------------------------------------------------------------------

void DropKeymap() {
    // The state goes before the keymap it was made from, and both pointers become null so that a
    // second call does nothing.
    if (state) {
        xkb_state_unref(state);
        state = nullptr;
    }
    if (keymap) {
        xkb_keymap_unref(keymap);
        keymap = nullptr;
    }
}

// The compositor hands over a file descriptor that this handler has to close, whichever way it
// returns. The new keymap is compiled before the old one is dropped, so a text that does not
// compile leaves the previous layout working.
void Keymap(void*, wl_keyboard*, uint32_t format, int32_t fd, uint32_t size) {
    if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1) {
        close(fd);
        return;
    }
    void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    // The mapping stays valid without its descriptor.
    close(fd);
    if (text == MAP_FAILED) {
        return;
    }
    // The size usually counts a terminating zero, which is not part of the text; strnlen leaves it
    // out and never reads beyond the mapping.
    xkb_keymap* fresh = xkb_keymap_new_from_buffer(
        context, static_cast<const char*>(text), strnlen(static_cast<const char*>(text), size),
        XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
    munmap(text, size);
    if (!fresh) {
        return;
    }
    DropKeymap();
    keymap = fresh;
    state = xkb_state_new(keymap);
    // XKB codes are evdev codes plus 8: KEY_A is 30, so code 38 is asked for, which a keymap
    // following the kernel's numbering names AC01. Any other name, or none, means the codes say
    // nothing about the physical key.
    const char* name = xkb_keymap_key_get_name(keymap, KEY_A + 8);
    virtualKeys = !name || std::strcmp(name, "AC01") != 0;
    // The repeating code belongs to the old keymap and may be another key in this one.
    StopRepeat();
}

// An enter within FocusSettleMs of a leave cancels the waiting check, so moving between two of our
// windows reports no lost focus. Clearing focusLost lets the next real loss be reported again.
void KeyboardEnter(void*, wl_keyboard*, uint32_t serial, wl_surface* surface, wl_array*) {
    lastSerial = serial;
    keyboardFocus = surface;
    focusLost = false;
    focusCheckAt = UINT32_MAX;
}

void KeyboardLeave(void*, wl_keyboard*, uint32_t serial, wl_surface*) {
    lastSerial = serial;
    keyboardFocus = nullptr;
    StopRepeat();
    // For a leave at 1000 ms the check falls due at 1030. Nothing is queued here, since an enter
    // for another of our windows may follow.
    focusCheckAt = PmWaylandNow() + FocusSettleMs;
}

// The first symbol of the first layout at the lowest shift level, whatever layout or modifiers are
// active. The result identifies the key and is not what it types.
xkb_keysym_t Unmodified(xkb_keycode_t code) {
    const xkb_keysym_t* syms = nullptr;
    if (xkb_keymap_key_get_syms_by_level(keymap, code, 0, 0, &syms) >= 1) {
        return syms[0];
    }
    return XKB_KEY_NoSymbol;
}

// Takes the evdev code of the event. The test for the third level shift comes first because the
// key code alone would give right Alt on each layout.
PmHostKey KeyOf(uint32_t key) {
    const xkb_keycode_t code = key + 8;
    const xkb_keysym_t plain = Unmodified(code);
    if (plain == XKB_KEY_ISO_Level3_Shift || plain == XKB_KEY_Mode_switch) {
        // German, French and most other layouts shift to the third level
        // with right Alt: then it types characters and is no Alt key.
        return PmKeyAltGr;
    }
    if (virtualKeys) {
        return PmWaylandKeyOfSymbol(plain);
    }
    // The call returns -1 when the keymap has no such modifier, so the comparison makes that count
    // as NumLock off.
    const bool numLock =
        xkb_state_mod_name_is_active(state, XKB_MOD_NAME_NUM, XKB_STATE_MODS_EFFECTIVE) > 0;
    return PmWaylandKeyOfCode(key, numLock);
}

// What a press types: through the compose table first, so that a dead key
// types nothing and the key after it the composed character. Control
// characters are left to the layer's table.
void Typed(xkb_keycode_t code, char* out, size_t size) {
    out[0] = '\0';
    const xkb_keysym_t sym = xkb_state_key_get_one_sym(state, code);
    // Modifier symbols are not accepted by the feed, so pressing Shift between a dead key and its
    // letter leaves the sequence intact. With a dead acute and then e, the first press ends in
    // COMPOSING with no text and the second in COMPOSED with é.
    if (compose && xkb_compose_state_feed(compose, sym) == XKB_COMPOSE_FEED_ACCEPTED) {
        switch (xkb_compose_state_get_status(compose)) {
            case XKB_COMPOSE_COMPOSING:
                return;
            case XKB_COMPOSE_COMPOSED:
                xkb_compose_state_get_utf8(compose, out, size);
                xkb_compose_state_reset(compose);
                return;
            // A key that does not continue the sequence ends it and types nothing itself.
            case XKB_COMPOSE_CANCELLED:
                xkb_compose_state_reset(compose);
                return;
            case XKB_COMPOSE_NOTHING:
                break;
        }
    }
    xkb_state_key_get_utf8(state, code, out, size);
    // Ctrl with A gives the byte 0x01, for example, which is dropped here. The cast matters: where
    // char is signed, the first byte of a character such as é (0xC3) would be negative and be
    // dropped too.
    if ((unsigned char)out[0] < 0x20 || out[0] == 0x7F) {
        out[0] = '\0';
    }
}

// A press becomes a key event with its text, or a text event when the layer has no key for it. A
// release gives back the text remembered from the press, because modifiers or a compose sequence
// may have changed in between. The serial is kept even without a keymap.
void Key(void*, wl_keyboard*, uint32_t serial, uint32_t, uint32_t key, uint32_t pressed) {
    lastSerial = serial;
    if (!state) {
        return;
    }
    const xkb_keycode_t code = key + 8;
    const PmHostKey host = KeyOf(key);
    PmHostEvent e{};
    e.key = host;
    e.textComplete = true;
    if (pressed != WL_KEYBOARD_KEY_STATE_PRESSED) {
        // Only the repeating key's own release ends the repeat: with A held and then B pressed, B
        // repeats, and letting go of A changes nothing.
        if (repeatCode == code) {
            StopRepeat();
        }
        // Keys known only by their text have no entry in typed and send no release.
        if (host != PmKeyNone) {
            e.type = PmEventKeyUp;
            std::memcpy(e.text, typed[host], sizeof e.text);
            typed[host][0] = '\0';
            PmWaylandQueue(e);
        }
        return;
    }
    Typed(code, e.text, sizeof e.text);
    if (host == PmKeyNone) {
        if (!e.text[0]) {
            return;
        }
        e.type = PmEventText; // the keypad's digits, keys the layer does not know
    } else {
        e.type = PmEventKeyDown;
        std::memcpy(typed[host], e.text, sizeof e.text);
    }
    PmWaylandQueue(e);
    // A rate of 0 is the compositor's way to turn repeat off. The copy keeps the text of this
    // press, so repeats do not go through the compose table again. The first one comes after
    // repeatDelay, later ones at the interval that PmWaylandInputTimed works out.
    if (repeatRate > 0 && xkb_keymap_key_repeats(keymap, code)) {
        repeatCode = code;
        repeatEvent = e;
        if (e.type == PmEventKeyDown) {
            repeatEvent.type = PmEventKeyRepeat;
        }
        repeatAt = PmWaylandNow() + (uint32_t)repeatDelay;
    } else if (repeatCode && host != PmKeyNone) {
        StopRepeat(); // a modifier pressed while a key repeats stops it
    }
}

void Modifiers(void*, wl_keyboard*, uint32_t serial, uint32_t depressed, uint32_t latched,
               uint32_t locked, uint32_t group) {
    lastSerial = serial;
    if (state) {
        // The compositor sends the finished modifier masks, so the state is set from them and
        // never fed single key presses, which would count modifiers twice.
        xkb_state_update_mask(state, depressed, latched, locked, 0, 0, group);
    }
}

void RepeatInfo(void*, wl_keyboard*, int32_t rate, int32_t delay) {
    repeatRate = std::max(rate, 0);
    repeatDelay = std::max(delay, 0);
}

const wl_keyboard_listener keyboardListener{Keymap, KeyboardEnter, KeyboardLeave,
                                            Key,    Modifiers,     RepeatInfo};

// --- pointer -------------------------------------------------------------------

// The arrow, at the scale of the window the pointer is over.
void ShowCursor(uint32_t serial, wl_surface* over) {
    const int scale = PmWaylandScaleOf(over);
    // A theme is loaded for one pixel size: the default 24 at scale 2 asks for images of 48. It is
    // kept until the scale changes.
    if (scale != cursorScale || !cursorTheme) {
        if (cursorTheme) {
            wl_cursor_theme_destroy(cursorTheme);
        }
        const char* size = std::getenv("XCURSOR_SIZE");
        const int base = size && std::atoi(size) > 0 ? std::atoi(size) : CursorSize;
        cursorTheme =
            wl_cursor_theme_load(std::getenv("XCURSOR_THEME"), base * scale, PmWaylandLink.shm);
        cursorScale = scale;
    }
    wl_cursor* cursor = cursorTheme ? wl_cursor_theme_get_cursor(cursorTheme, "left_ptr") : nullptr;
    if (!cursor || cursor->image_count == 0) {
        return;
    }
    wl_cursor_image* image = cursor->images[0];
    // The buffer belongs to the theme and must not be destroyed here.
    wl_buffer* buffer = wl_cursor_image_get_buffer(image);
    if (!buffer) {
        return;
    }
    wl_surface_set_buffer_scale(cursorSurface, scale);
    wl_surface_attach(cursorSurface, buffer, 0, 0);
    wl_surface_damage(cursorSurface, 0, 0, (int32_t)image->width, (int32_t)image->height);
    wl_surface_commit(cursorSurface);
    // The hotspot is wanted in surface units while the image has pixels: 9 pixels at scale 2
    // become 4 units.
    wl_pointer_set_cursor(pointer, serial, cursorSurface, (int32_t)image->hotspot_x / scale,
                          (int32_t)image->hotspot_y / scale);
}

// Queues an event at the last known position, so callers must update pointerFocus and the
// coordinates first. Surfaces that are not host windows, such as title bars, send nothing.
void Mouse(PmHostEventType type) {
    const int window = PmWaylandWindowOf(pointerFocus);
    if (!window) {
        return;
    }
    PmHostEvent e{};
    e.type = type;
    e.window = window;
    // Surface units to the window's pixels.
    const int scale = PmWaylandScaleOf(pointerFocus), factor = PmWaylandFactorOf(pointerFocus);
    // The product is a double, so fractions survive until the final cast: 10.5 units at scale 2
    // and factor 1 give pixel 21, at factor 2 pixel 10.
    e.x = (int)(wl_fixed_to_double(pointerX) * scale / factor);
    e.y = (int)(wl_fixed_to_double(pointerY) * scale / factor);
    PmWaylandQueue(e);
}

void PointerEnter(void*, wl_pointer*, uint32_t serial, wl_surface* surface, wl_fixed_t x,
                  wl_fixed_t y) {
    pointerFocus = surface;
    pointerX = x;
    pointerY = y;
    // libdecor's title bar shows a cursor of its own.
    if (PmWaylandWindowOf(surface)) {
        ShowCursor(serial, surface);
    }
    Mouse(PmEventMouseMove);
}

void PointerLeave(void*, wl_pointer*, uint32_t, wl_surface*) {
    pointerFocus = nullptr;
}

void Motion(void*, wl_pointer*, uint32_t, wl_fixed_t x, wl_fixed_t y) {
    pointerX = x;
    pointerY = y;
    Mouse(PmEventMouseMove);
}

void Button(void*, wl_pointer*, uint32_t serial, uint32_t, uint32_t button, uint32_t pressed) {
    lastSerial = serial;
    if (button == BTN_LEFT) {
        Mouse(pressed == WL_POINTER_BUTTON_STATE_PRESSED ? PmEventButtonDown : PmEventButtonUp);
    }
}

void Axis(void*, wl_pointer*, uint32_t, uint32_t, wl_fixed_t) {}
void Frame(void*, wl_pointer*) {}
void AxisSource(void*, wl_pointer*, uint32_t) {}
void AxisStop(void*, wl_pointer*, uint32_t, uint32_t) {}
void AxisDiscrete(void*, wl_pointer*, uint32_t, int32_t) {}
// Bound at version 5 at most: the later events never come.
const wl_pointer_listener pointerListener{PointerEnter, PointerLeave, Motion,     Button,
                                          Axis,         Frame,        AxisSource, AxisStop,
                                          AxisDiscrete, nullptr};

// The event comes again when devices are plugged in or removed, so each device is made or
// destroyed only when its presence has changed.
void Capabilities(void*, wl_seat* s, uint32_t caps) {
    const bool hasKeyboard = caps & WL_SEAT_CAPABILITY_KEYBOARD;
    if (hasKeyboard && !keyboard) {
        keyboard = wl_seat_get_keyboard(s);
        wl_keyboard_add_listener(keyboard, &keyboardListener, nullptr);
    } else if (!hasKeyboard && keyboard) {
        wl_keyboard_destroy(keyboard);
        keyboard = nullptr;
        keyboardFocus = nullptr;
        StopRepeat();
    }
    const bool hasPointer = caps & WL_SEAT_CAPABILITY_POINTER;
    if (hasPointer && !pointer) {
        pointer = wl_seat_get_pointer(s);
        wl_pointer_add_listener(pointer, &pointerListener, nullptr);
    } else if (!hasPointer && pointer) {
        wl_pointer_destroy(pointer);
        pointer = nullptr;
        pointerFocus = nullptr;
    }
}
void SeatName(void*, wl_seat*, const char*) {}
const wl_seat_listener seatListener{Capabilities, SeatName};

// --- clipboard -------------------------------------------------------------------

void OfferType(void* data, wl_data_offer* offer, const char* type) {
    (void)data;
    // An offer names its types one event at a time, in any order. If UTF8_STRING comes first (rank
    // 1), a later text/plain (rank 2) is ignored and the type with the charset (rank 0) replaces
    // it; null ranks last.
    for (Offer& o : offers) {
        if (o.offer != offer) {
            continue;
        }
        for (const char* wanted : TextTypes) {
            if (std::strcmp(type, wanted) == 0) {
                // Keep the better of what it has.
                const auto rank = [](const char* t) {
                    for (size_t i = 0; i < std::size(TextTypes); ++i) {
                        if (t && std::strcmp(t, TextTypes[i]) == 0) {
                            return i;
                        }
                    }
                    return std::size(TextTypes);
                };
                if (rank(wanted) < rank(o.type)) {
                    // Points at our own constant, since the event's string lasts only as long as
                    // the callback.
                    o.type = wanted;
                }
            }
        }
    }
}
void OfferSourceActions(void*, wl_data_offer*, uint32_t) {}
void OfferAction(void*, wl_data_offer*, uint32_t) {}
const wl_data_offer_listener offerListener{OfferType, OfferSourceActions, OfferAction};

// The pointer comes by value, so a caller may pass one read from the list although its entry is
// erased first.
void Forget(wl_data_offer* offer) {
    std::erase_if(offers, [offer](const Offer& o) { return o.offer == offer; });
    wl_data_offer_destroy(offer);
}

void DataOffer(void*, wl_data_device*, wl_data_offer* offer) {
    offers.push_back(Offer{offer, nullptr});
    // The listener must be set within this callback: the events with the offer's types follow
    // directly and would otherwise be lost.
    wl_data_offer_add_listener(offer, &offerListener, nullptr);
}
// Things dragged over our windows are not taken.
void DragEnter(void*, wl_data_device*, uint32_t, wl_surface*, wl_fixed_t, wl_fixed_t,
               wl_data_offer* offer) {
    if (offer) {
        Forget(offer);
    }
}
void DragLeave(void*, wl_data_device*) {}
void DragMotion(void*, wl_data_device*, uint32_t, wl_fixed_t, wl_fixed_t) {}
void Drop(void*, wl_data_device*) {}
// Replaces the clipboard's offer and destroys the former one, which the client has to do itself. A
// null offer means that the clipboard is empty.
void Selection(void*, wl_data_device*, wl_data_offer* offer) {
    if (selection && selection != offer) {
        Forget(selection);
    }
    selection = offer;
}
const wl_data_device_listener dataDeviceListener{DataOffer,  DragEnter, DragLeave,
                                                 DragMotion, Drop,      Selection};

void SourceTarget(void*, wl_data_source*, const char*) {}
void SourceSend(void*, wl_data_source*, const char*, int32_t fd) {
    // Written at once: a reader that takes nothing gets nothing more. A
    // reader that has gone already must not end the program with SIGPIPE.
    sigset_t broken, before;
    sigemptyset(&broken);
    sigaddset(&broken, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &broken, &before);
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    if (write(fd, ownText.data(), ownText.size()) < 0 && errno == EPIPE) {
        const timespec now{};
        // The blocked signal is still pending for this thread. It is taken off with a zero timeout
        // before the old mask returns, as unblocking would otherwise deliver it.
        sigtimedwait(&broken, nullptr, &now);
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    close(fd);
}
// Another program has taken the clipboard, or the source was refused. From here on
// PmWaylandClipboardText reads the selection's offer again.
void SourceCancelled(void*, wl_data_source* s) {
    wl_data_source_destroy(s);
    if (source == s) {
        source = nullptr;
        ownText.clear();
    }
}
void SourceDropPerformed(void*, wl_data_source*) {}
void SourceFinished(void*, wl_data_source*) {}
void SourceAction(void*, wl_data_source*, uint32_t) {}
const wl_data_source_listener sourceListener{SourceTarget,        SourceSend,     SourceCancelled,
                                             SourceDropPerformed, SourceFinished, SourceAction};

// The text of an offer, read through a pipe for a limited time.
std::string Receive(wl_data_offer* offer, const char* type) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        return "";
    }
    // The request keeps a duplicate of the descriptor, so ours can be closed at once. It has to
    // be, or the read below would never see the end of the data. The flush makes sure that the
    // owner is asked before we wait.
    wl_data_offer_receive(offer, type, fds[1]);
    close(fds[1]);
    wl_display_flush(PmWaylandLink.display);
    std::string text;
    const uint32_t end = PmWaylandNow() + ClipboardMs;
    for (;;) {
        // The limit covers the whole transfer and not each piece: if the first piece takes 200 ms,
        // the next poll waits 300 at most. When time runs out, what has arrived so far is
        // returned.
        const int32_t left = (int32_t)(end - PmWaylandNow());
        pollfd p{fds[0], POLLIN, 0};
        if (left <= 0 || poll(&p, 1, left) <= 0) {
            break;
        }
        char chunk[4096];
        const ssize_t n = read(fds[0], chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        text.append(chunk, (size_t)n);
    }
    close(fds[0]);
    return text;
}

} // namespace

void PmWaylandBindSeat(wl_registry* registry, uint32_t name, uint32_t version) {
    if (seat) {
        return; // the first seat is the player's
    }
    // The cap at 5 goes with the listeners above. Raising it needs handlers for the newer events
    // first, because libwayland aborts when an event meets a null one.
    seat = static_cast<wl_seat*>(
        wl_registry_bind(registry, name, &wl_seat_interface, std::min(version, 5u)));
    wl_seat_add_listener(seat, &seatListener, nullptr);
}

void PmWaylandBindDataDevices(wl_registry* registry, uint32_t name, uint32_t version) {
    if (!dataManager) {
        dataManager = static_cast<wl_data_device_manager*>(wl_registry_bind(
            registry, name, &wl_data_device_manager_interface, std::min(version, 3u)));
    }
}

// Expects the compositor global, and the seat and data device manager if there are any, to be
// bound already. Only a missing xkb context is a failure; without compose table or clipboard the
// input still starts.
bool PmWaylandInputStart(std::string* failure) {
    context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (!context) {
        *failure = "no keyboard: xkbcommon cannot start";
        return false;
    }
    // The compose sequences of the player's language; in the C locale those
    // of its UTF-8 form, which hold the dead keys' sequences.
    const char* locale = nullptr;
    // The usual precedence of the locale variables; an empty one counts as not set.
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) {
            locale = value;
            break;
        }
    }
    if (!locale || std::strcmp(locale, "C") == 0 || std::strcmp(locale, "POSIX") == 0) {
        locale = "C.UTF-8";
    }
    composeTable = xkb_compose_table_new_from_locale(context, locale, XKB_COMPOSE_COMPILE_NO_FLAGS);
    if (composeTable) {
        compose = xkb_compose_state_new(composeTable, XKB_COMPOSE_STATE_NO_FLAGS);
    }
    cursorSurface = wl_compositor_create_surface(PmWaylandLink.compositor);
    if (seat && dataManager) {
        dataDevice = wl_data_device_manager_get_data_device(dataManager, seat);
        wl_data_device_add_listener(dataDevice, &dataDeviceListener, nullptr);
    }
    return true;
}

// Must run while the display is still connected, as destroying the proxies sends requests through
// it. Pointers and timers go back to their idle values, and parts that were never made are
// skipped.
void PmWaylandInputStop() {
    if (source) {
        wl_data_source_destroy(source);
        source = nullptr;
    }
    ownText.clear();
    while (!offers.empty()) {
        Forget(offers.back().offer);
    }
    // Its offer was destroyed with the list above.
    selection = nullptr;
    if (dataDevice) {
        wl_data_device_destroy(dataDevice);
        dataDevice = nullptr;
    }
    if (dataManager) {
        wl_data_device_manager_destroy(dataManager);
        dataManager = nullptr;
    }
    if (cursorTheme) {
        wl_cursor_theme_destroy(cursorTheme);
        cursorTheme = nullptr;
        cursorScale = 0;
    }
    if (cursorSurface) {
        wl_surface_destroy(cursorSurface);
        cursorSurface = nullptr;
    }
    if (keyboard) {
        wl_keyboard_destroy(keyboard);
        keyboard = nullptr;
    }
    if (pointer) {
        wl_pointer_destroy(pointer);
        pointer = nullptr;
    }
    if (seat) {
        wl_seat_destroy(seat);
        seat = nullptr;
    }
    DropKeymap();
    if (compose) {
        xkb_compose_state_unref(compose);
        compose = nullptr;
    }
    if (composeTable) {
        xkb_compose_table_unref(composeTable);
        composeTable = nullptr;
    }
    if (context) {
        xkb_context_unref(context);
        context = nullptr;
    }
    keyboardFocus = pointerFocus = nullptr;
    focusCheckAt = UINT32_MAX;
    focusLost = false;
    StopRepeat();
    std::memset(typed, 0, sizeof typed);
}

uint32_t PmWaylandInputDue() {
    if (repeatAt == UINT32_MAX) {
        return focusCheckAt;
    }
    if (focusCheckAt == UINT32_MAX) {
        return repeatAt;
    }
    const uint32_t now = PmWaylandNow();
    // The clock wraps at 32 bits, so times are compared by their signed distance from now. With
    // now at 4294967290, a repeat at 10 is 16 ms away and a check at 4294967294 only 4, so the
    // check is returned although its number is larger.
    return (int32_t)(repeatAt - now) < (int32_t)(focusCheckAt - now) ? repeatAt : focusCheckAt;
}

void PmWaylandInputTimed(uint32_t now) {
    if (repeatAt != UINT32_MAX && (int32_t)(now - repeatAt) >= 0) {
        // 25 a second gives 40 ms. The inner bound prevents a division by zero, the outer one an
        // interval of 0 for rates above 1000.
        const uint32_t interval = std::max(1000u / (uint32_t)std::max(repeatRate, 1), 1u);
        // Counting from the due time keeps the rhythm: due at 1000 and called at 1010, the next is
        // at 1040. Called at 1100, that has passed too, so the next is at 1140 and a single event
        // is queued.
        repeatAt += interval;
        if ((int32_t)(now - repeatAt) >= 0) {
            repeatAt = now + interval; // a slow reader gets no burst of repeats
        }
        PmWaylandQueue(repeatEvent);
    }
    if (focusCheckAt != UINT32_MAX && (int32_t)(now - focusCheckAt) >= 0) {
        focusCheckAt = UINT32_MAX;
        // Still no focus after the wait. The flag keeps a further leave from reporting the same
        // loss twice.
        if (!keyboardFocus && !focusLost) {
            focusLost = true; // another program has the keyboard now
            PmHostEvent e{};
            e.type = PmEventFocusLost;
            PmWaylandQueue(e);
        }
    }
}

// The pointer stays valid until the next call, which reuses the string. Without a text offer the
// result is empty, not null. Reading from another program can block for up to ClipboardMs.
const char* PmWaylandClipboardText() {
    static std::string text;
    if (source) {
        text = ownText; // ours: reading it from ourselves would wait for ourselves
        return text.c_str();
    }
    text.clear();
    for (const Offer& o : offers) {
        if (o.offer == selection && o.type) {
            // Receive flushes requests but dispatches no events, so the list cannot change under
            // this loop.
            text = Receive(o.offer, o.type);
        }
    }
    return text.c_str();
}

void PmWaylandSetClipboardText(const char* utf8) {
    if (!dataManager || !dataDevice) {
        return;
    }
    if (source) {
        wl_data_source_destroy(source);
    }
    // A source can be set as the selection only once, so each text gets a new one. As soon as it
    // is set, PmWaylandClipboardText answers from ownText.
    source = wl_data_device_manager_create_data_source(dataManager);
    wl_data_source_add_listener(source, &sourceListener, nullptr);
    for (const char* type : TextTypes) {
        wl_data_source_offer(source, type);
    }
    ownText = utf8 ? utf8 : "";
    // The compositor checks the serial of a recent input event before it accepts the new
    // selection.
    wl_data_device_set_selection(dataDevice, source, lastSerial);
    wl_display_flush(PmWaylandLink.display);
}
