// Reading and replacing profile files.
#include "pm/platform/profile/profile_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace profile {

namespace {

bool WriteAll(int fd, const uint8_t* data, std::size_t size) {
    while (size != 0) {
        ssize_t written = write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= std::size_t(written);
    }
    return true;
}

// Creates a new file beside name under a name nobody can have prepared: the
// random part is fresh for each try, and O_EXCL refuses anything that exists,
// a planted symbolic link included.
int CreateUnique(int directory, const std::string& name, std::string& tempName) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        uint64_t random = 0;
        if (getrandom(&random, sizeof random, 0) != sizeof random)
            return -1;
        char suffix[24];
        std::snprintf(suffix, sizeof suffix, ".%016llx", static_cast<unsigned long long>(random));
        tempName.assign(".").append(name).append(suffix);
        // Private until ReplaceFile gives it its final mode, so nobody can open
        // the replacement of a private profile before it is private too.
        int fd = openat(directory, tempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

} // namespace

bool OpenDirectoryOf(const char* path, int& directory, std::string& name) {
    std::string whole(path);
    std::size_t slash = whole.rfind('/');
    std::string folder = slash == std::string::npos ? "." : whole.substr(0, slash);
    if (slash == 0)
        folder = "/";
    name = slash == std::string::npos ? whole : whole.substr(slash + 1);
    if (name.empty() || name == "." || name == "..")
        return false;
    directory = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return directory >= 0;
}

ReadResult ReadFile(int directory, const std::string& name, Contents& contents) {
    contents.applications.clear();
    // O_NONBLOCK so that a FIFO under the profile's name cannot hang us.
    int fd = openat(directory, name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return errno == ENOENT ? ReadResult::Missing : ReadResult::Failed;
    struct stat status;
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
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
    if (bytes.size() > MaxFileSize || !Parse(bytes.data(), bytes.size(), contents))
        return ReadResult::Damaged;
    return ReadResult::Read;
}

bool SetAside(int directory, const std::string& name) {
    std::string aside = name + ".bad";
    return renameat(directory, name.c_str(), directory, aside.c_str()) == 0;
}

bool ReplaceFile(int directory, const std::string& name, const std::vector<uint8_t>& bytes) {
    struct stat old;
    bool keepMode = fstatat(directory, name.c_str(), &old, 0) == 0 && S_ISREG(old.st_mode);
    std::string tempName;
    int fd = CreateUnique(directory, name, tempName);
    if (fd < 0)
        return false;
    // A new profile gets the mode a plainly created file would have.
    const mode_t mask = umask(0);
    umask(mask);
    const mode_t mode = keepMode ? (old.st_mode & 07777) : (0666 & ~mask);
    bool written =
        fchmod(fd, mode) == 0 && WriteAll(fd, bytes.data(), bytes.size()) && fsync(fd) == 0;
    written = close(fd) == 0 && written;
    if (!written || renameat(directory, tempName.c_str(), directory, name.c_str()) != 0) {
        unlinkat(directory, tempName.c_str(), 0);
        return false;
    }
    // The rename itself must reach the disk before the write counts as done.
    return fsync(directory) == 0;
}

} // namespace profile
