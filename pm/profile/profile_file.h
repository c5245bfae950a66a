// Profile files on disk: reading them whole, replacing them atomically, and
// setting damaged ones aside. Files are named relative to a directory
// descriptor, so a handle keeps working in the directory it was opened in.
#pragma once

#include "profile_format.h"

#include <string>
#include <vector>

namespace PmProfile {

// A file larger than this is not a profile we could have written.
inline constexpr std::size_t MaxFileSize = 16u << 20;

enum class ReadResult {
    Read,    // contents hold the file's applications and keys
    Missing, // no such file; contents are empty
    Damaged, // a regular file that is not a readable profile; contents are empty
    Failed,  // the file could not be read (a folder, a FIFO, a loop of links, no permission)
};

// Why the last of the calls below failed, or why ReadFile did not read the
// file: set where it happened, as the system's reason for its error or, where
// the system has none, our own ("Trilith.INI is a folder, not a file").
const std::string& FailureReason();

// Opens the directory part of path (the current directory for a bare name)
// and yields its descriptor and the last component.
bool OpenDirectoryOf(const char* path, int& directory, std::string& name);

ReadResult ReadFile(int directory, const std::string& name, Contents& contents);

// Both calls below work on the file that name leads to: a symbolic link is
// followed, and stays a link.

// The names a damaged file is set aside under: "<name>.bad", then
// "<name>.bad.1" up to "<name>.bad.<SetAsideLimit - 1>".
inline constexpr int SetAsideLimit = 10;

// Renames the file to the first of those names that is free. When all are
// taken, it goes over the one set aside longest ago (the oldest change time:
// a rename sets it), so the newest set-aside files are always kept. keptAs
// is the name it went to, with the folders that links led through.
bool SetAside(int directory, const std::string& name, std::string& keptAs);

// Writes bytes to a new file created exclusively beside the old one, flushes
// it (holding an flock on it meanwhile, so that RemoveStaleTemporaries
// can tell it is in use), renames it over the old one (keeping the old file's mode) and flushes
// the directory. On failure the old file is left as it was.
bool ReplaceFile(int directory, const std::string& name, const std::vector<uint8_t>& bytes);

// The lock file "<name>.lock" beside the file, whose exclusive flock is held
// for one read-modify-write. Yields its descriptor, or -1 when the folder
// allows no lock file at all (a read-only folder: reading needs none, and
// writing fails anyway); false when it cannot be opened.
bool OpenLock(int directory, const std::string& name, int& lock);

// Takes the flock of an open lock file, waiting at most LockWait
// milliseconds; false when another holder kept it past the wait, or it
// failed. In the browser the lock is the page's, across its tabs.
inline constexpr int LockWait = 1000;
bool AcquireLock(int lock);
// Releases the lock and closes its descriptor.
void ReleaseLock(int lock);

// Removes the temporary files of ReplaceFile beside the file (".<name>.<16
// hex digits>") that no writer holds, left by a copy that was killed while
// saving. Call with the lock held, so that no copy is about to create one.
void RemoveStaleTemporaries(int directory, const std::string& name);

} // namespace PmProfile
