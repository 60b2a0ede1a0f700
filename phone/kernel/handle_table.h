// A table of live objects under handles that are given out in increasing steps of four
// and never used twice (windows, GDI objects), looked up in constant time: one flat array
// of slots, a handle's first choice the slot its value names (handle / 4, wrapped), taken
// slots passed over to the next. Consecutive handles fill consecutive slots, so a look-up
// (one for nearly every platform call) is mostly one probe. The array stays at least
// twice as large as what lives in it and no larger than needed for that, whatever number
// of handles was given out before. Entries are pointers: an object stays where it is
// while the table changes.
#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace phone {

template <class Key, class Pointer>
class HandleTable {
public:
    using Entry = std::pair<Key, Pointer>;  // a key of 0 marks a free slot

    // The object under h; null when there is none.
    auto *find(Key h) const {
        const Pointer *p = pointer(h);
        return p ? p->get() : nullptr;
    }
    const Pointer *pointer(Key h) const {
        if (h == 0 || slots_.empty()) return nullptr;
        for (std::size_t i = first_choice(h);; i = next(i)) {
            if (slots_[i].first == h) return &slots_[i].second;
            if (slots_[i].first == 0) return nullptr;
        }
    }
    // h is not in the table and is not 0.
    void add(Key h, Pointer object) {
        if (2 * (size_ + 1) > slots_.size()) resize(std::max<std::size_t>(16, 4 * (size_ + 1)));
        place(Entry{h, std::move(object)});
        ++size_;
    }
    void erase(Key h) {
        if (!pointer(h)) return;
        std::size_t hole = first_choice(h);
        while (slots_[hole].first != h) hole = next(hole);
        // Entries after the hole that would be passed over by a look-up move back into it.
        for (std::size_t i = next(hole); slots_[i].first != 0; i = next(i)) {
            std::size_t want = first_choice(slots_[i].first);
            bool between = hole <= i ? (hole < want && want <= i) : (hole < want || want <= i);
            if (between) continue;
            slots_[hole] = std::move(slots_[i]);
            hole = i;
        }
        slots_[hole] = Entry{};
        --size_;
        if (slots_.size() > 16 && 8 * size_ < slots_.size()) resize(std::max<std::size_t>(16, 4 * size_));
    }
    std::size_t size() const { return size_; }

    // The entries in handle order (for the rare walks over everything).
    std::vector<const Entry *> in_order() const {
        std::vector<const Entry *> out;
        out.reserve(size_);
        for (const Entry &e : slots_)
            if (e.first != 0) out.push_back(&e);
        std::sort(out.begin(), out.end(), [](const Entry *a, const Entry *b) { return a->first < b->first; });
        return out;
    }

private:
    std::size_t first_choice(Key h) const { return static_cast<std::size_t>(h >> 2) & (slots_.size() - 1); }
    std::size_t next(std::size_t i) const { return (i + 1) & (slots_.size() - 1); }
    void place(Entry e) {
        std::size_t i = first_choice(e.first);
        while (slots_[i].first != 0) i = next(i);
        slots_[i] = std::move(e);
    }
    void resize(std::size_t at_least) {
        std::size_t n = 16;
        while (n < at_least) n *= 2;
        std::vector<Entry> old(n);
        old.swap(slots_);
        for (Entry &e : old)
            if (e.first != 0) place(std::move(e));
    }

    std::vector<Entry> slots_;  // a power of two in size
    std::size_t size_ = 0;
};

}  // namespace phone
