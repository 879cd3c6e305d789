#pragma once
// A random number in a range, drawn again on every advance.
#include <cstdint>

#include "engine/vars/QVVarValue.h"

class QVVarRandom : public QVVarValue {
public:
    QVVarRandom(std::string name, QVVarTable* owner) : QVVarValue(std::move(name), owner) {}
    ~QVVarRandom() override;

    // The bounds may be given as variable names. False, traced, unless the
    // minimum is below the maximum.
    bool setup(QVStatement& statement) override;
    std::string getValue() override;
    bool advance() override;
    std::string index(int index) override;
    void memberAccess(QVVarTable& scope, QVVarEntry& entry, QVStatement* statement, int paramId,
                      int flags, int* outFlags) override;
    int getKind() const override;
    bool acceptsItems() const override;

    // current := r mod (max - min + 1) + min. The span is computed in 64 bits,
    // so the widest range neither overflows nor divides by zero.
    static int32_t draw(int32_t min, int32_t max, int r);

    int32_t min() const { return min_; }
    int32_t max() const { return max_; }
    int32_t current() const { return current_; }

private:
    int32_t min_ = 0;
    int32_t max_ = 0;
    int32_t current_ = 0;
};
