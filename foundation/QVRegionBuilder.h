#pragma once
// Collects the rectangles of a region, growing by a fixed step, with their
// bounding box; QVDib::createRegion builds a picture's shape with it.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gfx/Geometry.h"

class QVRegionBuilder {
public:
    explicit QVRegionBuilder(int step);
    void addRect(int left, int top, int right, int bottom);
    // Moves the bottom of the last n rectangles down to bottom: a row whose
    // runs are those of the row above adds no rectangles.
    void lowerLast(size_t n, int bottom);

    const std::vector<plat::Rect>& rects() const { return m_rects; }
    uint32_t count() const { return static_cast<uint32_t>(m_rects.size()); }
    size_t capacity() const { return m_capacity; }
    // Starts as (INT32_MAX, INT32_MAX, 0, 0) and takes in every rectangle.
    const plat::Rect& bound() const { return m_bound; }

private:
    size_t m_step;
    size_t m_capacity;
    std::vector<plat::Rect> m_rects;
    plat::Rect m_bound{INT32_MAX, INT32_MAX, 0, 0};
};
