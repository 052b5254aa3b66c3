#include "dict.h"

#include <cstring>

#include "entity.h"
#include "platform/strings.h"
#include "ruk/base/log.h"
#include "ticker.h"

namespace ruk
{

namespace
{

// The name an entity is known by: Name() without a leading "<tag>", the
// '>' characters after it and the spaces after those.
char const *DictName(char const *name)
{
    if (name[0] != '<')
        return name;
    char const *close = strchr(name, '>');
    if (!close)
        return "";
    name = close + 1;
    while (*name == '>')
        ++name;
    while (*name == ' ')
        ++name;
    return name;
}

} // namespace

Dict::~Dict()
{
    // The entities themselves are the Ticker's to destroy.
    if (m_used)
        Log::Error("still %i entities in dict\n", m_used);
}

Entity *&Dict::Slot(int id)
{
    // Also catches id 0 of an empty dictionary.
    ASSERT(id >= 0 && id < m_slots.Count(), "dict slot %i out of range\n", id);
    return m_slots[id];
}

int Dict::MakeSlot(char const *name)
{
    ASSERT(name);
    // Every filled slot is searched: an entity behind an emptied slot must
    // still be found, or its file would be loaded a second time.
    int empty = -1;
    for (int id = 0; id < m_slots.Count(); ++id)
    {
        Entity *entity = m_slots[id];
        if (!entity)
        {
            if (empty < 0)
                empty = id;
            continue;
        }
        if (stricmp(name, DictName(entity->Name())) == 0)
        {
            Ticker::Ref(entity);
            return id;
        }
    }
    if (empty < 0)
    {
        m_slots.Push(nullptr);
        empty = m_slots.Count() - 1;
    }
    ++m_used;
    return empty;
}

Entity *Dict::GetEntity(int id)
{
    return Slot(id);
}

void Dict::SetEntity(int id, Entity *entity)
{
    Entity *&slot = Slot(id);
    Ticker::Ref(entity);
    slot = entity;
}

void Dict::RemoveSlot(int id)
{
    Entity *&slot = Slot(id);
    if (Ticker::Unref(slot) != 0)
        return;
    slot = nullptr;
    --m_used;
}

} // namespace ruk
