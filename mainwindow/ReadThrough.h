#pragma once

// A read-only member of the window under the name it has always had, read through to the
// flow class that owns the state (one copy, no flag kept by hand beside it).
template <typename Owner, typename T>
class ReadThrough
{
public:
    using Getter = T (Owner::*)() const;
    ReadThrough(const Owner& owner, Getter getter)
        : m_owner(owner)
        , m_getter(getter)
    {
    }
    operator T() const { return (m_owner.*m_getter)(); }

private:
    const Owner& m_owner;
    Getter m_getter;
};
