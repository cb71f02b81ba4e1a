// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

// Every text the engine shows, by name. The window shows them as they are, so they stay
// word for word as users and scripts have come to know them.
namespace engine_text {

constexpr char NotLoaded[] = "Application cannot be created properly. Restart me and try again.";
constexpr char ListEmpty[] = "List empty, nothing to do.";
constexpr char CannotCreateOutput[] =
    "I cannot create an output file. Check the permissions on the path and try again.";
constexpr char IndexTooLong[] =
    "Too many files for one archive: one archive holds at most 10000000 files.";
constexpr char NoFilesInArchive[] = "No files found in archive.";
constexpr char IncorrectPassword[] = "Incorrect password supplied.";
constexpr char OutOfMemory[] = "Not enough memory to go on.";
constexpr char NeedsNewerVersion[] = "This archive needs a newer version of Quillpack.";
constexpr char IndexDamaged[] = "The archive's index is damaged.";
constexpr char KeyDerivationTooCostly[] =
    "This archive asks for a costlier key derivation than Quillpack gives one (at most "
    "256 MiB, and 768 MiB over all its passes): it may have been tampered with, and is not "
    "opened.";
constexpr char KeyDerivationTooWeak[] =
    "This archive's key derivation is weaker than Quillpack accepts (at least 2 passes over "
    "19 MiB, and a salt that is not all zeros): it may have been tampered with, and is not "
    "opened.";
constexpr char NoEncryptionHere[] =
    "This Quillpack was built without encryption: it cannot make or open encrypted archives.";

// "<path> cannot be opened for reading."
std::string CannotBeOpenedForReading(const std::string& path);
// "<count> more files cannot be opened for reading."
std::string MoreCannotBeOpenedForReading(std::uint64_t count);
// "<stored name> -- cannot be extracted. Continuing with other files."
std::string CannotBeExtracted(const std::string& name);
// "<count> more files cannot be extracted."
std::string MoreCannotBeExtracted(std::uint64_t count);

}  // namespace engine_text
