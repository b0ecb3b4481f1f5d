#include "pageactions/BoxFilter.h"

#include "platform/Beep.h"
#include "protocol/Conversions.h"
#include "widgets/KeyPressFilter.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QValidator>

#include <cmath>

namespace pageactions {

namespace {

constexpr int kBackspace = 8;

bool isSign(QChar c)
{
    return c == QLatin1Char('+') || c == QLatin1Char('-');
}

bool valueFits(const BoxRule &rule, const QString &result)
{
    if (rule.signFirstOnly) {
        for (qsizetype i = 1; i < result.size(); ++i) {
            if (isSign(result[i]))
                return false;
        }
    }
    if (rule.onePoint && result.count(QLatin1Char('.')) > 1)
        return false;
    if (rule.maxLength > 0 && result.size() > rule.maxLength)
        return false;
    if (rule.ceiling) {
        const double value = leadingValue(result);
        if ((rule.magnitude ? std::fabs(value) : value) > *rule.ceiling)
            return false;
    }
    return true;
}

void refuse(int beeps)
{
    for (int i = 0; i < beeps; ++i)
        platform::beep();
}

// The character a key types, as the box's handler sees it: 8 Backspace, 13 Enter, 0 for a key
// that types nothing (caret movement, shortcuts, focus keys).
int characterOf(const QKeyEvent &key)
{
    if (key.key() == Qt::Key_Backspace)
        return kBackspace;
    if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter)
        return widgets::kEnterKey;
    if (key.modifiers() & (Qt::ControlModifier | Qt::MetaModifier | Qt::AltModifier))
        return 0;
    const QString typed = key.text();
    if (typed.size() != 1 || !typed.at(0).isPrint())
        return 0;
    return typed.at(0).unicode();
}

// Pastes and drops: the text they leave must be one the box may hold. Text the program wrote
// may hold what typing could not (a sign, a value above the ceiling): an edit may keep that,
// but brings nothing new of it.
class RuleValidator : public QValidator
{
public:
    RuleValidator(std::function<BoxRule()> rule, QLineEdit *box)
        : QValidator(box), m_rule(std::move(rule)), m_before(box->text())
    {
        // The box's text is already the edited one while it is validated: keep the last text.
        connect(box, &QLineEdit::textChanged, this, [this](const QString &t) { m_before = t; });
    }
    State validate(QString &input, int &) const override
    {
        const BoxRule rule = m_rule();
        for (QChar c : input) {
            if (!rule.characters.contains(c) && input.count(c) > m_before.count(c))
                return Invalid;
        }
        return valueFits(rule, input) || !valueFits(rule, m_before) ? Acceptable : Invalid;
    }

private:
    std::function<BoxRule()> m_rule;
    QString m_before;
};

class KeyFilter : public QObject
{
public:
    KeyFilter(QLineEdit *box, std::function<BoxRule()> rule, KeyHook hook)
        : QObject(box), m_rule(std::move(rule)), m_hook(std::move(hook))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *box = static_cast<QLineEdit *>(watched);
        const int KeyAscii = characterOf(*static_cast<QKeyEvent *>(event));
        if (KeyAscii == 0)
            return false;
        const QPointer<QLineEdit> alive(box);
        if (m_hook && m_hook(KeyAscii))
            return true;
        if (!alive)
            return true;
        const BoxRule rule = m_rule();
        if (KeyAscii == widgets::kEnterKey) {
            if (!rule.enter)
                refuse(1);
            return true; // Enter inserts nothing in a single-line box
        }
        const QString text = box->text();
        const int selStart = box->hasSelectedText() ? box->selectionStart() : box->cursorPosition();
        const int selLength = box->hasSelectedText() ? int(box->selectedText().size()) : 0;
        const Verdict verdict = judgeKey(rule, text, box->cursorPosition(), selStart, selLength,
                                         QChar(char16_t(KeyAscii)));
        if (verdict == Verdict::Admitted)
            return false; // the box inserts it (or removes for Backspace)
        if (!rule.keepsSelection && selLength > 0)
            box->del();
        refuse(verdict == Verdict::Value ? rule.valueBeeps : 1);
        return true;
    }

private:
    std::function<BoxRule()> m_rule;
    KeyHook m_hook;
};

class FocusSelect : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *box = static_cast<QLineEdit *>(watched);
        if (event->type() == QEvent::FocusIn) {
            // A mouse button that gives the focus places the caret when it is pressed and
            // again when it is released inside a selection: select once it is released.
            m_selectOnRelease = static_cast<QFocusEvent *>(event)->reason() == Qt::MouseFocusReason;
            if (!m_selectOnRelease)
                box->selectAll();
        } else if (event->type() == QEvent::MouseButtonRelease && m_selectOnRelease) {
            m_selectOnRelease = false;
            watched->event(event);
            box->selectAll();
            return true;
        }
        return false;
    }

private:
    bool m_selectOnRelease = false;
};

} // namespace

bool admitsText(const BoxRule &rule, const QString &result)
{
    for (QChar c : result) {
        if (!rule.characters.contains(c))
            return false;
    }
    return valueFits(rule, result);
}

Verdict judgeKey(const BoxRule &rule, const QString &text, int caret, int selStart, int selLength,
                 QChar c)
{
    QString result = text;
    if (c == QLatin1Char('\b')) {
        if (selLength > 0)
            result.remove(selStart, selLength);
        else if (caret > 0)
            result.remove(caret - 1, 1);
        return valueFits(rule, result) ? Verdict::Admitted : Verdict::Value;
    }
    if (!rule.characters.contains(c))
        return Verdict::Character;
    if (selLength > 0) {
        result.remove(selStart, selLength);
        caret = selStart;
    }
    result.insert(caret, c);
    return valueFits(rule, result) ? Verdict::Admitted : Verdict::Value;
}

void installBoxFilter(QLineEdit *box, std::function<BoxRule()> rule, KeyHook hook)
{
    box->setValidator(new RuleValidator(rule, box));
    box->installEventFilter(new KeyFilter(box, std::move(rule), std::move(hook)));
    selectAllOnFocus(box);
}

void selectAllOnFocus(QLineEdit *box)
{
    box->installEventFilter(new FocusSelect(box));
}

} // namespace pageactions
