#pragma once

#include <QObject>
#include <QPointer>

// A delegate held weakly when it is a QObject (none once it is destroyed),
// and as a plain pointer otherwise.
template <typename Delegate>
class WeakDelegate {
public:
    Delegate *get() const { return isObject_ && !object_ ? nullptr : delegate_; }
    void set(Delegate *delegate)
    {
        delegate_ = delegate;
        object_ = dynamic_cast<QObject *>(delegate);
        isObject_ = object_ != nullptr;
    }

private:
    Delegate *delegate_ = nullptr;
    QPointer<QObject> object_;
    bool isObject_ = false;
};
