/*
 * Keeps pictures, preset size and colour space in a Store that several entities can hold through
 * shared pointers. Methods first take a copy of the pointer through store(), under the entity's
 * own mutex, then lock the store's mutex for the actual read or write. The first lock is released
 * before the second is taken, so switching stores never waits for picture access. Pixels are
 * handed in and out as cv::Mat headers on shared data, and Qt versions are converted on demand and
 * cached beside them.
 */
#include "kelm/CImageEntity.h"

#include "kelm/ImageConvert.h"

namespace Kelm {

CImageEntity::CImageEntity(const QString& sName)
    : CBaseObject(sName)
    , m_store(std::make_shared<Store>())
{
}

CImageEntity::~CImageEntity() = default;

bool CImageEntity::setProperty(const QString& sKey, const QString& sValue, QString& sError)
{
    int iValue = 0;
    // A negative or non-numeric value falls through to the base class and is refused with the same
    // message as an unknown key.
    if ((sKey == QLatin1String("width") || sKey == QLatin1String("height") || sKey == QLatin1String("colorspace"))
        && parseIntProperty(sValue, iValue) && iValue >= 0) {
        if (sKey == QLatin1String("width"))
            setWidth(iValue);
        else if (sKey == QLatin1String("height"))
            setHeight(iValue);
        else
            setColorSpace(iValue);
        return true;
    }
    return CBaseObject::setProperty(sKey, sValue, sError);
}

// The returned pointer keeps the store alive for the caller even if setShareImageEntity swaps it
// meanwhile; such a call finishes on the old store.
std::shared_ptr<CImageEntity::Store> CImageEntity::store() const
{
    QMutexLocker lock(&m_storeMutex);
    return m_store;
}

void CImageEntity::setShareImageEntity(CImageEntity* pOwner)
{
    recordCall("setShareImageEntity", pOwner ? pOwner->getName() : QStringLiteral("null"));
    // The owner's store is fetched before this entity's mutex is locked. Otherwise two entities
    // sharing with each other at once could deadlock, and so would an entity given itself, as the
    // mutex is not recursive. What is joined is the owner's present store: if the owner switches
    // later, this entity does not follow.
    std::shared_ptr<Store> next = pOwner ? pOwner->store() : std::make_shared<Store>();
    QMutexLocker lock(&m_storeMutex);
    m_store = std::move(next);
    m_bSharing = pOwner != nullptr && pOwner != this;
}

bool CImageEntity::isSharing() const
{
    QMutexLocker lock(&m_storeMutex);
    return m_bSharing;
}

int CImageEntity::addImage(const cv::Mat& image)
{
    const std::shared_ptr<Store> s = store();
    QMutexLocker lock(&s->mutex);
    s->pictures.push_back(Picture { image, QImage() });
    return int(s->pictures.size()) - 1;
}

bool CImageEntity::setImage(const cv::Mat& image, int iIndex)
{
    if (image.empty() || iIndex < 0)
        return false;
    const std::shared_ptr<Store> s = store();
    QMutexLocker lock(&s->mutex);
    // With two pictures held, index 1 replaces, 2 appends and 3 is refused, so the list never has
    // gaps.
    if (iIndex > int(s->pictures.size()))
        return false;
    if (iIndex == int(s->pictures.size()))
        s->pictures.push_back(Picture { image, QImage() });
    else
        s->pictures[size_t(iIndex)] = Picture { image, QImage() };
    return true;
}

bool CImageEntity::setQImage(const QImage& image, int iIndex)
{
    recordCall("setQImage", image.size(), iIndex);
    return setImage(matFromQImage(image), iIndex);
}

int CImageEntity::getImageCount() const
{
    const std::shared_ptr<Store> s = store();
    QMutexLocker lock(&s->mutex);
    return int(s->pictures.size());
}

cv::Mat CImageEntity::getImage(int iIndex) const
{
    const std::shared_ptr<Store> s = store();
    QMutexLocker lock(&s->mutex);
    if (iIndex < 0 || iIndex >= int(s->pictures.size()))
        return cv::Mat();
    // Copies only the header; the reference count keeps the pixels alive after the entity replaces
    // or clears the picture.
    return s->pictures[size_t(iIndex)].mat;
}

QImage CImageEntity::getQImage(int iIndex) const
{
    const std::shared_ptr<Store> s = store();
    cv::Mat mat;
    {
        QMutexLocker lock(&s->mutex);
        if (iIndex < 0 || iIndex >= int(s->pictures.size()))
            return QImage();
        // This reference is valid only under the lock, since another thread may grow or clear the
        // vector; hence the copy into mat below.
        const Picture& picture = s->pictures[size_t(iIndex)];
        if (!picture.qimage.isNull())
            return picture.qimage;
        mat = picture.mat;
    }
    // Convert outside the lock so that a writer is never held up by a reader.
    const QImage image = qimageFromMat(mat);
    QMutexLocker lock(&s->mutex);
    // The picture may have been replaced or removed during the conversion, so the result is cached
    // only if the slot still has the same pixels. The address is a sound test because mat holds
    // the buffer, which therefore cannot be freed and reused for a new picture.
    if (iIndex < int(s->pictures.size()) && s->pictures[size_t(iIndex)].mat.data == mat.data)
        s->pictures[size_t(iIndex)].qimage = image;
    return image;
}

void CImageEntity::clearImages()
{
    const std::shared_ptr<Store> s = store();
    QMutexLocker lock(&s->mutex);
    // The preset size and colour space stay, so getWidth and getHeight fall back to the presets.
    s->pictures.clear();
}

bool CImageEntity::isLDR() const
{
    const cv::Mat image = getImage(0);
    // The depth ignores the channel count: CV_8UC1 and CV_8UC3 both pass, CV_32FC3 does not.
    return !image.empty() && image.depth() == CV_8U;
}

int CImageEntity::getWidth() const
{
    const std::shared_ptr<Store> s = store();
    QMutexLocker lock(&s->mutex);
    // With a preset of 320 and a picture 640 wide this gives 640, while getPresetWidth still gives
    // 320.
    return s->pictures.empty() ? s->iWidth : s->pictures.front().mat.cols;
}

int CImageEntity::getHeight() const
{
    const std::shared_ptr<Store> s = store();
    QMutexLocker lock(&s->mutex);
    return s->pictures.empty() ? s->iHeight : s->pictures.front().mat.rows;
}

void CImageEntity::setWidth(int iWidth)
{
    recordCall("setWidth", iWidth);
    const std::shared_ptr<Store> s = store();
    QMutexLocker lock(&s->mutex);
    // The preset lives in the store, so entities sharing it see the new value too.
    s->iWidth = iWidth;
}

void CImageEntity::setHeight(int iHeight)
{
    recordCall("setHeight", iHeight);
    const std::shared_ptr<Store> s = store();
    QMutexLocker lock(&s->mutex);
    s->iHeight = iHeight;
}

int CImageEntity::getPresetWidth() const
{
    const std::shared_ptr<Store> s = store();
    QMutexLocker lock(&s->mutex);
    return s->iWidth;
}

int CImageEntity::getPresetHeight() const
{
    const std::shared_ptr<Store> s = store();
    QMutexLocker lock(&s->mutex);
    return s->iHeight;
}

int CImageEntity::getColorSpace() const
{
    const std::shared_ptr<Store> s = store();
    QMutexLocker lock(&s->mutex);
    return s->iColorSpace;
}

void CImageEntity::setColorSpace(int iColorSpace)
{
    recordCall("setColorSpace", iColorSpace);
    const std::shared_ptr<Store> s = store();
    QMutexLocker lock(&s->mutex);
    s->iColorSpace = iColorSpace;
}

int CImageEntity::process(QString& sMsg)
{
    // An entity has no work of its own; running it confirms that it is there.
    sMsg.clear();
    return 0;
}

} // namespace Kelm
