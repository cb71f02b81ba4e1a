#pragma once

#include <cstddef>
#include <fstream>
#include <string>

// A file written whole in binary mode: created, or truncated at once when it exists.
// Any failure (open, a write, the final flush and close) sticks, so a file that was not
// completely written is never taken for a good one.
class OutputFile {
public:
    // Opens path for writing; false when it cannot be created.
    bool Open(const std::string& path);
    // Appends length bytes; false once anything has failed since Open.
    bool Write(const void* data, std::size_t length);
    // Flushes and closes; false when anything failed since Open, this included.
    bool Close();

private:
    std::ofstream stream;
};
