// fennic_artwork_preview: a mock of the main window, the panels and the dialogs built from
// the compiled-in pictures and the application style sheet, the way the forms use them, so
// the artwork can be judged in place. Writes screenshots:
//
//   fennic_artwork_preview OUT_DIR [PHOTO]
//   fennic_artwork_preview --show SECONDS [PHOTO]   (shows them on screen together, for a
//                                                    screenshot of the real window shapes)
//   fennic_artwork_preview --show-files SECONDS     (the plain file and message dialogs
//                                                    under the style sheet)
//
// A look-at tool for whoever redraws the pictures; nothing else runs it.

#include "res/umbrix/FennicResources.h"

#include <QApplication>
#include <QBitmap>
#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

namespace {

// Resource folder that every picture name is appended to, so it must keep its final slash. It is
// only text and can be built before main runs. The pictures themselves are first read after main
// has called fennicInitResources().
const QString kImg = QStringLiteral(":/res/umbrix/Images/");

// Gives a bare declaration with no selector: "SaveTip/no_hover.png" becomes "background-image:
// url(:/res/umbrix/Images/SaveTip/no_hover.png);". Callers normally wrap it in a selector. Without
// one, it would also reach the children of the widget it is set on.
QString bg(const QString& sFile) { return QStringLiteral("background-image: url(%1%2);").arg(kImg, sFile); }

// A label with no text whose style sheet background is the picture. The background is not scaled,
// so w and h have to fit the picture: a smaller label crops it and a larger one repeats it.
// Without a parent, the label belongs to whichever layout's widget it is added to.
QLabel* pictureLabel(const QString& sFile, int w, int h, QWidget* parent = nullptr)
{
    // Made without a parent. Callers either add the button to a layout, which adopts it, or call
    // setParent themselves.
    auto* l = new QLabel(parent);
    l->setFixedSize(w, h);
    l->setStyleSheet(QStringLiteral("QLabel{border:0px;%1}").arg(bg(sFile)));
    return l;
}

// A picture button as the forms make them: background pictures for the states, no border.
QPushButton* pictureButton(const QString& sStem, int w, int h, const QString& sNormal, const QString& sHover,
                           const QString& sActive, bool bCheckable, const QString& sDisabled = QString())
{
    auto* b = new QPushButton;
    b->setFixedSize(w, h);
    b->setCheckable(bCheckable);
    // These state rules are equally specific, so the later one wins when several match. A checked
    // button under the mouse therefore shows its checked picture, because :checked comes after
    // :hover. The order of the appended rules matters.
    QString css = QStringLiteral("QPushButton{border:0px;%1}QPushButton:hover{%2}")
                      .arg(bg(sStem + sNormal), bg(sStem + sHover));
    // sActive means the checked picture for a checkable button and the pressed picture for a plain
    // one. A checkable button gets no :pressed rule, so holding the mouse down on it adds no
    // picture of its own.
    css += bCheckable ? QStringLiteral("QPushButton:checked{%1}").arg(bg(sStem + sActive))
                      : QStringLiteral("QPushButton:pressed{%1}").arg(bg(sStem + sActive));
    // Appended last so that it beats the other states. With no disabled picture given, a disabled
    // button keeps the picture of whichever other rule still matches.
    if (!sDisabled.isEmpty())
        css += QStringLiteral("QPushButton:disabled{%1}").arg(bg(sStem + sDisabled));
    b->setStyleSheet(css);
    return b;
}

// Stacks a button over its 74 by 14 caption picture. Adding the button to the layout makes it a
// child of the returned widget, which is how selectivePanel() can get it back with findChild.
QWidget* toolWithTag(QPushButton* b, const QString& sTag)
{
    auto* w = new QWidget;
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(3);
    v->addWidget(b, 0, Qt::AlignHCenter);
    v->addWidget(pictureLabel(sTag, 74, 14), 0, Qt::AlignHCenter);
    return w;
}

// Builds a caption and a number above a slider that has a small picture at each end. The number is
// fixed text: nothing connects it to the slider, so dragging the handle does not change it.
QWidget* sliderRow(const QString& sTitle, const QString& sNumber, const QString& sLow, const QString& sHigh, int min,
                   int max, int value)
{
    auto* w = new QWidget;
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);
    auto* top = new QHBoxLayout;
    // The side margins pull the caption and number in by 40 px, while the slider row below starts
    // at 8 px. The stretch between them pushes the number to the right.
    top->setContentsMargins(40, 0, 40, 0);
    top->addWidget(pictureLabel(sTitle, 74, 14));
    top->addStretch();
    auto* num = new QLabel(sNumber);
    num->setStyleSheet(QStringLiteral("color: rgb(200, 200, 200); font: 11pt \"Arial\";"));
    top->addWidget(num);
    v->addLayout(top);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(8, 0, 8, 0);
    row->addWidget(pictureLabel(sLow, 28, 28));
    auto* s = new QSlider(Qt::Horizontal);
    s->setFixedSize(159, 20);
    // The range has to be set before the value. A new slider covers 0 to 99 and clamps to that, so
    // the blur row's 200 would end up as 99 if the two calls were swapped.
    s->setRange(min, max);
    s->setValue(value);
    row->addWidget(s);
    row->addWidget(pictureLabel(sHigh, 28, 28));
    v->addLayout(row);
    return w;
}

// The canvas's look: the photo in grey with the colour painted back inside a soft disc.
QImage selectiveColour(const QImage& src, const QPointF& c, qreal r)
{
    // 32-bit pixels make the cast of each scan line to QRgb below valid. Writing goes to this
    // copy, so src stays as it was.
    QImage out = src.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            // The grey is taken from the pixel before it is overwritten, since all three channels
            // below blend towards this one value.
            const int g = qGray(line[x]);
            const qreal d = std::hypot(x - c.x(), y - c.y());
            // Blend factor: 0 keeps the colour, 1 is full grey, with a linear ramp over the outer
            // fifth of the radius. With r = 20, colour is whole up to 16 px from the centre, half
            // gone at 18 and fully grey from 20 on. r is a divisor here, so it must be above zero.
            const qreal t = qBound(0.0, (d - r * 0.8) / (r * 0.2), 1.0);
            // Each channel moves from its own value towards the grey: a red of 200 over a grey of
            // 100 gives 150 at t = 0.5. qRgb also sets alpha to 255, so the result is opaque even
            // where the source was not.
            line[x] = qRgb(qRound(qRed(line[x]) * (1 - t) + g * t), qRound(qGreen(line[x]) * (1 - t) + g * t),
                           qRound(qBlue(line[x]) * (1 - t) + g * t));
        }
    }
    return out;
}

// One thumbnail of the bottom strip. It replaces the label's own painting completely, so text or a
// pixmap set on it would not show. The pressed look is fixed at construction and does not follow
// the mouse.
class Tile : public QLabel
{
public:
    Tile(const QImage& thumb, bool bPressed) : m_thumb(thumb), m_bPressed(bPressed) { setFixedSize(70, 70); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // Fits the picture into 66 by 66 without distortion, then centres it in the 70 px tile. A
        // square one starts at 2,2, while a 66 by 44 one starts at 2,13.
        const QImage t = m_thumb.scaled(66, 66, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        p.drawImage((70 - t.width()) / 2, (70 - t.height()) / 2, t);
        // The frame goes on after the thumbnail and so lies over it. The picture shows only where
        // the frame image is transparent.
        p.drawImage(0, 0, QImage(kImg + (m_bPressed ? QStringLiteral("BottomThumnail/press.png")
                                                     : QStringLiteral("BottomThumnail/default.png"))));
    }

private:
    QImage m_thumb;
    // Picks between the press and default frame pictures at each paint.
    bool m_bPressed;
};

// Builds the right-hand panel with its second tab in front: display switch, tools, sliders, then
// the collapsible-looking sections. It returns a widget without a parent, which mainWindowMock()
// hands to its layout. No signals are connected, so buttons change only their own picture.
QWidget* selectivePanel()
{
    auto* panel = new QWidget;
    // The same name appears in the selector below. It limits the background to the panel itself,
    // where an unscoped rule would also put the picture behind the child widgets.
    panel->setObjectName(QStringLiteral("m_pAdjustmentWidget"));
    panel->setFixedWidth(269);
    // Asks Qt to draw the style sheet background for this plain container widget.
    panel->setAttribute(Qt::WA_StyledBackground);
    panel->setStyleSheet(QStringLiteral("QWidget#m_pAdjustmentWidget{%1}").arg(bg(QStringLiteral("RightAdjust/back.png"))));
    auto* outer = new QVBoxLayout(panel);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* tabs = new QTabWidget;
    // No rule in this function selects this name. It can only take effect through rules for it in
    // the style sheet that main() sets on the application.
    tabs->setObjectName(QStringLiteral("tabWidget"));
    tabs->setStyleSheet(QStringLiteral("QTabWidget::pane{border-top:0px;border-left:1px solid black;}"));
    auto* page0 = new QWidget;
    auto* page1 = new QWidget;
    tabs->addTab(page0, QString());
    tabs->addTab(page1, QString());
    // Only the second page gets a layout. The first stays empty and is there so that the tab bar
    // has both tabs.
    tabs->setCurrentIndex(1);
    outer->addWidget(tabs);
    outer->addWidget(pictureLabel(QStringLiteral("RightAdjust/bottomback.png"), 269, 8));

    auto* v = new QVBoxLayout(page1);
    v->setContentsMargins(0, 12, 0, 0);
    v->setSpacing(12);
    auto* display = new QHBoxLayout;
    display->setContentsMargins(12, 0, 12, 0);
    // Normal and hover share one picture, so pointing at these two buttons changes nothing. They
    // are not in an exclusive group, so checking one leaves the other alone. The starting state is
    // set by hand below.
    auto* noshow = pictureButton(QStringLiteral("Advanced/display_default_"), 120, 30, QStringLiteral("unchecked.png"),
                                 QStringLiteral("unchecked.png"), QStringLiteral("checked.png"), true);
    auto* show = pictureButton(QStringLiteral("Advanced/display_"), 120, 30, QStringLiteral("unchecked.png"),
                               QStringLiteral("unchecked.png"), QStringLiteral("checked.png"), true);
    noshow->setChecked(true);
    display->addWidget(noshow);
    display->addWidget(show);
    v->addLayout(display);

    // Builds one captioned 41 by 41 tool. "move" gives Advanced/move_default.png,
    // Advanced/move_hover.png and so on. The caption's file name is passed separately because it
    // does not always follow the tool's name: "printbrush" goes with "paintbrush_tag.png".
    auto tool = [](const char* name, const char* tag, bool checkable) {
        const QString n = QString::fromLatin1(name);
        return toolWithTag(pictureButton(QStringLiteral("Advanced/%1_").arg(n), 41, 41, QStringLiteral("default.png"),
                                         QStringLiteral("hover.png"),
                                         checkable ? QStringLiteral("checked.png") : QStringLiteral("pressed.png"),
                                         checkable, QStringLiteral("disabled.png")),
                           QStringLiteral("Advanced/%1").arg(QLatin1String(tag)));
    };
    auto* tools = new QHBoxLayout;
    QWidget* pan = tool("move", "move_tag.png", true);
    QWidget* colour = tool("printbrush", "paintbrush_tag.png", true);
    QWidget* grey = tool("eraser", "eraser_tag.png", true);
    // toolWithTag() returns the container, not the button. Each container holds a single
    // QPushButton, so looking it up by type alone is enough.
    colour->findChild<QPushButton*>()->setChecked(true);
    tools->addWidget(pan);
    tools->addWidget(colour);
    tools->addWidget(grey);
    v->addLayout(tools);
    auto* actions = new QHBoxLayout;
    QWidget* autoSel = tool("auto", "auto_tag.png", false);
    QWidget* undoW = tool("undo", "undo_tag.png", false);
    QWidget* redoW = tool("redo", "redo_tag.png", false);
    // Disabled on purpose in the mock, which brings the :disabled picture on screen next to the
    // normal ones.
    redoW->findChild<QPushButton*>()->setEnabled(false);
    actions->addWidget(autoSel);
    actions->addWidget(undoW);
    actions->addWidget(redoW);
    v->addLayout(actions);
    // The four numbers and texts after the caption are, in order, the shown number, the two end
    // pictures, then minimum, maximum and handle position. Here the handle sits at 70 between 20
    // and 150.
    v->addWidget(sliderRow(QStringLiteral("Advanced/brush_size.png"), QStringLiteral("50"),
                           QStringLiteral("Advanced/smallbrushslider_tag.png"),
                           QStringLiteral("Advanced/bigbrushslider_tag.png"), 20, 150, 70));
    v->addWidget(sliderRow(QStringLiteral("Advanced/blur_radius.png"), QStringLiteral("200"),
                           QStringLiteral("Advanced/lowblurslider_tag.png"),
                           QStringLiteral("Advanced/highblurslider_tag.png"), 0, 200, 200));
    v->addWidget(sliderRow(QStringLiteral("Advanced/opaclty.png"), QStringLiteral("255"),
                           QStringLiteral("Advanced/lowopacltyslider_tag.png"),
                           QStringLiteral("Advanced/highopacltyslider_tag.png"), 50, 255, 255));

    // Section header, 241 by 32, whose checked picture stands for an open section. The state is
    // only a picture: what appears under a header is whatever the code adds after it, and toggling
    // hides nothing.
    auto bar = [](const QString& stem, bool checked) {
        auto* b = pictureButton(stem, 241, 32, QStringLiteral("default.png"), QStringLiteral("hover.png"),
                                QStringLiteral("checked.png"), true);
        b->setChecked(checked);
        return b;
    };
    v->addWidget(bar(QStringLiteral("Advanced/adjust_"), true), 0, Qt::AlignHCenter);
    auto* adj = new QTabWidget;
    adj->setObjectName(QStringLiteral("basicAdjustTabWidget"));
    // The tabs have empty titles, so these pictures are all that tells them apart. The :!selected
    // rules are more specific and replace the plain ones for the tab at the back. Only the first
    // and last tabs are covered, so a third in between would have no picture. The pane rule also
    // overrides the border that the outer tab widget's sheet would pass down to this nested one.
    adj->setStyleSheet(QStringLiteral(
        "QTabWidget::pane{border:none;} QTabWidget::tab-bar{alignment:right;}"
        "QTabBar::tab{width:74px;height:31px;border:0px;}"
        "QTabBar::tab:first{%1} QTabBar::tab:first:!selected{%2}"
        "QTabBar::tab:last{%3} QTabBar::tab:last:!selected{%4}")
                           .arg(bg(QStringLiteral("Advanced/Adjust/orgtab_checked.png")),
                                bg(QStringLiteral("Advanced/Adjust/orgtab_unchecked.png")),
                                bg(QStringLiteral("Advanced/Adjust/blurtab_checked.png")),
                                bg(QStringLiteral("Advanced/Adjust/blurtab_unchecked.png"))));
    auto* t0 = new QWidget;
    auto* tv = new QVBoxLayout(t0);
    tv->setContentsMargins(0, 6, 0, 0);
    tv->addWidget(sliderRow(QStringLiteral("Advanced/Adjust/brightness.png"), QStringLiteral("0"),
                            QStringLiteral("Advanced/Adjust/brightness_left_tag.png"),
                            QStringLiteral("Advanced/Adjust/brightness_right_tag.png"), -100, 100, 20));
    tv->addWidget(sliderRow(QStringLiteral("Advanced/Adjust/contrast.png"), QStringLiteral("+12"),
                            QStringLiteral("Advanced/Adjust/contrast_left_tag.png"),
                            QStringLiteral("Advanced/Adjust/contrast_right_tag.png"), -100, 100, 12));
    tv->addWidget(sliderRow(QStringLiteral("Advanced/Adjust/satuation.png"), QStringLiteral("0"),
                            QStringLiteral("Advanced/Adjust/saturation_left_tag.png"),
                            QStringLiteral("Advanced/Adjust/saturation_right_tag.png"), -100, 100, 0));
    adj->addTab(t0, QString());
    // An empty page is enough here, since it exists only to give the bar its second tab.
    adj->addTab(new QWidget, QString());
    v->addWidget(adj);
    v->addWidget(bar(QStringLiteral("Advanced/fxeffect/fxeffect_"), true), 0, Qt::AlignHCenter);
    auto* fx = new QGridLayout;
    const char* cats[6] = {"classic", "lomo", "bw", "art", "frame", "all"};
    // Fills a grid of three columns: i = 4, "frame", lands in row 1, column 1. The names form both
    // the button's and the caption's file names. The last entry, "all", is not checkable, so its
    // third picture goes into the :pressed rule instead of :checked.
    for (int i = 0; i < 6; ++i) {
        const QString n = QString::fromLatin1(cats[i]);
        auto* b = pictureButton(QStringLiteral("Advanced/fxeffect/%1_").arg(n), 41, 41, QStringLiteral("default.png"),
                                QStringLiteral("hover.png"), QStringLiteral("checked.png"), i < 5);
        if (i == 0)
            b->setChecked(true);
        fx->addWidget(toolWithTag(b, QStringLiteral("Advanced/fxeffect/%1_tag.png").arg(n)), i / 3, i % 3);
    }
    v->addLayout(fx);
    // The only header left unchecked, and nothing is placed beneath it, so it reads as a closed
    // section.
    v->addWidget(bar(QStringLiteral("Advanced/lens_"), false), 0, Qt::AlignHCenter);
    // Takes up the spare height at the bottom. Without it the layout would spread that space among
    // the rows.
    v->addStretch();
    return panel;
}

// Builds the other right-hand panel: scene presets, aperture stops and lens styles.
// mainWindowMock() does not use it; main() photographs it by itself. As in selectivePanel(), the
// object name ties the background to the panel alone.
QWidget* fastAdjustPanel()
{
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("FastAdjustBack"));
    panel->setFixedWidth(269);
    panel->setAttribute(Qt::WA_StyledBackground);
    panel->setStyleSheet(QStringLiteral("QWidget#FastAdjustBack{%1}").arg(bg(QStringLiteral("RightAdjust/back.png"))));
    auto* v = new QVBoxLayout(panel);
    v->setContentsMargins(0, 12, 0, 12);
    v->setSpacing(10);
    auto* title = new QPushButton;
    title->setFixedSize(241, 32);
    // One picture for all states, so this button acts as a heading and shows no reaction to the
    // mouse.
    title->setStyleSheet(QStringLiteral("QPushButton{border:0px;%1}").arg(bg(QStringLiteral("Basic/mode.png"))));
    v->addWidget(title, 0, Qt::AlignHCenter);
    auto* presets = new QGridLayout;
    const char* names[4] = {"portrait", "architecture", "landscape", "macro"};
    // Each name gives two kinds of file: Basic/landscape_default.png and its companions for the
    // button, and Basic/landscape.png for the caption. Entry 2, landscape, starts checked and sits
    // in row 1, column 0 of the two-column grid.
    for (int i = 0; i < 4; ++i) {
        const QString n = QString::fromLatin1(names[i]);
        auto* b = pictureButton(QStringLiteral("Basic/%1_").arg(n), 49, 49, QStringLiteral("default.png"),
                                QStringLiteral("hover.png"), QStringLiteral("checked.png"), true);
        b->setChecked(i == 2);
        auto* w = new QWidget;
        auto* wl = new QVBoxLayout(w);
        wl->setContentsMargins(0, 0, 0, 0);
        wl->addWidget(b, 0, Qt::AlignHCenter);
        wl->addWidget(pictureLabel(QStringLiteral("Basic/%1.png").arg(n), 84, 16), 0, Qt::AlignHCenter);
        presets->addWidget(w, i / 2, i % 2);
    }
    v->addLayout(presets);
    // The third picture is named "pressed" but the button is checkable, so pictureButton() puts it
    // in the :checked rule. It is what shows here, since the button is checked right after.
    auto* ap = pictureButton(QStringLiteral("Aperture/aperture_"), 241, 32, QStringLiteral("default.png"),
                             QStringLiteral("hover.png"), QStringLiteral("pressed.png"), true);
    ap->setChecked(true);
    v->addWidget(ap, 0, Qt::AlignHCenter);
    auto* stops = new QHBoxLayout;
    stops->setContentsMargins(16, 0, 16, 0);
    // These texts go straight into the resource names, capital letter and dot included: "F5.6"
    // gives Aperture/F5.6_hover.png.
    const char* fs[4] = {"F11", "F8", "F5.6", "F2.8"};
    for (int i = 0; i < 4; ++i) {
        const QString n = QString::fromLatin1(fs[i]);
        auto* b = new QPushButton;
        b->setFixedSize(41, 41);
        b->setCheckable(true);
        b->setChecked(i == 1);
        // The normal picture has no suffix, as in Aperture/F8.png, unlike the "_default" used for
        // the presets. The :disabled rule comes last, so it would win over :checked if a stop were
        // disabled.
        b->setStyleSheet(QStringLiteral("QPushButton{border:0px;%1}QPushButton:hover{%2}QPushButton:checked{%3}"
                                        "QPushButton:disabled{%4}")
                             .arg(bg(QStringLiteral("Aperture/%1.png").arg(n)),
                                  bg(QStringLiteral("Aperture/%1_hover.png").arg(n)),
                                  bg(QStringLiteral("Aperture/%1_checked.png").arg(n)),
                                  bg(QStringLiteral("Aperture/%1_disable.png").arg(n))));
        stops->addWidget(b);
    }
    v->addLayout(stops);
    auto* lens = pictureButton(QStringLiteral("Advanced/lens_"), 241, 32, QStringLiteral("default.png"),
                               QStringLiteral("hover.png"), QStringLiteral("checked.png"), true);
    lens->setChecked(true);
    v->addWidget(lens, 0, Qt::AlignHCenter);
    auto* styles = new QGridLayout;
    styles->setSpacing(4);
    // Counts from 1 because n is part of the picture names, so the grid position needs n - 1:
    // style 5 goes to row 1, column 1.
    for (int n = 1; n <= 12; ++n) {
        auto* b = new QPushButton;
        // Styles 2 and 5 are 3 px narrower than the rest. The backgrounds are not stretched, so
        // each size has to go with its own picture.
        b->setFixedSize((n == 2 || n == 5) ? 75 : 78, 68);
        b->setCheckable(true);
        b->setChecked(n == 1);
        // Only the last style is disabled, so it is the only one to show its third picture. The
        // first is the one shown checked.
        b->setEnabled(n != 12);
        // The file suffix changes with the number: style9_disable.png, but style10_disabled.png. A
        // single spelling would miss the pictures on one side of 10.
        const QString dis = n >= 10 ? QStringLiteral("disabled") : QStringLiteral("disable");
        b->setStyleSheet(QStringLiteral("QPushButton{border:0px;%1}QPushButton:checked{%2}QPushButton:disabled{%3}")
                             .arg(bg(QStringLiteral("ShiftStyle/style%1_unchecked.png").arg(n)),
                                  bg(QStringLiteral("ShiftStyle/style%1_checked.png").arg(n)),
                                  bg(QStringLiteral("ShiftStyle/style%1_%2.png").arg(n).arg(dis))));
        styles->addWidget(b, (n - 1) / 3, (n - 1) % 3);
    }
    v->addLayout(styles);
    v->addStretch();
    return panel;
}

// Builds the whole window from top to bottom: tool column, photo and panel side by side, then the
// status bar, the thumbnail strip and a closing border. Nothing is shown or sized here. The caller
// sets the size first, and the layouts share it out.
QWidget* mainWindowMock(const QImage& photo)
{
    auto* win = new QWidget;
    win->setObjectName(QStringLiteral("MainWindow"));
    win->setAttribute(Qt::WA_StyledBackground);
    win->setStyleSheet(QStringLiteral("QWidget#MainWindow{background-color: rgb(52,52,52);}"));
    auto* all = new QVBoxLayout(win);
    all->setContentsMargins(0, 0, 0, 0);
    all->setSpacing(0);
    auto* top = new QHBoxLayout;
    top->setSpacing(0);

    // The left column is a fixed cap, a middle part and a fixed foot, all 92 px wide. Only the
    // middle has a stretch factor, so it takes the extra window height and its background repeats
    // to fill it.
    auto* column = new QVBoxLayout;
    column->setSpacing(0);
    column->addWidget(pictureLabel(QStringLiteral("LeftTool/topback.png"), 92, 18));
    auto* left = new QWidget;
    left->setObjectName(QStringLiteral("leftWidget"));
    left->setFixedWidth(92);
    left->setAttribute(Qt::WA_StyledBackground);
    left->setStyleSheet(QStringLiteral("QWidget#leftWidget{border:0px;%1}").arg(bg(QStringLiteral("LeftTool/middleback.png"))));
    auto* lv = new QVBoxLayout(left);
    lv->setContentsMargins(10, 6, 10, 6);
    lv->setSpacing(9);
    // The stem is only the folder, and the suffixes are whole file names. That allows the second
    // button to mix "expert.png" with "export_hover.png", which a shared stem could not do.
    lv->addWidget(pictureButton(QStringLiteral("LeftTool/"), 72, 73, QStringLiteral("open.png"),
                                QStringLiteral("open_hover.png"), QStringLiteral("open_pressed.png"), false));
    lv->addWidget(pictureButton(QStringLiteral("LeftTool/"), 72, 73, QStringLiteral("expert.png"),
                                QStringLiteral("export_hover.png"), QStringLiteral("export_pressed.png"), false));
    lv->addStretch();
    column->addWidget(left, 1);
    column->addWidget(pictureLabel(QStringLiteral("LeftTool/buttomback.png"), 92, 15));
    top->addLayout(column);

    auto* view = new QLabel;
    view->setAlignment(Qt::AlignCenter);
    view->setMinimumSize(760, 560);
    view->setStyleSheet(QStringLiteral("background-color: rgb(52,52,52);"));
    // Scaled before the effect, so the disc and its soft edge are computed in displayed pixels. A
    // 600 by 400 photo becomes 740 by 493. The 740 by 540 limit stays within the view's minimum of
    // 760 by 560, and the picture is not rescaled when the window grows.
    const QImage shown = photo.scaled(740, 540, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // The disc sits a little left of and above the middle, sized from the height. For a 740 by 493
    // picture the centre is about 311,222 and the radius about 168, with full colour out to about
    // 134.
    view->setPixmap(QPixmap::fromImage(selectiveColour(shown, QPointF(shown.width() * 0.42, shown.height() * 0.45),
                                                       shown.height() * 0.34)));
    top->addWidget(view, 1);
    top->addWidget(selectivePanel());
    all->addLayout(top, 1);

    auto* statusRow = new QHBoxLayout;
    statusRow->setContentsMargins(0, 2, 0, 0);
    auto* bar = new QToolBar;
    bar->setIconSize(QSize(27, 22));
    const char* icons[5] = {"Statusbar/compareSrc.png", "Statusbar/fit.png", "Statusbar/org.png",
                            "Statusbar/rotateclockwise.png", "Statusbar/rotatecounterclockwise.png"};
    // Expanding spacers at both ends share the free width equally, which keeps the icons and the
    // zoom slider in the middle of the bar.
    auto* spacerL = new QWidget;
    spacerL->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    bar->addWidget(spacerL);
    for (int i = 0; i < 3; ++i)
        bar->addAction(QIcon(kImg + QLatin1String(icons[i])), QString());
    // addWidget() puts an action in the list too, so index 0 is the spacer and index 1 is the
    // compareSrc icon. Adding anything before it shifts this index.
    bar->actions().at(1)->setCheckable(true);
    auto* zoom = new QSlider(Qt::Horizontal);
    zoom->setFixedSize(160, 22);
    zoom->setRange(1, 200);
    zoom->setValue(64);
    bar->addWidget(zoom);
    // The two rotate icons go in after the slider. A tool bar keeps the order of the calls, which
    // is why the icon list is split between two loops.
    for (int i = 3; i < 5; ++i)
        bar->addAction(QIcon(kImg + QLatin1String(icons[i])), QString());
    auto* spacerR = new QWidget;
    spacerR->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    bar->addWidget(spacerR);
    statusRow->addWidget(bar);
    all->addLayout(statusRow);

    auto* stripRow = new QHBoxLayout;
    stripRow->setSpacing(0);
    stripRow->addWidget(pictureLabel(QStringLiteral("BottomThumnail/left.png"), 28, 74));
    // The strip takes the width left between the two 28 px end pictures. Both scroll bars are off,
    // so tiles that do not fit are simply cut off at the edge.
    auto* strip = new QScrollArea;
    strip->setObjectName(QStringLiteral("m_pDirScrollArea"));
    strip->setFixedHeight(74);
    strip->setWidgetResizable(true);
    strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("m_pDirScrollAreaWidget"));
    auto* sl = new QHBoxLayout(content);
    sl->setContentsMargins(0, 0, 0, 0);
    sl->setSpacing(5);
    // Scaled to cover 66 by 66 and then cropped from the top left: 600 by 400 becomes 99 by 66, of
    // which the left 66 columns are kept.
    const QImage thumb = photo.scaled(66, 66, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation)
                             .copy(0, 0, 66, 66);
    for (int i = 0; i < 11; ++i) {
        QImage t = thumb.convertToFormat(QImage::Format_ARGB32);
        QPainter tp(&t);
        // Lays a thin colour wash over the thumbnail so that one photo can pass for several. The
        // hue steps by 33 degrees, from 0 for the first tile to 330 for the eleventh, and alpha 70
        // of 255 lets the picture show through.
        tp.fillRect(t.rect(), QColor::fromHsv((i * 33) % 360, 160, 200, 70));
        // Ends painting before the image is copied into the tile. Otherwise the painter would
        // still be active on it until the end of the loop body.
        tp.end();
        // Tiles 0, 3, 6 and 9 show the selective colour effect on the unwashed thumbnail, with a
        // 20 px disc at its centre. The others show the wash. Tile 2 gets the pressed frame.
        sl->addWidget(new Tile(i % 3 == 0 ? selectiveColour(thumb, QPointF(33, 33), 20) : t, i == 2));
    }
    sl->addStretch();
    // The scroll area takes ownership of the content, which already has its layout and tiles.
    strip->setWidget(content);
    // A child of the scroll area but in no layout, so it floats over the tiles. It is created
    // after the content is in place and therefore stacks above it. Its top of 14 centres 46 px in
    // the 74 px strip.
    auto* leftBtn = new QPushButton(strip);
    leftBtn->setObjectName(QStringLiteral("m_pLeftBtn"));
    leftBtn->setStyleSheet(QStringLiteral("QPushButton#m_pLeftBtn{border:0px;width:46px;height:46px;%1}"
                                          "QPushButton#m_pLeftBtn:hover{%2}")
                               .arg(bg(QStringLiteral("BottomThumnail/moveleft_default.png")),
                                    bg(QStringLiteral("BottomThumnail/moveleft_hover.png"))));
    leftBtn->setGeometry(48, 14, 46, 46);
    stripRow->addWidget(strip, 1);
    stripRow->addWidget(pictureLabel(QStringLiteral("BottomThumnail/right.png"), 28, 74));
    all->addLayout(stripRow);
    auto* bottom = new QLabel;
    bottom->setFixedHeight(12);
    // The declaration is set without a selector, which is harmless because this label has no
    // children to inherit it. The picture repeats across the window's width.
    bottom->setStyleSheet(bg(QStringLiteral("BottomThumnail/bottom.png")));
    all->addWidget(bottom);
    return win;
}

// A frameless dialog shaped by its background picture, as the program's message dialogs are.
QDialog* shapedDialog(const QString& sBack, const QString& sMessage, int nButtons)
{
    auto* d = new QDialog(nullptr, Qt::FramelessWindowHint);
    d->setObjectName(QStringLiteral("IsSave"));
    // This one picture decides the dialog's size, its background and its outline, so the three
    // cannot drift apart. If it failed to load, the fixed size would be 0 by 0.
    const QPixmap back(kImg + sBack);
    d->setFixedSize(back.size());
    d->setStyleSheet(QStringLiteral("QDialog#IsSave{%1}").arg(bg(sBack)));
    // Cuts the window to the picture's opaque part. A frameless dialog would otherwise show as a
    // full rectangle.
    d->setMask(back.mask());
    auto* v = new QVBoxLayout(d);
    v->setContentsMargins(20, 25, 0, 20);
    auto* row = new QHBoxLayout;
    row->addWidget(pictureLabel(QStringLiteral("SaveTip/attention.png"), 40, 35));
    auto* text = new QLabel(sMessage);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    text->setStyleSheet(QStringLiteral("color: rgb(130, 130, 130); font: 12pt \"Arial\";"));
    row->addWidget(text, 1);
    v->addLayout(row);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(18);
    buttons->addStretch();
    const char* names[3] = {"yes", "no", "cancel"};
    // Takes the first nButtons names, so 1 gives "yes" alone and 3 gives "yes", "no" and "cancel".
    // The value indexes names and must not go above 3. The stretches on either side keep any
    // number of buttons centred.
    for (int i = 0; i < nButtons; ++i) {
        const QString n = QString::fromLatin1(names[i]);
        buttons->addWidget(pictureButton(QStringLiteral("SaveTip/%1_").arg(n), 80, 20, QStringLiteral("default.png"),
                                         QStringLiteral("hover.png"), QStringLiteral("pressed.png"), false));
    }
    buttons->addStretch();
    v->addLayout(buttons);
    return d;
}

// Places everything at fixed positions, without a layout. The picture is used twice: on the dialog
// for size and outline, and on the inner widget, which actually paints it.
QWidget* startupMock()
{
    auto* d = new QDialog(nullptr, Qt::FramelessWindowHint);
    d->setObjectName(QStringLiteral("StartupLayout"));
    const QPixmap back(kImg + QStringLiteral("startup/startup_brackground.png"));
    d->setFixedSize(back.size());
    d->setMask(back.mask());
    auto* w = new QWidget(d);
    w->setObjectName(QStringLiteral("widget"));
    w->setFixedSize(636, 315);
    w->setStyleSheet(QStringLiteral("QWidget#widget{%1}").arg(bg(QStringLiteral("startup/startup_brackground.png"))));
    auto* close = pictureButton(QStringLiteral("startup/"), 51, 30, QStringLiteral("close_default.png"),
                                QStringLiteral("close_hover.png"), QStringLiteral("close_pressed.png"), false);
    // pictureButton() makes its button without a parent, and no layout adopts it here. The parent
    // has to be set before the dialog is shown, or the button would not appear with it, and move()
    // counts from that parent's corner.
    close->setParent(w);
    close->move(560, 260);
    auto* open = new QToolButton(w);
    open->setFixedSize(292, 64);
    open->move(280, 140);
    open->setStyleSheet(QStringLiteral("QToolButton{border:0px;%1}").arg(bg(QStringLiteral("startup/openfileBtn.png"))));
    return d;
}

// The labels and push buttons get an object name and a size but no text or picture, so whatever
// they show has to come from the application style sheet. Renaming one would detach it from any
// rule written for that name.
QWidget* settingsMock()
{
    auto* d = new QDialog(nullptr, Qt::FramelessWindowHint);
    d->setObjectName(QStringLiteral("SettingsDialog"));
    const QPixmap back(kImg + QStringLiteral("Other/setting_background_image.png"));
    d->setFixedSize(back.size());
    d->setMask(back.mask());
    auto* v = new QVBoxLayout(d);
    v->setContentsMargins(0, 5, 8, 20);
    auto* closeRow = new QHBoxLayout;
    closeRow->addStretch();
    auto* close = new QPushButton;
    close->setObjectName(QStringLiteral("closeBtn"));
    close->setFixedSize(33, 20);
    closeRow->addWidget(close);
    v->addLayout(closeRow);
    v->addSpacing(12);
    auto label = [](const char* name, int w, int h) {
        auto* l = new QLabel;
        l->setObjectName(QString::fromLatin1(name));
        l->setFixedSize(w, h);
        return l;
    };
    // Adds a section title 30 px from the left edge. The helpers capture by reference and append
    // straight to v, so the order of the calls below is the order on screen.
    auto heading = [&](const char* name, int w, int h) {
        auto* r = new QHBoxLayout;
        r->setContentsMargins(30, 0, 0, 0);
        r->addWidget(label(name, w, h));
        r->addStretch();
        v->addLayout(r);
    };
    // Adds two rows, a caption and below it a combo box, both indented 65 px so that they sit
    // under their heading. The stretch after the combo box keeps it from growing to the dialog's
    // full width.
    auto choice = [&](const char* name, int w, const QStringList& items) {
        auto* r = new QHBoxLayout;
        r->setContentsMargins(65, 0, 0, 0);
        r->addWidget(label(name, w, 13));
        r->addStretch();
        v->addLayout(r);
        auto* c = new QComboBox;
        c->addItems(items);
        auto* r2 = new QHBoxLayout;
        r2->setContentsMargins(65, 0, 0, 0);
        r2->addWidget(c);
        r2->addStretch();
        v->addLayout(r2);
    };
    heading("saveFormateLabel", 95, 16);
    choice("qualityLabel", 55, {QStringLiteral("High"), QStringLiteral("Medium")});
    choice("precisionLabel", 55, {QStringLiteral("Preview picture")});
    v->addSpacing(10);
    heading("colorManagerLabel", 62, 16);
    choice("colorSpaceLabel", 55, {QStringLiteral("sRGB")});
    choice("intentLabel", 83, {QStringLiteral("Perceptual")});
    v->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton;
    ok->setObjectName(QStringLiteral("okButton"));
    ok->setFixedSize(83, 30);
    auto* cancel = new QPushButton;
    cancel->setObjectName(QStringLiteral("cancelButton"));
    cancel->setFixedSize(83, 30);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addStretch();
    v->addLayout(buttons);
    return d;
}

// The wait and save screens as the views draw them: the bar widened by 10 px, a wait frame
// 10 px in, the text in the rest of the bar.
QImage waitScreen()
{
    // The canvas has a fixed height. Three bars of height h with gaps of 24 and a top margin of 20
    // need 68 + 3h, so a bar taller than 64 px would run off the bottom.
    QImage out(720, 260, QImage::Format_RGB32);
    out.fill(QColor(52, 52, 52));
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    QImage bar(kImg + QStringLiteral("WaitInfo/progressBackground.png"));
    // scaledToWidth() keeps the proportions, so the height grows as well: a 200 by 40 bar would
    // become 210 by 42. Everything below measures the enlarged bar.
    bar = bar.scaledToWidth(bar.width() + 10, Qt::FastTransformation);
    const struct
    {
        const char* text;
        int pt;
        bool bold;
        int frame;
    } rows[] = {{"Save and Rendering ...", 15, true, 0}, {"Noise reducing ...", 13, true, 4},
                {"Save and Rendering ...", 11, false, 8}};
    int y = 20;
    for (const auto& r : rows) {
        // The frame numbers in the table count from 0 and the files from 1, so frame 8 loads
        // WaitInfo/9.png.
        const QImage frame(kImg + QStringLiteral("WaitInfo/%1.png").arg(r.frame + 1));
        const int x = (out.width() - bar.width()) / 2;
        p.drawImage(x, y, bar);
        p.drawImage(x + 10, y + (bar.height() - frame.height()) / 2, frame);
        QFont f(QStringLiteral("Arial"));
        f.setPointSize(r.pt);
        f.setBold(r.bold);
        p.setFont(f);
        p.setPen(Qt::white);
        // The text area starts where the wait frame ends and runs to the bar's right edge. With a
        // 300 px bar and a 30 px frame it starts 40 px in and is 260 wide, so the text is centred
        // in that part, not in the whole bar.
        p.drawText(QRect(x + frame.width() + 10, y, bar.width() - frame.width() - 10, bar.height()), Qt::AlignCenter,
                   QLatin1String(r.text));
        y += bar.height() + 24;
    }
    return out;
}

// Shows the widget, photographs it and writes the file, whose type follows from the extension. The
// widget stays open afterwards. A failed save is printed and returned, not fatal, so the caller
// can carry on with the next picture.
bool shoot(QWidget* w, const QString& sFile)
{
    w->show();
    // Lets the pending show, layout and paint events run before the picture is taken.
    QApplication::processEvents();
    // Paints the widget into a pixmap instead of copying the screen, so windows lying on top of it
    // do not get into the picture.
    const QPixmap shot = w->grab();
    const bool ok = shot.save(sFile);
    std::printf("%s %s (%dx%d)\n", ok ? "wrote" : "failed", qPrintable(sFile), shot.width(), shot.height());
    return ok;
}

}  // namespace

// Sets up the application, the pictures and the style sheet in that order, then runs one of three
// modes. The two on-screen modes return from inside their branches, so only the plain call reaches
// the code that writes files.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Has to run before the first ":/res/umbrix/" path is opened, starting with the style sheet
    // just below.
    fennicInitResources();
    QFile qss(QStringLiteral(":/res/umbrix/StyleSheets/umbrix.qss"));
    // If the sheet cannot be opened, the program goes on with unstyled widgets.
    if (qss.open(QIODevice::ReadOnly))
        app.setStyleSheet(QString::fromLatin1(qss.readAll()));
    const QStringList args = app.arguments();
    // The flag counts only when SECONDS follows it. With "--show" alone, the word is taken as the
    // output directory.
    const bool bShow = args.size() > 2 && args[1] == QLatin1String("--show");
    if (args.size() > 2 && args[1] == QLatin1String("--show-files")) {
        QFileDialog files(nullptr, QStringLiteral("Open File"), QStringLiteral(FENNIC_SAMPLES_DIR),
                          QStringLiteral("Images (*.jpg *.png);; JPEG files (*.jpg)"));
        // Makes Qt draw the file dialog itself. A dialog supplied by the platform would ignore the
        // application style sheet.
        files.setOption(QFileDialog::DontUseNativeDialog);
        files.setGeometry(40, 40, 760, 480);
        files.show();
        QMessageBox box(QMessageBox::Question, QStringLiteral("Question"), QStringLiteral("Replace the file?"),
                        QMessageBox::Yes | QMessageBox::No);
        box.move(860, 60);
        box.show();
        // Set up before exec(), which blocks until the application quits. "2.5" gives 2500 ms, and
        // text that is not a number gives 0, which quits as soon as the loop starts.
        QTimer::singleShot(int(args[2].toDouble() * 1000), &app, &QCoreApplication::quit);
        return app.exec();
    }
    const QString out = args.size() > 1 ? args[1] : QStringLiteral(".");
    // The photo is the argument after OUT_DIR or after SECONDS: index 2 in the plain mode, index 3
    // with --show. The size test uses the same offset, so the index stays in range. With no such
    // argument the sample picture is used.
    QImage photo(args.size() > 2 + (bShow ? 1 : 0) ? args[2 + (bShow ? 1 : 0)]
                                                    : QStringLiteral(FENNIC_SAMPLES_DIR "/coffee.png"));
    // A missing or unreadable photo is replaced by a flat brown 600 by 400 image, so the scaling
    // and effects always have real pixels to work on.
    if (photo.isNull()) {
        photo = QImage(600, 400, QImage::Format_RGB32);
        photo.fill(QColor(120, 90, 60));
    }

    if (bShow) {
        // Everything on one screen at once; the frameless dialogs carry their masks here.
        QWidget* main = mainWindowMock(photo);
        main->setGeometry(0, 0, 1600, 1000);
        main->show();
        // The dialogs have no parent and are independent of the main window. Each one is paired by
        // index with its position in the array below, so the two lists must keep the same order.
        QWidget* windows[4] = {shapedDialog(QStringLiteral("SaveTip/saveWindowBg.png"),
                                            QStringLiteral("Your changes will be lost if you don't save them."), 3),
                               shapedDialog(QStringLiteral("SaveTip/saveSuccessBack.png"),
                                            QStringLiteral("Image is saved successfully!"), 1),
                               startupMock(), settingsMock()};
        const QPoint at[4] = {QPoint(260, 120), QPoint(260, 290), QPoint(260, 480), QPoint(720, 120)};
        for (int i = 0; i < 4; ++i) {
            windows[i]->move(at[i]);
            windows[i]->show();
            // Brings each dialog above the main window, which covers the same area and, not being
            // their parent, would not be kept beneath them.
            windows[i]->raise();
        }
        QTimer::singleShot(int(args[2].toDouble() * 1000), &app, &QCoreApplication::quit);
        return app.exec();
    }
    // Creates missing parent folders too and accepts an existing one. Saving a picture does not
    // create folders, so this has to come first. If it fails, the saves below report it.
    QDir().mkpath(out);

    // Already an image and not a widget, so it is saved directly, without shoot() and without a
    // printed line.
    bool ok = waitScreen().save(out + QStringLiteral("/mock_wait.png"));
    QWidget* main = mainWindowMock(photo);
    // Sized before the picture is taken, because the picture has the widget's current size.
    main->resize(1400, 860);
    // &= always evaluates its right side, so one failed picture does not stop the remaining ones.
    // && would skip them.
    ok &= shoot(main, out + QStringLiteral("/mock_main.png"));
    QWidget* fast = fastAdjustPanel();
    fast->resize(269, 860);
    ok &= shoot(fast, out + QStringLiteral("/mock_fastadjust.png"));
    ok &= shoot(shapedDialog(QStringLiteral("SaveTip/saveWindowBg.png"),
                             QStringLiteral("Your changes will be lost if you don't save them."), 3),
                out + QStringLiteral("/mock_issave.png"));
    ok &= shoot(shapedDialog(QStringLiteral("SaveTip/saveSuccessBack.png"), QStringLiteral("Image is saved successfully!"), 1),
                out + QStringLiteral("/mock_info.png"));
    ok &= shoot(startupMock(), out + QStringLiteral("/mock_startup.png"));
    ok &= shoot(settingsMock(), out + QStringLiteral("/mock_settings.png"));
    // Exit code 0 means that all seven pictures were written, and 1 that at least one was not.
    return ok ? 0 : 1;
}
