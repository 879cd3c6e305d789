#pragma once
// A variable definition the script checker has seen: the name, the line it
// is defined on (0 for the built-in variables) and what kind of value it holds.
#include <initializer_list>
#include <string>
#include <unordered_map>
#include <vector>

struct QVVarDefinition {
    std::string name;
    int line = 0;
    bool isList = false;
    bool isDataHandle = false;
};

// The definitions a scope sees, in the order they were added, indexed by name
// so that a use is found without a scan. A block's set sits on the root's
// (its base), which is looked up after the block's own definitions: the
// root's are indexed once, not copied into every block.
class QVVarDefinitions {
public:
    QVVarDefinitions() = default;
    QVVarDefinitions(std::initializer_list<QVVarDefinition> definitions);
    explicit QVVarDefinitions(const QVVarDefinitions* base) : base_(base) {}

    void push_back(QVVarDefinition definition);
    // This set's own definitions, without the base's.
    const std::vector<QVVarDefinition>& own() const { return all_; }
    const QVVarDefinitions* base() const { return base_; }
    size_t size() const { return all_.size() + (base_ ? base_->size() : 0); }

    // The first definition named exactly name (own ones first, then the
    // base's, each in the order added) for which accept is true, or null.
    template <class Accept>
    const QVVarDefinition* find(const std::string& name, Accept accept) const {
        for (const QVVarDefinitions* set = this; set; set = set->base_) {
            auto at = set->byName_.find(name);
            if (at == set->byName_.end()) continue;
            for (size_t i : at->second)
                if (accept(set->all_[i])) return &set->all_[i];
        }
        return nullptr;
    }

private:
    std::vector<QVVarDefinition> all_;
    std::unordered_map<std::string, std::vector<size_t>> byName_;
    const QVVarDefinitions* base_ = nullptr;
};
