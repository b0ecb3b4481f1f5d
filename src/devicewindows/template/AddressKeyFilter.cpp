#include "devicewindows/template/AddressKeyFilter.h"

#include "platform/Beep.h"
#include "protocol/ReplyFields.h"
#include "widgets/KeyPressFilter.h"

#include <QLineEdit>
#include <QValidator>

#include <algorithm>

namespace devicewindows {

namespace {

constexpr int kBackspace = 8;
constexpr qint64 kHighestAddress = 255;

bool isAddressText(const QString &text)
{
    if (text.isEmpty())
        return true; // the box may be emptied; the Update refuses an empty address
    const std::optional<qint64> value = protocol::parseDecimalText(text);
    return value && *value <= kHighestAddress;
}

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
        connect(&box, &QLineEdit::textChanged, this,
                [this](const QString &text) { m_before = text; });
    }

    State validate(QString &input, int &) const override
    {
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
    if (!isAddressText(text.left(caret) + typed + text.mid(caret)))
        refuse(KeyAscii, 2);
}

void installAddressKeyFilter(QLineEdit &box, std::function<void(int &)> keyPress)
{
    widgets::installKeyPressFilter(box, std::move(keyPress), isAddressText);
}

void installKeyPress(QLineEdit &box, std::function<void(int &)> keyPress)
{
    widgets::installKeyPressFilter(box, std::move(keyPress), {});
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
