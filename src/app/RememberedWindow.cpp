// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/RememberedWindow.h"

#include "app/Application.h"
#include "app/BoundedBox.h"
#include "app/Form1.h"
#include "app/Language.h"
#include "app/Scanner.h"
#include "core/HandlerEntry.h"
#include "stations/ChannelListFile.h"
#include "stations/StationTable.h"
#include "tuner/TunerState.h"
#include "tuner/Tuning.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>

#include <cstdio>

namespace {

// Each selector of the window and the value it keeps.
struct SelectorRow {
    std::int32_t TRememberedState::*member;
    QScrollBar *TForm1::*bar;
};

// clang-format off
const SelectorRow Selectors[] = {
    {&TRememberedState::vcoKHz,           &TForm1::ScrollBar1},
    {&TRememberedState::chip,             &TForm1::ScrollBar10},
    {&TRememberedState::saaRange,         &TForm1::ScrollBar6},
    {&TRememberedState::saaStep,          &TForm1::ScrollBar5},
    {&TRememberedState::saaChargePump,    &TForm1::ScrollBar4},
    {&TRememberedState::saaTestOutput,    &TForm1::ScrollBar7},
    {&TRememberedState::saaPhaseDetector, &TForm1::ScrollBar8},
    {&TRememberedState::lmReference,      &TForm1::ScrollBar2},
    {&TRememberedState::lmBand,           &TForm1::ScrollBar3},
    {&TRememberedState::lmAmFm,           &TForm1::ScrollBar9},
};

// The SAA1057 boxes the refresh leaves to the user.
struct BoxRow {
    bool TRememberedState::*member;
    QCheckBox *TForm1::*box;
};
const BoxRow Boxes[] = {
    {&TRememberedState::saaSb2, &TForm1::SB2},
    {&TRememberedState::saaSla, &TForm1::SLA},
    {&TRememberedState::saaBrm, &TForm1::BRM},
};
// clang-format on

QList<QRadioButton *> clockButtons(const TForm1 &form) {
    return {form.RadioButton1, form.RadioButton2, form.RadioButton3};
}

// The face each memory button opens with (Form1Controls.h).
MemoryButtonFace designFace(int channel) {
#define DESIGN_HINT(Name, Channel, Hint) Hint,
    static const char *const Hints[] = {FORM1_MEMORY_BUTTONS(DESIGN_HINT)};
#undef DESIGN_HINT
    const char *hint = Hints[channel - 1];
    return {QStringLiteral("M8%1").arg(channel, 2, 10, QLatin1Char('0')),
            hint ? QString::fromUtf8(hint) : QString()};
}

QAction *tuneAtStartAction(const TForm1 &form) {
    return form.findChild<QAction *>(QStringLiteral("TuneAtStart"));
}

// The IF field's text when the refresh reads it as a number (or empty),
// else the IF it goes on with, so that no unreadable value is remembered.
QString rememberedIf(const QString &text, std::int32_t ifInUse) {
    std::int32_t value = 0;
    if (text.isEmpty() || TryStrToInt(text, value)) {
        return text;
    }
    return QString::number(ifInUse);
}

QPointer<QMessageBox> &notice() {
    static QPointer<QMessageBox> box;
    return box;
}

} // namespace

void CaptureWindowState(const TForm1 &form) {
    TRememberedState &s = RememberedState;
    for (const SelectorRow &row : Selectors) {
        s.*row.member = (form.*row.bar)->value();
    }
    for (const BoxRow &row : Boxes) {
        s.*row.member = (form.*row.box)->isChecked();
    }
    s.clockRate = 0;
    const QList<QRadioButton *> clocks = clockButtons(form);
    for (qsizetype i = 0; i < clocks.size(); ++i) {
        if (clocks.at(i)->isChecked()) {
            s.clockRate = int(i + 1);
        }
    }
    s.ifText = rememberedIf(form.Edit4->text(), TunerState.IfKHz);
    if (const QAction *tune = tuneAtStartAction(form)) {
        s.tuneAtStart = tune->isChecked();
    }
    s.scanDwellMs = form.scanner().dwellMs();
    s.scanResume = int(form.scanner().resume());
    s.language = int(CurrentUiLanguage());
    s.records = StationTable.Records;
    s.listFile = StationTable.ListFile;
    s.listEncoding = StationTable.ListFileEncoding;
    for (int k = 1; k <= MemoryChannelCount; ++k) {
        const QPushButton *button = form.memoryButton(k);
        const MemoryButtonFace face{button->text(), button->toolTip()};
        s.buttons.at(std::size_t(k - 1)) =
            face == designFace(k) ? std::nullopt : std::optional(face);
    }
}

void ApplyWindowState(TForm1 &form) {
    const TRememberedState &s = RememberedState;
    for (const SelectorRow &row : Selectors) {
        (form.*row.bar)->setValue(s.*row.member);
    }
    for (const BoxRow &row : Boxes) {
        (form.*row.box)->setChecked(s.*row.member);
    }
    // The group lets no button go unchecked by itself, which the design's
    // "none" needs.
    QButtonGroup *clocks = form.RadioButton1->group();
    clocks->setExclusive(false);
    const QList<QRadioButton *> buttons = clockButtons(form);
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        buttons.at(i)->setChecked(s.clockRate == i + 1);
    }
    clocks->setExclusive(true);
    form.Edit4->setText(s.ifText);
    if (QAction *tune = tuneAtStartAction(form)) {
        tune->setChecked(s.tuneAtStart);
    }
    form.scanner().setDwellMs(s.scanDwellMs);
    form.scanner().setResume(ScanResume(s.scanResume));
    SetUiLanguage(s.language == int(UiLanguage::English) ? UiLanguage::English
                                                         : UiLanguage::German);
    StationTable.Records = s.records;
    StationTable.ListFile = QFileInfo::exists(s.listFile) ? s.listFile : QString();
    StationTable.ListFileEncoding = s.listEncoding;
    // The file name field names the list in use, as after its load.
    if (!StationTable.ListFile.isEmpty()) {
        form.Edit9->setText(ListFieldName(StationTable.ListFile));
    }
    for (int k = 1; k <= MemoryChannelCount; ++k) {
        const MemoryButtonFace face = s.buttons.at(std::size_t(k - 1)).value_or(designFace(k));
        form.memoryButton(k)->setText(face.caption);
        form.memoryButton(k)->setToolTip(face.hint);
    }
}

void ShowStateProblems(QWidget *window, const QStringList &problems) {
    if (problems.isEmpty()) {
        return;
    }
    for (const QString &problem : problems) {
        std::fprintf(stderr, "plltuner: %s\n", qPrintable(problem));
    }
    const QString text = problems.join(QStringLiteral("\n\n"));
    if (QMessageBox *box = notice(); box && box->isVisible()) {
        AddBoundedText(*box, text);
        return;
    }
    // Over the window, not in its way: nothing waits for it.
    auto *box = new QMessageBox(QMessageBox::Warning, Application::title(), QString(),
                                QMessageBox::Ok, window);
    box->setObjectName(QStringLiteral("StateNotice"));
    SetBoundedText(*box, text);
    box->setWindowModality(Qt::NonModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    notice() = box;
    box->show();
}

QWidget *StateNotice() {
    return notice();
}

void TuneAtStart(TForm1 &form) {
    RunHandler([&form] {
        // Two ticks: the first checks the chip's box, the second takes the
        // chip, its words and the IF into the tuner state.
        form.Timer1Timer();
        form.Timer1Timer();
        form.TuneVco(form.ScrollBar1->value(), TuningSend::Tuning, SendPolicy::ReplaceWaiting);
    });
}

StateKeeper::StateKeeper(TForm1 *form, bool maySave)
    : QObject(form), m_form(form), m_maySave(maySave), m_timer(new QTimer(this)) {
    CaptureWindowState(*form);
    // What the window shows now is what the file holds, or the design
    // state a later version's file stands for.
    m_saved = m_seen = RememberedState;
    m_timer->setInterval(PollMs);
    connect(m_timer, &QTimer::timeout, this, HandlerSlot([this] { poll(); }));
    if (m_maySave) {
        m_timer->start();
    }
}

void StateKeeper::poll() {
    CaptureWindowState(*m_form);
    if (RememberedState == m_saved) {
        m_pendingMs = 0;
        m_seen = RememberedState;
        return;
    }
    m_pendingMs += PollMs;
    const bool settled = RememberedState == m_seen;
    m_seen = RememberedState;
    if ((!settled && m_pendingMs < MaxPendingMs) || RememberedState == m_failed) {
        return;
    }
    if (const QString error = save(); !error.isEmpty() && !m_failureShown) {
        m_failureShown = true;
        ShowStateProblems(m_form, {error});
    }
}

QString StateKeeper::save() {
    // Only what this window changed since its last save goes into the file:
    // another window on the same file may have saved meanwhile.
    const QString error = SaveRememberedChanges(m_saved, RememberedState);
    if (error.isEmpty()) {
        m_saved = RememberedState;
        m_failed.reset();
        m_failureShown = false;
        m_pendingMs = 0;
    } else {
        m_failed = RememberedState;
    }
    return error;
}

void StateKeeper::saveAtExit() {
    if (!m_maySave) {
        return;
    }
    m_timer->stop();
    CaptureWindowState(*m_form);
    if (RememberedState == m_saved) {
        return;
    }
    if (const QString error = save(); !error.isEmpty()) {
        std::fprintf(stderr, "plltuner: %s\n", qPrintable(error));
    }
}
