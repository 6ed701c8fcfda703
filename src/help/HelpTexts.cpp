// SPDX-License-Identifier: GPL-3.0-or-later

#include "help/HelpTexts.h"

#include "plltuner_config.h"

// The addresses are build settings (PLLTUNER_SUPPORT_EMAIL, PLLTUNER_NEWS_URL,
// PLLTUNER_UPDATE_URL in CMake). The old wording, typos included, stays as
// users know it, except where it would state terms other than the licence
// the program ships under: the terms of use and the info sequence's notice
// state that licence.

// clang-format off
const std::array<const char *, ContentsBoxCount> ContentsTexts = {
    /*  1 */ "Installieren Sie die *.exe in ein Verzeichnis Ihrer Wahl. Die variablen Senderlisten sind über Read and Write erreichbar, bzw. verwaltbar. Besthende Listen sind über Ihren Systemdrucker ausdruckbar",
    /*  2 */ " Kopieren Sie diese Senderliste radiosta.txt in das Wurzelverzeichnis c:\\ . Danach starten Sie das  Programm einfach mit Doppelklick vom Programm-Manager aus. Dann wird durch LoadAndStore der Listeninhalt gelesen. Mit ´Program Channels´ Kanäle belegen",
    /*  3 */ "Sie können sich eigene Senderlisten unter verschiedenen Namen anlegen, z.B. SW1, SW2, 80m oder 40m, und diese einlesen. Die Anzeige des Frequenzbereichs nennt nur allgemeine Bereiche.",
    /*  4 */ "Die Gestaltung der PLL erfolgt durch Sie. Die Belegung der seriellen Schnittstelle ist wie folgt: TxD=Data,RTS=DLEN,DTR=CLB entsprechend dem SAA1057/LM7001 Datenblatt. Die Clockrate lässt sich im unteren rechten Steuerfeld anpassen",
    /*  5 */ "Die Auslegung des Empfängers mit den entspr. Kreisbemessungen für den VCO und einem entpr. Varaktor müssen Sie ebenfalls selbst vornehmen. Entnehmen Sie dies bitte einschlägiger Literatur. Fragen bitte an " PLLTUNER_SUPPORT_EMAIL,
    /*  6 */ "Nutzungsbedingungen: PLL Tuner ist freie Software unter der GNU General Public License, Version 3 oder (nach Ihrer Wahl) jeder späteren Version (GPL-3.0-or-later).",
    /*  7 */ "Sie dürfen das Programm für jeden Zweck nutzen, kopieren, verändern, weitergeben und verkaufen, allein oder zusammen mit Hardware- oder Softwareprodukten, nach den Bedingungen dieser Lizenz.",
    /*  8 */ "Wer es weitergibt, gibt seinen Quelltext unter denselben Bedingungen weiter. Es gibt keine Gewährleistung.",
    /*  9 */ "Terms of use: PLL Tuner is free software under the GNU General Public License, version 3 or (at your option) any later version (GPL-3.0-or-later).",
    /* 10 */ "You may use it for any purpose, and copy, change, pass on and sell it, alone or together with hardware or software, under the terms of that licence; whoever passes it on passes on its source code under the same terms. It comes with no warranty.",
    /* 11 */ "copy the program in any folder of your computer you want. copy the radiosta.txt file into the rootfolder c:\\ . Read carefully the readme.txt with all FAQ or direct your possible questions for parts and problems at " PLLTUNER_SUPPORT_EMAIL,
    /* 12 */ "The construction of the PLL is your own part. But I can backing you with useful hints for it. You can buy a basic-Kit with ICs and all circuit parts you need for a SAA1057 and LM7001 PLL circuit. Look for hints and news at " PLLTUNER_NEWS_URL,
    /* 13 */ "The construction of a digital controlled VCO is not a beginners work. Go carefully step by step and construct each modul for itself till it is running. Begin with the receiver. Construct it with tuning the VFO by varactor to a VCO manually. Then test PLL",
    /* 14 */ "",
};

// Each row is one pointer, and the compiler joins literals that stand side by side, so the macros
// must expand to string literals and the commas alone decide where a row ends. Row 3 is written as
// three literals with one comma after the last: one box of three lines, broken by the two \n. An
// extra comma inside it would give more rows than InfoBoxCount and not compile. A comma lost
// between two rows would compile, but would merge them and leave a null pointer in the last place.
// When a row is added or removed, InfoBoxCount in the header has to change with it.
const std::array<const char *, InfoBoxCount> InfoTexts = {
    /* 1 */ "",
    /* 2 */ "PLL Tuner " PLLTUNER_VERSION " is protected by copyright and is free software, licensed under the GNU General Public License, version 3 or (at your option) any later version (GPL-3.0-or-later). You may use it for any purpose, and copy, change, pass on and sell it, alone or together with hardware or software, under the terms of that licence; whoever passes it on must pass on its source code under the same terms. It comes with no warranty. The licence's full text comes with the program.",
    /* 3 */ "PLL Tuner \u2014 maintained by the PLL Tuner project. No postal address.\n"
             "Support: " PLLTUNER_SUPPORT_EMAIL "\n"
             "Updates: " PLLTUNER_UPDATE_URL,
};
// clang-format on
