#pragma once
// A modal dialog that a script builds from a dialog template of the game's
// resource library, its controls bound to script variables: value 0 of the
// set names the result variable, values 1, 2 ... go to the controls in window
// order, counting only controls with ids 3 to 65534 (OK, Cancel and the
// usual static texts take no value). The controls show the variables when
// the dialog opens; OK writes them back and sets the result variable to 1,
// Cancel leaves every variable as it was.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/sys/Resource.h"
#include "platform/ui/widgets/Dialog.h"
#include "platform/ui/widgets/DialogTemplate.h"

class QVParamSet;
class QVVarTable;

class QVScriptDialog : public plat::Dialog {
public:
    // The set and the template stay the caller's and must outlive the run.
    QVScriptDialog(QVVarTable* scope, QVParamSet* values, const plat::DialogTemplate& tmpl);
    ~QVScriptDialog() override;

    // Runs the dialog modally: IDOK, IDCANCEL, or -1 when it could not be built.
    int32_t doModal(plat::HWND owner);
    // Variables to controls (true) or controls to variables (false).
    void transfer(bool toControls);

    // Finds the dialog template name in source and runs it over the set;
    // -1, with a trace line, when the source holds no usable template.
    static int32_t runFromResource(plat::HWND owner, const plat::ResourceSource& source,
                                   const std::string& name, QVVarTable* scope, QVParamSet* values);

protected:
    bool onInitDialog(plat::HWND focus, plat::LPARAM initParam) override;
    void onOK() override;

private:
    // The controls that take values, in window order.
    std::vector<plat::HWND> boundControls() const;

    QVParamSet* values_;
    QVVarTable* scope_;
    const plat::DialogTemplate& tmpl_;
};
