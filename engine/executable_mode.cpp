#include "engine/executable_mode.h"

#ifdef _WIN32

bool OutputExists(const std::string&)
{
    return false;
}

bool MakeExecutable(const std::string&, bool)
{
    return true;
}

#else

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

namespace {

constexpr mode_t PermissionBits = S_IRWXU | S_IRWXG | S_IRWXO;
constexpr mode_t ReadBits = S_IRUSR | S_IRGRP | S_IROTH;
constexpr char UmaskField[] = "Umask:";

// The process's file creation mask, read without changing it: umask() can only set it,
// and setting it even for a moment would reach files that other threads create.
bool CurrentUmask(mode_t& mask)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.compare(0, sizeof UmaskField - 1, UmaskField) != 0)
            continue;
        char* end = nullptr;
        const unsigned long value = std::strtoul(line.c_str() + sizeof UmaskField - 1, &end, 8);
        if (end == line.c_str() + sizeof UmaskField - 1 || value > PermissionBits)
            return false;
        mask = static_cast<mode_t>(value);
        return true;
    }
    return false;
}

// The mode plus an execute bit for each read bit it has.
mode_t WithExecuteForRead(mode_t mode)
{
    return mode | ((mode & ReadBits) >> 2);
}

}  // namespace

bool OutputExists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

bool MakeExecutable(const std::string& path, bool replaced)
{
    struct stat info;
    if (stat(path.c_str(), &info) != 0)
        return false;
    if (!S_ISREG(info.st_mode))
        return true;
    const mode_t mode = info.st_mode & 07777;
    mode_t mask = 0;
    // Without the mask, the read bits of a new file (0666 masked by the umask) stand in
    // for it: the same result for every mask that treats a class's read and execute alike.
    const mode_t wanted =
        !replaced && CurrentUmask(mask) ? (PermissionBits & ~mask) : WithExecuteForRead(mode);
    return wanted == mode || chmod(path.c_str(), wanted) == 0;
}

#endif
