#include "devicewindows/template/AddressKeyFilter.h"

#include "platform/Beep.h"
#include "protocol/ReplyFields.h"
#include "widgets/KeyPressFilter.h"

#include <QLineEdit>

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

} // namespace devicewindows
