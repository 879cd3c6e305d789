#include "foundation/QVEffectDib.h"

#include <algorithm>
#include <cstdint>

#include "platform/sys/Clock.h"

const QVRuntimeClass QVEffectDib::classQVEffectDib = {"QVEffectDib", 136, &QVDib::classQVDib};

const QVRuntimeClass* QVEffectDib::getRuntimeClass() const {
    return &classQVEffectDib;
}

bool QVEffectDib::start(int kind) {
    if (!isValid()) return false;
    m_step = 0;
    m_kind = kind;
    if (kind == kBlindsIn) {
        if (m_work.create(getSize(), getBitCount())) {
            const plat::Rect all = m_work.getRect();
            m_work.fillRect(&all, getPixelColor(0, 0));
        }
    } else if (kind == kBlindsOut) {
        const plat::Rect all = getRect();
        m_work.createFrom(this, &all);
    }
    m_lastTick = plat::Clock::now();
    return true;
}

void QVEffectDib::put(QVDib* target, QVDib* picture, const plat::Point& position,
                      bool transparent) {
    const plat::Point origin{0, 0};
    plat::Size size = picture->getSize();
    if (!target->clipRects(picture, &origin, &position, &size)) return;
    if (transparent)
        target->copyTransparent(picture, &origin, &position, &size, picture->getPixelColor(0, 0));
    else
        target->copy(picture, &origin, &position, &size);
}

bool QVEffectDib::draw(QVDib* target, const plat::Point* position, bool transparent,
                       const plat::ColorRef* ground) {
    if (!target || !position) return m_kind == kNone || m_kind == kPlain;
    const plat::Point at = *position;
    const plat::Point origin{0, 0};
    plat::Size whole = getSize();
    const bool fadesOver = ground && !transparent && (m_kind == kFadeIn || m_kind == kFadeOut) &&
                           m_stepCount >= 1 && target->clipRects(this, &origin, &at, &whole);
    if (ground && !fadesOver) {
        const plat::Rect under{at.x, at.y, at.x + whole.cx, at.y + whole.cy};
        target->fillRect(&under, *ground);
    }
    switch (m_kind) {
        case kNone:
            return true;
        case kPlain:
            put(target, this, at, transparent);
            return true;
        case kBlindsIn:
        case kBlindsOut:
        case kFadeIn:
        case kFadeOut:
            break;
        default:
            // A kind this picture does not know ends at once as a plain draw.
            m_kind = kPlain;
            put(target, this, at, transparent);
            return true;
    }

    const uint32_t now = plat::Clock::now();
    const uint32_t elapsed = now - m_lastTick;
    // A frame that comes late advances several steps at once.
    const int32_t steps =
        static_cast<int32_t>(std::clamp<uint32_t>(elapsed / kStepMs, 1, 1u << 20));
    const plat::ColorRef key = getPixelColor(0, 0);
    const int h = getHeight();

    if (m_kind == kBlindsIn || m_kind == kBlindsOut) {
        if (m_work.isValid()) {
            for (int y = m_step; y >= 0 && y < h; y += 8) {
                if (m_kind == kBlindsIn) {
                    const plat::Point row{0, y};
                    const plat::Size size{getWidth(), 1};
                    m_work.copyTransparent(this, &row, &row, &size, key);
                } else {
                    const plat::Rect row{0, y, getWidth(), y + 1};
                    m_work.fillRect(&row, key);
                }
            }
            put(target, &m_work, at, transparent);
        }
    } else if (m_stepCount >= 1) {
        const int64_t alpha = m_kind == kFadeIn
                                  ? (int64_t{m_step} + 1) * 256 / m_stepCount
                                  : (int64_t{m_stepCount} - m_step - 1) * 256 / m_stepCount;
        plat::Size size = getSize();
        const int weight = static_cast<int>(std::clamp<int64_t>(alpha, 0, 256));
        // Drawn opaque, every pixel fades, the black ones too.
        if (target->clipRects(this, &origin, &at, &size)) {
            if (transparent)
                target->copyBlend(this, &origin, &at, &size, key, weight);
            else if (fadesOver)
                target->copyBlendAllOver(this, &origin, &at, &size, weight, *ground);
            else
                target->copyBlendAll(this, &origin, &at, &size, weight);
        }
    }

    // A fade without steps draws nothing and ends here.
    m_step = static_cast<int32_t>(std::min<int64_t>(int64_t{m_step} + steps, INT32_MAX));
    if (m_step >= m_stepCount) m_kind = kPlain;
    m_lastTick = now;
    return m_kind == kNone || m_kind == kPlain;
}
