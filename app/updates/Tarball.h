// Unpacks a (gzip-compressed) tar archive into a folder it may not leave:
// only plain files, folders and symbolic links that stay inside; never an
// absolute name, "..", a hard link, a device or a pipe.
#pragma once

#include <filesystem>
#include <string>

namespace zarvik::updates {

// Empty on success, else why the archive was refused or could not be
// written. `into` must exist and be empty; what was written stays for the
// caller to remove.
std::string unpackTarball(const std::filesystem::path& archive, const std::filesystem::path& into);

}  // namespace zarvik::updates
