#include "script/StatementFactory.h"

#include "platform/text/Cp932.h"
#include "script/QVGameParamBlock.h"
#include "script/QVGameParamBmp.h"
#include "script/QVGameParamCond.h"
#include "script/QVGameParamCustom.h"
#include "script/QVGameParamData.h"
#include "script/QVGameParamFunc.h"
#include "script/QVGameParamJump.h"
#include "script/QVGameParamLabel.h"
#include "script/QVGameParamMsg.h"
#include "script/QVGameParamMusic.h"
#include "script/QVGameParamNetwork.h"
#include "script/QVGameParamRoot.h"
#include "script/QVGameParamSel.h"
#include "script/QVGameParamSys.h"
#include "script/QVGameParamTrigger.h"
#include "script/QVGameParamVar.h"
#include "script/QVGameParamWait.h"

namespace {

struct KeywordType {
    const char* keyword;
    int type;
};

constexpr KeywordType kKeywords[] = {
    {"BMP", 2},    {"SEL", 4},     {"LABEL", 6},  {"JUMP", 8},      {"WAIT", 10},  {"VAR", 12},
    {"MUSIC", 16}, {"CUSTOM", 18}, {"DATA", 20},  {"SYS", 99},      {"ROOT", 100}, {"BLOCK", 101},
    {"COND", 14},  {"WHILE", 14},  {"FUNC", 102}, {"TRIGGER", 103}, {"NET", 104},
};

}  // namespace

int keywordToType(const char* keyword) {
    if (keyword)
        for (const KeywordType& k : kKeywords)
            if (plat::text::equalsNoCase(k.keyword, keyword)) return k.type;
    return QVGameParamMsg::kType;
}

QVStatement* createStatementByKeyword(const char* keyword, const char* paramText) {
    return createStatementByType(keywordToType(keyword));
}

QVStatement* createStatementByType(int typeId) {
    switch (typeId) {
        case QVGameParamMsg::kType:
            return new QVGameParamMsg;
        case QVGameParamBmp::kType:
            return new QVGameParamBmp;
        case QVGameParamLabel::kType:
            return new QVGameParamLabel;
        case QVGameParamJump::kType:
            return new QVGameParamJump;
        case QVGameParamWait::kType:
            return new QVGameParamWait;
        case QVGameParamVar::kType:
            return new QVGameParamVar;
        case QVGameParamCond::kType:
            return new QVGameParamCond;
        case QVGameParamMusic::kType:
            return new QVGameParamMusic;
        case QVGameParamSel::kType:
            return new QVGameParamSel;
        case QVGameParamCustom::kType:
            return new QVGameParamCustom;
        case QVGameParamData::kType:
            return new QVGameParamData;
        case QVGameParamSys::kType:
            return new QVGameParamSys;
        case QVGameParamRoot::kType:
            return new QVGameParamRoot;
        case QVGameParamBlock::kType:
            return new QVGameParamBlock;
        case QVGameParamFunc::kType:
            return new QVGameParamFunc;
        case QVGameParamTrigger::kType:
            return new QVGameParamTrigger;
        case QVGameParamNetwork::kType:
            return new QVGameParamNetwork;
        default:
            return nullptr;
    }
}
