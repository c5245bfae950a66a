// Profile files: PrfOpenProfile, PrfQueryProfileData, PrfWriteProfileData,
// PrfCloseProfile over files in the OS/2 profile layout.
//
// A handle remembers the file's directory (opened once, so later calls are not
// moved by a change of the current directory) and its name. Every call reads
// the file afresh, so two handles on one file never undo each other's writes.
// A write replaces the whole file atomically: a new file made exclusively
// beside it, written, flushed, and renamed over it.
#include "pm/os2.h"
#include "pm/profile/profile_file.h"
#include "pm/profile/profile_format.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

namespace {

struct OpenProfile {
    int directory; // file descriptor
    std::string name;
};

// Like the rest of the layer, used from the one thread that owns the queue.
std::map<HINI, OpenProfile> handles;
HINI lastHandle = NULLHANDLE;

bool Find(HINI handle, OpenProfile& out) {
    auto found = handles.find(handle);
    if (found == handles.end())
        return false;
    out = found->second;
    return true;
}

// The current contents of the file. A file that is not a readable profile
// is set aside as "<name>.bad" first, so that replacing it loses nothing.
bool Current(const OpenProfile& open, profile::Contents& contents) {
    switch (profile::ReadFile(open.directory, open.name, contents)) {
        case profile::ReadResult::Read:
        case profile::ReadResult::Missing:
            return true;
        case profile::ReadResult::Damaged:
            return profile::SetAside(open.directory, open.name);
        case profile::ReadResult::Failed:
            break;
    }
    return false;
}

bool Usable(PCSZ name) {
    return name != nullptr && std::strlen(name) <= profile::MaxNameSize;
}

} // namespace

// The anchor block is not needed: profiles work before WinInitialize too.
HINI PrfOpenProfile(HAB, PCSZ fileName) {
    if (fileName == nullptr || *fileName == '\0')
        return NULLHANDLE;
    OpenProfile open;
    if (!profile::OpenDirectoryOf(fileName, open.directory, open.name))
        return NULLHANDLE;
    // A missing file is created, a damaged one set aside and started afresh.
    profile::Contents contents;
    bool usable =
        profile::ReadFile(open.directory, open.name, contents) == profile::ReadResult::Read ||
        (Current(open, contents) &&
         profile::ReplaceFile(open.directory, open.name, profile::Serialize(contents)));
    if (!usable) {
        close(open.directory);
        return NULLHANDLE;
    }
    HINI handle = ++lastHandle;
    handles[handle] = open;
    return handle;
}

BOOL PrfCloseProfile(HINI handle) {
    auto found = handles.find(handle);
    if (found == handles.end())
        return FALSE;
    close(found->second.directory);
    handles.erase(found);
    return TRUE;
}

// A stored value longer than the buffer: its first bytes are copied, and the
// length reports how many.
BOOL PrfQueryProfileData(HINI handle, PCSZ application, PCSZ key, PVOID buffer,
                         PULONG bufferLength) {
    OpenProfile open;
    if (!Find(handle, open) || application == nullptr || key == nullptr || buffer == nullptr ||
        bufferLength == nullptr)
        return FALSE;
    profile::Contents contents;
    if (profile::ReadFile(open.directory, open.name, contents) != profile::ReadResult::Read)
        return FALSE;
    const std::vector<uint8_t>* value = profile::FindValue(contents, application, key);
    if (value == nullptr)
        return FALSE;
    ULONG copied = std::min<std::size_t>(*bufferLength, value->size());
    if (copied != 0)
        std::memcpy(buffer, value->data(), copied);
    *bufferLength = copied;
    return TRUE;
}

BOOL PrfWriteProfileData(HINI handle, PCSZ application, PCSZ key, const void* data,
                         ULONG dataLength) {
    OpenProfile open;
    if (!Find(handle, open) || !Usable(application) || !Usable(key) ||
        (data == nullptr && dataLength != 0) || dataLength > profile::MaxValueSize)
        return FALSE;
    profile::Contents contents;
    if (!Current(open, contents))
        return FALSE;
    profile::SetValue(contents, application, key, static_cast<const uint8_t*>(data), dataLength);
    std::vector<uint8_t> bytes = profile::Serialize(contents);
    // A file too large to be read back would be set aside by the next open.
    if (bytes.size() > profile::MaxFileSize)
        return FALSE;
    return profile::ReplaceFile(open.directory, open.name, bytes) ? TRUE : FALSE;
}
