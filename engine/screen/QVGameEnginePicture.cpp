// The picture statement: three layer requests handed to the game screen in
// one step, and what stays visible kept in the screen state.
#include <array>

#include "engine/run/QVGameEngine.h"
#include "engine/screen/QVGameWnd.h"
#include "foundation/QVTraceManager.h"
#include "script/QVGameFileVocabulary.h"
#include "script/QVStatement.h"

namespace {

using Bmp = QVGameParamBmp;

constexpr int kHide = 0;
constexpr int kShow = 1;
constexpr int kWipeIn = 2;
constexpr int kWipeOut = 3;
constexpr int kFadeIn = 4;
constexpr int kFadeOut = 5;

// A wipe or fade out counts as hidden from the start, because the screen state records how the
// picture ends, not how it moves.
bool leavesNothing(int type) {
    return type == kHide || type == kWipeOut || type == kFadeOut;
}

}  // namespace

void QVGameEngine::setLayerSpec(int, int32_t type, const std::string& file, int32_t x, int32_t y,
                                QVLayerSpec& out) {
    out.type = type;
    // For hide (0) and keep (-1) only the type is passed on; the name and position stay at their
    // defaults.
    if (type <= 0) return;
    out.x = x;
    out.y = y;
    if (file.empty()) return;
    out.file = file;
    currentScope()->replaceByValue(out.file);
}

bool QVGameEngine::execPicture(QVStatement& s) {
    // Minus one means that the layer is kept as it is.
    int32_t backShow = -1;
    std::string backPath;
    std::array<int32_t, 3> show{};
    std::array<std::string, 3> path;
    std::array<int32_t, 3> x{};
    std::array<int32_t, 3> y{};
    // The reads are chained, so the first one that fails stops the rest. The background has no
    // position of its own and is placed at 0, 0 below.
    bool ok = s.getInt(Bmp::layerId(0, Bmp::kShow), backShow) &&
              s.getString(Bmp::layerId(0, Bmp::kPath), backPath);
    for (int k = 1; k <= 2 && ok; ++k) {
        auto i = static_cast<size_t>(k);
        ok = s.getInt(Bmp::layerId(k, Bmp::kShow), show[i]) &&
             s.getString(Bmp::layerId(k, Bmp::kPath), path[i]) &&
             s.getInt(Bmp::layerId(k, Bmp::kX), x[i]) && s.getInt(Bmp::layerId(k, Bmp::kY), y[i]);
    }
    // Checked before the window is touched, so a broken statement changes neither the screen nor
    // the kept state.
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
    // True only when a transition began. A plain change of pictures and a missing window both give
    // false.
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
            // Only the type is taken, so the file and position survive the hiding.
            kept.type = r.type;
        } else {
            kept = r;
        }
        // Reduces the type to shown or hidden: a fade in (4) is kept as 1, a fade out (5) as 0.
        kept.type = kept.type == kShow || kept.type == kWipeIn || kept.type == kFadeIn ? 1 : 0;
    }
}
