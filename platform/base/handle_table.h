// Checked 32-bit handles. A handle packs a type tag (8 bits), a generation
// (8 bits) and a slot (16 bits), so a stale handle or one of another type is
// told apart from a live one and never reaches freed memory.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "pm.h"

namespace pm {

template <typename T>
class HandleTable {
public:
    explicit HandleTable(uint8_t tag) : tag_(tag) {}

    // Stores the object and returns its handle, or 0 when every slot is taken.
    ULONG Add(std::unique_ptr<T> object) {
        std::lock_guard lock(mutex_);
        size_t slot = 0;
        if (!free_.empty()) {
            slot = free_.back();
            free_.pop_back();
        } else {
            if (slots_.size() >= kMaxSlots) return 0;
            slot = slots_.size();
            slots_.emplace_back();
        }
        Slot& s = slots_[slot];
        s.object = std::move(object);
        return Encode(slot, s.generation);
    }

    // The object behind a live handle of this table, else null.
    T* Get(ULONG handle) const {
        std::lock_guard lock(mutex_);
        const Slot* s = Find(handle);
        return s ? s->object.get() : nullptr;
    }

    // Takes the object out; the handle turns stale at once.
    std::unique_ptr<T> Remove(ULONG handle) {
        std::lock_guard lock(mutex_);
        Slot* s = const_cast<Slot*>(Find(handle));
        if (!s) return nullptr;
        std::unique_ptr<T> object = std::move(s->object);
        s->generation = static_cast<uint8_t>(s->generation + 1);
        free_.push_back(static_cast<size_t>(s - slots_.data()));
        return object;
    }

    // Calls f(handle, object) for every live object.
    template <typename F>
    void ForEach(F&& f) const {
        std::lock_guard lock(mutex_);
        for (size_t i = 0; i < slots_.size(); ++i)
            if (slots_[i].object) f(Encode(i, slots_[i].generation), slots_[i].object.get());
    }

private:
    static constexpr size_t kMaxSlots = 0xFFFF;  // slot 0xFFFF is never used
    struct Slot {
        std::unique_ptr<T> object;
        uint8_t generation = 1;
    };

    ULONG Encode(size_t slot, uint8_t generation) const {
        // slot + 1 keeps every handle clear of the small reserved values (HWND_DESKTOP ...)
        return (ULONG(tag_) << 24) | (ULONG(generation) << 16) | ULONG(slot + 1);
    }
    const Slot* Find(ULONG handle) const {
        if ((handle >> 24) != tag_) return nullptr;
        size_t slot = (handle & 0xFFFF);
        if (slot == 0 || slot > slots_.size()) return nullptr;
        const Slot& s = slots_[slot - 1];
        if (!s.object || s.generation != uint8_t(handle >> 16)) return nullptr;
        return &s;
    }

    uint8_t tag_;
    mutable std::mutex mutex_;
    std::vector<Slot> slots_;
    std::vector<size_t> free_;
};

// Type tags, one per handle kind, so a handle of one kind never passes for another.
enum HandleTag : uint8_t {
    kTagAnchor = 0x11,
    kTagQueue = 0x12,
    kTagWindow = 0x13,
    kTagDc = 0x21,
    kTagPs = 0x22,
    kTagBitmap = 0x23,
    kTagProfile = 0x31,
    kTagHelp = 0x41,
};

}  // namespace pm
