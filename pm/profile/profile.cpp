// Profile files: PrfOpenProfile, PrfQueryProfileData, PrfWriteProfileData,
// PrfCloseProfile over files in the OS/2 profile layout.
//
// A handle remembers the file's directory (opened once, so later calls are not
// moved by a change of the current directory) and its name. Every call reads
// the file afresh, so two handles on one file never undo each other's writes.
// A write replaces the whole file atomically: a new file made exclusively
// beside it, written, flushed, and renamed over it.
//
// An open handle holds the profile's lock (an flock on "<name>.lock" beside
// it) until it is closed, so that what a caller reads, changes and writes
// back between open and close is one step that no other copy of the program
// interleaves with. Handles of one process on one file share the lock. A
// failure leaves its reason for WinGetErrorInfo, as the place where it
// happened gave it.
#include "error.h"
#include "os2.h"
#include "profile_file.h"
#include "profile_format.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <utility>

namespace {

// A lock file's device and inode.
typedef std::pair<dev_t, ino_t> LockId;

struct HeldLock {
    int fd;
    int users; // open handles that hold it
};

struct OpenProfile {
    int directory;      // file descriptor
    std::string folder; // the file name's folder as given, with its slash; empty for a bare name
    std::string name;
    bool locked; // false in a folder that allows no lock file
    LockId lock;
};

// Like the rest of the layer, used from the one thread that owns the queue.
std::map<HINI, OpenProfile> handles;
std::map<LockId, HeldLock> heldLocks;
HINI lastHandle = NULLHANDLE;
// Where the last damaged profile went, until the program asks.
std::string setAsideAs;

void Fail(const std::string& reason) {
    PmSetError(PMERR_PROFILE_FAILED, reason.c_str());
}

// Why the last call of the file functions failed, as they said it.
void Fail() {
    Fail(PmProfile::FailureReason());
}

bool TakeLock(OpenProfile& open) {
    int fd = -1;
    open.locked = false;
    if (!PmProfile::OpenLock(open.directory, open.name, fd)) {
        Fail();
        return false;
    }
    if (fd < 0)
        return true;
    struct stat status;
    if (fstat(fd, &status) != 0) {
        Fail(std::strerror(errno));
        close(fd);
        return false;
    }
    open.lock = LockId(status.st_dev, status.st_ino);
    auto held = heldLocks.find(open.lock);
    if (held != heldLocks.end()) {
        close(fd);
        ++held->second.users;
    } else {
        if (!PmProfile::AcquireLock(fd)) {
            Fail();
            close(fd);
            return false;
        }
        heldLocks[open.lock] = HeldLock{fd, 1};
    }
    open.locked = true;
    return true;
}

void DropLock(const OpenProfile& open) {
    if (!open.locked)
        return;
    auto held = heldLocks.find(open.lock);
    if (held != heldLocks.end() && --held->second.users == 0) {
        PmProfile::ReleaseLock(held->second.fd);
        heldLocks.erase(held);
    }
}

bool Find(HINI handle, OpenProfile& out) {
    auto found = handles.find(handle);
    if (found == handles.end())
        return false;
    out = found->second;
    return true;
}

// The current contents of the file. A file that is not a readable profile
// is set aside as "<name>.bad" first, so that replacing it loses nothing.
bool Current(const OpenProfile& open, PmProfile::Contents& contents) {
    std::string keptAs;
    switch (PmProfile::ReadFile(open.directory, open.name, contents)) {
        case PmProfile::ReadResult::Read:
        case PmProfile::ReadResult::Missing:
            return true;
        case PmProfile::ReadResult::Damaged:
            if (!PmProfile::SetAside(open.directory, open.name, keptAs))
                break;
            setAsideAs = keptAs[0] == '/' ? keptAs : open.folder + keptAs;
            return true;
        case PmProfile::ReadResult::Failed:
            break;
    }
    Fail();
    return false;
}

bool Usable(PCSZ name) {
    return name != nullptr && std::strlen(name) <= PmProfile::MaxNameSize;
}

} // namespace

// The anchor block is not needed: profiles work before WinInitialize too.
HINI PrfOpenProfile(HAB, PCSZ fileName) {
    if (fileName == nullptr || *fileName == '\0')
        return NULLHANDLE;
    OpenProfile open;
    if (!PmProfile::OpenDirectoryOf(fileName, open.directory, open.name)) {
        Fail();
        return NULLHANDLE;
    }
    open.folder.assign(fileName, std::strlen(fileName) - open.name.size());
    if (!TakeLock(open)) {
        close(open.directory);
        return NULLHANDLE;
    }
    // Under the lock no other copy is writing, so a temporary file that no
    // writer holds was left by a killed one.
    if (open.locked)
        PmProfile::RemoveStaleTemporaries(open.directory, open.name);
    // A missing file is created, a damaged one set aside and started afresh.
    PmProfile::Contents contents;
    bool usable =
        PmProfile::ReadFile(open.directory, open.name, contents) == PmProfile::ReadResult::Read;
    if (!usable && Current(open, contents)) {
        usable = PmProfile::ReplaceFile(open.directory, open.name, PmProfile::Serialize(contents));
        if (!usable)
            Fail();
    }
    if (!usable) {
        DropLock(open);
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
    DropLock(found->second);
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
    PmProfile::Contents contents;
    if (PmProfile::ReadFile(open.directory, open.name, contents) != PmProfile::ReadResult::Read) {
        Fail();
        return FALSE;
    }
    const std::vector<uint8_t>* value = PmProfile::FindValue(contents, application, key);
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
        (data == nullptr && dataLength != 0) || dataLength > PmProfile::MaxValueSize)
        return FALSE;
    PmProfile::Contents contents;
    if (!Current(open, contents))
        return FALSE;
    PmProfile::SetValue(contents, application, key, static_cast<const uint8_t*>(data), dataLength);
    std::vector<uint8_t> bytes = PmProfile::Serialize(contents);
    // A file too large to be read back would be set aside by the next open.
    if (bytes.size() > PmProfile::MaxFileSize) {
        Fail(std::strerror(EFBIG));
        return FALSE;
    }
    if (!PmProfile::ReplaceFile(open.directory, open.name, bytes)) {
        Fail();
        return FALSE;
    }
    return TRUE;
}

BOOL PmQueryProfileSetAside(PSZ buffer, ULONG size) {
    if (setAsideAs.empty() || buffer == nullptr || size == 0)
        return FALSE;
    std::snprintf(buffer, size, "%s", setAsideAs.c_str());
    setAsideAs.clear();
    return TRUE;
}

#ifdef __EMSCRIPTEN__
// For the page (storage.js): 1 when the file it put at /tmp/candidate.ini
// is a readable profile, judged by the reader the profile calls use, so that
// an upload is checked before it replaces anything.
extern "C" EMSCRIPTEN_KEEPALIVE int PmWebCandidateReadable() {
    int directory = -1;
    std::string name;
    if (!PmProfile::OpenDirectoryOf("/tmp/candidate.ini", directory, name))
        return 0;
    PmProfile::Contents contents;
    const bool readable =
        PmProfile::ReadFile(directory, name, contents) == PmProfile::ReadResult::Read;
    close(directory);
    return readable ? 1 : 0;
}
#endif
