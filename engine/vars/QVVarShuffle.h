#pragma once
// A draw without repetition: every item comes once, in random order, before
// the pool of remaining items is refilled.
#include "engine/vars/QVVarValue.h"

class QVVarShuffle : public QVVarValue {
public:
    QVVarShuffle(std::string name, QVVarTable* owner) : QVVarValue(std::move(name), owner) {}
    ~QVVarShuffle() override;

    void loadFromNodes(const std::vector<QVDataNode*>& nodes) override;
    bool setup(QVStatement& statement) override;
    // Into the full set; the pool sees it at its next refill.
    bool addItem(const std::string& text) override;
    std::string getValue() override;
    bool advance() override;
    std::string index(int index) override;
    void memberAccess(QVVarTable& scope, QVVarEntry& entry, QVStatement* statement, int paramId,
                      int flags, int* outFlags) override;
    int getKind() const override;
    bool acceptsItems() const override;
    // The texts left in the pool.
    int count() const override;
    // Replaces the full set; draws go on from the current pool.
    bool setItems(const std::vector<std::string>& items) override;

    const std::vector<std::string>& items() const { return items_; }
    const std::vector<std::string>& pool() const { return pool_; }

private:
    std::vector<std::string> items_;
    std::vector<std::string> pool_;
    std::string current_;
};
