/*
 * Runs the file dialog in a loop until it yields a usable path or is cancelled. A name with a
 * suffix is returned at once; one without is completed and, if that file exists, put to
 * confirmReplace, whose refusal reopens the dialog at the completed name. isTif16 reflects the
 * latest round.
 */
#include "mainwindow/SavePathDialog.h"

#include "common/FileFormats.h"
#include "mainwindow/CInformationDlg.h"
#include "mainwindow/SessionSettings.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QTimer>

SavePathDialog::SavePathDialog(QWidget* pParent, QTimer* pIconTimer)
    : m_pParent(pParent)
    , m_pIconTimer(pIconTimer)
{
}

QString SavePathDialog::ask(const QString& sFilter)
{
    QString sStart = SessionSettings::storedFolder(QStringLiteral("LastSavePath")) + QStringLiteral("/untitled");
    // Kept outside the loop so that a reopened dialog starts with the filter chosen before.
    QString sSelectedFilter;
    for (;;) {
        m_pIconTimer->stop();
        QString sPath = QFileDialog::getSaveFileName(
            m_pParent, QCoreApplication::translate("CMainWindow", "Save File"), sStart, sFilter, &sSelectedFilter);
        m_pIconTimer->start();
        m_bTif16 = sSelectedFilter == QLatin1String(FileFormats::kTif16Filter);
        if (sPath.isEmpty())
            return QString();
        // The dialog leaves a name without suffix as typed, and the suffix picks the format.
        if (!QFileInfo(sPath).suffix().isEmpty())
            return sPath;
        // "photo" with suffix "tif" becomes "photo.tif", and "photo." gets no second dot.
        QString sSuffix = FileFormats::filterSuffix(sSelectedFilter);
        if (sSuffix.isEmpty())
            sSuffix = FileFormats::filterSuffix(sFilter);
        if (!sPath.endsWith(QLatin1Char('.')))
            sPath += QLatin1Char('.');
        sPath += sSuffix;
        if (!QFileInfo::exists(sPath) || confirmReplace(sPath))
            return sPath;
        sStart = sPath;
    }
}

bool SavePathDialog::confirmReplace(const QString& sPath)
{
    CInformationDlg replace(m_pParent, QString(), -1);
    // The message box holds two short lines: a long name is shortened in its middle.
    const QString sName =
        QFontMetrics(replace.informationLabel->font()).elidedText(QFileInfo(sPath).fileName(), Qt::ElideMiddle, 150);
    // Escaped after the shortening, which could otherwise cut an escape sequence in two.
    replace.setMessage(QCoreApplication::translate("CMainWindow", "Replace %1?").arg(sName.toHtmlEscaped()));
    replace.setDialogType(CInformationDlg::DialogRefusal);
    replace.showButton2();
    // Closing the box without accepting counts as a refusal.
    return replace.exec() == QDialog::Accepted;
}
