#include "mainwindow/CSettingsDlg.h"

#include "common/AppGlobals.h"
#include "mainwindow/SessionSettings.h"

#include <QLoggingCategory>
#include <QMouseEvent>
#include <QStyledItemDelegate>

namespace {
Q_LOGGING_CATEGORY(lcSettingsDlg, "fennic.settingsdialog", QtWarningMsg)
}

CSettingsDlg::CSettingsDlg(QWidget* pParent)
    : QDialog(pParent, Qt::FramelessWindowHint)
{
    setupUi(this);
    Frameless::shapeToPicture(this, QStringLiteral(":/res/umbrix/Images/Other/setting_background_image.png"));
    connect(closeBtn, &QPushButton::clicked, this, &CSettingsDlg::closeDlg);
    // The lists draw their entries through the style sheet's item rules (black on white),
    // not in the light text of the dark window around them.
    for (QComboBox* pBox : {qualityComboBox, precisionComboBox, colorSpaceComboBox, intentComboBox})
        pBox->setItemDelegate(new QStyledItemDelegate(pBox));
    loadSettings();
}

void CSettingsDlg::loadSettings()
{
    const std::unique_ptr<QSettings> settings = openSettings();
    settings->beginGroup(QLatin1String(SessionSettings::kGroup));
    // Out-of-range values count as absent: a combo box must never show no entry, nor store
    // one back that the engine does not know. Absent values are set too, so that a rejected
    // run never leaves a choice the user did not confirm.
    const struct
    {
        const char* pKey;
        QComboBox* pBox;
        int iDefault;
    } choices[] = {{"colorspce", colorSpaceComboBox, 0},
                   {"intent", intentComboBox, 0},
                   {"quality", qualityComboBox, 2},
                   {"precision", precisionComboBox, 0}};
    for (const auto& choice : choices) {
        const int iIndex = SessionSettings::readInt(*settings, QLatin1String(choice.pKey), choice.iDefault, 0,
                                                    choice.pBox->count() - 1);
        choice.pBox->setCurrentIndex(iIndex);
    }
}

void CSettingsDlg::closeDlg()
{
    reject();
}

bool CSettingsDlg::event(QEvent* pEvent)
{
    // The combo lists open at the place the window system gave; make it the right one.
    if (pEvent->type() == QEvent::WindowActivate)
        Frameless::resyncPosition(this);
    return QDialog::event(pEvent);
}

void CSettingsDlg::mousePressEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() != Qt::LeftButton || pEvent->modifiers() != Qt::NoModifier)
        return;
    if (pEvent->position().y() < kDragStripHeight) {
        m_drag.press(this, pEvent);
        qCDebug(lcSettingsDlg) << "drag from" << pEvent->position().toPoint();
    } else {
        m_drag.stop();
    }
}

void CSettingsDlg::mouseReleaseEvent(QMouseEvent* pEvent)
{
    Q_UNUSED(pEvent);
    m_drag.stop();
}

void CSettingsDlg::mouseMoveEvent(QMouseEvent* pEvent)
{
    m_drag.move(this, pEvent);
}
