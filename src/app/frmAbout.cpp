/*
 * Builds and fills a fixed-size box with two pictures, three texts and an OK button.
 * createControls makes the widgets and places them in twips; Form_Load then writes the texts into
 * them, so it must run second. Pressing OK unloads the form.
 */
#include "app/frmAbout.h"

#include "app/ImageList1.h"
#include "platform/Twips.h"

#include <QLabel>
#include <QPushButton>

using platform::twipsRect;
using platform::twipsToPixels;

frmAbout::frmAbout(QWidget *owner) : SingleForm(owner)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

void frmAbout::createControls(QWidget *surface)
{
    setFixedSize(twipsToPixels(5190), twipsToPixels(1590));

    // Makes a named label owned by the surface. Plain text format keeps Qt from reading a caption
    // as markup.
    auto label = [surface](const char *name, const QRect &geometry) {
        auto *l = new QLabel(surface);
        l->setObjectName(QString::fromLatin1(name));
        l->setTextFormat(Qt::PlainText);
        l->setGeometry(geometry);
        return l;
    };
    // The two pictures overlap, from 225 to 480 twips across and 450 to 720 down. Image1 is made
    // later and so lies on top; swapping the two lines would reverse that.
    Image2 = label("Image2", twipsRect(0, 240, 480, 480));
    Image1 = label("Image1", twipsRect(225, 450, 480, 480));
    Image2->setPixmap(aboutPicture(2));
    Image1->setPixmap(aboutPicture(1));
    lblTitle = label("lblTitle", twipsRect(840, 120, 4005, 360));
    QFont titleFont = lblTitle->font();
    titleFont.setBold(true);
    // Relative to the font in use: 8 points become 10.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.25);
    lblTitle->setFont(titleFont);
    lblVersion = label("lblVersion", twipsRect(840, 600, 3885, 225));
    lblDescription = label("lblDescription", twipsRect(840, 840, 3885, 570));
    lblDescription->setWordWrap(true);
    lblDescription->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    cmdOK = new QPushButton(surface);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(twipsRect(3960, 1200, 1140, 345));
    cmdOK->setDefault(true); // Enter presses it; Escape closes the box as well
    connect(cmdOK, &QPushButton::clicked, this, &frmAbout::cmdOK_Click);
}

void frmAbout::Form_Load()
{
    setWindowTitle(QStringLiteral("About ZOLT Utility Software"));
    lblTitle->setText(QStringLiteral("ZOLT Utility Software"));
    lblVersion->setText(QStringLiteral("Version : 2.00"));
    lblDescription->setText(
        QStringLiteral("Set up, test and watch ZOLT K300 and M500 I/O modules."));
    cmdOK->setText(QStringLiteral("OK"));
}

void frmAbout::cmdOK_Click()
{
    unload();
}
