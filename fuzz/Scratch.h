// What the fuzz targets share: a private scratch folder for the readers that take a file name, and a class
// registry of their own so that nothing a target does reaches a server this machine has registered.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fuzz {

// The path of `name` in this process's scratch folder, made (private) on first use and removed at exit.
std::string scratchFile(std::string_view name);

// Writes bytes to scratchFile(name) and gives its path.
std::string writeScratch(std::string_view name, std::string_view bytes);

// Points the class registry at an empty file in the scratch folder; once per process.
void isolateRegistry();

inline std::string_view bytesOf(const uint8_t* data, size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

} // namespace fuzz
