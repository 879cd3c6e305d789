#include "shell/QVGameFileSeam.h"

#include <cstdint>
#include <memory>

#include "foundation/QVIniFile.h"
#include "foundation/TextUtil.h"
#include "script/QVCompiledFile.h"
#include "script/QVEmbedNodes.h"
#include "script/QVGameParamRoot.h"
#include "script/QVGameScript.h"
#include "script/ScriptCheck.h"
#include "script/StatementFactory.h"
#include "shell/QVAppProfile.h"

bool generateGameFileSeam(const std::string& folder, const std::string& scriptFile,
                          const QVGenSettings& settings, const QVAppProfile& definition,
                          std::string& error) {
    const std::string path = folder + scriptFile;
    QVGameScript source("MSG");
    source.setMessageLineLimit(settings.maxLine);
    std::unique_ptr<QVStatement> root(
        source.loadScript(path.c_str(), nullptr, createStatementByKeyword, &error));
    if (!root) return false;

    root->addText(QVGameParamRoot::kAppId, settings.gameId.c_str());
    root->addText(QVGameParamRoot::kAppName, settings.appName.c_str());
    root->addText(QVGameParamRoot::kAuthor, settings.author.c_str());
    root->addText(QVGameParamRoot::kNetUrl, settings.netUrl.c_str());
    root->addInt(QVGameParamRoot::kMessageLines, settings.maxLine);
    root->addInt(QVGameParamRoot::kAutoClose, settings.msgAutoClosed ? 1 : 0);
    const int waitUnit = definition.getInt("Definition", "WaitMilliUnit", 0);
    if (waitUnit != 0) {
        root->addInt(QVGameParamRoot::kWaitUnit, waitUnit);
    }
    // addText and addInt, as the root has no such values yet. Settings go in before the check,
    // which lays messages out with them.
    if (!checkScript(root.get(), &error, &definition.file())) return false;
    if (!embedDataNodes(root.get(), folder.c_str(), &error)) return false;

    std::string outName = scriptFile;
    cutAtLast(outName, L'.');
    const std::string outPath = folder + outName + ".dat";
    const std::string material = definition.getString(kGameDataKeySection, kGameDataKeySetting, "");
    std::string key;
    int keyLength = 0;
    buildGameDataKey(key, keyLength, material.c_str());
    uint8_t header[56];
    buildCompiledFileHeader(header);
    QVStatement* tree = root.get();
    if (!source.compiledFile(true, &tree, outPath.c_str(),
                             reinterpret_cast<const uint8_t*>(key.data()), keyLength, header,
                             createStatementByType)) {
        error = "gamefile generate error.";
        return false;
    }
    return true;
}
