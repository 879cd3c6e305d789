// FluidSynth and libcurl, with the dozens of libraries each brings along, are
// opened when first needed instead of with the platform library: a program
// that never plays MIDI or makes a request never loads them, and one that
// does finds them working.
#include <dlfcn.h>

#include "platform/audio/MediaPlayer.h"
#include "platform/backend/headless/AudioCapture.h"
#include "platform/net/HttpRequest.h"
#include "platform/tests/support/AudioFiles.h"
#include "platform/tests/support/LocalHttpServer.h"
#include "platform/tests/support/ScratchDir.h"
#include "platform/tests/support/UiFixture.h"

namespace plat::test {
namespace {

bool loaded(const char* fileName) {
    void* h = dlopen(fileName, RTLD_NOW | RTLD_NOLOAD);
    if (h) dlclose(h);
    return h != nullptr;
}

class SysLateLibraryTest : public UiTest {};

TEST_F(SysLateLibraryTest, FluidSynthAndCurlAreOpenedWhenFirstNeeded) {
    EXPECT_FALSE(loaded(QV_FLUIDSYNTH_LIBRARY)) << "loaded with the platform library";
    EXPECT_FALSE(loaded(QV_CURL_LIBRARY)) << "loaded with the platform library";

    LocalHttpServer server;
    ASSERT_TRUE(server.start());
    server.setReply({LocalHttpServer::reply("200 OK", "players")});
    HttpRequest request;
    request.verb = "GET";
    HttpReply reply;
    ASSERT_TRUE(httpRequest(server.url("/list"), request, reply)) << reply.error;
    EXPECT_EQ(reply.body, "players");
    EXPECT_TRUE(loaded(QV_CURL_LIBRARY));
    EXPECT_FALSE(loaded(QV_FLUIDSYNTH_LIBRARY));

    if (!fs::isFile("/usr/share/sounds/sf2/default-GM.sf2") &&
        !fs::isFile("/usr/share/sounds/sf2/FluidR3_GM.sf2"))
        GTEST_SKIP() << "no General MIDI soundfont";
    ScratchDir dir;
    const std::string path = dir.file("tune.mid");
    ASSERT_TRUE(audiotest::writeFile(path, audiotest::midiNote(240)));
    headless::startAudioCapture();
    {
        MediaPlayer player;
        ASSERT_TRUE(player.open(path, MediaKind::Sequencer)) << player.errorText();
        RecordingWindow* window = top("w", {0, 0, 10, 10});
        ASSERT_TRUE(player.play(window->handle()));
        advance(100);
        pump();
    }
    headless::stopAudioCapture();
    EXPECT_TRUE(loaded(QV_FLUIDSYNTH_LIBRARY));
}

}  // namespace
}  // namespace plat::test
