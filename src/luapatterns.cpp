/*
 * Matches Lua patterns by backtracking and asks LuaCheckBudget now and then whether to go on,
 * since a count hook does not fire inside a C function. Each library function fills a Match
 * through Begin and calls DoMatch at one start position after another; DoMatch loops over the
 * pattern items and is called again by them wherever a choice may have to be undone. Captures are
 * pointers into the Lua strings, which stay in stack slots or upvalues during the call, and become
 * Lua values only after a match. Errors leave by luaL_error from any depth, so the state is plain
 * data with nothing to destroy.
 */
#include "luapatterns.h"

#include <cctype>
#include <cstddef>
#include <cstring>

#include <lauxlib.h>
#include <lua.h>

#include "luabounds.h"

namespace ruk
{

namespace
{

// Lua 5.2's limits: nested pattern items, and captures in one pattern.
int const max_match_depth = 200;
int const max_captures = 32;

// Work between two looks at the time budget: one unit for each pattern
// item tried and for each subject byte scanned.
int const steps_between_checks = 1 << 16;

// Both markers are negative, so they cannot be mistaken for a real length, which is zero or more.
ptrdiff_t const capture_unfinished = -1;
ptrdiff_t const capture_position = -2;

char const escape = '%';
// Find searches for a pattern holding none of these as plain text, without the matcher.
char const specials[] = "^$*+?.([%-";

struct Capture
{
    char const *start;
    ptrdiff_t length; // or capture_unfinished, capture_position
};

// The state of one library call, reused for successive start positions. DoMatch gives depth_left
// back when it returns and the caller zeroes level before each attempt, while steps_left runs on,
// so that many short attempts still add up to a look at the budget.
struct Match
{
    lua_State *state;
    char const *subject;
    char const *subject_end;
    // Patterns may contain NUL bytes, so the end is a pointer. The byte there is the NUL that Lua
    // keeps after every string, which is why looking one byte ahead is allowed.
    char const *pattern_end;
    int depth_left;
    int steps_left;
    int level; // captures open or closed
    Capture captures[max_captures];
};

// Charges work and looks at the budget when the allowance runs out; that look may raise an error
// and not return. The cost is capped so that it fits an int: with 10 steps left, a cost of 100000
// counts as 65536, which drops below zero and causes one look.
void Step(Match &m, ptrdiff_t cost)
{
    m.steps_left -= cost > steps_between_checks ? steps_between_checks : (int)cost;
    if (m.steps_left > 0)
        return;
    m.steps_left = steps_between_checks;
    LuaCheckBudget(m.state);
}

// Plain char may be signed. The ctype functions need a value from 0 to 255, and set ranges compare
// bytes as such, so byte 0xE9 must be 233 and not -23.
unsigned char Byte(char const *p)
{
    return (unsigned char)*p;
}

// Turns the digit of a back reference into an index: '1' becomes 0. '0' becomes -1 and is refused,
// and so is a capture still open, such as %1 in "(a%1)", because its length is not known yet.
int CheckCapture(Match &m, int index)
{
    index -= '1';
    if (index < 0 || index >= m.level || m.captures[index].length == capture_unfinished)
        return luaL_error(m.state, "invalid capture index %%%d", index + 1);
    return index;
}

// Searches from the newest capture down, so brackets nest: in "((a)b)" the first ')' closes
// capture 1 and the second capture 0. Position captures carry their own marker and are passed
// over.
int CaptureToClose(Match &m)
{
    for (int level = m.level - 1; level >= 0; --level)
        if (m.captures[level].length == capture_unfinished)
            return level;
    return luaL_error(m.state, "invalid pattern capture");
}

// The end of the single-character class that starts at p.
char const *ClassEnd(Match &m, char const *p)
{
    switch (*p++)
    {
    case escape:
        if (p == m.pattern_end)
            luaL_error(m.state, "malformed pattern (ends with '%%')");
        return p + 1;
    case '[':
        if (*p == '^')
            ++p;
        // Looks for a ']' that closes the set.
        do
        {
            // The body runs before the test for ']', so a ']' directly after '[' or '[^' is an
            // ordinary member: "[]]" is a set holding one bracket. An escaped byte is skipped as
            // well, so "%]" does not close the set.
            if (p == m.pattern_end)
                luaL_error(m.state, "malformed pattern (missing ']')");
            if (*(p++) == escape && p < m.pattern_end)
                ++p;
        } while (*p != ']');
        return p + 1;
    default:
        return p;
    }
}

// An upper-case letter negates its class: 'D' is looked up as 'd' and the result inverted. A
// letter that names no class, or punctuation, stands for itself, which is how "%." matches a dot.
bool MatchClass(int c, int class_letter)
{
    bool result;
    switch (tolower(class_letter))
    {
    case 'a':
        result = isalpha(c);
        break;
    case 'c':
        result = iscntrl(c);
        break;
    case 'd':
        result = isdigit(c);
        break;
    case 'g':
        result = isgraph(c);
        break;
    case 'l':
        result = islower(c);
        break;
    case 'p':
        result = ispunct(c);
        break;
    case 's':
        result = isspace(c);
        break;
    case 'u':
        result = isupper(c);
        break;
    case 'w':
        result = isalnum(c);
        break;
    case 'x':
        result = isxdigit(c);
        break;
    case 'z':
        result = c == 0;
        break;
    default:
        return class_letter == c;
    }
    return isupper(class_letter) ? !result : result;
}

// p is the set's '[', set_end its ']'.
bool MatchSet(int c, char const *p, char const *set_end)
{
    bool wanted = true;
    if (*(p + 1) == '^')
    {
        wanted = false;
        ++p;
    }
    // The increment comes first and steps over '[' or '^'. An escape takes two bytes and a range
    // three, so p ends each round on the last byte used. In "[a-z_]", p moves from 'a' to 'z',
    // compares against both ends, then goes on to '_'.
    while (++p < set_end)
    {
        if (*p == escape)
        {
            ++p;
            if (MatchClass(c, Byte(p)))
                return wanted;
        }
        else if (*(p + 1) == '-' && p + 2 < set_end)
        {
            p += 2;
            if (Byte(p - 2) <= c && c <= Byte(p))
                return wanted;
        }
        else if (Byte(p) == c)
        {
            return wanted;
        }
    }
    return !wanted;
}

bool SingleMatch(Match &m, char const *s, char const *p, char const *class_end)
{
    // Must come before any read of s: the subject's end matches no class, not even '.'.
    if (s >= m.subject_end)
        return false;
    int const c = Byte(s);
    switch (*p)
    {
    case '.':
        return true;
    case escape:
        return MatchClass(c, Byte(p + 1));
    case '[':
        return MatchSet(c, p, class_end - 1);
    default:
        return Byte(p) == c;
    }
}

char const *DoMatch(Match &m, char const *s, char const *p);

// Here p points at the two delimiters after "%b". With "()" on "(a(b)c)d" the depth goes 1, 2, 1,
// 0 and the result points at 'd'. The closing byte is tested first, so equal delimiters, as in
// "%b||", end at the next one instead of nesting.
char const *MatchBalance(Match &m, char const *s, char const *p)
{
    if (p >= m.pattern_end - 1)
        luaL_error(m.state, "malformed pattern (missing arguments to '%%b')");
    if (s >= m.subject_end || *s != *p)
        return nullptr;
    char const open = *p, close = *(p + 1);
    char const *const start = s;
    int depth = 1;
    while (++s < m.subject_end)
    {
        if (*s == close)
        {
            if (--depth == 0)
            {
                // The scan is charged in one go, whether or not it found the closing byte.
                Step(m, s - start);
                return s + 1;
            }
        }
        else if (*s == open)
        {
            ++depth;
        }
    }
    Step(m, s - start);
    return nullptr;
}

// Greedy repetition: counts the longest run, then gives characters back until the rest of the
// pattern fits. For "a*ab" on "aaab" the run is 3; "ab" fails at 'b', then fits after 2. For '+'
// the caller has already matched the first character and passes s + 1, so a count of 0 is valid
// here.
char const *MaxExpand(Match &m, char const *s, char const *p, char const *class_end)
{
    ptrdiff_t count = 0;
    while (SingleMatch(m, s + count, p, class_end))
        ++count;
    Step(m, count);
    // Tries the longest run first, then one shorter each time.
    for (; count >= 0; --count)
        if (char const *end = DoMatch(m, s + count, class_end + 1))
            return end;
    return nullptr;
}

// Lazy repetition: the rest of the pattern is tried before each further character is taken, so the
// shortest run wins. Each try goes through DoMatch and is charged there.
char const *MinExpand(Match &m, char const *s, char const *p, char const *class_end)
{
    for (;;)
    {
        if (char const *end = DoMatch(m, s, class_end + 1))
            return end;
        if (!SingleMatch(m, s, p, class_end))
            return nullptr;
        ++s;
    }
}

// Opens a capture, or records a position at once, and matches the rest of the pattern with it in
// place. When that fails the level is taken back, so the alternative the caller tries next sees
// the captures as they were.
char const *StartCapture(Match &m, char const *s, char const *p, ptrdiff_t what)
{
    int const level = m.level;
    if (level >= max_captures)
        luaL_error(m.state, "too many captures");
    m.captures[level].start = s;
    m.captures[level].length = what;
    m.level = level + 1;
    char const *end = DoMatch(m, s, p);
    if (!end)
        --m.level;
    return end;
}

char const *EndCapture(Match &m, char const *s, char const *p)
{
    int const level = CaptureToClose(m);
    m.captures[level].length = s - m.captures[level].start;
    char const *end = DoMatch(m, s, p);
    // Opened again, because an earlier choice may be retried and reach this ')' with another end.
    if (!end)
        m.captures[level].length = capture_unfinished;
    return end;
}

char const *MatchCapture(Match &m, char const *s, int index)
{
    index = CheckCapture(m, index);
    // A position capture's marker, -2, turns into a huge unsigned value here. It exceeds what is
    // left of the subject, so a back reference to such a capture fails without reaching memcmp.
    size_t const length = (size_t)m.captures[index].length;
    if ((size_t)(m.subject_end - s) >= length && memcmp(m.captures[index].start, s, length) == 0)
        return s + length;
    return nullptr;
}

// How one pattern item left the match: it goes on with the next item, it
// has ended (s holds the result, null when it failed), or the item is no
// special one and matches as a single character class.
enum class Item
{
    Next,
    Ended,
    Plain
};

// The item after an escape: a balance (%b), a frontier (%f) or a back
// reference (%0 to %9). Any other escape is a class (%a, %%, ...).
Item MatchEscapeItem(Match &m, char const *&s, char const *&p)
{
    switch (*(p + 1))
    {
    case 'b':
        s = MatchBalance(m, s, p + 2);
        if (!s)
            return Item::Ended;
        // Passes over "%b" and its two delimiters.
        p += 4;
        return Item::Next;
    case 'f':
    {
        p += 2;
        if (*p != '[')
            luaL_error(m.state, "missing '[' after '%%f' in pattern");
        char const *class_end = ClassEnd(m, p);
        // The frontier takes no characters: it holds where the byte before s is outside the set
        // and the byte at s inside it. The start of the subject counts as a NUL before it, so
        // "%f[%w]" holds at 0 in "hi". With a later start position, the real byte before it is
        // used.
        int const previous = s == m.subject ? '\0' : Byte(s - 1);
        // At the end, the subject's terminating NUL is the next byte.
        int const next = s < m.subject_end ? Byte(s) : '\0';
        if (!MatchSet(previous, p, class_end - 1) && MatchSet(next, p, class_end - 1))
        {
            p = class_end;
            return Item::Next;
        }
        s = nullptr;
        return Item::Ended;
    }
    case '0':
    case '1':
    case '2':
    case '3':
    case '4':
    case '5':
    case '6':
    case '7':
    case '8':
    case '9':
        s = MatchCapture(m, s, Byte(p + 1));
        if (!s)
            return Item::Ended;
        p += 2;
        return Item::Next;
    // A lone '%' at the end of the pattern also comes here, as the NUL after it; ClassEnd then
    // raises the error.
    default:
        return Item::Plain;
    }
}

// A single-character class, perhaps with a repetition after it. The
// repetitions that take more than one character try the rest of the
// pattern themselves, and so end the match here.
Item MatchClassItem(Match &m, char const *&s, char const *&p)
{
    char const *class_end = ClassEnd(m, p);
    if (!SingleMatch(m, s, p, class_end))
    {
        // Repetitions that allow none go on without the character.
        if (*class_end == '*' || *class_end == '?' || *class_end == '-')
        {
            // The pattern moves on while s stays, in the caller's loop and without using up any
            // depth.
            p = class_end + 1;
            return Item::Next;
        }
        s = nullptr;
        return Item::Ended;
    }
    // When the class ends the pattern, this reads the terminating NUL and takes the default
    // branch.
    switch (*class_end)
    {
    case '?':
        // Tries with the character first. For "ab?b" on "ab" the rest "b" then fails at the end of
        // the subject, so the item goes on below without the character and the last 'b' matches
        // it.
        if (char const *end = DoMatch(m, s + 1, class_end + 1))
        {
            s = end;
            return Item::Ended;
        }
        p = class_end + 1;
        return Item::Next;
    case '+':
        s = MaxExpand(m, s + 1, p, class_end);
        return Item::Ended;
    case '*':
        s = MaxExpand(m, s, p, class_end);
        return Item::Ended;
    case '-':
        s = MinExpand(m, s, p, class_end);
        return Item::Ended;
    default:
        ++s;
        p = class_end;
        return Item::Next;
    }
}

// The item at p: a capture's start or end, the end anchor, an escape, or
// a class. Captures match the rest of the pattern themselves.
Item MatchItem(Match &m, char const *&s, char const *&p)
{
    Item item = Item::Plain;
    switch (*p)
    {
    case '(':
        // "()" records a position and has no ')' left to close, so the rest of the pattern starts
        // after both brackets.
        if (*(p + 1) == ')')
            s = StartCapture(m, s, p + 2, capture_position);
        else
            s = StartCapture(m, s, p + 1, capture_unfinished);
        return Item::Ended;
    case ')':
        s = EndCapture(m, s, p + 1);
        return Item::Ended;
    case '$':
        // An anchor only at the very end of the pattern.
        if (p + 1 != m.pattern_end)
            break;
        s = s == m.subject_end ? s : nullptr;
        return Item::Ended;
    case escape:
        item = MatchEscapeItem(m, s, p);
        break;
    default:
        break;
    }
    return item == Item::Plain ? MatchClassItem(m, s, p) : item;
}

// The end of the match of pattern p at s, or null.
char const *DoMatch(Match &m, char const *s, char const *p)
{
    // The 201st nested call raises the error, which keeps a pattern from using up the C stack.
    // Plain sequences loop here without nesting; captures and repetitions nest.
    if (m.depth_left-- == 0)
        luaL_error(m.state, "pattern too complex");
    Step(m, 1);
    // An item that fails sets s to null and returns Ended, so the value returned below is null on
    // failure and the end of the match otherwise.
    while (p != m.pattern_end && MatchItem(m, s, p) == Item::Next)
        continue;
    ++m.depth_left;
    return s;
}

// The caller strips a leading '^' beforehand if it treats it as an anchor; the matcher itself
// would take it as an ordinary character.
void Begin(Match &m, lua_State *state, char const *subject, size_t length, char const *pattern,
           size_t pattern_length)
{
    m.state = state;
    m.subject = subject;
    m.subject_end = subject + length;
    m.pattern_end = pattern + pattern_length;
    m.depth_left = max_match_depth;
    m.steps_left = steps_between_checks;
    m.level = 0;
}

// Pushes one value for the capture at a 0-based index. Index 0 without any captures means the
// whole match, so "%1" in a replacement works for a pattern with no brackets. A pattern such as
// "(a" matches with its capture still open, and that is reported here.
void PushCapture(Match &m, int index, char const *s, char const *e)
{
    if (index >= m.level)
    {
        if (index != 0)
            luaL_error(m.state, "invalid capture index");
        lua_pushlstring(m.state, s, (size_t)(e - s)); // the whole match
        return;
    }
    ptrdiff_t const length = m.captures[index].length;
    if (length == capture_unfinished)
        luaL_error(m.state, "unfinished capture");
    // Pointers count from 0 and Lua positions from 1.
    if (length == capture_position)
        lua_pushinteger(m.state, m.captures[index].start - m.subject + 1);
    else
        lua_pushlstring(m.state, m.captures[index].start, (size_t)length);
}

// The captures, or the whole match when there are none (and s is given).
int PushCaptures(Match &m, char const *s, char const *e)
{
    int const count = m.level == 0 && s ? 1 : m.level;
    luaL_checkstack(m.state, count, "too many captures");
    for (int i = 0; i < count; ++i)
        PushCapture(m, i, s, e);
    return count;
}

// A relative string position made absolute (1-based; 0 when before it).
size_t AbsolutePosition(lua_Integer position, size_t length)
{
    if (position >= 0)
        return (size_t)position;
    // The size is worked out in unsigned arithmetic, so the most negative integer does not
    // overflow and is caught here. With length 5, -1 gives 5, -5 gives 1 and -6 gives 0.
    if ((size_t)0 - (size_t)position > length)
        return 0;
    return length - (size_t)-position + 1;
}

// The first place of needle in haystack, or null.
char const *FindPlain(lua_State *state, char const *haystack, size_t length, char const *needle,
                      size_t needle_length)
{
    if (needle_length == 0)
        return haystack;
    if (needle_length > length)
        return nullptr;
    char const *const last = haystack + (length - needle_length);
    size_t tried = 0;
    for (char const *at = haystack; at <= last; ++at)
    {
        // Only places where the whole needle still fits are searched for its first byte, so the
        // memcmp below stays inside the haystack.
        at = static_cast<char const *>(memchr(at, *needle, (size_t)(last - at) + 1));
        if (!at)
            return nullptr;
        if (memcmp(at + 1, needle + 1, needle_length - 1) == 0)
            return at;
        // Each try may compare the whole needle.
        tried += needle_length;
        // The allowance is 1048576 bytes of needle: with a needle of 1000 bytes, a look comes
        // after 1049 failed tries.
        if (tried >= (size_t)steps_between_checks * 16)
        {
            tried = 0;
            LuaCheckBudget(state);
        }
    }
    return nullptr;
}

bool HasSpecials(char const *pattern, size_t length)
{
    // strpbrk stops at a NUL, so the pattern is searched piece by piece. For "a\0b." the first
    // piece is "a", i becomes 2, and the '.' is found in the second piece.
    for (size_t i = 0; i < length; i += strlen(pattern + i) + 1)
        if (strpbrk(pattern + i, specials))
            return true;
    return false;
}

// Serves both find and match: find returns the two positions and then any captures, match the
// captures or else the whole match. Either returns nil when nothing is found.
int FindOrMatch(lua_State *state, bool find)
{
    size_t length, pattern_length;
    char const *subject = luaL_checklstring(state, 1, &length);
    char const *pattern = luaL_checklstring(state, 2, &pattern_length);
    size_t init = AbsolutePosition(luaL_optinteger(state, 3, 1), length);
    // A start one past the last byte is allowed, since an empty match can still succeed there;
    // anything beyond gives nil.
    if (init < 1)
        init = 1;
    else if (init > length + 1)
    {
        lua_pushnil(state);
        return 1;
    }
    if (find && (lua_toboolean(state, 4) || !HasSpecials(pattern, pattern_length)))
    {
        char const *at =
            FindPlain(state, subject + init - 1, length - init + 1, pattern, pattern_length);
        if (at)
        {
            lua_pushinteger(state, at - subject + 1);
            // The last position is inclusive: "ll" in "hello" is at offset 2 and gives 3 and 4. An
            // empty needle found at the start gives 1 and 0.
            lua_pushinteger(state, (lua_Integer)(at - subject + pattern_length));
            return 2;
        }
    }
    else
    {
        bool const anchor = *pattern == '^';
        if (anchor)
        {
            ++pattern;
            --pattern_length;
        }
        Match m;
        Begin(m, state, subject, length, pattern, pattern_length);
        char const *start = subject + init - 1;
        do
        {
            m.level = 0;
            if (char const *end = DoMatch(m, start, pattern))
            {
                if (!find)
                    return PushCaptures(m, start, end);
                lua_pushinteger(state, start - subject + 1);
                // The offset just past the match equals the 1-based position of its last byte. The
                // null arguments below keep the whole match from being pushed when there are no
                // captures.
                lua_pushinteger(state, end - subject);
                return PushCaptures(m, nullptr, nullptr) + 2;
            }
        } while (start++ < m.subject_end && !anchor);
    }
    lua_pushnil(state);
    return 1;
}

int Find(lua_State *state)
{
    return FindOrMatch(state, true);
}

int MatchFunction(lua_State *state)
{
    return FindOrMatch(state, false);
}

// The iterator of gmatch; its upvalues are the subject, the pattern and
// where the next match may start.
int NextMatch(lua_State *state)
{
    size_t length, pattern_length;
    char const *subject = lua_tolstring(state, lua_upvalueindex(1), &length);
    char const *pattern = lua_tolstring(state, lua_upvalueindex(2), &pattern_length);
    Match m;
    Begin(m, state, subject, length, pattern, pattern_length);
    // The third upvalue is a 0-based offset. After an empty match at the end it is one past the
    // length, so the loop does not run and returning no values ends the script's for loop. A
    // leading '^' is left in the pattern and matches a literal caret.
    for (char const *start = subject + (size_t)lua_tointeger(state, lua_upvalueindex(3));
         start <= m.subject_end; ++start)
    {
        m.level = 0;
        if (char const *end = DoMatch(m, start, pattern))
        {
            lua_Integer next = end - subject;
            // An empty match moves on by one, or it would be found again.
            if (end == start)
                ++next;
            lua_pushinteger(state, next);
            lua_replace(state, lua_upvalueindex(3));
            return PushCaptures(m, start, end);
        }
    }
    return 0;
}

// luaL_checkstring turns a number argument into a string in its slot, so the upvalues are strings
// that NextMatch can read without checking. Extra arguments are dropped so that the offset becomes
// the third upvalue.
int GMatch(lua_State *state)
{
    luaL_checkstring(state, 1);
    luaL_checkstring(state, 2);
    lua_settop(state, 2);
    lua_pushinteger(state, 0);
    lua_pushcclosure(state, NextMatch, 3);
    return 1;
}

void AddReplacementString(Match &m, luaL_Buffer &out, char const *s, char const *e)
{
    size_t length;
    char const *replacement = lua_tolstring(m.state, 3, &length);
    for (size_t i = 0; i < length; ++i)
    {
        if (replacement[i] != escape)
        {
            luaL_addchar(&out, replacement[i]);
            continue;
        }
        ++i; // the NUL after the string when '%' is last
        if (!isdigit(Byte(replacement + i)))
        {
            if (replacement[i] != escape)
                luaL_error(m.state, "invalid use of '%c' in replacement string", escape);
            luaL_addchar(&out, replacement[i]);
        }
        else if (replacement[i] == '0')
        {
            luaL_addlstring(&out, s, (size_t)(e - s));
        }
        else
        {
            // '%1' is index 0. A position capture is pushed as a number, which luaL_addvalue adds
            // as text.
            PushCapture(m, replacement[i] - '1', s, e);
            luaL_addvalue(&out);
        }
    }
}

// Adds what replaces the match from s to e. The function and table cases leave exactly one value
// on the stack for luaL_addvalue, which a luaL_Buffer needs because it may keep its own storage on
// the stack beneath.
void AddReplacement(Match &m, luaL_Buffer &out, char const *s, char const *e, int type)
{
    lua_State *state = m.state;
    if (type == LUA_TFUNCTION)
    {
        lua_pushvalue(state, 3);
        int count = PushCaptures(m, s, e);
        lua_call(state, count, 1);
    }
    else if (type == LUA_TTABLE)
    {
        // The key is the first capture, or the whole match when there are none.
        PushCapture(m, 0, s, e);
        lua_gettable(state, 3);
    }
    else
    {
        AddReplacementString(m, out, s, e);
        return;
    }
    if (!lua_toboolean(state, -1))
    {
        // nil or false: the match stays as it was.
        lua_pop(state, 1);
        lua_pushlstring(state, s, (size_t)(e - s));
    }
    else if (!lua_isstring(state, -1))
    {
        luaL_error(state, "invalid replacement value (a %s)", luaL_typename(state, -1));
    }
    luaL_addvalue(&out);
}

int GSub(lua_State *state)
{
    size_t length, pattern_length;
    char const *subject = luaL_checklstring(state, 1, &length);
    char const *pattern = luaL_checklstring(state, 2, &pattern_length);
    int const type = lua_type(state, 3);
    // The default cannot cut the work short: there is at most one match for each byte and one at
    // the end. Replacing "" by "-" in "abc" makes 4 and gives "-a-b-c-".
    size_t const most = (size_t)luaL_optinteger(state, 4, (lua_Integer)length + 1);
    luaL_argcheck(state,
                  type == LUA_TNUMBER || type == LUA_TSTRING || type == LUA_TFUNCTION ||
                      type == LUA_TTABLE,
                  3, "string/function/table expected");
    bool const anchor = *pattern == '^';
    if (anchor)
    {
        ++pattern;
        --pattern_length;
    }
    luaL_Buffer out;
    luaL_buffinit(state, &out);
    Match m;
    Begin(m, state, subject, length, pattern, pattern_length);
    char const *at = subject;
    size_t count = 0;
    while (count < most)
    {
        m.level = 0;
        char const *end = DoMatch(m, at, pattern);
        if (end)
        {
            ++count;
            AddReplacement(m, out, at, end, type);
        }
        // Each round must move on or stop. A match that took characters continues at its end; an
        // empty or failed one copies one byte unchanged. "%w*" replaced by "x" in "abc" gives "xx"
        // and 2, as an empty match follows at the end.
        if (end && end > at)
            at = end;
        else if (at < m.subject_end)
            luaL_addchar(&out, *at++);
        else
            break;
        if (anchor)
            break;
    }
    // Copies what the loop did not reach, after an anchored try or when the limit was met; with a
    // limit of 0 that is the whole subject.
    luaL_addlstring(&out, at, (size_t)(m.subject_end - at));
    luaL_pushresult(&out);
    lua_pushinteger(state, (lua_Integer)count);
    return 2;
}

} // namespace

// Expects the string library's table on top of the stack and leaves it there. The entries are
// replaced in place, so method calls such as s:find(...), which look in that same table, use them
// too.
void ReplaceLuaPatternFunctions(lua_State *state)
{
    static luaL_Reg const functions[] = {
        { "find", Find }, { "match", MatchFunction }, { "gmatch", GMatch },
        { "gsub", GSub }, { nullptr, nullptr },
    };
    luaL_setfuncs(state, functions, 0);
}

} // namespace ruk
