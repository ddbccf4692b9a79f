#pragma once
// The one way a window binds its handlers: every handler runs through Guarded, so that no exception
// leaves a slot and a failure is shown as every other one (a refusal in its own words, a program
// fault as an internal one).

#include <functional>
#include <type_traits>
#include <utility>

#include <QMetaObject>
#include <QObject>

#include "ui/errors.h"

class QAbstractButton;

namespace ui {

class BarItem;

namespace detail {

// A handler wrapped in Guarded, taking the same arguments as the handler: the signal hands it as
// many of its own as the handler asks for.
template <typename Handler, typename Call = decltype(&Handler::operator())>
struct GuardedHandler;

template <typename Handler, typename Class, typename Result, typename... Args>
struct GuardedHandler<Handler, Result (Class::*)(Args...) const>
{
    Handler handler;
    void operator()(Args... args) const
    {
        Guarded([&] { handler(std::forward<Args>(args)...); });
    }
};

template <typename Handler, typename Class, typename Result, typename... Args>
struct GuardedHandler<Handler, Result (Class::*)(Args...)>
{
    mutable Handler handler;
    void operator()(Args... args) const
    {
        Guarded([&] { handler(std::forward<Args>(args)...); });
    }
};

} // namespace detail

// Runs `handler` on each `signal` of `sender` while `context` lives, guarded.
template <typename Sender, typename Signal, typename Handler>
QMetaObject::Connection Enlaza(Sender *sender, Signal signal, const QObject *context, Handler handler)
{
    return QObject::connect(sender, signal, context, detail::GuardedHandler<std::decay_t<Handler>>{std::move(handler)});
}

// The same, for the life of the sender.
template <typename Sender, typename Signal, typename Handler>
QMetaObject::Connection Enlaza(Sender *sender, Signal signal, Handler handler)
{
    return Enlaza(sender, signal, sender, std::move(handler));
}

// A push of `button`.
QMetaObject::Connection Enlaza(QAbstractButton *button, std::function<void()> handler);

// The handler `item` runs (and its twin, when it has one) replaced by `handler`; the item runs it
// guarded.
void Enlaza(BarItem *item, std::function<void()> handler);

} // namespace ui
