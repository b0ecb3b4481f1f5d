#include "platform/PendingInput.h"

#include "platform/Clock.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QtGui/qtguiglobal.h>

// The round trip needs the xcb library and a Qt that talks to X through it (its X11 interface
// exists only then): a Qt built without xcb has no X connection to ask.
#if defined(ZOLT_HAVE_XCB) && QT_CONFIG(xcb)
#define ZOLT_ASK_X_SERVER
#endif

#if defined(ZOLT_ASK_X_SERVER)
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <cstdlib>
#endif

namespace platform {

namespace {

// Under X the input of the last moments may still be on its way: a round trip to the server
// returns only after every event the server made before it, so the program holds them all.
void catchUpWithWindowSystem()
{
#if defined(ZOLT_ASK_X_SERVER)
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (!app)
        return;
    auto *x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return;
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
#endif
}

} // namespace

void deliverInputMadeSoFar()
{
    if (!QCoreApplication::instance())
        return;
    catchUpWithWindowSystem();
    clock().pumpMessages();
}

} // namespace platform
