// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The bus monitor: a tool window of the main window (kept above it by the
// window manager) that shows, after every transmission, the timing diagram
// of DATA, CLB and DLEN, what each chip decoded from it and any protocol
// warning. While the frame player plays, the levels are drawn as they come;
// what the chips decoded, once the bus is idle again.

#include "monitor/BusMonitorModel.h"

#include <QList>
#include <QMargins>
#include <QRect>
#include <QWidget>

class QLabel;
class QPainter;
class QPlainTextEdit;
class QToolButton;
class QScrollArea;
class BusTaps;

// Time runs left to right to scale; a wait is labelled with its length
// where there is room. Ctrl+wheel zooms.
class TimingDiagram : public QWidget {
    Q_OBJECT

  public:
    explicit TimingDiagram(const BusMonitorModel &model, QWidget *parent = nullptr);

    double pixelsPerMs() const { return m_pixelsPerMs; }
    void setPixelsPerMs(double scale);
    void modelChanged(); // new transmission: new size, repaint

    QSize sizeHint() const override;

  signals:
    void zoomRequested(int steps);

  protected:
    void paintEvent(QPaintEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

  private:
    double xOf(std::int64_t tNs) const;
    // The parts of the picture, top to bottom: a signal's name and trace,
    // the row of wait lengths, the time axis.
    void paintSignal(QPainter &p, const QRect &clip, int row) const;
    void paintWaits(QPainter &p, const QRect &clip) const;
    void paintTimeAxis(QPainter &p, const QRect &clip) const;

    const BusMonitorModel &m_model;
    double m_pixelsPerMs = 40.0; // a 1 ms wait wide enough for its label
};

class BusMonitorWindow : public QWidget {
    Q_OBJECT

  public:
    // Watches the operations that reach taps.
    explicit BusMonitorWindow(BusTaps &taps, QWidget *parent = nullptr);
    ~BusMonitorWindow() override;

    BusMonitorModel &model() { return m_model; }
    TimingDiagram *diagram() const { return m_diagram; }
    QPlainTextEdit *report() const { return m_report; }
    QLabel *summary() const { return m_summary; }

    void zoom(int steps); // + in, - out
    void fitToWindow();

  private:
    void refresh();

    BusMonitorModel m_model;
    QLabel *m_summary;
    QScrollArea *m_scroll;
    TimingDiagram *m_diagram;
    QPlainTextEdit *m_report;
    QToolButton *m_zoomIn;
    QToolButton *m_zoomOut;
    QToolButton *m_fit;
};

// Where the monitor goes: beside the panel (in global coordinates) where
// the available screen area has room, else as near it as the screen allows,
// always wholly on the screen and no larger than it. size is the client
// area wanted; frame the window system's frame around it. Returns the
// client area's geometry.
QRect PlaceBesidePanel(const QRect &available, const QRect &panel, const QSize &size,
                       const QMargins &frame);

// Where the monitor goes when part of the panel must stay in sight
// (keepClear, global coordinates, empty for none): right of the panel at
// the size wanted if that leaves keepClear uncovered; else right of the
// panel or below it, shrunk to the room there if that still holds the
// smallest size (minimum), where it covers nothing of the panel; else the
// first side of keepClear (right, below, left, above) with room for the
// size wanted; else the side with the most room that still holds the
// smallest size, shrunk to it; else as PlaceBesidePanel. Returns the client
// area's geometry.
QRect PlaceMonitor(const QRect &available, const QRect &panel, const QRect &keepClear,
                   const QSize &size, const QSize &minimum, const QMargins &frame);

// Entry point for --monitor: opens the window as a tool window of the main
// window, beside its panel and clear of the controls in keepVisible (those
// the user watches while tuning), and keeps it there while the main window
// is still being placed (a maximised window gets its size from the window
// manager after it is shown), until the user moves the monitor. It lives
// as long as the main window; its close box only hides it.
BusMonitorWindow *StartBusMonitor(BusTaps &taps, QWidget *mainWindow, QWidget *panel,
                                  const QList<QWidget *> &keepVisible = {});

// The Port menu's "Bus monitor": the monitor that StartBusMonitor opened,
// or a new one placed as StartBusMonitor does if there is none yet, shown,
// raised and made the active window.
BusMonitorWindow *ShowBusMonitor(BusTaps &taps, QWidget *mainWindow, QWidget *panel,
                                 const QList<QWidget *> &keepVisible = {});
