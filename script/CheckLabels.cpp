// Labels and jumps, held to what the engine can follow: it keeps the labels
// held directly by the root (for jumps outside functions) and those held
// directly by the body of the function being run (for jumps inside it), and
// no others.
#include <unordered_map>
#include <unordered_set>

#include "foundation/QVTraceManager.h"
#include "platform/text/Format.h"
#include "script/CheckPasses.h"
#include "script/QVGameParamCond.h"
#include "script/QVGameParamJump.h"
#include "script/QVGameParamLabel.h"
#include "script/QVGameParamSel.h"

namespace check {

namespace {

constexpr int kSelJumpAction = 0;

std::string labelOf(const QVStatement* s) {
    std::string label;
    s->getText(QVGameParamLabel::kLabelId, label);
    return label;
}

bool holdsLabels(const Tree& tree, const QVStatement* owner) {
    return owner == tree.root || isFunctionBody(owner);
}

// The labels held directly by each owner that a jump can reach, each indexed
// once: a script has thousands of jumps into the same root.
class LabelIndex {
public:
    explicit LabelIndex(const Tree& tree) : tree_(tree) {}

    // The labels a jump from s can reach: the root's outside functions, the
    // function body's inside one.
    const std::unordered_set<std::string>& reachable(const QVStatement* s) {
        if (QVStatement::isOutsideFunction(s)) return of(tree_.root);
        const QVStatement* body = QVStatement::findFunctionBody(s);
        return isFunctionBody(body) ? of(body) : none_;
    }

private:
    const std::unordered_set<std::string>& of(const QVStatement* owner) {
        auto [at, added] = labels_.try_emplace(owner);
        if (added)
            for (const QVStatement* child : owner->children())
                if (child->getTypeId() == QVGameParamLabel::kType)
                    at->second.insert(labelOf(child));
        return at->second;
    }

    const Tree& tree_;
    std::unordered_map<const QVStatement*, std::unordered_set<std::string>> labels_;
    const std::unordered_set<std::string> none_;
};

bool checkTarget(LabelIndex& index, const QVStatement* s, const std::string& target,
                 std::string* error) {
    if (!target.empty() && target[0] == '$') {
        traceOut("check skip. var set=%s", target.c_str());
        return true;
    }
    if (index.reachable(s).count(target)) return true;
    if (error)
        *error = plat::format("jumpID. label not exist. label=%s, line=%d", target.c_str(),
                              QVStatement::getLine(s));
    return false;
}

// The link labels of a selection's written choices; node choices take
// theirs from the data at run time.
bool checkSelectionLinks(LabelIndex& index, const QVStatement* sel, std::string* error) {
    if (sel->getIntValue(QVGameParamSel::kAction) != kSelJumpAction ||
        sel->getIntValue(QVGameParamSel::kVarType) == 2)
        return true;
    int count = sel->getIntValue(QVGameParamSel::kCount);
    for (int n = 1; n <= count && n <= QVGameParamSel::kMaxChoices; ++n) {
        std::string target;
        // A choice without a label goes on after the selection.
        if (!sel->getText(QVGameParamSel::choiceId(n, QVGameParamSel::kJumpId), target) ||
            target.empty())
            continue;
        if (!checkTarget(index, sel, target, error)) return false;
    }
    return true;
}

bool checkOwnLabels(const Tree& tree, const QVStatement* owner, std::string* error) {
    std::unordered_set<std::string> labels;
    for (const QVStatement* child : owner->children()) {
        if (child->getTypeId() != QVGameParamLabel::kType) continue;
        if (!holdsLabels(tree, owner)) {
            if (error)
                *error =
                    plat::format("cannot define label error. line=%d", QVStatement::getLine(child));
            return false;
        }
        std::string label = labelOf(child);
        traceOut("label=%s", label.c_str());
        if (!labels.insert(label).second) {
            if (error) *error = plat::format("multiple label define. label=%s", label.c_str());
            return false;
        }
    }
    traceOut("========== block[%d] define=%d ==========", QVStatement::getLine(owner),
             static_cast<int>(labels.size()));
    return true;
}

}  // namespace

bool checkLabels(const Tree& tree, std::string* error) {
    LabelIndex index(tree);
    for (const QVStatement* owner : tree.owners) {
        if (owner != tree.root && !owner->parent()) {
            if (error)
                *error = plat::format("statement error. parent nothing.line=%d",
                                      QVStatement::getLine(owner));
            return false;
        }
        if (!checkOwnLabels(tree, owner, error)) return false;
        int jumps = 0;
        for (const QVStatement* s : members(owner)) {
            bool direct = s->parent() == owner;
            // A label as the unbraced body of a condition is never indexed.
            if (!direct && s->getTypeId() == QVGameParamLabel::kType) {
                if (error)
                    *error =
                        plat::format("cannot define label error. line=%d", QVStatement::getLine(s));
                return false;
            }
            if (s->getTypeId() == QVGameParamSel::kType && !checkSelectionLinks(index, s, error))
                return false;
            if (s->getTypeId() != QVGameParamJump::kType) continue;
            std::string target;
            s->getText(QVGameParamJump::kJumpId, target);
            if (target.empty()) {
                if (error) *error = plat::format("jumpID empty string exist.[%d]", jumps);
                return false;
            }
            ++jumps;
            if (!checkTarget(index, s, target, error)) return false;
        }
        traceOut("ラベル参照数(Jump)=%d by brock[%d]", jumps, QVStatement::getLine(owner));
    }
    return true;
}

}  // namespace check
