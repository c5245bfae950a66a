// Profile files in the OS/2 profile layout, as bytes in memory.
//
// All numbers little-endian, all offsets absolute, an offset of 0 ends a list.
// Offsets and header words are 32 bits, lengths (the u16 below) 16 bits.
//   header (20):      0xFFFFFFFF, first application, file size, 0, 0
//   application (20): next, first key, 0, u16 name length twice, name offset
//   key (24):         next, 0, u16 name length twice, name offset,
//                     u16 value length twice, value offset
// Name lengths count the terminating NUL. Parsing is pure and bounded so that
// it can be fed any bytes at all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace PmProfile {

struct Key {
    std::string name;
    std::vector<uint8_t> value;
};

struct Application {
    std::string name;
    std::vector<Key> keys; // in file order
};

struct Contents {
    std::vector<Application> applications; // in file order
};

// Fills out and returns true when the bytes are a readable profile. Rejects,
// without reading outside [data, data + size): a bad signature, offsets or
// lengths that overrun, lists that loop, names without a NUL inside their
// length, names and values that together claim more bytes than the file has
// (they would overlap, which no writer does). Of two differing length copies the smaller is used;
// the header's size and last two words are not checked.
bool Parse(const uint8_t* data, std::size_t size, Contents& out);

// The longest value and the longest name (without its NUL) a file can hold.
inline constexpr std::size_t MaxValueSize = 0xFFFF;
inline constexpr std::size_t MaxNameSize = 0xFFFE;

// Every name and value must be within the limits above.
std::vector<uint8_t> Serialize(const Contents& contents);

// The value of application/key, or nullptr. The first match wins.
const std::vector<uint8_t>* FindValue(const Contents& contents, const std::string& application,
                                      const std::string& key);

// Replaces the value of application/key, adding the application or the key at
// the end when missing; everything else stays as it was.
void SetValue(Contents& contents, const std::string& application, const std::string& key,
              const uint8_t* data, std::size_t size);

} // namespace PmProfile
