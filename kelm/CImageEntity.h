#pragma once

#include "kelm/CBaseObject.h"

#include <QImage>
#include <QMutex>

#include <opencv2/core.hpp>

#include <memory>
#include <vector>

namespace Kelm {

// A named store of pictures that stages read and write. Several entities, in one engine
// instance or in several, may share one store (setShareImageEntity): what one of them
// adds or replaces, all of them see. Every call is safe from any thread, and a reader
// always gets a whole picture: pictures are replaced, never written in place.
class CImageEntity : public CBaseObject
{
public:
    explicit CImageEntity(const QString& sName);
    ~CImageEntity() override;

    QString getClassName() const override { return QStringLiteral("CImageEntity"); }
    bool isStage() const override { return false; }
    bool setProperty(const QString& sKey, const QString& sValue, QString& sError) override;

    // Use the store of pOwner from now on (live, both ways); null gives this entity a new
    // empty store of its own and leaves the other entity's pictures alone.
    void setShareImageEntity(CImageEntity* pOwner);
    bool isSharing() const;

    // The entity takes the picture as it is (no copy): the caller must not write into it
    // afterwards. Returns the new picture's index.
    int addImage(const cv::Mat& image);
    // Replaces picture iIndex; iIndex equal to the count appends. False when out of range
    // or when the picture is empty.
    bool setImage(const cv::Mat& image, int iIndex = 0);
    // The colours of a Qt image (alpha dropped) as picture iIndex, as setImage.
    bool setQImage(const QImage& image, int iIndex = 0);
    int getImageCount() const;
    // The picture itself (shared, read-only) or an empty Mat.
    cv::Mat getImage(int iIndex = 0) const;
    // The picture as a 32-bit Qt image (Format_RGB32 for colour and grey pictures), made
    // once per picture and kept until that picture changes; null when there is none.
    // The returned image stays valid after the entity changes.
    QImage getQImage(int iIndex = 0) const;
    void clearImages();

    // True when picture 0 exists and has 8 bits per channel.
    bool isLDR() const;

    // Size: picture 0's when there is one, else the size set here.
    int getWidth() const;
    int getHeight() const;
    void setWidth(int iWidth);
    void setHeight(int iHeight);
    // The size set here, whatever pictures the entity holds (0 when none was set): the size a
    // stage is asked to make (a region maker's working size).
    int getPresetWidth() const;
    int getPresetHeight() const;
    int getColorSpace() const;
    void setColorSpace(int iColorSpace);

protected:
    int process(QString& sMsg) override;

private:
    struct Picture {
        cv::Mat mat;
        mutable QImage qimage;
    };
    struct Store {
        QMutex mutex;
        std::vector<Picture> pictures;
        int iWidth = 0;
        int iHeight = 0;
        int iColorSpace = 0;
    };

    std::shared_ptr<Store> store() const;

    mutable QMutex m_storeMutex;
    std::shared_ptr<Store> m_store;
    bool m_bSharing = false;
};

} // namespace Kelm
