// XML text through the node library's loader: any bytes must load cleanly or
// be refused; a loaded tree survives edits, copies and deletion in any order,
// and a document it saves loads again with the same top node.
#include <cstdint>
#include <memory>
#include <string>

#include "datanode/QVDataRoot.h"
#include "datanode/xml/QVXmlRoot.h"
#include "datanode/xml/XmlTreeLoad.h"
#include "datanode/xml/XmlTreeSave.h"
#include "support/FuzzFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > (1u << 20) || data[0] != '<') return 0;  // never a file path
    startFuzzFiles();
    std::string text(reinterpret_cast<const char*>(data), size);
    std::unique_ptr<QVXmlRoot> root(loadXmlTree(text.c_str()));
    if (!root) return 0;
    QVDataNode* top = root->getFirstChild();
    if (!top) __builtin_trap();

    std::unique_ptr<QVDataRoot> copy(root->cloneTree());
    if (QVDataNode* first = top->getFirstChild()) {
        first->setValue("");
        if (QVDataNode* made = root->createNode("made")) first->addChild(made);
        if (QVDataNode* last = top->getChild(top->getChildCount() - 1)) {
            last->detach();
            delete last;
        }
    }
    std::unique_ptr<QVDataRoot> view(root->createRoot());
    if (QVDataNode* first = top->getFirstChild()) {
        std::string path = std::string(top->getName()) + "/" + first->getName();
        view->linkTo(root.get(), path.c_str());
    }
    const std::string name = top->getName();
    const std::string file = fuzzFolder() + "/out.xml";
    if (saveXmlTree(root.get(), file.c_str()) == kXmlSaved) {
        std::unique_ptr<QVXmlRoot> again(loadXmlTree(file.c_str()));
        if (!again || name != again->getFirstChild()->getName()) __builtin_trap();
    }
    if (view->getFirstChild()) saveXmlTree(view.get(), file.c_str());
    view.reset();
    root.reset();  // copies outlive the tree they came from
    if (copy && copy->getFirstChild()) copy->getFirstChild()->setValue("after");
    return 0;
}
