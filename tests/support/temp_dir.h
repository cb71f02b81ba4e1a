// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>

// A fresh folder under the system's temporary folder, only for its owner where the
// system keeps permission bits, removed with everything in it.
class TempDir {
public:
    TempDir()
    {
        const std::filesystem::path base = std::filesystem::temp_directory_path();
        std::random_device seed;
        std::mt19937_64 random(seed());
        for (int attempt = 0; attempt < 100 && root.empty(); ++attempt) {
            const std::filesystem::path candidate = base / ("quillpack-" + std::to_string(random()));
            // create_directory is false where something is already there.
            if (std::filesystem::create_directory(candidate))
                root = candidate;
        }
        if (root.empty())
            throw std::runtime_error("cannot create a temporary folder");
        std::filesystem::permissions(root, std::filesystem::perms::owner_all);
    }
    ~TempDir()
    {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return root; }
    // The path of name (UTF-8) inside the folder, in UTF-8 with '/' between the parts,
    // as the engine takes paths on every system.
    std::string operator/(const std::string& name) const
    {
        return (root / std::filesystem::u8path(name)).generic_u8string();
    }

private:
    std::filesystem::path root;
};

inline void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(std::filesystem::u8path(path), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush())
        throw std::runtime_error("cannot write " + path);
}

inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(std::filesystem::u8path(path), std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
