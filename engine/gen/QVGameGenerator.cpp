/*
 * Takes one script through a fixed series of steps on a single statement tree: load, add the
 * root's parameters, check, embed the data nodes, write. A step that fails returns false at once,
 * so a script that cannot be loaded or checked never reaches the write. The tree belongs to this
 * call until the file is written, and then passes to the caller's result if there is one.
 */
#include "engine/gen/QVGameGenerator.h"

#include <memory>
#include <string>

#include "engine/run/QVGameDefinition.h"
#include "foundation/TextUtil.h"
#include "platform/sys/File.h"
#include "platform/ui/widgets/MessageBox.h"
#include "script/QVCompiledFile.h"
#include "script/QVEmbedNodes.h"
#include "script/QVGameParamRoot.h"
#include "script/QVGameScript.h"
#include "script/ScriptCheck.h"
#include "script/StatementFactory.h"

namespace {

// The tree was read with its depth bounded, so the recursion is too.
int countStatements(const QVStatement* statement) {
    // The statement passed in is not counted itself: a root with two messages and a label gives 3.
    int n = 0;
    for (const QVStatement* child : statement->children()) n += 1 + countStatements(child);
    return n;
}

}  // namespace

bool QVGameGenerator::generate(const std::string& folder, const std::string& scriptFile,
                               const QVGenSettings& settings, const QVIniFile* definitionFile,
                               std::string& error, bool debug, QVGenResult* result) {
    QVGameDefinition definition(definitionFile);
    std::string outName = scriptFile;
    // Drops the extension, so "game.txt" becomes "game" and the output "game.dat" in the same
    // folder.
    cutAtLast(outName, L'.');
    const std::string outPath = folder + outName + ".dat";
    // Resets the whole result first, so a reused one cannot keep the tree or count of an earlier
    // run when this one fails.
    if (result) *result = {outPath, 0, {}, nullptr};
    const std::string path = folder + scriptFile;
    QVGameScript source("MSG");
    source.setMessageLineLimit(settings.maxLine);
    std::unique_ptr<QVStatement> root(
        source.loadScript(path.c_str(), nullptr, createStatementByKeyword, &error));
    if (!root) return false;
    source.releaseRecords();
    if (debug) {
        std::string text;
        plat::fs::readFile(path, text);
        // A carriage return is one byte that no double-byte character holds.
        std::string plain = text;
        // The limit applies to the text without carriage returns, the form that is stored. Exactly
        // 0x200000 bytes is already too much; the text is then left out and generation goes on.
        std::erase(plain, '\r');
        if (plain.size() >= kMaxDebugText)
            plat::MessageBox::show(
                0, "warning! scrip file too bigger. (over 2MByte)\nnot setup debuginfo.", "");
        else
            root->addText(QVGameParamRoot::kScriptText, plain.c_str());
    }
    // Stored before the check, which lays messages out with the line count.
    root->addText(QVGameParamRoot::kAppId, settings.gameId.c_str());
    root->addText(QVGameParamRoot::kAppName, settings.appName.c_str());
    root->addText(QVGameParamRoot::kAuthor, settings.author.c_str());
    root->addText(QVGameParamRoot::kNetUrl, settings.netUrl.c_str());
    root->addInt(QVGameParamRoot::kMessageLines, settings.maxLine);
    root->addInt(QVGameParamRoot::kAutoClose, settings.msgAutoClosed ? 1 : 0);
    // A missing setting and an explicit 0 both read as 0, and in both cases no parameter is
    // stored.
    int waitUnit = definition.getInt("Definition", "WaitMilliUnit", 0);
    if (waitUnit != 0) root->addInt(QVGameParamRoot::kWaitUnit, waitUnit);
    if (!checkScript(root.get(), &error, definitionFile)) return false;
    if (!embedDataNodes(root.get(), folder.c_str(), &error)) return false;

    std::string material = definition.getString(kGameDataKeySection, kGameDataKeySetting, "");
    std::string key;
    int keyLength = 0;
    buildGameDataKey(key, keyLength, material.c_str());
    uint8_t header[kCompiledHeaderSize];
    buildCompiledFileHeader(header);
    QVStatement* tree = root.get();
    if (!source.compiledFile(true, &tree, outPath.c_str(),
                             reinterpret_cast<const uint8_t*>(key.data()), keyLength, header,
                             createStatementByType)) {
        error = "gamefile generate error.";
        // error gets a fixed sentence, while the reason reported by the file layer goes to
        // writeError.
        if (result) result->writeError = plat::fs::lastError();
        return false;
    }
    if (result) {
        result->statements = countStatements(tree);
        result->tree = std::move(root);
    }
    return true;
}
