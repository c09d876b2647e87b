/*
 * Records the outcome of one decode and does its size arithmetic. Reports of damage, missing data,
 * unsupported kinds and excess size go through fail(), which polls for a cancel before it stores
 * anything, so a decoder that stops because a cancelled source ran dry is reported as cancelled.
 * For memory, admit() takes the later stages' sizes from fittedSize(), adds what is held and
 * compares the peak with budget().
 */
#include "kelm/objects/decoding/CDecodeJob.h"

#include <QtGlobal>

#include <limits>

namespace Kelm {

CDecodeJob::CDecodeJob(const SDecodeOptions& options, const QString& sName, const QString& sFormat)
    : m_options(options)
    , m_sName(sName)
    , m_sFormat(sFormat)
{
}

bool CDecodeJob::cancelled() const
{
    // The result is latched, so the hook is not called again after a cancel. The relaxed load
    // orders no other memory.
    if (!m_bCancelled)
        m_bCancelled = (m_options.pCancel && m_options.pCancel->load(std::memory_order_relaxed))
            || (m_options.isCancelled && m_options.isCancelled());
    return m_bCancelled;
}

bool CDecodeJob::fail(int iCode, const QString& sMessage)
{
    if (cancelled() && iCode != DECODE_CANCELLED)
        return failCancelled();
    if (m_iCode == DECODE_OK || (iCode == DECODE_CANCELLED && m_iCode != DECODE_CANCELLED)) {
        m_iCode = iCode;
        m_sMessage = sMessage;
    }
    return false;
}

bool CDecodeJob::failDamaged(const QString& sWhy)
{
    return fail(DECODE_BROKEN, QStringLiteral("The %1 file \"%2\" is damaged and cannot be opened%3.")
                                   .arg(m_sFormat, m_sName, sWhy.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(sWhy)));
}

bool CDecodeJob::failIncomplete()
{
    return fail(DECODE_BROKEN, QStringLiteral("The %1 file \"%2\" is incomplete: it ends before the whole picture.").arg(m_sFormat, m_sName));
}

bool CDecodeJob::failUnsupported(const QString& sWhat)
{
    return fail(DECODE_UNKNOWN_FORMAT, QStringLiteral("\"%1\" is %2; this kind of %3 file is not supported.").arg(m_sName, sWhat, m_sFormat));
}

bool CDecodeJob::failCancelled()
{
    // Latching here makes cancelled() true from now on, even if neither flag nor hook reported it.
    m_bCancelled = true;
    if (m_iCode != DECODE_CANCELLED) {
        m_iCode = DECODE_CANCELLED;
        m_sMessage = QStringLiteral("Opening \"%1\" was cancelled.").arg(m_sName);
    }
    return false;
}

qint64 CDecodeJob::budget() const
{
    return m_options.iBudgetBytes > 0 ? m_options.iBudgetBytes : kDecodeBudgetBytes;
}

bool CDecodeJob::bytesOf(qint64 iRows, qint64 iRowBytes, qint64& iBytes)
{
    // Dividing the limit avoids the overflow that multiplying first could cause. The quarter
    // leaves room to multiply the result by 4; on false iBytes is untouched.
    if (iRows < 0 || iRowBytes < 0 || (iRowBytes > 0 && iRows > std::numeric_limits<qint64>::max() / 4 / iRowBytes))
        return false;
    iBytes = iRows * iRowBytes;
    return true;
}

cv::Size CDecodeJob::fittedSize(int w, int h, int iOrientation) const
{
    const bool bTurned = iOrientation >= 5 && iOrientation <= 8;
    // The fit box applies to the upright picture. Stored 4000 x 3000 with orientation 6 is upright
    // 3000 x 4000; a 1000 x 1000 box gives scale 0.25 and 750 x 1000, returned in stored order as
    // 1000 x 750.
    const int iUprightW = bTurned ? h : w, iUprightH = bTurned ? w : h;
    const int iFitW = m_options.iFitWidth, iFitH = m_options.iFitHeight;
    if (iFitW <= 0 || iFitH <= 0 || w <= 0 || h <= 0 || (iUprightW <= iFitW && iUprightH <= iFitH))
        return cv::Size(w, h);
    const double dScale = qMin(double(iFitW) / iUprightW, double(iFitH) / iUprightH);
    // A very thin picture would round to zero on its short side, so each side keeps at least one
    // pixel.
    const int iW = qMax(1, qRound(iUprightW * dScale)), iH = qMax(1, qRound(iUprightH * dScale));
    return bTurned ? cv::Size(iH, iW) : cv::Size(iW, iH);
}

bool CDecodeJob::failSide(qint64 w, qint64 h)
{
    return fail(DECODE_TOO_LARGE, QStringLiteral("The picture \"%1\" is %2 x %3 pixels, more than %4 pixels on a side.")
                                      .arg(m_sName).arg(w).arg(h).arg(kMaxDecodeSide));
}

bool CDecodeJob::admit(qint64 iDecoderBytes, cv::Size decoded, int iOrientation, cv::Size full)
{
    const int w = decoded.width, h = decoded.height;
    // After the format's decoder: the fitted copy beside the decoded picture, then the colour
    // conversion (in place) and the turned copy beside the fitted one.
    const cv::Size fitted = fittedSize(w, h, iOrientation);
    const qint64 iDecoded = qint64(w) * h * 3;
    const qint64 iFitted = fitted == cv::Size(w, h) ? 0 : qint64(fitted.width) * fitted.height * 3;
    const qint64 iTurned = iOrientation > 1 && iOrientation <= 8 ? qint64(fitted.width) * fitted.height * 3 : 0;
    // The two stages do not overlap, so the larger counts. For 4000 x 3000 turned without fitting,
    // the decoded picture and its turned copy take 36,000,000 bytes each, 72,000,000 together.
    const qint64 iAfter = qMax(iDecoded + iFitted, (iFitted ? iFitted : iDecoded) + iTurned);
    const qint64 iPeak = m_iHeld + qMax(iDecoderBytes, iAfter);
    m_iAdmitted = iPeak;
    if (iDecoderBytes >= 0 && iPeak <= budget())
        return true;
    // Rounds up to whole units of 1,048,576 bytes: 38,250,000 bytes are reported as 37.
    const qint64 iMb = qMax<qint64>(1, (iPeak + (1 << 20) - 1) >> 20);
    return fail(DECODE_TOO_LARGE,
                QStringLiteral("The picture \"%1\" is %2 x %3 pixels and would need about %4 MB of memory to open; "
                               "at most %5 MB are available for one picture.")
                    .arg(m_sName)
                    .arg(upright(full, iOrientation).width)
                    .arg(upright(full, iOrientation).height)
                    .arg(iMb)
                    .arg(budget() >> 20));
}

} // namespace Kelm
