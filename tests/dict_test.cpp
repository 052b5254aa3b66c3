/*
 * Exercises a reference-counted table that keeps entities in numbered slots and finds them by name
 * without regard to case. The tests follow the order its users need: MakeSlot finds or reserves a
 * slot, SetEntity fills it if it is empty, and each RemoveSlot gives back one reference until the
 * slot is free. Released entities are left to the Ticker, so a test calls QuitTicker after its
 * last release.
 */
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

#include "dict.h"
#include "entity.h"
#include "support/death.h"
#include "support/log_capture.h"
#include "support/ticker_run.h"
#include "ticker.h"

using ruk::Dict;
using ruk::Entity;
using ruk::Ticker;
using ruk_test::CaptureLog;
using ruk_test::GetCapturedLog;
using ruk_test::QuitTicker;

// Everything happens on the main thread before the Ticker starts; each
// test then lets the Ticker delete what it released.

namespace
{

// An entity whose name the test chooses and whose inherited reference count it can read. It keeps
// its own copy of the name, so the pointer from Name() stays valid as long as the entity lives.
class Named : public Entity
{
public:
    explicit Named(std::string name) : m_name(std::move(name)) {}
    char const *Name() override { return m_name.c_str(); }
    int Refs() const { return m_refs; }

private:
    std::string m_name;
};

// The loader pattern of the dictionary's users; names arrive tagged the
// way samples name themselves.
Named *Load(Dict &dict, char const *file, int *id = nullptr)
{
    // MakeSlot takes the reference when the entity is there already; for a new slot SetEntity
    // does. Either way one Load adds one reference and needs one RemoveSlot.
    int slot = dict.MakeSlot(file);
    if (!dict.GetEntity(slot))
        dict.SetEntity(slot, new Named(std::string("<sample> ") + file));
    if (id)
        *id = slot;
    return static_cast<Named *>(dict.GetEntity(slot));
}

} // namespace

TEST(Dict, SameFileInOtherCaseSharesTheEntity)
{
    Dict dict;
    int first, second;
    Named *glyphs = Load(dict, "data/glyphs.png", &first);
    EXPECT_EQ(glyphs->Refs(), 1);
    EXPECT_EQ(Load(dict, "DATA/Glyphs.PNG", &second), glyphs);
    EXPECT_EQ(second, first);
    EXPECT_EQ(glyphs->Refs(), 2);
    EXPECT_EQ(dict.Count(), 1);
    EXPECT_EQ(dict.Used(), 1);

    // The other holder keeps slot and entity alive.
    dict.RemoveSlot(first);
    EXPECT_EQ(dict.GetEntity(first), glyphs);
    EXPECT_EQ(glyphs->Refs(), 1);
    EXPECT_EQ(dict.Used(), 1);

    dict.RemoveSlot(second);
    // Both ids name the same slot, so this second release empties it. The index stays in range,
    // and GetEntity answers null for it instead of stopping.
    EXPECT_EQ(dict.GetEntity(first), nullptr);
    EXPECT_EQ(dict.Used(), 0);
    EXPECT_TRUE(QuitTicker());
}

TEST(Dict, EmptiedSlotIsReusedOnlyForANewName)
{
    Dict dict;
    int a, b, c;
    Load(dict, "a.ogg", &a);
    Named *second = Load(dict, "b.ogg", &b);
    // The steps below rely on these two numbers, so a mismatch ends the test here.
    ASSERT_EQ(a, 0);
    ASSERT_EQ(b, 1);
    dict.RemoveSlot(a);

    // Slots [empty, b.ogg]: the existing entity is still found...
    EXPECT_EQ(Load(dict, "B.OGG", &c), second);
    EXPECT_EQ(c, 1);
    EXPECT_EQ(second->Refs(), 2);
    // ...and a new name takes the empty slot.
    Named *third = Load(dict, "c.ogg", &c);
    EXPECT_EQ(c, 0);
    EXPECT_NE(third, second);
    // Still two slots: the third name filled the gap and nothing was appended.
    EXPECT_EQ(dict.Count(), 2);
    EXPECT_EQ(dict.Used(), 2);

    dict.RemoveSlot(0);
    // b.ogg was loaded twice, once in capitals, so its slot takes two releases.
    dict.RemoveSlot(1);
    dict.RemoveSlot(1);
    EXPECT_EQ(dict.Used(), 0);
    EXPECT_TRUE(QuitTicker());
}

TEST(Dict, NewNamesFillTheEmptiedSlotsFromTheFirst)
{
    struct Case
    {
        std::vector<int> emptied; // of slots 0 to 3, in this order
        // The lowest empty slot goes first, whatever the order of release: after emptying 3 and
        // then 0, new names take 0 and 3. With no gap left the next one is appended as 4.
        std::vector<int> new_names_take;
    } const cases[] = {
        { { 1, 2 }, { 1, 2, 4 } }, { { 3, 0 }, { 0, 3, 4 } }, { { 2, 0, 1 }, { 0, 1, 2, 4 } },
        { { 3 }, { 3, 4 } },       { {}, { 4, 5 } },
    };
    for (Case const &c : cases)
    {
        SCOPED_TRACE(testing::Message() << "emptied " << testing::PrintToString(c.emptied));
        Dict dict;
        for (char const *file : { "0.ogg", "1.ogg", "2.ogg", "3.ogg" })
            Load(dict, file);
        for (int id : c.emptied)
            dict.RemoveSlot(id);
        std::vector<int> taken;
        for (size_t i = 0; i < c.new_names_take.size(); ++i)
        {
            int id;
            Load(dict, ("new" + std::to_string(i) + ".ogg").c_str(), &id);
            taken.push_back(id);
        }
        EXPECT_EQ(taken, c.new_names_take);
        // Each entity was loaded once, so one release per slot must leave the dictionary empty.
        for (int id = 0; id < dict.Count(); ++id)
            if (dict.GetEntity(id))
                dict.RemoveSlot(id);
        EXPECT_EQ(dict.Used(), 0);
    }
    EXPECT_TRUE(QuitTicker());
}

// An entity is known by Name() without a leading tag.
struct NameCase
{
    char const *name, *query;
    bool found;
};

void PrintTo(NameCase const &c, std::ostream *os)
{
    *os << '"' << c.name << "\" as \"" << c.query << '"';
}

class DictNames : public testing::TestWithParam<NameCase>
{
};

TEST_P(DictNames, LeadingTagIsSkipped)
{
    NameCase c = GetParam();
    Dict dict;
    // The query differs from this string, so a match can come only from the name of the entity set
    // below.
    int id = dict.MakeSlot("placeholder");
    Named *entity = new Named(c.name);
    dict.SetEntity(id, entity);

    int found = dict.MakeSlot(c.query);
    EXPECT_EQ(found == id, c.found);
    if (found != id)
    {
        // A slot reserved for a new entity of that name.
        EXPECT_EQ(dict.GetEntity(found), nullptr);
        dict.SetEntity(found, new Named(c.query));
        dict.RemoveSlot(found);
    }
    dict.RemoveSlot(id);
    // A match took a second reference on the same slot, which needs its own release.
    if (found == id)
        dict.RemoveSlot(id);
    EXPECT_EQ(dict.Used(), 0);
    EXPECT_TRUE(QuitTicker());
}

// Only the entity's name loses its tag, not the query, so a tagged name does not match itself.
// Extra closing brackets and blanks after the tag go with it, but a second tag stays, and a blank
// in front means there is no tag at all. An unclosed tag swallows the whole name.
INSTANTIATE_TEST_SUITE_P(Dict, DictNames,
                         testing::Values(NameCase{ "<sample> a.ogg", "a.ogg", true },
                                         NameCase{ "<sample> a.ogg", "<sample> a.ogg", false },
                                         NameCase{ "<tag>>>   b.ogg", "B.ogg", true },
                                         NameCase{ "<a> <b> c", "<B> c", true },
                                         NameCase{ "plain.png", "PLAIN.png", true },
                                         NameCase{ " <a> x", " <a> x", true },
                                         NameCase{ "<unclosed", "", true },
                                         NameCase{ "<unclosed", "<unclosed", false }),
                         [](testing::TestParamInfo<NameCase> const &info)
                         { return std::to_string(info.index); });

TEST(Dict, ReportsSlotsStillInUseAtExit)
{
    CaptureLog();
    {
        // The report comes from the destructor, so each dictionary has a block of its own. A slot
        // that was reserved but never filled counts as in use; the released one in the second
        // block adds no line.
        Dict dict;
        dict.MakeSlot("never set");
    }
    {
        Dict dict;
        int id;
        Load(dict, "released", &id);
        dict.RemoveSlot(id);
    }
    EXPECT_EQ(GetCapturedLog(), "ERROR: still 1 entities in dict\n");
    EXPECT_TRUE(QuitTicker());
}

TEST(DictDeathTest, SlotOutOfRangeStops)
{
    Dict dict;
    // EXPECT_DEATH runs the call in a child process, so the dictionary here is unchanged
    // afterwards. With no slots even 0 is out of range; with one slot, 1 is the first bad index.
    EXPECT_DEATH(dict.GetEntity(0),
                 ruk_test::AssertMessage("dict.cpp", "out of range", "dict slot 0 out of range\n"));
    dict.MakeSlot("x");
    EXPECT_DEATH(dict.RemoveSlot(1),
                 ruk_test::AssertMessage("dict.cpp", "out of range", "dict slot 1 out of range\n"));
    EXPECT_DEATH(dict.GetEntity(-1), ruk_test::AssertMessage("dict.cpp", "out of range",
                                                             "dict slot -1 out of range\n"));
    // Fills the slot reserved above so that it can be released and the dictionary ends without a
    // report.
    dict.SetEntity(0, new Named("x"));
    dict.RemoveSlot(0);
    EXPECT_TRUE(QuitTicker());
}
