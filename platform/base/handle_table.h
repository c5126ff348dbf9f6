// Checked 32-bit handles. A handle packs a type tag (4 bits), a slot (12
// bits) and the slot's generation (16 bits). A slot whose generations are
// used up is retired, never handed out again, so a stale handle can never
// name a later object, however many come and go. Lookups share ownership:
// an object removed while a caller still uses it lives until that caller
// lets go.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "pm.h"

namespace pm {

// Type tags, one per handle kind, so a handle of one kind never passes for another.
enum class HandleTag : uint8_t {
    Anchor = 1,
    Queue,
    Window,
    Dc,
    Ps,
    Bitmap,
    Profile,
};

template <typename T>
class HandleTable {
public:
    explicit HandleTable(HandleTag tag) : tag_(ULONG(tag)) {}

    // Stores the object and returns its handle, or 0 when every slot is taken.
    ULONG Add(std::shared_ptr<T> object) {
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
    std::shared_ptr<T> Get(ULONG handle) const {
        std::lock_guard lock(mutex_);
        const Slot* s = Find(handle);
        return s ? s->object : nullptr;
    }

    // Calls f(object) under the table's lock, for a live handle, and says
    // whether there was one: a share of the object costs more than a short
    // change to it. f must not use the table.
    template <typename F>
    bool With(ULONG handle, F&& f) const {
        std::lock_guard lock(mutex_);
        const Slot* s = Find(handle);
        if (!s) return false;
        f(*s->object);
        return true;
    }

    // Takes the object out; the handle turns stale at once.
    std::shared_ptr<T> Remove(ULONG handle) {
        std::lock_guard lock(mutex_);
        Slot* s = const_cast<Slot*>(Find(handle));
        if (!s) return nullptr;
        std::shared_ptr<T> object = std::move(s->object);
        s->object = nullptr;
        if (s->generation < kLastGeneration) {
            ++s->generation;
            free_.push_back(size_t(s - slots_.data()));
        }
        return object;
    }

    // Calls f(handle, object) for every live object, outside the table's
    // lock (f may add and remove), on the objects live when it began.
    template <typename F>
    void ForEach(F&& f) const {
        std::vector<std::pair<ULONG, std::shared_ptr<T>>> live;
        {
            std::lock_guard lock(mutex_);
            for (size_t i = 0; i < slots_.size(); ++i)
                if (slots_[i].object) live.emplace_back(Encode(i, slots_[i].generation), slots_[i].object);
        }
        for (auto& [handle, object] : live) f(handle, object.get());
    }

private:
    static constexpr size_t kMaxSlots = 0xFFF;  // encoded as slot + 1, clear of 0
    static constexpr uint16_t kLastGeneration = 0xFFFF;
    struct Slot {
        std::shared_ptr<T> object;
        uint16_t generation = 0;
    };

    ULONG Encode(size_t slot, uint16_t generation) const {
        // The tag in the top bits keeps every handle clear of the small
        // reserved values (HWND_DESKTOP ...) and of the all-ones error values.
        return (tag_ << 28) | (ULONG(slot + 1) << 16) | generation;
    }
    const Slot* Find(ULONG handle) const {
        if ((handle >> 28) != tag_) return nullptr;
        const size_t slot = (handle >> 16) & 0xFFF;
        if (slot == 0 || slot > slots_.size()) return nullptr;
        const Slot& s = slots_[slot - 1];
        if (!s.object || s.generation != uint16_t(handle)) return nullptr;
        return &s;
    }

    ULONG tag_;
    mutable std::mutex mutex_;
    std::vector<Slot> slots_;
    std::vector<size_t> free_;
};

}  // namespace pm
