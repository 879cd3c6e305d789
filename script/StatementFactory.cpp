#include "script/StatementFactory.h"

#include <string_view>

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
#include "script/QVStatementTypes.h"

namespace {

struct KeywordType {
    std::string_view keyword;  // its length known here: most keywords differ in it
    int type;
};

constexpr KeywordType kKeywords[] = {
    {"BMP", QVStatementType::kPicture},    {"SEL", QVStatementType::kSelect},
    {"LABEL", QVStatementType::kLabel},    {"JUMP", QVStatementType::kJump},
    {"WAIT", QVStatementType::kWait},      {"VAR", QVStatementType::kVar},
    {"MUSIC", QVStatementType::kMusic},    {"CUSTOM", QVStatementType::kControl},
    {"DATA", QVStatementType::kData},      {"SYS", QVStatementType::kSystem},
    {"ROOT", QVStatementType::kRoot},      {"BLOCK", QVStatementType::kBlock},
    {"COND", QVStatementType::kCondition}, {"WHILE", QVStatementType::kCondition},
    {"FUNC", QVStatementType::kFunc},      {"TRIGGER", QVStatementType::kTrigger},
    {"NET", QVStatementType::kNetwork},
};

}  // namespace

int keywordToType(const char* keyword) {
    if (keyword) {
        const std::string_view given(keyword);
        for (const KeywordType& k : kKeywords)
            if (plat::text::equalsNoCase(k.keyword, given)) return k.type;
    }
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
