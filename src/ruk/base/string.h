#pragma once

// The engine's text type: an Array of char that always ends in a NUL.
//
// Threads: as for Array: one thread at a time per string.
//
//   String name = String::Printf("%s/%d.png", dir, n);
//   name += ".bak";
//   fopen(name.C(), "rb");

#include <cstdarg>
#include <cstring>

#include "ruk/base/array.h"

namespace ruk
{

// Text as an Array of char that always ends in a NUL; the terminator is
// part of m_count, so Count() is the number of visible characters.
class String : protected Array<char>
{
public:
    String() { Array<char>::Push('\0'); }

    String(char const *str)
    {
        ASSERT(str);
        Assign(str, (int)strlen(str));
    }

    String(char const *str, int count)
    {
        ASSERT(str);
        Assign(str, count);
    }

    char &operator[](int n)
    {
        ASSERT(n >= 0);
        ASSERT((unsigned)n <= (unsigned)Count());
        return m_data[n];
    }

    char const &operator[](int n) const
    {
        ASSERT(n >= 0);
        ASSERT(n <= Count());
        return m_data[n];
    }

    char const *C() const { return &(*this)[0]; }

    using Array<char>::Reserve;

    int Count() const { return m_count - 1; }

    char &Last()
    {
        ASSERT(Count() > 0);
        return m_data[Count() - 1];
    }

    char const &Last() const
    {
        ASSERT(Count() > 0);
        return m_data[Count() - 1];
    }

    void Resize(int count)
    {
        ASSERT(count >= 0);
        Array<char>::Resize(count + 1, '\0');
        m_data[count] = '\0';
    }

    String &operator+=(String const &other)
    {
        int old_count = m_count;
        int other_count = other.Count();
        Resize(Count() + other_count);
        memcpy(&m_data[old_count - 1], other.m_data, (size_t)other_count);
        return *this;
    }

    String &operator+=(char c)
    {
        // The terminator's slot takes the character, then a new NUL follows.
        Array<char>::Last() = c;
        Array<char>::Push('\0');
        return *this;
    }

    String operator+(String const &other) const
    {
        String ret(*this);
        return ret += other;
    }

    String operator+(char c) const
    {
        String ret(*this);
        return ret += c;
    }

    bool operator==(String const &other) const
    {
        return m_count == other.m_count && memcmp(m_data, other.m_data, (size_t)Count()) == 0;
    }

    bool operator==(char const *text) const
    {
        return text && (int)strlen(text) + 1 == m_count &&
               memcmp(m_data, text, (size_t)Count()) == 0;
    }

    bool operator!=(String const &other) const { return !(*this == other); }
    bool operator!=(char const *text) const { return !(*this == text); }

    static String Printf(char const *format, ...) RUK_PRINTF_LIKE(1, 2);
    static String VPrintf(char const *format, va_list args);

private:
    void Assign(char const *str, int count)
    {
        Resize(count);
        memcpy(m_data, str, (size_t)count);
        m_data[count] = '\0';
    }
};

} // namespace ruk
