// The pixels a one-pixel pen sets, worked out the way GDI does: a line from its start
// point up to, but not including, its end point; a dash pattern that runs on from one
// segment of a polyline into the next.
#pragma once

#include <windows.h>

#include <span>
#include <vector>

namespace phone::gdi {

struct Pixel {
    int x;
    int y;
    bool operator==(const Pixel &) const = default;
};

// On and off lengths of a styled line, in pixels, starting with "on". Empty is solid.
using DashPattern = std::span<const int>;

// The dash of PS_DASH for a one-pixel pen.
DashPattern dash_pattern();

// The pixels of one polyline, split into those the pen sets ("on") and those falling in
// the gaps of its dash ("off", which an opaque background fills).
struct LinePixels {
    std::vector<Pixel> on;
    std::vector<Pixel> off;
};

// Pixels gathered into as few rectangles as simply found: the runs along each row, and
// runs of the same columns in consecutive rows stacked into one. A frame becomes four
// rectangles, not a rectangle a pixel. A pixel listed twice is covered once.
std::vector<RECT> pixel_spans(std::vector<Pixel> pixels);

// The inside edge of a rectangle (right and bottom outside it) as a one-pixel solid pen
// frames it: at most four disjoint rectangles, the same pixels as the closed polyline.
std::vector<RECT> frame_spans(const RECT &r);

class LineRasterizer {
public:
    explicit LineRasterizer(DashPattern dash = {}) : dash_(dash) {}

    // Adds the segment from a to b, without b itself.
    void segment(POINT a, POINT b);
    const LinePixels &pixels() const { return out_; }

private:
    void plot(int x, int y);
    DashPattern dash_;
    std::size_t dash_index_ = 0;  // which entry of the pattern the next pixel falls in
    int dash_left_ = -1;          // pixels left in that entry; -1 before the first pixel
    LinePixels out_;
};

}  // namespace phone::gdi
