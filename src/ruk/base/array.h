#pragma once

// The engine's growable array, checked on every index.
//
// Threads: an array has no lock; one thread at a time per array (or
// readers only).
//
//   Array<int> ids;
//   ids.Push(3);
//   for (int id : ids) ...;
//   ids.Remove(0);

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>
#include <utility>

#include "ruk/base/assert.h"

namespace ruk
{

// The engine's growable array. Every index and size is checked; storage
// grows by about 13/8 and never shrinks. Elements [0, m_count) are live
// objects, the rest of the storage is raw memory. Copies and moves go
// through the standard algorithms, which move plain elements (characters,
// vertices, indices) as whole blocks.
template <typename T> class Array
{
public:
    Array() = default;

    Array(Array const &other)
    {
        // Never false; it tells the optimiser the count cannot be negative
        // (it otherwise warns about a copy of billions of bytes).
        ASSERT(other.m_count >= 0);
        Reserve(other.m_count);
        std::uninitialized_copy(other.begin(), other.end(), m_data);
        m_count = other.m_count;
    }

    Array(Array &&other) noexcept
        : m_data(other.m_data), m_count(other.m_count), m_reserved(other.m_reserved)
    {
        other.m_data = nullptr;
        other.m_count = other.m_reserved = 0;
    }

    Array &operator=(Array const &other)
    {
        if (this != &other)
        {
            Array copy(other);
            Swap(copy);
        }
        return *this;
    }

    Array &operator=(Array &&other) noexcept
    {
        Swap(other);
        return *this;
    }

    ~Array()
    {
        Clear();
        ::operator delete(m_data);
    }

    T &operator[](int n)
    {
        ASSERT(n >= 0);
        ASSERT((unsigned)n < (unsigned)m_count || (!n && !m_count));
        return m_data ? m_data[n] : *EmptySlot();
    }

    T const &operator[](int n) const
    {
        ASSERT(n >= 0);
        ASSERT(n < m_count || (!n && !m_count));
        return m_data ? m_data[n] : *EmptySlot();
    }

    T &Last()
    {
        ASSERT(m_count > 0);
        return m_data[m_count - 1];
    }

    T const &Last() const
    {
        ASSERT(m_count > 0);
        return m_data[m_count - 1];
    }

    int Count() const { return m_count; }
    int Reserved() const { return m_reserved; }

    void Push(T const &x)
    {
        if (m_count >= m_reserved)
        {
            // x may live in this array: copy it before the storage moves.
            T copy(x);
            Grow();
            new (&m_data[m_count]) T(std::move(copy));
        }
        else
        {
            new (&m_data[m_count]) T(x);
        }
        ++m_count;
    }

    T Pop()
    {
        ASSERT(m_count > 0);
        T ret(std::move(m_data[m_count - 1]));
        Remove(m_count - 1, 1);
        return ret;
    }

    void Remove(int pos, int todelete = 1)
    {
        ASSERT(pos >= 0);
        ASSERT(todelete >= 0);
        // pos + todelete could overflow and pass; m_count - pos cannot, once
        // pos is known to lie within the array. Written this way, the
        // optimiser also sees that the moved range is never negative.
        ASSERT(pos <= m_count && todelete <= m_count - pos, "pos + todelete <= m_count");
        std::move(m_data + pos + todelete, m_data + m_count, m_data + pos);
        std::destroy(m_data + m_count - todelete, m_data + m_count);
        m_count -= todelete;
    }

    void Resize(int count, T const &fill = T())
    {
        ASSERT(count > 0);
        Reserve(count);
        for (int i = m_count; i < count; ++i)
            new (&m_data[i]) T(fill);
        for (int i = count; i < m_count; ++i)
            m_data[i].~T();
        m_count = count;
    }

    void Reserve(int count)
    {
        if (count <= m_reserved)
            return;
        T *data = static_cast<T *>(::operator new(sizeof(T) * (size_t)count));
        std::uninitialized_move(m_data, m_data + m_count, data);
        std::destroy(m_data, m_data + m_count);
        ::operator delete(m_data);
        m_data = data;
        m_reserved = count;
    }

    // Destroys every element; the storage stays reserved.
    void Clear()
    {
        std::destroy(m_data, m_data + m_count);
        m_count = 0;
    }

    T *Data() { return m_data; }
    T const *Data() const { return m_data; }

    T *begin() { return m_data; }
    T *end() { return m_data + m_count; }
    T const *begin() const { return m_data; }
    T const *end() const { return m_data + m_count; }

protected:
    void Grow() { Reserve(m_count * 13 / 8 + 8); }

    // What element 0 of a never-allocated array refers to: storage whose
    // address may be taken (an empty buffer), never an element to read.
    // Binding a reference through a null pointer would be undefined.
    static T *EmptySlot()
    {
        alignas(T) static unsigned char slot[sizeof(T)];
        return reinterpret_cast<T *>(slot);
    }

    void Swap(Array &other) noexcept
    {
        std::swap(m_data, other.m_data);
        std::swap(m_count, other.m_count);
        std::swap(m_reserved, other.m_reserved);
    }

    T *m_data = nullptr;
    int m_count = 0;
    int m_reserved = 0;
};

} // namespace ruk
