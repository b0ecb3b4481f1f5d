#pragma once

#include <QPalette>
#include <QString>

#include <initializer_list>

class FormMain;
class PageControls;
namespace protocol {
struct ModelInfo;
}
class QTreeWidgetItem;
class QWidget;

// How the node click lays out the page of the clicked node: the caption of the page area, the
// reset of every page control to its base state, and the composition of the node's page. None
// of it talks to a device; the node click reads the device into the page afterwards.

namespace pages {

// The kind of a clicked node: "PC" for the root (index 1), "COM" for a node under the root,
// otherwise the model in its key (the card's model on slot and channel nodes).
QString nodeKind(int nodeIndex, const QString &parentKey, const QString &key);
inline constexpr QLatin1String kPcKind("PC");
inline constexpr QLatin1String kComKind("COM");

// The caption of Frame1 for a page: empty for the PC and the COM pages, "ZOLT-" and the model
// otherwise (with "/D" after M564 and M573 and "S" after M571, as the cards are sold), and
// " Channel " with the channel digit on a channel node's page.
QString frameCaption(const QString &kind, const QString &key);

// Puts every page control back into the state each page starts from: every frame hidden, the
// controls that some pages hide shown again, the captions that some pages change restored.
// Controls that no page changes, and captions that a page sets and none restores, keep theirs.
void resetPageControls(PageControls &page);
// A page built for another node than the one shown shows nothing of the other module's outputs
// and keeps nothing typed for it: the output boxes empty and unmarked, the output read-back
// empty, the slider at its start and the output lamps dark, until the page has read its own.
void resetOutputs(PageControls &page);

// Shows, hides and captions what the page of `kind` needs, after the reset; for the models with
// a window of their own it opens that window modally instead and returns when it has closed.
// The node is read (its children, its expanded state) before anything else can run.
void composePage(FormMain &main, QTreeWidgetItem *node, const QString &kind);

// The pages of the backplane cards (slot and channel nodes). False when `card` is no card model
// (nothing is composed then).
bool composeCardPage(FormMain &main, const protocol::ModelInfo &card, const QString &key);

// The lamp rows of the digital modules and cards: captions, which lamps show, the row titles.
// False when the model has no lamp rows.
bool setUpDigitalLamps(PageControls &page, const protocol::ModelInfo &model);

// Shows or hides every one of the widgets.
void setShown(std::initializer_list<QWidget *> widgets, bool shown);

// Paints a text box on one of the desktop's colours: QPalette::Button for a box that only shows
// a value, QPalette::Base for one the user types into.
void setBoxBackground(QWidget *box, QPalette::ColorRole desktopColour);

} // namespace pages
