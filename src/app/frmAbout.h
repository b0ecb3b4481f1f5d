/*
 * A small form whose widgets are built in createControls and given their texts in Form_Load.
 */
#pragma once

#include "platform/Form.h"

class QLabel;
class QPushButton;

// The About box: program name, version and a short description.
class frmAbout : public platform::SingleForm<frmAbout>
{
    Q_OBJECT
public:
    explicit frmAbout(QWidget *owner);

    // These stay null until createControls has run; the surface owns the widgets.
    QLabel *lblTitle = nullptr;
    QLabel *lblVersion = nullptr;
    QLabel *lblDescription = nullptr;
    QPushButton *cmdOK = nullptr;
    QLabel *Image1 = nullptr;
    QLabel *Image2 = nullptr;

    void cmdOK_Click();

protected:
    void createControls(QWidget *surface) override;
    void Form_Load() override;
};
