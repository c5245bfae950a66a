/*
 * Installs an empty resource table: a null pointer with count zero.
 */
#include "resources/resources.h"

#include "pm/platform/resources.h"

void InstallProgramResources() {
    PmSetModuleResources(nullptr, 0);
}
