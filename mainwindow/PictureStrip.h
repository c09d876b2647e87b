#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

class ActionLabel;
class QHBoxLayout;
class QWidget;

// The image tile of the working picture, one for the whole process; null after every
// clearing of the strip.
extern ActionLabel* g_pCurrentTile;

// The bottom strip's row as the window keeps it: the tiles in their row (effect tiles and
// picture tiles, before a closing stretch), the list of pictures and the thumbnails still
// to request, the selection and the working picture's tile, and the command-id range that
// tells current thumbnail answers from late ones. It starts no engine work and knows no
// window: the window creates the tiles, connects them and asks the engine.
class PictureStrip
{
public:
    // The navigation states handed to the window's controls: which of Previous image and
    // Next image are enabled.
    enum ENavState { NavBoth = 0, NavPreviousOnly = 1, NavNextOnly = 2, NavNeither = 3 };

    // The row: the content widget's horizontal layout.
    void setRow(QHBoxLayout* pRow) { m_pRow = pRow; }
    QHBoxLayout* row() const { return m_pRow; }
    int itemCount() const;
    bool isEmpty() const { return itemCount() == 0; }
    // Margin 0 and the closing stretch, before the first tile.
    void beginRow();
    // Inserts a tile before the closing stretch with its strip position (an image tile's
    // item count before the insertion, an effect tile's effect id), fixed in size.
    void insertTile(QWidget* pTile, int iPosition);
    // Adds a picture tile for sPath at the end of the row and of the picture list.
    void addPictureTile(ActionLabel* pTile, const QString& sPath);
    ActionLabel* tileForPath(const QString& sPath) const;
    QWidget* widgetAt(int i) const;
    // The picture tile at row index i; null for the closing stretch, an effect tile or an
    // index outside the row.
    ActionLabel* pictureTileAt(int i) const;
    // A tile's strip position (its "src_positionNumbers").
    static int positionOf(const QWidget* pTile);
    // Deletes every tile and forgets the pictures, the queue, the selection and the tiles.
    void clear();

    // The pictures of the picture tiles, in the order they were added.
    QStringList& imageList() { return m_imageList; }
    bool holdsAnyOf(const QStringList& paths) const;

    // Thumbnails still to request, first in first out.
    QStringList& iconQueue() { return m_iconQueue; }
    void queueThumbnails(const QStringList& paths) { m_iconQueue.append(paths); }
    QString takeNextThumbnail();
    // The command id of a thumbnail request for a listed picture; -1 when it is not listed.
    int thumbnailId(const QString& sPath) const;
    // The picture tile a thumbnail answer belongs to; null for an answer of an earlier
    // range, or for a picture the list or the row no longer has.
    ActionLabel* tileForThumbnail(int iCmdId) const;

    // The selection (tiles drawn pressed) and the working picture's tile (g_pCurrentTile).
    QSet<ActionLabel*>& selection() { return m_selection; }
    QList<ActionLabel*>& tileList() { return m_tileList; }
    ActionLabel*& lastClickedTile() { return m_pLastClickedTile; }
    ActionLabel*& anchorTile() { return m_pAnchorTile; }
    void clearSelection();
    // The tile becomes the working picture's: drawn pressed and selected.
    void makeCurrent(ActionLabel* pTile);
    // The first tile of a drop into an empty row: also the last-clicked and anchor tile.
    void startWith(ActionLabel* pTile);

    // Navigation after a drop of n pictures into an empty row, after a drop onto a row
    // that holds tiles, and after pressing a tile.
    static int navStateForNewRow(int n);
    int navStateForAppend() const;
    int navStateFor(const ActionLabel* pTile) const;

    // A step from the working picture's tile to the next or the previous picture: the tile
    // (null when there is no working picture or no picture tile there: the end of the row,
    // an effect tile), the navigation state that follows, and the strip's scroll value that
    // shows the tile (-1: it stays). Tiles are 70 pixels apart.
    struct SStep
    {
        ActionLabel* pTarget = nullptr;
        int iNavState = NavBoth;
        int iScrollValue = -1;
    };
    SStep nextStep(int iScrollValue, int iStripHeight) const;
    SStep previousStep(int iScrollValue, int iStripHeight) const;

    // Ctrl on a tile: in or out of the selection, and it becomes the working picture's tile;
    // gives the navigation state that follows (iNavState when it does not change).
    int toggleSelected(ActionLabel* pTile, int iNavState);
    // Shift on a tile: the selection becomes the picture tiles from the working picture's
    // tile to pTile; nothing without a working picture.
    void selectRange(const ActionLabel* pTile);
    // The selection is drawn from the tiles of tileList() again, each pressed.
    void selectTileList();
    // The selected pictures can be handled as one: none is an HDR or EXR file, and all have
    // the same suffix and the same "src_width" (which no tile carries yet).
    bool selectionIsUniform() const;

    // The picture tile under a scroll value of the strip; null where there is none.
    ActionLabel* pictureTileAtScroll(int iScrollValue) const { return pictureTileAt(iScrollValue / kTileStep); }
    // The thumbnails still to request become the whole picture list, beginning at sFirst
    // (the pictures before it move, in order, behind the rest).
    void rotateIconQueueTo(const QString& sFirst);

    static constexpr int kTileStep = 70;

    // The command-id range: base and step (1000 each at start); the base advances by the
    // step and falls back to 1000 once past 10000.
    int& cmdIdBase() { return m_iCmdIdBase; }
    int& cmdIdStep() { return m_iCmdIdStep; }
    void advanceCmdIdBase();
    bool isCurrentThumbnailId(int iCmdId) const;
    bool isCurrentEffectIconId(int iCmdId) const;

private:
    QHBoxLayout* m_pRow = nullptr;
    QStringList m_imageList;
    QStringList m_iconQueue;
    QSet<ActionLabel*> m_selection;
    QList<ActionLabel*> m_tileList;
    ActionLabel* m_pLastClickedTile = nullptr;
    ActionLabel* m_pAnchorTile = nullptr;
    int m_iCmdIdBase = 1000;
    int m_iCmdIdStep = 1000;
};
