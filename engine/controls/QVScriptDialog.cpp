/*
 * Runs a dialog template modally with its controls bound to a set of script values. Opening the
 * dialog and pressing OK both go through transfer, which pairs controls and values by position and
 * differs only in direction. Values name the variables, and the scope is where the results are
 * stored.
 */
#include "engine/controls/QVScriptDialog.h"

#include <optional>
#include <string_view>

#include "engine/controls/QVScriptDialogControls.h"
#include "engine/vars/QVVarList.h"
#include "engine/vars/QVVarTable.h"
#include "foundation/QVParamSet.h"
#include "foundation/QVTraceManager.h"
#include "platform/text/Format.h"
#include "platform/ui/WindowApi.h"

namespace {

// OK and Cancel are 1 and 2; 65535 is the id resource editors give static
// texts that nothing refers to.
constexpr uint32_t kFirstBoundId = 3;
constexpr uint32_t kLastBoundId = 65534;

}  // namespace

QVScriptDialog::QVScriptDialog(QVVarTable* scope, QVParamSet* values,
                               const plat::DialogTemplate& tmpl)
    : values_(values), scope_(scope), tmpl_(tmpl) {}

QVScriptDialog::~QVScriptDialog() = default;

int32_t QVScriptDialog::doModal(plat::HWND owner) {
    return runModal(owner, tmpl_);
}

int32_t QVScriptDialog::runFromResource(plat::HWND owner, const plat::ResourceSource& source,
                                        const std::string& name, QVVarTable* scope,
                                        QVParamSet* values) {
    const std::optional<plat::DialogTemplate> tmpl =
        plat::DialogTemplate::load(source, plat::ResourceId(std::string_view(name)));
    if (!tmpl) {
        traceOut("dialog template not found. name=%s", name.c_str());
        return -1;
    }
    // The dialog keeps only a reference to the template, so tmpl must stay in this frame until the
    // modal run returns.
    QVScriptDialog dialog(scope, values, *tmpl);
    return dialog.doModal(owner);
}

bool QVScriptDialog::onInitDialog(plat::HWND focus, plat::LPARAM initParam) {
    Dialog::onInitDialog(focus, initParam);
    transfer(true);
    return true;
}

void QVScriptDialog::onOK() {
    // Read the controls before the base class ends the dialog, while their windows still exist.
    transfer(false);
    Dialog::onOK();
}

// Skipped controls take up no position: ids 1, 10, 65535 and 11 in window order bind id 10 to
// value 1 and id 11 to value 2.
std::vector<plat::HWND> QVScriptDialog::boundControls() const {
    std::vector<plat::HWND> bound;
    for (plat::HWND child : plat::getChildren(handle())) {
        const uint32_t id = plat::getDlgCtrlId(child);
        if (id >= kFirstBoundId && id <= kLastBoundId) bound.push_back(child);
    }
    return bound;
}

void QVScriptDialog::transfer(bool toControls) {
    if (!values_) return;
    if (!toControls && values_->at(0) && scope_) scope_->setNumber(values_->at(0)->name, 1);

    const std::vector<plat::HWND> controls = boundControls();
    // The shorter side ends the loop: three controls and a set of three values bind two controls,
    // since value 0 is the result variable.
    for (size_t i = 0; i < controls.size() && i + 1 < values_->size(); ++i) {
        const QVParamValue* value = values_->at(i + 1);
        // A missing value still uses up its control, so the later pairs stay aligned.
        if (!value) continue;
        const plat::HWND control = controls[i];
        if (toControls) {
            if (const auto* number = value->as<QVParamInt>())
                plat::setWindowText(control, plat::format("%d", number->value));
            else if (const auto* text = value->as<QVParamString>()) {
                // An empty text keeps the template's caption.
                if (!text->value.empty()) plat::setWindowText(control, text->value);
            } else if (const auto* list = value->as<QVParamList>())
                QVScriptDialogControls::showList(control, list->values);
            continue;
        }
        if (!scope_) continue;
        const int type = value->getType();
        if (type != QVParamValue::kInt && type != QVParamValue::kString &&
            type != QVParamValue::kList)
            continue;
        const std::string text = QVScriptDialogControls::readText(control);
        // Integers go back as text too, just as the control shows them.
        if (type != QVParamValue::kList) {
            scope_->setString(value->name, text);
            continue;
        }
        // Only item 0, the current choice, is replaced; the offered choices after it stay. The
        // kind is checked first because the cast itself checks nothing.
        QVVarEntry* entry = scope_->find(value->name);
        if (entry && entry->value && entry->value->getKind() == QVVarValue::kKindList)
            static_cast<QVVarList*>(entry->value)->setItem(0, text);
    }
}
