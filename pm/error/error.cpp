// The thread's error state: the last failure of a call, with a text for
// WinGetErrorInfo.
#include "error.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Zero means that no failure is waiting. The text is not cleared along with it, so lastError
// decides whether lastText counts.
ERRORID lastError = 0;
std::string lastText;

const char* TextOf(USHORT error) {
    switch (error) {
        case PMERR_INVALID_HWND:
            return "The window handle is not valid.";
        case PMERR_INVALID_HMQ:
            return "The message queue handle is not valid.";
        case PMERR_PARAMETER_OUT_OF_RANGE:
            return "A parameter is out of range.";
        case PMERR_RESOURCE_NOT_FOUND:
            return "The resource was not found.";
        case PMERR_INVALID_FLAG:
            return "A flag is not valid.";
        case PMERR_NOT_IN_A_PM_SESSION:
            return "The caller is not connected to the window system.";
        case PMERR_PROFILE_FAILED:
            return "The profile could not be read or written.";
        default:
            return "Unknown error.";
    }
}

} // namespace

void PmSetError(USHORT error, const char* text) {
    lastError = MAKEERRORID(SEVERITY_ERROR, error);
    // An empty text is treated like a null one, so there is a message for every error, if only the
    // general one.
    lastText = text && *text ? text : TextOf(error);
}

ERRORID WinGetLastError(HAB) {
    // Reading clears the error. A caller that wants the details must call WinGetErrorInfo first,
    // which leaves it in place.
    const ERRORID error = lastError;
    lastError = 0;
    return error;
}

PERRINFO WinGetErrorInfo(HAB) {
    if (lastError == 0) {
        return nullptr;
    }
    // The fixed part, one message offset, then the text.
    const size_t offsets = sizeof(ERRINFO);
    // All three parts share one allocation: a message of 9 characters adds 2 bytes for its offset
    // and 10 for the text. The stored offset counts from the start of the block.
    const size_t text = offsets + sizeof(USHORT);
    const size_t size = text + lastText.size() + 1;
    auto* block = static_cast<unsigned char*>(std::calloc(1, size));
    if (!block) {
        return nullptr;
    }
    ERRINFO info{sizeof(ERRINFO), lastError, 1, (ULONG)offsets, 0};
    std::memcpy(block, &info, sizeof info);
    const USHORT at = (USHORT)text;
    std::memcpy(block + offsets, &at, sizeof at);
    std::memcpy(block + text, lastText.c_str(), lastText.size() + 1);
    return reinterpret_cast<PERRINFO>(block);
}

BOOL WinFreeErrorInfo(PERRINFO info) {
    // The block came from a single calloc, so one free releases the header, offset and text
    // together; null is accepted.
    std::free(info);
    return TRUE;
}
