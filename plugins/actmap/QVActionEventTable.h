#pragma once
// The triggers of one map and the events built from them. Pending holds the
// characters that play an action a key trigger started; while one plays, the
// triggers that involve it give no events.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "foundation/QVParamSet.h"
#include "plugins/actmap/QVActionTrigger.h"
#include "plugins/actmap/QVMapTypes.h"

class QVDataNode;

class QVActionEventTable {
public:
    static constexpr size_t kMaxTriggerKeys = 7;

    virtual ~QVActionEventTable() = default;

    // Clears the table and reads eventList (may be null). New key codes are
    // appended to triggerKeys while it holds fewer than kMaxTriggerKeys.
    void read(QVDataNode* eventList, const QVMapInfo* info, QVMapChara* player,
              const std::vector<QVMapChara*>* actives, std::vector<uint32_t>& triggerKeys);
    void clear();

    // Null when the key gives no event.
    std::unique_ptr<QVParamSet> keyEvent(uint32_t key);
    std::unique_ptr<QVParamSet> stepEvent(int x, int y) const;
    std::unique_ptr<QVParamSet> animationComplete(QVMapChara* chara);
    // A character that leaves the map is no longer pending.
    void forget(QVMapChara* chara) { pending_.erase(chara); }

    bool isPending(const QVMapChara* chara) const {
        return pending_.count(const_cast<QVMapChara*>(chara)) != 0;
    }
    const std::map<uint32_t, std::unique_ptr<QVKeyTrigger>>& keyTriggers() const {
        return keys_;
    }
    const std::vector<std::unique_ptr<QVStepTrigger>>& stepTriggers() const { return steps_; }

    // Whether other stands in the cell ahead of the player (sprite boxes).
    bool isAhead(const QVMapChara& player, const QVMapChara& other) const;

private:
    std::map<uint32_t, std::unique_ptr<QVKeyTrigger>> keys_;
    std::vector<std::unique_ptr<QVStepTrigger>> steps_;
    const QVMapInfo* info_ = nullptr;
    QVMapChara* player_ = nullptr;
    const std::vector<QVMapChara*>* actives_ = nullptr;
    std::map<QVMapChara*, QVKeyTrigger*> pending_;
};
