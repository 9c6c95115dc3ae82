#pragma once

#include <QObject>
#include <QPointer>

// A delegate held without ownership. When the caller names the QObject whose
// life the delegate shares (usually the delegate itself), the delegate reads
// as none once that object is destroyed.
template <typename Delegate> class WeakDelegate {
public:
    Delegate *get() const { return guarded_ && !lifetime_ ? nullptr : delegate_; }
    void set(Delegate *delegate, QObject *lifetime = nullptr)
    {
        delegate_ = delegate;
        lifetime_ = lifetime;
        guarded_ = lifetime != nullptr;
    }

private:
    Delegate *delegate_ = nullptr;
    QPointer<QObject> lifetime_;
    bool guarded_ = false;
};
