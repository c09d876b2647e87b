#include "CStartupLayout.h"

#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

CStartupLayout::CStartupLayout(QWidget* pParent)
    : QDialog(pParent)
{
    setWindowTitle(tr("Welcome"));
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(new QLabel(tr("Open a photo to paint its colours back."), this));
    auto* pOpen = new QPushButton(tr("Open a photo ..."), this);
    auto* pSkip = new QPushButton(tr("Continue without a photo"), this);
    pLayout->addWidget(pOpen);
    pLayout->addWidget(pSkip);
    connect(pOpen, &QPushButton::clicked, this, &CStartupLayout::onOpenImage);
    connect(pSkip, &QPushButton::clicked, this, &QDialog::accept);
}

void CStartupLayout::onOpenImage()
{
    const QString sFolder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString sPath = QFileDialog::getOpenFileName(this, tr("Open File"), sFolder,
                                                       tr("Images (*.jpg *.jpeg *.png *.bmp *.tif *.tiff *.gif)"));
    if (sPath.isEmpty())
        return;
    m_sImagePath = sPath;
    accept();
}
