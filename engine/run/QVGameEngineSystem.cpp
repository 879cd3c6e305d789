// The system statement: end, save and load of slots, restart with another
// game file, the per-game save file and the message window's flag.
#include "engine/QVEngineMessages.h"
#include "engine/run/QVDebugText.h"
#include "engine/run/QVGameEngine.h"
#include "engine/run/QVRestartInfo.h"
#include "engine/save/QVSaveData.h"
#include "engine/save/QVSaveFile.h"
#include "foundation/QVTraceManager.h"
#include "foundation/TextUtil.h"
#include "platform/text/Cp932.h"
#include "platform/text/Format.h"
#include "script/QVGameFileVocabulary.h"
#include "script/QVStatement.h"

namespace {

// The script's system statement is carried out here, together with the save slots behind it. The
// id is posted to the windows, variables in the two data strings are replaced, and then the id's
// own work is done. Scripts read the outcome of a slot from $LastErrNo: 0 for done, 1 for not
// saved, 2 for an unused slot, 3 for not loaded. A change to another game does not happen in
// place: its name is left in QVRestartInfo and the run ends with kRestart, so that the next load
// picks it up.
constexpr int kFin = 3;
constexpr int kSave = 4;
constexpr int kLoad = 5;
constexpr int kReload = 8;
constexpr int kSaveFileEach = 9;
constexpr int kMsgShow = 11;
constexpr int kMsgHide = 12;

// Slot 0 is valid and stands for the common variables alone; real slots run from 1 to kSlots.
bool isSlot(int slot) {
    return slot >= 0 && slot <= QVSaveFile::kSlots;
}

}  // namespace

// Named after the definition's script name, not the game file running now:
// the games a reload moves between share their slots, so a slot saved under
// one of them can restart into it.
std::string QVGameEngine::saveFilePath() const {
    const std::string script = definition_.getString("Definition", "GSName", "qvs_msg");
    return QVSaveFile::fileName(sources_.folder(), perGameSave(), script);
}

// When the application's flags are present they hold the setting, and only the one bit is changed.
// The save file's path is built anew for each use, so a switch counts from the next save or load.
void QVGameEngine::setPerGameSave(bool on) {
    if (!appFlags_) {
        perGameSave_ = on;
        return;
    }
    *appFlags_ = on ? (*appFlags_ | kAppPerGameSave) : (*appFlags_ & ~kAppPerGameSave);
}

void QVGameEngine::readSlotLabels() {
    // Three entries are fixed here while the loop runs to kSlots, so kSlots must not grow beyond 3
    // without these arrays.
    std::array<QVSlotTime, 3> times;
    std::array<std::string, 3> titles;
    for (QVSlotTime& t : times) t.seconds = QVSaveData::freshTime();
    QVSaveFile(saveFilePath(), QVSaveFile::buildKey(definition_)).readSlotInfo(times, titles);
    for (int i = 0; i < QVSaveFile::kSlots; ++i) {
        auto k = static_cast<size_t>(i);
        // Arrays count from 0 and the script's names from 1: entry 0 becomes $LastSaveTime01.
        global_->setString(plat::format("$LastSaveTime%02d", i + 1),
                           QVSaveFile::slotLabel(times[k], titles[k]));
    }
}

// The common variables are written on every call, even when the slot itself failed; with slot 0
// they are all that is written. The range has been checked by execSystem.
void QVGameEngine::saveSlot(int32_t slot, QVStatement& s) {
    QVSaveFile file(saveFilePath(), QVSaveFile::buildKey(definition_));
    if (slot > 0) {
        QVSlotInfo info;
        // Lets loadSlot see whether the slot belongs to the running game or needs a restart.
        info.gameName = QVRestartInfo::instance().gameFile;
        info.label = currentLabel_;
        // Stored with the slot, but loadSlot resumes at the label and does not use the line.
        info.line = QVStatement::getLine(&s);
        for (size_t i = 0; i < screen_.layers.size(); ++i) {
            const QVLayerSpec& layer = screen_.layers[i];
            // Other types leave the picture name empty, which loadSlot takes to mean that the
            // layer has no picture.
            if (layer.type != 1 && layer.type != 2 && layer.type != 4) continue;
            info.picture[i] = layer.file;
            if (i > 0) {
                info.x[i] = layer.x;
                info.y[i] = layer.y;
            }
        }
        info.music = screen_.music;
        info.messageShown = screen_.messageShown;
        // The 1 marks the slot as used; loadSlot turns down a slot with any other value.
        QVSlotTime time{1, 0};
        QVSaveFile::VarMap variables;
        global_->collectStored(variables, QVVarEntry::kStorageSlot);
        if (file.saveLoadSlot(true, slot, time, info, variables)) {
            traceOut("varlist size=%d", static_cast<int>(variables.size()));
            global_->setString(plat::format("$LastSaveTime%02d", slot),
                               QVSaveFile::slotLabel(time, info.title));
            global_->setNumber("$LastErrNo", 0);
        } else {
            // The slot's label stays what the file still holds.
            traceOut("failed save. no=%d", slot);
            global_->setNumber("$LastErrNo", 1);
            debugPrintKind(QVDebugText::kWarning, 128, "セーブに失敗しました。 No=%d", slot);
        }
    }
    QVSaveFile::VarMap common;
    global_->collectStored(common, QVVarEntry::kStorageCommon);
    // A failure here is reported but does not touch $LastErrNo, which keeps the result of the
    // slot.
    if (!file.saveLoadGlobals(true, common)) {
        traceOut("failed commoninfo save.");
        debugPrintKind(QVDebugText::kWarning, 128, "セーブに失敗しました。(共通領域)");
    }
}

// Both flags are only ever set to true here, so the caller must pass them in as false. loaded
// means that the run should go on from currentLabel_, restart that the slot belongs to another
// game file.
void QVGameEngine::loadSlot(int32_t slot, bool fixed, bool& loaded, bool& restart) {
    QVSaveFile file(saveFilePath(), QVSaveFile::buildKey(definition_));
    // Slot 0 brings back the common variables and leaves the screen, the flags and $LastErrNo
    // alone.
    if (slot == 0) {
        QVSaveFile::VarMap common;
        global_->collectStored(common, QVVarEntry::kStorageCommon);
        file.saveLoadGlobals(false, common);
        return;
    }
    QVSaveFile::VarMap variables;
    global_->collectStored(variables, QVVarEntry::kStorageSlot);
    QVSlotTime time{0, QVSaveData::freshTime()};
    QVSlotInfo info;
    if (!file.saveLoadSlot(false, slot, time, info, variables)) {
        traceOut("failed load. no=%d", slot);
        global_->setNumber("$LastErrNo", 3);
        return;
    }
    if (time.used != 1) {
        global_->setNumber("$LastErrNo", 2);
        return;
    }
    QVRestartInfo& restartInfo = QVRestartInfo::instance();
    // A slot that names no game (a save file written elsewhere, or edited) is
    // this game's: a restart for it would load this game again and meet the
    // same slot, for ever.
    if (info.gameName.empty()) {
        traceOut("slot names no game. loaded into this one. no=%d", slot);
    } else if (!plat::text::equalsNoCase(info.gameName, restartInfo.gameFile)) {
        // The slot number and the fixed flag travel along, because start of the next engine loads
        // the slot itself. Names are compared without case, so a slot of "GameB" loads directly
        // while "gameb" is running.
        restartInfo.gameFile = info.gameName;
        restartInfo.pendingSlot = slot;
        restartInfo.fixed = fixed ? 1 : 0;
        restart = true;
        traceOut("reload file=%s[%d]", info.gameName.c_str(), slot);
        return;
    }
    traceOut("varlist size=%d", static_cast<int>(variables.size()));
    for (size_t i = 0; i < screen_.layers.size(); ++i) {
        QVLayerSpec& layer = screen_.layers[i];
        // The slot stores no layer type, so any picture comes back as type 1, even one that was
        // saved from a layer of type 2 or 4.
        layer.type = info.picture[i].empty() ? 0 : 1;
        if (info.picture[i].empty()) continue;
        layer.file = info.picture[i];
        layer.x = info.x[i];
        layer.y = info.y[i];
    }
    screen_.music = info.music;
    screen_.messageShown = info.messageShown;
    // screen_ must be complete by now, since it is passed on as the state to show.
    restoreScreenState(screen_);
    // A fixed load changes variables and screen but keeps the present label and call stack, so the
    // script goes on where it is.
    if (!fixed && !info.label.empty()) {
        currentLabel_ = info.label;
        loaded = true;
        // The frames are dropped without leaveFrame, whose restore would put an older screen over
        // the one just loaded.
        while (!stack_.empty()) {
            QVCallFrame* top = stack_.back().get();
            traceOut("stack return. by item=[%s][%d][%d]", top->opener ? top->opener->getTag() : "",
                     QVStatement::getLine(top->opener), static_cast<int>(stack_.size()));
            top->savedScreen.reset();
            // Has to come before the pop, which destroys the frame that top points to.
            interrupted_.erase(top->opener);
            stack_.pop_back();
        }
    }
    global_->setNumber("$LastErrNo", 0);
}

// True comes back for the end, a reload, a load that needs a restart and ids not handled here;
// other ids give false, even when their save or load failed.
bool QVGameEngine::execSystem(QVStatement& s, bool& loaded) {
    int id = 0;
    s.getInt(QVGameParamSys::kSystemId, id);
    std::string data1;
    std::string data2;
    s.getString(QVGameParamSys::kData1, data1);
    s.getString(QVGameParamSys::kData2, data2);
    traceOut("SystemID=%4d: UserData1=%s: UserData2=%s", id, data1.c_str(), data2.c_str());
    postCommand(gameWnd_, QVCommand::kSystem, id);
    // The main frame is not told of the end or a reload; both go through finish below.
    if (id != kFin && id != kReload) postCommand(mainFrame_, QVCommand::kSystem, id);
    // Done after the trace, which therefore shows the text as written in the script. It lets a
    // script give a slot number or a file name through a variable.
    currentScope()->replaceByValue(data1);
    currentScope()->replaceByValue(data2);
    switch (id) {
        case kFin:
            finish(kEndProgram);
            return true;
        case kSave: {
            int slot = toInt(data1);
            if (!isSlot(slot)) {
                traceOut("failed save. no=%d", slot);
                global_->setNumber("$LastErrNo", 1);
                debugPrintKind(QVDebugText::kWarning, 128, "セーブに失敗しました。 No=%d", slot);
                return false;
            }
            saveSlot(slot, s);
            return false;
        }
        case kLoad: {
            int slot = toInt(data1);
            if (!isSlot(slot)) {
                traceOut("failed load. no=%d", slot);
                global_->setNumber("$LastErrNo", 3);
                return false;
            }
            bool restart = false;
            // With FIXED, in any case, the load keeps the script's present place.
            loadSlot(slot, plat::text::equalsNoCase(data2, "FIXED"), loaded, restart);
            if (!restart) return false;
            finish(kRestart);
            return true;
        }
        case kReload:
            // The next readGameFile takes this name. If it is empty, the definition's GSName is
            // used instead.
            QVRestartInfo::instance().gameFile = data1;
            finish(kRestart);
            return true;
        case kSaveFileEach:
            // Anything but FALSE turns the setting on, so "0" does too.
            setPerGameSave(!plat::text::equalsNoCase(data1, "FALSE"));
            return false;
        case kMsgShow:
        case kMsgHide:
            // Only the record used by saves and snapshots is changed here; the window gets the id
            // from the command posted above.
            screen_.messageShown = id == kMsgShow;
            return false;
        default:
            return true;
    }
}
