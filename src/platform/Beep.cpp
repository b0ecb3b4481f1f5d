/*
 * Keeps one replaceable handler in a function-local static, consulted at each beep before falling
 * back to the desktop's own sound.
 */
#include "platform/Beep.h"

#include <QApplication>

namespace platform {

namespace {

std::function<void()> &handler()
{
    static std::function<void()> installed;
    return installed;
}

} // namespace

void beep()
{
    if (handler())
        handler()();
    else
        QApplication::beep();
}

void setBeepHandler(std::function<void()> h)
{
    handler() = std::move(h);
}

} // namespace platform
