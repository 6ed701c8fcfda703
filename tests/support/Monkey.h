// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A monkey for the main window: random user actions from a seed (clicks on
// memory, keypad, step and list buttons, chip and clock choices, typing into
// the number fields, sliders, loads of generated list files, refresh ticks),
// with every modal box answered. After each action the chip words decoded
// from the bus are compared with TunerState. Used by tst_monkey (short) and
// bench_monkey (long). Header-only; needs a running Application, a
// BusFixture and a shown TForm1, with HOME set to a scratch folder.

#include "app/Form1.h"
#include "chips/ChipDecoders.h"
#include "controls/KeypadEntry.h"
#include "stations/ChannelListFile.h"
#include "support/BusFixture.h"
#include "support/ErrorSinkGuard.h"
#include "support/ModalAnswerer.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTest>

#include <cstdlib>
#include <unistd.h>

struct MonkeyReport {
    qint64 actions = 0;
    qint64 frames = 0;         // actions after which the bus carried chip words
    qint64 errors = 0;         // error boxes (bad numbers in lists and fields, overflows)
    qint64 boxes = 0;          // other modal boxes answered
    qint64 mismatches = 0;     // decoded words that differ from TunerState
    QStringList firstMismatches; // the first few, described
};

// Under AddressSanitizer freed memory stays resident in its quarantine, so
// resident size says nothing about growth there; the bounds are skipped.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool ResidentSizeIsMeaningful = false;
#else
inline constexpr bool ResidentSizeIsMeaningful = true;
#endif

inline qint64 MonkeyResidentBytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) {
        return 0;
    }
    return statm.readAll().split(' ').value(1).toLongLong() * sysconf(_SC_PAGESIZE);
}

class Monkey {
  public:
    Monkey(TForm1 &form, BusFixture &bus, quint32 seed) : m_form(form), m_bus(bus), m_rng(seed) {}

    const MonkeyReport &report() const { return m_report; }

    void run(qint64 actions) {
        ModalAnswerer boxes;
        for (qint64 i = 0; i < actions; ++i) {
            m_bus.recorder.clear();
            act();
            check();
            ++m_report.actions;
        }
        m_report.boxes += boxes.count();
    }

  private:
    void click(QAbstractButton *button) {
        if (button != nullptr && button->isEnabled()) {
            QTest::mouseClick(button, Qt::LeftButton);
        }
    }

    int pick(int n) { return int(m_rng.bounded(n)); }

    QString number() {
        switch (pick(5)) {
        case 0: return QString::number(pick(200000) - 1000);
        case 1: return QString::number(m_rng.generate()); // beyond 32 bits signed, often
        case 2: return QStringLiteral(" +") + QString::number(pick(120000));
        case 3: return QStringLiteral("12a");
        default: return QString::number(87500 + pick(20500));
        }
    }

    // A list file with good lines, sometimes a bad one, sometimes too many.
    QByteArray listFile() {
        QByteArray bytes;
        const int lines = pick(10) == 0 ? 130 : pick(70);
        for (int i = 1; i <= lines; ++i) {
            bytes += "Station " + QByteArray::number(i) + ',';
            bytes += pick(40) == 0 ? QByteArray("1,5") : QByteArray::number(pick(110000));
            bytes += pick(2) ? "\r\n" : "\n";
        }
        return bytes;
    }

    void act() {
        TForm1 &f = m_form;
        switch (pick(16)) {
        case 0:
        case 1: click(f.memoryButton(1 + pick(64))); break;
        case 2: {
            QPushButton *keys[] = {f.calc0, f.calc1, f.calc2, f.calc3, f.calc4,
                                   f.calc5, f.calc6, f.calc7, f.calc8, f.calc9};
            click(keys[pick(10)]);
            break;
        }
        case 3: click(f.calc_GO); break;
        case 4: {
            QPushButton *steps[] = {f.Button9, f.Button12, f.Button13, f.Button14};
            click(steps[pick(4)]);
            break;
        }
        // The LM7001 one time in four: its frame carries VCO 0 to 1023 kHz
        // only, and most tuning values beyond that are refused.
        case 5: f.ScrollBar10->setValue(pick(4) == 0 ? 2 : 1); break;
        case 6: {
            QRadioButton *clocks[] = {f.RadioButton1, f.RadioButton2, f.RadioButton3};
            click(clocks[pick(3)]);
            break;
        }
        case 7: f.Edit2->setText(number()); break;
        case 8: f.Edit4->setText(pick(3) == 0 ? QString() : number()); break;
        case 9: {
            // Half the time within the ten VCO bits of the LM7001's frame,
            // so that with the LM7001 selected the tuning paths still send.
            const int top = pick(2) == 0 ? qMin(f.ScrollBar1->maximum(), 1023) : f.ScrollBar1->maximum();
            f.ScrollBar1->setValue(f.ScrollBar1->minimum() + pick(qMax(1, top - f.ScrollBar1->minimum() + 1)));
            break;
        }
        case 10: {
            QCheckBox *options[] = {f.FM, f.REF, f.CP3, f.CP2, f.CP1, f.CP0, f.SB2, f.SLA,
                                    f.PDM0, f.PDM1, f.BRM, f.LMS, f.LMB0, f.LMR0, f.LMR1};
            click(options[pick(15)]);
            break;
        }
        case 11: {
            QFile file(FixedChannelListPath());
            if (file.open(QIODevice::WriteOnly)) {
                file.write(listFile());
            }
            file.close();
            f.CheckBox1->setChecked(true);
            click(pick(3) == 0 ? f.Button34 : f.Button50);
            break;
        }
        case 12: click(f.Button49); break;
        default: tick(); break;
        }
    }

    // As Timer1 enters it: an error goes to the error sink.
    void tick() {
        RunHandler([this] { m_form.Timer1Timer(); });
    }

    void mismatch(const QString &what) {
        ++m_report.mismatches;
        if (m_report.firstMismatches.size() < 5) {
            m_report.firstMismatches << QStringLiteral("action %1: %2").arg(m_report.actions).arg(what);
        }
    }

    // The last words the chips latched during the action are the state's.
    void check() {
        const std::vector<LineSample> samples = LineSamplesFromEvents(m_bus.recorder.events());
        const Saa1057Decode saa = DecodeSaa1057(samples);
        const Lm7001Decode lm = DecodeLm7001(samples);
        const qint64 vco = std::llabs(qint64(TunerState.VcoKHz));
        bool frame = false;
        const Lm7001Word *lastLm = nullptr;
        for (const Lm7001Word &w : lm.words) {
            if (w.clockCount == 24) {
                lastLm = &w;
            }
        }
        if (lastLm != nullptr) {
            frame = true;
            const int sent = int((lastLm->bits >> 4) & 0x3FF);
            if (sent != int(vco & 0x3FF)) {
                mismatch(QStringLiteral("LM7001 D4..D13 %1, VCO %2").arg(sent).arg(TunerState.VcoKHz));
            }
        }
        // The SAA1057 words of a frame are word B then word A, each 16 bits
        // after the leading zero; the chip tells them apart by their first
        // bit, so a VCO of 32768 or more arrives as a second word B. They
        // are compared as sent, in order. An LM7001 frame after them would
        // be read as one more word by an SAA1057: only the words before the
        // last LM7001 frame count.
        std::vector<int> saaWords;
        for (const Saa1057Word &w : saa.words) {
            if (lastLm == nullptr || w.tNs < lastLm->tNs) {
                saaWords.push_back(w.value);
            }
        }
        if (saaWords.size() >= 2) {
            frame = true;
            const int b = saaWords[saaWords.size() - 2];
            const int a = saaWords.back();
            if (b != (TunerState.SaaWordB & 0xFFFF) || a != int(vco & 0xFFFF)) {
                mismatch(QStringLiteral("SAA1057 words %1 %2, state word B %3 VCO %4")
                             .arg(b).arg(a).arg(TunerState.SaaWordB).arg(TunerState.VcoKHz));
            }
        }
        m_report.frames += frame ? 1 : 0;
    }

    TForm1 &m_form;
    BusFixture &m_bus;
    QRandomGenerator m_rng;
    MonkeyReport m_report;
    ErrorSinkGuard m_errorBoxes{[this](const QString &) { ++m_report.errors; }};
};
