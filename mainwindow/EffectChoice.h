#pragma once

#include "mainwindow/EffectCatalogue.h"

#include <QStringList>
#include <QVector>

#include <functional>

class CEffectThumnail;
class PictureStrip;
class QWidget;

// The effect strip's choice: the category the strip shows, the chosen effect and frame (one
// choice carries both), the category's tiles in the strip's row with the chosen ones drawn
// pressed, and the look the shift pipeline renders now. It sends nothing to the engine:
// the window applies the look it gives.
class EffectChoice
{
public:
    explicit EffectChoice(PictureStrip& strip);

    // The catalogue's ids and names by category, read once.
    void loadCatalogue();
    const QVector<int>& ids(int iCategory) const;
    const QStringList& names(int iCategory) const;

    // The window keeps these under its own names.
    int& category() { return m_iCategory; }
    int& effectId() { return m_iEffectId; }
    int& frameId() { return m_iFrameId; }
    // {effect, frame, 0}, as both kinds of pipeline take a look.
    QVector<int> look() const { return {m_iEffectId, m_iFrameId, 0}; }
    bool hasChoice() const { return m_iEffectId != 0 || m_iFrameId != 0; }
    // Forgets the choice without touching the tiles or the engine.
    void clear() { m_iEffectId = m_iFrameId = 0; }

    // The category becomes the shown one and its tiles (parented to pParent) follow the
    // row's closing stretch, which is added first; the current choice's tile is drawn
    // pressed. Each new tile goes to onTile (index in the category) before the next is
    // made. False for a value that is no category: the row then holds the stretch alone.
    bool fill(int iCategory, QWidget* pParent, const std::function<void(CEffectThumnail*, int)>& onTile);

    // A tile of the shown category was pressed: its id becomes the effect (or, for frames,
    // the frame), the tile of the one it replaces is drawn plain and the pressed one
    // pressed. The other kind keeps its choice. False when the strip shows no category:
    // nothing is to be applied.
    bool press(CEffectThumnail* pTile);
    // No effect and no frame, their tiles drawn plain. False when there was no choice or
    // the strip shows no category: nothing is to be applied.
    bool reset();

    // The shown tile of an effect or frame id (frames only while the strip shows frames,
    // effects only while it shows effects); null when not shown.
    CEffectThumnail* effectTile(int iEffectId) const;
    CEffectThumnail* frameTile(int iFrameId) const;

    // The look the shift pipeline renders: none for a new picture; the choice once sent.
    void shiftPipelineRestarted() { m_shiftLook = {0, 0, 0}; }
    void shiftPipelineSent() { m_shiftLook = look(); }
    bool shiftPipelineInStep() const { return m_shiftLook == look(); }

private:
    bool showsFrames() const { return m_iCategory == EffectCatalogue::CategoryFrames; }
    bool showsEffects() const;
    CEffectThumnail* shownTile(int iId) const;
    void setSelected(CEffectThumnail* pTile, bool bSelected) const;

    PictureStrip& m_strip;
    QVector<int> m_ids[EffectCatalogue::kCategoryCount];
    QStringList m_names[EffectCatalogue::kCategoryCount];
    // Classic until a category is chosen, so the panels read a real category from the start.
    int m_iCategory = EffectCatalogue::CategoryClassic;
    int m_iEffectId = 0;
    int m_iFrameId = 0;
    QVector<int> m_shiftLook{0, 0, 0};
};
