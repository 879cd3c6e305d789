/*
 * Turns a card's data nodes into a sprite that can be placed, slid and painted. load() keeps
 * pointers to the card's child nodes and reads position, flags and move target through them.
 * step() then brings rect to the target along one axis at a time, and draw() walks the params of
 * the status format the card names, handing those whose conditions hold to the picture or the text
 * painter. Nothing is painted until a load with kLoadNodes has found the StatusFormatId node.
 */
#include "plugins/cardvisual/QVCardItem.h"

#include <algorithm>

#include "datanode/QVDataNode.h"
#include "foundation/QVDib.h"
#include "foundation/QVTraceManager.h"
#include "foundation/TextUtil.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/text/Cp932.h"
#include "pluginbase/NodeHelpers.h"
#include "pluginbase/NumberHelpers.h"

int16_t QVCardItem::defaultMove = 5;

bool cardBoolText(const std::string& text) {
    using plat::text::equalsNoCase;
    return !(equalsNoCase(text, "false") || equalsNoCase(text, "0") || equalsNoCase(text, "none"));
}

namespace {

// The path begins with the name of the node it starts from, so prefix has to match from: "Status/"
// goes with status_, "Card/" with card_.
std::string valueBelow(QVDataNode* from, const char* prefix, QVDataNode* name) {
    if (!from || !name) return {};
    return nodePathValue(from, std::string(prefix) + name->getValue());
}

}  // namespace

std::string QVCardItem::statusValue(QVDataNode* name) const {
    return valueBelow(status_, "Status/", name);
}

std::string QVCardItem::visualValue(QVDataNode* name) const {
    return valueBelow(cardBase_, "CardBase/Visual/", name);
}

std::string QVCardItem::cardValue(QVDataNode* name) const {
    return valueBelow(card_, "Card/", name);
}

// The bits are worked off in a fixed order: nodes first, because the visual and target parts read
// through cardVisual_. A child node that is absent leaves its field as it was.
void QVCardItem::load(int bits) {
    using plat::text::equalsNoCase;
    if ((bits & kLoadNodes) && card_) {
        for (QVDataNode* c = card_->getFirstChild(); c; c = c->getNext()) {
            const char* name = c->getName();
            if (equalsNoCase(name, "CardBase")) {
                cardBase_ = c;
                status_ = findNodePath(c, "CardBase/Status");
            } else if (equalsNoCase(name, "CardVisual")) {
                cardVisual_ = c;
            } else if (equalsNoCase(name, "StatusFormatId")) {
                statusFormatId_ = c;
            }
        }
    }
    if ((bits & kLoadVisual) && cardVisual_) {
        for (QVDataNode* c = cardVisual_->getFirstChild(); c; c = c->getNext()) {
            const char* name = c->getName();
            const char* value = c->getValue();
            if (equalsNoCase(name, "Show")) {
                flags = cardBoolText(value) ? flags | kShow : flags & ~kShow;
            } else if (equalsNoCase(name, "TextOn")) {
                flags = cardBoolText(value) ? flags | kTextOn : flags & ~kTextOn;
            } else if (equalsNoCase(name, "X")) {
                moveTo(clampFar(toInt(value)), rect.top);
            } else if (equalsNoCase(name, "Y")) {
                moveTo(rect.left, clampFar(toInt(value)));
            } else if (equalsNoCase(name, "ZOrder")) {
                zOrder = static_cast<int16_t>(toInt(value));
            }
        }
    }
    // The target starts as the present place, so a CardVisual without X or Y causes no move on
    // that axis. Loading kLoadVisual in the same call has already put the card at X and Y, so it
    // jumps there instead of sliding.
    if (bits & kLoadTarget) {
        targetX = rect.left;
        targetY = rect.top;
        if (cardVisual_) {
            for (QVDataNode* c = cardVisual_->getFirstChild(); c; c = c->getNext()) {
                const char* name = c->getName();
                if (equalsNoCase(name, "X"))
                    targetX = clampFar(toInt(c->getValue()));
                else if (equalsNoCase(name, "Y"))
                    targetY = clampFar(toInt(c->getValue()));
                else if (equalsNoCase(name, "Diff"))
                    diff = static_cast<int16_t>(toInt(c->getValue()));
            }
        }
        // FIXME: "FirstDir" is not read: every value leaves the horizontal leg
        // first, as the game data expects.
        if (diff < 1) diff = defaultMove < 1 ? 1 : defaultMove;
        // At most one leg is flagged at a time; step() flags the vertical one once the horizontal
        // one is done. diff is at least 1 by now, without which approach() would never arrive.
        flags &= ~(kMovingX | kMovingY);
        if (rect.left != targetX)
            flags |= kMovingX;
        else if (rect.top != targetY)
            flags |= kMovingY;
    }
    // Any load, whatever its bits, sets the animation back to its first frame; kAnimating itself
    // is left alone.
    frame = 0;
}

namespace {

// One step of diff pixels from pos towards target, never past it.
int32_t approach(int32_t pos, int32_t target, int16_t diff) {
    // The min and max cut the last step short: from 0 to 12 with diff 5 the positions are 5, 10
    // and 12.
    return target > pos ? std::min(pos + diff, target) : std::max(pos - diff, target);
}

}  // namespace

// From (0,0) to (12,7) with diff 5, three calls move across, the fourth switches legs, two more
// move down, and the seventh returns false.
bool QVCardItem::step() {
    // Each leg takes one more tick at its end to notice the arrival; the
    // horizontal leg is always looked at first.
    if (flags & kMovingX) {
        if (rect.left != targetX) {
            moveTo(approach(rect.left, targetX, diff), rect.top);
            return true;
        }
        flags &= ~kMovingX;
        if (rect.top == targetY) return false;
        flags |= kMovingY;
        return true;
    }
    if (flags & kMovingY) {
        if (rect.top != targetY) {
            moveTo(rect.left, approach(rect.top, targetY, diff));
            return true;
        }
        flags &= ~kMovingY;
        // Looks at the horizontal place again, so a card whose left edge or targetX changed during
        // the vertical leg goes back for another horizontal one.
        if (rect.left == targetX) return false;
        flags |= kMovingX;
        return true;
    }
    return false;
}

bool QVCardItem::draw(const QVCardDrawTarget& target) {
    if (!(flags & kShow) || !statusFormatId_ || !target.visuals) return false;
    const QVCardStatusFormat* format = target.visuals->format(statusFormatId_->getValue());
    if (!format) return false;
    bool frameShown = false;
    // Params are painted in list order, so a later one lies over an earlier one. A failed
    // condition skips only its own param.
    for (const auto& param : format->params) {
        bool holds = true;
        for (const auto& condition : param->conditions) {
            // A TargetEx condition looks its name up under the Card node, a plain Target under
            // Status.
            const std::string text = (condition->flags & QVCardCondition::kTargetEx)
                                         ? cardValue(condition->target)
                                         : statusValue(condition->target);
            if (!condition->holds(text)) {
                holds = false;
                break;
            }
        }
        if (!holds) continue;
        if (param->isPicture())
            drawPicture(target, *param, frameShown);
        else if (flags & kTextOn)
            drawText(target, *format, *param);
    }
    // frame advances once per draw, however many params showed a frame, so the patterns of one
    // card run in step.
    if (!frameShown) return false;
    ++frame;
    return true;
}

void QVCardItem::drawPicture(const QVCardDrawTarget& target, const QVCardVisualParam& param,
                             bool& frameShown) {
    std::string name;
    if ((flags & kAnimating) && param.animePatternId && param.isAnime()) {
        const std::string patternName =
            param.isRef() ? visualValue(param.animePatternId) : param.animePatternId->getValue();
        const QVCardAnimePattern* pattern = target.visuals->pattern(patternName);
        // With three frames, draws at frame 0, 1 and 2 use the pattern. At frame 3 the name stays
        // empty, the param falls back to its source picture, and draw() returns false unless
        // another param still has a frame. frameShown is set before the picture is looked up, so a
        // frame that cannot be painted still counts and the animation goes on.
        if (pattern && frame >= 0 && frame < static_cast<int>(pattern->frames.size())) {
            name = pattern->frames[frame];
            frameShown = true;
        }
    }
    if (name.empty() && param.source)
        name = param.isRef() ? visualValue(param.source) : param.source->getValue();
    int found = 0;
    QVDib* picture = target.visuals->picture(name, target.pictures, found);
    if (!picture || !picture->isValid() || !target.picture) return;
    const plat::Point at{rect.left + param.x, rect.top + param.y};
    const plat::Size size = picture->getSize();
    // Only a picture that lies wholly inside the target is copied.
    if (at.x < 0 || at.y < 0 || at.x + size.cx > target.picture->getWidth() ||
        at.y + size.cy > target.picture->getHeight()) {
        traceOut("draw range error. (%d, %d). w=%d, h=%d", at.x, at.y, size.cx, size.cy);
        return;
    }
    const plat::Point origin{0, 0};
    // The picture's top left pixel gives the transparent colour, so that colour is left out
    // wherever it occurs in the picture.
    target.picture->copyTransparent(picture, &origin, &at, &size, picture->getPixelColor(0, 0));
}

void QVCardItem::drawText(const QVCardDrawTarget& target, const QVCardStatusFormat& format,
                          const QVCardVisualParam& param) {
    if (!target.dc || !param.source) return;
    // A text reference is resolved under Status, whereas a picture reference is resolved under
    // CardBase/Visual.
    const std::string text = param.isRef() ? statusValue(param.source) : param.source->getValue();
    if (text.empty()) return;
    plat::ColorRef color = format.defaultTextColor;
    // The colour is chosen by the status value colorText names or, without one, by the drawn text
    // itself.
    if (param.flags & QVCardVisualParam::kColorPattern)
        color = param.patternColor(param.colorText ? statusValue(param.colorText) : text);
    plat::DeviceContext& dc = *target.dc;
    auto oldFont = dc.selectFont(param.ownFont ? param.ownFont : format.font);
    const plat::ColorRef oldColor = dc.setTextColor(color);
    dc.textOut(rect.left + param.x, rect.top + param.y, text);
    // The device context is shared by every text of the draw, so its colour and font are put back
    // for the next user.
    dc.setTextColor(oldColor);
    dc.selectFont(oldFont);
}
