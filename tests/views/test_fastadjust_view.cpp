// The fast-adjust view with its overlays, driven by the mouse on the offscreen platform, with a
// recorder in place of the shift pipeline: fit, pan, rotation, wait screens, drops, and the
// exact vectors every overlay change sends.

#include "res/umbrix/FennicResources.h"
#include "tests/views/ViewFakes.h"

#include <QtTest>

namespace {

// 100 pixels larger both ways than the default 1200 x 800 picture, which therefore sits at 1:1
// with its origin at (50, 50). The expected numbers below rest on these sizes.
const QSize kView(1300, 900);

QVector<int> vec(std::initializer_list<int> values)
{
    return QVector<int>(values);
}

} // namespace

// The tests speak in picture points, and Fixture::at() turns them into view pixels for the mouse
// helpers. Circle vectors hold 0, strength, centre x and y, inner and outer radius, style and a
// flag. Line vectors hold 1, strength, the two end points, band and outer band width, style and
// the same flag. The flag is 1 for set-ups, style and strength changes and 0 for mouse changes.
class TestFastAdjustView : public QObject
{
    Q_OBJECT

    struct Fixture
    {
        FastAdjustMainWindow window;
        // Registered before the view is built and removed after the view is gone, because members
        // are destroyed in reverse order.
        FakeShiftPipeline pipeline;
        CBasicWidget view{nullptr, &window};

        // An empty size leaves the view without a picture.
        explicit Fixture(const QSize& picture = QSize(1200, 800))
        {
            // No panel is attached, so the strength the view reads is the window's own field, 50
            // unless a test changes it, and resetTiltShiftButtons() does no more than log.
            window.pView = &view;
            view.resize(kView);
            view.show();
            // Showing a window is asynchronous, so wait for it before sending mouse events or
            // grabbing pixels.
            if (!QTest::qWaitForWindowExposed(&view))
                qWarning("view not exposed");
            if (!picture.isEmpty())
                showNewPicture(picture);
        }
        // As an import does: the view forgets its angle and fits the first preview.
        void showNewPicture(const QSize& picture)
        {
            view.newPicture();
            view.onUpdateImage(-2, previewOf(picture));
        }
        // View pixels of a picture point.
        QPointF at(const QPointF& picture) const { return QPointF(view.imageOrigin()) + picture * view.scale(); }
    };

private slots:
    void initTestCase() { fennicInitResources(); }

    // The zoom is the smaller of the two side ratios, capped at 1, and the rest of the view is
    // halved into margins. For 2600 x 900 that is 1300 / 2600 = 0.5, a shown height of 450 and a
    // top margin of (900 - 450) / 2 = 225. For 1300 x 1800 it is 900 / 1800 = 0.5 and a left
    // margin of (1300 - 650) / 2 = 325.
    void fitAndCentre_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<double>("zoom");
        QTest::addColumn<QPoint>("origin");
        QTest::newRow("fits: shown at 1:1, centred") << QSize(1200, 800) << 1.0 << QPoint(50, 50);
        QTest::newRow("too wide") << QSize(2600, 900) << 0.5 << QPoint(0, 225);
        QTest::newRow("too tall") << QSize(1300, 1800) << 0.5 << QPoint(325, 0);
    }
    void fitAndCentre()
    {
        QFETCH(QSize, picture);
        Fixture f(picture);
        QTEST(f.view.scale(), "zoom");
        QTEST(f.view.imageOrigin(), "origin");
        // The overlay frame is in picture pixels, so the zoom does not change it.
        QCOMPARE(f.view.overlayFrame(), picture);
        QCOMPARE(f.window.zoomValues.last(), f.view.scale());
    }

    void rotationRefitsTheNextPreviewOnly()
    {
        Fixture f;
        // A zoom other than the fitted one, so the refit after the rotation can be seen.
        f.view.setScale(0.7);
        f.view.setRotation(90);
        QCOMPARE(f.pipeline.last().pid, int(PID_ROTATE));
        QCOMPARE(f.pipeline.last().iValue, 90);
        QCOMPARE(f.pipeline.last().iCmdId, -1);
        QVERIFY(!f.pipeline.last().bSkipIfBusy);
        QCOMPARE(f.view.rotation(), 90);

        f.view.onUpdateImage(-1, previewOf(QSize(800, 1200)));
        // The turned preview is 1200 high in a view of 900, which gives 900 / 1200 = 0.75.
        QCOMPARE(f.view.scale(), 0.75);
        f.view.setScale(0.6);
        const QPoint origin = f.view.imageOrigin();
        // The second preview after the rotation must leave the zoom and the position chosen
        // meanwhile alone, or each adjustment would throw the user back to the fitted view.
        f.view.onUpdateImage(1, previewOf(QSize(800, 1200)));
        QCOMPARE(f.view.scale(), 0.6);
        QCOMPARE(f.view.imageOrigin(), origin);
    }

    // Painting centres the picture on the centre point; the origin that maps the overlays must
    // follow a preview of another size, or they are drawn in one place and hit in another.
    void aPreviewOfAnotherSizeMovesTheOrigin()
    {
        Fixture f;
        f.view.onUpdateImage(1, previewOf(QSize(1000, 700)));
        QCOMPARE(f.view.scale(), 1.0);
        QCOMPARE(f.view.imageCenter(), QPointF(650, 450));
        // The centre point stays at (650, 450) and the origin is half a picture away from it: 650
        // - 500 = 150 and 450 - 350 = 100.
        QCOMPARE(f.view.imageOrigin(), QPoint(150, 100));
        QCOMPARE(f.view.overlayFrame(), QSize(1000, 700));
    }

    // A new picture comes unturned: the view's angle goes back without a command.
    void aNewPictureStartsUnturned()
    {
        Fixture f;
        f.view.setRotation(180);
        f.view.onUpdateImage(-1, previewOf(QSize(1200, 800)));
        // The rotation has sent its command by now; the count must not grow when the new picture
        // puts the angle back to 0.
        const int iSent = f.pipeline.commands.size();
        f.view.setScale(0.4);
        f.showNewPicture(QSize(900, 600));
        QCOMPARE(f.view.rotation(), 0);
        QCOMPARE(f.pipeline.commands.size(), iSent);
        // The 0.4 zoom is gone, and a picture smaller than the view is shown at 1:1, not enlarged.
        QCOMPARE(f.view.scale(), 1.0);
    }

    // The overlays belonged to the old picture: they go with it, and the panel's presets follow.
    void aNewPictureStartsWithoutOverlays()
    {
        Fixture f;
        f.view.showCircleTiltShift(true);
        f.pipeline.commands.clear();
        f.window.log.clear();
        f.showNewPicture(QSize(900, 600));
        // Unlike resetEffects() and a rotation, a new picture sends no vector to switch the blur
        // off.
        QVERIFY(f.pipeline.commands.isEmpty());
        QVERIFY(!f.view.overlays().isActive());
        // All 13 elements go back to 0, so a later save carries nothing over from the old picture.
        QCOMPARE(f.view.overlays().storedVector(), QVector<int>(13, 0));
        QCOMPARE(f.window.log, QStringList{QStringLiteral("resetTiltShiftButtons")});
    }

    void pan_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QPoint>("moved");
        QTest::newRow("a fitting picture stays") << QSize(1200, 800) << QPoint(0, 0);
        QTest::newRow("a larger one jumps by the whole drag") << QSize(2600, 1800) << QPoint(100, 50);
    }
    void pan()
    {
        QFETCH(QSize, picture);
        Fixture f(picture);
        // The large picture was fitted at 0.5; at 1:1 it exceeds the view and can be moved.
        f.view.setScale(1.0);
        const QPoint origin = f.view.imageOrigin();
        sendMouse(&f.view, QEvent::MouseButtonPress, QPointF(300, 300));
        sendMouse(&f.view, QEvent::MouseMove, QPointF(400, 350));
        // The picture stays put while the button is held and moves by the whole distance on
        // release: (400, 350) - (300, 300) = (100, 50).
        QCOMPARE(f.view.imageOrigin(), origin);
        sendMouse(&f.view, QEvent::MouseButtonRelease, QPointF(400, 350), Qt::NoButton);
        QTEST(f.view.imageOrigin() - origin, "moved");
        QVERIFY(f.pipeline.shifts().isEmpty());
    }

    void waitTexts()
    {
        Fixture f;
        // A reference shot from before the wait screen. Comparing whole grabs shows first that
        // something is drawn over the picture, then that it has gone completely.
        QImage plain = f.view.grab().toImage();
        f.view.startWaiting();
        f.view.onWaitInfo(-1, 4, QStringLiteral("noise"));
        QCOMPARE(f.view.waitMessageCode(), 4);
        // The text is looked up by the message code, here 4.
        QCOMPARE(WaitOverlay::text(4), QStringLiteral("Noise reducing ..."));
        QVERIFY(f.view.grab().toImage() != plain);
        // A code without a text takes the whole wait screen away.
        f.view.onWaitInfo(-1, 12, QString());
        QVERIFY(WaitOverlay::text(12).isEmpty());
        QCOMPARE(f.view.grab().toImage(), plain);
        // The next preview ends the animation.
        f.view.onUpdateImage(1, previewOf(QSize(1200, 800)));
        QVERIFY(!f.view.isWaiting());
    }

    void drops_data()
    {
        QTest::addColumn<QList<QUrl>>("urls");
        QTest::addColumn<QStringList>("paths");
        const QString jpg = QStringLiteral("/tmp/views-test/a photo.jpg");
        const QString txt = QStringLiteral("/tmp/views-test/notes.txt");
        const QString raw = QStringLiteral("/tmp/views-test/IMG_1.CR2");
        QTest::newRow("picture, text, raw") << QList<QUrl>{QUrl::fromLocalFile(jpg), QUrl::fromLocalFile(txt),
                                                           QUrl::fromLocalFile(raw)}
                                            << QStringList{jpg, raw};
        QTest::newRow("text only") << QList<QUrl>{QUrl::fromLocalFile(txt)} << QStringList();
        QTest::newRow("a web address is not a file")
            << QList<QUrl>{QUrl(QStringLiteral("https://example.com/b.png")), QUrl::fromLocalFile(jpg)}
            << QStringList{jpg};
    }
    void drops()
    {
        QFETCH(QList<QUrl>, urls);
        QFETCH(QStringList, paths);
        Fixture f;
        QSignalSpy dropped(&f.view, &CBasicWidget::dropData);
        // This has to hold for the text-only row as well; the rows differ in whether dropData is
        // emitted afterwards.
        QVERIFY(dropUrls(&f.view, urls));
        if (paths.isEmpty()) {
            QCOMPARE(dropped.size(), 0);
        } else {
            // One signal carries the accepted paths together, in the order they were dropped, so a
            // drop of several pictures arrives as one list.
            QCOMPARE(dropped.size(), 1);
            QCOMPARE(dropped.first().first().toStringList(), paths);
        }
    }

    void circleSetUp_data()
    {
        QTest::addColumn<int>("strength");
        QTest::addColumn<QVector<int>>("sent");
        QTest::newRow("portrait") << 50 << vec({0, 50, 600, 400, 160, 320, 1, 1});
        // Macro starts with a smaller sharp circle; the engine gets twice the inner radius
        // while the drawn outer circle keeps its own.
        QTest::newRow("macro") << 100 << vec({0, 100, 600, 400, 106, 212, 1, 1});
    }
    void circleSetUp()
    {
        QFETCH(int, strength);
        QFETCH(QVector<int>, sent);
        Fixture f;
        // The view reads the strength from the window at set-up, and that value also decides the
        // size of the first circle: 160 inside at 50, but 106 at 100.
        f.window.strength = strength;
        f.view.showCircleTiltShift(true);
        QCOMPARE(f.pipeline.shifts().size(), 1);
        const FakeShiftPipeline::SCommand c = f.pipeline.shifts().last();
        QCOMPARE(c.values, sent);
        QCOMPARE(c.iCmdId, 1);
        // A set-up may be skipped when the pipeline is busy, unlike the vectors sent on release or
        // when an overlay is switched off.
        QVERIFY(c.bSkipIfBusy);
        // 320 holds for both rows. In the macro row the drawn outer circle therefore differs from
        // the 212 that is sent and, as the next check shows, stored.
        QCOMPARE(f.view.overlays().outerRadius(), 320);
        QCOMPARE(f.view.overlays().storedVector().mid(0, 6), sent.mid(0, 6));
        QVERIFY(f.window.modified);
        QVERIFY(f.view.isWaiting());
        QCOMPARE(f.view.waitMessageCode(), 10);
    }

    // The preview is 800 x 1200 in the three rows, so its shown centre is (400, 600). At 180
    // degrees that point is sent as it is; at 90 and 270 its coordinates change places and (600,
    // 400) goes out.
    void circleCentreByRotation_data()
    {
        QTest::addColumn<int>("rotation");
        QTest::addColumn<QPoint>("sent");
        QTest::newRow("90") << 90 << QPoint(600, 400);
        QTest::newRow("180") << 180 << QPoint(400, 600);
        QTest::newRow("270") << 270 << QPoint(600, 400);
    }
    void circleCentreByRotation()
    {
        QFETCH(int, rotation);
        Fixture f;
        f.view.setRotation(rotation);
        // The rotated preview has to arrive before the circle is shown, because the centre comes
        // from the frame of the current preview.
        f.view.onUpdateImage(-1, previewOf(QSize(800, 1200)));
        f.view.showCircleTiltShift(true);
        QTEST(QPoint(f.pipeline.lastShift().at(2), f.pipeline.lastShift().at(3)), "sent");
    }

    void lineSetUp_data()
    {
        QTest::addColumn<int>("angle");
        QTest::addColumn<QVector<int>>("sent");
        // The end points lie 2000 pixels to either side of the centre (600, 400): 600 - 2000 =
        // -1400 and 600 + 2000 = 2600.
        QTest::newRow("landscape") << 0 << vec({1, 50, -1400, 400, 2600, 400, 60, 180, 1, 1});
        // Upright, the end points are (599, -1599) and (601, 2399): x is one pixel off the centre
        // at both ends and y stops one short of 2000. A change in the rounding shows up here
        // first.
        QTest::newRow("architecture") << 90 << vec({1, 50, 599, -1599, 601, 2399, 60, 180, 1, 1});
    }
    void lineSetUp()
    {
        QFETCH(int, angle);
        Fixture f;
        f.view.setTiltShiftAngle(angle);
        // With no line on, the angle is just remembered for the next set-up and nothing is sent.
        QVERIFY(f.pipeline.commands.isEmpty());
        f.view.showLineTiltShift(true);
        QTEST(f.pipeline.lastShift(), "sent");
        QVERIFY(f.pipeline.last().bSkipIfBusy);
        QCOMPARE(f.view.overlays().bandWidth(), 60);
        QCOMPARE(f.view.overlays().outerBandWidth(), 180);
    }

    void lineCentreIgnoresRotation()
    {
        Fixture f;
        f.view.setRotation(90);
        f.view.onUpdateImage(-1, previewOf(QSize(600, 1400)));
        f.view.showLineTiltShift(true);
        // Half of 600 x 1400, with x and y in place. The circle's centre would be swapped at this
        // rotation; the line's is not.
        QCOMPARE(f.view.overlays().lineCentre(), QPoint(300, 700));
    }

    void clickWithoutDragInLineMode()
    {
        Fixture f;
        f.view.showLineTiltShift(true);
        // The set-up has marked the picture as modified and sent a vector; both traces are cleared
        // so the click is judged alone.
        f.window.modified = false;
        f.pipeline.commands.clear();
        // With an empty list drag() presses and releases at the same point, here 20 pixels from
        // the line and so inside the band of 60.
        drag(&f.view, f.at(QPointF(900, 420)), {});
        QCOMPARE(f.pipeline.shifts().size(), 1);
        QCOMPARE(f.pipeline.lastShift(), vec({1, 50, -1400, 400, 2600, 400, 60, 180, 1, 0}));
        // A release sends its vector without the skip flag even if nothing moved, so the last
        // state of a gesture is not dropped.
        QVERIFY(!f.pipeline.last().bSkipIfBusy);
        QVERIFY(f.window.modified);
    }

    void bandDragStopsAtTheMinimum()
    {
        Fixture f;
        f.view.showLineTiltShift(true);
        // The press is on the outer edge: 400 + 180 = 580. The outer width stays three times the
        // inner one, so pulling it to 100 would ask for a band of about 33, and the minimum of 50
        // with 150 outside takes over.
        drag(&f.view, f.at(QPointF(900, 580)), {f.at(QPointF(900, 500)), f.at(QPointF(900, 410))});
        const QVector<FakeShiftPipeline::SCommand> sent = f.pipeline.shifts();
        // The last entry comes from the release and the one before it from the final move, so both
        // must show the limited widths.
        QVERIFY(sent.at(sent.size() - 2).bSkipIfBusy);
        QCOMPARE(sent.at(sent.size() - 2).values.mid(6, 2), vec({50, 150}));
        QCOMPARE(sent.last().values.mid(6, 4), vec({50, 150, 1, 0}));
        QCOMPARE(f.view.overlays().bandWidth(), 50);
        QCOMPARE(f.view.overlays().outerBandWidth(), 150);
    }

    // Within 8 pixels of a handle a press turns the line; at 9 it moves the band instead.
    void handleReach_data()
    {
        // Both drags end at (600, 500). From the handle that is straight below the centre, an
        // angle of 90. From 9 pixels below it, at (533, 409), the pointer travels (67, 91), which
        // carries the centre from (600, 400) to (667, 491).
        QTest::addColumn<double>("offset");
        QTest::addColumn<int>("angle");
        QTest::addColumn<QPoint>("centre");
        QTest::newRow("8 px") << 8.0 << 90 << QPoint(600, 400);
        QTest::newRow("9 px") << 9.0 << 0 << QPoint(667, 491);
    }
    void handleReach()
    {
        QFETCH(double, offset);
        Fixture f;
        f.view.showLineTiltShift(true);
        const QPointF handle = f.view.overlays().lineShape().h1;
        QCOMPARE(handle, QPointF(533, 400));
        // The pointer ends straight below the line's centre.
        drag(&f.view, f.at(handle + QPointF(0, offset)), {f.at(QPointF(600, 500))});
        QTEST(f.view.overlays().angle(), "angle");
        QTEST(f.view.overlays().lineCentre(), "centre");
    }

    // Right on the centre the pointer names no angle: the line keeps its own, and no cast of an
    // undefined number reaches the vector.
    void turningOverTheCentreKeepsTheAngle()
    {
        Fixture f;
        f.view.setTiltShiftAngle(30);
        f.view.showLineTiltShift(true);
        const QVector<int> before = f.pipeline.lastShift();
        // Grabs a handle of the tilted line and drops it exactly on the centre, where the distance
        // is 0 in both directions.
        drag(&f.view, f.at(f.view.overlays().lineShape().h1), {f.at(QPointF(600, 400))});
        QCOMPARE(f.view.overlays().angle(), 30);
        // Elements 2 to 5 are the line's end points, which depend on the angle and the centre.
        QCOMPARE(f.pipeline.lastShift().mid(2, 4), before.mid(2, 4));
    }

    void zoomedBandDragSendsTheReleasedWidths()
    {
        Fixture f;
        f.view.setScale(0.5);
        f.view.showLineTiltShift(true);
        // At zoom 0.5 the drag covers 15 view pixels but 30 picture pixels. The band edge goes
        // from 60 to 490 - 400 = 90 and the outer one to three times that, 270.
        drag(&f.view, f.at(QPointF(900, 460)), {f.at(QPointF(900, 475)), f.at(QPointF(900, 490))});
        const QVector<FakeShiftPipeline::SCommand> sent = f.pipeline.shifts();
        QCOMPARE(sent.at(sent.size() - 2).values.mid(6, 2), vec({90, 270}));
        // The release must repeat the widths of the last move; taking view pixels for picture
        // pixels in either step would make the two differ.
        QCOMPARE(sent.last().values.mid(6, 2), vec({90, 270}));
        QCOMPARE(f.view.overlays().bandWidth(), 90);
    }

    void circleMove()
    {
        Fixture f;
        f.view.showCircleTiltShift(true);
        // The events are sent one by one instead of through drag(), because the state between move
        // and release is checked too.
        sendMouse(&f.view, QEvent::MouseButtonPress, f.at(QPointF(600, 400)));
        sendMouse(&f.view, QEvent::MouseMove, f.at(QPointF(650, 420)));
        // The centre follows the pointer by (50, 20), and the last element is 0 because the mouse
        // made the change.
        QCOMPARE(f.pipeline.lastShift(), vec({0, 50, 650, 420, 160, 320, 1, 0}));
        QVERIFY(f.pipeline.last().bSkipIfBusy);
        // A circle drag is not kept until its release.
        QCOMPARE(f.view.overlays().storedVector().at(2), 600);
        sendMouse(&f.view, QEvent::MouseMove, f.at(QPointF(1500, 420)));
        // The pointer is far right of the picture, so the centre stops at the picture's width of
        // 1200.
        QCOMPARE(f.pipeline.lastShift().at(2), 1200);
        sendMouse(&f.view, QEvent::MouseButtonRelease, f.at(QPointF(1500, 420)), Qt::NoButton);
        QCOMPARE(f.pipeline.lastShift(), vec({0, 50, 1200, 420, 160, 320, 1, 0}));
        // Moves may be skipped by a busy pipeline but the release may not, so the engine ends on
        // the position that is stored.
        QVERIFY(!f.pipeline.last().bSkipIfBusy);
        QCOMPARE(f.view.overlays().storedVector().mid(0, 6), vec({0, 50, 1200, 420, 160, 320}));
    }

    // However far a rim is dragged in, the inner radius stays at least 1 and the outer at
    // least the inner.
    void rimDragsKeepTheRadii_data()
    {
        // The rims lie to the right of the centre by their radii: 600 + 160 = 760 and 600 + 320 =
        // 920.
        QTest::addColumn<QPointF>("rim");
        QTest::newRow("inner rim") << QPointF(760, 400);
        QTest::newRow("outer rim") << QPointF(920, 400);
    }
    void rimDragsKeepTheRadii()
    {
        QFETCH(QPointF, rim);
        Fixture f;
        f.view.showCircleTiltShift(true);
        // Ends on the centre itself, where the distance and with it the wanted radius is 0.
        drag(&f.view, f.at(rim), {f.at(QPointF(700, 400)), f.at(QPointF(600, 400))});
        QCOMPARE(f.view.overlays().innerRadius(), 1);
        QVERIFY(f.view.overlays().outerRadius() >= 1);
        // The outer radius is sent as twice the inner, so the smallest circle goes out as 1 and 2
        // whichever rim was pulled.
        QCOMPARE(f.pipeline.lastShift().mid(4, 2), vec({1, 2}));
    }

    void rimDragOutward()
    {
        Fixture f;
        f.view.showCircleTiltShift(true);
        drag(&f.view, f.at(QPointF(920, 400)), {f.at(QPointF(960, 400))});
        QCOMPARE(f.view.overlays().outerRadius(), 360);
        // Pulling the outer rim to 960 - 600 = 360 takes the inner one along at half of it, 180.
        QCOMPARE(f.view.overlays().innerRadius(), 180);
        QCOMPARE(f.pipeline.lastShift(), vec({0, 50, 600, 400, 180, 360, 1, 0}));
    }

    void hoverCursors()
    {
        Fixture f;
        f.view.showCircleTiltShift(true);
        // No button is held, so this is a hover. The point is 3 pixels inside the inner rim at 760
        // and still counts as on it.
        sendMouse(&f.view, QEvent::MouseMove, f.at(QPointF(757, 400)), Qt::NoButton);
        QCOMPARE(f.view.cursor().shape(), Qt::SizeHorCursor);
        // 100 pixels below the centre is well within the inner radius of 160, where a drag would
        // move the circle.
        sendMouse(&f.view, QEvent::MouseMove, f.at(QPointF(600, 500)), Qt::NoButton);
        QCOMPARE(f.view.cursor().shape(), Qt::OpenHandCursor);
        f.view.showLineTiltShift(true);
        // Two pixels right of and one below the handle at (533, 400), so within its reach.
        sendMouse(&f.view, QEvent::MouseMove, f.at(QPointF(535, 401)), Qt::NoButton);
        QCOMPARE(f.view.cursor().shape(), Qt::BitmapCursor);
        QCOMPARE(f.view.cursor().hotSpot(), QPoint(3, 3));
        // One vector for the circle and one for the line; hovering sends nothing.
        QVERIFY(f.pipeline.shifts().size() == 2);
    }

    void offVectorsAndResends()
    {
        Fixture f;
        f.view.showCircleTiltShift(true);
        f.window.strength = 70;
        f.view.setShiftStyle(7);
        // A change of style sends the whole vector again and reads the strength afresh from the
        // window, hence 70 and not the 50 of the set-up.
        QCOMPARE(f.pipeline.lastShift(), vec({0, 70, 600, 400, 160, 320, 7, 1}));
        f.view.setTiltShiftStrength(30);
        // Here the argument counts, although the window still reports 70.
        QCOMPARE(f.pipeline.lastShift(), vec({0, 30, 600, 400, 160, 320, 7, 1}));
        QVERIFY(f.pipeline.last().bSkipIfBusy);
        f.view.showCircleTiltShift(false);
        QCOMPARE(f.pipeline.lastShift(), circleOffShiftVector());
        QVERIFY(!f.pipeline.last().bSkipIfBusy);
        // Switching off sets the stored strength to 0.
        QCOMPARE(f.view.overlays().storedVector().mid(0, 2), vec({0, 0}));
        QVERIFY(!f.view.overlays().isVisible());

        f.view.showLineTiltShift(true);
        f.view.showLineTiltShift(false);
        QCOMPARE(f.pipeline.lastShift(), lineOffShiftVector());
        QVERIFY(!f.pipeline.last().bSkipIfBusy);
        // The line's elements stay; element 0 says which are valid.
        QCOMPARE(f.view.overlays().storedVector().mid(0, 2), vec({1, 0}));
        // The line's values have their own places behind the circle's in the stored vector;
        // element 10 is the band width.
        QCOMPARE(f.view.overlays().storedVector().at(10), 60);
    }

    // A rotation or a page change takes the blur out of the preview before the overlays go,
    // so the preview never shows a blur that the save would no longer write.
    void switchingOffTakesTheBlurOut_data()
    {
        QTest::addColumn<bool>("line");
        QTest::addColumn<bool>("rotate");
        QTest::newRow("circle, rotation") << false << true;
        QTest::newRow("line, rotation") << true << true;
        QTest::newRow("circle, page change") << false << false;
        QTest::newRow("line, page change") << true << false;
    }
    void switchingOffTakesTheBlurOut()
    {
        QFETCH(bool, line);
        QFETCH(bool, rotate);
        Fixture f;
        line ? f.view.showLineTiltShift(true) : f.view.showCircleTiltShift(true);
        f.pipeline.commands.clear();
        // Drops the entries of the set-up, so the log shows just what switching off caused.
        f.window.log.clear();
        if (rotate)
            f.view.setRotation(270);
        else
            f.view.resetEffects();
        // A rotation sends two commands, the off vector and then the turn itself, while a page
        // change sends the off vector alone.
        QCOMPARE(f.pipeline.commands.size(), rotate ? 2 : 1);
        // The order counts: the blur must be out before the picture is turned.
        QCOMPARE(f.pipeline.commands.first().pid, int(PID_SHIFT));
        QCOMPARE(f.pipeline.commands.first().values, line ? lineOffShiftVector() : circleOffShiftVector());
        QVERIFY(!f.pipeline.commands.first().bSkipIfBusy);
        if (rotate)
            QCOMPARE(f.window.log, QStringList{QStringLiteral("resetTiltShiftButtons")});
        QVERIFY(!f.view.overlays().isActive());
        QCOMPARE(f.view.overlays().storedVector(), QVector<int>(13, 0));

        // With nothing on nothing is sent for the overlays.
        f.pipeline.commands.clear();
        f.view.resetEffects();
        QVERIFY(f.pipeline.commands.isEmpty());
    }

    void saveParams()
    {
        Fixture f;
        f.view.showCircleTiltShift(true);
        drag(&f.view, f.at(QPointF(600, 400)), {f.at(QPointF(610, 390))});
        f.view.setShiftStyle(4);
        int block[SAVE_PARAM_COUNT];
        // Filling with 7 shows which elements the view leaves alone.
        std::fill(std::begin(block), std::end(block), 7);
        f.view.getSaveParams(block);
        // The stored vector goes to elements 40 to 51, with the centre moved by (10, -10) to (610,
        // 390). The line's places hold 0 because no line was shown.
        QCOMPARE(QVector<int>(block + 40, block + 52), vec({0, 50, 610, 390, 160, 320, 0, 0, 0, 0, 0, 0}));
        // The style follows right behind, in element 52. Its neighbour 53, element 39 and element
        // 30 keep their 7.
        QCOMPARE(block[52], 4);
        QCOMPARE(block[39], 7);
        QCOMPARE(block[53], 7);
        QCOMPARE(block[30], 7);
    }

    // The overlays are drawn over the picture, and not while a save runs.
    void overlaysHideWhileSaving()
    {
        Fixture f;
        // The rightmost point of the outer circle, (920, 400) in the picture and (970, 450) in the
        // view.
        const QPoint rim = f.at(QPointF(600 + 320, 400)).toPoint();
        // Looks two pixels to either side, so rounding or line width does not decide the result.
        // The plain preview has a lightness of (90 + 150) / 2 = 120, far below 230, so a bright
        // pixel can come from the drawn rim.
        auto whiteNear = [&] {
            const QImage shot = f.view.grab().toImage();
            for (int dx = -2; dx <= 2; ++dx)
                if (shot.pixelColor(rim + QPoint(dx, 0)).lightness() > 230)
                    return true;
            return false;
        };
        QVERIFY(!whiteNear());
        f.view.showCircleTiltShift(true);
        // Showing the circle starts the wait screen; a preview ends it, so the grab shows the
        // picture with its overlay.
        f.view.onUpdateImage(1, previewOf(QSize(1200, 800)));
        QVERIFY(whiteNear());
        f.view.startSaveWaiting();
        QVERIFY(!whiteNear());
        f.view.stopSaveWaiting();
        QVERIFY(whiteNear());
    }
};

QTEST_MAIN(TestFastAdjustView)
#include "test_fastadjust_view.moc"
