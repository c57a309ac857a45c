/*
 * Reads and writes whole configuration files as raw bytes, reporting failure through the return
 * value.
 */
#include "services/c_messagecodec.h"

#include <fstream>
#include <iterator>

bool readConfigFile(const std::string& fileName, std::vector<std::uint8_t>& out)
{
    std::ifstream in(fileName, std::ios::binary);
    if (!in)
        return false;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // A failed tellg gives -1; checking the size before resize keeps an oversized file from being
    // allocated.
    if (size < 0 || std::size_t(size) > CONFIG_FILE_LIMIT)
        return false;
    in.seekg(0, std::ios::beg);
    out.resize(std::size_t(size));
    // An empty file succeeds with an empty vector.
    if (size > 0 && !in.read(reinterpret_cast<char*>(out.data()), size))
        return false;
    return true;
}

bool writeConfigFile(const std::string& fileName, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // Flushing here lets a late write error reach the caller.
    return bool(out.flush());
}
