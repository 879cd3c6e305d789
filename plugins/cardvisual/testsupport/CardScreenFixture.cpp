/*
 * Prepares a game folder with the plug-ins for script tests that show cards, and gives them
 * helpers to write files, build the script lines that load data trees, and find a control's
 * window.
 */
#include "CardScreenFixture.h"

#include "engine/run/QVGameEngine.h"
#include "platform/sys/File.h"
#include "pluginbase/QVCustomCtrl.h"

void CardScreenTest::SetUp() {
    ScriptScreenTest::SetUp();
    // Each plug-in that is built goes into the game folder.
    for (const char* library :
         {"qvp_xmlnode.so", "qvp_cardctrl.so", "qvp_carddeck.so", "qvp_forpelmo.so"}) {
        std::string bytes;
        // A library that cannot be read is skipped without failing; a failed copy stops the
        // set-up.
        if (plat::fs::readFile(std::string(QV_TEST_BINARY_DIR) + "/game/" + library, bytes)) {
            ASSERT_TRUE(plat::fs::writeFileAtomic(files.file(library), bytes));
        }
    }
}

void CardScreenTest::write(const std::string& name, const std::string& text) {
    ASSERT_TRUE(plat::fs::writeFileAtomic(files.file(name), text));
}

plat::HWND CardScreenTest::control(int32_t id) {
    // An id without a control gives 0.
    QVCustomCtrl* c = engine().ctrlHost().findControl(id);
    return c ? c->handle() : 0;
}

std::string CardScreenTest::loadTrees(
    const std::vector<std::pair<std::string, std::string>>& trees) {
    std::string lines;
    // The variable is declared before @DATA uses it as its handle, so each tree takes two lines.
    for (const auto& [handle, file] : trees)
        lines += "@VAR VarMode=DataHandle," + handle + "=0\n@DATA Mode=Create,Handle=" + handle +
                 ",DllName=qvp_xmlnode.dll,SrcName=" + file + "\n";
    return lines;
}

void CardScreenTest::settle() {
    for (int i = 0; i < 3; ++i) pump();
}
