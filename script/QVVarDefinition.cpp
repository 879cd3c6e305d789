#include "script/QVVarDefinition.h"

QVVarDefinitions::QVVarDefinitions(std::initializer_list<QVVarDefinition> definitions) {
    for (const QVVarDefinition& d : definitions) push_back(d);
}

void QVVarDefinitions::push_back(QVVarDefinition definition) {
    byName_[definition.name].push_back(all_.size());
    all_.push_back(std::move(definition));
}
