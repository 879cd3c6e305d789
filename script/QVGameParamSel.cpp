#include "script/QVGameParamSel.h"

#include "foundation/TextUtil.h"
#include "platform/text/Cp932.h"
#include "platform/text/Format.h"
#include "script/QVParamTable.h"
#include "script/VarSyntax.h"

namespace {

constexpr QVParamDef kParams[] = {
    {QVGameParamSel::kCount, "SelCount", ""},
    {QVGameParamSel::kMode, "SelMode", "0"},
    {QVGameParamSel::kAction, "SelAction", "0"},
    {QVGameParamSel::kSetVar, "SelSetVar", ""},
    {QVGameParamSel::kBmpMethod, "SelBmpMethod", "3"},
    {QVGameParamSel::kVarType, "SelVarType", "1"},
};

constexpr QVParamDef kNodeParams[] = {
    {QVGameParamSel::kNodeCaption, "SelCaption", nullptr},
    {QVGameParamSel::kNodeJumpId, "SelJumpID", nullptr},
    {QVGameParamSel::kNodeBitmap, "SelBitmap", nullptr},
    {QVGameParamSel::kNodePointX, "SelPointX", nullptr},
    {QVGameParamSel::kNodePointY, "SelPointY", nullptr},
    {QVGameParamSel::kNodeVar, "SelVar", nullptr},
    {QVGameParamSel::kNodeDisenable, "SelDisenable", nullptr},
    {QVGameParamSel::kSrcNode, "SrcNode", nullptr},
    {QVGameParamSel::kCtrlVar, "CtrlVar", nullptr},
    {QVGameParamSel::kCtrlInit, "CtrlInit", nullptr},
    {QVGameParamSel::kCtrlNext, "CtrlNext", nullptr},
};

constexpr QVValueWord kSuffixes[] = {
    {"Caption", QVGameParamSel::kCaption},     {"JumpID", QVGameParamSel::kJumpId},
    {"Bitmap", QVGameParamSel::kBitmap},       {"PointX", QVGameParamSel::kPointX},
    {"PointY", QVGameParamSel::kPointY},       {"Var", QVGameParamSel::kVar},
    {"Disenable", QVGameParamSel::kDisenable},
};

constexpr int kPlain = 1;
constexpr int kNode = 2;
constexpr int kActionVar = 1;
constexpr int kModeBmp = 1;

// The text of a plain choice's name from its sixth character.
std::string suffixOf(const std::string& name) {
    return name.size() > 5 ? name.substr(5) : std::string();
}

bool isDollarText(const char* text) {
    return text && text[0] == '$';
}

}  // namespace

QVGameParamSel::QVGameParamSel() {
    registerDefaults();
}

QVParamTable QVGameParamSel::table() const {
    return QVParamTable(kParams);
}

std::string QVGameParamSel::getParamName(int id) const {
    return QVParamTable(kParams).nameOf(id);
}

int QVGameParamSel::choiceNumber(const std::string& name) {
    if (name.size() < 5) return -1;
    char a = name[3], b = name[4];
    if (a < '0' || a > '9' || b < '0' || b > '9') return -1;
    int n = (a - '0') * 10 + (b - '0');
    // "Sel00..." would land on the statement-wide ids.
    return n >= 1 ? n : -1;
}

int QVGameParamSel::getParamId(const char* name) const {
    if (!name) return 0;
    if (int id = QVParamTable(kParams).idOf(name)) return id;
    if (int id = QVParamTable(kNodeParams).idOf(name)) return id;
    std::string text(name);
    if (text.size() <= 4) return 0;
    int offset = QVParamTable::wordNumber(kSuffixes, suffixOf(text).c_str(), 0);
    int n = choiceNumber(text);
    if (offset == 0 || n < 0) return 0;
    return choiceId(n, offset);
}

bool QVGameParamSel::acceptsStoredId(int id) const {
    return QVTableStatement::acceptsStoredId(id) || (id > 40000 && id < 50000);
}

int QVGameParamSel::bmpMethodFromText(const std::string& text) {
    if (plat::text::equalsNoCase(text, "1")) return 1;
    if (plat::text::equalsNoCase(text, "1B")) return 2;
    if (plat::text::equalsNoCase(text, "1BS")) return 4;
    return 3;
}

bool QVGameParamSel::setTextByName(const char* name, const char* text) {
    if (!name || !text) return false;
    std::string n(name);
    if (plat::text::equalsNoCase(n, "SelAction") && plat::text::equalsNoCase(text, "Var"))
        return setInt(kAction, kActionVar);
    if (plat::text::equalsNoCase(n, "SelMode") && plat::text::equalsNoCase(text, "Bmp"))
        return setInt(kMode, kModeBmp);
    if (plat::text::equalsNoCase(n, "SelVarType"))
        return setInt(kVarType, plat::text::equalsNoCase(text, "Node") ? kNode : kPlain);
    if (n.size() >= 7 && plat::text::equalsNoCase(suffixOf(n), "Var")) {
        int choice = choiceNumber(n);
        return choice >= 1 && parseVarExpression(*this, text, choiceValueId(choice), nullptr,
                                                 nullptr, kMaxValueTerms);
    }
    if (plat::text::equalsNoCase(n, "SelSetVar"))
        return isDollarText(text) && setText(kSetVar, text);
    if (plat::text::equalsNoCase(n, "CtrlVar"))
        return isDollarText(text) && addText(kCtrlVar, text);
    int id = getParamId(name);
    return id != kLineId && addText(id, text);
}

bool QVGameParamSel::checkParams(const std::vector<std::string>& names, std::string* error) {
    int count = getIntValue(kCount);
    if (count < kMinChoices || count > kMaxChoices) {
        if (error) *error = plat::format("invalid count values=%d", count);
        return false;
    }
    // Names compare without case, so "Sel01Caption" and "SEL01CAPTION" are
    // one parameter: a second one would silently replace the first.
    for (size_t i = 0; i < names.size(); ++i) {
        if (getParamId(names[i].c_str()) <= kVarType) continue;
        for (size_t j = 0; j < i; ++j) {
            if (!plat::text::equalsNoCase(names[i], names[j])) continue;
            if (error) *error = plat::format("multiple set param. name=%s", names[i].c_str());
            return false;
        }
    }
    if (getIntValue(kVarType) == kNode) return checkNodeChoices(names, error);
    return checkPlainChoices(names, error);
}

bool QVGameParamSel::checkPlainChoices(const std::vector<std::string>& names,
                                       std::string* error) const {
    bool bmp = getIntValue(kMode) == kModeBmp;
    bool var = getIntValue(kAction) == kActionVar;
    int selCount = getIntValue(kCount);
    std::vector<const char*> required;
    if (bmp)
        required = {"Bitmap", "PointX", "PointY"};
    else
        required = {"Caption"};
    for (const char* suffix : required) {
        int found = 0;
        for (const std::string& name : names)
            if (name.size() > 4 && plat::text::equalsNoCase(suffixOf(name), suffix)) ++found;
        if (found == 0) {
            if (error) *error = std::string("not define parameter. name=") + suffix;
            return false;
        }
        if (found != selCount) {
            if (error) *error = plat::format("invlaid define param(%s) count=%d", suffix, found);
            return false;
        }
    }
    if (var && !QVParamTable::hasName(names, "SelSetVar")) {
        if (error) *error = "not define parameter. name=SelSetVar";
        return false;
    }
    std::vector<const char*> patterns = {"SelVarType",     "SelCount",    "SelAction",  "SelMode",
                                         "Sel??Disenable", "Sel??PointX", "Sel??PointY"};
    if (var) {
        patterns.push_back("SelSetVar");
        patterns.push_back("Sel??Var");
    } else {
        patterns.push_back("Sel??JumpID");
    }
    if (bmp) {
        patterns.push_back("Sel??Bitmap");
        patterns.push_back("SelBmpMethod");
    } else {
        patterns.push_back("Sel??Caption");
    }
    for (const std::string& name : names) {
        bool allowed = false;
        for (const char* pattern : patterns)
            if (equalsNoCaseWild(pattern, name.c_str())) allowed = true;
        if (!allowed) {
            if (error)
                *error = plat::format("invalid define parameter. name=%s, mode=%s", name.c_str(),
                                      var ? "Var" : "LINK");
            return false;
        }
    }
    return true;
}

bool QVGameParamSel::checkNodeChoices(const std::vector<std::string>& names,
                                      std::string* error) const {
    bool bmp = getIntValue(kMode) == kModeBmp;
    bool var = getIntValue(kAction) == kActionVar;
    std::vector<const char*> required = {"SrcNode", "CtrlVar"};
    if (var) required.push_back("SelSetVar");
    if (bmp) {
        required.insert(required.end(), {"SelBitmap", "SelPointX", "SelPointY"});
    } else {
        required.push_back("SelCaption");
    }
    for (const char* name : required) {
        if (QVParamTable::hasName(names, name)) continue;
        if (error) *error = plat::format("not define parameter. name=%s", name);
        return false;
    }
    std::vector<const char*> allowed = {"SelCount",     "SelVarType", "SelAction", "SelMode",
                                        "SelDisenable", "SrcNode",    "CtrlVar",   "CtrlInit",
                                        "CtrlNext",     "SelPointX",  "SelPointY"};
    if (var) {
        allowed.insert(allowed.end(), {"SelSetVar", "SelVar"});
    } else {
        allowed.push_back("SelJumpID");
    }
    if (bmp) {
        allowed.insert(allowed.end(), {"SelBitmap", "SelBmpMethod"});
    } else {
        allowed.push_back("SelCaption");
    }
    for (const std::string& name : names) {
        bool ok = false;
        for (const char* a : allowed)
            if (plat::text::equalsNoCase(name, a)) ok = true;
        if (!ok) {
            if (error) *error = plat::format("invalid define parameter. name=%s", name.c_str());
            return false;
        }
    }
    return true;
}
