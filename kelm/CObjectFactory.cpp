/*
 * Keeps a mutex-guarded table from class names to creator functions. The first use of instance()
 * fills it with the standard classes, and create() runs the creator found under a name and hands
 * the new object to the caller.
 */
#include "kelm/CObjectFactory.h"

#include "kelm/CBaseObject.h"

#include <mutex>

namespace Kelm {

CObjectFactory& CObjectFactory::instance()
{
    static CObjectFactory factory;
    static std::once_flag once;
    std::call_once(once, [] { registerStandardObjects(factory); });
    return factory;
}

void CObjectFactory::registerClass(const QString& sClassName, Creator creator)
{
    QMutexLocker lock(&m_mutex);
    m_creators.insert(sClassName, std::move(creator));
}

bool CObjectFactory::hasClass(const QString& sClassName) const
{
    QMutexLocker lock(&m_mutex);
    return m_creators.contains(sClassName);
}

QStringList CObjectFactory::classNames() const
{
    QMutexLocker lock(&m_mutex);
    QStringList names = m_creators.keys();
    names.sort();
    return names;
}

std::unique_ptr<CBaseObject> CObjectFactory::create(const QString& sClassName, const QString& sObjectName) const
{
    // The creator is copied out so that it runs after the lock is released; a creator that itself
    // called the factory would otherwise block on the mutex.
    Creator creator;
    {
        QMutexLocker lock(&m_mutex);
        const auto it = m_creators.constFind(sClassName);
        if (it == m_creators.constEnd())
            return nullptr;
        creator = it.value();
    }
    return std::unique_ptr<CBaseObject>(creator(sObjectName));
}

} // namespace Kelm
