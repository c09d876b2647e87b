#pragma once

#include <QHash>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace Kelm {

class CBaseObject;

// Makes pipeline objects by class name. The engine's own classes are registered on
// first use (registerStandardObjects); tests and tools may register more.
class CObjectFactory
{
public:
    using Creator = std::function<CBaseObject*(const QString& sObjectName)>;

    static CObjectFactory& instance();

    void registerClass(const QString& sClassName, Creator creator);
    bool hasClass(const QString& sClassName) const;
    QStringList classNames() const;
    // A new object, or null for an unknown class.
    std::unique_ptr<CBaseObject> create(const QString& sClassName, const QString& sObjectName) const;

private:
    CObjectFactory() = default;

    mutable QMutex m_mutex;
    QHash<QString, Creator> m_creators;
};

// Registers every class of the engine's own library; defined in StandardObjects.cpp.
void registerStandardObjects(CObjectFactory& factory);

} // namespace Kelm
