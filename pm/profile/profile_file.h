// Profile files on disk: reading them whole, replacing them atomically, and
// setting damaged ones aside. Files are named relative to a directory
// descriptor, so a handle keeps working in the directory it was opened in.
#pragma once

#include "pm/profile/profile_format.h"

#include <string>
#include <vector>

namespace profile {

// A file larger than this is not a profile we could have written.
inline constexpr std::size_t MaxFileSize = 16u << 20;

enum class ReadResult {
    Read,    // contents hold the file's applications and keys
    Missing, // no such file; contents are empty
    Damaged, // a regular file that is not a readable profile; contents are empty
    Failed,  // the file could not be read (a directory, no permission, I/O error)
};

// Opens the directory part of path (the current directory for a bare name)
// and yields its descriptor and the last component.
bool OpenDirectoryOf(const char* path, int& directory, std::string& name);

ReadResult ReadFile(int directory, const std::string& name, Contents& contents);

// Both calls below work on the file that name leads to: a symbolic link is
// followed, and stays a link.

// Renames the file to "<name>.bad", replacing an older one.
bool SetAside(int directory, const std::string& name);

// Writes bytes to a new file created exclusively beside the old one, flushes
// it, renames it over the old one (keeping the old file's mode) and flushes
// the directory. On failure the old file is left as it was.
bool ReplaceFile(int directory, const std::string& name, const std::vector<uint8_t>& bytes);

} // namespace profile
