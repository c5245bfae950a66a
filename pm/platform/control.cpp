// Dialog controls: static texts, push buttons and entry fields.
#include "pm/platform/classes.h"

void PmRegisterControlClasses(HAB) {}
