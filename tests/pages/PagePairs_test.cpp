// Every page looks the same whichever page was shown before it: for every pair of pages a, b,
// clicking a and then b shows b's controls, captions and lists exactly as b shows them when it
// is reached from the PC page. A fault in the page reset, or a page that changes a control no
// reset restores, shows up as the pairs it spoils.
//
// A new page is a new row of pages() below: the device that shows it and how to reach it.

#include "PagesFixture.h"

#include <QTableWidget>

#include <functional>
#include <map>
#include <vector>

namespace {

class PagePairsTest : public PagesFixture
{
protected:
    // One page: its name and the key of the node that shows it, the device put on the bus;
    // controls whose captions the page takes from before are compared only for being shown.
    struct Page
    {
        QString name;
        std::function<QString(PagePairsTest &)> add;
        QStringList captionsCarriedOver = {};
    };

    // The pages that exist today. The eight models with a window of their own have no page.
    static std::vector<Page> pages()
    {
        auto fixed = [](const char *key) {
            return [key](PagePairsTest &) {
                return q(key);
            };
        };
        auto module = [](const char *model, const char *rangeCode = nullptr) {
            return [model, rangeCode](PagePairsTest &t) {
                const int address = t.nextAddress++;
                sim::Module &device = t.bus.addModule(q(model), address);
                if (rangeCode)
                    device.setTypeCode(q(rangeCode));
                return t.addDeviceNode(q(model), address);
            };
        };
        auto slot = [](const char *card) {
            return [card](PagePairsTest &t) {
                return slotKey(t.addMainUnit({q(card)}, t.nextAddress++), 0, q(card));
            };
        };
        auto channel = [](const char *card) {
            return [card](PagePairsTest &t) {
                const QString unit = t.addMainUnit({q(card)}, t.nextAddress++);
                return t.addChannel(slotKey(unit, 0, q(card)), 1);
            };
        };
        return {
            {q("PC"), fixed("KeyPC")},
            {q("COM"), fixed("KeyCOM001")},
            {q("K302 millivolt"), module("K302")},
            {q("K302 thermocouple"), module("K302", "0E")},
            {q("K302D"), module("K302D")},
            {q("K306"), module("K306")},
            {q("K309"), module("K309")},
            {q("K325D"), module("K325D")},
            {q("K337"), module("K337")},
            {q("K343"), module("K343")},
            {q("K348 millivolt"), module("K348")},
            {q("K348 thermocouple"), module("K348", "0F")},
            {q("K348M"), module("K348M")},
            {q("K361"), module("K361")},
            {q("K372"), module("K372")},
            {q("K376"), module("K376")},
            {q("K378"), module("K378")},
            {q("K387"), module("K387")},
            {q("K394"), module("K394")},
            {q("K394D"), module("K394D")},
            {q("K394N"), module("K394N")},
            {q("K394D frequency"), module("K394D", "51")},
            {q("M500"),
             [](PagePairsTest &t) {
                 return t.addMainUnit({q("M536"), q("M564")}, t.nextAddress++);
             }},
            {q("M503 slot"), slot("M503")},
            {q("M503 channel"), channel("M503")},
            {q("M536 slot"), slot("M536")},
            {q("M536 channel"), channel("M536")},
            {q("M536H slot"), slot("M536H")},
            {q("M536H channel"), channel("M536H")},
            {q("M541 slot"), slot("M541")},
            {q("M541 channel"), channel("M541")},
            {q("M547 slot"), slot("M547")},
            {q("M547 channel"), channel("M547")},
            {q("M592 slot"), slot("M592")},
            {q("M592 channel"), channel("M592")},
            {q("M592 frequency slot"),
             [](PagePairsTest &t) {
                 const QString unit = t.addMainUnit({q("M592")}, t.nextAddress);
                 t.bus.module(t.nextAddress++)->setRead(q("$S0B"), q("0202"));
                 return slotKey(unit, 0, q("M592"));
             }},
            {q("M562"), slot("M562")},
            {q("M564"), slot("M564")},
            {q("M567"), slot("M567")},
            {q("M571"), slot("M571")},
            {q("M573"), slot("M573")},
            {q("M582"), slot("M582")},
            {q("M585"), slot("M585")},
        };
    }

    // What a page shows: one line per control shown on it, with its caption, state and list.
    QStringList snapshot(const Page &page) const
    {
        QStringList lines{
            QStringLiteral("Frame1 %1 \"%2\"")
                .arg(shown(main->Frame1) ? q("shown") : q("hidden"))
                .arg(main->Frame1->title()),
            QStringLiteral("ListView1 %1").arg(shown(main->ListView1) ? q("shown") : q("hidden"))};
        describeChildren(main->Frame1, page, lines);
        return lines;
    }

private:
    void describeChildren(QWidget *parent, const Page &page, QStringList &lines) const
    {
        for (QWidget *w : parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (w->objectName().isEmpty() || !w->isVisibleTo(main->Frame1))
                continue;
            lines << (page.captionsCarriedOver.contains(w->objectName()) ? w->objectName()
                                                                         : describe(w));
            if (qobject_cast<QGroupBox *>(w))
                describeChildren(w, page, lines);
        }
    }

    static QString describe(QWidget *w)
    {
        QString text = w->objectName() + (w->isEnabled() ? q(" enabled") : q(" disabled"));
        auto quoted = [](const QString &s) {
            return QLatin1Char('"') + s + QLatin1Char('"');
        };
        if (auto *label = qobject_cast<QLabel *>(w))
            text += u' ' + quoted(label->text());
        else if (auto *button = qobject_cast<QAbstractButton *>(w))
            text += u' ' + quoted(button->text()) + (button->isChecked() ? q(" on") : q(""));
        else if (auto *box = qobject_cast<QGroupBox *>(w))
            text += u' ' + quoted(box->title());
        else if (auto *lamp = qobject_cast<DIO *>(w))
            text += u' ' + quoted(lamp->Caption()) + (lamp->value() ? q(" lit") : q(""));
        else if (auto *edit = qobject_cast<QLineEdit *>(w))
            text += u' ' + quoted(edit->text()) + (edit->isReadOnly() ? q(" read-only") : q(""));
        else if (auto *list = qobject_cast<QComboBox *>(w)) {
            QStringList entries;
            for (int i = 0; i < list->count(); ++i)
                entries << list->itemText(i);
            text += QStringLiteral(" [%1] at %2").arg(entries.join(u'|')).arg(list->currentIndex());
        } else if (auto *slider = qobject_cast<QSlider *>(w)) {
            text += QStringLiteral(" %1..%2 at %3")
                        .arg(slider->minimum())
                        .arg(slider->maximum())
                        .arg(slider->value());
        } else if (auto *tabs = qobject_cast<QTabBar *>(w)) {
            text += QStringLiteral(" tab %1").arg(tabs->currentIndex());
        } else if (auto *rows = qobject_cast<QTreeWidget *>(w)) {
            for (int i = 0; i < rows->topLevelItemCount(); ++i) {
                for (int c = 0; c < rows->columnCount(); ++c)
                    text += u' ' + quoted(rows->topLevelItem(i)->text(c));
            }
        }
        return text;
    }
};

// The lines of b that differ from its reference, for the failure message.
QString difference(const QStringList &seen, const QStringList &reference)
{
    QStringList lines;
    for (const QString &line : seen) {
        if (!reference.contains(line))
            lines << q("  + ") + line;
    }
    for (const QString &line : reference) {
        if (!seen.contains(line))
            lines << q("  - ") + line;
    }
    return lines.join(u'\n');
}

// Every ordered pair of pages, self-pairs included, as one walk of n * n + 1 clicks: each click
// ends one pair and begins the next (an Euler circuit of the complete graph with loops).
std::vector<int> walkThroughEveryPair(int n)
{
    std::vector<int> next(size_t(n), 0); // the next successor each page has not yet been left to
    std::vector<int> stack{0};
    std::vector<int> walk;
    while (!stack.empty()) {
        const int page = stack.back();
        if (next[size_t(page)] < n) {
            stack.push_back(next[size_t(page)]++);
        } else {
            walk.push_back(page);
            stack.pop_back();
        }
    }
    return {walk.rbegin(), walk.rend()};
}

TEST_F(PagePairsTest, EveryPageLooksAsFromThePcPageWhateverPageCameBefore)
{
    const std::vector<Page> list = pages();
    const int n = int(list.size());
    std::vector<QString> keys;
    for (const Page &page : list)
        keys.push_back(page.add(*this));

    std::vector<QStringList> reference;
    for (int page = 0; page < n; ++page) {
        click(q("KeyPC"));
        click(keys[size_t(page)]);
        reference.push_back(snapshot(list[size_t(page)]));
    }

    const std::vector<int> walk = walkThroughEveryPair(n);
    ASSERT_EQ(walk.size(), size_t(n * n + 1));
    std::map<std::pair<int, int>, int> pairsSeen;
    int spoiled = 0;
    click(keys[size_t(walk.front())]);
    for (size_t i = 1; i < walk.size(); ++i) {
        const int a = walk[i - 1];
        const int b = walk[i];
        ++pairsSeen[{a, b}];
        click(keys[size_t(b)]);
        const QStringList seen = snapshot(list[size_t(b)]);
        if (seen != reference[size_t(b)]) {
            ++spoiled;
            ADD_FAILURE() << list[size_t(b)].name.toStdString() << " after "
                          << list[size_t(a)].name.toStdString() << ":\n"
                          << difference(seen, reference[size_t(b)]).toStdString();
        }
    }
    EXPECT_EQ(int(pairsSeen.size()), n * n) << "every pair once";
    EXPECT_EQ(spoiled, 0) << "pairs whose second page differs";
}

} // namespace
