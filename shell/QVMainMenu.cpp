#include "shell/QVMainMenu.h"

std::shared_ptr<plat::Menu> buildMainMenu() {
    auto menu = plat::Menu::create();
    auto file = plat::Menu::create();
    file->append(plat::MF_STRING, ID_APP_EXIT, "ｱﾌﾟﾘｹｰｼｮﾝの終了(&X)");
    auto options = plat::Menu::create();
    options->append(plat::MF_STRING, 0, "");
    auto help = plat::Menu::create();
    help->append(plat::MF_STRING, ID_APP_ABOUT, "ﾊﾞｰｼﾞｮﾝ情報(&A)...");
    menu->appendPopup(file, "ﾌｧｲﾙ(&F)");
    menu->appendPopup(options, "オプション(&O)");
    menu->appendPopup(help, "ﾍﾙﾌﾟ(&H)");
    return menu;
}
