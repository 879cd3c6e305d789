#pragma once
// How the cells of one grid column are edited in place. The grid control
// builds one per configured column; the grid window owns them and hands a
// combo box its set so that the set's owner can find the choices.
#include <string>

class QVDataNode;

class QVGridEditSet {
public:
    static constexpr int kEditBox = 1;
    static constexpr int kComboBox = 2;

    virtual ~QVGridEditSet() = default;

    int editType = kEditBox;
    // The node the choices are searched from; not owned.
    QVDataNode* dataNode = nullptr;
    // Node path of the choices (cp932).
    std::string dataPath;
};
