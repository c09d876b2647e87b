#pragma once
// Automatic selection: trims a painted seed mask to the edges of the objects under it and feathers
// the rim of the result, by a minimum cut over the pixel grid.

#include <opencv2/core.hpp>

// color: CV_8UC3 (the three bytes are treated alike, so any channel order works).
// mask: CV_8UC1 of the same size, 1 on painted pixels and 0 elsewhere; the caller keeps the long
// side at most 1024 pixels. Works in place on mask's pixels.
//
// Returns 0 and leaves the mask untouched when nothing is painted, when the mask holds a value other
// than 0 and 1, when the images do not match those types and sizes, or when memory runs out.
// Otherwise returns the feather maximum M and leaves 0 (not selected) to M (fully selected) in every
// pixel, values between forming the soft rim.
//
// M is 2r^2 - 2r + 1 for the feather radius r (25 for r = 4, 221 for r = 11). Radii of 12 and more
// (seed boxes of 524,288 pixels or more) would need values above 255, which an 8-bit mask cannot
// hold: then every value v in 0..M is stored as ceil(v * 255 / M) and 255 is returned, so the mask
// still reads 0 for unselected, the returned value for fully selected, and proportional values
// between (no selected pixel rounds down to 0).
//
// Not re-entrant: the working state lives in module-level variables set up afresh by every call.
// The call spreads its work over OpenCV's worker threads and returns when they are done; the result
// does not depend on their number. Its large working blocks stay mapped for the next call
// (graphcut/BlockPool.h).
int graphCutSelect(const cv::Mat& color, cv::Mat& mask);
