#include "platform/Form.h"

#include "platform/Dialogs.h"
#include "platform/MessageLevels.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QTimer>
#include <QVBoxLayout>

namespace platform {

namespace {

QPointer<QWidget> &owner()
{
    static QPointer<QWidget> window;
    return window;
}

// How often the controls of a closed opening look again whether they may go.
constexpr int kUnwindCheckMs = 20;

// Deletes the controls of a closed opening once no nested run of window messages is under way
// any more: only then has every handler that was on its way out through one of them (the
// window's own, or a control's, whose box or wait let the close in) returned. Qt would delete a
// deferred object as soon as the stack is back below the point where it was given up, which can
// be inside such a handler.
void deleteOnceUnwound(const QPointer<QWidget> &controls, int delayMs)
{
    QTimer::singleShot(delayMs, QCoreApplication::instance(), [controls] {
        if (!controls)
            return;
        if (messageLevel() > 0) {
            deleteOnceUnwound(controls, kUnwindCheckMs);
            return;
        }
        delete controls.data();
    });
}

} // namespace

void Form::setOwnerWindow(QWidget *window)
{
    owner() = window;
}

QWidget *Form::ownerWindow()
{
    return owner();
}

Form::Form(QWidget *ownerWindow, Ownership ownership)
    : QDialog(ownership == Ownership::Child ? ownerWindow : nullptr)
{
    // A window of its own is not the owner's child (a disabled owner would disable it too), but
    // it goes with the owner all the same.
    if (ownership == Ownership::OwnWindow && ownerWindow)
        connect(ownerWindow, &QObject::destroyed, this, [this] { delete this; });
}

Form::~Form() = default;

std::function<bool()> Form::closedSinceNow() const
{
    return [this, load = m_loads] {
        return !loaded() || m_loads != load;
    };
}

void Form::load()
{
    if (loaded())
        return;
    Tag.clear();
    m_surface = new QWidget(this);
    m_surface->setObjectName(QStringLiteral("surface"));
    ++m_loads;
    createControls(m_surface);
    if (QLayout *design = m_surface->layout()) {
        // A design laid out by a layout sizes the window, as a layout on the window would; the
        // window's own layout keeps a window's margins.
        if (!m_layout)
            m_layout = new QVBoxLayout(this);
        design->setContentsMargins(0, 0, 0, 0);
        m_layout->addWidget(m_surface);
    } else {
        // A design placed control by control fills the window as it is.
        m_surface->setGeometry(rect());
        m_surface->show();
    }
    Form_Load();
}

void Form::unload()
{
    if (!loaded() || m_unloading)
        return;
    m_unloading = true;
    Form_Unload();
    hide();
    // The controls go once every handler that may be on its way out through them has returned
    // (this may run inside one of their handlers, or inside a box or wait of one). Until then they
    // take no input: a key or click already on its way to them would run their handlers on a
    // window whose controls are no longer these.
    QWidget *controls = m_surface;
    m_surface = nullptr;
    if (m_layout)
        m_layout->removeWidget(controls);
    controls->setEnabled(false);
    controls->hide();
    controls->setParent(nullptr);
    deleteOnceUnwound(controls, 0);
    m_unloading = false;
}

void Form::showModal()
{
    load();
    // The window is itself one more modal level: its own boxes stand above it.
    m_modalBase = modalLevel() + 1;
    dialogs().showModal(*this);
}

void Form::setVisible(bool visible)
{
    if (visible && !loaded())
        load();
    if (visible && !isVisible() && !isModal())
        m_modalBase = modalLevel();
    QDialog::setVisible(visible);
}

void Form::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    if (m_surface && !m_layout)
        m_surface->setGeometry(rect());
}

void Form::closeEvent(QCloseEvent *event)
{
    unload();
    event->accept();
}

void Form::done(int result)
{
    if (!loaded()) {
        QDialog::done(result);
        return;
    }
    setResult(result);
    unload();
}

} // namespace platform
