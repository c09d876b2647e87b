#pragma once

#include <QString>

#include <stdexcept>
#include <string>
#include <typeinfo>

namespace Kelm {

// A value of any copyable type, or nothing.
class CAny
{
public:
    class CPlaceHolder
    {
    public:
        virtual ~CPlaceHolder() = default;
        virtual const std::type_info& type() const = 0;
        virtual CPlaceHolder* clone() const = 0;
        virtual const void* pointer() const = 0;
    };

    template <typename T>
    class CHolder : public CPlaceHolder
    {
    public:
        explicit CHolder(const T& value)
            : m_value(value)
        {
        }
        const std::type_info& type() const override { return typeid(T); }
        CPlaceHolder* clone() const override { return new CHolder(m_value); }
        const void* pointer() const override { return &m_value; }

    private:
        T m_value;
    };

    CAny() = default;
    explicit CAny(const QString& sValue)
        : m_pHolder(new CHolder<QString>(sValue))
    {
    }
    template <typename T>
    static CAny from(const T& value)
    {
        CAny any;
        any.m_pHolder = new CHolder<T>(value);
        return any;
    }
    CAny(const CAny& other)
        : m_pHolder(other.m_pHolder ? other.m_pHolder->clone() : nullptr)
    {
    }
    CAny& operator=(const CAny& other)
    {
        if (this != &other) {
            CPlaceHolder* pCopy = other.m_pHolder ? other.m_pHolder->clone() : nullptr;
            delete m_pHolder;
            m_pHolder = pCopy;
        }
        return *this;
    }
    ~CAny() { delete m_pHolder; }

    bool empty() const { return m_pHolder == nullptr; }
    const std::type_info& type() const { return m_pHolder ? m_pHolder->type() : typeid(void); }
    // The held value when it is a T, else null.
    template <typename T>
    const T* get() const
    {
        return (m_pHolder && m_pHolder->type() == typeid(T)) ? static_cast<const T*>(m_pHolder->pointer()) : nullptr;
    }

private:
    CPlaceHolder* m_pHolder = nullptr;
};

// Thrown by any_cast; what() names the held type and the asked one.
class CBadAnyCast : public std::runtime_error
{
public:
    explicit CBadAnyCast(const std::string& sWhat)
        : std::runtime_error(sWhat)
    {
    }
};

// A readable name of a run-time type ("int", "QString", "void").
std::string typeName(const std::type_info& type);

// The held value when it is a T; otherwise throws CBadAnyCast. For a variable and for a
// temporary variant alike.
template <typename T>
T any_cast(const CAny& any)
{
    if (const T* pValue = any.get<T>())
        return *pValue;
    throw CBadAnyCast("Kelm::any_cast:Bad cast from type '" + typeName(any.type()) + "' " + "to '" + typeName(typeid(T)) + "'");
}

template <typename T>
T any_cast(CAny&& any)
{
    return any_cast<T>(static_cast<const CAny&>(any));
}

} // namespace Kelm
