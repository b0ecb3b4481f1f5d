#pragma once

#include <QString>
#include <QWidget>

class QTimer;

// The animation control of the progress dialog. The program ships no animation files: the
// files the operations ask for are recognised by name and played as pictures the control
// draws itself ("findcomp.avi": a magnifier passing over a row of modules; "filedisk.avi": a
// page travelling from a module to a disk). Any other file cannot be opened and leaves the
// control empty, as a missing file does.
class SearchAnimation : public QWidget
{
    Q_OBJECT
public:
    explicit SearchAnimation(QWidget *parent = nullptr);

    // True when the file names one of the drawn animations.
    bool open(const QString &path);
    // Plays the opened animation over and over; nothing happens when none is open.
    void play();
    void stop();
    // Stops and forgets the animation: the control is empty again.
    void close();

    bool isPlaying() const;
    int frame() const { return m_frame; }
    static constexpr int kFrameCount = 16;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    enum class Clip { None, FindComponents, FileToDisk };
    void paintFind(class QPainter &p, double phase) const;
    void paintFileToDisk(class QPainter &p, double phase) const;

    Clip m_clip = Clip::None;
    int m_frame = 0;
    QTimer *m_timer = nullptr;
};
