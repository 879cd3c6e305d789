#pragma once
// A variable's handle on a data-node tree. The handle owns the root it holds:
// either a tree of its own (a source) or a linked view into another handle's
// tree (a reference).
#include "engine/vars/QVVarValue.h"

class QVDataRoot;

class QVVarNode : public QVVarValue {
public:
    QVVarNode(std::string name, QVVarTable* owner) : QVVarValue(std::move(name), owner) {}
    ~QVVarNode() override;

    bool setup(QVStatement& statement) override;
    std::string getValue() override;
    bool advance() override;
    std::string index(int index) override;
    void memberAccess(QVVarTable& scope, QVVarEntry& entry, QVStatement* statement, int paramId,
                      int flags, int* outFlags) override;
    int getKind() const override;
    bool acceptsItems() const override;

    QVDataRoot* tree() const { return tree_; }
    // Takes tree over; a root held before is released.
    void setTree(QVDataRoot* tree);
    // A reference: the held root shows another tree rather than owning one.
    bool isReference() const;

private:
    // Deletes the held root; a view first takes its watchers off the source.
    void releaseTree();

    QVDataRoot* tree_ = nullptr;
};
