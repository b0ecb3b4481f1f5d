#pragma once

#include "protocol/ModelInfo.h"
#include "protocol/ReplyFields.h"

#include <QString>

class FormMain;
class QLabel;
class QLineEdit;

// How the live-data loop writes what it read into the page: the same way on every page.

namespace pages {

// A value shown as it came; a reply without one leaves the control as it is. A box keeps the
// user's caret and selection where its value has not changed, and a selection of the whole
// value where it has.
void showData(QLabel *label, const QString &data);
void showData(QLineEdit *box, const QString &data);

// The user has changed the value box (typed, pasted, cut or deleted) and not sent it yet: the
// loop leaves it as the user left it.
bool beingEdited(const QLineEdit *box);
// An output value box marks itself on every change of the user's, whatever made it.
void markUserEdits(QLineEdit *box);
// The user holds the page's output: the slider held (PollingPaused) or a value in the output
// box `box` not sent yet. The loop leaves the output's read and its controls meanwhile; a key
// that edits nothing holds nothing.
bool outputHeld(const FormMain &main, const QLineEdit *box);
// The value shown in an output value box that the user is not editing.
void showOutputValue(QLineEdit *box, const QString &data);

// The analog output value that the module holds, as it read it (K361 page, output card
// channel page): from now on the page knows its output, and a step goes on from it. The output
// box and the slider show it, unless the user is setting them (the slider held, the box
// edited).
void showOutputSet(FormMain &main, const QString &value);

// The analog output slider moved to an output value, by the output type AOtype. Moving it
// from here is no user's setting: it sends nothing. A value that is not a number of its type
// leaves the slider.
void showOutputOnSlider(FormMain &main, const QString &valueText);

// The state bytes of a digital reply, from position `firstPos` on: each byte's two digits into
// its row's value label and its bits into the row's lamps. A byte that is not two hexadecimal
// digits leaves its row.
void showStateBytes(FormMain &main, const protocol::Reply &reply, int firstPos,
                    const protocol::ByteRoutes &routes);

// The channels a digital card has taken out of use: every set bit turns its lamp's caption into
// "XX" followed by the caption from its third character on, which disables the lamp. Cleared
// bits change nothing.
void markOutOfUse(FormMain &main, const protocol::Reply &reply, int firstPos,
                  const protocol::ByteRoutes &routes);

} // namespace pages
