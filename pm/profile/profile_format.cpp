// Parsing and writing profile bytes.
#include "profile_format.h"

#include <algorithm>
#include <cstring>

namespace PmProfile {

namespace {

constexpr uint32_t Signature = 0xFFFFFFFFu;
constexpr std::size_t HeaderSize = 20;
constexpr std::size_t ApplicationSize = 20;
constexpr std::size_t KeySize = 24;

class Reader {
  public:
    Reader(const uint8_t* data, std::size_t size)
        : data_(data), size_(size), visited_(size), unclaimed_(size) {}

    // A whole span lies inside the file; computed in 64 bits so that no sum wraps.
    bool Fits(uint64_t offset, uint64_t length) const {
        return offset <= size_ && length <= size_ - offset;
    }

    uint32_t Half(std::size_t offset) const {
        return uint32_t(data_[offset]) | uint32_t(data_[offset + 1]) << 8;
    }

    uint32_t Word(std::size_t offset) const { return Half(offset) | Half(offset + 2) << 16; }

    // A record of recordSize bytes at offset, seen for the first time; a second
    // visit means a list loops (or two lists share records).
    bool Record(uint32_t offset, std::size_t recordSize) {
        if (!Fits(offset, recordSize) || visited_[offset])
            return false;
        visited_[offset] = true;
        return true;
    }

    // The bytes whose two length copies sit at lengthAt, their offset after them.
    // Names and values of a real file do not overlap, so together they fit in
    // the file; claiming more would let a small file with many keys pointing
    // at the same bytes expand into gigabytes.
    bool Span(std::size_t lengthAt, const uint8_t*& start, uint32_t& length) {
        length = std::min(Half(lengthAt), Half(lengthAt + 2));
        uint32_t offset = Word(lengthAt + 4);
        if (!Fits(offset, length) || length > unclaimed_)
            return false;
        unclaimed_ -= length;
        start = data_ + offset;
        return true;
    }

    bool Name(std::size_t lengthAt, std::string& out) {
        const uint8_t* start;
        uint32_t length;
        if (!Span(lengthAt, start, length))
            return false;
        const void* end = std::memchr(start, '\0', length);
        if (end == nullptr)
            return false;
        out.assign(reinterpret_cast<const char*>(start), static_cast<const char*>(end));
        return true;
    }

    bool Value(std::size_t lengthAt, std::vector<uint8_t>& out) {
        const uint8_t* start;
        uint32_t length;
        if (!Span(lengthAt, start, length))
            return false;
        out.assign(start, start + length);
        return true;
    }

  private:
    const uint8_t* data_;
    std::size_t size_;
    std::vector<bool> visited_;
    std::size_t unclaimed_;
};

void PutHalf(std::vector<uint8_t>& out, std::size_t at, std::size_t half) {
    out[at] = uint8_t(half);
    out[at + 1] = uint8_t(half >> 8);
}

void PutWord(std::vector<uint8_t>& out, std::size_t at, std::size_t word) {
    PutHalf(out, at, word & 0xFFFF);
    PutHalf(out, at + 2, word >> 16);
}

// Both length copies, then the offset of the bytes, which are placed at `at`.
void PutSpan(std::vector<uint8_t>& out, std::size_t lengthAt, std::size_t& at, const void* bytes,
             std::size_t size) {
    PutHalf(out, lengthAt, size);
    PutHalf(out, lengthAt + 2, size);
    PutWord(out, lengthAt + 4, at);
    if (size != 0)
        std::memcpy(out.data() + at, bytes, size);
    at += size;
}

} // namespace

namespace {

bool ParseInto(const uint8_t* data, std::size_t size, Contents& out) {
    if (size < HeaderSize)
        return false;
    Reader reader(data, size);
    if (reader.Word(0) != Signature)
        return false;
    for (uint32_t at = reader.Word(4); at != 0; at = reader.Word(at)) {
        if (!reader.Record(at, ApplicationSize))
            return false;
        Application application;
        if (!reader.Name(at + 12, application.name))
            return false;
        for (uint32_t keyAt = reader.Word(at + 4); keyAt != 0; keyAt = reader.Word(keyAt)) {
            if (!reader.Record(keyAt, KeySize))
                return false;
            Key key;
            if (!reader.Name(keyAt + 8, key.name) || !reader.Value(keyAt + 16, key.value))
                return false;
            application.keys.push_back(std::move(key));
        }
        out.applications.push_back(std::move(application));
    }
    return true;
}

} // namespace

bool Parse(const uint8_t* data, std::size_t size, Contents& out) {
    out.applications.clear();
    bool parsed = ParseInto(data, size, out);
    if (!parsed)
        out.applications.clear();
    return parsed;
}

std::vector<uint8_t> Serialize(const Contents& contents) {
    std::size_t total = HeaderSize;
    for (const Application& application : contents.applications) {
        total += ApplicationSize + application.name.size() + 1;
        for (const Key& key : application.keys)
            total += KeySize + key.name.size() + 1 + key.value.size();
    }
    std::vector<uint8_t> out(total);
    PutWord(out, 0, Signature);
    PutWord(out, 8, total);

    // Each application record is followed by its name and then its keys; each
    // key record by its name and its value. Every record links to the next.
    std::size_t link = 4;
    std::size_t at = HeaderSize;
    for (const Application& application : contents.applications) {
        std::size_t record = at;
        PutWord(out, link, record);
        link = record;
        at += ApplicationSize;
        PutSpan(out, record + 12, at, application.name.c_str(), application.name.size() + 1);
        std::size_t keyLink = record + 4;
        for (const Key& key : application.keys) {
            std::size_t keyRecord = at;
            PutWord(out, keyLink, keyRecord);
            keyLink = keyRecord;
            at += KeySize;
            PutSpan(out, keyRecord + 8, at, key.name.c_str(), key.name.size() + 1);
            PutSpan(out, keyRecord + 16, at, key.value.data(), key.value.size());
        }
    }
    return out;
}

const std::vector<uint8_t>* FindValue(const Contents& contents, const std::string& application,
                                      const std::string& key) {
    for (const Application& a : contents.applications) {
        if (a.name != application)
            continue;
        for (const Key& k : a.keys) {
            if (k.name == key)
                return &k.value;
        }
    }
    return nullptr;
}

void SetValue(Contents& contents, const std::string& application, const std::string& key,
              const uint8_t* data, std::size_t size) {
    for (Application& a : contents.applications) {
        if (a.name != application)
            continue;
        for (Key& k : a.keys) {
            if (k.name == key) {
                k.value.assign(data, data + size);
                return;
            }
        }
    }
    auto found = std::find_if(contents.applications.begin(), contents.applications.end(),
                              [&](const Application& a) { return a.name == application; });
    if (found == contents.applications.end()) {
        contents.applications.push_back(Application{application, {}});
        found = contents.applications.end() - 1;
    }
    found->keys.push_back(Key{key, std::vector<uint8_t>(data, data + size)});
}

} // namespace PmProfile
