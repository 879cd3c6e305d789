#pragma once
// One statement of a compiled script: a property bag of numbered parameters
// (id 0 holds the script line), a list of owned children, a link to its parent
// and a link to the statement that runs after it (the next non-detached
// sibling). The tree is built by the script reader or the binary reader and
// never changes while a game runs.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/QVObject.h"
#include "script/QVPtrList.h"

class QVStatement;

// Makes a new statement of a type number, or null for an unknown type.
using QVStatementFactory = QVStatement* (*)(int typeId);
// Makes a new statement for a script keyword, or null; the parameter text is
// passed along but not used to choose the class.
using QVKeywordFactory = QVStatement* (*)(const char* keyword, const char* paramText);

class QVStatement : public QVObject {
public:
    // Kinds (getKind): detached records stay out of the execution chain; a
    // container takes the script record that follows it as its body.
    static constexpr int kKindDetached = 1;
    static constexpr int kKindContainer = 2;
    static constexpr int kKindPlain = 3;
    static constexpr int kLineId = 0;
    // Nesting levels the binary form may hold. A compiled file deeper than
    // this is damaged or crafted; the script reader never builds one.
    static constexpr int kMaxTreeDepth = 512;

    QVStatement() = default;
    ~QVStatement() override;

    // A name that maps to no id (id 0 is the line, never a parameter) is refused.
    bool checkParamName(const char* name, const char* value, std::string* error) override;
    bool setTextByName(const char* name, const char* text) override;
    bool setIntByName(const char* name, int value) override;
    bool addTextByName(const char* name, const char* text) override;
    bool addIntByName(const char* name, int value) override;
    int getKind() const override;
    bool acceptsStoredId(int id) const override;

    // Pre-order: this statement, then each non-detached child's tree. True.
    virtual bool collectTree(std::vector<QVStatement*>& out);
    // Appends every child; true when out is not empty afterwards.
    virtual bool getChildren(std::vector<QVStatement*>& out);
    // Appends child to the list; sets neither parent nor next.
    virtual bool addStatement(QVStatement* child);
    // Appends child as the last statement of the chain and links it.
    virtual bool appendStatement(QVStatement* child);
    // Takes child out of the list (not deleted); relinks in any case.
    virtual bool removeChild(QVStatement* child);
    // Takes the child at index out: handed to *out when out is given, else
    // deleted. False for an index out of range.
    virtual bool removeChildAt(int index, QVStatement** out);
    // Binary form: parameters, child count, per child its type and its form.
    // Writing with a null buffer only advances position (measuring).
    virtual bool serialize(bool write, uint8_t* buffer, uint32_t& position, uint32_t size,
                           QVStatementFactory factory);

    // The base binary form written in pieces, each handed to take: this
    // statement's parameters and child count, then per child its type and
    // form. buffer is scratch space, grown as a piece needs. For a class that
    // extends the form the pieces miss its extension: the caller compares
    // their length with what serialize measures.
    bool writeInPieces(std::vector<uint8_t>& buffer,
                       const std::function<bool(const uint8_t*, uint32_t)>& take,
                       QVStatementFactory factory);

    // Chains statement after previous (detached statements are passed over).
    static void linkNext(QVStatement*& previous, QVStatement* statement);
    void relinkChildren();

    QVStatement* getFirstChild() const;
    static int getLine(const QVStatement* statement);
    static bool isOutsideFunction(const QVStatement* statement);
    static QVStatement* findFunctionBody(const QVStatement* statement);

    QVStatement* parent() const { return parent_; }
    QVStatement* next() const { return next_; }
    void setParent(QVStatement* parent) { parent_ = parent; }
    void setNext(QVStatement* next) { next_ = next; }
    const QVPtrList<QVStatement>& children() const { return children_; }

protected:
    // Counts nesting while a tree is read or written; ok() is false once the
    // depth passes kMaxTreeDepth. Every recursive step of the binary form
    // holds one.
    class DepthGuard {
    public:
        DepthGuard();
        ~DepthGuard();
        DepthGuard(const DepthGuard&) = delete;
        DepthGuard& operator=(const DepthGuard&) = delete;
        bool ok() const;
    };

    // The binary form without the depth check, for subclasses that extend it.
    bool serializeStatement(bool write, uint8_t* buffer, uint32_t& position, uint32_t size,
                            QVStatementFactory factory);
    // 32-bit fields of the binary form. A read needs position + 4 below size.
    static bool writeField(uint8_t* buffer, uint32_t& position, uint32_t size, uint32_t value);
    static bool readField(const uint8_t* buffer, uint32_t& position, uint32_t size,
                          uint32_t& value);
    // Reads or writes one child of type typeId after its type number.
    static bool serializeChild(bool write, QVStatement* child, uint8_t* buffer, uint32_t& position,
                               uint32_t size, QVStatementFactory factory);

    QVPtrList<QVStatement> children_;

private:
    void detach(QVStatement* child);

    QVStatement* parent_ = nullptr;
    QVStatement* next_ = nullptr;
};
