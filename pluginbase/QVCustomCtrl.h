#pragma once
// The base of every plug-in control: a window that owns the configuration
// set last handed to it and deletes itself when its window is gone. The host
// calls the four operations below on objects another module built, so they
// follow the window's own virtual operations in this order and no virtual
// operation may be added before them.
#include <memory>
#include <new>

#include "foundation/QVParamSet.h"
#include "platform/ui/Window.h"
#include "pluginbase/QVCustomCtrlInfo.h"

class QVCustomCtrl : public plat::Window {
public:
    QVCustomCtrl() = default;
    // Deletes the configuration set.
    ~QVCustomCtrl() override {
        delete m_pData;
        m_pData = nullptr;
    }

    // Deletes the kept set and clears it.
    virtual void releaseData() {
        QVParamSet* old = m_pData;
        m_pData = nullptr;
        delete old;
    }
    // Controls that take parameter strings parse the text and answer setData
    // of the set; the base answers false without looking at it.
    virtual bool setParamString(const char*) { return false; }
    // The configuration entry: releases the old set and keeps this one (null
    // keeps nothing). True asks the host to wait until the control posts
    // WM_QV_CTRLEVENT. The base answers false.
    virtual bool setData(QVParamSet* set) {
        // A set handed in twice must not be freed while it is being kept again.
        if (set != m_pData) releaseData();
        m_pData = set;
        return false;
    }
    // Rebuilds the back buffer and invalidates; the base draws nothing.
    virtual bool redraw() { return true; }

    QVParamSet* m_pData = nullptr;

protected:
    // The host ends a control only by closing its window; the object goes with it.
    void postNcDestroy() override { delete this; }
};

// Allocates a control for qvget_customctrl: T's constructor copies the record
// and applies the plug-in's write-backs to it. Null when allocation fails.
template <class T>
QVCustomCtrl* newCustomCtrl(QVCustomCtrlInfo* info) {
    if (!info) return nullptr;
    return new (std::nothrow) T(*info);
}
