// Objects kept in reusable slots (presentation spaces, bitmaps), named by
// handles: a tag in the top four bits, the slot's count of uses in the next
// twelve and its index in the low sixteen, so that a handle whose object is
// gone finds nothing even when its slot holds another object. The counts
// outlive FreeAll, so no handle of an earlier connection finds an object of
// a later one.
#pragma once

#include "os2.h"

#include <cstddef>
#include <cstdint>
#include <vector>

template <typename T>
class PmSlotTable {
  public:
    static constexpr size_t Limit = 0x10000;

    explicit PmSlotTable(LHANDLE tag) : tag_(tag) {}

    // Takes the first free slot and gives its handle, or NULLHANDLE when all
    // are taken. The slot's object is as its last user left it (so that it
    // keeps what it allocated); the caller sets it up.
    LHANDLE Take() {
        size_t index = 0;
        while (index < slots_.size() && slots_[index].used) {
            ++index;
        }
        if (index == slots_.size()) {
            if (index == Limit) {
                return NULLHANDLE;
            }
            slots_.emplace_back();
        }
        Slot& slot = slots_[index];
        slot.used = true;
        ++slot.generation;
        return tag_ | ((slot.generation & 0xFFF) << 16) | static_cast<LHANDLE>(index);
    }

    // The object of a live handle, or nullptr.
    T* Find(LHANDLE handle) {
        if ((handle & 0xF0000000) != tag_ || (handle & 0xFFFF) >= slots_.size()) {
            return nullptr;
        }
        Slot& slot = slots_[handle & 0xFFFF];
        return slot.used && (slot.generation & 0xFFF) == ((handle >> 16) & 0xFFF) ? &slot.object
                                                                                  : nullptr;
    }

    // Frees a live handle's slot; false when the handle finds nothing.
    bool Free(LHANDLE handle) {
        if (!Find(handle)) {
            return false;
        }
        slots_[handle & 0xFFFF].used = false;
        return true;
    }

    void FreeAll() {
        for (Slot& slot : slots_) {
            slot.used = false;
        }
    }

    // Calls f(handle, object) for every slot in use.
    template <typename F>
    void ForEach(F f) {
        for (size_t i = 0; i < slots_.size(); ++i) {
            if (slots_[i].used) {
                f(tag_ | ((slots_[i].generation & 0xFFF) << 16) | static_cast<LHANDLE>(i),
                  slots_[i].object);
            }
        }
    }

  private:
    struct Slot {
        bool used = false;
        uint32_t generation = 0;
        T object{};
    };
    LHANDLE tag_;
    std::vector<Slot> slots_;
};
