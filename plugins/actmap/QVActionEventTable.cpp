#include "plugins/actmap/QVActionEventTable.h"

#include <cstdlib>

#include "datanode/QVDataNode.h"
#include "foundation/TextUtil.h"
#include "platform/text/Cp932.h"
#include "pluginbase/NodeHelpers.h"
#include "pluginbase/NumberHelpers.h"

namespace {

bool named(QVDataNode* node, const char* name) {
    return plat::text::equalsNoCase(node->getName(), name);
}

int16_t number16(QVDataNode* node, const char* name) {
    return static_cast<int16_t>(parseNumber(childNodeValue(node, name).c_str()));
}

void readUserData(QVDataNode* node, bool& has, std::string& text) {
    QVDataNode* data = findChildNode(node, "UserData");
    has = data != nullptr;
    text = data ? data->getValue() : "";
}

std::unique_ptr<QVKeyTrigger> readKeyTrigger(QVDataNode* node) {
    auto t = std::make_unique<QVKeyTrigger>();
    t->key = parseNumber(childNodeValue(node, "Key").c_str());
    t->action = number16(node, "Action");
    readUserData(node, t->hasUserData, t->userData);
    QVDataNode* target = findChildNode(node, "Target");
    t->playerOnly = !target || std::string(target->getValue()) == "0";
    if (target) {
        for (QVDataNode* c = target->getFirstChild(); c; c = c->getNext()) {
            if (!named(c, "Type")) continue;
            const int type = toInt(c->getValue());
            if (t->types.count(type)) continue;
            QVKeyTrigger::TypeEntry entry;
            entry.targetAction = static_cast<int16_t>(toInt(childNodeValue(c, "TargetAction")));
            readUserData(c, entry.hasUserData, entry.userData);
            t->types.emplace(type, std::move(entry));
        }
    }
    if (QVDataNode* option = findChildNode(node, "Option")) {
        for (QVDataNode* c = option->getFirstChild(); c; c = c->getNext()) {
            if (!named(c, "CompNotify")) continue;
            if (plat::text::equalsNoCase(c->getValue(), "Me")) t->completionNotify |= QVKeyTrigger::kNotifyMe;
            if (plat::text::equalsNoCase(c->getValue(), "Target"))
                t->completionNotify |= QVKeyTrigger::kNotifyTarget;
        }
    }
    return t;
}

std::unique_ptr<QVStepTrigger> readStepTrigger(QVDataNode* node) {
    auto t = std::make_unique<QVStepTrigger>();
    t->posX = number16(node, "PosX");
    t->posY = number16(node, "PosY");
    t->cx = number16(node, "CX");
    t->cy = number16(node, "CY");
    readUserData(node, t->hasUserData, t->userData);
    return t;
}

void addInt(QVParamSet& set, const char* name, int value) {
    set.append(std::make_unique<QVParamInt>(name, value));
}

void addText(QVParamSet& set, const char* name, const std::string& value) {
    set.append(std::make_unique<QVParamString>(name, value));
}

// The cell one step from (x, y) in a direction: 0 down, 1 left, 2 right, 3 up.
void stepFrom(int direction, int& x, int& y) {
    switch (direction) {
        case 0: ++y; break;
        case 1: --x; break;
        case 2: ++x; break;
        case 3: --y; break;
        default: break;
    }
}

}  // namespace

void QVActionEventTable::clear() {
    keys_.clear();
    steps_.clear();
    pending_.clear();
    info_ = nullptr;
    player_ = nullptr;
    actives_ = nullptr;
}

void QVActionEventTable::read(QVDataNode* eventList, const QVMapInfo* info, QVMapChara* player,
                              const std::vector<QVMapChara*>* actives,
                              std::vector<uint32_t>& triggerKeys) {
    clear();
    info_ = info;
    player_ = player;
    actives_ = actives;
    if (!player || !eventList) return;
    for (QVDataNode* c = eventList->getFirstChild(); c; c = c->getNext()) {
        if (named(c, "KeyTrigger")) {
            auto t = readKeyTrigger(c);
            if (t->key == 0 || keys_.count(t->key)) continue;
            bool listed = false;
            for (uint32_t k : triggerKeys) listed = listed || k == t->key;
            if (!listed && triggerKeys.size() < kMaxTriggerKeys) triggerKeys.push_back(t->key);
            const uint32_t key = t->key;
            keys_.emplace(key, std::move(t));
        } else if (named(c, "StepTrigger")) {
            steps_.push_back(readStepTrigger(c));
        }
    }
}

bool QVActionEventTable::isAhead(const QVMapChara& player, const QVMapChara& other) const {
    if (!info_) return false;
    const int tw = info_->cx;
    const int th = info_->cy;
    int ax = player.x;
    int ay = player.y;
    stepFrom(player.direction, ax, ay);
    const int pLeft = tw * ax + tw / 2 - player.cx / 2;
    const int pBottom = th * (ay + 1);
    const int oLeft = tw * other.x + tw / 2 - other.cx / 2;
    const int oBottom = th * (other.y + 1);
    // Game data is built on these exact comparisons: a box that touches the
    // one ahead on its right or from below counts as overlapping it.
    const bool across = !(pLeft + player.cx < oLeft || pLeft >= oLeft + other.cx);
    const bool down = pBottom >= oBottom - other.cy && pBottom - player.cy < oBottom;
    return across && down;
}

std::unique_ptr<QVParamSet> QVActionEventTable::keyEvent(uint32_t key) {
    const auto found = keys_.find(key);
    if (found == keys_.end() || !player_) return nullptr;
    QVKeyTrigger& t = *found->second;
    bool hasUserData = t.hasUserData;
    std::string userData = t.userData;
    QVMapChara* target = nullptr;
    const QVKeyTrigger::TypeEntry* entry = nullptr;
    if (!t.playerOnly) {
        if (actives_)
            for (size_t i = 1; i < actives_->size() && !target; ++i) {
                QVMapChara* other = (*actives_)[i];
                const auto type = t.types.find(other->type);
                if (type == t.types.end() || !isAhead(*player_, *other)) continue;
                target = other;
                entry = &type->second;
            }
        if (!target) return nullptr;
    }
    if (!pending_.empty() && (pending_.count(player_) || (target && pending_.count(target))))
        return nullptr;
    if (target) {
        target->action = entry->targetAction;
        target->frame = 0;
        hasUserData = entry->hasUserData;
        userData = entry->userData;
    }
    player_->action = t.action;
    player_->frame = 0;

    auto set = std::make_unique<QVParamSet>();
    addText(*set, "Event", "Key");
    addInt(*set, "Key", static_cast<int>(key));
    addInt(*set, "Action", player_->action);
    if (target) {
        addInt(*set, "TargetAction", target->action);
        addText(*set, "Target", target->playerId);
        addInt(*set, "TargetType", target->type);
    }
    if (hasUserData) addText(*set, "UserData", userData);

    if (t.completionNotify & QVKeyTrigger::kNotifyMe)
        player_->completionMark = 1;
    else if ((t.completionNotify & QVKeyTrigger::kNotifyTarget) && target)
        target->completionMark = 1;
    if (player_->action != 0) pending_.emplace(player_, &t);
    if (target && target->action != 0) pending_.emplace(target, &t);
    return set;
}

std::unique_ptr<QVParamSet> QVActionEventTable::stepEvent(int x, int y) const {
    for (const auto& t : steps_) {
        if (!t->covers(x, y)) continue;
        auto set = std::make_unique<QVParamSet>();
        addText(*set, "Event", "Step");
        addInt(*set, "x", x);
        addInt(*set, "y", y);
        if (t->hasUserData) addText(*set, "UserData", t->userData);
        return set;
    }
    return nullptr;
}

std::unique_ptr<QVParamSet> QVActionEventTable::animationComplete(QVMapChara* chara) {
    const auto found = pending_.find(chara);
    if (found == pending_.end()) return nullptr;
    std::unique_ptr<QVParamSet> set;
    if (chara->completionMark) {
        const QVKeyTrigger& t = *found->second;
        set = std::make_unique<QVParamSet>();
        addText(*set, "Event", "Key_AnimeComp");
        addInt(*set, "Action", chara->action);
        addText(*set, "PlayerId", chara->playerId);
        addInt(*set, "Type", chara->type);
        if (t.hasUserData) addText(*set, "UserData", t.userData);
        chara->completionMark = 0;
    }
    pending_.erase(found);
    return set;
}
