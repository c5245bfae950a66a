// The program module's resource table.
#include "module_resources.h"
#include "core_private.h"

namespace {
const ResourceEntry* moduleEntries = nullptr;
int moduleCount = 0;
} // namespace

// Keeps the pointer, not a copy, so the table must outlive the lookups. A null table counts as
// empty whatever count says.
void PmSetModuleResources(const ResourceEntry* entries, int count) {
    moduleEntries = entries;
    moduleCount = entries ? count : 0;
}

// The first match in table order wins.
const void* PmFindResource(ULONG type, ULONG id) {
    for (int i = 0; i < moduleCount; ++i) {
        if (moduleEntries[i].type == type && moduleEntries[i].id == id) {
            return moduleEntries[i].data;
        }
    }
    PmSetError(PMERR_RESOURCE_NOT_FOUND);
    return nullptr;
}
