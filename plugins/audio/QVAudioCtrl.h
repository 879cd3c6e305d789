#pragma once
// The audio control: background music on three streamed channels and sound
// effects from seven slots. It draws nothing and never makes the script
// wait. A script drives it with numbered commands in the set it hands over,
// or binds it once to a command tree and then edits that tree: every change
// notice runs the command written in the tree's Mode node, which the control
// then sets back to "None".
#include <array>
#include <memory>

#include "pluginbase/QVCustomCtrl.h"
#include "plugins/audio/QVSeSlot.h"
#include "plugins/audio/QVStreamChannel.h"

class QVDataNode;
class QVDataRoot;

class QVAudioCtrl : public QVCustomCtrl {
public:
    static constexpr int kChannels = 3;
    static constexpr int kSlots = 7;

    // Commands of a set whose value 0 is an integer.
    enum Command { FileSet = 0, BgmPlay = 1, SePlay = 2, BgmStop = 3 };

    // Takes WS_VISIBLE out of the record's style: the control is never seen.
    explicit QVAudioCtrl(QVCustomCtrlInfo& record);

    bool setData(QVParamSet* set) override;
    bool setParamString(const char* text) override;
    // Runs the command of the bound tree and writes "None" into its Mode;
    // false without a bound tree.
    bool runNodeCommand();

    QVStreamChannel* channel(int i) { return i >= 0 && i < kChannels ? channels_[i].get() : nullptr; }
    QVSeSlot* slot(int i) { return i >= 0 && i < kSlots ? slots_[i].get() : nullptr; }
    bool isBound() const { return bound_ != nullptr; }

protected:
    int onCreate(const plat::WindowParams& params) override;
    void onDestroy() override;
    plat::LRESULT onMessage(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp,
                            bool& handled) override;

private:
    void runNumbered(const QVParamSet& set, int32_t command);
    void bindNode(QVDataNode* node);
    void forgetTree(bool unwatch);
    void openChannel(int i, const std::string& name);
    void loadSlot(int i, const std::string& name);
    void playChannel(int i, bool loop);
    void onStreamEnd(plat::LPARAM channel);

    QVCustomCtrlInfo info_;
    std::array<std::unique_ptr<QVStreamChannel>, kChannels> channels_;
    std::array<std::unique_ptr<QVSeSlot>, kSlots> slots_;

    // The bound command tree, which stays the script's.
    QVDataNode* bound_ = nullptr;
    QVDataNode* boundTop_ = nullptr;
    QVDataRoot* watched_ = nullptr;
    QVDataNode* mode_ = nullptr;
    QVDataNode* target_ = nullptr;
    std::array<QVDataNode*, kChannels> bgmNodes_{};
    std::array<QVDataNode*, kSlots> seNodes_{};
    bool running_ = false;
};
