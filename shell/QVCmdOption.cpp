#include "shell/QVCmdOption.h"

QVOptionTable buildOptionTable() {
    QVOptionTable table;
    table.reserve(7);
    table.emplace_back(QVCmdOption::kNoValue, "-gen", 1);
    table.emplace_back(QVCmdOption::kValue, "-f", 0);
    table.emplace_back(QVCmdOption::kNoValue, "-opt", 3);
    table.emplace_back(QVCmdOption::kEither, "-ar", 4);
    table.emplace_back(QVCmdOption::kNoValue, "-dbg", 1);
    table.emplace_back(QVCmdOption::kEither, "-app", 1);
    table.emplace_back(QVCmdOption::kValue, "-ini", 1);
    return table;
}
