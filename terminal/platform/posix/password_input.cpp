// SPDX-License-Identifier: MIT
#include "terminal/platform/password_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "engine/platform/posix/write_all.h"
#include "terminal/platform/posix/hidden_input.h"
#include "terminal/platform/posix/stop_signal_wait.h"

namespace terminal::platform {
namespace {

// Ends a read without a password: nothing of what was read is kept.
PasswordRead Dropped(seal::LockedText& line, PasswordRead read)
{
    line.Keep(0);
    return read;
}

// Reads up to the first line feed, and at most PasswordLimit bytes of the line and its
// "\r\n", straight into line's locked memory. The line feed and a carriage return before
// it are dropped. A stopping signal ends the read, also where input never stops coming.
// What was read past the line, and everything when the read fails, is zeroed.
PasswordRead ReadFirstLine(int descriptor, seal::LockedText& line, std::string& error)
{
    line.Keep(0);
    if (line.Capacity() < PasswordRoom) {
        error = std::strerror(ENOMEM);
        return PasswordRead::Failed;
    }
    char* const taken = line.Data();
    std::size_t filled = 0;
    for (;;) {
        if (filled == PasswordRoom)
            return Dropped(line, PasswordRead::TooLong);
        if (!WaitReadableUnlessStopped(descriptor))
            return Dropped(line, PasswordRead::Interrupted);
        const ssize_t got = read(descriptor, taken + filled, PasswordRoom - filled);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            error = std::strerror(errno);
            return Dropped(line, PasswordRead::Failed);
        }
        if (got == 0 && filled == 0)
            return Dropped(line, PasswordRead::EndOfInput);
        if (got == 0)
            break;
        const void* end = std::memchr(taken + filled, '\n', static_cast<std::size_t>(got));
        if (end) {
            filled = static_cast<std::size_t>(static_cast<const char*>(end) - taken);
            break;
        }
        filled += static_cast<std::size_t>(got);
    }
    if (filled > 0 && taken[filled - 1] == '\r')
        --filled;
    if (filled > PasswordLimit)
        return Dropped(line, PasswordRead::TooLong);
    line.Keep(filled);
    return PasswordRead::Read;
}

class Descriptor {
public:
    explicit Descriptor(int value) : value(value) {}
    ~Descriptor()
    {
        if (value >= 0)
            close(value);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return value; }

private:
    int value;
};

}  // namespace

PasswordRead ReadPasswordFile(const std::string& path, seal::LockedText& password,
                              std::string& error)
{
    // An empty file or input is an empty password, which the rule refuses by name.
    const auto emptyIsEmpty = [](PasswordRead read) {
        return read == PasswordRead::EndOfInput ? PasswordRead::Read : read;
    };
    if (path == "-")
        return emptyIsEmpty(ReadFirstLine(STDIN_FILENO, password, error));
    Descriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    if (file.Get() < 0) {
        error = std::strerror(errno);
        return PasswordRead::Failed;
    }
    return emptyIsEmpty(ReadFirstLine(file.Get(), password, error));
}

std::string PasswordFileReadableByOthers(const std::string& path)
{
    struct stat status;
    if (path == "-" || stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode) ||
        (status.st_mode & (S_IRGRP | S_IROTH)) == 0)
        return std::string();
    char bits[8];
    std::snprintf(bits, sizeof bits, "%04o", static_cast<unsigned>(status.st_mode & 07777));
    return bits;
}

PasswordRead AskPassword(const std::string& prompt, seal::LockedText& password,
                         std::string& error)
{
    Descriptor terminal(open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY));
    if (terminal.Get() < 0 || isatty(terminal.Get()) != 1)
        return PasswordRead::NoTerminal;
    if (!WriteAll(terminal.Get(), prompt.data(), prompt.size())) {
        error = std::strerror(errno);
        return PasswordRead::Failed;
    }
    const HiddenInput hidden(terminal.Get(), prompt);
    return ReadFirstLine(terminal.Get(), password, error);
}

}  // namespace terminal::platform
