/*
 * Restricts what can be typed into a line edit, at two levels. An event filter turns each key
 * press into a character code and hands it to a handler, which swallows the key by zeroing the
 * code; the two key rules here are written for such handlers and beep on refusal. Validators judge
 * the whole text after an edit, so they also catch a paste, which no key rule sees. A box holds
 * one validator, so the address filter and the typing limit replace each other's.
 */
#include "devicewindows/template/AddressKeyFilter.h"

#include "platform/Beep.h"
#include "protocol/ReplyFields.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QValidator>

#include <algorithm>

namespace devicewindows {

namespace {

constexpr int kBackspace = 8;
constexpr int kEnter = 13;
constexpr qint64 kHighestAddress = 255;

bool isAddressText(const QString &text)
{
    if (text.isEmpty())
        return true; // the box may be emptied; the Update refuses an empty address
    const std::optional<qint64> value = protocol::parseDecimalText(text);
    return value && *value <= kHighestAddress;
}

class AddressValidator : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString &input, int &) const override
    {
        // Invalid, not Intermediate, makes the line edit undo the edit.
        return isAddressText(input) ? Acceptable : Invalid;
    }
};

class KeyFilter : public QObject
{
public:
    KeyFilter(QLineEdit &box, std::function<void(int &)> keyPress)
        : QObject(&box), m_keyPress(std::move(keyPress))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        int KeyAscii = characterOf(*static_cast<QKeyEvent *>(event));
        if (KeyAscii == 0)
            return false; // not a typed character: caret movement, shortcuts, focus keys
        m_keyPress(KeyAscii);
        // True ends the event here, so the box never receives a refused key.
        return KeyAscii == 0;
    }

private:
    static int characterOf(const QKeyEvent &key)
    {
        if (key.key() == Qt::Key_Backspace)
            return kBackspace;
        if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter)
            return kEnter;
        // Shortcuts such as Ctrl+V bypass the key rule; the text they paste meets only the box's
        // validator, if it has one.
        if (key.modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
            return 0;
        const QString typed = key.text();
        if (typed.size() != 1 || !typed.at(0).isPrint())
            return 0;
        return typed.at(0).unicode();
    }

    std::function<void(int &)> m_keyPress;
};

// Lets an edit through when it shortens the text, or leaves at most maxLength characters that
// are all allowed. The text before the edit is kept from the box's own change signal, which
// also follows what the program writes.
class TypingLimit : public QValidator
{
public:
    TypingLimit(QLineEdit &box, int maxLength, std::function<bool(QChar)> allowed)
        : QValidator(&box), m_before(box.text()), m_maxLength(maxLength),
          m_allowed(std::move(allowed))
    {
        // The signal comes after validation, so validate still compares against the text before
        // the edit.
        connect(&box, &QLineEdit::textChanged, this,
                [this](const QString &text) { m_before = text; });
    }

    State validate(QString &input, int &) const override
    {
        // Comes before the other checks so that over-long text can be cut down: with a limit of 4,
        // going from 6 characters to 5 passes.
        if (input.size() < m_before.size())
            return Acceptable;
        if (input.size() > m_maxLength)
            return Invalid;
        if (m_allowed && !std::all_of(input.cbegin(), input.cend(), m_allowed))
            return Invalid;
        return Acceptable;
    }

private:
    QString m_before;
    int m_maxLength;
    std::function<bool(QChar)> m_allowed;
};

void refuse(int &KeyAscii, int beeps)
{
    for (int i = 0; i < beeps; ++i)
        platform::beep();
    KeyAscii = 0;
}

} // namespace

void filterAddressKey(QLineEdit &box, int &KeyAscii)
{
    // Must precede reading the text and caret: with "255" fully selected, typing 1 is judged as
    // "1", not as a fourth digit.
    if (box.hasSelectedText())
        box.del();
    const QString text = box.text();
    if (KeyAscii == kBackspace) {
        if (text.isEmpty())
            refuse(KeyAscii, 2);
        return;
    }
    const QChar typed(KeyAscii);
    if (typed < u'0' || typed > u'9') {
        refuse(KeyAscii, 1);
        return;
    }
    const int caret = box.cursorPosition();
    // The caret decides the outcome: 2 typed before "55" gives 255 and passes, after it 552 and is
    // refused.
    if (!isAddressText(text.left(caret) + typed + text.mid(caret)))
        refuse(KeyAscii, 2);
}

void installAddressKeyFilter(QLineEdit &box, std::function<void(int &)> keyPress)
{
    box.setValidator(new AddressValidator(&box));
    installKeyPress(box, std::move(keyPress));
}

void installKeyPress(QLineEdit &box, std::function<void(int &)> keyPress)
{
    // The box is the filter's parent and deletes it; a second call adds another filter rather than
    // replacing the first.
    box.installEventFilter(new KeyFilter(box, std::move(keyPress)));
}

void limitTyping(QLineEdit &box, int maxLength, std::function<bool(QChar)> allowed)
{
    box.setValidator(new TypingLimit(box, maxLength, std::move(allowed)));
}

void filterTypedKey(QLineEdit &box, int &KeyAscii, const std::function<bool(QChar)> &allowed)
{
    if (box.hasSelectedText())
        box.del();
    if (KeyAscii == kBackspace)
        return;
    if (!allowed(QChar(KeyAscii)))
        refuse(KeyAscii, 1);
}

} // namespace devicewindows
