#include "script/QVGameParamBmp.h"

namespace {

constexpr QVParamDef kParams[] = {
    {20001, "BitmapBackShow", "-1"}, {20002, "BitmapBackPath", ""}, {20101, "Bitmap1Show", "-1"},
    {20102, "Bitmap1Path", ""},      {20103, "Bitmap1X", "0"},      {20104, "Bitmap1Y", "0"},
    {20201, "Bitmap2Show", "-1"},    {20202, "Bitmap2Path", ""},    {20203, "Bitmap2X", "0"},
    {20204, "Bitmap2Y", "0"},
};

constexpr QVValueWord kShowWords[] = {{"HIDE", 0},    {"SHOW", 1},   {"WIPEIN", 2},
                                      {"WIPEOUT", 3}, {"FADEIN", 4}, {"FADEOUT", 5}};

bool isShowId(int id) {
    return id == 20001 || id == 20101 || id == 20201;
}

}  // namespace

QVGameParamBmp::QVGameParamBmp() {
    registerDefaults();
}

QVParamTable QVGameParamBmp::table() const {
    return QVParamTable(kParams);
}

bool QVGameParamBmp::setTextByName(const char* name, const char* text) {
    int id = getParamId(name);
    if (isShowId(id)) return setWord(id, kShowWords, text);
    return QVTableStatement::setTextByName(name, text);
}

// A layer named twice keeps the later value: no duplicate check.
bool QVGameParamBmp::checkParams(const std::vector<std::string>& names, std::string* error) {
    return !names.empty();
}
