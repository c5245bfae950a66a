// The host's clipboard as code page 437 text, for the controls: what it holds
// comes in with the characters outside the code page dropped.
#pragma once

#include <string>

std::string PmClipboardText();
void PmSetClipboardText(const std::string& cp437);
