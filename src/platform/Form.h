#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>

#include <functional>

class QVBoxLayout;

namespace platform {

// A window of the program with the lifecycle of the old forms runtime. The window object lives
// for the whole run of its owner (the main window), so its fields keep their values between
// openings; its controls exist only while it is loaded:
//
//   - load() builds the controls afresh from the design (createControls, on a new surface that
//     fills the window), resets the window's own properties (caption, Tag, size: whatever
//     createControls sets), then runs Form_Load. Showing an unloaded window loads it first.
//   - unload() runs Form_Unload, hides the window and drops its controls. Every way of closing
//     the window (its close box, Escape, accept or reject) unloads it. The controls are deleted
//     later, never while one of their handlers runs; a handler that waited (in an exchange,
//     in a modal box) finds the window unloaded, or loaded afresh (loadCount()), and stops.
//
// The controls are members of the derived form, valid from a load until its unload. A port
// control or a timer of the window is a control too: created on the surface, it goes with it.
class Form : public QDialog
{
    Q_OBJECT
public:
    ~Form() override;

    bool loaded() const { return m_surface != nullptr; }
    // Loads counted since the window was created.
    int loadCount() const { return m_loads; }
    // A test that holds from the end of the window's present opening on (its closing, or an
    // opening anew): what a handler that waits asks to know that its window has gone.
    std::function<bool()> closedSinceNow() const;
    // Does nothing when the window is loaded already.
    void load();
    // Does nothing when the window is not loaded.
    void unload();
    // Loads the window and shows it modally through the dialogs service; returns when it has
    // closed (unloaded).
    void showModal();

    // How many boxes and modal windows stood open under this window when it was last shown: a
    // box of its own is one more.
    int modalBase() const { return m_modalBase; }

    // The form's Tag: free text its callers hand over (a mode, a calibration), reset at every
    // load like the form's other properties.
    QString Tag;

    // The main window that every form of the program belongs to: a form goes with it.
    static void setOwnerWindow(QWidget *owner);
    static QWidget *ownerWindow();

    enum class Ownership {
        Child,     // a dialog of the owner window, disabled with it
        OwnWindow, // a window of its own that stays usable while the owner is disabled
    };

protected:
    explicit Form(QWidget *owner, Ownership ownership = Ownership::Child);

    // Builds the design's controls on `surface`, the parent of every control of this load.
    // Controls placed one by one lie on a surface that fills the window; a design that puts a
    // layout on the surface is laid out, and sizes the window, as a layout on the window would.
    virtual void createControls(QWidget *surface) = 0;
    virtual void Form_Load() {}
    virtual void Form_Unload() {}

    QWidget *surface() const { return m_surface; }

    void setVisible(bool visible) override;
    void closeEvent(QCloseEvent *event) override;
    void done(int result) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QVBoxLayout *m_layout = nullptr; // made for a design laid out by a layout of its own
    QWidget *m_surface = nullptr;
    bool m_unloading = false;
    int m_loads = 0;
    int m_modalBase = 0;
};

// A form the program refers to by its class name: one object per owner window, created when it
// is first referred to (not loaded until it is shown or loaded).
template <typename F> class SingleForm : public Form
{
public:
    static F *instance()
    {
        if (!s_instance)
            s_instance = new F(ownerWindow());
        return s_instance;
    }
    static bool isLoaded() { return s_instance && s_instance->loaded(); }
    static void unloadIfLoaded()
    {
        if (isLoaded())
            s_instance->unload();
    }

protected:
    using Form::Form;

private:
    static inline QPointer<F> s_instance;
};

} // namespace platform
