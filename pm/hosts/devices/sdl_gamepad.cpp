// Game controllers, plugged in before or after start: the D-pad and a few
// buttons act as the keys that play the game and answer dialogs. A held
// D-pad direction repeats as a held key does.
#include "sdl_devices.h"

#include <vector>

namespace {

constexpr uint32_t FirstRepeatMs = 250;
constexpr uint32_t RepeatMs = 33; // about 30 a second

std::vector<SDL_GameController*> controllers;
PmHostKey held = PmKeyNone; // the D-pad direction that repeats
uint32_t nextRepeat = UINT32_MAX;

PmHostKey KeyOf(uint8_t button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return PmKeyLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return PmKeyRight;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
        case SDL_CONTROLLER_BUTTON_Y: // the top face button
            return PmKeyUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        case SDL_CONTROLLER_BUTTON_A: // the bottom face button
            return PmKeyDown;
        case SDL_CONTROLLER_BUTTON_START:
            return PmKeyReturn;
        case SDL_CONTROLLER_BUTTON_B: // the right face button
            return PmKeyEscape;
        default:
            return PmKeyNone;
    }
}

bool IsDpad(uint8_t button) {
    return button >= SDL_CONTROLLER_BUTTON_DPAD_UP && button <= SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
}

void Close(SDL_JoystickID id) {
    for (auto it = controllers.begin(); it != controllers.end(); ++it) {
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == id) {
            SDL_GameControllerClose(*it);
            controllers.erase(it);
            break;
        }
    }
    if (controllers.empty()) {
        held = PmKeyNone;
        nextRepeat = UINT32_MAX;
    }
}

} // namespace

void SdlGamepadStart() {
    // SDL announces the controllers already plugged in as added devices.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
        SDL_GameControllerEventState(SDL_ENABLE);
    }
}

void SdlGamepadStop() {
    for (SDL_GameController* c : controllers) {
        SDL_GameControllerClose(c);
    }
    controllers.clear();
    held = PmKeyNone;
    nextRepeat = UINT32_MAX;
}

bool SdlGamepadOpen() {
    return !controllers.empty();
}

bool SdlGamepadEvent(const SDL_Event& event, PmHostEvent* out) {
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED:
            if (SDL_GameController* c = SDL_GameControllerOpen(event.cdevice.which)) {
                controllers.push_back(c);
            }
            return false;
        case SDL_CONTROLLERDEVICEREMOVED:
            Close(event.cdevice.which);
            return false;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const PmHostKey key = KeyOf(event.cbutton.button);
            if (key == PmKeyNone) {
                return false;
            }
            const bool down = event.type == SDL_CONTROLLERBUTTONDOWN;
            if (IsDpad(event.cbutton.button)) {
                if (down) {
                    held = key;
                    nextRepeat = SDL_GetTicks() + FirstRepeatMs;
                } else if (held == key) {
                    held = PmKeyNone;
                    nextRepeat = UINT32_MAX;
                }
            }
            *out = PmHostEvent{};
            out->type = down ? PmEventKeyDown : PmEventKeyUp;
            out->key = key;
            return true;
        }
        default:
            return false;
    }
}

uint32_t SdlGamepadRepeatDue() {
    return nextRepeat;
}

bool SdlGamepadRepeat(uint32_t now, PmHostEvent* out) {
    if (held == PmKeyNone || (int32_t)(now - nextRepeat) < 0) {
        return false;
    }
    nextRepeat += RepeatMs;
    if ((int32_t)(now - nextRepeat) >= 0) {
        nextRepeat = now + RepeatMs; // a slow reader gets no burst of repeats
    }
    *out = PmHostEvent{};
    out->type = PmEventKeyRepeat;
    out->key = held;
    return true;
}
