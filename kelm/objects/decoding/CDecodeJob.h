#pragma once

#include "kelm/objects/ImageDecoder.h"

#include <QByteArray>
#include <QString>

#include <opencv2/core.hpp>

#include <memory>

namespace Kelm {

// What a format's decoder hands on, before fitting, colour conversion and orientation.
struct SDecoded {
    cv::Mat image;              // CV_8UC3 blue-green-red as stored; empty for a float picture
    cv::Mat hdr;                // float pictures: CV_32FC1 (grey), CV_32FC3 or CV_32FC4 (linear RGB, RGBA)
                                // or CV_8UC4 (Radiance RGBE)
    std::shared_ptr<void> owner; // keeps a library's pixels alive that hdr points into
    QByteArray profile;         // an embedded ICC profile, if any
    bool bGrey = false;         // the stored pixels are grey (a grey profile applies)
    int iOrientation = 1;       // EXIF orientation 1 to 8 of the stored picture
    int iFullWidth = 0;         // the file's picture at full scale, as stored
    int iFullHeight = 0;
};

// One decode in progress: its options, the file's name for messages, the first failure, the
// memory budget and the cancel state. Every format's decoder reports through it.
class CDecodeJob
{
public:
    CDecodeJob(const SDecodeOptions& options, const QString& sName, const QString& sFormat);

    const SDecodeOptions& options() const { return m_options; }
    const QString& name() const { return m_sName; }
    const QString& format() const { return m_sFormat; }
    void setFormat(const QString& sFormat) { m_sFormat = sFormat; }

    // Polls the caller's cancel flag and hook; once true it stays true.
    bool cancelled() const;

    // Failure reports: each returns false, so that a decoder can end with `return job.fail...`.
    // Only the first failure is kept (a cancel always wins).
    bool fail(int iCode, const QString& sMessage);
    bool failDamaged(const QString& sWhy = QString());
    bool failIncomplete();
    bool failUnsupported(const QString& sWhat);
    bool failCancelled();
    int code() const { return m_iCode; }
    const QString& message() const { return m_sMessage; }

    // The size a picture stored as w x h (with the given orientation) is reduced to by the
    // fit size of the options, in the stored orientation; w x h itself when nothing is fitted.
    cv::Size fittedSize(int w, int h, int iOrientation) const;

    // Admits a decode whose format decoder holds iDecoderBytes at its peak (its own output of
    // the decoded size included) before the later stages (fitting, colour conversion,
    // orientation) that the dispatcher adds. False (DECODE_TOO_LARGE) when the whole exceeds
    // the budget; the message gives the file's picture size (full, as stored) upright.
    bool admit(qint64 iDecoderBytes, cv::Size decoded, int iOrientation, cv::Size full);
    // The same for a picture decoded at its full size without orientation.
    bool admit(qint64 iDecoderBytes, int w, int h) { return admit(iDecoderBytes, cv::Size(w, h), 1, cv::Size(w, h)); }
    static cv::Size upright(cv::Size stored, int iOrientation)
    {
        return iOrientation >= 5 && iOrientation <= 8 ? cv::Size(stored.height, stored.width) : stored;
    }
    // DECODE_TOO_LARGE for a picture with a side beyond kMaxDecodeSide (w x h upright).
    bool failSide(qint64 w, qint64 h);
    qint64 admittedBytes() const { return m_iAdmitted; }
    // Bytes held beside a decode that follows (a container's data around an embedded picture).
    void hold(qint64 iBytes) { m_iHeld = iBytes; }
    qint64 budget() const;

    // A picture of this many bytes (rows x row bytes, checked for overflow), or false.
    static bool bytesOf(qint64 iRows, qint64 iRowBytes, qint64& iBytes);

private:
    SDecodeOptions m_options;
    QString m_sName;
    QString m_sFormat;
    int m_iCode = DECODE_OK;
    QString m_sMessage;
    qint64 m_iAdmitted = 0;
    qint64 m_iHeld = 0;
    mutable bool m_bCancelled = false;
};

// Sides that no format's header may exceed, checked before any arithmetic with them.
inline bool sideAccepted(qint64 iSide) { return iSide > 0 && iSide <= kMaxDecodeSide; }

} // namespace Kelm
