#pragma once
// A node of a condition tree. The root node is the statement placed in the
// statement tree and owns the body (its one statement child); group nodes
// stand for parenthesised parts and value nodes for comparisons.
#include "script/QVStatement.h"
#include "script/QVStatementTypes.h"

class QVCondNode : public QVStatement {
public:
    static constexpr int kType = QVStatementType::kCondNode;
    // Node kinds and chain kinds (how a node joins the one before it).
    static constexpr int kNodeRoot = 1;
    static constexpr int kNodeGroup = 2;
    static constexpr int kNodeValue = 3;
    static constexpr int kChainFirst = 1;
    static constexpr int kChainAnd = 2;
    static constexpr int kChainOr = 3;

    QVCondNode() = default;
    ~QVCondNode() override;

    bool checkParamName(const char* name, const char* value, std::string* error) override;
    int getKind() const override { return kKindContainer; }
    bool registerDefaults() override { return true; }
    std::string getParamName(int id) const override;
    int getParamId(const char* name) const override;
    int getTypeId() const override { return kType; }
    const char* getTag() const override { return "@CONDITION"; }
    bool acceptsStoredId(int id) const override;

    // One body only.
    bool addStatement(QVStatement* child) override;
    // The statement form, then the condition children.
    bool serialize(bool write, uint8_t* buffer, uint32_t& position, uint32_t size,
                   QVStatementFactory factory) override;

    virtual bool checkNode(int argument) { return true; }
    // Replaces the body (the old one is deleted).
    virtual bool setBody(QVStatement* body);
    // -1: all condition children; otherwise those whose id 1 reads as kind.
    virtual int countConditions(int kind) const;
    virtual bool getConditions(std::vector<QVCondNode*>& out) const;
    // Pre-order: this node, then each child's collection.
    virtual bool collectConditions(std::vector<QVCondNode*>& out);
    virtual QVCondNode* firstCondition() const;
    virtual QVCondNode* nextCondition() const { return nextCond_; }
    virtual QVCondNode* parentCondition() const { return parentCond_; }
    virtual bool addCondition(QVCondNode* condition);
    virtual bool initCondition(int nodeKind, int chainKind, const std::string& text,
                               std::string* error);

private:
    QVPtrList<QVCondNode> conditions_;
    QVCondNode* parentCond_ = nullptr;
    QVCondNode* nextCond_ = nullptr;
};
