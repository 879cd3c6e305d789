#pragma once
// Typed, named values with which the program configures a plug-in control and
// a control reports results back. Values cross module boundaries in both
// directions: every module builds these classes from this one header, so their
// layout (virtual table, name, payload) and the slot order of the virtual
// operations (getType, destructor, clone) agree, and whichever module holds a
// value may delete it through its virtual destructor.
//
// Payload fields are read directly and the kind is told by getType, never by
// dynamic_cast: the modules are built with hidden visibility, so a class's
// type information is not shared between them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QVDataNode;

class QVParamValue {
public:
    static constexpr int kNull = 0;
    static constexpr int kInt = 1;
    static constexpr int kString = 2;
    static constexpr int kList = 3;
    static constexpr int kNode = 4;

    QVParamValue& operator=(const QVParamValue&) = delete;

    virtual int getType() const = 0;
    virtual ~QVParamValue();
    // A new value of the same kind with a copy of name and payload.
    virtual std::unique_ptr<QVParamValue> clone() const = 0;

    // The value as kind T, or null when it is of another kind.
    template <class T>
    T* as() {
        return getType() == T::kKind ? static_cast<T*>(this) : nullptr;
    }
    template <class T>
    const T* as() const {
        return getType() == T::kKind ? static_cast<const T*>(this) : nullptr;
    }

    std::string name;

protected:
    QVParamValue() = default;
    explicit QVParamValue(std::string valueName) : name(std::move(valueName)) {}
    QVParamValue(const QVParamValue&) = default;
};

class QVParamNull : public QVParamValue {
public:
    static constexpr int kKind = kNull;
    QVParamNull() = default;
    explicit QVParamNull(std::string valueName) : QVParamValue(std::move(valueName)) {}
    int getType() const override;
    ~QVParamNull() override;
    std::unique_ptr<QVParamValue> clone() const override;
};

class QVParamInt : public QVParamValue {
public:
    static constexpr int kKind = kInt;
    QVParamInt() = default;
    QVParamInt(std::string valueName, int32_t v) : QVParamValue(std::move(valueName)), value(v) {}
    int getType() const override;
    ~QVParamInt() override;
    std::unique_ptr<QVParamValue> clone() const override;

    int32_t value = 0;
};

class QVParamString : public QVParamValue {
public:
    static constexpr int kKind = kString;
    QVParamString() = default;
    QVParamString(std::string valueName, std::string v)
        : QVParamValue(std::move(valueName)), value(std::move(v)) {}
    int getType() const override;
    ~QVParamString() override;
    std::unique_ptr<QVParamValue> clone() const override;

    std::string value;
};

class QVParamList : public QVParamValue {
public:
    static constexpr int kKind = kList;
    QVParamList() = default;
    QVParamList(std::string valueName, std::vector<std::string> v)
        : QVParamValue(std::move(valueName)), values(std::move(v)) {}
    int getType() const override;
    ~QVParamList() override;
    std::unique_ptr<QVParamValue> clone() const override;

    std::vector<std::string> values;
};

// Points at a node of a tree that someone else owns (a script variable); the
// tree must outlive the value, and neither the value nor its clones free it.
class QVParamNode : public QVParamValue {
public:
    static constexpr int kKind = kNode;
    QVParamNode() = default;
    QVParamNode(std::string valueName, QVDataNode* n)
        : QVParamValue(std::move(valueName)), node(n) {}
    int getType() const override;
    ~QVParamNode() override;
    std::unique_ptr<QVParamValue> clone() const override;

    QVDataNode* node = nullptr;
};
