#pragma once

#include <QImage>

#include <opencv2/core.hpp>

// A contact sheet of the engine's adjustments: one row per adjustment (or per setting of one),
// the photo at a few values along it, each cell labelled; the merge of a synthetic bracket and
// the splice layouts at the end.
QImage adjustmentSheet(const cv::Mat& photo);
