/*
 * Carries clipboard text between the host, which speaks UTF-8, and the program, which keeps it as
 * code page 437 bytes.
 */
#include "clipboard.h"
#include "core_private.h"
#include "text.h"

#include <cstring>
#include <vector>

std::string PmClipboardText() {
    const char* utf8 = PmHost.clipboardText();
    if (!utf8) {
        return std::string();
    }
    // Never longer in code page 437 than in UTF-8.
    std::vector<char> text(std::strlen(utf8) + 1);
    const int n = PmUtf8ToCp437Dropping(utf8, text.data(), static_cast<int>(text.size()));
    return std::string(text.data(), static_cast<size_t>(n));
}

void PmSetClipboardText(const std::string& cp437) {
    // The extra byte leaves room for a terminator: 5 characters get a buffer of 16 bytes.
    std::vector<char> utf8(3 * cp437.size() + 1); // three bytes at most per character
    PmCp437ToUtf8(cp437.data(), static_cast<int>(cp437.size()), utf8.data(),
                  static_cast<int>(utf8.size()));
    PmHost.setClipboardText(utf8.data());
}
