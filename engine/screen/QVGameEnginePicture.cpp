// The picture statement: three layer requests handed to the game screen in
// one step, and what stays visible kept in the screen state.
#include <array>

#include "engine/run/QVGameEngine.h"
#include "engine/screen/QVGameWnd.h"
#include "foundation/QVTraceManager.h"
#include "script/QVStatement.h"

namespace {

constexpr int kBackShow = 20001;
constexpr int kBackPath = 20002;
// Layer k (1 or 2) has show, path, x and y at 20001 + 100 k and on.
constexpr int layerId(int layer, int field) {
    return 20001 + 100 * layer + field;
}

constexpr int kHide = 0;
constexpr int kShow = 1;
constexpr int kWipeIn = 2;
constexpr int kWipeOut = 3;
constexpr int kFadeIn = 4;
constexpr int kFadeOut = 5;

bool leavesNothing(int type) {
    return type == kHide || type == kWipeOut || type == kFadeOut;
}

}  // namespace

void QVGameEngine::setLayerSpec(int, int32_t type, const std::string& file, int32_t x, int32_t y,
                                QVLayerSpec& out) {
    out.type = type;
    if (type <= 0) return;
    out.x = x;
    out.y = y;
    if (file.empty()) return;
    out.file = file;
    currentScope()->replaceByValue(out.file);
}

bool QVGameEngine::execPicture(QVStatement& s) {
    int32_t backShow = -1;
    std::string backPath;
    std::array<int32_t, 3> show{};
    std::array<std::string, 3> path;
    std::array<int32_t, 3> x{};
    std::array<int32_t, 3> y{};
    bool ok = s.getInt(kBackShow, backShow) && s.getString(kBackPath, backPath);
    for (int k = 1; k <= 2 && ok; ++k) {
        auto i = static_cast<size_t>(k);
        ok = s.getInt(layerId(k, 0), show[i]) && s.getString(layerId(k, 1), path[i]) &&
             s.getInt(layerId(k, 2), x[i]) && s.getInt(layerId(k, 3), y[i]);
    }
    if (!ok) {
        traceOut("data broken. bitmap");
        return false;
    }
    show[0] = backShow;
    path[0] = backPath;
    std::array<QVLayerSpec, 3> requests;
    for (size_t i = 0; i < requests.size(); ++i)
        setLayerSpec(static_cast<int>(i), show[i], path[i], i == 0 ? 0 : x[i], i == 0 ? 0 : y[i],
                     requests[i]);
    QVGameWnd* wnd = gameWindow();
    bool started = wnd && wnd->setLayers(requests);
    transition_ = started ? 1 : 0;
    if (QVStatement::isOutsideFunction(&s)) keepOnScreen(requests);
    return started;
}

// The screen state remembers the picture of every layer that is visible once
// the transitions have ended; a hidden layer keeps the name it had.
void QVGameEngine::keepOnScreen(const std::array<QVLayerSpec, 3>& requests) {
    for (size_t i = 0; i < requests.size(); ++i) {
        const QVLayerSpec& r = requests[i];
        QVLayerSpec& kept = screen_.layers[i];
        if (r.type == -1) continue;
        if (leavesNothing(r.type)) {
            kept.type = r.type;
        } else {
            kept = r;
        }
        kept.type = kept.type == kShow || kept.type == kWipeIn || kept.type == kFadeIn ? 1 : 0;
    }
}
