#pragma once
// A small property bag for the fuzz targets: a few registered ids, so readers
// have something to store and something to refuse.
#include <cstdint>
#include <string>

#include "foundation/QVObject.h"

class FuzzBag : public QVObject {
public:
    FuzzBag() { registerDefaults(); }
    bool registerDefaults() override {
        addInt(1, 0);
        addText(2, "");
        addText(3, "");
        return true;
    }
    std::string getParamName(int id) const override {
        switch (id) {
            case 1:
                return "Num";
            case 2:
                return "Text";
            case 3:
                return "Name";
            default:
                return "";
        }
    }
    int getParamId(const char* name) const override {
        std::string n = name ? name : "";
        if (n == "Num") return 1;
        if (n == "Text") return 2;
        if (n == "Name") return 3;
        return 0;
    }
};

inline QVObject* makeFuzzBag(int typeId, const char*, const char*) {
    return typeId == 7 || typeId == 0 ? new FuzzBag : nullptr;
}
