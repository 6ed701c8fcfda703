// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/BusMonitorWindow.h"

#include "core/HandlerEntry.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>

namespace {

constexpr int NameWidth = 56;   // room for the signal names at the left
constexpr int RowHeight = 34;   // one signal
constexpr int TraceHeight = 20; // high-to-low swing of a trace
constexpr int TopMargin = 8;
constexpr int WaitsHeight = 16; // the row of wait lengths under the traces
constexpr int RulerHeight = 30; // time axis under that
constexpr int WaitsY = TopMargin + 3 * RowHeight + WaitsHeight - 2; // foot of the wait labels
constexpr int RulerY = WaitsY + 4;                                  // the time axis line
constexpr int RightMargin = 24;
// The levels before the transmission's first change and after its last, so
// that a change at its start, or one write without a wait (a line button),
// shows what it changed from and to.
constexpr int LeadWidth = 24;
constexpr int TailWidth = 24;
constexpr int TimeOrigin = NameWidth + LeadWidth; // where the transmission starts
constexpr double ZoomFactor = 1.5;
constexpr double MinPixelsPerMs = 0.02;
constexpr double MaxPixelsPerMs = 20000.0;
constexpr int MaxWidth = 8000000; // a widget wider than this is not drawn well

const char *const SignalNames[3] = {"DATA", "CLB", "DLEN"};

bool levelOf(const LineLevels &l, int row) {
    return row == 0 ? l.data : row == 1 ? l.clb : l.dlen;
}

// The waits and the time axis, each with its unit.
QString durationText(double ms) {
    return DurationText(ms);
}

} // namespace

TimingDiagram::TimingDiagram(const BusMonitorModel &model, QWidget *parent)
    : QWidget(parent), m_model(model) {
    setObjectName(QStringLiteral("TimingDiagram"));
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
}

void TimingDiagram::setPixelsPerMs(double scale) {
    scale = std::clamp(scale, MinPixelsPerMs, MaxPixelsPerMs);
    if (scale == m_pixelsPerMs) {
        return;
    }
    m_pixelsPerMs = scale;
    modelChanged();
}

void TimingDiagram::modelChanged() {
    resize(sizeHint());
    update();
}

QSize TimingDiagram::sizeHint() const {
    const double ms = double(m_model.endNs() - m_model.startNs()) / 1e6;
    const int w =
        int(std::min<double>(MaxWidth, TimeOrigin + ms * m_pixelsPerMs + TailWidth + RightMargin));
    return {std::max(w, 200), TopMargin + 3 * RowHeight + WaitsHeight + RulerHeight};
}

double TimingDiagram::xOf(std::int64_t tNs) const {
    return TimeOrigin + double(tNs - m_model.startNs()) / 1e6 * m_pixelsPerMs;
}

void TimingDiagram::wheelEvent(QWheelEvent *event) {
    if (event->modifiers() & Qt::ControlModifier) {
        emit zoomRequested(event->angleDelta().y() > 0 ? 1 : -1);
        event->accept();
        return;
    }
    QWidget::wheelEvent(event);
}

void TimingDiagram::paintEvent(QPaintEvent *event) {
    QPainter p(this);
    const QRect clip = event->rect();
    for (int row = 0; row < 3; ++row) {
        paintSignal(p, clip, row);
    }
    paintWaits(p, clip);
    paintTimeAxis(p, clip);
}

void TimingDiagram::paintSignal(QPainter &p, const QRect &clip, int row) const {
    const auto &samples = m_model.samples();
    const int base = TopMargin + row * RowHeight + TraceHeight + 4;
    p.setPen(palette().color(QPalette::Text));
    p.drawText(QRect(4, base - TraceHeight, NameWidth - 8, TraceHeight),
               Qt::AlignVCenter | Qt::AlignLeft, QString::fromLatin1(SignalNames[row]));
    if (samples.empty()) {
        return;
    }
    p.setPen(QPen(row == 1   ? QColor(0, 110, 200)
                  : row == 2 ? QColor(200, 90, 0)
                             : QColor(0, 140, 60),
                  1.5));
    // Only the changes that fall into the part being painted.
    const double endX = xOf(m_model.endNs()) + TailWidth;
    auto first = std::lower_bound(
        samples.begin(), samples.end(), clip.left(),
        [this](const BusMonitorModel::Sample &s, int x) { return xOf(s.tNs) < x; });
    if (first != samples.begin()) {
        --first;
    }
    bool level = levelOf(first->levels, row);
    double x = first == samples.begin() ? double(NameWidth) : xOf(first->tNs);
    for (auto it = first + 1; it != samples.end(); ++it) {
        const bool next = levelOf(it->levels, row);
        if (next == level) {
            continue;
        }
        const double nx = xOf(it->tNs);
        const double y = base - (level ? TraceHeight : 0);
        p.drawLine(QPointF(x, y), QPointF(nx, y));
        p.drawLine(QPointF(nx, base), QPointF(nx, base - TraceHeight));
        x = nx;
        level = next;
        if (x > clip.right()) {
            break;
        }
    }
    if (x <= clip.right()) {
        const double y = base - (level ? TraceHeight : 0);
        p.drawLine(QPointF(x, y), QPointF(std::max(x, endX), y));
    }
}

// Each interval between two changes of any line, labelled when its text
// fits.
void TimingDiagram::paintWaits(QPainter &p, const QRect &clip) const {
    const auto &samples = m_model.samples();
    const QFontMetrics fm = p.fontMetrics();
    p.setPen(palette().color(QPalette::Mid));
    for (std::size_t i = 1; i < samples.size(); ++i) {
        const double x0 = xOf(samples[i - 1].tNs);
        const double x1 = xOf(samples[i].tNs);
        if (x1 < clip.left() || x0 > clip.right()) {
            continue;
        }
        const QString text = durationText(double(samples[i].tNs - samples[i - 1].tNs) / 1e6);
        if (x1 - x0 > fm.horizontalAdvance(text) + 6) {
            p.drawText(QRectF(x0, WaitsY - fm.height(), x1 - x0, fm.height()), Qt::AlignCenter,
                       text);
        }
    }
}

// Ticks at a round step that leaves about 80 px between labels.
void TimingDiagram::paintTimeAxis(QPainter &p, const QRect &clip) const {
    const QFontMetrics fm = p.fontMetrics();
    const double totalMs = double(m_model.endNs() - m_model.startNs()) / 1e6;
    double step = 0;
    for (double decade = 1e-3; step == 0; decade *= 10) {
        for (double m : {1.0, 2.0, 5.0}) {
            if (m * decade * m_pixelsPerMs >= 80) {
                step = m * decade;
                break;
            }
        }
    }
    p.setPen(palette().color(QPalette::Text));
    p.drawLine(NameWidth, RulerY, int(xOf(m_model.endNs())) + TailWidth, RulerY);
    const double firstTick =
        std::max(0.0, std::floor((clip.left() - TimeOrigin) / m_pixelsPerMs / step) * step);
    for (double t = firstTick; t <= totalMs + 1e-9; t += step) {
        const double x = TimeOrigin + t * m_pixelsPerMs;
        if (x > clip.right() + 80) {
            break;
        }
        p.drawLine(QPointF(x, RulerY), QPointF(x, RulerY + 5));
        p.drawText(QPointF(x + 2, RulerY + 5 + fm.ascent()), durationText(t));
    }
}

// A tool window: with the main window as its parent, the window manager
// keeps it above that window instead of letting a click there bury it.
BusMonitorWindow::BusMonitorWindow(BusTaps &taps, QWidget *parent) : QWidget(parent, Qt::Tool) {
    setObjectName(QStringLiteral("BusMonitor"));
    setWindowTitle(QStringLiteral("Bus monitor"));

    m_summary = new QLabel(m_model.summary(), this);
    m_summary->setObjectName(QStringLiteral("MonitorSummary"));
    // The summary wraps on a row of its own and the zoom buttons are small,
    // so that the window fits the room beside the panel that a maximised
    // main window leaves on a screen 1024 pixels wide.
    m_summary->setWordWrap(true);
    const auto toolButton = [this](const QString &text, const QString &name) {
        auto *button = new QToolButton(this);
        button->setText(text);
        button->setToolTip(name);
        button->setAccessibleName(name);
        return button;
    };
    m_zoomIn = toolButton(QStringLiteral("+"), QStringLiteral("Zoom in"));
    m_zoomOut = toolButton(QStringLiteral("\u2212"), QStringLiteral("Zoom out"));
    m_fit = toolButton(QStringLiteral("Whole transmission"), QStringLiteral("Whole transmission"));
    m_diagram = new TimingDiagram(m_model);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidget(m_diagram);
    m_scroll->setWidgetResizable(false);
    m_scroll->setMinimumHeight(m_diagram->sizeHint().height() + 24);
    m_report = new QPlainTextEdit(this);
    m_report->setObjectName(QStringLiteral("MonitorReport"));
    m_report->setReadOnly(true);
    m_report->setPlaceholderText(
        QStringLiteral("What the chips decoded appears here after the next transmission."));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_zoomOut);
    buttons->addWidget(m_zoomIn);
    buttons->addWidget(m_fit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_summary);
    layout->addLayout(buttons);
    layout->addWidget(m_scroll);
    layout->addWidget(m_report, 1);

    connect(m_zoomIn, &QToolButton::clicked, this, HandlerSlot([this] { zoom(1); }));
    connect(m_zoomOut, &QToolButton::clicked, this, HandlerSlot([this] { zoom(-1); }));
    connect(m_fit, &QToolButton::clicked, this, HandlerSlot(this, &BusMonitorWindow::fitToWindow));
    connect(m_diagram, &TimingDiagram::zoomRequested, this,
            HandlerSlot(this, &BusMonitorWindow::zoom));

    m_model.changed = [this] { refresh(); };
    m_model.attach(taps);
    resize(760, 480);
}

BusMonitorWindow::~BusMonitorWindow() {
    m_model.changed = nullptr;
    m_model.detach();
}

void BusMonitorWindow::zoom(int steps) {
    // Keep the time at the middle of the view where it is.
    QScrollBar *bar = m_scroll->horizontalScrollBar();
    const double centre = (bar->value() + m_scroll->viewport()->width() / 2.0 - TimeOrigin) /
                          m_diagram->pixelsPerMs();
    m_diagram->setPixelsPerMs(m_diagram->pixelsPerMs() * std::pow(ZoomFactor, steps));
    bar->setValue(
        int(centre * m_diagram->pixelsPerMs() + TimeOrigin - m_scroll->viewport()->width() / 2.0));
}

void BusMonitorWindow::fitToWindow() {
    const double ms = double(m_model.endNs() - m_model.startNs()) / 1e6;
    const int room = m_scroll->viewport()->width() - TimeOrigin - TailWidth - RightMargin;
    if (ms > 0 && room > 0) {
        m_diagram->setPixelsPerMs(room / ms);
    }
}

void BusMonitorWindow::refresh() {
    m_summary->setText(m_model.summary());
    QStringList text = m_model.decoded();
    if (!m_model.warnings().isEmpty()) {
        text << QString() << QStringLiteral("Warnings:");
        for (const QString &w : m_model.warnings()) {
            text << QStringLiteral("  ") + w;
        }
    }
    m_report->setPlainText(text.join(QLatin1Char('\n')));
    m_diagram->modelChanged();
}

namespace {

constexpr int Gap = 8; // between the panel's edge, or a control's, and the monitor's frame

} // namespace

QRect PlaceBesidePanel(const QRect &available, const QRect &panel, const QSize &size,
                       const QMargins &frame) {
    const int width =
        std::max(1, std::min(size.width(), available.width() - frame.left() - frame.right()));
    const int height =
        std::max(1, std::min(size.height(), available.height() - frame.top() - frame.bottom()));
    const int outerWidth = width + frame.left() + frame.right();
    const int outerHeight = height + frame.top() + frame.bottom();
    // Right of the panel if it fits there, else pushed left until it does.
    int left = std::min(panel.right() + 1 + Gap, available.right() + 1 - outerWidth);
    left = std::max(left, available.left());
    int top = std::min(panel.top(), available.bottom() + 1 - outerHeight);
    top = std::max(top, available.top());
    return {left + frame.left(), top + frame.top(), width, height};
}

QRect PlaceMonitor(const QRect &available, const QRect &panel, const QRect &keepClear,
                   const QSize &size, const QSize &minimum, const QMargins &frame) {
    const QRect beside = PlaceBesidePanel(available, panel, size, frame);
    if (keepClear.isEmpty() ||
        (beside.size() == size && !beside.marginsAdded(frame).intersects(keepClear))) {
        return beside;
    }
    const int frameWidth = frame.left() + frame.right();
    const int frameHeight = frame.top() + frame.bottom();
    // Right of the panel or below it, smaller than wanted: there it covers
    // no control at all. A maximised main window leaves that room beside
    // its content.
    const QRect besideRooms[] = {
        QRect(QPoint(panel.right() + 1 + Gap, available.top()), available.bottomRight()),
        QRect(QPoint(available.left(), panel.bottom() + 1 + Gap), available.bottomRight()),
    };
    for (std::size_t i = 0; i < std::size(besideRooms); ++i) {
        const QRect &room = besideRooms[i];
        const int width = std::min(size.width(), room.width() - frameWidth);
        const int height = std::min(size.height(), room.height() - frameHeight);
        if (width < minimum.width() || height < minimum.height()) {
            continue;
        }
        // Level with the panel's top, or with its left edge, where the room allows.
        const int left =
            i == 0 ? room.left()
                   : std::clamp(panel.left(), room.left(), room.right() + 1 - width - frameWidth);
        const int top =
            i == 1 ? room.top()
                   : std::clamp(panel.top(), room.top(), room.bottom() + 1 - height - frameHeight);
        return {left + frame.left(), top + frame.top(), width, height};
    }
    // The room on each side of keepClear, as outer (frame) rectangles.
    const QRect sides[] = {
        QRect(QPoint(keepClear.right() + 1 + Gap, available.top()), available.bottomRight()),
        QRect(QPoint(available.left(), keepClear.bottom() + 1 + Gap), available.bottomRight()),
        QRect(available.topLeft(), QPoint(keepClear.left() - 1 - Gap, available.bottom())),
        QRect(available.topLeft(), QPoint(available.right(), keepClear.top() - 1 - Gap)),
    };
    std::optional<QRect> best;
    for (std::size_t i = 0; i < std::size(sides); ++i) {
        const QRect &room = sides[i];
        const int width = std::min(size.width(), room.width() - frameWidth);
        const int height = std::min(size.height(), room.height() - frameHeight);
        if (width < minimum.width() || height < minimum.height()) {
            continue;
        }
        const int outerWidth = width + frameWidth;
        const int outerHeight = height + frameHeight;
        // Against keepClear on its side, level with its top or left edge
        // where the room allows.
        int left = std::clamp(keepClear.left(), room.left(), room.right() + 1 - outerWidth);
        int top = std::clamp(keepClear.top(), room.top(), room.bottom() + 1 - outerHeight);
        if (i == 0) {
            left = room.left();
        } else if (i == 1) {
            top = room.top();
        } else if (i == 2) {
            left = room.right() + 1 - outerWidth;
        } else {
            top = room.bottom() + 1 - outerHeight;
        }
        const QRect client(left + frame.left(), top + frame.top(), width, height);
        if (client.size() == size) {
            return client;
        }
        if (!best || client.width() * client.height() > best->width() * best->height()) {
            best = client;
        }
    }
    return best ? *best : beside;
}

namespace {

// Keeps the monitor beside the panel and clear of the watched controls
// while the main window is being placed, and lets go once the user has
// moved the monitor.
class BesidePanel : public QObject {
  public:
    BesidePanel(BusMonitorWindow *monitor, QWidget *mainWindow, QWidget *panel,
                const QList<QWidget *> &keepVisible)
        : QObject(monitor), m_monitor(monitor), m_mainWindow(mainWindow), m_panel(panel),
          m_keepVisible(keepVisible.begin(), keepVisible.end()) {
        mainWindow->installEventFilter(this);
        monitor->installEventFilter(this);
    }

    // The watched controls where they are on the screen: the part of each
    // that the main window shows.
    QRect keepClear() const {
        const QRect window(m_mainWindow->mapToGlobal(QPoint(0, 0)), m_mainWindow->size());
        QRect clear;
        for (const QPointer<QWidget> &w : m_keepVisible) {
            if (w) {
                clear |= QRect(w->mapToGlobal(QPoint(0, 0)), w->size()).intersected(window);
            }
        }
        return clear;
    }

    // The panel where the main window shows it: in a scroll area, the part
    // in view and the scroll bars that move it. Whether a bar shows is
    // worked out from the sizes: the area shows or hides its bars only
    // after it has been laid out at its new size.
    QRect shownPanel() const {
        QRect shown(m_panel->mapToGlobal(QPoint(0, 0)), m_panel->size());
        for (QWidget *w = m_panel->parentWidget(); w; w = w->parentWidget()) {
            if (auto *area = qobject_cast<QAbstractScrollArea *>(w)) {
                const QRect view(area->mapToGlobal(QPoint(0, 0)), area->size());
                const int barWidth = area->verticalScrollBar()->sizeHint().width();
                const int barHeight = area->horizontalScrollBar()->sizeHint().height();
                bool vertical = false, horizontal = false;
                for (int pass = 0; pass < 2; ++pass) { // a bar takes room from the other
                    horizontal = m_panel->width() > area->width() - (vertical ? barWidth : 0);
                    vertical = m_panel->height() > area->height() - (horizontal ? barHeight : 0);
                }
                shown = shown.intersected(view);
                if (vertical) {
                    shown.setRight(view.right());
                }
                if (horizontal) {
                    shown.setBottom(view.bottom());
                }
                break;
            }
        }
        return shown;
    }

    void place() {
        QScreen *screen = m_mainWindow->screen();
        if (!screen) {
            return;
        }
        const QRect panel = shownPanel();
        const QRect frame = m_monitor->frameGeometry();
        const QRect client = m_monitor->geometry();
        const QMargins margins =
            m_monitor->isVisible()
                ? QMargins(client.left() - frame.left(), client.top() - frame.top(),
                           frame.right() - client.right(), frame.bottom() - client.bottom())
                : QMargins();
        m_placed = PlaceMonitor(screen->availableGeometry(), panel, keepClear(), m_wanted,
                                m_monitor->minimumSizeHint(), margins);
        m_monitor->setGeometry(m_placed);
    }

    bool eventFilter(QObject *watched, QEvent *event) override {
        if (m_userMoved) {
            return false;
        }
        if (watched == m_mainWindow &&
            (event->type() == QEvent::Move || event->type() == QEvent::Resize ||
             event->type() == QEvent::WindowStateChange)) {
            place();
            // Once more when the main window has laid out its panel at the
            // new size: whether its scroll bars show decides the room beside it.
            QTimer::singleShot(0, this, [this] {
                if (!m_userMoved) {
                    place();
                }
            });
        } else if (watched == m_monitor && event->type() == QEvent::Move &&
                   m_monitor->geometry().topLeft() != m_placed.topLeft() &&
                   m_monitor->isVisible() && !m_placed.isNull()) {
            m_userMoved = true;
        } else if (watched == m_monitor && event->type() == QEvent::Show) {
            place(); // the frame is known now
        }
        return false;
    }

  private:
    BusMonitorWindow *m_monitor;
    QWidget *m_mainWindow;
    QWidget *m_panel;
    QList<QPointer<QWidget>> m_keepVisible;
    QSize m_wanted{m_monitor->size()};
    QRect m_placed;
    bool m_userMoved = false;
};

} // namespace

namespace {

// The one monitor of the run, so that the menu finds the one --monitor opened.
QPointer<BusMonitorWindow> &runMonitor() {
    static QPointer<BusMonitorWindow> monitor;
    return monitor;
}

} // namespace

BusMonitorWindow *StartBusMonitor(BusTaps &taps, QWidget *mainWindow, QWidget *panel,
                                  const QList<QWidget *> &keepVisible) {
    auto *window = new BusMonitorWindow(taps, mainWindow); // deleted with the main window
    runMonitor() = window;
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    if (mainWindow && panel) {
        auto *beside = new BesidePanel(window, mainWindow, panel, keepVisible);
        beside->place();
    }
    window->show();
    return window;
}

BusMonitorWindow *ShowBusMonitor(BusTaps &taps, QWidget *mainWindow, QWidget *panel,
                                 const QList<QWidget *> &keepVisible) {
    BusMonitorWindow *window = runMonitor();
    if (window == nullptr) {
        // shown and activated by the window system
        return StartBusMonitor(taps, mainWindow, panel, keepVisible);
    }
    // Hidden by its close box, or another window active since.
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}
