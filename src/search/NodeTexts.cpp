/*
 * Builds the captions and picks the picture names of tree nodes from the passed values alone,
 * keeping no state and never touching the tree.
 */
#include "search/NodeTexts.h"

namespace search {

QString deviceNodeText(const FoundAt &found, bool mainUnit, const QString &displayName)
{
    // The address is tested first, so the INIT and checksum flags count only at 0: address 0 with
    // init set gives "(* ) ", while a nonzero address shows its own text whatever the flags say.
    QString mark;
    if (found.address != 0)
        mark = protocol::addressText(found.address);
    else if (found.init)
        mark = QStringLiteral("* ");
    else if (mainUnit && !found.withChecksum)
        mark = QStringLiteral("00 ");
    else
        mark = QStringLiteral("00");
    return QLatin1Char('(') + mark + QStringLiteral(") ") + displayName;
}

QString slotNodeText(int slot, const QString &cardModel, bool dSuffix)
{
    // The slot number is filled in before the model is joined on, so a "%1" inside the model stays
    // literal.
    return QStringLiteral("(S%1) ").arg(slot) + cardModel +
           (dSuffix ? QStringLiteral("/D") : QString());
}

QString channelNodeText(int channel)
{
    return QStringLiteral("CH %1").arg(channel);
}

NodeImages nodeImages(protocol::NodeKind kind)
{
    using protocol::NodeKind;
    switch (kind) {
    case NodeKind::Module:
        return {QStringLiteral("zoltKico"), QStringLiteral("zoltKicoS")};
    case NodeKind::MainUnit:
        return {QStringLiteral("zoltMico"), QStringLiteral("zoltMicoS")};
    case NodeKind::Slot:
        return {QStringLiteral("zoltMcico"), QStringLiteral("zoltMcicoS")};
    case NodeKind::Channel:
        return {QStringLiteral("zoltMsico"), QStringLiteral("zoltMsicoS")};
    case NodeKind::Pc:
    case NodeKind::Com:
        break; // added by the start-up with pictures of their own
    }
    // Pc and Com end here with both names empty.
    return {};
}

} // namespace search
