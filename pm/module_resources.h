// Resources of the program's module, in the form a resource compiler would
// leave them: plain tables looked up by type and id. The program's own
// resources/ fills a table of these and hands it to PmSetModuleResources
// before WinInitialize; the layer never includes resources/.
#pragma once

#include "os2.h"

#define RT_POINTER 1
#define RT_BITMAP 2
#define RT_MENU 3
#define RT_DIALOG 4

struct MenuTemplate;

struct MenuItemTemplate {
    USHORT id;                   // 65535 for separators
    USHORT style;                // MIS_*
    USHORT attribute;            // MIA_*
    PCSZ text;                   // "~" marks the mnemonic; nullptr for separators
    const MenuTemplate* submenu; // for MIS_SUBMENU items
};

struct MenuTemplate {
    USHORT codePage;
    const MenuItemTemplate* items;
    int count;
};

struct ControlTemplate {
    PCSZ windowClass; // WC_* or a registered class name
    PCSZ text;        // "#1" on an SS_ICON static names pointer resource 1
    ULONG style;      // WS_*, and the class's own styles
    SHORT x, y;       // dialog units, lower-left corner from the dialog's lower left
    SHORT cx, cy;     // dialog units
    USHORT id;
    PCSZ font;       // PP_FONTNAMESIZE such as "8.Helv", or nullptr
    LONG foreground; // PP_FOREGROUNDCOLOR as 0xRRGGBB, or -1 for none
};

struct DialogTemplate {
    USHORT codePage;
    USHORT id; // the frame's id
    PCSZ title;
    ULONG style;                     // WS_* and FS_*
    ULONG frameFlags;                // FCF_*
    SHORT x, y;                      // dialog units from the owner's lower left
    SHORT cx, cy;                    // dialog units
    const ControlTemplate* controls; // template order
    int count;
};

// Bitmaps and pointers: decoded pixels, 0x00RRGGBB, top row first.
struct BitmapResource {
    SHORT width;
    SHORT height;
    const uint32_t* pixels;
};

struct ResourceEntry {
    ULONG type; // RT_*
    ULONG id;
    const void* data; // MenuTemplate, DialogTemplate or BitmapResource
};

// Installs the module's table; a later call replaces it.
void PmSetModuleResources(const ResourceEntry* entries, int count);
// The resource of that type and id, or nullptr.
const void* PmFindResource(ULONG type, ULONG id);
