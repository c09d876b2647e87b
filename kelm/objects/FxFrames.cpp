// The 23 frames of the effect strip. A frame is a layer (colour and opacity) made from the
// picture's size alone and laid over the picture; a few frames also move or tone the picture
// inside them (a tilted print, a television screen, a bulging glass). Layers are made once per
// size and kept.

#include "kelm/objects/FxLooks.h"

#include <opencv2/imgproc.hpp>

#include <cmath>

namespace Kelm {
namespace Looks {

// The layer under construction: colour (BGR) and opacity, at the picture's size.
struct SFrameCanvas {
    // Both pictures start at zero, so a new canvas is black and fully clear. A drawing function
    // has to raise the opacity wherever its frame should show.
    cv::Mat colour;
    cv::Mat opacity;
    // Held to at least 1, so sizes and noise cells derived from it stay above zero.
    double s;  // the picture's short side
    cv::Size size;
    explicit SFrameCanvas(cv::Size sz)
        : colour(sz, CV_8UC3, cv::Scalar::all(0))
        , opacity(sz, CV_8UC1, cv::Scalar(0))
        , s(std::max(1, std::min(sz.width, sz.height)))
        , size(sz)
    {
    }
    // Turns a fraction of the short side into whole pixels, rounded and never less than 1, so thin
    // lines survive in small pictures: at a short side of 1000, 0.045 gives 45; at 100, 0.0025
    // would round to 0 and gives 1.
    int px(double dFraction) const { return std::max(1, int(std::lround(dFraction * s))); }
};

namespace {

using SLayer = SFrameCanvas;

// Filled rounded rectangle (radius 0: plain) into a one-channel or colour picture.
void roundedRect(cv::Mat& target, cv::Rect r, int iRadius, const cv::Scalar& value)
{
    // A tiny picture can leave no room for a window: with a width of 2 and an inset of 1 the width
    // here is 0. Nothing is drawn then, and a border stays opaque all over.
    if (r.width <= 0 || r.height <= 0)
        return;
    // Capped at half of each side, so that the four corner circles fit inside the rectangle.
    iRadius = std::min({ iRadius, r.width / 2, r.height / 2 });
    if (iRadius <= 0) {
        cv::rectangle(target, r, value, cv::FILLED);
        return;
    }
    // Two crossing bars cover everything but the corners, which the circles below fill. The
    // circles are antialiased, so a rounded window gets in-between opacities at its corners while
    // its straight edges stay hard.
    cv::rectangle(target, cv::Rect(r.x + iRadius, r.y, r.width - 2 * iRadius, r.height), value, cv::FILLED);
    cv::rectangle(target, cv::Rect(r.x, r.y + iRadius, r.width, r.height - 2 * iRadius), value, cv::FILLED);
    const cv::Point corners[4] = { { r.x + iRadius, r.y + iRadius }, { r.x + r.width - 1 - iRadius, r.y + iRadius },
                                   { r.x + iRadius, r.y + r.height - 1 - iRadius }, { r.x + r.width - 1 - iRadius, r.y + r.height - 1 - iRadius } };
    for (const cv::Point& p : corners)
        cv::circle(target, p, iRadius, value, cv::FILLED, cv::LINE_AA);
}

// An opaque border of one colour outside a (rounded) window inset by iInset.
void border(SLayer& l, int iInset, const cv::Scalar& colour, int iRadius = 0)
{
    // Resets the whole canvas before cutting the window by writing opacity 0, so anything a frame
    // adds must be drawn after this call. The colour is also laid under the window, where it stays
    // hidden until something raises the opacity there.
    l.opacity.setTo(255);
    l.colour.setTo(colour);
    roundedRect(l.opacity, cv::Rect(iInset, iInset, l.size.width - 2 * iInset, l.size.height - 2 * iInset), iRadius, cv::Scalar(0));
}

// The width or height can come out zero or negative in a tiny picture, and a negative inset gives
// a rectangle larger than the picture. Drawing with cv::rectangle copes with both, but taking a
// submatrix with such a rectangle would not.
cv::Rect inset(cv::Size size, int iInset) { return cv::Rect(iInset, iInset, size.width - 2 * iInset, size.height - 2 * iInset); }

// The values are used as indexes into the distance array in eachPixel, so the two orders must stay
// the same.
enum ESide { SIDE_LEFT, SIDE_TOP, SIDE_RIGHT, SIDE_BOTTOM };

// Calls f(x, y, distance to the nearest edge, that edge, colour pixel, opacity) for every
// pixel; the nearest edge decides ties left, top, right, bottom.
template <typename F>
void eachPixel(SLayer& l, F f)
{
    for (int y = 0; y < l.size.height; ++y) {
        uchar* c = l.colour.ptr<uchar>(y);
        uchar* o = l.opacity.ptr<uchar>(y);
        for (int x = 0; x < l.size.width; ++x, c += 3) {
            // Distances count from 0 on the outermost pixels. In a picture 100 wide and 80 high,
            // pixel (3, 79) has 3, 79, 96 and 0, so its side is the bottom.
            const int d[4] = { x, y, l.size.width - 1 - x, l.size.height - 1 - y };
            int side = SIDE_LEFT;
            // The strict comparison keeps the earlier side on a tie: at (5, 5) left and top are
            // both 5 and left wins. This splits the border along the diagonals at its corners.
            for (int k = 1; k < 4; ++k)
                if (d[k] < d[side])
                    side = k;
            // The colour pointer and the opacity reference lead straight into the canvas, so f
            // changes the layer in place and may leave either untouched.
            f(x, y, d[side], ESide(side), c, o[x]);
        }
    }
}

// Makes the border's colour vary with a texture (0..255 around 128) by iAmount per 128.
void texture(SLayer& l, const cv::Mat& tex, int iAmount)
{
    for (int y = 0; y < l.size.height; ++y) {
        const uchar* t = tex.ptr<uchar>(y);
        uchar* c = l.colour.ptr<uchar>(y);
        for (int x = 0; x < l.size.width; ++x, c += 3) {
            // The same step goes onto all three channels, so brightness varies more than hue. With
            // an amount of 35, a texture value of 0 gives -35 and 255 gives 34. The texture must
            // be one-channel, 8-bit and of the canvas size.
            const int e = (int(t[x]) - 128) * iAmount / 128;
            for (int k = 0; k < 3; ++k)
                c[k] = uchar(clampByte(c[k] + e));
        }
    }
}

// Opacity edge made ragged by a noise field (the window shrinks where the noise is high).
void raggedEdge(SLayer& l, int iInset, int iDepth, double dCell, unsigned uSeed)
{
    // Noise moves the edge by up to iDepth either way: with an inset of 60 and a depth of 12, a
    // noise value of 192 puts it at 60 + 64 * 12 / 128 = 66.
    const cv::Mat n = fractalNoise(l.size, dCell, 4, uSeed);
    eachPixel(l, [&](int x, int y, int dist, ESide, uchar*, uchar& o) {
        const int edge = iInset + (int(n.at<uchar>(y, x)) - 128) * iDepth / 128;
        // A pixel exactly on the edge gets 128, one step further out is solid and one step further
        // in is clear, which gives a soft edge one pixel wide. Every opacity value is overwritten,
        // while the colour is left alone.
        o = uchar(clampByte((edge - dist) * 128 + 128));
    });
}

void standard(SLayer& l, const cv::Scalar& colour) { border(l, l.px(0.045), colour); }

void rust(SLayer& l)
{
    const int b = l.px(0.06);
    l.colour.setTo(cv::Scalar(30, 70, 150));
    raggedEdge(l, b, l.px(0.012), l.s * 0.05, 4);
    const cv::Mat tex = fractalNoise(l.size, l.s * 0.04, 5, 44);
    for (int y = 0; y < l.size.height; ++y) {
        const uchar* t = tex.ptr<uchar>(y);
        uchar* c = l.colour.ptr<uchar>(y);
        for (int x = 0; x < l.size.width; ++x, c += 3) {
            // Blue, green and red climb at different rates from one noise value: 0 gives (10, 25,
            // 60) and 255 gives (41, 110, 251). Red gains most, which is what turns the brown into
            // orange.
            const int v = t[x]; // pitted rust: dark brown to bright orange
            c[0] = uchar(clampByte(10 + v / 8));
            c[1] = uchar(clampByte(25 + v / 3));
            c[2] = uchar(clampByte(60 + v * 3 / 4));
        }
    }
}

void langsyne(SLayer& l)
{
    const int b = l.px(0.07);
    l.colour.setTo(cv::Scalar(150, 205, 230));
    raggedEdge(l, b, l.px(0.015), l.s * 0.03, 5);
    // Applied before the browning, so that the paper's mottling is darkened together with it.
    texture(l, fractalNoise(l.size, l.s * 0.08, 4, 55), 35);
    // Browned towards the outer edge.
    eachPixel(l, [&](int, int, int dist, ESide, uchar* c, uchar&) {
        // Falls from 200 at the rim to 0 at a depth of b. At the rim the blue, green and red
        // factors are 105, 122 and 155 out of 255, so blue loses most and the paper turns brown
        // instead of merely darker.
        const int burn = clampByte(200 - dist * 200 / std::max(1, b));
        c[0] = uchar(mul255(c[0], 255 - burn * 3 / 4));
        c[1] = uchar(mul255(c[1], 255 - burn * 2 / 3));
        c[2] = uchar(mul255(c[2], 255 - burn / 2));
    });
}

void backingFilm(SLayer& l)
{
    l.colour.setTo(cv::Scalar(12, 12, 14));
    raggedEdge(l, l.px(0.05), l.px(0.01), l.s * 0.012, 6);
    // A thin clear rebate with a few light leaks along the edge.
    const cv::Mat leak = fractalNoise(l.size, l.s * 0.3, 2, 66);
    for (int y = 0; y < l.size.height; ++y) {
        const uchar* t = leak.ptr<uchar>(y);
        uchar* c = l.colour.ptr<uchar>(y);
        for (int x = 0; x < l.size.width; ++x, c += 3) {
            // Noise up to 170 adds nothing, so the leaks stay in patches. The peak of 255 gives a
            // glow of 255, adding 85 to green and 127 to red for an orange tint. It is added over
            // the whole colour picture but shows only where raggedEdge left opacity.
            const int glow = clampByte((int(t[x]) - 170) * 3);
            c[1] = uchar(clampByte(c[1] + glow / 3));
            c[2] = uchar(clampByte(c[2] + glow / 2));
        }
    }
}

void grey(SLayer& l)
{
    border(l, l.px(0.05), cv::Scalar::all(128));
    // A darker line just outside the window. At a short side of 1000 the window starts at 50, and
    // the line is centred on 44 and 7 wide, so a strip of plain grey remains between them. Opacity
    // needs no change, as border made this area solid.
    cv::rectangle(l.colour, inset(l.size, l.px(0.05) - l.px(0.006)), cv::Scalar::all(70), l.px(0.006) + 1);
}

void bulge(SLayer& l)
{
    // A raised, pillow-shaped border lit from the top left.
    const int b = l.px(0.07);
    // Sets the opacity, including the rounded window corners; the pass below repaints colour
    // alone. Solid pixels in those corners that lie at b or deeper keep this flat 200.
    border(l, b, cv::Scalar::all(200), l.px(0.02));
    eachPixel(l, [&](int, int, int dist, ESide side, uchar* c, uchar&) {
        if (dist >= b)
            return;
        const double t = (dist + 0.5) / b;               // 0 outer edge, 1 inner edge
        const double height = std::sin(t * M_PI);        // the pillow's profile
        const double slope = std::cos(t * M_PI);         // rising outside, falling inside
        const bool lit = side == SIDE_LEFT || side == SIDE_TOP;
        // On a lit side the value runs from 210 at the outer edge through 210 in the middle to 105
        // at the inner edge. On an unlit side it runs from about 94 through 210 to 220, so the
        // inner slope catches the light there.
        const double shade = 0.75 + 0.25 * height + (lit ? 0.25 : -0.3) * slope;
        const int v = clampByte(int(210 * shade));
        c[0] = uchar(clampByte(v - 10));
        c[1] = uchar(v);
        c[2] = uchar(clampByte(v + 5));
    });
}

void memory(SLayer& l)
{
    // The picture fades into white towards an oval edge.
    l.colour.setTo(cv::Scalar(250, 252, 255));
    // Distances up to 0.35 stay clear and those from 0.8 on are solid white, with a linear ramp
    // between. The loop rescales the table's values by 256 to get back to 0..1.
    const CRadial oval(l.size, [](double d) { return std::clamp((d - 0.35) / 0.45, 0.0, 1.0); }, 1.0);
    for (int y = 0; y < l.size.height; ++y) {
        uchar* o = l.opacity.ptr<uchar>(y);
        for (int x = 0; x < l.size.width; ++x) {
            const double t = oval.at(x, y) / 256.0;
            // Smoothstep flattens the ramp at both ends, so no ring shows where the fade starts or
            // stops. Halfway, t = 0.5 gives 127.5, rounded to 128.
            o[x] = uchar(clampByte(int(std::lround(255.0 * t * t * (3 - 2 * t)))));
        }
    }
}

void snapshot(SLayer& l)
{
    // An old cream print with a wide scalloped (deckled) edge, on a dark table.
    const int b = l.px(0.075), margin = l.px(0.02), r = l.px(0.022);
    l.colour.setTo(cv::Scalar(40, 42, 45));
    l.opacity.setTo(255);
    // The paper's shape is gathered in a mask first, so overlapping circles and the rectangle
    // merge into one outline whose soft edge can then mix paper and table colours.
    cv::Mat print(l.size, CV_8UC1, cv::Scalar(0));
    cv::rectangle(print, inset(l.size, margin + r), cv::Scalar(255), cv::FILLED);
    const cv::Rect paper = inset(l.size, margin);
    // Centres lie r inside the paper's edge and 2r apart, so neighbouring circles touch and form
    // the scallops. At a short side of 1000, margin is 20 and r is 22: centres start at 42, on the
    // rim of the filled rectangle, and the circles reach out to 20.
    for (int x = paper.x + r; x <= paper.x + paper.width - r; x += 2 * r) {
        cv::circle(print, cv::Point(x, paper.y + r), r, cv::Scalar(255), cv::FILLED, cv::LINE_AA);
        cv::circle(print, cv::Point(x, paper.y + paper.height - r), r, cv::Scalar(255), cv::FILLED, cv::LINE_AA);
    }
    for (int y = paper.y + r; y <= paper.y + paper.height - r; y += 2 * r) {
        cv::circle(print, cv::Point(paper.x + r, y), r, cv::Scalar(255), cv::FILLED, cv::LINE_AA);
        cv::circle(print, cv::Point(paper.x + paper.width - r, y), r, cv::Scalar(255), cv::FILLED, cv::LINE_AA);
    }
    for (int y = 0; y < l.size.height; ++y) {
        const uchar* p = print.ptr<uchar>(y);
        uchar* c = l.colour.ptr<uchar>(y);
        for (int x = 0; x < l.size.width; ++x, c += 3) {
            const int a = p[x];
            c[0] = uchar(lerp255(40, 205, a));
            c[1] = uchar(lerp255(42, 232, a));
            c[2] = uchar(lerp255(45, 242, a));
        }
    }
    // The window comes at 75 for a short side of 1000 while the solid paper starts at 42, which
    // leaves a band of print visible around the picture.
    roundedRect(l.opacity, inset(l.size, b), 0, cv::Scalar(0));
}

void stamp(SLayer& l)
{
    // White paper with perforations along the edge, showing a dark ground through the holes.
    const int margin = l.px(0.075), r = l.px(0.02);
    l.colour.setTo(cv::Scalar(245, 248, 250));
    l.opacity.setTo(255);
    cv::Mat holes(l.size, CV_8UC1, cv::Scalar(0));
    // Holes are 2r across with r of paper between them: with r = 20 the centres lie at 30, 90, 150
    // and so on. They sit on the outermost pixels, so just half of each hole is inside the
    // picture.
    const int step = 3 * r;
    for (int x = step / 2; x < l.size.width; x += step) {
        cv::circle(holes, cv::Point(x, 0), r, cv::Scalar(255), cv::FILLED, cv::LINE_AA);
        cv::circle(holes, cv::Point(x, l.size.height - 1), r, cv::Scalar(255), cv::FILLED, cv::LINE_AA);
    }
    for (int y = step / 2; y < l.size.height; y += step) {
        cv::circle(holes, cv::Point(0, y), r, cv::Scalar(255), cv::FILLED, cv::LINE_AA);
        cv::circle(holes, cv::Point(l.size.width - 1, y), r, cv::Scalar(255), cv::FILLED, cv::LINE_AA);
    }
    for (int y = 0; y < l.size.height; ++y) {
        const uchar* h = holes.ptr<uchar>(y);
        uchar* c = l.colour.ptr<uchar>(y);
        for (int x = 0; x < l.size.width; ++x, c += 3) {
            // The holes are mixed into the colour and not cut from the opacity. They therefore
            // show a dark ground, and the picture does not appear through them.
            c[0] = uchar(lerp255(c[0], 60, h[x]));
            c[1] = uchar(lerp255(c[1], 55, h[x]));
            c[2] = uchar(lerp255(c[2], 50, h[x]));
        }
    }
    roundedRect(l.opacity, inset(l.size, margin), 0, cv::Scalar(0));
    // The stamp's printed frame, and its value in a corner.
    cv::rectangle(l.colour, inset(l.size, margin - l.px(0.014)), cv::Scalar(60, 50, 170), std::max(1, l.px(0.006)));
    cv::putText(l.colour, "25", cv::Point(l.size.width - margin - l.px(0.13), l.size.height - margin - l.px(0.03)), cv::FONT_HERSHEY_DUPLEX,
                l.s * 0.0022, cv::Scalar(60, 50, 170), std::max(1, l.px(0.006)), cv::LINE_AA);
    // The number stands inside the window, where the opacity has just been cleared, so its colour
    // alone would stay invisible. This mask repeats the text with the same position, scale and
    // thickness, and raises the opacity under it. It has to follow the cutting of the window,
    // which would otherwise wipe it out.
    cv::Mat value(l.size, CV_8UC1, cv::Scalar(0));
    cv::putText(value, "25", cv::Point(l.size.width - margin - l.px(0.13), l.size.height - margin - l.px(0.03)), cv::FONT_HERSHEY_DUPLEX,
                l.s * 0.0022, cv::Scalar(255), std::max(1, l.px(0.006)), cv::LINE_AA);
    cv::max(l.opacity, value, l.opacity);
}

void matrix(SLayer& l)
{
    // The picture breaks up into square tiles towards the edges.
    const double cell = l.s / 28.0, band = l.s * 0.16;
    // At least one pixel, so the grid does not vanish in small pictures.
    const double gap = std::max(1.0, cell / 8);
    l.colour.setTo(cv::Scalar(0, 0, 0));
    for (int y = 0; y < l.size.height; ++y) {
        uchar* o = l.opacity.ptr<uchar>(y);
        const int cy = int(y / cell);
        const bool gapY = y - cy * cell < gap;
        for (int x = 0; x < l.size.width; ++x) {
            const int cx = int(x / cell);
            const double ccx = (cx + 0.5) * cell, ccy = (cy + 0.5) * cell;
            // Measured from the tile's centre, so all pixels of a tile get the same answer. A
            // cut-off tile whose centre lies beyond the right or bottom edge gets a negative
            // distance, and so a chance of 0.
            const double dist = std::min({ ccx, ccy, l.size.width - ccx, l.size.height - ccy });
            // With a short side of 1120, cells are 40 and the band is 179.2. The second tile from
            // the edge has its centre at 60, giving 85, so about a third of such tiles stay.
            const int keep = clampByte(int(dist * 255 / band)); // chance a tile stays
            const bool tileKept = int(hash3(unsigned(cx), unsigned(cy), 13u) >> 24) < keep;
            const bool inGap = gapY || x - cx * cell < gap;
            // Tiles with centres beyond the band are wholly clear, without grid lines. Within it a
            // dropped tile is solid black, and a kept one has black lines along its top and left
            // sides.
            o[x] = uchar(dist >= band ? 0 : (!tileKept ? 255 : (inGap ? 255 : 0)));
        }
    }
}

void television(SLayer& l)
{
    // Bezel round a curved screen, and scan lines over the picture.
    const cv::Size sz = l.size;
    l.colour.setTo(cv::Scalar(38, 40, 42));
    l.opacity.setTo(255);
    const int b = l.px(0.07);
    cv::Mat screen(sz, CV_8UC1, cv::Scalar(0));
    roundedRect(screen, inset(sz, b), l.px(0.09), cv::Scalar(255));
    // Softening the mask lets the bezel and the screen blend over a few pixels, because the loop
    // below uses the mask as the screen's share of each pixel.
    cv::GaussianBlur(screen, screen, cv::Size(0, 0), std::max(0.5, l.s * 0.004));
    const int line = std::max(2, l.px(0.0045));
    const CRadial glass(sz, [](double d) { return std::clamp(d * 0.7, 0.0, 1.0); }, 1.0);
    for (int y = 0; y < sz.height; ++y) {
        uchar* o = l.opacity.ptr<uchar>(y);
        uchar* c = l.colour.ptr<uchar>(y);
        const uchar* s = screen.ptr<uchar>(y);
        // Groups of line / 2 rows alternate between light and dark: a short side of 1400 gives a
        // line of 6, so three light rows are followed by three dark ones.
        const bool dark = (y / (line / 2 > 0 ? line / 2 : 1)) % 2 == 1;
        for (int x = 0; x < sz.width; ++x, c += 3) {
            const int inner = dark ? 70 : 0;
            const int edge = std::min(255, glass.at(x, y) * 160 / 256);
            // The two shares add up to 255. Where the mask is 128 the bezel contributes 127, and a
            // dark row adds about 35 more before the rim is counted, so the opacity passes
            // smoothly from bezel to screen.
            const int bezel = 255 - s[x];
            // Inside the screen: scan lines and a darker rim; outside: the bezel.
            const int op = bezel + mul255(s[x], clampByte(inner + edge));
            o[x] = uchar(clampByte(op));
            // Inside the screen the layer must be black, so that its opacity darkens the picture.
            // On the soft edge the grey fades with the bezel's share, 127 giving about 19, and
            // pixels wholly on the bezel keep their first colour.
            if (bezel < 255 && s[x] > 0) {
                const int shade = mul255(38, bezel);
                c[0] = c[1] = c[2] = uchar(shade);
            }
        }
    }
}

void fourCorners(SLayer& l)
{
    const int b = l.px(0.06), k = l.px(0.14);
    border(l, b, cv::Scalar(225, 238, 242));
    // Black photo corners holding the picture.
    const cv::Point tl(b - l.px(0.015), b - l.px(0.015));
    const cv::Point br(l.size.width - 1 - tl.x, l.size.height - 1 - tl.y);
    const std::vector<std::vector<cv::Point>> corners = {
        { tl, { tl.x + k, tl.y }, { tl.x, tl.y + k } },
        { { br.x, tl.y }, { br.x - k, tl.y }, { br.x, tl.y + k } },
        { { tl.x, br.y }, { tl.x + k, br.y }, { tl.x, br.y - k } },
        { br, { br.x - k, br.y }, { br.x, br.y - k } },
    };
    // The triangles start slightly outside the window and reach into it: at a short side of 1000
    // they begin at 45, the window at 60, and each leg is 140 long. They go into the opacity too,
    // or the parts over the window would not show.
    cv::fillPoly(l.colour, corners, cv::Scalar(25, 25, 28), cv::LINE_AA);
    cv::fillPoly(l.opacity, corners, cv::Scalar(255), cv::LINE_AA);
}

void blackGold(SLayer& l)
{
    const int b = l.px(0.055);
    border(l, b, cv::Scalar(10, 10, 10));
    const int w = std::max(1, l.px(0.008));
    cv::rectangle(l.colour, inset(l.size, b - 2 * w), cv::Scalar(55, 175, 212), w);
    cv::rectangle(l.colour, inset(l.size, b - 4 * w), cv::Scalar(40, 140, 180), std::max(1, w / 2));
}

void twisted(SLayer& l)
{
    // A twisted rope: diagonal strands with round shading.
    const int b = l.px(0.055);
    border(l, b, cv::Scalar(0, 0, 0));
    const double period = b * 0.9;
    eachPixel(l, [&](int x, int y, int dist, ESide side, uchar* c, uchar&) {
        if (dist >= b)
            return;
        const double along = (side == SIDE_TOP || side == SIDE_BOTTOM) ? x : y;
        // Adding the depth to the position along the side shifts the pattern by one pixel for each
        // pixel inwards, which slants the strands at 45 degrees. The phase runs from 0 to 1 across
        // one strand.
        const double phase = std::fmod((along + dist) / period + 100.0, 1.0);
        const double strand = std::sin(phase * M_PI);                  // each strand's roundness
        const double across = std::sin((dist + 0.5) / b * M_PI);       // the rope's roundness
        // Brightness runs from 0.35 in the grooves between strands to 1 on a strand's crest in the
        // middle of the rope. On a crest at the rope's edge it is about 0.61.
        const double v = 0.35 + 0.65 * strand * (0.4 + 0.6 * across);
        c[0] = uchar(clampByte(int(90 * v)));
        c[1] = uchar(clampByte(int(160 * v)));
        c[2] = uchar(clampByte(int(205 * v)));
    });
}

// Shared by the paper and the picture step, so the opening and the placed picture coincide. It
// takes a bare size because instantPicture has no canvas. A picture of 1500 by 1000 gives a window
// at (50, 50) of 1400 by 750, with the wide strip below.
cv::Rect instantWindow(cv::Size size)
{
    const int s = std::max(1, std::min(size.width, size.height));
    const int side = std::max(1, int(std::lround(0.05 * s))), bottom = std::max(1, int(std::lround(0.2 * s)));
    return cv::Rect(side, side, std::max(1, size.width - 2 * side), std::max(1, size.height - side - bottom));
}

void instant(SLayer& l)
{
    l.colour.setTo(cv::Scalar(236, 242, 244));
    l.opacity.setTo(255);
    // The window can lie outside a tiny picture: at 1 by 1 it starts at (1, 1). Intersecting it
    // with the picture keeps the submatrix valid, and an empty one simply clears nothing.
    l.opacity(instantWindow(l.size) & cv::Rect(cv::Point(), l.size)).setTo(0);
    texture(l, noiseField(l.size, l.s * 0.002, 18), 6);
}

void tape(SLayer& l)
{
    border(l, l.px(0.04), cv::Scalar(246, 248, 250));
    // Translucent strips of tape over two corners.
    const int len = l.px(0.34), wide = l.px(0.1);
    const cv::Point2f centres[2] = { cv::Point2f(float(l.px(0.1)), float(l.px(0.08))),
                                     cv::Point2f(float(l.size.width - l.px(0.1)), float(l.px(0.08))) };
    const float angles[2] = { -38.0f, 38.0f };
    const cv::Mat torn = noiseField(l.size, std::max(1.0, l.s * 0.006), 19);
    for (int i = 0; i < 2; ++i) {
        cv::Point2f pts[4];
        cv::RotatedRect(centres[i], cv::Size2f(float(len), float(wide)), angles[i]).points(pts);
        std::vector<cv::Point> poly(pts, pts + 4);
        cv::Mat strip(l.size, CV_8UC1, cv::Scalar(0));
        cv::fillConvexPoly(strip, poly, cv::Scalar(255), cv::LINE_AA);
        for (int y = 0; y < l.size.height; ++y) {
            const uchar* s = strip.ptr<uchar>(y);
            const uchar* t = torn.ptr<uchar>(y);
            uchar* o = l.opacity.ptr<uchar>(y);
            uchar* c = l.colour.ptr<uchar>(y);
            for (int x = 0; x < l.size.width; ++x, c += 3) {
                // The noise adds 0 to 7, so a full strip pixel gets 220 to 227 and the tape varies
                // very slightly. Outside the strip the mask is 0 and the pixel is skipped; the
                // colour pointer still moves on, as the loop header advances it.
                const int a = mul255(s[x], 220 + (t[x] >> 3) / 4);
                if (a == 0)
                    continue;
                c[0] = uchar(lerp255(c[0], 150, a));
                c[1] = uchar(lerp255(c[1], 205, a));
                c[2] = uchar(lerp255(c[2], 228, a));
                // Taking the larger value keeps the white border solid under the tape. Over the
                // window the tape reaches about 185 to 191, so roughly a quarter of the picture
                // shows through.
                o[x] = uchar(std::max<int>(o[x], mul255(a, 215)));
            }
        }
    }
}

// The tilted print: the picture reduced and turned on a light ground.
cv::Mat tiltMatrix(cv::Size size)
{
    const cv::Point2f centre(size.width / 2.0f, size.height / 2.0f);
    // Turns by 4 degrees counter-clockwise and shrinks to 0.8 about the centre. The layer and the
    // picture step both use this matrix, so a change here moves the window and its contents
    // together.
    return cv::getRotationMatrix2D(centre, 4.0, 0.8);
}

void tilting(SLayer& l)
{
    l.colour.setTo(cv::Scalar(205, 212, 216));
    l.opacity.setTo(255);
    const cv::Mat m = tiltMatrix(l.size);
    // Maps the picture's corners, pushed outwards by dGrow, through the tilt. The growth is shrunk
    // as well: 60 pixels become a white border of 48.
    auto corners = [&](double dGrow) {
        const double g = dGrow;
        std::vector<cv::Point2f> in = { { float(-g), float(-g) }, { float(l.size.width + g), float(-g) },
                                        { float(l.size.width + g), float(l.size.height + g) }, { float(-g), float(l.size.height + g) } };
        std::vector<cv::Point2f> out;
        cv::transform(in, out, m);
        return std::vector<cv::Point>(out.begin(), out.end());
    };
    // Shadow, white border, then the window where the picture shows.
    cv::Mat shadow(l.size, CV_8UC1, cv::Scalar(0));
    std::vector<cv::Point> shadowPoly = corners(l.s * 0.06);
    for (cv::Point& p : shadowPoly)
        p += cv::Point(l.px(0.012), l.px(0.018));
    // The strength of 120 leaves 135 / 255, about 53 per cent, of the ground's brightness in the
    // darkest part. The blur follows, and the white print is painted later so that the shadow does
    // not darken it.
    cv::fillConvexPoly(shadow, shadowPoly, cv::Scalar(120), cv::LINE_AA);
    cv::GaussianBlur(shadow, shadow, cv::Size(0, 0), std::max(0.5, l.s * 0.012));
    for (int y = 0; y < l.size.height; ++y) {
        const uchar* s = shadow.ptr<uchar>(y);
        uchar* c = l.colour.ptr<uchar>(y);
        for (int x = 0; x < l.size.width; ++x, c += 3)
            for (int k = 0; k < 3; ++k)
                c[k] = uchar(mul255(c[k], 255 - s[x]));
    }
    cv::fillConvexPoly(l.colour, corners(l.s * 0.06), cv::Scalar(248, 250, 251), cv::LINE_AA);
    // With no growth this outline is where tiltingPicture puts the picture's own corners.
    cv::fillConvexPoly(l.opacity, corners(0.0), cv::Scalar(0), cv::LINE_AA);
}

void filmRoll(SLayer& l)
{
    const int band = l.px(0.11);
    l.opacity.setTo(0);
    l.colour.setTo(cv::Scalar(20, 22, 24));
    l.opacity(cv::Rect(0, 0, l.size.width, std::min(band, l.size.height))).setTo(255);
    l.opacity(cv::Rect(0, std::max(0, l.size.height - band), l.size.width, std::min(band, l.size.height))).setTo(255);
    // Sprocket holes (light shows through) and edge print.
    const int hw = l.px(0.035), hh = l.px(0.05), step = l.px(0.085), r = std::max(1, hw / 4);
    // A hole that would touch or cross the right edge is left out. At a short side of 1000 the
    // holes are 35 by 50, start at x = 28 and repeat every 85, sitting 30 below the top of a band
    // of 110. They are light paint on a solid band, not openings.
    for (int x = step / 3; x + hw < l.size.width; x += step) {
        roundedRect(l.colour, cv::Rect(x, (band - hh) / 2, hw, hh), r, cv::Scalar(235, 240, 242));
        roundedRect(l.colour, cv::Rect(x, l.size.height - band + (band - hh) / 2, hw, hh), r, cv::Scalar(235, 240, 242));
    }
    const double scale = l.s * 0.0011;
    const int thick = std::max(1, l.px(0.0025));
    for (int i = 0, x = step; x < l.size.width - step; ++i, x += 4 * step) {
        // Numbers go up by one and odd steps get a letter, giving 12, 13A, 14, 15A, with one label
        // for every four holes.
        const std::string label = std::to_string(12 + i) + (i % 2 ? "A" : "");
        cv::putText(l.colour, label, cv::Point(x + step / 2, band - l.px(0.004)), cv::FONT_HERSHEY_SIMPLEX, scale * 0.5,
                    cv::Scalar(40, 140, 230), thick, cv::LINE_AA);
    }
    cv::putText(l.colour, "KELM 400", cv::Point(step * 2, l.size.height - l.px(0.004)), cv::FONT_HERSHEY_SIMPLEX, scale * 0.5,
                cv::Scalar(40, 140, 230), thick, cv::LINE_AA);
}

void video(SLayer& l)
{
    // A camcorder's viewfinder: corner marks, recording sign, battery and time code.
    const cv::Scalar white(245, 245, 245);
    const int m = l.px(0.06), k = l.px(0.08), t = std::max(1, l.px(0.006));
    cv::Mat ink(l.size, CV_8UC1, cv::Scalar(0));
    const cv::Point tl(m, m), br(l.size.width - 1 - m, l.size.height - 1 - m);
    // Everything is drawn twice: in colour, and into the opacity.
    auto marks = [&](cv::Mat& target, const cv::Scalar& v) {
        cv::line(target, tl, tl + cv::Point(k, 0), v, t, cv::LINE_AA);
        cv::line(target, tl, tl + cv::Point(0, k), v, t, cv::LINE_AA);
        cv::line(target, { br.x, tl.y }, { br.x - k, tl.y }, v, t, cv::LINE_AA);
        cv::line(target, { br.x, tl.y }, { br.x, tl.y + k }, v, t, cv::LINE_AA);
        cv::line(target, { tl.x, br.y }, { tl.x + k, br.y }, v, t, cv::LINE_AA);
        cv::line(target, { tl.x, br.y }, { tl.x, br.y - k }, v, t, cv::LINE_AA);
        cv::line(target, br, br - cv::Point(k, 0), v, t, cv::LINE_AA);
        cv::line(target, br, br - cv::Point(0, k), v, t, cv::LINE_AA);
        // Centre cross.
        const cv::Point c(l.size.width / 2, l.size.height / 2);
        cv::line(target, c - cv::Point(k / 3, 0), c + cv::Point(k / 3, 0), v, std::max(1, t / 2), cv::LINE_AA);
        cv::line(target, c - cv::Point(0, k / 3), c + cv::Point(0, k / 3), v, std::max(1, t / 2), cv::LINE_AA);
        // Battery.
        const cv::Rect battery(br.x - l.px(0.13), tl.y + l.px(0.03), l.px(0.09), l.px(0.045));
        cv::rectangle(target, battery, v, t, cv::LINE_AA);
        cv::rectangle(target, cv::Rect(battery.x + battery.width, battery.y + battery.height / 4, l.px(0.01), battery.height / 2), v,
                      cv::FILLED);
        // The charge covers two thirds of the battery's width. In a small picture the height less
        // 4t can fall to zero or below, and then no filling is drawn.
        cv::rectangle(target, cv::Rect(battery.x + 2 * t, battery.y + 2 * t, battery.width * 2 / 3, battery.height - 4 * t), v, cv::FILLED);
        const double scale = l.s * 0.0011;
        cv::putText(target, "00:12:34:05", cv::Point(br.x - l.px(0.36), br.y - l.px(0.03)), cv::FONT_HERSHEY_SIMPLEX, scale, v,
                    std::max(1, t / 2 + 1), cv::LINE_AA);
        cv::putText(target, "REC", cv::Point(tl.x + l.px(0.085), tl.y + l.px(0.075)), cv::FONT_HERSHEY_SIMPLEX, scale, v,
                    std::max(1, t / 2 + 1), cv::LINE_AA);
    };
    marks(l.colour, white);
    // The mask must repeat the coloured marks exactly, since it becomes their opacity. The red dot
    // is drawn apart from them because it needs another colour, but it goes into the mask as well.
    marks(ink, cv::Scalar(255));
    const cv::Point dot(tl.x + l.px(0.05), tl.y + l.px(0.055));
    cv::circle(l.colour, dot, l.px(0.02), cv::Scalar(30, 30, 235), cv::FILLED, cv::LINE_AA);
    cv::circle(ink, dot, l.px(0.02), cv::Scalar(255), cv::FILLED, cv::LINE_AA);
    // The viewfinder darkens towards its corners; the marks stay on top.
    const CRadial dim(l.size, [](double d) { return std::clamp((d - 0.3) / 0.7, 0.0, 1.0) * 0.5; }, 1.0);
    eachPixel(l, [&](int x, int y, int, ESide, uchar* c, uchar& o) {
        const int a = ink.at<uchar>(y, x), v = std::min(255, dim.at(x, y));
        // Where the darkening outweighs the ink, the colour is scaled by their ratio: ink 32 under
        // a darkening of 64 halves it, and no ink gives black. Since a is smaller, v is at least 1
        // and the division cannot fail.
        if (a < v) {
            c[0] = uchar(mul255(c[0], a * 255 / v));
            c[1] = uchar(mul255(c[1], a * 255 / v));
            c[2] = uchar(mul255(c[2], a * 255 / v));
        }
        o = uchar(std::max(a, v));
    });
}

void box(SLayer& l)
{
    // A deep wooden box frame: bevelled sides lit from the top, and its shadow on the picture.
    const int b = l.px(0.085);
    border(l, b, cv::Scalar(40, 60, 85));
    const cv::Mat grainTex = fractalNoise(l.size, l.s * 0.02, 3, 23);
    eachPixel(l, [&](int x, int y, int dist, ESide side, uchar* c, uchar& o) {
        // Here x and y are both at least b, so sh starts at 0 along the top and left sides. At a
        // short side of 1000 the black shadow has opacity 150 there, 75 after 15 pixels and none
        // after 30.
        if (dist >= b) {
            // Inner shadow cast by the top and left sides.
            const int sh = std::min(x, y) - b;
            o = uchar(clampByte(150 - sh * 150 / std::max(1, l.px(0.03))));
            c[0] = c[1] = c[2] = 0;
            return;
        }
        const double light = side == SIDE_TOP ? 1.25 : (side == SIDE_LEFT ? 1.05 : (side == SIDE_RIGHT ? 0.8 : 0.6));
        // Three steps across the side make the bevel: with b = 85, depths below 28 are brightened,
        // those above 56 darkened, and the rest left alone.
        const double bevel = dist < b / 3 ? 1.1 : (dist > b * 2 / 3 ? 0.75 : 1.0);
        // The grain moves this factor between about 0.64 and 1.06, so the wood is mostly darker
        // than its base colour.
        const double wood = 0.85 + (grainTex.at<uchar>(y, x) - 128) / 600.0;
        c[0] = uchar(clampByte(int(40 * light * bevel * wood)));
        c[1] = uchar(clampByte(int(70 * light * bevel * wood)));
        c[2] = uchar(clampByte(int(105 * light * bevel * wood)));
    });
}

void standardWhite(SLayer& l) { standard(l, cv::Scalar::all(255)); }
void standardBlack(SLayer& l) { standard(l, cv::Scalar::all(0)); }
void rounded(SLayer& l) { border(l, l.px(0.05), cv::Scalar::all(255), l.px(0.09)); }
void roundedBlack(SLayer& l) { border(l, l.px(0.05), cv::Scalar::all(0), l.px(0.09)); }

// The colour and opacity of a frame at a size, as one four-channel picture, kept per size.
cv::Mat layerPicture(int iId, cv::Size size)
{
    // The frame number is part of the key, and the offset keeps it apart from the bulge map's key.
    // What is kept depends on number and size alone, so a drawing function must not depend on the
    // picture's contents.
    return cachedLayer(100000 + iId, size, [&] {
        SLayer l(size);
        // The result is used without a null test, so iId must name an existing frame. Both callers
        // check this before coming here.
        findFrame(iId)->pDrawFrame(l);
        cv::Mat parts[4];
        cv::split(l.colour, parts);
        // Opacity becomes the fourth byte of each pixel, after blue, green and red; applyFrame
        // reads it at that place.
        parts[3] = l.opacity;
        cv::Mat four;
        cv::merge(parts, 4, four);
        return four;
    });
}

// Bulge: the middle swells like a lens.
cv::Mat bulgePicture(const cv::Mat& src)
{
    const cv::Size size = src.size();
    // The map holds, for each output pixel, the position to read in the source. It depends on the
    // size alone and is kept under a key of its own.
    const cv::Mat maps = cachedLayer(200009, size, [&] {
        cv::Mat map(size, CV_32FC2);
        const double cx = size.width / 2.0, cy = size.height / 2.0, r = std::hypot(cx, cy);
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x) {
                const double dx = (x - cx) / r, dy = (y - cy) / r, d = std::sqrt(dx * dx + dy * dy);
                // The scale d is 0 at the centre and 1 at the corners. Near the centre k is 0.75,
                // enlarging by about a third; at d = 0.5 the source is read at 0.4375; at the
                // corners k is 1 and nothing moves.
                const double k = 0.75 + 0.25 * d; // less than 1 in the middle: enlarged there
                map.at<cv::Vec2f>(y, x) = cv::Vec2f(float(cx + dx * k * r), float(cy + dy * k * r));
            }
        return map;
    });
    cv::Mat out;
    cv::remap(src, out, maps, cv::noArray(), cv::INTER_LINEAR, cv::BORDER_REPLICATE);
    return out;
}

// The television shows the picture in grey.
cv::Mat televisionPicture(const cv::Mat& src)
{
    cv::Mat grey, out;
    cv::cvtColor(src, grey, cv::COLOR_BGR2GRAY);
    // Back to three equal channels, because applyFrame steps through the picture three bytes at a
    // time.
    cv::cvtColor(grey, out, cv::COLOR_GRAY2BGR);
    return out;
}

// The picture fills the print's window, cut to its shape.
cv::Mat instantPicture(const cv::Mat& src)
{
    const cv::Size size = src.size();
    const cv::Rect window = instantWindow(size) & cv::Rect(cv::Point(), size);
    if (window.empty())
        return src;
    // The larger of the two scales fills the window both ways and leaves the excess to be cropped.
    // For 1500 by 1000 the factors are 0.933 and 0.75; the first wins, and about 92 rows are lost
    // at the top and at the bottom.
    const double dScale = std::max(double(window.width) / size.width, double(window.height) / size.height);
    // Rounding up and holding to the window's size ensures that the centred crop below lies inside
    // the resized picture.
    const cv::Size scaled(std::max(window.width, int(std::ceil(size.width * dScale))), std::max(window.height, int(std::ceil(size.height * dScale))));
    cv::Mat resized;
    cv::resize(src, resized, scaled, 0, 0, cv::INTER_LINEAR);
    cv::Mat out(size, CV_8UC3, cv::Scalar::all(0));
    // Source and target regions have the same size and type, so the copy lands inside out. The
    // rest stays black and is hidden by the solid paper.
    resized(cv::Rect((scaled.width - window.width) / 2, (scaled.height - window.height) / 2, window.width, window.height)).copyTo(out(window));
    return out;
}

// The print lies tilted on its ground.
cv::Mat tiltingPicture(const cv::Mat& src)
{
    const cv::Size size = src.size();
    cv::Mat out;
    // Repeating the edge pixels gives the window's antialiased rim picture colours to blend with,
    // where a black fill would leave a dark line. The smeared remainder lies under the solid
    // ground.
    cv::warpAffine(src, out, tiltMatrix(size), size, cv::INTER_LINEAR, cv::BORDER_REPLICATE);
    return out;
}

} // namespace

const std::vector<SLookInfo>& frameLooks()
{
    // Built on the first call and shared afterwards. The fifth entry draws the layer; the sixth,
    // given for 9, 14, 18 and 20, changes the picture beneath it. Numbers must stay unique,
    // because layerPicture keeps its results by them.
    static const std::vector<SLookInfo> list = {
        { 1, "Standard", LOOK_FRAMES, nullptr, standardWhite },
        { 2, "Standard Black", LOOK_FRAMES, nullptr, standardBlack },
        { 3, "Rounded", LOOK_FRAMES, nullptr, rounded },
        { 4, "Rust", LOOK_FRAMES, nullptr, rust },
        { 5, "Langsyne", LOOK_FRAMES, nullptr, langsyne },
        { 6, "Backing Film", LOOK_FRAMES, nullptr, backingFilm },
        { 7, "Rounded Black", LOOK_FRAMES, nullptr, roundedBlack },
        { 8, "Grey", LOOK_FRAMES, nullptr, grey },
        { 9, "Bulge", LOOK_FRAMES, nullptr, bulge, bulgePicture },
        { 10, "Memory", LOOK_FRAMES, nullptr, memory },
        { 11, "Snapshot", LOOK_FRAMES, nullptr, snapshot },
        { 12, "Stamp", LOOK_FRAMES, nullptr, stamp },
        { 13, "Matrix", LOOK_FRAMES, nullptr, matrix },
        { 14, "B&W TV", LOOK_FRAMES, nullptr, television, televisionPicture },
        { 15, "4 Corners", LOOK_FRAMES, nullptr, fourCorners },
        { 16, "B&G", LOOK_FRAMES, nullptr, blackGold },
        { 17, "Twisted", LOOK_FRAMES, nullptr, twisted },
        { 18, "Instant", LOOK_FRAMES, nullptr, instant, instantPicture },
        { 19, "Tape", LOOK_FRAMES, nullptr, tape },
        { 20, "Tilting", LOOK_FRAMES, nullptr, tilting, tiltingPicture },
        { 21, "Film Roll", LOOK_FRAMES, nullptr, filmRoll },
        { 22, "Video", LOOK_FRAMES, nullptr, video },
        { 23, "Box", LOOK_FRAMES, nullptr, box },
    };
    return list;
}

// Hands out the layer alone; the change that some frames make to the picture happens in
// applyFrame. An unknown number or an empty size returns the layer as constructed.
SFrameLayer frameLayer(int iId, cv::Size size)
{
    SFrameLayer layer;
    if (!hasFrame(iId) || size.width <= 0 || size.height <= 0)
        return layer;
    const cv::Mat four = layerPicture(iId, size);
    cv::Mat parts[4];
    // Splitting and merging make new pictures, so a caller that writes to the result does not
    // alter the kept layer.
    cv::split(four, parts);
    cv::merge(parts, 3, layer.colour);
    layer.opacity = parts[3];
    return layer;
}

cv::Mat applyFrame(int iId, const cv::Mat& bgr)
{
    const SLookInfo* pFrame = findFrame(iId);
    // The input itself comes back here, sharing its pixels and not copied, when the frame is
    // unknown or the picture is empty or not 8-bit BGR.
    if (!pFrame || bgr.empty() || bgr.type() != CV_8UC3)
        return bgr;
    const cv::Mat four = layerPicture(iId, bgr.size());
    // The changed picture must keep the size and type of the input: the layer was fetched for that
    // size, and the loop pairs their pixels one to one.
    const cv::Mat picture = pFrame->pUnderFrame ? pFrame->pUnderFrame(bgr) : bgr;
    return mapRows(picture, [&](int y, const uchar* s, uchar* d) {
        const uchar* c = four.ptr<uchar>(y);
        for (int x = 0; x < picture.cols; ++x, s += 3, d += 3, c += 4) {
            // Most of a frame is clear or solid: those pixels need no blend (same bytes).
            const int t = c[3];
            if (t == 0) {
                d[0] = s[0]; d[1] = s[1]; d[2] = s[2];
            } else if (t == 255) {
                d[0] = c[0]; d[1] = c[1]; d[2] = c[2];
            } else {
                // The opacity is the layer's share: a picture value of 100 under a layer value of
                // 200 at opacity 51 gives 100 + 100 * 51 / 255 = 120.
                d[0] = uchar(lerp255(s[0], c[0], t));
                d[1] = uchar(lerp255(s[1], c[1], t));
                d[2] = uchar(lerp255(s[2], c[2], t));
            }
        }
    });
}

} // namespace Looks
} // namespace Kelm
