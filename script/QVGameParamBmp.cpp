#include "script/QVGameParamBmp.h"

namespace {

using B = QVGameParamBmp;
constexpr QVParamDef kParams[] = {
    {B::layerId(0, B::kShow), "BitmapBackShow", "-1"},
    {B::layerId(0, B::kPath), "BitmapBackPath", ""},
    {B::layerId(1, B::kShow), "Bitmap1Show", "-1"},
    {B::layerId(1, B::kPath), "Bitmap1Path", ""},
    {B::layerId(1, B::kX), "Bitmap1X", "0"},
    {B::layerId(1, B::kY), "Bitmap1Y", "0"},
    {B::layerId(2, B::kShow), "Bitmap2Show", "-1"},
    {B::layerId(2, B::kPath), "Bitmap2Path", ""},
    {B::layerId(2, B::kX), "Bitmap2X", "0"},
    {B::layerId(2, B::kY), "Bitmap2Y", "0"},
};

constexpr QVValueWord kShowWords[] = {{"HIDE", 0},    {"SHOW", 1},   {"WIPEIN", 2},
                                      {"WIPEOUT", 3}, {"FADEIN", 4}, {"FADEOUT", 5}};

bool isShowId(int id) {
    return id == B::layerId(0, B::kShow) || id == B::layerId(1, B::kShow) ||
           id == B::layerId(2, B::kShow);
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
