/*
 * Keeps the user's devices in an owning list and stores it as a compact file: one count byte, then
 * a fixed-size record per device. Saving turns the list into bytes and writes them; loading reads
 * the whole file and passes it to the parser, which checks each record. Entries are looked up by
 * id with a linear search. A failed load leaves the list empty, so earlier entries do not survive
 * it.
 */
#include "document/cdevicelist.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include "document/cwselement.h"

std::string UserDevice::nameText() const
{
    // Stops at the first zero, or at NAME_SIZE if the array holds none.
    return std::string(name.data(), strnlen(name.data(), NAME_SIZE));
}

bool UserDevice::setName(const std::string& text)
{
    // A text that is too long leaves the old name untouched.
    if (text.size() > MAX_NAME_LENGTH)
        return false;
    // Clears what a longer old name would leave behind, since toBytes stores the whole array.
    name.fill('\0');
    std::copy(text.begin(), text.end(), name.begin());
    return true;
}

std::int32_t UserDevice::serviceFlags() const
{
    // Packs the flags into one bit each, provided they are 0 or 1: a DHCP and HTTP server gives 2
    // + 32 = 34.
    return dhcpClient * 1 + dhcpServer * 2 + dnsClient * 4 + dnsServer * 8 + httpClient * 16 + httpServer * 32;
}

int CDeviceList::add(std::unique_ptr<UserDevice> entry)
{
    list.push_back(std::move(entry));
    // The new number of entries, not an index: the first add returns 1.
    return int(list.size());
}

UserDevice* CDeviceList::find(std::int32_t id) const
{
    for (const auto& e : list)
        if (e->id == id)
            return e.get();
    return nullptr;
}

void CDeviceList::update(std::unique_ptr<UserDevice> entry)
{
    UserDevice* old = find(entry->id);
    if (!old) {
        add(std::move(entry));
        return;
    }
    // Only the service flags are taken over. The existing entry keeps its name, kind and reserved
    // value, and the one passed in is destroyed.
    old->dhcpClient = entry->dhcpClient;
    old->dhcpServer = entry->dhcpServer;
    old->dnsClient = entry->dnsClient;
    old->dnsServer = entry->dnsServer;
    old->httpClient = entry->httpClient;
    old->httpServer = entry->httpServer;
}

void CDeviceList::remove(std::int32_t id)
{
    // Removes the first entry with this id; an unknown id changes nothing.
    auto it = std::find_if(list.begin(), list.end(), [id](const auto& e) { return e->id == id; });
    if (it != list.end())
        list.erase(it);
}

std::vector<std::uint8_t> CDeviceList::toBytes() const
{
    std::vector<std::uint8_t> out;
    out.reserve(1 + RECORD_SIZE * list.size());
    out.push_back(std::uint8_t(list.size()));
    for (const auto& e : list) {
        // The order of these fields is the file layout and must match the fields array in
        // fromBytes.
        for (std::int32_t field : {e->id, e->kind, e->reserved, e->dhcpClient, e->dhcpServer, e->dnsClient,
                                   e->dnsServer, e->httpClient, e->httpServer})
            out.push_back(std::uint8_t(field));
        out.insert(out.end(), e->name.begin(), e->name.end());
    }
    return out;
}

bool CDeviceList::fromBytes(const std::vector<std::uint8_t>& bytes)
{
    list.clear();
    if (bytes.empty())
        return false;
    const std::size_t n = bytes[0];
    // Extra bytes after the last record are accepted. A lone zero byte is a valid empty list,
    // while no bytes at all is a failure.
    if (bytes.size() < 1 + n * RECORD_SIZE)
        return false;
    // Records gather here and are swapped in at the end, so a bad record halfway through leaves no
    // partial list.
    std::list<std::unique_ptr<UserDevice>> loaded;
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t* r = bytes.data() + 1 + i * RECORD_SIZE;
        auto e = std::make_unique<UserDevice>();
        std::int32_t* fields[] = {&e->id,        &e->kind,      &e->reserved,   &e->dhcpClient, &e->dhcpServer,
                                  &e->dnsClient, &e->dnsServer, &e->httpClient, &e->httpServer};
        for (std::size_t f = 0; f < std::size(fields); ++f)
            *fields[f] = r[f];
        std::memcpy(e->name.data(), r + std::size(fields), UserDevice::NAME_SIZE);
        // The flags start at position 3, after id, kind and reserved. They come from unsigned
        // bytes, so an upper limit is enough.
        const bool flagsOk = std::all_of(fields + 3, std::end(fields), [](const std::int32_t* f) { return *f <= 1; });
        // A name without a terminating zero rejects the whole file.
        const bool nameOk = std::memchr(e->name.data(), 0, UserDevice::NAME_SIZE) != nullptr;
        if (e->kind < KIND_HOST || e->kind > KIND_CONNECTION || !flagsOk || !nameOk)
            return false;
        loaded.push_back(std::move(e));
    }
    list.swap(loaded);
    return true;
}

std::string CDeviceList::filePath(const std::string& directory)
{
    return directory + "/" + USER_DEVICE_FILE;
}

bool CDeviceList::load(const std::string& directory)
{
    list.clear();
    std::ifstream in(filePath(directory), std::ios::binary);
    if (!in)
        return false;
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return fromBytes(bytes);
}

bool CDeviceList::save(const std::string& directory) const
{
    std::ofstream out(filePath(directory), std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    const std::vector<std::uint8_t> bytes = toBytes();
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}
