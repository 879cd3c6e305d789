#include "platform/backend/headless/Headless.h"

#include "platform/backend/headless/BmpWriter.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/sys/LocalTime.h"
#include "platform/ui/Ui.h"
#include "platform/ui/WindowApi.h"

namespace plat::headless {

void fixWallClock(int64_t seconds) {
    setFixedWallSeconds(seconds);
}
namespace {

HeadlessBackend* backend() {
    Backend* b = Ui::backend();
    return b && b->kind() == BackendKind::Headless ? static_cast<HeadlessBackend*>(b) : nullptr;
}

// Address an event at hwnd's top-level window, in its client coordinates.
InputEvent at(InputType type, HWND hwnd, Point p, uint32_t modifiers) {
    InputEvent e;
    e.type = type;
    e.window = getTopLevel(hwnd);
    Point screen = clientToScreen(hwnd, p);
    Rect top = getWindowRect(e.window);
    e.pos = {screen.x - top.left, screen.y - top.top};
    e.modifiers = modifiers;
    return e;
}

}  // namespace

bool isActive() {
    return backend() != nullptr;
}

void input(const InputEvent& e) {
    if (HeadlessBackend* b = backend()) b->pushInput(e);
}

void mouseMove(HWND hwnd, Point p, uint32_t modifiers) {
    input(at(InputType::MouseMove, hwnd, p, modifiers));
}

void mouseDown(HWND hwnd, Point p, MouseButton button, uint32_t modifiers) {
    InputEvent e = at(InputType::MouseDown, hwnd, p, modifiers);
    e.button = button;
    input(e);
}

void mouseUp(HWND hwnd, Point p, MouseButton button, uint32_t modifiers) {
    InputEvent e = at(InputType::MouseUp, hwnd, p, modifiers);
    e.button = button;
    input(e);
}

void click(HWND hwnd, Point p, MouseButton button, uint32_t modifiers) {
    mouseDown(hwnd, p, button, modifiers);
    mouseUp(hwnd, p, button, modifiers);
}

void wheel(HWND hwnd, Point p, int32_t delta, uint32_t modifiers) {
    InputEvent e = at(InputType::Wheel, hwnd, p, modifiers);
    e.wheelDelta = delta;
    input(e);
}

void keyDown(HWND hwnd, uint32_t vk, uint32_t repeat, uint32_t modifiers) {
    InputEvent e = at(InputType::KeyDown, hwnd, {}, modifiers);
    e.vk = vk;
    e.repeat = repeat;
    input(e);
}

void keyUp(HWND hwnd, uint32_t vk, uint32_t modifiers) {
    InputEvent e = at(InputType::KeyUp, hwnd, {}, modifiers);
    e.vk = vk;
    input(e);
}

void key(HWND hwnd, uint32_t vk, uint32_t modifiers) {
    keyDown(hwnd, vk, 1, modifiers);
    keyUp(hwnd, vk, modifiers);
}

void typeText(HWND hwnd, const std::string& cp932) {
    InputEvent e = at(InputType::Text, hwnd, {}, 0);
    e.text = cp932;
    input(e);
}

void requestClose(HWND top) {
    input(at(InputType::Close, top, {}, 0));
}

void setActive(HWND top, bool active) {
    InputEvent e = at(InputType::Activate, top, {}, 0);
    e.active = active;
    input(e);
}

void setFrameExtents(HWND top, const Rect& frame) {
    if (HeadlessBackend* b = backend()) b->setFrameExtents(top, frame);
}

const Surface* presented(HWND top) {
    HeadlessBackend* b = backend();
    const HeadlessBackend::Screen* s = b ? b->screen(top) : nullptr;
    return s ? &s->presented : nullptr;
}

int presentCount(HWND top) {
    HeadlessBackend* b = backend();
    const HeadlessBackend::Screen* s = b ? b->screen(top) : nullptr;
    return s ? s->presents : 0;
}

bool isShown(HWND top) {
    HeadlessBackend* b = backend();
    const HeadlessBackend::Screen* s = b ? b->screen(top) : nullptr;
    return s && s->shown;
}

bool isShownActive(HWND top) {
    HeadlessBackend* b = backend();
    const HeadlessBackend::Screen* s = b ? b->screen(top) : nullptr;
    return s && s->shown && s->shownActive;
}

std::optional<Region> shape(HWND top) {
    HeadlessBackend* b = backend();
    const HeadlessBackend::Screen* s = b ? b->screen(top) : nullptr;
    return s ? s->shape : std::nullopt;
}

std::string title(HWND top) {
    HeadlessBackend* b = backend();
    const HeadlessBackend::Screen* s = b ? b->screen(top) : nullptr;
    return s ? s->title : std::string();
}

bool saveScreenshot(HWND top, const std::string& path) {
    const Surface* s = presented(top);
    return s && BmpWriter::save(*s, path);
}

}  // namespace plat::headless
