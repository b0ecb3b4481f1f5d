#include "platform/Form.h"

#include "platform/Dialogs.h"
#include "platform/MessageLevels.h"

#include <QCloseEvent>
#include <QVBoxLayout>

namespace platform {

namespace {

QPointer<QWidget> &owner()
{
    static QPointer<QWidget> window;
    return window;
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
    // The controls go later: this may run inside one of their handlers.
    QWidget *controls = m_surface;
    m_surface = nullptr;
    if (m_layout)
        m_layout->removeWidget(controls);
    controls->hide();
    controls->setParent(nullptr);
    controls->deleteLater();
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
