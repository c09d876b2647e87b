#pragma once

#include <QString>

class QTimer;
class QWidget;

// The "Save File" dialog of the window's saves: it starts at "untitled" in the last save
// folder (else the Documents folder), completes a name typed without suffix with the
// suffix of the chosen filter, and asks before it replaces a file under the completed
// name (the dialog itself asked only about the name as typed). The thumbnail timer rests
// while the dialog is up.
class SavePathDialog
{
public:
    SavePathDialog(QWidget* pParent, QTimer* pIconTimer);

    // The chosen path; empty when the dialog was cancelled.
    QString ask(const QString& sFilter);
    // Whether the last chosen filter was the 16-bit TIFF one.
    bool isTif16() const { return m_bTif16; }

private:
    bool confirmReplace(const QString& sPath);

    QWidget* m_pParent;
    QTimer* m_pIconTimer;
    bool m_bTif16 = false;
};
