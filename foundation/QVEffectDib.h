#pragma once
// A picture that draws itself onto another with a transition: blinds that
// open or close in bands of eight rows, or a fade in or out, advanced by the
// time elapsed on plat::Clock in steps of 62 ms.
#include <cstdint>

#include "foundation/QVDib.h"

class QVEffectDib : public QVDib {
public:
    enum Kind { kNone = 0, kPlain = 1, kBlindsIn = 2, kBlindsOut = 3, kFadeIn = 4, kFadeOut = 5 };
    static constexpr uint32_t kStepMs = 62;
    static const QVRuntimeClass classQVEffectDib;

    QVEffectDib() = default;
    const QVRuntimeClass* getRuntimeClass() const override;

    // The kind for an effect number: the number itself.
    static int effectKindOf(int number) { return number; }
    // False for an empty picture (nothing changes).
    bool start(int kind);
    // Draws the current frame with the picture's top-left at position; true
    // when no transition runs afterwards. With a ground colour the target is
    // first to be that colour under the picture: an opaque fade blends over
    // the colour without the target being filled and read back.
    bool draw(QVDib* target, const plat::Point* position, bool transparent,
              const plat::ColorRef* ground = nullptr);

    int kind() const { return m_kind; }
    int stepCount() const { return m_stepCount; }
    void setStepCount(int count) { m_stepCount = count; }
    int step() const { return m_step; }

private:
    void put(QVDib* target, QVDib* picture, const plat::Point& position, bool transparent);

    QVDib m_work;
    int32_t m_kind = kNone;
    int32_t m_stepCount = 0;
    int32_t m_step = 0;
    uint32_t m_lastTick = 0;
};
