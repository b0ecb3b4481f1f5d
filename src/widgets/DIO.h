#pragma once

#include <QPixmap>
#include <QRect>
#include <QSize>
#include <QString>
#include <QVariantMap>
#include <QWidget>

#include <array>

// Where the constituent parts of a DIO lamp stand, in twips relative to the control's top-left
// corner. The parts are painted by the control itself rather than being child widgets: a click
// anywhere on the control does the same as a click on its picture or caption.
struct DIOParts
{
    QRect Label1;                // the caption; its size follows the text and font
    QRect Image1;                // the lamp picture, always 480 by 480 twips
    std::array<QRect, 2> Shape1; // the etched frame: 0 in the inactive title bar colour, 1 in
                                 // the window background colour
    QRect Shape2;                // the focus frame around the caption

    bool operator==(const DIOParts &) const = default;
};

// The program's lamp control (registered type name "ZOLT.DIO"): a lamp picture that
// shows "On" or "Off" beside (ac True) or below (ac False) a short caption. Only a lamp whose
// caption begins with "DO" is enabled by the caption rule; an enabled lamp toggles `value` and
// raises Click on a left click or on the release of the space bar.
//
// The host sizes the control with the ordinary QWidget calls; the layout runs on the resize
// event, which Qt delivers at once for a visible control and when it is shown for a hidden one.
class DIO : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool value READ value WRITE setValue)
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(bool Enabled READ isEnabled WRITE setEnabled)
    Q_PROPERTY(bool ac READ ac WRITE setAc)

public:
    static constexpr const char *kTypeName = "ZOLT.DIO";

    // Fixed geometry of the control, in twips.
    static constexpr int kImageSize = 480;
    static constexpr int kFrameInset = 10;

    // Where a lamp picture is loaded into Image1: none until the value setter or a toggle runs.
    enum class Picture { None, Lit, Dark };

    explicit DIO(QWidget *parent = nullptr);

    // value: setting it loads the lit or dark picture and raises no event.
    bool value() const { return m_value; }
    void setValue(bool New_value);

    // Caption: the text of Label1, "&" marking the access key. Setting it runs the caption rule
    // (enabled exactly when it begins with "DO"; then Change) when the text differs, then lays
    // the control out (Resize first).
    QString Caption() const { return m_caption; }
    void setCaption(const QString &New_Caption);

    // Enabled is the control's own enabled state: QWidget::isEnabled / QWidget::setEnabled.

    // ac: True puts the caption left and the lamp right; setting it does not lay out again.
    bool ac() const { return m_ac; }
    void setAc(bool New_ac) { m_ac = New_ac; }

    // Persistence of the stored properties "value", "Caption", "Enabled", "ac" (in that order)
    // in the host's description of the instance; a property equal to its default is not stored.
    void initProperties();
    void readProperties(const QVariantMap &bag);
    QVariantMap writeProperties() const;

    // What the parts look like now (for hosts' tests and accessibility tools).
    const DIOParts &parts() const { return m_parts; }
    Picture picture() const { return m_picture; }
    QPixmap Image1Picture() const; // null while no picture is loaded
    bool focusFrameVisible() const { return m_focusFrameVisible; } // Shape2.Visible

    // The layout as a pure function of the control's size W by H, the arrangement
    // and the caption's size, all in twips.
    static DIOParts layoutParts(double W, double H, bool ac, QSize label);
    // A difference halved by the layout: rounded to a whole twip (a half to the even
    // neighbour), then divided by 2 towards zero.
    static int halve(double difference);
    // The caption as shown and as screen readers get it: without its access-key marks.
    static QString displayedCaption(const QString &caption);

    QSize sizeHint() const override;

signals:
    // A click has reached the lamp: it toggles now and raises Click after it has let pending
    // messages run. What the click acts on is what was there when it came.
    void clickBegins();
    void Click();
    void Resize();
    void Change();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    void UserControl_Click();
    void UserControl_Resize();
    void Label1_Change();
    void setLabelText(const QString &text);
    QSize labelSize() const;
    void loadPicture(bool on);

    bool m_value = false;
    bool m_ac = false;
    QString m_caption;
    Picture m_picture = Picture::None;
    bool m_focusFrameVisible = false;
    bool m_leftPressed = false;
    DIOParts m_parts;
};
