// Reading and replacing profile files.
#include "profile_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#ifdef __EMSCRIPTEN__
// The page's lock over the browser's storage, shared by its tabs (Web Locks,
// in fsync.js): 0 once held and the folder is read afresh from the storage,
// else an errno value. Unlocking hands it on.
extern "C" int PmWebLockProfile(int waitMilliseconds);
extern "C" void PmWebUnlockProfile();
#endif

namespace PmProfile {

namespace {

std::string reason;

bool Fail(std::string why) {
    reason = std::move(why);
    return false;
}

// The system's reason for the error that the call just made gave.
bool FailWithErrno() {
    return Fail(std::strerror(errno));
}

// What the system calls "too many levels of symbolic links" is, for a
// profile, nearly always a link that leads back to itself.
bool FailInALoop(const std::string& name) {
    return Fail(name + " is a link that leads round in a loop");
}

bool FailOpening(const std::string& name) {
    return errno == ELOOP ? FailInALoop(name) : FailWithErrno();
}

// A profile, or its lock, that exists but is no plain file.
bool FailNotAFile(const std::string& name, mode_t mode) {
    return Fail(name + (S_ISDIR(mode) ? " is a folder, not a file" : " is not a plain file"));
}

bool WriteAll(int fd, const uint8_t* data, std::size_t size) {
    while (size != 0) {
        ssize_t written = write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return FailWithErrno();
        if (written == 0)
            return Fail(std::strerror(EIO));
        data += written;
        size -= std::size_t(written);
    }
    return true;
}

std::string TemporaryPrefix(const std::string& name) {
    return '.' + name;
}

// ".<16 lowercase hex digits>", as CreateUnique makes them.
bool IsTemporarySuffix(std::string_view suffix) {
    if (suffix.size() != 17 || suffix[0] != '.')
        return false;
    for (char c : suffix.substr(1))
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

#ifndef __EMSCRIPTEN__
long long MonotonicMilliseconds() {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000LL + now.tv_nsec / 1000000;
}

void SleepMilliseconds(int milliseconds) {
    struct timespec delay = {0, milliseconds * 1000000L};
    while (nanosleep(&delay, &delay) != 0 && errno == EINTR) {
    }
}
#endif

// Creates a new file beside name under a name nobody can have prepared: the
// random part is fresh for each try, and O_EXCL refuses anything that exists,
// a planted symbolic link included.
int CreateUnique(int directory, const std::string& name, std::string& tempName) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        uint64_t random = 0;
        if (getrandom(&random, sizeof random, 0) != sizeof random) {
            FailWithErrno();
            return -1;
        }
        char suffix[24];
        std::snprintf(suffix, sizeof suffix, ".%016llx", static_cast<unsigned long long>(random));
        tempName = TemporaryPrefix(name) + suffix;
        // Private until ReplaceFile gives it its final mode, so nobody can open
        // the replacement of a private profile before it is private too.
        int fd = openat(directory, tempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0)
            return fd;
        if (errno != EEXIST)
            break;
    }
    FailWithErrno();
    return -1;
}

// Where a profile's bytes really are. A profile that is a symbolic link (kept
// in a synced folder, say) is followed to the file it names, so that the file
// is replaced beside itself and the link stays a link. A link to a file that
// does not exist yet names the file to create.
class Target {
  public:
    Target(int directory, const std::string& name) : directory_(directory), name_(name) {
        for (int hops = 0; hops < MaxLinks; ++hops) {
            struct stat status;
            if (fstatat(directory_, name_.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
                !S_ISLNK(status.st_mode))
                return;
            if (!Follow(name)) {
                found_ = false;
                return;
            }
        }
        FailInALoop(name);
        found_ = false;
    }
    ~Target() {
        if (owned_ >= 0)
            close(owned_);
    }
    Target(const Target&) = delete;
    Target& operator=(const Target&) = delete;

    bool Found() const { return found_; }
    int Directory() const { return directory_; }
    const std::string& Name() const { return name_; }
    // The folders that the links led through, from the first directory, each
    // with its slash: empty when the file is in that directory.
    const std::string& Path() const { return path_; }

  private:
    static constexpr int MaxLinks = 40; // as the kernel allows in one path

    // Moves to the file that the link name_ in directory_ names; first is
    // the name that the caller gave, for the reason of a failure.
    bool Follow(const std::string& first) {
        char link[4096];
        ssize_t length = readlinkat(directory_, name_.c_str(), link, sizeof link);
        if (length < 0)
            return FailWithErrno();
        if (length == 0 || std::size_t(length) >= sizeof link)
            return Fail(first + " is a link that names no file");
        std::string path(link, std::size_t(length));
        std::size_t slash = path.rfind('/');
        std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        if (name.empty() || name == "." || name == "..")
            return Fail(first + " is a link to a folder, not a file");
        if (slash != std::string::npos) {
            std::string folder = slash == 0 ? "/" : path.substr(0, slash);
            int opened = openat(directory_, folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (opened < 0)
                return FailOpening(first);
            if (owned_ >= 0)
                close(owned_);
            owned_ = directory_ = opened;
            path_ = folder[0] == '/' ? folder + '/' : path_ + folder + '/';
        }
        name_ = name;
        return true;
    }

    int directory_;
    std::string name_;
    std::string path_;
    int owned_ = -1; // a directory the links led to, closed with us
    bool found_ = true;
};

} // namespace

const std::string& FailureReason() {
    return reason;
}

bool OpenDirectoryOf(const char* path, int& directory, std::string& name) {
    const std::string_view whole(path);
    const std::size_t slash = whole.rfind('/');
    std::string folder(slash == std::string_view::npos ? "."
                       : slash == 0                    ? "/"
                                                       : whole.substr(0, slash));
    name.assign(slash == std::string_view::npos ? whole : whole.substr(slash + 1));
    if (name.empty() || name == "." || name == "..")
        return Fail(std::string(path) + " names a folder, not a file");
    directory = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return directory >= 0 || FailOpening(folder);
}

ReadResult ReadFile(int directory, const std::string& name, Contents& contents) {
    contents.applications.clear();
    // O_NONBLOCK so that a FIFO under the profile's name cannot hang us.
    int fd = openat(directory, name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        const bool missing = errno == ENOENT;
        FailOpening(name);
        return missing ? ReadResult::Missing : ReadResult::Failed;
    }
    struct stat status;
    const bool plain = fstat(fd, &status) == 0
                           ? S_ISREG(status.st_mode) || FailNotAFile(name, status.st_mode)
                           : FailWithErrno();
    if (!plain) {
        close(fd);
        return ReadResult::Failed;
    }
    std::vector<uint8_t> bytes;
    uint8_t chunk[65536];
    for (;;) {
        ssize_t got = read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            FailWithErrno();
            close(fd);
            return ReadResult::Failed;
        }
        if (got == 0)
            break;
        bytes.insert(bytes.end(), chunk, chunk + got);
        if (bytes.size() > MaxFileSize)
            break;
    }
    close(fd);
    if (bytes.size() > MaxFileSize || !Parse(bytes.data(), bytes.size(), contents)) {
        Fail(name + " is not a profile file");
        return ReadResult::Damaged;
    }
    return ReadResult::Read;
}

bool SetAside(int linkDirectory, const std::string& linkName, std::string& keptAs) {
    Target target(linkDirectory, linkName);
    if (!target.Found())
        return false;
    const int directory = target.Directory();
    const std::string& name = target.Name();
    std::string aside;
    struct timespec oldest {};
    for (int number = 0; number < SetAsideLimit; ++number) {
        std::string candidate = name + ".bad";
        if (number != 0)
            candidate += '.' + std::to_string(number);
        struct stat status;
        if (fstatat(directory, candidate.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT)
                return FailWithErrno();
            aside = candidate;
            break;
        }
        const struct timespec changed = status.st_ctim;
        if (aside.empty() || changed.tv_sec < oldest.tv_sec ||
            (changed.tv_sec == oldest.tv_sec && changed.tv_nsec < oldest.tv_nsec)) {
            aside = candidate;
            oldest = changed;
        }
    }
    if (renameat(directory, name.c_str(), directory, aside.c_str()) != 0)
        return FailWithErrno();
    keptAs = target.Path() + aside;
    return true;
}

bool ReplaceFile(int linkDirectory, const std::string& linkName,
                 const std::vector<uint8_t>& bytes) {
    Target target(linkDirectory, linkName);
    if (!target.Found())
        return false;
    const int directory = target.Directory();
    const std::string& name = target.Name();
    struct stat old {};
    bool keepMode = fstatat(directory, name.c_str(), &old, 0) == 0 && S_ISREG(old.st_mode);
    std::string tempName;
    int fd = CreateUnique(directory, name, tempName);
    if (fd < 0)
        return false;
    // Released by the close: a kill leaves a file that nobody holds.
    flock(fd, LOCK_EX | LOCK_NB);
    // A new profile gets the mode a plainly created file would have.
    const mode_t mask = umask(0);
    umask(mask);
    const mode_t mode = keepMode ? (old.st_mode & 07777) : (0666 & ~mask);
    const bool written =
        (fchmod(fd, mode) == 0 || FailWithErrno()) && WriteAll(fd, bytes.data(), bytes.size()) &&
        (fsync(fd) == 0 || FailWithErrno()) &&
        (renameat(directory, tempName.c_str(), directory, name.c_str()) == 0 || FailWithErrno());
    if (!written) {
        unlinkat(directory, tempName.c_str(), 0);
        close(fd);
        return false;
    }
    if (close(fd) != 0)
        return FailWithErrno();
    // The rename itself must reach the disk before the write counts as done.
    return fsync(directory) == 0 || FailWithErrno();
}

bool OpenLock(int linkDirectory, const std::string& linkName, int& lock) {
    Target target(linkDirectory, linkName);
    if (!target.Found())
        return false;
    const std::string lockName = target.Name() + ".lock";
    lock = openat(target.Directory(), lockName.c_str(),
                  O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK, 0666);
    if (lock < 0 && (errno == EROFS || errno == EACCES || errno == EPERM))
        lock = openat(target.Directory(), lockName.c_str(),
                      O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK);
    if (lock >= 0 || errno == EROFS || errno == EACCES || errno == EPERM || errno == ENOENT)
        return true;
    // O_NOFOLLOW refuses a link with ELOOP: the lock must be a file of its own.
    struct stat status;
    if (errno == ELOOP)
        return Fail(lockName + " is a link, not a file");
    if (errno == EISDIR && fstatat(target.Directory(), lockName.c_str(), &status, 0) == 0)
        return FailNotAFile(lockName, status.st_mode);
    return FailWithErrno();
}

bool AcquireLock(int lock) {
#ifdef __EMSCRIPTEN__
    (void)lock;
    errno = PmWebLockProfile(LockWait);
    if (errno == 0)
        return true;
#else
    const long long deadline = MonotonicMilliseconds() + LockWait;
    for (;;) {
        if (flock(lock, LOCK_EX | LOCK_NB) == 0)
            return true;
        if (errno != EWOULDBLOCK && errno != EINTR)
            return FailWithErrno();
        if (MonotonicMilliseconds() >= deadline) {
            errno = EWOULDBLOCK;
            break;
        }
        SleepMilliseconds(5);
    }
#endif
    return errno == EWOULDBLOCK ? Fail("another copy of the game kept the profile locked")
                                : FailWithErrno();
}

void ReleaseLock(int lock) {
#ifdef __EMSCRIPTEN__
    PmWebUnlockProfile();
#endif
    close(lock);
}

void RemoveStaleTemporaries(int linkDirectory, const std::string& linkName) {
    Target target(linkDirectory, linkName);
    if (!target.Found())
        return;
    const int listed = openat(target.Directory(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* folder = listed < 0 ? nullptr : fdopendir(listed);
    if (folder == nullptr) {
        if (listed >= 0)
            close(listed);
        return;
    }
    const std::string prefix = TemporaryPrefix(target.Name());
    while (const struct dirent* entry = readdir(folder)) {
        const std::string_view found(entry->d_name);
        if (found.size() <= prefix.size() || found.substr(0, prefix.size()) != prefix ||
            !IsTemporarySuffix(found.substr(prefix.size())))
            continue;
        int fd = openat(target.Directory(), entry->d_name,
                        O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK);
        if (fd < 0)
            continue;
        struct stat status;
        if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0)
            unlinkat(target.Directory(), entry->d_name, 0);
        close(fd);
    }
    closedir(folder);
}

} // namespace PmProfile
