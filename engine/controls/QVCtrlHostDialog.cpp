// The dialog action: built-in dialogs named with "%", else a dialog template
// of the resource library bound to the statement's values.
#include "engine/controls/QVCtrlHost.h"
#include "engine/controls/QVCtrlHostSite.h"
#include "engine/controls/QVFileChooser.h"
#include "engine/vars/QVVarTable.h"
#include "foundation/QVTraceManager.h"
#include "platform/text/Cp932.h"
#include "platform/text/Format.h"
#include "platform/ui/Messages.h"
#include "script/QVGameFileVocabulary.h"
#include "script/QVStatement.h"

namespace {

struct FileKind {
    const char* words[3];
    const char* ext;
    const char* filter;
};

const FileKind kKinds[] = {
    {{"bin", "dat", nullptr}, "bin", "Binary File (*.bin;*.dat)|*.bin;*.dat|All Files (*.*)|*.*||"},
    {{"bmp", "png", "jpg"},
     "bmp",
     "Graphic File (*.bmp;*.png;*.jpg)|*.bmp;*.png;*.jpg|All Files (*.*)|*.*||"},
    {{"xml", nullptr, nullptr}, "xml", "XML File (*.xml)|*.xml|All Files (*.*)|*.*||"},
};
const FileKind kText = {
    {nullptr, nullptr, nullptr}, "txt", "Text File (*.txt)|*.txt|All Files (*.*)|*.*||"};

// The first entry holding the word wins, in any letter case, and an unknown or empty word gets the
// text kind. For example "PNG" finds the picture entry, so the default extension becomes bmp.
// Unused word slots are null and must be skipped before the comparison.
const FileKind& kindOf(const std::string& word) {
    for (const FileKind& k : kKinds)
        for (const char* w : k.words)
            if (w && plat::text::equalsNoCase(word, w)) return k;
    return kText;
}

}  // namespace

// builtinDialog goes first and claims names with a leading "%", so an unknown one of these ends
// here without a warning.
void QVCtrlHost::dialog(QVStatement& s) {
    std::string name;
    s.getString(QVGameParamCustom::kResId, name);
    if (builtinDialog(name, s)) return;
    if (site_.runScriptDialog(name, buildCtrlParams(s))) return;
    site_.debugWarning(128, plat::format("リソースが存在しません。 resId=%s", name.c_str()));
}

bool QVCtrlHost::builtinDialog(const std::string& name, QVStatement& s) {
    if (name.empty() || name[0] != '%') return false;
    std::unique_ptr<QVParamSet> set = buildCtrlParams(s);
    // Values 0 and 1 name the variables that receive the result and the path, so with fewer than
    // two the dialog is not opened.
    if (plat::text::equalsNoCase(name.substr(1), "File") && set->size() >= 2) fileDialog(*set);
    return true;
}

bool QVCtrlHost::fileDialog(QVParamSet& set) {
    QVFileChooser* chooser = site_.fileChooser();
    if (!chooser) {
        traceOut("file chooser nothing.");
        return false;
    }
    QVFileChooser::Request request;
    // Values 2 and 3 are optional: without them the request keeps its own default for open, and
    // the empty word selects the text kind.
    if (const QVParamValue* open = set.at(2)) request.open = site_.paramValueToBool(*open);
    std::string word;
    if (const auto* kind = set.get<QVParamString>(3)) word = kind->value;
    const FileKind& kind = kindOf(word);
    request.defaultExt = kind.ext;
    request.filter = kind.filter;
    request.flags = QVFileChooser::OFN_HIDEREADONLY | QVFileChooser::OFN_OVERWRITEPROMPT;
    std::string path;
    const int result = chooser->run(request, path);
    QVVarTable* scope = site_.currentScope();
    if (!scope) return false;
    const QVParamValue* number = set.at(0);
    const QVParamValue* text = set.at(1);
    // The result number is stored for a cancelled dialog too, while the path variable changes only
    // on IDOK and otherwise keeps its old content.
    if (number) scope->setNumber(number->name, result);
    if (result == plat::IDOK && text) scope->setString(text->name, path);
    return true;
}
