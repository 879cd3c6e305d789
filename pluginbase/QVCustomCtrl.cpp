#include "pluginbase/QVCustomCtrl.h"

QVCustomCtrl::~QVCustomCtrl() {
    delete m_pData;
    m_pData = nullptr;
}

void QVCustomCtrl::releaseData() {
    QVParamSet* old = m_pData;
    m_pData = nullptr;
    delete old;
}

bool QVCustomCtrl::setParamString(const char*) { return false; }

bool QVCustomCtrl::setData(QVParamSet* set) {
    // A set handed in twice must not be freed while it is being kept again.
    if (set != m_pData) releaseData();
    m_pData = set;
    return false;
}

bool QVCustomCtrl::redraw() { return true; }

void QVCustomCtrl::postNcDestroy() { delete this; }
