// The controls' side of WinInitialize.
#pragma once

#include "os2.h"

// Registers WC_MENU, WC_STATIC, WC_BUTTON and WC_ENTRYFIELD for the anchor block.
void PmRegisterControlClasses(HAB hab);
