/*
 * Hooks a line edit with two objects parented to it: an event filter that shows typed characters
 * to a callback before the box handles the key, and an optional validator that judges the whole
 * text an edit would leave. A character the callback lets through still has to pass the validator.
 */
#include "widgets/KeyPressFilter.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QValidator>

namespace widgets {

namespace {

constexpr int kBackspace = 8;
constexpr int kEnter = 13;

class TextValidator : public QValidator
{
public:
    TextValidator(QObject *parent, std::function<bool(const QString &)> acceptable)
        : QValidator(parent), m_acceptable(std::move(acceptable))
    {
    }
    State validate(QString &input, int &) const override
    {
        // There is no Intermediate state, so a half-typed text must be acceptable too, or the box
        // refuses it.
        return m_acceptable(input) ? Acceptable : Invalid;
    }

private:
    std::function<bool(const QString &)> m_acceptable;
};

class KeyPressFilter : public QObject
{
public:
    KeyPressFilter(QLineEdit &box, std::function<void(int &)> keyPress)
        : QObject(&box), m_keyPress(std::move(keyPress))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        int KeyAscii = typedCharacter(*static_cast<QKeyEvent *>(event));
        if (KeyAscii == 0)
            return false;
        m_keyPress(KeyAscii);
        // Only a zero drops the key; if the callback puts another character in KeyAscii, the box
        // still gets the original key.
        return KeyAscii == 0;
    }

private:
    std::function<void(int &)> m_keyPress;
};

} // namespace

int typedCharacter(const QKeyEvent &key)
{
    // Tested before the modifiers, so Ctrl+Backspace still gives 8.
    if (key.key() == Qt::Key_Backspace)
        return kBackspace;
    if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter)
        return kEnter;
    if (key.modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
        return 0;
    const QString typed = key.text();
    if (typed.size() != 1 || !typed.at(0).isPrint())
        return 0;
    return typed.at(0).unicode();
}

void installKeyPressFilter(QLineEdit &box, std::function<void(int &KeyAscii)> keyPress,
                           std::function<bool(const QString &)> acceptable)
{
    if (acceptable)
        box.setValidator(new TextValidator(&box, std::move(acceptable)));
    box.installEventFilter(new KeyPressFilter(box, std::move(keyPress)));
}

} // namespace widgets
