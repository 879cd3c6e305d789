// The node library's two entry points, bound by name by the program.
#include "datanode/xml/QVXmlRoot.h"
#include "datanode/xml/XmlTreeLoad.h"
#include "datanode/xml/XmlTreeSave.h"
#include "platform/Api.h"

QV_EXPORT QVDataRoot* qvget_datanode(const char* source) {
    return loadXmlTree(source);
}

QV_EXPORT int qvsave_datanode(QVDataRoot* root, const char* path) {
    return saveXmlTree(root, path);
}
