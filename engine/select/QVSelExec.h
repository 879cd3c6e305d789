#pragma once
// The selection statement while the game runs: its buttons on the game
// screen (ids 1101 + the choice's index), the choices behind them, and what a
// choice does (jump to its label or store its value).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/QVEngineMessages.h"
#include "engine/select/QVSelItem.h"
#include "engine/select/QVSelSite.h"
#include "engine/select/QVSkinStyle.h"

class QVStatement;
struct QVEngineEvent;

class QVSelExec {
public:
    static constexpr int kFirstButtonId = QVChildId::kFirstSelButton;
    static constexpr int kButtonWidth = 300;
    static constexpr int kButtonHeight = 32;
    static constexpr int kButtonStep = 48;
    static constexpr int kStart = 32;
    static constexpr int kDefaultMethod = 3;
    static constexpr int kScreenFace = 5;

    explicit QVSelExec(QVSelSite& site) : site_(site) {}
    ~QVSelExec();
    QVSelExec(const QVSelExec&) = delete;
    QVSelExec& operator=(const QVSelExec&) = delete;

    // The selection step: true when buttons were made. The run stops at the
    // selection either way.
    bool execute(QVStatement& statement);
    bool execSelect(QVStatement& statement);
    bool execSelectFromNode(QVStatement& statement);
    // Shows the buttons made; the run loop calls it when the run stops.
    void showButtons();
    // The pre-check of every event while a selection waits; current is the
    // engine's current statement.
    // A choice whose label is missing is taken too: the run goes on after
    // the selection.
    enum class Outcome { kRefused, kTaken };
    Outcome onSelection(QVStatement* current, const QVEngineEvent& event);
    // Closes the buttons (sent, so that they are gone on return) and
    // forgets the choices.
    void closeButtons();

    // The face of a button: the picture (a variable name gives its value)
    // made into three states by method, or cut from the screen (method 5).
    // Null when there is no valid picture; style gets the flags the face needs.
    std::unique_ptr<QVDib> loadButtonImages(const std::string& name, int method, QVSkinStyle& style,
                                            const plat::Rect& rect);

    bool nodeText(const std::string& nodeVar, const std::string& path, std::string& out);
    bool nodeInt(const std::string& nodeVar, const std::string& path, int32_t& out);

    int32_t count() const { return count_; }
    int32_t action() const { return action_; }
    const std::vector<QVSelItem>& items() const { return items_; }
    const std::vector<plat::HWND>& buttons() const { return buttons_; }

private:
    QVSkinStyle baseStyle() const;
    // Makes the button of choice index (its id follows the index) and
    // answers whether it was made; a choice whose button failed is kept,
    // disabled, so that later ids still name their choices.
    bool addButton(int index, QVSelItem item, const plat::Rect& rect, QVSkinStyle& style,
                   const std::string& caption, const std::vector<plat::HWND>& listeners);
    void startSelection(int32_t action, int32_t count);
    void storeChoice(QVStatement& statement, int index);

    QVSelSite& site_;
    int32_t count_ = 0;
    int32_t action_ = 0;
    std::vector<QVSelItem> items_;
    std::vector<plat::HWND> buttons_;
};
