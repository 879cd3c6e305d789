#include "foundation/QVRegionBuilder.h"

#include <algorithm>

QVRegionBuilder::QVRegionBuilder(int step)
    : m_step(step > 0 ? static_cast<size_t>(step) : 1), m_capacity(m_step) {
    m_rects.reserve(m_capacity);
}

void QVRegionBuilder::addRect(int left, int top, int right, int bottom) {
    if (m_rects.size() == m_capacity) {
        m_capacity += m_step;
        m_rects.reserve(m_capacity);
    }
    m_rects.push_back(plat::Rect{left, top, right, bottom});
    m_bound.left = std::min(m_bound.left, left);
    m_bound.top = std::min(m_bound.top, top);
    m_bound.right = std::max(m_bound.right, right);
    m_bound.bottom = std::max(m_bound.bottom, bottom);
}

void QVRegionBuilder::lowerLast(size_t n, int bottom) {
    n = std::min(n, m_rects.size());
    for (size_t i = m_rects.size() - n; i < m_rects.size(); ++i) m_rects[i].bottom = bottom;
    if (n) m_bound.bottom = std::max(m_bound.bottom, bottom);
}
