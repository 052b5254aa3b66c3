#pragma once

// A hash map for the many small look-ups of welding and stitching (edges,
// cells, places):
// open addressing over one array of slots, the entries kept apart in the
// order they were made, so that filling it costs no allocation per entry
// and walking it gives the same order for the same insertions, whatever
// the capacity.
//
// Threads: a plain value; one thread at a time.
//
//     FlatMap<uint64_t, int, KeyHash> runs;
//     runs.Reserve(count);
//     ++runs[key];
//     if (int const *n = runs.Find(other)) ...
//     for (auto const &entry : runs) ... entry.first, entry.second

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace ruk
{

// Fibonacci hashing: the high bits of the product depend on every bit of
// the key, and FlatMap takes its slot from the high bits.
struct KeyHash
{
    uint64_t operator()(uint64_t key) const { return key * 0x9E3779B97F4A7C15ull; }
};

// `Hash` must spread the keys over the high bits of its result. Pointers
// to values stay valid until the next insertion.
template <typename Key, typename Value, typename Hash> class FlatMap
{
public:
    using Entry = std::pair<Key, Value>;

    // Room for `count` entries before the slots grow.
    void Reserve(size_t count)
    {
        m_entries.reserve(count);
        if (count * 2 > m_slots.size())
            Grow(count * 2);
    }

    // Empties the map, keeping its room.
    void Clear()
    {
        m_entries.clear();
        std::fill(m_slots.begin(), m_slots.end(), EMPTY);
    }

    size_t Size() const { return m_entries.size(); }

    Value *Find(Key const &key) { return const_cast<Value *>(std::as_const(*this).Find(key)); }

    Value const *Find(Key const &key) const
    {
        if (m_slots.empty())
            return nullptr;
        for (size_t s = Slot(key);; s = (s + 1) & m_mask)
        {
            int32_t const e = m_slots[s];
            if (e == EMPTY)
                return nullptr;
            if (m_entries[e].first == key)
                return &m_entries[e].second;
        }
    }

    // The value of `key`, made as `fresh` when there is none; the flag
    // tells whether it was made.
    std::pair<Value *, bool> Insert(Key const &key, Value const &fresh)
    {
        if ((m_entries.size() + 1) * 2 > m_slots.size())
            Grow(std::max<size_t>(m_slots.size() * 2, 16));
        size_t s = Slot(key);
        for (;; s = (s + 1) & m_mask)
        {
            int32_t const e = m_slots[s];
            if (e == EMPTY)
                break;
            if (m_entries[e].first == key)
                return { &m_entries[e].second, false };
        }
        m_slots[s] = (int32_t)m_entries.size();
        m_entries.emplace_back(key, fresh);
        return { &m_entries.back().second, true };
    }

    Value &operator[](Key const &key) { return *Insert(key, Value()).first; }

    Entry *begin() { return m_entries.data(); }
    Entry *end() { return m_entries.data() + m_entries.size(); }
    Entry const *begin() const { return m_entries.data(); }
    Entry const *end() const { return m_entries.data() + m_entries.size(); }

private:
    static constexpr int32_t EMPTY = -1;

    size_t Slot(Key const &key) const { return (size_t)(Hash()(key) >> m_shift); }

    // Slots for at least `wanted`, a power of two; the entries are placed
    // again.
    void Grow(size_t wanted)
    {
        size_t size = 16;
        int bits = 4;
        while (size < wanted)
            size *= 2, ++bits;
        m_slots.assign(size, EMPTY);
        m_mask = size - 1;
        m_shift = 64 - bits;
        for (size_t e = 0; e < m_entries.size(); ++e)
        {
            size_t s = Slot(m_entries[e].first);
            while (m_slots[s] != EMPTY)
                s = (s + 1) & m_mask;
            m_slots[s] = (int32_t)e;
        }
    }

    std::vector<int32_t> m_slots; // index of an entry, or EMPTY
    std::vector<Entry> m_entries;
    size_t m_mask = 0;
    int m_shift = 64;
};

} // namespace ruk
