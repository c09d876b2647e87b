#pragma once

#include <QDialog>
#include <QString>

// The dialog shown before the main window: open a picture, or go on without one.
// Rejecting it ends the program.
class CStartupLayout : public QDialog
{
    Q_OBJECT
public:
    explicit CStartupLayout(QWidget* pParent = nullptr);

    // The picture chosen to open; empty when the user went on without one.
    QString imagePath() const { return m_sImagePath; }

private slots:
    void onOpenImage();

private:
    QString m_sImagePath;
};
