#pragma once

#include <QCoreApplication>
#include <QString>

#include <memory>
#include <mutex>

namespace Kelm {

// The code of a save that would write over its source when the original cannot be kept aside
// (the saves report it; beside the writer's and the decoder's codes).
constexpr int ORIGINAL_NOT_KEPT = -28;

// The opened picture's original file, for the saves. A save reads its source file again at
// full size; once a save has written over that file, the file holds the saved picture (grey
// where the mask was), and every later save would take its colours from it. So before the
// first write over the source, the original is copied into the program's own data folder, and
// later saves of that source read the copy.
//
// The copy stands for the picture the editor was started on, which is what the preview shows:
// it is kept, and read, whatever becomes of the file on disk afterwards (saved over again, or
// replaced by another program, which may also write into the file in place: so a copy, never a
// link). It is let go when another picture is opened (the client's import) and when the keeper
// goes; its file is deleted once no save reads it any more.
//
// Used from the saves' threads and the user-interface thread; every call takes the keeper's lock.
class COriginalKeeper
{
    Q_DECLARE_TR_FUNCTIONS(Kelm::COriginalKeeper)
public:
    COriginalKeeper();
    ~COriginalKeeper();

    // A kept copy's file, deleted with the last holder.
    struct SCopy {
        explicit SCopy(const QString& sFile) : sPath(sFile) {}
        ~SCopy();
        SCopy(const SCopy&) = delete;
        SCopy& operator=(const SCopy&) = delete;
        const QString sPath;
    };

    // Where a save takes the original picture from.
    struct SOriginal {
        QString sPath;                       // the file to read
        std::shared_ptr<const SCopy> pCopy;  // holds the kept copy while the save reads it
    };

    // The file that a save of sSource to sTarget reads. When sTarget is sSource itself (by its
    // canonical path: another spelling or a link to it counts) and no copy is kept for sSource
    // yet, the source is copied first. False, with a sentence in sMsg, when that copy cannot be
    // made: the save must not write over the source then (its code is ORIGINAL_NOT_KEPT).
    bool originalFor(const QString& sSource, const QString& sTarget, SOriginal& original, QString& sMsg);

    // A new picture is being opened: the copy kept for the one before is let go.
    void forget();

    // The kept copy's path, empty when there is none.
    QString copyPath() const;

private:
    bool holdsCopyOf(const QString& sAbsolute, const QString& sCanonical) const;

    mutable std::mutex m_mutex;
    QString m_sAbsolute;  // the source the copy was made of, as the saves named it
    QString m_sCanonical; // and with its links resolved
    std::shared_ptr<const SCopy> m_pCopy;
};

} // namespace Kelm
