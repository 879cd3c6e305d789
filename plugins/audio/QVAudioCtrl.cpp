/*
 * Carries out audio commands that arrive as numbered sets or as edits of a bound node tree.
 * setData picks the way by the type of the first value; both ways end in the same channels and
 * slots, which onCreate makes, so no command may run before it. Binding keeps raw pointers into
 * the script's tree, and the watch on that tree brings the messages that run its command or, when
 * the tree goes, clear the pointers.
 */
#include "plugins/audio/QVAudioCtrl.h"

#include <cstdlib>

#include "datanode/QVDataRoot.h"
#include "foundation/FileUtil.h"
#include "foundation/QVMessages.h"
#include "foundation/QVTraceManager.h"
#include "platform/text/Cp932.h"
#include "platform/ui/Styles.h"
#include "pluginbase/NodeHelpers.h"
#include "pluginbase/PictureLoading.h"
#include "pluginbase/ParamString.h"

namespace {

// File names are relative to the program's folder, as written, and stay in it.
std::string inProgramFolder(const std::string& name) {
    std::string path;
    programFolderPath(name, path);
    return path;
}

bool named(QVDataNode* node, const char* name) {
    return node && plat::text::equalsNoCase(node->getName(), name);
}

// The first count children of node named "Channel", in order; false when
// there are fewer.
template <size_t N>
bool channelNodes(QVDataNode* node, std::array<QVDataNode*, N>& out) {
    size_t found = 0;
    const int count = node->getChildCount();
    for (int i = 0; i < count && found < N; ++i) {
        QVDataNode* child = node->getChild(i);
        // Children past the first N are ignored; with fewer, out is left partly filled and the
        // caller must not use it.
        if (named(child, "Channel")) out[found++] = child;
    }
    return found == N;
}

const QVParamInt* intAt(const QVParamSet& set, size_t i) {
    return set.get<QVParamInt>(i);
}

// Both bounds are included, and a missing value counts as out of range.
bool inRange(const QVParamInt* v, int low, int high) {
    return v && v->value >= low && v->value <= high;
}

}  // namespace

QVAudioCtrl::QVAudioCtrl(QVCustomCtrlInfo& record) : info_(record) {
    record.style &= ~plat::WS_VISIBLE;
    // info_ was copied before the flag was cleared, so the new style has to be stored in it as
    // well.
    info_.style = record.style;
}

int QVAudioCtrl::onCreate(const plat::WindowParams& params) {
    if (QVCustomCtrl::onCreate(params) == -1) return -1;
    for (auto& channel : channels_) {
        channel = std::make_unique<QVStreamChannel>();
        if (!channel->init(handle(), info_.resourceModule)) return -1;
    }
    for (auto& slot : slots_) slot = std::make_unique<QVSeSlot>();
    return 0;
}

void QVAudioCtrl::onDestroy() {
    for (auto& slot : slots_) slot.reset();
    for (auto& channel : channels_) {
        // Creation may have stopped at a failed channel, which leaves the later ones null.
        if (channel) channel->close();
        channel.reset();
    }
    // Done before the base class's part, because ending the watch needs this window's handle.
    forgetTree(true);
    QVCustomCtrl::onDestroy();
}

bool QVAudioCtrl::setParamString(const char* text) {
    // release gives up ownership, so nothing here frees the set.
    return setData(parseParamString(text).release());
}

bool QVAudioCtrl::setData(QVParamSet* set) {
    QVCustomCtrl::setData(set);
    if (!set || set->empty() || !set->at(0)) return false;
    const QVParamValue* first = set->at(0);
    if (const auto* command = first->as<QVParamInt>()) {
        runNumbered(*set, command->value);
    } else if (const auto* node = first->as<QVParamNode>()) {
        // A node at the address of one bound before may be another view now.
        if (node->node && (node->node != bound_ || node->node->getFirstChild() != boundTop_)) {
            // The same node with the same first child keeps its binding; anything else is bound
            // afresh.
            bindNode(node->node);
            if (!bound_) return false;
        }
        // Handing over a node also runs its command at once, without waiting for a change notice.
        runNodeCommand();
    }
    return false;
}

void QVAudioCtrl::runNumbered(const QVParamSet& set, int32_t command) {
    const QVParamInt* target = intAt(set, 1);
    switch (command) {
        case FileSet: {
            // Values 1 to 3 name the files of channels 0 to 2, values 4 to 10 those of slots 0 to
            // 6; a value that is no string leaves its place as it was.
            const size_t end = std::min<size_t>(set.size(), 11);
            for (size_t i = 1; i < end; ++i) {
                const auto* name = set.get<QVParamString>(i);
                if (!name) continue;
                if (i <= 3)
                    openChannel(static_cast<int>(i) - 1, name->value);
                else
                    loadSlot(static_cast<int>(i) - 4, name->value);
            }
            break;
        }
        case BgmPlay: {
            // Channel 0 loops unless told otherwise; channels 1 and 2 play once.
            const bool valid = inRange(target, 0, 2);
            // A missing or invalid channel falls back to 0, whereas SePlay and BgmStop ignore one.
            const int channel = valid ? target->value : 0;
            bool loop = channel == 0;
            // Value 2 overrides the default: 0 loops and any other number plays once, so 1;1;0
            // loops channel 1.
            if (const QVParamInt* style = intAt(set, 2)) loop = style->value == 0;
            playChannel(channel, loop);
            break;
        }
        case SePlay:
            if (inRange(target, 0, kSlots - 1)) slots_[target->value]->play();
            break;
        case BgmStop:
            if (inRange(target, 0, kChannels - 1)) channels_[target->value]->stop();
            break;
        default:
            break;
    }
}

void QVAudioCtrl::bindNode(QVDataNode* node) {
    // The old binding goes first, so an incomplete tree leaves the control unbound.
    forgetTree(true);
    QVDataNode* mode = nullptr;
    QVDataNode* target = nullptr;
    std::array<QVDataNode*, kChannels> bgm{};
    std::array<QVDataNode*, kSlots> se{};
    bool haveBgm = false;
    bool haveSe = false;
    for (QVDataNode* n = node->getFirstChild(); n; n = n->getNext()) {
        if (named(n, "Command")) {
            mode = findChildNode(n, "Mode");
            target = findChildNode(n, "Channel");
        } else if (named(n, "BGM")) {
            haveBgm = channelNodes(n, bgm);
        } else if (named(n, "SE")) {
            haveSe = channelNodes(n, se);
        }
    }
    // All parts are required because runNodeCommand uses the kept nodes without checking them for
    // null.
    if (!mode || !target || !haveBgm || !haveSe) {
        traceOut("audio control: incomplete command tree, not bound");
        return;
    }
    bound_ = node;
    // Kept so that setData can tell a reused node address from the tree bound here.
    boundTop_ = node->getFirstChild();
    mode_ = mode;
    target_ = target;
    bgmNodes_ = bgm;
    seNodes_ = se;
    // Every tree bound is watched, and only the one bound now. A view is
    // watched through the tree it shows: that tree holds the nodes kept here,
    // tells of its end, and outlives any view of it.
    QVDataNode* top = node->getRoot();
    // The tag check is what makes the downcast valid; a tree without such a root is bound but not
    // watched.
    if (top && isRootTag(top->getTag())) {
        auto* root = static_cast<QVDataRoot*>(top);
        while (QVDataRoot* source = root->getLinkSource()) root = source;
        watched_ = root;
        watched_->watch(handle(), true);
    }
}

void QVAudioCtrl::forgetTree(bool unwatch) {
    // Skipped for a tree that is being deleted, whose watcher list must be left alone.
    if (watched_ && unwatch) watched_->watch(handle(), false);
    watched_ = nullptr;
    bound_ = boundTop_ = mode_ = target_ = nullptr;
    bgmNodes_.fill(nullptr);
    seNodes_.fill(nullptr);
}

bool QVAudioCtrl::runNodeCommand() {
    // Nothing the command does notifies, but a handler must never run inside itself.
    if (!bound_ || running_) return false;
    running_ = true;
    const std::string word = mode_->getValue();
    const std::string which = target_->getValue();
    const bool all = plat::text::equalsNoCase(which, "ALL");
    // Text that is no number gives 0 and so means the first channel or slot.
    const int n = all ? -1 : std::atoi(which.c_str());
    // For the file commands an index out of range works like ALL: with 3 channels, "2" opens one
    // and "5" opens all three. The play and stop commands below ignore both cases.
    auto each = [&](int count, auto&& action) {
        if (n >= 0 && n < count)
            action(n);
        else
            for (int i = 0; i < count; ++i) action(i);
    };
    if (plat::text::equalsNoCase(word, "BGMFileSet")) {
        each(kChannels, [&](int i) { openChannel(i, childNodeValue(bgmNodes_[i], "ResId")); });
    } else if (plat::text::equalsNoCase(word, "SEFileSet")) {
        each(kSlots, [&](int i) { loadSlot(i, childNodeValue(seNodes_[i], "ResId")); });
    } else if (plat::text::equalsNoCase(word, "BGMPlay")) {
        if (!all && n >= 0 && n < kChannels)
            playChannel(n, plat::text::equalsNoCase(childNodeValue(bgmNodes_[n], "PlayStyle"),
                                                    "LOOP"));
    } else if (plat::text::equalsNoCase(word, "SEPlay")) {
        if (!all && n >= 0 && n < kSlots) slots_[n]->play();
    } else if (plat::text::equalsNoCase(word, "BGMStop")) {
        if (!all && n >= 0 && n < kChannels) channels_[n]->stop();
    }
    // Written without a notice: the control's own write must not come back
    // to it as a change.
    mode_->setValue("None");
    running_ = false;
    return true;
}

void QVAudioCtrl::openChannel(int i, const std::string& name) {
    // An empty name keeps what the channel already has open.
    if (name.empty()) return;
    if (!channels_[i]->open(inProgramFolder(name).c_str()))
        traceOut("audio control: cannot stream %s on channel %d", name.c_str(), i);
}

void QVAudioCtrl::loadSlot(int i, const std::string& name) {
    if (name.empty()) return;
    if (!slots_[i]->load(inProgramFolder(name).c_str(), info_.resourceModule))
        traceOut("audio control: cannot load %s into slot %d", name.c_str(), i);
}

void QVAudioCtrl::playChannel(int i, bool loop) {
    channels_[i]->play(loop);
}

void QVAudioCtrl::onStreamEnd(plat::LPARAM lp) {
    for (auto& channel : channels_) {
        QVStreamChannel* c = channel.get();
        // lp is only compared, never followed, so a notice from a channel no longer held matches
        // nothing.
        if (!c || reinterpret_cast<plat::LPARAM>(c) != lp) continue;
        // A notice of a play stopped meanwhile must not stop the next one.
        if (!c->isLooping() && c->hasCurrentPlayEnded()) c->stop();
    }
}

plat::LRESULT QVAudioCtrl::onMessage(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp,
                                     bool& handled) {
    if (msg == WM_QV_STREAMEND) {
        handled = true;
        if (wp == 0) onStreamEnd(lp);
        return 0;
    }
    if (msg == WM_QV_NODECHANGED) {
        handled = true;
        // The message hands over this object, and the smart pointer frees it on every way out.
        std::unique_ptr<QVNodeWatch> notice(reinterpret_cast<QVNodeWatch*>(lp));
        // The watched tree goes (only one is watched): none of its nodes
        // may be touched from now on, nor its watcher list.
        if ((wp & 0xFFFF0000u) == QVDataRoot::kTreeDeleted) {
            forgetTree(false);
            return 0;
        }
        // Any other change runs whatever Mode holds at that moment, so the script has to fill in
        // file names and channel before it writes Mode.
        runNodeCommand();
        return 0;
    }
    return 0;
}
