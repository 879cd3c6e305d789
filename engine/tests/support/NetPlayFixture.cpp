#include "NetPlayFixture.h"

#include <optional>

#include "platform/ui/ModalLoop.h"
#include "platform/ui/Ui.h"

void NetPlayFixture::SetUp() {
    ScriptScreenTest::SetUp();
    createScreen();
    engine().setWindows(frame->handle(), game->handle(), 0);
    QVNetPlay& p = play();
    MemoryLinks& links = net.addLinks(kMe, [&p](QVNetEvent& e) { p.deliver(e); });
    p.setLinks(&links);
    ASSERT_TRUE(wnd.createWnd(frame->handle(), {0, 0, 640, 480}, engine().fontName()));
    wnd.attach(&p);
    plat::ModalLoop::setAnswerHook([this](const plat::ModalRequest& r) -> std::optional<int32_t> {
        boxes.push_back(r.text);
        return answer;
    });
}

void NetPlayFixture::TearDown() {
    plat::ModalLoop::setAnswerHook(nullptr);
    wnd.attach(nullptr);
    wnd.destroyWindow();
    engine().netPlay().setLinks(nullptr);
    ScriptScreenTest::TearDown();
}

void NetPlayFixture::settle() {
    for (int i = 0; i < 100; ++i) {
        ASSERT_TRUE(net.run());
        pump();
        if (net.idle() && !plat::Ui::hasWork()) return;
    }
    FAIL() << "the network did not settle";
}

void NetPlayFixture::openBothSides() {
    ASSERT_TRUE(play().open());
    session().addPlayers({{"peer", kPeer}}, {kMe});
    peer.session.setPlayers({{"host", kMe}, {"peer", kPeer}}, {kPeer});
    ASSERT_TRUE(peer.session.connectAll());
    settle();
}

void NetPlayFixture::agree() {
    peer.session.pressVersus(0);
    settle();
}

void NetPlayFixture::peerSends(std::unique_ptr<QVNetMessage> message) {
    peer.session.send(std::move(message), QVNetSession::kToTarget);
    settle();
}
