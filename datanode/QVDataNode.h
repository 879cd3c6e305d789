#pragma once
// A node of a data-node tree: a name, one text value and owned children.
//
// The virtual operations below are an interface between deliverables: the
// program, the node library and the plug-ins call them on objects made by one
// another, so their order is fixed. Never insert, remove or reorder one; a
// derived class overrides them and adds none.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class QVDataRoot;

class QVDataNode {
public:
    // Tags; code that must know the class compares the first five characters.
    static constexpr const char* kPlainNodeTag = "QVSDN";
    static constexpr const char* kPlainRootTag = "QVSDR";
    static constexpr const char* kXmlNodeTag = "QVSXN";
    static constexpr const char* kXmlRootTag = "QVSXR";

    explicit QVDataNode(const char* name);
    QVDataNode(const QVDataNode&) = delete;
    QVDataNode& operator=(const QVDataNode&) = delete;

    // Deletes every child. A node that is still attached takes itself out of
    // its parent first, so the parent keeps no dangling link.
    virtual ~QVDataNode();
    // Null when index is out of range.
    virtual QVDataNode* getChild(int index);
    // Deep copy made by this node's root family (a plain node when the node is
    // under no root), attached to newParent when that is not null. Null when a
    // copy cannot be made; nothing is attached then.
    virtual QVDataNode* clone(QVDataNode* newParent);
    virtual const char* getTag();
    virtual const char* getName();
    virtual const char* getValue();
    // Same-name position among the siblings, -1 while unattached; saturates at
    // the 16-bit maximum (getPath writes the full position).
    virtual int16_t getIndex();
    virtual QVDataNode* getFirstChild();
    // A null text sets the empty value. Always true.
    virtual bool setValue(const char* text);
    // The first node that path names, searched from this node and its following
    // siblings. Callers pass counter 0, keyBuffer null or one of twice the key's
    // length plus one bytes, and flags 0. The path is not modified.
    virtual QVDataNode* findPath(wchar_t* path, int counter, char* keyBuffer, unsigned flags);
    // Appends every node that path names, in tree order.
    virtual void findAll(wchar_t* path, std::vector<QVDataNode*>& found, int counter,
                         char* keyBuffer, unsigned flags);
    virtual QVDataNode* getParent();
    virtual void setParent(QVDataNode* parent);
    virtual QVDataNode* getNext();
    virtual void setNext(QVDataNode* next);
    virtual QVDataNode* getRoot();
    // Appends child and numbers it among its same-named siblings. A child that
    // is attached elsewhere is taken out there first; null, this node and its
    // ancestors are refused.
    virtual void addChild(QVDataNode* child);
    // Takes this node out of its parent (a root's top node out of the root) and
    // renumbers the remaining siblings; the node keeps its children, and has no
    // parent, next sibling or position afterwards.
    virtual void detach();
    virtual int getChildCount();
    // Prepends "/name" ("/name[n]" for positions of 1 or more) and recurses into
    // the parent.
    virtual void getPath(std::string& path);

    // Wide form of the name, in which paths are searched.
    const std::wstring& wideName() const { return wideName_; }

    // Search flag: below the top level, siblings of other names are skipped.
    static constexpr unsigned kBelowTop = 1;

protected:
    void setTag(const char* tag);
    // The plain steps of addChild and detach, for overrides that extend them.
    void appendChild(QVDataNode* child);
    void unlinkFromParent();
    void releaseViews();

private:
    friend class QVDataRoot;

    bool isAncestorOrSelf(QVDataNode* node);
    // The number of children named like node.
    int countSameName(const QVDataNode* node) const;
    void collect(const wchar_t* path, std::vector<QVDataNode*>* found, int counter, char* keyBuffer,
                 unsigned flags, QVDataNode** first);

    std::vector<QVDataNode*> children_;
    // How many children bear each (folded) name, kept once a node has many
    // children so that appending one stays constant time; a few are counted.
    std::unique_ptr<std::unordered_map<std::wstring, int>> nameCounts_;
    QVDataNode* parent_ = nullptr;
    QVDataNode* next_ = nullptr;
    int index_ = -1;
    std::string name_;
    std::string value_;
    std::wstring wideName_;
    char tag_[6] = {};
};

// True when tag names a root class (plain or XML-backed).
bool isRootTag(const char* tag);
