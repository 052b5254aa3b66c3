/*
 * Keeps a pad's axis and button values in two tables: writes go through an entry's mapping to a
 * slot, while reads take slot n as it is.
 */
#include "stick.h"

#include "ruk/base/assert.h"

namespace ruk
{

Stick::Stick()
{
    // Set here because the Ticker reads both groups once, when it files the new entity into its
    // lists.
    m_gamegroup = 1;
    m_drawgroup = 8;
}

void Stick::SetAxisCount(int n)
{
    m_axes.Clear();
    for (int i = 0; i < n; ++i)
        m_axes.Push(Axis{ i, 0.0f });
}

void Stick::SetButtonCount(int n)
{
    m_buttons.Clear();
    for (int i = 0; i < n; ++i)
        m_buttons.Push(Button{ i, 0 });
}

// The table's own check lets index 0 of an empty table through.
#define RUK_CHECK_INDEX(n, table, what)                                                            \
    ASSERT((n) >= 0 && (n) < (table).Count(), "no " what " %d on a stick with %d", (n),            \
           (table).Count())

void Stick::SetAxis(int n, float value)
{
    RUK_CHECK_INDEX(n, m_axes, "axis");
    int m = m_axes[n].mapping;
    // The slot needs its own check: a valid n does not prove its mapping valid.
    RUK_CHECK_INDEX(m, m_axes, "axis");
    m_axes[m].value = value;
}

void Stick::SetButton(int n, int value)
{
    RUK_CHECK_INDEX(n, m_buttons, "button");
    int m = m_buttons[n].mapping;
    RUK_CHECK_INDEX(m, m_buttons, "button");
    m_buttons[m].value = value;
}

float Stick::GetAxis(int n) const
{
    RUK_CHECK_INDEX(n, m_axes, "axis");
    return m_axes[n].value;
}

int Stick::GetButton(int n) const
{
    RUK_CHECK_INDEX(n, m_buttons, "button");
    return m_buttons[n].value;
}

} // namespace ruk
