#include "platform/Responder.h"

#include <QMetaMethod>
#include <QWidget>

namespace ResponderChain {

namespace {

bool takesSender(const char *selector)
{
    const QByteArray name(selector);
    return name.endsWith(':');
}

int methodIndex(const QObject *object, const QByteArray &signature)
{
    return object->metaObject()->indexOfMethod(signature.constData());
}

} // namespace

QByteArray methodSignature(const char *selector)
{
    QByteArray name(selector);
    if (name.endsWith(':')) {
        name.chop(1);
        return name + "(QObject*)";
    }
    return name + "()";
}

QWidget *firstResponder(QWidget *window)
{
    if (!window)
        return nullptr;
    QWidget *focus = window->focusWidget();
    // A hidden widget keeps its focus record; it answers nothing.
    if (focus && focus->window() == window && focus->isVisibleTo(window))
        return focus;
    return window;
}

QObject *targetForAction(const char *selector, QWidget *window)
{
    const QByteArray signature = methodSignature(selector);
    for (QWidget *responder = firstResponder(window); responder; responder = responder->parentWidget()) {
        if (methodIndex(responder, signature) >= 0)
            return responder;
        if (responder == window)
            break;
    }
    return nullptr;
}

bool sendAction(const char *selector, QWidget *window, QObject *sender)
{
    QObject *target = targetForAction(selector, window);
    if (!target)
        return false;
    const QMetaMethod method = target->metaObject()->method(methodIndex(target, methodSignature(selector)));
    if (takesSender(selector))
        return method.invoke(target, Qt::DirectConnection, Q_ARG(QObject *, sender));
    return method.invoke(target, Qt::DirectConnection);
}

} // namespace ResponderChain
