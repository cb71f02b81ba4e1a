// SPDX-License-Identifier: MIT
#include "terminal/platform/password_input.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/platform/posix/write_all.h"

namespace terminal::platform {
namespace {

// Reads up to the first line feed. The line feed and a carriage return before it are
// dropped.
PasswordRead ReadFirstLine(int descriptor, std::string& line, std::string& error)
{
    line.clear();
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(descriptor, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                return PasswordRead::Interrupted;
            error = std::strerror(errno);
            return PasswordRead::Failed;
        }
        const char* end = static_cast<const char*>(std::memchr(buffer, '\n', got));
        line.append(buffer, end ? end - buffer : got);
        if (end) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            return PasswordRead::Read;
        }
        if (got == 0)
            return PasswordRead::Read;
    }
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

// Turns echo off on the terminal for its life.
class EchoOff {
public:
    explicit EchoOff(int terminal) : terminal(terminal)
    {
        if (tcgetattr(terminal, &saved) != 0)
            return;
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        quiet.c_lflag |= ECHONL;
        restore = tcsetattr(terminal, TCSAFLUSH, &quiet) == 0;
    }
    ~EchoOff()
    {
        if (restore)
            tcsetattr(terminal, TCSAFLUSH, &saved);
    }
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;

private:
    int terminal;
    termios saved{};
    bool restore = false;
};

}  // namespace

PasswordRead ReadPasswordFile(const std::string& path, std::string& password, std::string& error)
{
    if (path == "-")
        return ReadFirstLine(STDIN_FILENO, password, error);
    Descriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    if (file.Get() < 0) {
        error = std::strerror(errno);
        return PasswordRead::Failed;
    }
    return ReadFirstLine(file.Get(), password, error);
}

PasswordRead AskPassword(const std::string& prompt, std::string& password, std::string& error)
{
    Descriptor terminal(open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY));
    if (terminal.Get() < 0 || isatty(terminal.Get()) != 1)
        return PasswordRead::NoTerminal;
    if (!WriteAll(terminal.Get(), prompt.data(), prompt.size())) {
        error = std::strerror(errno);
        return PasswordRead::Failed;
    }
    const EchoOff echoOff(terminal.Get());
    return ReadFirstLine(terminal.Get(), password, error);
}

}  // namespace terminal::platform
