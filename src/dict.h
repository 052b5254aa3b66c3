#pragma once

// A dictionary of shared, file-backed entities (tile sets, samples): every
// user of a file gets the same entity, counted by references.
//
// Threads: none of its own and no lock: one thread at a time. Game and
// draw ticks never overlap, so ticks on both threads may share one Dict.
//
//   int id = dict.MakeSlot("data/glyphs.png");
//   if (!dict.GetEntity(id))
//       dict.SetEntity(id, new TileSet("data/glyphs.png"));
//   ...
//   dict.RemoveSlot(id);

#include "ruk/base/array.h"

namespace ruk
{

class Entity;

// Shares entities loaded from files, so that every user of a file gets the
// same entity. Entities are known by their Name() without a leading tag
// such as "<sample> ", compared without regard to case. The dictionary
// holds one reference of its own to each entity, every user one more.
//
// Usage: id = MakeSlot(name); if GetEntity(id) is null, create the entity
// and SetEntity(id, entity); release later with RemoveSlot(id).
//
// No lock: keep to one thread at a time.
class Dict
{
public:
    Dict() = default;
    ~Dict();
    Dict(Dict const &) = delete;
    Dict &operator=(Dict const &) = delete;

    // The slot of the entity known by name, with a new reference for the
    // caller; or a reserved empty slot for a new entity of that name.
    int MakeSlot(char const *name);
    // The entity in slot id, or null.
    Entity *GetEntity(int id);
    // Takes the dictionary's reference to entity and fills slot id.
    void SetEntity(int id, Entity *entity);
    // Drops one reference to the entity in slot id; the slot empties when
    // that was the last one.
    void RemoveSlot(int id);

    // Number of slots, empty ones included; ids are stable.
    int Count() const { return m_slots.Count(); }
    // Number of slots reserved and not released.
    int Used() const { return m_used; }

private:
    Entity *&Slot(int id);

    Array<Entity *> m_slots;
    int m_used = 0;
};

} // namespace ruk
