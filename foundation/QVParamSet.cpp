#include "foundation/QVParamSet.h"

static_assert(sizeof(QVParamSet) == sizeof(void*) + sizeof(std::vector<QVParamValue*>));

QVParamSet::~QVParamSet() {
    for (QVParamValue* v : values_) delete v;
}

void QVParamSet::append(std::unique_ptr<QVParamValue> value) {
    values_.push_back(nullptr);
    values_.back() = value.release();
}
